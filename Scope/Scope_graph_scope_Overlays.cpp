// The time plot's overlays, drawn over a copy of the back buffer and never saved: the
// cursor with a marker icon on every shown curve, the base line, marker lines and the
// information line; and the live scrolling while samples arrive.
#include "Scope/Scope_graph_scope.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_Column_Steps.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr int32_t kRed = 0x0000FF;

// Shared by every time plot: a drawing of the markers is under way (a nested paint or
// message during it returns at once).
bool s_bMarkerBusy = false;

inline double Time_Plot_Float_View(double v)
{
    int64_t i = 0;
    if (v >= 9.2233720368547758e18) i = INT64_MAX;
    else if (v <= -9.2233720368547758e18) i = INT64_MIN;
    else if (v == v) i = int64_t(v);
    const uint32_t bits = uint32_t(uint64_t(i));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

// The lowest and highest row of n samples as the live curve maps them (a NaN sample's row
// is the lowest integer, as Trunc_To_Int32 gives it for NaN).
struct Row_Span {
    int32_t lo = 0, hi = 0;
};

template <bool Float>
Row_Span Rows_Of(const double* d, int64_t n, double top, double max, double dY)
{
    const auto y_of = [&](double raw) { return (max - (Float ? Time_Plot_Float_View(raw) : raw)) * dY + top; };
    // Four lanes, so that no comparison waits for the one before; a NaN compares false.
    double lo0 = HUGE_VAL, lo1 = HUGE_VAL, lo2 = HUGE_VAL, lo3 = HUGE_VAL;
    double hi0 = -HUGE_VAL, hi1 = -HUGE_VAL, hi2 = -HUGE_VAL, hi3 = -HUGE_VAL;
    bool nan = false;
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const double y0 = y_of(d[i]), y1 = y_of(d[i + 1]), y2 = y_of(d[i + 2]), y3 = y_of(d[i + 3]);
        lo0 = y0 < lo0 ? y0 : lo0;
        lo1 = y1 < lo1 ? y1 : lo1;
        lo2 = y2 < lo2 ? y2 : lo2;
        lo3 = y3 < lo3 ? y3 : lo3;
        hi0 = y0 > hi0 ? y0 : hi0;
        hi1 = y1 > hi1 ? y1 : hi1;
        hi2 = y2 > hi2 ? y2 : hi2;
        hi3 = y3 > hi3 ? y3 : hi3;
        nan |= (y0 != y0) | (y1 != y1) | (y2 != y2) | (y3 != y3);
    }
    for (; i < n; ++i) {
        const double y = y_of(d[i]);
        lo0 = y < lo0 ? y : lo0;
        hi0 = y > hi0 ? y : hi0;
        nan |= y != y;
    }
    // Rows are the values cut toward zero, which keeps their order.
    Row_Span r;
    r.lo = nan ? std::numeric_limits<int32_t>::min() : Trunc_To_Int32(std::min(std::min(lo0, lo1), std::min(lo2, lo3)), INT32_MIN);
    r.hi = Trunc_To_Int32(std::max(std::max(hi0, hi1), std::max(hi2, hi3)), INT32_MIN);
    return r;
}

} // namespace

// A stored sample as a channel shows it: a float channel's sample is the bit pattern of a
// single-precision value (the sample cut toward zero to an integer, its low 32 bits).
double CSCOPE_GRAPH_SCOPE::Shown_Value(const CSCP_CHITEM_II& ch, double v)
{
    return ch.FloatType ? Time_Plot_Float_View(v) : v;
}

void CSCOPE_GRAPH_SCOPE::Draw_Zero_Line()
{
    if (!pImage) return;
    pImage->Set_Pen_Color(clrGrid);
    pImage->Set_Pen_Style(Scope_Pen_Style::Dot);
    pImage->Move_To(SCRLOC.L, SCRLOC.B);
    pImage->Line_To(SCRLOC.R, SCRLOC.B);
    pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
}

