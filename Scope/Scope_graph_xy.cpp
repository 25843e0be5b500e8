// The X-Y plot: mouse read-out, grid, full and on-line drawing of the chart sets, the
// contour, the scale labels, the contour marker and the overlays (angle line, cursor line,
// arrow heads).
#include "Scope/Scope_graph_xy.h"

#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_Label_Width.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr int32_t kArrowGreen = 0x008000;
constexpr int32_t kArrowRed = 0x0000FF;
constexpr double kArrowPi = 3.141596;   // the arrow heads' angles were laid out with this value
constexpr int32_t kLabelPoints = 7;     // the font size of the scale's numbers
constexpr int32_t kLeftRoom = 10;       // the square's least distance from the left edge on a narrow picture

// A number as "%.15g" writes it, without the user's locale.
std::string General15(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// The samples a queue has published after slot `from`, up to its write index `w`.
int32_t Published_Since(const CQueue_Short& q, int32_t from, int32_t w)
{
    if (from < 0 || from >= q.nSize) return 0;
    int64_t d = int64_t(w) - from;
    if (d < 0) d += q.nSize;
    return int32_t(d);
}

} // namespace

Scope_Point CSCOPE_GRAPH_XY::s_ptContourMarker{-10, -10};

CSCOPE_GRAPH_XY::CSCOPE_GRAPH_XY() { clrBK = 0; }

bool CSCOPE_GRAPH_XY::Attach(IScope_UI_Form_Class* owner)
{
    CSCOPE_GRAPH_Base::Attach(owner);
    pContourWorker = owner ? owner->Get_Contour_Worker() : nullptr;
    return true;
}

void CSCOPE_GRAPH_XY::OnDblClick() {}

int32_t CSCOPE_GRAPH_XY::OnMouseMove(int32_t X, int32_t Y)
{
    try {
        if (bDragging) {
            if (!pImage) return 2;
            pImage->Set_Brush_Color(0xFFFFFF);
            pImage->Draw_Focus_Rect(rcZoom);
            Scope_Rect r;
            r.L = std::max(std::min(X, ptDown.X), SCRLOC.L);
            r.R = std::min(std::max(X, ptDown.X), SCRLOC.R);
            r.T = std::max(std::min(Y, ptDown.Y), SCRLOC.T);
            r.B = std::min(std::max(Y, ptDown.Y), SCRLOC.B);
            rcZoom = r;
            pImage->Draw_Focus_Rect(rcZoom);
            return 2;
        }
        if (pUI_Form && pContourWorker) {
            IScope_XY_Chart_Frame* frame = pUI_Form->Get_XY_Chart_Frame();
            for (int32_t i = 0; i < 2; ++i) {
                const CCXYCHART* set = pContourWorker->Get_XY_Chart(i);
                int32_t vx = 0, vy = 0;
                if (!set || !set->bShow || !set->Get_Value_By_Pos(X, Y, vx, vy)) continue;
                if (IScope_XY_Set_UI_Frame* sf = pUI_Form->Get_XY_Set_UI_Frame(i)) sf->UI_Show_XY_Values(vx, vy);
                if (frame) frame->UI_Show_Set_Values(i, vx, vy);
            }
        }
        Draw_Angle_Line(X, Y);
    } catch (const std::exception&) {
    }
    return 0;
}

int32_t CSCOPE_GRAPH_XY::OnMouseUp(bool)
{
    bDragging = std::abs(int64_t(rcZoom.L) - rcZoom.R) > 12 || std::abs(int64_t(rcZoom.T) - rcZoom.B) > 12;
    return 0;
}

void CSCOPE_GRAPH_XY::Do_Resize()
{
    CSCOPE_GRAPH_Base::Do_Resize();
    SCRLOC.T = 25;
    SCRLOC.B = nPlotHeight + 25;
    if (!pImage) return;
    // The numbers go right of the plot (those of Y, from R + 5) and below it (those of X,
    // from B + 5, the last one starting at R). Where the picture leaves less room there than
    // the widest of them needs, the square is made smaller (and moved left, where it stands
    // off the left edge) until every number lies whole in the picture.
    pImage->Set_Font_Size(kLabelPoints);
    const int32_t W = pImage->Width(), H = pImage->Height();
    const int32_t right = 5 + Widest_Scale_Label(nPlotWidth);
    const int32_t below = 5 + pImage->Text_Height("0");
    int32_t side = std::max<int32_t>(1, std::min({nPlotWidth, W - kLeftRoom - right, H - SCRLOC.T - below}));
    if (side == nPlotWidth && SCRLOC.R + right <= W) return;
    // A side of whole quarters puts each number on its grid line (the scale steps by the
    // quarter cut to a whole pixel, the grid by the exact one).
    if (side >= 8) side -= side % 4;
    nPlotWidth = nPlotHeight = side;
    SCRLOC.L = std::max(0, std::min(SCRLOC.L, W - right - side));
    SCRLOC.R = SCRLOC.L + side;
    SCRLOC.B = SCRLOC.T + side;
}

