// The picture of the ball-bar window: two ball-bar sets (CCBALLBAR) bound to the two X-Y
// charts of a scope window's contour worker, drawn as a polar deviation plot (grid,
// nominal circle, deviation rings with their ruler and scale bar, the curves with their
// "Start" and "End" marks, the legend with the direction of travel), drawn again in steps
// while a capture runs, and the pointer's read-outs (angle, matching points, base line,
// the "Data point" table). It paints through IScope_Canvas, so it runs and is tested
// without Qt; TBallBar_F holds the controls and calls it.
//
// Threads: user-interface thread only. The on-line step runs inside the scope window's
// handling of a data notice, under its queue read guard, and reads no slot that either
// of a set's two queues has not published yet.
#pragma once
#include "Scope/Scope_Canvas.h"
#include "Scope/Scope_ds_2d.h"

#include <cstdint>
#include <string>
#include <vector>

class IScope_UI_Form_Class;

// The selector of Get_BallBar_Set: set 1 when it holds data, else set 2 when it does.
constexpr int32_t BALLBAR_SET_ANY = 99999;

// The plot's colours (0x00BBGGRR), as the window's six colour panels hold them.
struct BallBar_Colors {
    int32_t StdCircle = 0x008000;   // palStdCirColr
    int32_t Back = 0xFFFFFF;        // plBallBarBackColor
    int32_t Grid = 0x000000;        // plGridLineColor
    int32_t Area = 0xFFFFFF;        // palROCcolor
    int32_t Line1 = 0xFF00FF;       // plBallBarLineColor1
    int32_t Line2 = 0xFF8000;       // plBallBarLineColor2
};

// First and last pixel of one set's newest on-line batch.
struct OnlineSeg {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class CBallBar_Plot {
public:
    // image: the shown picture; background: the copy of the finished plot. Both borrowed.
    CBallBar_Plot(IScope_Canvas& image, IScope_Canvas& background);

    CCBALLBAR BallBar_Set1;
    CCBALLBAR BallBar_Set2;
    Scope_Rect rcImage;
    Scope_Rect rcDraw;
    int32_t nDrawWidth = 0, nDrawHeight = 0;
    double dCursorDegree = 0.0, dBaseDegree = 0.0;
    int32_t nCursorIndex = 0, nBaseIndex = 0;
    std::vector<OnlineSeg> vecOnlineSegs;
    // The linked scope window's view; null: no set is drawn. Not owned.
    IScope_UI_Form_Class* pScopeForm = nullptr;
    BallBar_Colors Colors;
    double dDisplayScale = 1.0;   // the display's scale (legend and text spacing)
    bool bEraseOutside = true;

    // One count for the whole program: every on-line step of a linked window adds 1.
    static int64_t nOnlineDrawCount;

    // ---- sets ----
    CCBALLBAR* Get_BallBar_Set(int32_t index);
    int32_t Get_BallBar_Count() const;
    int32_t Get_Line_Color(int32_t index) const;
    // Exists, has a bound range and is in use.
    static bool Takes_Part(const CCBALLBAR* set);

    // ---- drawing ----
    void Calc_Draw_Rect(int32_t image_width, int32_t image_height);
    void Clear_Canvas();
    bool Calc_Common_Draw_Range();
    void DrawBallBar();
    void DrawBallBarGridLine();
    void DrawBallBar_StandardCircle();
    // The count newest samples of each set in use, from where its last step ended; the
    // samples either queue has not published yet wait for the next step.
    void DrawBallBar_Online(int32_t count);
    bool Draw_Cirlcle_Direction(const CCBALLBAR* set, int32_t x, int32_t y);
    bool Draw_Online_Arrows();
    void Save_Background();

    // ---- pointer read-outs ----
    // The hover at (x, y): false when the point lies outside the plot square (nothing
    // changes) or no set holds data; else the points at the pointer's angle in `found`.
    bool Show_Degree_Points(int32_t x, int32_t y, std::vector<int32_t>& found);
    void Draw_Base_Degree_Line();
    // The point of capture sample a: its index, or -1 without a current set. Throws
    // platform::app_error "Data index is out of range!" outside the evaluated samples.
    int32_t Show_Point(int32_t a);
    void Draw_Degree_Texts();
    // The "Data point" grid for a list of point indices: rows x columns of cell texts.
    std::vector<std::vector<std::string>> Point_Table(const std::vector<int32_t>& list);
    // A point's time in ms text ("--" without a sample rate).
    static std::string Point_Time_Text(const CCBALLBAR& set, int32_t index);
    // The shown picture, for the rubber band's focus rectangles.
    IScope_Canvas& Image() { return img_; }

private:
    void Draw_Circle(const CCBALLBAR& set, double rho, int32_t& lowest_row, int32_t& centre_x);
    double Pixel_X(const CCBALLBAR& set, double u) const { return rcDraw.L + (u - set.dMinDrawX) * set.dScale; }
    double Pixel_Y(const CCBALLBAR& set, double v) const { return rcDraw.T + (set.dMaxDrawY - v) * set.dScale; }
    void Legend_Texts(const CCBALLBAR& set, int32_t x, int32_t y, int32_t line);
    // The width the legend takes right of the square's margin.
    int32_t Legend_Width() const;
    // The row "End" is written at: its own, or a text line off "Start" when the two
    // texts would lie over each other.
    int32_t End_Text_Row(Scope_Point start, Scope_Point end);
    int32_t Line_Step() const;

    IScope_Canvas& img_;
    IScope_Canvas& bg_;
};
