// The ball-bar window's picture (see Scope_BallBar_Plot.h).
#include "Scope/Scope_BallBar_Plot.h"

#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"
#include "stream/CQueue_Short.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace ballbar_plot {

// Colours are packed with red in the lowest byte, so 0x0000FF is red here and not blue.
constexpr int32_t kGreen = 0x008000;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kBlack = 0x000000;
// The degree sign of the read-outs, as the window has always written it.
const char* const kDeg = "\u309C";

// The drawing methods catch their own exceptions and report them here, so a failed draw never
// reaches the caller. The line passed in is that of the catch handler, not of the statement that
// threw.
void Log_Failure(const char* method, const std::exception& e, int line)
{
    ErrMsg::Log_Err(400, e.what(), std::string("TBallBar_F::") + method, "", line);
}

Scope_Point Trunc(double x, double y) { return {Trunc_To_Int32(x, INT32_MIN), Trunc_To_Int32(y, INT32_MIN)}; }

// The samples a queue has published after slot `from`.
int32_t Published_Since(const CQueue_Short& q, int32_t from)
{
    // An unallocated queue or a slot outside 0 to nSize - 1 counts as nothing published, so the
    // on-line drawing then takes no sample.
    if (!q.bAllocated || from < 0 || from >= q.nSize) return 0;
    // The acquire load keeps the slot reads that follow from being moved ahead of it.
    int64_t d = int64_t(q.nWrite.load(std::memory_order_acquire)) - from;
    // The queue is a ring, so the write index may stand below the start slot. With nSize 1000,
    // from 990 and nWrite 5 the difference is -985, which becomes 15. Equal indices give 0.
    if (d < 0) d += q.nSize;
    return int32_t(d);
}

} // namespace ballbar_plot


// Shared by all instances and raised once for each on-line drawing that has a form; the number
// appears in brackets beside the set's label.
int64_t CBallBar_Plot::nOnlineDrawCount = 0;

// Two canvases work as a pair: the picture is composed on img_, and Save_Background copies it to
// bg_. The on-line drawing and the pointer read-outs first copy bg_ back, which wipes whatever was
// drawn on img_ after the last save.
CBallBar_Plot::CBallBar_Plot(IScope_Canvas& image, IScope_Canvas& background) : img_(image), bg_(background)
{
    BallBar_Set1.dDiffRatioType = 2;
    BallBar_Set2.dDiffRatioType = 2;
}

// ---------------------------------------------------------------- sets

CCBALLBAR* CBallBar_Plot::Get_BallBar_Set(int32_t index)
{
    // With both sets ready the first one wins. This is the only request that can return null, so
    // callers passing BALLBAR_SET_ANY must test the result.
    if (index == BALLBAR_SET_ANY) {
        if (BallBar_Set1.Is_Data_Ready()) return &BallBar_Set1;
        if (BallBar_Set2.Is_Data_Ready()) return &BallBar_Set2;
        return nullptr;
    }
    // Any index other than 1 falls to the first set, so an out-of-range index is not reported.
    return index == 1 ? &BallBar_Set2 : &BallBar_Set1;
}

// Gives 0 without a form or a contour worker, which turns the loops over the sets into no-ops. The
// cap matches the two sets held here: five XY charts still give 2.
int32_t CBallBar_Plot::Get_BallBar_Count() const
{
    if (!pScopeForm) return 0;
    CSCOPE_CONTOUR_WORKER* cw = pScopeForm->Get_Contour_Worker();
    return cw ? std::min<int32_t>(cw->Get_XY_Chart_Count(), 2) : 0;
}

int32_t CBallBar_Plot::Get_Line_Color(int32_t index) const { return index == 1 ? Colors.Line2 : Colors.Line1; }

// The gate for the common range, the full drawing and the standard circles. DrawBallBar_Online has
// its own test instead, which asks for the two channels and not for a data range.
bool CBallBar_Plot::Takes_Part(const CCBALLBAR* set) { return set && set->Has_Data_Range() && set->bUsed; }

// Height of one legend line: 15 pixels at scale 1, and 22 at scale 1.5, where 22.5 is cut off.
int32_t CBallBar_Plot::Line_Step() const { return Trunc_To_Int32(15 * dDisplayScale, INT32_MIN); }

// ---------------------------------------------------------------- layout and clearing

