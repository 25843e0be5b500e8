// The plots' canvas on the screen: a raster QImage (RGB32) painted with QPainter without
// antialiasing, keeping the canvas rules of Scope_Canvas.h, so a picture is the same
// pixel for pixel on every machine (text in DejaVu Sans at 96 pixels per inch, not
// antialiased). The scope window shows the image.
//
// A curve is thousands of short lines. The solid one-pixel ones inside the picture are
// written into its rows directly, pixel for pixel what QPainter paints for them; the
// others (dashed, dotted, wider, reaching past the picture) go to one QPainter that stays
// open from line to line, so a curve of them costs one painter, not one a line. Any other
// drawing, a change of size and every read of the picture end that painter first.
#pragma once
#include "Scope/Scope_Canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

class QLabel;

// A text the picture holds: what was written and the cell it was written in (the text's
// advance by the font's height), in the picture's pixels. A cell may reach past the
// picture: the text is cut there.
struct Scope_Drawn_Text {
    std::string text;
    Scope_Rect cell;
};

class Scope_Qt_Canvas : public IScope_Canvas {
public:
    Scope_Qt_Canvas();
    ~Scope_Qt_Canvas() override { End_Lines(); }
    Scope_Qt_Canvas(Scope_Qt_Canvas&&) = default;
    Scope_Qt_Canvas& operator=(Scope_Qt_Canvas&&) = default;

    int32_t Width() const override { return img_.width(); }
    int32_t Height() const override { return img_.height(); }
    void Set_Size(int32_t w, int32_t h) override;
    bool Load_From_File(const std::string& path) override;

    void Set_Pen_Color(int32_t color) override { pen_ = color; }
    void Set_Pen_Style(Scope_Pen_Style style) override { style_ = style; }
    void Set_Pen_Width(int32_t pixels) override;
    void Set_Brush_Color(int32_t color) override { brush_ = color; }
    void Set_Font_Size(int32_t points) override;
    void Set_Font_Color(int32_t color) override { font_color_ = color; }

    void Move_To(int32_t x, int32_t y) override { pen_x_ = x; pen_y_ = y; }
    void Line_To(int32_t x, int32_t y) override;
    void Fill_Rect(const Scope_Rect& r) override;
    void Text_Out(int32_t x, int32_t y, const std::string& text) override;
    int32_t Text_Height(const std::string& text) override;

    void Set_Copy_Mode(Scope_Copy_Mode mode) override { mode_ = mode; }
    void Draw(int32_t x, int32_t y, const IScope_Canvas& src) override;
    void Copy_Rect(const Scope_Rect& dst, const Scope_Rect& src) override;
    void Draw_Focus_Rect(const Scope_Rect& r) override;
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4) override;

    void Set_Show_Hint(bool on) override { hint_ = on; }
    bool Show_Hint() const override { return hint_; }
    int32_t Left() const override { return left_; }
    int32_t Top() const override { return top_; }
    void Set_Position(int32_t left, int32_t top) { left_ = left; top_ = top; }

    const QImage& Image() const
    {
        End_Lines();
        return img_;
    }
    // The texts the picture shows now, oldest first: a text leaves the list once a fill, a
    // picture drawn over it or a copied area covers all of it that lies in the picture, and
    // comes along when the picture it is in is drawn onto another.
    const std::vector<Scope_Drawn_Text>& Texts() const { return texts_; }
    // Shows the picture on the label and leaves the texts it holds there (property
    // "plotTexts": a list of maps, "text" and "cell", the cell a QRect in the picture's
    // pixels), so that what reads the window reads what the plot wrote, not only pixels.
    void Show_On(QLabel* label) const;

    // Makes every plot canvas a Scope_Qt_Canvas (called once at the program's start).
    static void Install_Factory();

private:
    // Forgets the texts that the area (the picture's pixels) now covers wholly; a text with
    // nothing in the picture only when the area is the whole picture.
    void Forget_Texts_Under(const Scope_Rect& area);
    void Solid_Straight_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Solid_Sloping_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Makes the picture the canvas's alone, in padded rows (see Padded_Row_Bytes), before it
    // is written.
    void Own_Picture();
    // The painter for lines, opened on the picture when none is, with the canvas's pen.
    QPainter& Line_Painter();
    void End_Lines() const
    {
        lines_.End();
        pixels_ = nullptr;
    }
    // The picture's pixels for writing, taken once between other drawing (QImage's own
    // accessors are calls into Qt, a few for every line otherwise); End_Lines forgets them,
    // so a picture read (and maybe shared) since is detached again first.
    uchar* Pixels()
    {
        if (!pixels_) {
            Own_Picture();
            pixels_ = img_.bits();
            stride_ = img_.bytesPerLine();
            w_ = img_.width();
            h_ = img_.height();
        }
        return pixels_;
    }

    // The painter kept open between lines. It is declared before the picture, so that a
    // moved canvas ends the painter of the one it came from before that one's picture moves;
    // a moved or new canvas starts without one.
    class Kept_Painter {
    public:
        Kept_Painter() = default;
        Kept_Painter(Kept_Painter&& o) noexcept { o.End(); }
        Kept_Painter& operator=(Kept_Painter&& o) noexcept
        {
            End();
            o.End();
            return *this;
        }
        ~Kept_Painter() { End(); }
        void End()
        {
            painter.reset();
            pen_set = false;
        }
        std::unique_ptr<QPainter> painter;
        bool pen_set = false;
        int32_t colour = 0, width = 1;
        Scope_Pen_Style style = Scope_Pen_Style::Solid;
    };

    // The pixels lo .. hi of column x that upright strokes of one colour have painted, with
    // nothing else painted since (any other drawing forgets it).
    struct Column_Run {
        bool valid = false;
        int32_t x = 0, lo = 0, hi = -1;
        QRgb colour = 0;
    };

    mutable Kept_Painter lines_;
    mutable uchar* pixels_ = nullptr;
    qsizetype stride_ = 0;
    int32_t w_ = 0, h_ = 0;
    QImage img_;
    Column_Run column_;
    QFont font_;
    int32_t pen_ = 0;
    Scope_Pen_Style style_ = Scope_Pen_Style::Solid;
    int32_t width_ = 1;
    int32_t brush_ = 0xFFFFFF;
    int32_t font_color_ = 0;
    int32_t pen_x_ = 0;
    int32_t pen_y_ = 0;
    Scope_Copy_Mode mode_ = Scope_Copy_Mode::SrcCopy;
    bool hint_ = false;
    int32_t left_ = 0;
    int32_t top_ = 0;
    std::vector<Scope_Drawn_Text> texts_;
};