bool CSCOPE_GRAPH_SCOPE::Draw_CH_Marker()
{
    if (s_bMarkerBusy) return true;
    s_bMarkerBusy = true;
    try {
        if (pImage && pScpWorker) {
            pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcInvert);
            const CSCP_CHITEM_II* base = pScpWorker->Is_CH_Data_Exist() ? pScpWorker->Find_Base_CH() : nullptr;
            if (base) {
                const int32_t xc = Trunc_To_Int32(double(base->nCurX) + 4, INT32_MIN);
                pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
                pImage->Draw(0, 0, *pBackBmp);
                pImage->Set_Pen_Style(Scope_Pen_Style::Dash);
                pImage->Set_Pen_Color(kRed);
                pImage->Move_To(xc, SCRLOC.T);
                pImage->Line_To(xc, SCRLOC.B);
                pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
                pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcInvert);
                for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i)
                    if (const CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i); ch && ch->Show)
                        pImage->Draw(ch->nCurX, ch->nCurY, *pIconBmp);
                for (uint32_t i = 0; i < pScpWorker->Get_VCH_Count(); ++i)
                    if (const CSCP_CHITEM_II* ch = pScpWorker->Get_VCH(int32_t(i)); ch && ch->Show)
                        pImage->Draw(ch->nCurX, ch->nCurY, *pIconBmp);
                Draw_Base_Line();
            }
        }
    } catch (const std::exception& e) {
        Fail("Draw_CH_Marker", e.what());
    } catch (...) {
        Fail("Draw_CH_Marker", "UNKE");
    }
    s_bMarkerBusy = false;
    return false;
}

void CSCOPE_GRAPH_SCOPE::Draw_Base_Line()
{
    if (!pImage) return;
    pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
    pImage->Set_Pen_Color(kRed);
    pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcInvert);
    const CSCP_CHITEM_II* base = pScpWorker ? pScpWorker->Find_Base_CH() : nullptr;
    const int32_t x = base ? Trunc_To_Int32(SCRLOC.L + (double(base->nBaseIndex) - base->start) * base->dx, INT32_MIN) : -100;
    pImage->Move_To(x, SCRLOC.T);
    pImage->Line_To(x, SCRLOC.B);
}

void CSCOPE_GRAPH_SCOPE::Draw_Marker_Lines(const std::vector<int32_t>& positions)
{
    if (!pImage) return;
    const CSCP_CHITEM_II* base = pScpWorker ? pScpWorker->Find_Base_CH() : nullptr;
    pImage->Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
    pImage->Draw(0, 0, *pBackBmp);
    pImage->Set_Pen_Style(Scope_Pen_Style::Dash);
    pImage->Set_Pen_Color(kRed);
    if (!base) return;
    for (const int32_t p : positions) {
        const int32_t x = Trunc_To_Int32((double(p) - base->start) * base->dx + SCRLOC.L, INT32_MIN);
        pImage->Move_To(x, SCRLOC.T);
        pImage->Line_To(x, SCRLOC.B);
    }
}