void CBallBar_Plot::Calc_Draw_Rect(int32_t w, int32_t h)
{
    // The square keeps a 20-pixel margin round it and leaves the legend its whole width on
    // the right (its longest line, the deviation range, and the direction symbol with the
    // number of circles), so no legend text runs off the picture. A picture too small for
    // any square still gets one of a pixel; no picture is larger than a million pixels a side.
    const int64_t legend = Legend_Width();
    // The smaller of the two free lengths wins. A 600 by 500 picture at scale 1 has 460 pixels
    // free in height but 600 - 40 - 200 = 360 in width, so the square runs from 20 to 380 and the
    // legend, starting at 400, has its 200 pixels.
    const int32_t side =
        int32_t(std::clamp<int64_t>(std::min(int64_t(h) - 40, int64_t(w) - 40 - legend), 1, 1000000));
    nDrawWidth = nDrawHeight = side;
    rcImage = {0, 0, w, h};
    rcDraw = {20, 20, 20 + side, 20 + side};
    // Both canvases take the same size, because they are copied onto each other from corner 0, 0.
    img_.Set_Size(w, h);
    bg_.Set_Size(w, h);
}

void CBallBar_Plot::Clear_Canvas()
{
    // The whole picture is filled first and the square second; the other way round the square
    // would be painted over.
    img_.Set_Brush_Color(Colors.Back);
    img_.Fill_Rect(rcImage);
    img_.Set_Brush_Color(Colors.Area);
    img_.Fill_Rect(rcDraw);
}

// Works in two passes: the first finds the farthest reach of all participating sets, the second
// gives every one of them the same range. Using one value for both axes and both signs keeps
// circles round and puts the origin in the middle of the square.
bool CBallBar_Plot::Calc_Common_Draw_Range()
{
    bool any = false;
    double ax = 0, ay = 0;
    const int32_t n = Get_BallBar_Count();
    for (int32_t i = 0; i < n; ++i) {
        const CCBALLBAR* set = Get_BallBar_Set(i);
        if (!Takes_Part(set)) continue;
        // The minimum is normally negative, so absolute values are compared. The radius is
        // included so that the standard circle fits even when the data covers only a short arc.
        const double x = std::max({std::fabs(set->dR2_MaxRX), std::fabs(set->dR2_MinRX), set->dRadius2});
        const double y = std::max({std::fabs(set->dR2_MaxRY), std::fabs(set->dR2_MinRY), set->dRadius2});
        ax = any ? std::max(ax, x) : x;
        ay = any ? std::max(ay, y) : y;
        any = true;
    }
    if (!any) return true;
    // Leaves a fifth of the reach as margin: a farthest value of 104 gives a range of -124.8 to
    // 124.8.
    const double a = 1.2 * std::max(ax, ay);
    for (int32_t i = 0; i < n; ++i) {
        CCBALLBAR* set = Get_BallBar_Set(i);
        if (!Takes_Part(set)) continue;
        set->dMaxDrawX = set->dMaxDrawY = a;
        set->dMinDrawX = set->dMinDrawY = -a;
    }
    return true;
}

// ---------------------------------------------------------------- the full drawing