int32_t CSCOPE_GRAPH_XY::Widest_Scale_Label(int32_t side) const
{
    // The numbers of an axis run from one end of the set's shown range across the square's
    // span (the wider of its two ranges): a linked set takes that scale as it is drawn. A
    // set shown but not linked keeps the scale it has, so its numbers run across the side
    // at that scale; one that is not a positive number gives the saturated 32-bit numbers.
    // A number's text is never wider than the text of the end on its side of zero, so the
    // ends bound every number between them.
    const auto width_of = [](double v) { return Scope_Label_Width(std::to_string(Trunc_To_Int32(v, INT32_MIN)), kLabelPoints); };
    const auto reach = [side](double scale) {
        return scale > 0 && std::isfinite(scale) ? side / scale : std::numeric_limits<double>::infinity();
    };
    int32_t widest = 0;
    for (int32_t i = 0; pContourWorker && i < pContourWorker->Get_XY_Chart_Count(); ++i) {
        const CCXYCHART* set = pContourWorker->Get_XY_Chart(i);
        if (!set || !set->bShow) continue;
        double span = std::max(set->dMaxX - set->dMinX, set->dMaxY - set->dMinY);
        if (span == 0.0) span = 1;
        const double across_x = set->bLinked ? span : reach(set->d_X), across_y = set->bLinked ? span : reach(set->d_Y);
        for (const double v : {set->dMinX, set->dMinX + across_x, set->dMaxY, set->dMaxY - across_y})
            widest = std::max(widest, width_of(v));
    }
    return widest;
}