double CSCOPE_GRAPH_SCOPE::Draw_CH_Curve_Reverse(CSCP_CHITEM_II* ch, int32_t first, int32_t last, double x)
{
    if (!pImage || !ch) return 0.0;
    CQueue_Short& q = *ch->DataQue;
    if (!q.bAllocated || q.nSize <= 0 || !q.pData) return 0.0;
    // Only samples the queue holds: steps 0 .. count - 1 back from the newest.
    const int32_t count = q.nCount.load(std::memory_order_acquire);
    last = std::min(last, count - 1);
    if (first < 0 || first > last) return 0.0;
    q.Seek_From_Newest(first);
    const double* const data = q.pData;
    const int32_t size = q.nSize;
    int32_t slot = q.nRead;
    const auto read_prev = [&] {
        const double v = data[slot];
        slot = slot - 1 < 0 ? size - 1 : slot - 1;
        return v;
    };
    const double top = SCRLOC.T, max = ch->Max, dY = ch->dY, dx = ch->dx;
    const bool is_float = ch->FloatType;
    double v = Shown_Value(*ch, read_prev());
    IScope_Canvas& c = *pImage;
    c.Move_To(Trunc_To_Int32(x, INT32_MIN), Trunc_To_Int32((max - v) * dY + top, INT32_MIN));
    // The curve is a line from point to point in one colour, one pixel wide. A live block
    // puts thousands of samples into a few columns; the upright strokes of one column
    // paint every row between the lowest and highest point the pen visits there, but the
    // last point when only the last stroke reaches it. They are drawn as that one stroke,
    // and the pen is left on the last point: the same pixels as stroke by stroke.
    struct Column_Walk {
        int32_t x = 0, lo = 0, hi = 0, end = 0;
        bool strokes = false, end_covered = false;
    } run;
    bool in_run = false;
    const auto flush = [&] {
        if (!in_run) return;
        in_run = false;
        if (!run.strokes) return;
        // Rows far off the picture are painted no further than one row beyond it.
        const int32_t h = c.Height();
        const int32_t lo = std::clamp(run.lo, -1, h), hi = std::clamp(run.hi, -1, h);
        if (run.end_covered) {
            c.Move_To(run.x, lo);
            c.Line_To(run.x, hi + 1);
        } else if (run.end == run.hi) {
            c.Move_To(run.x, lo);
            c.Line_To(run.x, hi);
        } else {
            c.Move_To(run.x, hi);
            c.Line_To(run.x, lo);
        }
        c.Move_To(run.x, run.end);
    };
    int32_t prevX = -999, prevY = -999;
    int32_t penX = Trunc_To_Int32(x, INT32_MIN), penY = Trunc_To_Int32((max - v) * dY + top, INT32_MIN);
    for (int32_t i = first + 1; i <= last; ++i) {
        x -= dx;
        const int32_t xi = Trunc_To_Int32(x, INT32_MIN);
        v = read_prev();
        if (is_float) v = Time_Plot_Float_View(v);
        const int32_t yi = Trunc_To_Int32((max - v) * dY + top, INT32_MIN);
        if (xi != prevX || yi != prevY) {
            if (xi == penX) {
                // An upright stroke from the pen: noted, not yet drawn.
                if (!in_run) {
                    run = {xi, penY, penY, penY, false, false};
                    in_run = true;
                }
                if (yi != run.end) {
                    run.end_covered = yi >= run.lo && yi <= run.hi;
                    run.lo = std::min(run.lo, yi);
                    run.hi = std::max(run.hi, yi);
                    run.strokes = true;
                    run.end = yi;
                }
            } else {
                flush();
                c.Line_To(xi, yi);
            }
            penX = xi;
            penY = yi;
        }
        prevX = xi;
        prevY = yi;
        // The samples after this one that stay in its column, counted at once and taken
        // as one stretch of the column's walk: its rows, and whether its last row was
        // reached before its trailing repeats.
        double x_after = x;
        int64_t j = 0;
        if (i == last || !Scope_Steps_Back_In_Column(x_after, dx, xi, int64_t(last) - i, j) || j == 0) continue;
        if (!in_run) {
            run = {xi, penY, penY, penY, false, false};
            in_run = true;
        }
        int32_t lo = INT32_MAX, hi = INT32_MIN, e = 0;
        int64_t trailing = 0;   // the last samples with the last row
        if (slot - j + 1 >= 0) {
            // The stretch lies in one run of the ring, oldest sample first: its last row,
            // the repeats of it before, and the rows of the rest taken over the run.
            const double* const run_of = data + (slot - j + 1);
            const auto row = [&](double raw) {
                return Trunc_To_Int32((max - (is_float ? Time_Plot_Float_View(raw) : raw)) * dY + top, INT32_MIN);
            };
            v = is_float ? Time_Plot_Float_View(run_of[0]) : run_of[0];
            e = row(run_of[0]);
            trailing = 1;
            while (trailing < j && row(run_of[trailing]) == e) ++trailing;
            if (trailing < j) {
                const Row_Span r = is_float ? Rows_Of<true>(run_of + trailing, j - trailing, top, max, dY)
                                            : Rows_Of<false>(run_of + trailing, j - trailing, top, max, dY);
                lo = r.lo;
                hi = r.hi;
            }
            slot = int32_t(slot - j < 0 ? slot - j + size : slot - j);
        } else {
            for (int64_t k = 0; k < j; ++k) {
                double w = read_prev();
                if (is_float) w = Time_Plot_Float_View(w);
                v = w;
                const int32_t y = Trunc_To_Int32((max - w) * dY + top, INT32_MIN);
                trailing = y == e ? trailing + 1 : 1;
                if (trailing == 1 && k > 0) {
                    lo = std::min(lo, e);
                    hi = std::max(hi, e);
                }
                e = y;
            }
        }
        // lo .. hi: the rows before the trailing repeats of e.
        if (trailing == j) {
            // Every sample on one row: a stroke only when it is not the pen's.
            if (e != run.end) {
                run.end_covered = e >= run.lo && e <= run.hi;
                run.strokes = true;
            }
        } else {
            lo = std::min(lo, run.lo);
            hi = std::max(hi, run.hi);
            run.end_covered = e >= lo && e <= hi;
            run.strokes = true;
        }
        run.lo = std::min({run.lo, lo, e});
        run.hi = std::max({run.hi, hi, e});
        run.end = e;
        penY = prevY = e;
        x = x_after;
        i += int32_t(j);
    }
    flush();
    q.nRead = slot;
    return v;
}