void CBallBar_Plot::DrawBallBar()
{
    try {
        // The order of the layers matters from here on: cleared ground, grid and curves, the
        // wiping outside the frame, standard circles, legends, and at the end the saved copy.
        Clear_Canvas();
        img_.Set_Font_Size(8);
        if (!pScopeForm) return;
        const int32_t n = Get_BallBar_Count();
        for (int32_t i = 0; i < n; ++i) {
            CCBALLBAR* set = Get_BallBar_Set(i);
            if (!Takes_Part(set)) continue;
            // The set gets its scale for the current square before any draw position is asked of
            // it.
            set->Calc_dx_dy(nDrawWidth, nDrawHeight, rcDraw.L, rcDraw.T, rcDraw.R, rcDraw.B);
            const int32_t c = Get_Line_Color(i);
            // The grid leaves a dotted, one-pixel pen in the grid colour, which is why style,
            // width and colour are set again before the curve.
            DrawBallBarGridLine();
            img_.Set_Pen_Style(Scope_Pen_Style::Solid);
            img_.Set_Pen_Width(2);
            img_.Set_Font_Color(c);
            int32_t x = 0, y = 0;
            // Get_Fisrt_Draw_Pos must come before the Get_Next_Draw_Pos loop, which carries on
            // from it. A set skipped here still gets its legend below.
            if (!set->bCalculated || !set->Get_Fisrt_Draw_Pos(x, y)) continue;
            const Scope_Point p0{x, y};
            double ox = 0, oy = 0;
            set->Get_Origin_Draw_Pos(ox, oy);
            // The start mark covers the outer 30 percent of the radius to the first point. With
            // the origin at 250, 250 and the first point at 450, 250 it begins at 390, 250.
            const Scope_Point s0 = ballbar_plot::Trunc(ox + 0.7 * (p0.X - ox), oy + 0.7 * (p0.Y - oy));
            img_.Set_Pen_Style(Scope_Pen_Style::Dot);
            img_.Set_Pen_Color(c);
            img_.Set_Pen_Width(1);
            img_.Move_To(s0.X, s0.Y);
            img_.Line_To(p0.X, p0.Y);
            // The second set's marks go two text lines lower, off the first set's marks
            // at the same angle.
            const int32_t mark_shift = i * 2 * std::max<int32_t>(img_.Text_Height("Start"), 1);
            img_.Text_Out(s0.X, s0.Y + mark_shift, "Start");
            img_.Set_Pen_Style(Scope_Pen_Style::Solid);
            img_.Set_Pen_Width(2);
            img_.Move_To(p0.X, p0.Y);
            Scope_Point last = p0;
            while (set->Get_Next_Draw_Pos(x, y)) {
                // Neighbouring samples often fall on the same pixel; only a change of pixel costs
                // a line.
                if (x == last.X && y == last.Y) continue;
                img_.Line_To(x, y);
                last = {x, y};
            }
            const Scope_Point e0 = ballbar_plot::Trunc(ox + 0.7 * (last.X - ox), oy + 0.7 * (last.Y - oy));
            img_.Set_Pen_Style(Scope_Pen_Style::Dot);
            img_.Set_Pen_Width(1);
            img_.Move_To(e0.X, e0.Y);
            img_.Line_To(last.X, last.Y);
            // On a closed path the end lies where the start does: "End" goes one text line
            // below (or above) "Start" instead of over it.
            img_.Text_Out(e0.X, End_Text_Row(s0, e0) + mark_shift, "End");
        }
        // This has to come before the legends, since they stand right of the frame and would be
        // wiped with the overshooting curves.
        if (bEraseOutside) {
            // Curves that a zoom pushed outside the square are cut off at its frame.
            img_.Set_Brush_Color(Colors.Back);
            const int32_t W = rcImage.R, H = rcImage.B;
            img_.Fill_Rect({0, 0, rcDraw.L - 1, H});
            img_.Fill_Rect({0, 0, W, rcDraw.T - 1});
            img_.Fill_Rect({rcDraw.R + 1, 0, W, H});
            img_.Fill_Rect({0, rcDraw.B + 1, W, H});
        }
        DrawBallBar_StandardCircle();
        // Legend blocks lie 120 pixels apart at scale 1. Within a block the text lines start at 0,
        // 15, 30 and 45, the direction symbol at 70 and its circle count at 105, so the second set
        // starts below the first.
        const int32_t step = Trunc_To_Int32(120 * dDisplayScale, INT32_MIN), line = Line_Step();
        for (int32_t i = 0; i < n; ++i) {
            const CCBALLBAR* set = Get_BallBar_Set(i);
            if (!Takes_Part(set)) continue;
            const int32_t x = rcDraw.R + 20, y = rcDraw.T + i * step;
            img_.Set_Font_Color(Get_Line_Color(i));
            img_.Text_Out(x, y, "[Set#" + std::to_string(i + 1) + "] ");
            Legend_Texts(*set, x, y, line);
            Draw_Cirlcle_Direction(set, x + 100, y + 4 * line + 10);
        }
        // Saved last, so that later overlays start from the finished picture.
        Save_Background();
    } catch (const std::exception& e) {
        ballbar_plot::Log_Failure("DrawBallBar", e, __LINE__);
    }
}

// Calc_Draw_Rect keeps this width free on the right of the square, so a wider legend text needs a
// larger value here.
int32_t CBallBar_Plot::Legend_Width() const { return Trunc_To_Int32(200 * dDisplayScale, INT32_MIN); }

// Moves the "End" text only when both texts would overlap. With lines of 12 pixels the limits are
// 36 across and 12 down: an end 5 right of and 3 above the start goes to the row 12 above "Start",
// one at the same height goes 12 below, and one 40 to the right keeps its own row.
int32_t CBallBar_Plot::End_Text_Row(Scope_Point start, Scope_Point end)
{
    const int32_t line = std::max<int32_t>(img_.Text_Height("Start"), 1);
    // "Start" is about five character widths wide, a character about as wide as 0.6 lines.
    const int64_t start_width = 3LL * line;
    const int64_t dx = int64_t(end.X) - start.X, dy = int64_t(end.Y) - start.Y;
    if (dx <= -start_width || dx >= start_width || dy <= -line || dy >= line) return end.Y;
    return dy < 0 ? start.Y - line : start.Y + line;
}

void CBallBar_Plot::Legend_Texts(const CCBALLBAR& set, int32_t x, int32_t y, int32_t line)
{
    img_.Text_Out(x, y + line, "R=" + Str_Printf("%.15g", set.dRadius1 / set.dPUU_per_um) + " um");
    img_.Text_Out(x, y + 2 * line, set.Get_Roundness_Text(1));
    img_.Text_Out(x, y + 3 * line, set.Get_Roundness_Text(2));
}