bool CSCOPE_GRAPH_XY::DrawBackGridLine()
{
    try {
        if (pImage) {
            pImage->Set_Pen_Color(clrGrid);
            pImage->Set_Pen_Style(Scope_Pen_Style::Dot);
            const double sx = (double(SCRLOC.R) - SCRLOC.L) / 4.0, sy = (double(SCRLOC.B) - SCRLOC.T) / 4.0;
            for (int32_t i = 0; i <= 4; ++i) {
                const int32_t x = Trunc_To_Int32(SCRLOC.L + i * sx, INT32_MIN);
                pImage->Move_To(x, SCRLOC.T);
                pImage->Line_To(x, SCRLOC.B);
                const int32_t y = Trunc_To_Int32(SCRLOC.B - i * sy, INT32_MIN);
                pImage->Move_To(SCRLOC.L, y);
                pImage->Line_To(SCRLOC.R, y);
            }
        }
        Save_Background();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CSCOPE_GRAPH_XY::Draw_Angle_Line(int32_t x, int32_t y)
{
    if (!pImage) return;
    try {
        pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
        pImage->Draw(0, 0, *pBackBmp);
        pImage->Set_Brush_Color(clrIMG);
        pImage->Set_Pen_Style(Scope_Pen_Style::Dot);
        pImage->Set_Pen_Color(clrGrid);
        const double cx = SCRLOC.L + nPlotWidth / 2.0, cy = SCRLOC.T + nPlotHeight / 2.0;
        pImage->Move_To(Trunc_To_Int32(cx, INT32_MIN), Trunc_To_Int32(cy, INT32_MIN));
        pImage->Line_To(x, y);
        double a = std::atan2(cy - y, x - cx) * 180 / M_PI;
        if (a < 0) a += 360;
        pImage->Text_Out(SCRLOC.R - 100, SCRLOC.B + 50, General15(a) + "(" + General15(360 - a) + ")");
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
}

bool CSCOPE_GRAPH_XY::Draw_Online_Set(int32_t i, int32_t n)
{
    CCXYCHART& set = *pContourWorker->Get_XY_Chart(i);
    if (!set.Has_New_Points(n)) {
        Add_Msg_Time("Not enough size to draw");
        return false;
    }
    CQueue_Short& qx = *set.pCH_X->DataQue;
    CQueue_Short& qy = *set.pCH_Y->DataQue;
    // The Y queue may lag behind X: the step ends at the first slot Y has not published.
    const int32_t ready_y = Published_Since(qy, set.nQueAbsPos, qy.nWrite.load(std::memory_order_acquire));
    pImage->Set_Pen_Color(set.clrLine);
    pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
    pImage->Move_To(set.ptLast.X, set.ptLast.Y);
    Scope_Point first, last;
    int32_t drawn = 0;
    for (int32_t d = 0; d < n && d < ready_y; ++d) {
        double x = 0, y = 0;
        uint8_t tag = 0;
        if (!qx.Get_At_Slot(set.nQueAbsPos, x, tag) || !qy.Get_At_Slot(set.nQueAbsPos, y, tag)) break;
        if (set.dMinXF <= set.dMaxXF) {
            set.dMaxXF = std::max(set.dMaxXF, x);
            set.dMinXF = std::min(set.dMinXF, x);
            set.dMaxYF = std::max(set.dMaxYF, y);
            set.dMinYF = std::min(set.dMinYF, y);
        } else {
            set.dMaxXF = set.dMinXF = x;
            set.dMaxYF = set.dMinYF = y;
        }
        set.nQueAbsPos = qx.Next_Index(set.nQueAbsPos);
        const Scope_Point p{Trunc_To_Int32(SCRLOC.L + (x - set.dMinX) * set.d_X, INT32_MIN),
                            Trunc_To_Int32(SCRLOC.T + (set.dMaxY - y) * set.d_Y, INT32_MIN)};
        if (drawn == 0) first = p;
        last = p;
        ++drawn;
        if (!set.bFirstDrawPT) {
            if (std::abs(int64_t(p.X) - set.ptLast.X) > 50) ++set.nDiffBig;
            pImage->Line_To(p.X, p.Y);
        } else {
            pImage->Move_To(p.X, p.Y);
            set.bFirstDrawPT = false;
        }
        set.ptLast = p;
        set.dLastX = x;
        set.dLastY = y;
    }
    Save_Background();
    if (n > 2 && drawn > 2 && set.bDrawArrow)
        vArrows.push_back({double(first.X), double(first.Y), double(last.X), double(last.Y)});
    return true;
}

void CSCOPE_GRAPH_XY::Draw_Dynamic_Area(int32_t n)
{
    try {
        vArrows.clear();
        if (!pImage || !pContourWorker) return;
        for (int32_t i = 0; i < pContourWorker->Get_XY_Chart_Count(); ++i) {
            pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
            pImage->Draw(0, 0, *pBackBmp);
            CCXYCHART* set = pContourWorker->Get_XY_Chart(i);
            if (!set || !set->Is_CH_Data_Ready() || !set->bShow) continue;
            set->nOnlineBatch = n;
            if (!set->bOnlineReady) continue;
            if (!Draw_Online_Set(i, n)) break;
        }
        Save_Background();
        Draw_Arrow();
    } catch (const std::exception&) {
    }
}

bool CSCOPE_GRAPH_XY::Draw_Arrow()
{
    try {
        if (!pImage) return true;
        pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
        pImage->Draw(0, 0, *pBackBmp);
        const double half = 30 * kArrowPi / 180;
        const double length = std::fabs(15.0 / std::cos(half));
        pImage->Set_Pen_Color(kArrowGreen);
        pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
        for (const StrokeRec& s : vArrows) {
            const double angle = std::atan2(s.Y2 - s.Y1, s.X2 - s.X1);
            pImage->Move_To(Trunc_To_Int32(s.X2 - std::cos(angle + half) * length, INT32_MIN),
                            Trunc_To_Int32(s.Y2 - std::sin(angle + half) * length, INT32_MIN));
            pImage->Line_To(Trunc_To_Int32(s.X2, INT32_MIN), Trunc_To_Int32(s.Y2, INT32_MIN));
            pImage->Line_To(Trunc_To_Int32(s.X2 - std::cos(angle - half) * length, INT32_MIN),
                            Trunc_To_Int32(s.Y2 - std::sin(angle - half) * length, INT32_MIN));
        }
    } catch (const std::exception&) {
    }
    return true;
}

bool CSCOPE_GRAPH_XY::Draw_Arc_Arrow(double X1, double Y1, double X2, double Y2)
{
    try {
        if (!pImage) return true;
        const double angle = std::atan2(Y2 - Y1, X2 - X1);
        const double half = 20 * kArrowPi / 180;
        const double length = std::fabs(20.0 / std::cos(half));
        pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
        pImage->Set_Pen_Color(kArrowGreen);
        // Both radial points take Y2: the arc runs along the arrow's end row.
        pImage->Arc(SCRLOC.R - 20, SCRLOC.B - 20, SCRLOC.L + 20, SCRLOC.T + 20, Trunc_To_Int32(X1, INT32_MIN), Trunc_To_Int32(Y2, INT32_MIN),
                    Trunc_To_Int32(X2, INT32_MIN), Trunc_To_Int32(Y2, INT32_MIN));
        pImage->Set_Pen_Color(kArrowRed);
        const int32_t x2 = Trunc_To_Int32(X2, INT32_MIN), y2 = Trunc_To_Int32(Y2, INT32_MIN);
        pImage->Move_To(x2, y2);
        pImage->Line_To(Trunc_To_Int32(X2 - std::cos(angle + half) * length, INT32_MIN), Trunc_To_Int32(Y2 - std::sin(angle + half) * length, INT32_MIN));
        pImage->Move_To(x2, y2);
        pImage->Line_To(Trunc_To_Int32(X2 - std::cos(angle - half) * length, INT32_MIN), Trunc_To_Int32(Y2 - std::sin(angle - half) * length, INT32_MIN));
    } catch (const std::exception&) {
    }
    return true;
}

void CSCOPE_GRAPH_XY::Draw_XY_Chart()
{
    try {
        if (!pImage || !pContourWorker) return;
        for (int32_t i = 0; i < pContourWorker->Get_XY_Chart_Count(); ++i) {
            CCXYCHART* set = pContourWorker->Get_XY_Chart(i);
            if (!set) continue;
            set->bDrawn = false;
            if (!set->bShow || !set->bLinked) continue;
            set->Calculate_d_X_d_Y(nPlotWidth, nPlotHeight, SCRLOC.L, SCRLOC.T, SCRLOC.R, SCRLOC.B);
            pImage->Set_Pen_Color(set->clrLine);
            pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
            int32_t x = 0, y = 0;
            if (!set->Get_Fisrt_Draw_Pos(x, y)) throw platform::app_error("Failed to get the first point's position!");
            pImage->Move_To(x, y);
            while (set->Get_Next_Draw_Pos(x, y)) pImage->Line_To(x, y);
            set->bDrawn = true;
        }
        Save_Background();
        Wait_Draw();
    } catch (const std::exception&) {
    }
}

void CSCOPE_GRAPH_XY::Draw_XY_Contour()
{
    try {
        if (!pImage || !pContourWorker) return;
        SCOPE_CONTOUR_DIFF& c = pContourWorker->Contour;
        c.Calculate_d_X_d_Y(SCRLOC.L, SCRLOC.T, SCRLOC.R, SCRLOC.B);
        c.bDrawn = false;
        pImage->Set_Pen_Color(clrContour);
        pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
        int32_t x = 0, y = 0;
        if (!c.Get_Fisrt_Draw_Pos(x, y)) throw platform::app_error("Failed to get the first point's position!");
        pImage->Move_To(x, y);
        while (c.Get_Next_Draw_Pos(x, y)) pImage->Line_To(x, y);
        c.bDrawn = true;
    } catch (const std::exception&) {
    }
}

void CSCOPE_GRAPH_XY::DrawXYchartScale()
{
    if (!pImage) return;
    try {
        Clear_Margins();
        pImage->Set_Pen_Color(clrGrid);
        pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
        pImage->Set_Font_Size(7);
        pImage->Set_Brush_Color(clrIMG);
        for (int32_t i = 0; pContourWorker && i < pContourWorker->Get_XY_Chart_Count(); ++i) {
            const CCXYCHART* set = pContourWorker->Get_XY_Chart(i);
            if (!set || !set->bShow) continue;
            pImage->Set_Font_Color(clrGrid);
            pImage->Set_Font_Size(9);
            pImage->Text_Out(pImage->Left() + pImage->Width() / 3, pImage->Top(), "Contour");
            pImage->Set_Font_Size(kLabelPoints);
            const int32_t sx = int32_t((int64_t(SCRLOC.R) - SCRLOC.L) / 4);
            const int32_t sy = int32_t((int64_t(SCRLOC.B) - SCRLOC.T) / 4);
            // A number that would run into the one before it is left out: on a narrow plot
            // the five of an axis would be written over each other.
            int64_t x_free = INT64_MIN, y_free = INT64_MIN;
            const int32_t line_h = pImage->Text_Height("0");
            for (int32_t k = 0; k <= 4; ++k) {
                const int32_t x = SCRLOC.L + k * sx, y = SCRLOC.T + k * sy - 5;
                const std::string xs = std::to_string(Trunc_To_Int32(double(k) * sx / set->d_X + set->dMinX, INT32_MIN));
                const std::string ys = std::to_string(Trunc_To_Int32(set->dMaxY - double(k) * sy / set->d_Y, INT32_MIN));
                if (x >= x_free) {
                    pImage->Text_Out(x, SCRLOC.B + 5, xs);
                    x_free = int64_t(x) + Scope_Label_Width(xs, kLabelPoints) + 3;
                }
                if (y >= y_free) {
                    pImage->Text_Out(SCRLOC.R + 5, y, ys);
                    y_free = int64_t(y) + line_h;
                }
            }
        }
        Wait_Draw();
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = std::string("DrawXYchartScale() Failed! : ") + e.what();
    }
}

bool CSCOPE_GRAPH_XY::Draw_Contour_Marker(bool hide)
{
    try {
        if (!pContourWorker || !pContourWorker->Is_Contour_Ready()) return true;
        int32_t x = 0, y = 0;
        if (!pContourWorker->Get_Marker_Pos(SCRLOC.L, SCRLOC.T, x, y)) return true;
        if (!pImage) return true;
        pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcInvert);
        pImage->Draw(s_ptContourMarker.X, s_ptContourMarker.Y, *pIconBmp);
        s_ptContourMarker = hide ? Scope_Point{-10, -10} : Scope_Point{Trunc_To_Int32(x - 4.0, INT32_MIN), Trunc_To_Int32(y - 4.0, INT32_MIN)};
        pImage->Draw(s_ptContourMarker.X, s_ptContourMarker.Y, *pIconBmp);
        pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CSCOPE_GRAPH_XY::Draw_XY_Cursor_Line(int32_t index)
{
    CCXYCHART* set = pContourWorker ? pContourWorker->Get_XY_Chart(0) : nullptr;
    if (!set || !pImage) return;
    const auto count_of = [](const CSCP_CHITEM_II* ch) {
        if (!ch || !ch->DataQue->bAllocated || ch->DataQue->nSize <= 0) return 0;
        return int32_t(ch->DataQue->nCount.load(std::memory_order_acquire));
    };
    const int32_t count = count_of(set->pCH_X);
    if (index < 0 || index >= count) throw platform::app_error("Data index is out of range!");
    pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
    pImage->Draw(0, 0, *pBackBmp);
    pImage->Set_Brush_Color(clrIMG);
    pImage->Set_Pen_Style(Scope_Pen_Style::Dot);
    const double cx = SCRLOC.L + nPlotWidth / 2.0, cy = SCRLOC.T + nPlotHeight / 2.0;
    double x = 0, y = 0;
    uint8_t tag = 0;
    if (!set->pCH_X->DataQue->Get_At(index, x, tag)) throw platform::app_error("Get CH-X data failed!");
    if (index >= count_of(set->pCH_Y) || !set->pCH_Y->DataQue->Get_At(index, y, tag))
        throw platform::app_error("Get CH-Y data failed!");
    pImage->Set_Pen_Color(set->clrLine);
    pImage->Move_To(Trunc_To_Int32(cx, INT32_MIN), Trunc_To_Int32(cy, INT32_MIN));
    pImage->Line_To(Trunc_To_Int32(SCRLOC.L + (x - set->dMinX) * set->d_X, INT32_MIN), Trunc_To_Int32(SCRLOC.T + (set->dMaxY - y) * set->d_Y, INT32_MIN));
}
