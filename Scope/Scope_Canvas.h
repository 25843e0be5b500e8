// The drawing surface of the scope plots. The plots are core code (they run in the
// sanitizer builds, which build no Qt), so they paint through this interface; the user
// interface installs a factory of QImage canvases at start and tests install their own.
//
// Rules every canvas keeps, so that pictures are the same on any of them:
// - rectangles are L, T, R, B with R and B outside: a fill of (0, 0, W, H) paints W x H;
// - Move_To/Line_To paint a line's start pixel but not its end pixel, so a chain of lines
//   leaves out only its last point; a pen wider than one pixel paints a band about the
//   line with square ends instead, so that a chain of wide lines has no gaps at its bends;
// - Text_Out paints the text's cell in the brush colour first;
// - Draw_Focus_Rect inverts, so a second call with the same rectangle undoes the first;
// - colours are 0x00BBGGRR values.
#pragma once
#include "app/Num_Utils.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

struct Scope_Rect {
    int32_t L = 0;
    int32_t T = 0;
    int32_t R = 0;
    int32_t B = 0;
    bool operator==(const Scope_Rect&) const = default;
};

struct Scope_Point {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const Scope_Point&) const = default;
};

struct Scope_PointF {
    double X = 0.0;
    double Y = 0.0;
};

enum class Scope_Pen_Style { Solid, Dot, Dash };
enum class Scope_Copy_Mode { SrcCopy, SrcInvert };

class IScope_Canvas {
public:
    virtual ~IScope_Canvas() = default;

    // The picture. Set_Size keeps what fits and paints new pixels black.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void Set_Size(int32_t w, int32_t h) = 0;
    // Loads a bitmap file in place of the picture; false when it cannot be read.
    virtual bool Load_From_File(const std::string& path) = 0;

    virtual void Set_Pen_Color(int32_t color) = 0;
    virtual void Set_Pen_Style(Scope_Pen_Style style) = 0;
    // The width of lines and arcs in pixels, 1 at first. A canvas that has nothing to show
    // of a width (it paints nothing, or records no pictures) keeps this default.
    virtual void Set_Pen_Width(int32_t pixels) { (void)pixels; }
    virtual void Set_Brush_Color(int32_t color) = 0;
    virtual void Set_Font_Size(int32_t points) = 0;
    virtual void Set_Font_Color(int32_t color) = 0;

    virtual void Move_To(int32_t x, int32_t y) = 0;
    virtual void Line_To(int32_t x, int32_t y) = 0;
    virtual void Fill_Rect(const Scope_Rect& r) = 0;
    virtual void Text_Out(int32_t x, int32_t y, const std::string& text) = 0;
    virtual int32_t Text_Height(const std::string& text) = 0;

    // Draw paints src's picture at (x, y) in the copy mode set last (SrcCopy at first).
    virtual void Set_Copy_Mode(Scope_Copy_Mode mode) = 0;
    virtual void Draw(int32_t x, int32_t y, const IScope_Canvas& src) = 0;
    // Copies src of this picture onto dst of the same size (scrolling).
    virtual void Copy_Rect(const Scope_Rect& dst, const Scope_Rect& src) = 0;
    virtual void Draw_Focus_Rect(const Scope_Rect& r) = 0;
    // The arc of the ellipse in the box (x1, y1)-(x2, y2), counter-clockwise from the ray
    // toward (x3, y3) to the ray toward (x4, y4).
    virtual void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                     int32_t x4, int32_t y4) = 0;

    // The control that shows the picture: its hint display and its place in its parent.
    virtual void Set_Show_Hint(bool on) = 0;
    virtual bool Show_Hint() const = 0;
    virtual int32_t Left() const = 0;
    virtual int32_t Top() const = 0;
};

using Scope_Canvas_Factory = std::function<std::unique_ptr<IScope_Canvas>()>;

// Installs the factory the plots make their canvases with; an empty one removes it.
void Set_Scope_Canvas_Factory(Scope_Canvas_Factory factory);
// A new canvas from the installed factory; throws std::runtime_error without one.
std::unique_ptr<IScope_Canvas> Make_Scope_Canvas();