// The frame is drawn even without data; the spokes and the two deviation labels need a set that is
// ready.
void CBallBar_Plot::DrawBallBarGridLine()
{
    try {
        CCBALLBAR* set = Get_BallBar_Set(BALLBAR_SET_ANY);
        img_.Set_Brush_Color(Colors.Area);
        img_.Set_Pen_Color(Colors.Grid);
        img_.Set_Pen_Width(1);
        img_.Set_Pen_Style(Scope_Pen_Style::Dot);
        img_.Move_To(rcDraw.L, rcDraw.T);
        img_.Line_To(rcDraw.R, rcDraw.T);
        img_.Line_To(rcDraw.R, rcDraw.B);
        img_.Line_To(rcDraw.L, rcDraw.B);
        img_.Line_To(rcDraw.L, rcDraw.T);
        if (set) {
            double ox = 0, oy = 0;
            set->Get_Origin_Draw_Pos(ox, oy);
            // Eight spokes, 45 degrees apart. Each runs from half the distance to the second
            // radius position out to 1.1 times the distance to the first, so it crosses the ring
            // zone and leaves the middle free.
            for (int32_t a = 0; a < 360; a += 45) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                set->Get_Radius_Draw_Pos(a, 1, x1, y1);
                set->Get_Radius_Draw_Pos(a, 2, x2, y2);
                const Scope_Point from = ballbar_plot::Trunc(ox + 0.5 * (x2 - ox), oy + 0.5 * (y2 - oy));
                const Scope_Point to = ballbar_plot::Trunc(ox + 1.1 * (x1 - ox), oy + 1.1 * (y1 - oy));
                img_.Move_To(from.X, from.Y);
                img_.Line_To(to.X, to.Y);
                // Only the 90 degree spoke carries labels; the offsets of -15 and +15 pixels push
                // the two texts apart.
                if (a == 90) {
                    img_.Text_Out(Trunc_To_Int32(x1 - 20, INT32_MIN), Trunc_To_Int32(y1 - 15, INT32_MIN),
                                  Str_Printf("%0.4f um", set->dR2MaxRDiff / set->dPUU_per_um));
                    img_.Text_Out(Trunc_To_Int32(x2 - 20, INT32_MIN), Trunc_To_Int32(y2 + 15, INT32_MIN),
                                  Str_Printf("%0.4f um", set->dR2MinRDiff / set->dPUU_per_um));
                }
            }
        }
        Save_Background();
    } catch (const std::exception& e) {
        ballbar_plot::Log_Failure("DrawBallBarGridLine", e, __LINE__);
    }
}

// Draws a ring of radius rho about the data origin and hands back its lowest pixel row and its
// centre column, from which the caller builds the ruler.
void CBallBar_Plot::Draw_Circle(const CCBALLBAR& set, double rho, int32_t& lowest_row, int32_t& centre_x)
{
    const double s = set.dScale, L = rcDraw.L, T = rcDraw.T;
    const double cx = 0, cy = 0;   // the evaluated curve is centred on its circle
    const int32_t left = Trunc_To_Int32(L + (cx - rho - set.dMinDrawX) * s, INT32_MIN);
    const int32_t right = Trunc_To_Int32(L + (cx + rho - set.dMinDrawX) * s, INT32_MIN);
    // Pixel rows grow downwards while data y grows upwards, hence the subtraction from dMaxDrawY.
    // With T = 20, dMaxDrawY = 120, a scale of 2 and rho = 100 the lowest row is 20 + 220 * 2 =
    // 460 and the top row 60.
    lowest_row = Trunc_To_Int32(T + (set.dMaxDrawY - (cy - rho)) * s, INT32_MIN);
    const int32_t top_row = Trunc_To_Int32(T + (set.dMaxDrawY - (cy + rho)) * s, INT32_MIN);
    centre_x = Trunc_To_Int32(L + (cx - set.dMinDrawX) * s, INT32_MIN);
    const int32_t centre_y = Trunc_To_Int32(T + (set.dMaxDrawY - cy) * s, INT32_MIN);
    // Start and end of the arc are the same point, so it closes to a full ring.
    img_.Arc(left, top_row, right, lowest_row, centre_x, centre_y, centre_x, centre_y);
}