void CSCOPE_GRAPH_SCOPE::Draw_Dynamic_Area(int32_t n, CSCOPE_WORKER* second)
{
    try {
        if (n == 0 || !pImage || !pScpWorker) return;
        const CSCP_CHITEM_II* base = pScpWorker->Find_Base_CH();
        if (!base) return;
        const int32_t shift = Trunc_To_Int32(n * base->dx, INT32_MIN);
        IScope_Canvas& c = *pImage;
        c.Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
        // The scales, drawn just before a run, leave the pen dotted; a live curve is a
        // solid line, as the whole redraw at the stop draws it.
        c.Set_Pen_Style(Scope_Pen_Style::Solid);
        c.Copy_Rect({SCRLOC.L, SCRLOC.T, Trunc_To_Int32(double(SCRLOC.L) + nPlotWidth - shift, INT32_MIN), SCRLOC.B},
                    {Trunc_To_Int32(double(SCRLOC.L) + shift, INT32_MIN), SCRLOC.T, SCRLOC.R, SCRLOC.B});
        c.Set_Brush_Color(clrIMG);
        c.Fill_Rect({Trunc_To_Int32(double(SCRLOC.R) - shift, INT32_MIN), SCRLOC.T, SCRLOC.R, SCRLOC.B});
        const double x0 = SCRLOC.R + 0.5 * base->dx;
        for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
            if (!ch || !ch->Show) continue;
            c.Set_Pen_Color(ch->nColor);
            ch->dCurValue = Draw_CH_Curve_Reverse(ch, 0, n - 1, x0);
            if (pUI_Form) pUI_Form->UI_Show_CH_Values(i);
        }
        for (int32_t i = 0; second && i < second->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = second->Get_CH(i);
            if (!ch || !ch->Show) continue;
            c.Set_Pen_Color(ch->nColor);
            ch->dCurValue = Draw_CH_Curve_Reverse(ch, 0, n - 1, x0);
        }
    } catch (const std::exception& e) {
        Fail("Draw_Dynamic_Area", e.what());
    } catch (...) {
        Fail("Draw_Dynamic_Area", "UNKE");
    }
}

void CSCOPE_GRAPH_SCOPE::Draw_Info_Text(const std::string& text)
{
    if (!pImage) return;
    pImage->Set_Font_Size(12);
    pImage->Set_Font_Color(kRed);
    pImage->Set_Brush_Color(clrBK);
    const int32_t h = pImage->Text_Height("1234");
    pImage->Text_Out(SCRLOC.L + 10, pImage->Height() - h - 5, text);
}
