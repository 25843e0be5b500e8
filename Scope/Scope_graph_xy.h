// The X-Y plot of the X-Y chart frame: on the square plot of the shared surface it draws
// up to two X-Y chart sets (one channel against another), the contour of a contour test,
// a 4 x 4 grid with axis labels and, while a capture runs, the newest points of each set
// with direction arrows. Under the mouse it reads out both sets' values and the pointer's
// angle around the plot centre; for the time plot's cursor it marks the matching point on
// the contour and on set 1. The sets and the contour belong to the owner's contour worker;
// the plot only draws them.
//
// On-line drawing reads only published samples: each step loads a queue's write index once
// (acquire) and reads the slots behind it; the plot locks nothing.
#pragma once
#include "Scope/Scope_graph_base.h"

#include <cstdint>
#include <vector>

class CSCOPE_CONTOUR_WORKER;

struct StrokeRec {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class CSCOPE_GRAPH_XY final : public CSCOPE_GRAPH_Base {
public:
    CSCOPE_GRAPH_XY();

    int32_t clrContour = 0x008000;
    CSCOPE_CONTOUR_WORKER* pContourWorker = nullptr;   // the owner's, not owned
    std::vector<StrokeRec> vArrows;

    bool Attach(IScope_UI_Form_Class* owner) override;
    void OnDblClick() override;
    // 2 while dragging the rubber band; otherwise the read-out and the angle line, 0.
    int32_t OnMouseMove(int32_t X, int32_t Y) override;
    // A zoom (bDragging stays set) when the band is wider or higher than 12 pixels; 0.
    int32_t OnMouseUp(bool bAnalysis) override;
    // The square plot, made smaller where the picture leaves its scale numbers too little
    // room right of it or below it (the numbers of the sets shown now: the owner sizes it
    // again before each whole drawing).
    void Do_Resize() override;
    // A 4 x 4 dotted grid, then the back buffer; false after a failure.
    bool DrawBackGridLine() override;

    // On-line drawing of the n samples that arrived since the last call, continuing each
    // shown set from its last point; the segments join the back buffer, the arrow heads
    // are drawn over it.
    void Draw_Dynamic_Area(int32_t n);
    using CSCOPE_GRAPH_Base::Draw_Dynamic_Area;

    void Draw_XY_Chart();
    void Draw_XY_Contour();
    void DrawXYchartScale();
    // The contour marker icon at the cursor's point of set 1 (XOR: it removes the icon
    // painted before); hide takes it off the plot.
    bool Draw_Contour_Marker(bool hide);
    void Draw_Angle_Line(int32_t x, int32_t y);
    // A line from the plot centre to set 1's point at the sample index; throws
    // std::runtime_error outside the samples.
    void Draw_XY_Cursor_Line(int32_t index);
    bool Draw_Arrow();
    bool Draw_Arc_Arrow(double X1, double Y1, double X2, double Y2);

    // Where the contour marker icon was last painted, for every X-Y plot of the program.
    static Scope_Point s_ptContourMarker;

private:
    // The width the widest scale number of the shown sets takes on a square of that side.
    int32_t Widest_Scale_Label(int32_t side) const;
    // The on-line step of one set; false when it had too few new points.
    bool Draw_Online_Set(int32_t i, int32_t n);
};