void CBallBar_Plot::DrawBallBar_StandardCircle()
{
    try {
        const int32_t n = Get_BallBar_Count();
        for (int32_t i = 0; i < n; ++i) {
            const CCBALLBAR* set = Get_BallBar_Set(i);
            if (!Takes_Part(set)) continue;
            int32_t low = 0, cx = 0, inner = 0, outer = 0;
            img_.Set_Pen_Style(Scope_Pen_Style::Solid);
            img_.Set_Pen_Width(2);
            img_.Set_Pen_Color(Colors.StdCircle);
            Draw_Circle(*set, set->dRadius2, low, cx);
            img_.Set_Pen_Width(1);
            img_.Set_Pen_Color(Get_Line_Color(i));
            img_.Set_Pen_Style(Scope_Pen_Style::Dash);
            // The dashed rings mark the smallest and largest deviation from the standard radius.
            // The centre column does not depend on the radius, so cx stays the same through all
            // three calls.
            Draw_Circle(*set, set->dRadius2 + set->dR2MinRDiff, inner, cx);
            Draw_Circle(*set, set->dRadius2 + set->dR2MaxRDiff, outer, cx);
            img_.Set_Pen_Color(ballbar_plot::kGreen);
            const int64_t h = int64_t(outer) - inner;
            double dmin = 0, dmax = 0;
            set->Get_Deviation_Pair(dmin, dmax);
            // The ruler runs from the inner ring down to the first tick past the outer
            // one; ticks far off the picture are skipped, not walked.
            int64_t yt = inner;
            // Jumps in whole steps of 20, so the remaining ticks stay on the same grid: a start at
            // -1005 moves by 960 to -45.
            if (yt < -40) yt += (-40 - yt) / 20 * 20;
            const int64_t bottom_limit = std::min<int64_t>(rcImage.B, 1000000) + 40;
            while (true) {
                img_.Move_To(Trunc_To_Int32(double(cx) - 15, INT32_MIN), int32_t(std::clamp<int64_t>(yt, INT32_MIN, INT32_MAX)));
                img_.Line_To(Trunc_To_Int32(double(cx) + 15, INT32_MIN), int32_t(std::clamp<int64_t>(yt, INT32_MIN, INT32_MAX)));
                // Tested after drawing, so the first tick beyond the outer ring still appears:
                // rows 460 and 495 give ticks at 460, 480 and 500.
                if (yt > outer || yt > bottom_limit) break;
                yt += 20;
            }
            // A band of no pixel height has no scale: no bar is drawn for it.
            if (h <= 0) continue;
            // The deviation that 20 pixels stand for, matching the bar below, which spans by + 3
            // to by + 23. A spread of 6 over 40 pixels gives 3.000 um.
            const double v = (dmax - dmin) * 20 / double(h);
            img_.Set_Pen_Style(Scope_Pen_Style::Solid);
            const double bx = double(cx) + 50;
            const int32_t by = rcDraw.B - 30;
            const auto X = [bx](double d) { return Trunc_To_Int32(bx + d, INT32_MIN); };
            img_.Move_To(X(0), by + 3);
            img_.Line_To(X(10), by + 3);
            img_.Move_To(X(0), by + 23);
            img_.Line_To(X(10), by + 23);
            img_.Move_To(X(5), by + 3);
            img_.Line_To(X(5), by + 23);
            img_.Text_Out(X(10), by + 5, Str_Printf("%0.3f um", v));
        }
    } catch (const std::exception& e) {
        ballbar_plot::Log_Failure("DrawBallBar_StandardCircle", e, __LINE__);
    }
}

// Draws a 30 by 30 pixel symbol with its texts. Unlike the other drawing methods it reports a
// failure, or a null set, only through its return value and writes no log entry.
bool CBallBar_Plot::Draw_Cirlcle_Direction(const CCBALLBAR* set, int32_t x, int32_t y)
{
    if (!set) return false;
    try {
        const int32_t B = y + 30, mx = x + 15, my = y + 15;
        img_.Set_Pen_Color(ballbar_plot::kBlack);
        img_.Set_Pen_Style(Scope_Pen_Style::Solid);
        img_.Set_Pen_Width(2);
        img_.Set_Font_Size(8);
        // The arrowhead sits on the end of the arc where the motion finishes: at the bottom,
        // pointing left, for clockwise, and at the left, pointing down, for every other value.
        if (set->nClockDir == 1) {
            img_.Move_To(mx + 5, B - 7);
            img_.Line_To(mx, B - 2);
            img_.Line_To(mx + 5, B + 3);
            img_.Text_Out(x + 5, y + 10, "CW");
        } else {
            img_.Move_To(x - 5, my - 5);
            img_.Line_To(x, my);
            img_.Line_To(x + 5, my - 5);
            img_.Text_Out(x, y + 15, "CCW");
        }
        img_.Set_Font_Size(10);
        // The arc runs from the bottom over the right and the top to the left side, leaving the
        // lower left quarter open.
        img_.Arc(x, y, x + 30, B, mx, B, x, my);
        img_.Text_Out(x, y + 35, "Circles: " + Float_To_AnsiStr("%0.2f", set->dRounds));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------- on-line drawing

void CBallBar_Plot::DrawBallBar_Online(int32_t count)
{
    try {
        if (!pScopeForm) return;
        ++nOnlineDrawCount;
        img_.Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
        // Starts from the saved picture, which holds the curve so far but not the arrows of the
        // previous batch.
        img_.Draw(0, 0, bg_);
        vecOnlineSegs.clear();
        const int32_t n = Get_BallBar_Count();
        const int32_t step = Trunc_To_Int32(120 * dDisplayScale, INT32_MIN), line = Line_Step();
        for (int32_t i = 0; i < n; ++i) {
            CCBALLBAR* set = Get_BallBar_Set(i);
            if (!set || !set->bUsed || !set->pCH_X || !set->pCH_Y) continue;
            const int32_t c = Get_Line_Color(i);
            img_.Set_Pen_Color(c);
            img_.Set_Pen_Style(Scope_Pen_Style::Solid);
            // The live curve is drawn as wide as the finished one, whatever drew last.
            img_.Set_Pen_Width(2);
            // Takes up the line where the last batch ended, so consecutive batches join without a
            // gap.
            img_.Move_To(set->ptOnlineLast.X, set->ptOnlineLast.Y);
            const CQueue_Short& qx = *set->pCH_X->DataQue;
            const CQueue_Short& qy = *set->pCH_Y->DataQue;
            // Each queue's write index is read once: a slot either has not published yet
            // waits for the next notice.
            const int32_t ready = std::min(ballbar_plot::Published_Since(qx, set->nOnlineQuePos), ballbar_plot::Published_Since(qy, set->nOnlineQuePos));
            // Takes no more than both queues have published: a count of 50 with 30 ready draws 30,
            // and the rest stay for a later call because nOnlineQuePos stops behind the last slot
            // taken. A negative count gives 0.
            const int32_t take = std::max(0, std::min(count, ready));
            double fx = 0, fy = 0, lx = 0, ly = 0;
            int32_t drawn = 0;
            for (int32_t k = 0; k < take; ++k) {
                const int32_t slot = set->nOnlineQuePos;
                // The position moves on before the slot is read, so an unreadable slot is passed
                // over and not tried again. The same slot number serves both queues, which keeps x
                // and y paired.
                set->nOnlineQuePos = qx.Next_Index(slot);
                double x = 0, y = 0;
                uint8_t tag = 0;
                if (!qx.Get_At_Slot(slot, x, tag) || !qy.Get_At_Slot(slot, y, tag)) continue;
                double px = 0, py = 0;
                set->Online_calc_draw_pos(x, y, px, py);
                set->ptOnlineLast = ballbar_plot::Trunc(px, py);
                // The very first sample only places the pen; otherwise a line would run in from a
                // stale position.
                if (set->bOnlineFirst) {
                    img_.Move_To(set->ptOnlineLast.X, set->ptOnlineLast.Y);
                    set->bOnlineFirst = false;
                } else {
                    img_.Line_To(set->ptOnlineLast.X, set->ptOnlineLast.Y);
                }
                // Keeps the first and last positions of the batch as unrounded values; they give
                // the arrow its direction.
                if (drawn == 0) {
                    fx = px;
                    fy = py;
                }
                lx = px;
                ly = py;
                ++drawn;
            }
            const int32_t lx0 = rcDraw.R + 20, ly0 = rcDraw.T + i * step;
            img_.Set_Font_Color(c);
            img_.Text_Out(lx0, ly0, "[Set#" + std::to_string(i + 1) + "]  (  " + std::to_string(nOnlineDrawCount) + "  ) ");
            Legend_Texts(*set, lx0, ly0, line);
            // Saved after each set so that the new piece of curve becomes part of the background
            // for the next call.
            Save_Background();
            // An arrowhead needs a direction: two samples of this batch at least.
            if (count > 2 && drawn >= 2) vecOnlineSegs.push_back({fx, fy, lx, ly});
        }
        Save_Background();
        // Must follow the save: the arrows then exist on img_ only and vanish with the next
        // restore.
        Draw_Online_Arrows();
    } catch (const std::exception& e) {
        ballbar_plot::Log_Failure("DrawBallBar_Online", e, __LINE__);
    }
}

bool CBallBar_Plot::Draw_Online_Arrows()
{
    img_.Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
    img_.Draw(0, 0, bg_);
    const double h = M_PI / 6;
    // Each barb is 15 / cos 30 = 17.32 pixels long, so it reaches 15 pixels back along the
    // direction and 8.66 to the side. An arrow ending at 100, 50 and pointing right has its barbs
    // at about 85, 41 and 85, 59.
    const double L = std::fabs(15.0 / std::cos(h));
    img_.Set_Pen_Color(ballbar_plot::kGreen);
    img_.Set_Pen_Style(Scope_Pen_Style::Solid);
    img_.Set_Pen_Width(2);   // as wide as the live curve they point along
    for (const OnlineSeg& s : vecOnlineSegs) {
        const double a = std::atan2(s.y1 - s.y0, s.x1 - s.x0);
        img_.Move_To(Trunc_To_Int32(s.x1 - std::cos(a + h) * L, INT32_MIN), Trunc_To_Int32(s.y1 - std::sin(a + h) * L, INT32_MIN));
        img_.Line_To(Trunc_To_Int32(s.x1, INT32_MIN), Trunc_To_Int32(s.y1, INT32_MIN));
        img_.Line_To(Trunc_To_Int32(s.x1 - std::cos(a - h) * L, INT32_MIN), Trunc_To_Int32(s.y1 - std::sin(a - h) * L, INT32_MIN));
    }
    return true;
}

// Whatever is on img_ at this moment becomes permanent until the next full drawing, so temporary
// marks are drawn only after it. The size is set first so that the whole picture fits.
void CBallBar_Plot::Save_Background()
{
    bg_.Set_Size(img_.Width(), img_.Height());
    bg_.Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
    bg_.Draw(0, 0, img_);
}

// ---------------------------------------------------------------- pointer read-outs

bool CBallBar_Plot::Show_Degree_Points(int32_t x, int32_t y, std::vector<int32_t>& found)
{
    // Cleared before the range test, so a pointer outside the square leaves an empty list and not
    // the previous hits.
    found.clear();
    if (x < rcDraw.L || x > rcDraw.R || y < rcDraw.T || y > rcDraw.B) return false;
    img_.Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
    img_.Draw(0, 0, bg_);
    Draw_Base_Degree_Line();
    img_.Set_Brush_Color(Colors.Back);
    img_.Set_Pen_Style(Scope_Pen_Style::Dot);
    CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
    if (!q || !q->Is_Data_Ready()) return false;
    const double cx = Pixel_X(*q, 0), cy = Pixel_Y(*q, 0);
    img_.Set_Pen_Color(Colors.StdCircle);
    img_.Move_To(Trunc_To_Int32(cx, INT32_MIN), Trunc_To_Int32(cy, INT32_MIN));
    img_.Line_To(x, y);
    // The row difference is taken as cy - y because rows grow downwards. With the centre at 260,
    // 260 a pointer at 260, 160 gives 90 degrees, and one at 260, 360 gives -90, which becomes
    // 270.
    double d = std::atan2(cy - y, x - cx) * 180 / M_PI;
    if (d < 0) d += 360;
    dCursorDegree = d;
    q->Find_Matched_Degree_Data(dCursorDegree, found);
    // The first match stands for the cursor in the read-outs; -1 tells Draw_Degree_Texts that
    // there is no time to show.
    nCursorIndex = found.empty() ? -1 : found.front();
    return true;
}

void CBallBar_Plot::Draw_Base_Degree_Line()
{
    CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
    if (!q || !q->Is_Data_Ready()) return;
    int32_t x = 0, y = 0;
    // Refreshes nBaseIndex as well as finding the end of the line; Draw_Degree_Texts and
    // Point_Table use this index later. A negative result means no point at the base angle, and no
    // line is drawn.
    nBaseIndex = q->Get_Draw_Pos_By_Degree(dBaseDegree, x, y);
    img_.Set_Pen_Width(1);
    img_.Set_Pen_Style(Scope_Pen_Style::Dot);
    img_.Set_Pen_Color(ballbar_plot::kRed);
    if (nBaseIndex < 0) return;
    img_.Move_To(Trunc_To_Int32(Pixel_X(*q, 0), INT32_MIN), Trunc_To_Int32(Pixel_Y(*q, 0), INT32_MIN));
    img_.Line_To(x, y);
}

// Takes a data index and returns the index of the computed point, or -1 when no set is ready. An
// index out of range throws, and the caller must catch it. The checks come before any drawing, so
// a refused index leaves the picture as it was.
int32_t CBallBar_Plot::Show_Point(int32_t a)
{
    CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
    if (!q) return -1;
    if (a < q->nStart || a > q->nEnd || q->nStep < 1) throw platform::app_error("Data index is out of range!");
    // Only every nStep-th sample has a computed point, and the division picks the one at or before
    // the index: with nStart 1000 and nStep 4, index 1010 gives point 2.
    const int32_t i = int32_t((int64_t(a) - q->nStart) / q->nStep);
    // A range bound again after the evaluation may reach past the computed points.
    if (i >= q->nPoints) throw platform::app_error("Data index is out of range!");
    img_.Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
    img_.Draw(0, 0, bg_);
    Draw_Base_Degree_Line();
    img_.Set_Brush_Color(Colors.Back);
    img_.Set_Pen_Style(Scope_Pen_Style::Dot);
    img_.Set_Pen_Color(Colors.StdCircle);
    img_.Move_To(Trunc_To_Int32(Pixel_X(*q, 0), INT32_MIN), Trunc_To_Int32(Pixel_Y(*q, 0), INT32_MIN));
    img_.Line_To(Trunc_To_Int32(Pixel_X(*q, q->pDrawX[i]), INT32_MIN), Trunc_To_Int32(Pixel_Y(*q, q->pDrawY[i]), INT32_MIN));
    dCursorDegree = q->pDegree[i];
    nCursorIndex = i;
    return i;
}

// Writes the state left by Show_Degree_Points or Show_Point and by the base line, so it belongs
// after them.
void CBallBar_Plot::Draw_Degree_Texts()
{
    img_.Set_Font_Color(Colors.Grid);
    const int32_t x = rcDraw.R + 10, y = rcDraw.B - 60, h = Line_Step();
    img_.Text_Out(x, y, Str_Printf("CW:%0.2f%s, CCW=%0.2f%s ", dCursorDegree, ballbar_plot::kDeg, 360 - dCursorDegree, ballbar_plot::kDeg));
    img_.Text_Out(x, y + h,
                  Str_Printf("Base=%15.2f%s, Diff=%15.2f%s", dBaseDegree, ballbar_plot::kDeg, dCursorDegree - dBaseDegree, ballbar_plot::kDeg));
    std::string t = "--(ms)";
    const CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
    // Without a sample rate there is no time to show.
    if (nCursorIndex != -1 && nBaseIndex != -1 && q && q->pCH_X && q->pCH_X->nSampleHZK > 0) {
        // The rate counts samples per millisecond, so dividing an index by it gives milliseconds.
        const double k = q->pCH_X->nSampleHZK;
        t = Str_Printf("Base=%8.4f(ms), Diff=%8.4f(ms)", (double(nBaseIndex) + q->pCH_X->start) / k,
                       (double(nCursorIndex) - nBaseIndex) / k);
    }
    img_.Text_Out(x, y + 2 * h, t);
}

std::string CBallBar_Plot::Point_Time_Text(const CCBALLBAR& set, int32_t index)
{
    // A missing channel or a rate of zero gives dashes and avoids the division.
    if (!set.pCH_X || set.pCH_X->nSampleHZK <= 0) return "--";
    return Str_Printf("%0.4fms", (double(set.nStart) + index) / set.pCH_X->nSampleHZK);
}

std::vector<std::vector<std::string>> CBallBar_Plot::Point_Table(const std::vector<int32_t>& list)
{
    const int32_t count = Get_BallBar_Count();
    // Each listed point takes four rows below an empty row 0; the columns are number, time or
    // angle, row label, then one per set. Two points and two sets make 9 rows by 5 columns, with
    // the second point starting at row 5.
    const size_t rows = 4 * list.size() + 1;
    std::vector<std::vector<std::string>> g(rows, std::vector<std::string>(size_t(count + 3)));
    const CCBALLBAR* first = nullptr;
    for (int32_t k = 0; k < count; ++k) {
        const CCBALLBAR* set = Get_BallBar_Set(k);
        // Stops at the first set without data, so the second column is never filled without the
        // first, which supplies the numbers, times and angles.
        if (!set || !set->Is_Data_Ready()) break;
        const size_t c = size_t(3 + k);
        const double puu = set->dPUU_per_um;
        for (size_t l = 0; l < list.size(); ++l) {
            const int32_t s = list[l];
            const size_t r1 = 4 * l + 1;
            if (k == 0) {
                g[r1][0] = Str_Printf("#%02d", int(l + 1));
                g[r1][1] = Point_Time_Text(*set, s);
                g[r1 + 1][1] = s >= 0 && s < set->nPoints ? Str_Printf("(%0.2f%s)", set->pDegree[s], ballbar_plot::kDeg) : "--";
            }
            if (s <= 0 || s >= set->nPoints) {
                g[r1][c] = g[r1 + 1][c] = g[r1 + 2][c] = "--";
                continue;
            }
            g[r1][2] = "R";
            g[r1][c] = Str_Printf("%0.4f um", set->pRadius[s] / puu);
            g[r1 + 1][2] = "R base diff";
            // The base point may lie beyond this set's points; its cell then stays empty.
            if (nBaseIndex >= 0 && nBaseIndex < set->nPoints)
                g[r1 + 1][c] = Str_Printf("%0.4f um", (set->pRadius[s] - set->pRadius[nBaseIndex]) / puu);
            g[r1 + 2][2] = "R std diff";
            g[r1 + 2][c] = Str_Printf("%0.4f um", (set->pRadius[s] - set->dRadius1) / puu);
            // Each radius is divided by its own set's factor before subtracting, so sets with
            // different scaling compare in micrometres.
            if (k == 1 && first) {
                g[r1 + 3][2] = "Set2-Set1";
                // Set 1 may hold fewer points than set 2: nothing is read past its own.
                g[r1 + 3][c] = s < first->nPoints ? Str_Printf("%0.4f um", set->pRadius[s] / puu -
                                                                             first->pRadius[s] / first->dPUU_per_um)
                                                  : "--";
            }
        }
        if (k == 0) first = set;
    }
    return g;
}
