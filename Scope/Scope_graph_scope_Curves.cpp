// The time plot's curves. Every routine maps a sample the same way: x starts at the plot's
// left edge for the range's first sample and grows by the channel's dx per sample (added,
// not multiplied); y = top + (Max - value) * dY; the pixel is both truncated toward zero.
// They differ in how they join the pixels: one span per pixel column (a column that many
// samples fall into costs one vertical line), point to point, or simple spans.
#include "Scope/Scope_graph_scope.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

// The samples of ch that a routine may draw: its range cut to those the queue holds,
// with the x of the first one. False when nothing is left.
struct Walk {
    int32_t first = 0;
    int32_t last = -1;
    double x0 = 0.0;
};

bool Prepare_Walk(const CSCP_CHITEM_II& ch, int32_t left, Walk& w)
{
    const CQueue_Short& q = *ch.DataQue;
    if (!q.bAllocated || q.nSize <= 0 || !q.pData) return false;
    const int32_t count = q.nCount.load(std::memory_order_acquire);
    w.first = std::max<int32_t>(ch.start, 0);
    w.last = std::min<int32_t>(ch.end, count - 1);
    if (w.last < w.first) return false;
    w.x0 = left + (double(w.first) - ch.start) * ch.dx;
    return true;
}

// Calls f(value, tag) for the samples first .. last of q in order, reading the ring in at
// most two spans; the read cursor ends where a sample-by-sample walk would.
template <class F>
void For_Samples(CQueue_Short& q, int32_t first, int32_t last, F&& f)
{
    q.Seek(first);
    int64_t s = q.nRead;
    int64_t left = int64_t(last) - first + 1;
    while (left > 0) {
        const int64_t run = std::min<int64_t>(left, q.nSize - s);
        const double* d = q.pData + s;
        const uint8_t* t = q.pTag + s;
        for (int64_t k = 0; k < run; ++k) f(d[k], t[k]);
        left -= run;
        s += run;
        if (s >= q.nSize) s = 0;
    }
    q.nRead = int32_t(s);
}

bool Drawn(const CSCP_CHITEM_II* ch) { return ch && ch->Used && ch->Show; }

} // namespace

void CSCOPE_GRAPH_SCOPE::Report_Progress(int32_t step)
{
    if (pUI_Form) pUI_Form->UI_Show_Progress(step);
}

void CSCOPE_GRAPH_SCOPE::Clamp_Ranges()
{
    for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i) {
        CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
        if (!ch) continue;
        const int64_t n = ch->DataQue->nCount.load(std::memory_order_acquire);
        if (int64_t(ch->end) > n - 1) ch->end = int32_t(n - 1);
        // A range of exactly two samples is drawn as three (the drawing cuts it back to
        // the samples held).
        if (int64_t(ch->end) == int64_t(ch->start) + 1) ch->end = ch->end + 1;
    }
}

void CSCOPE_GRAPH_SCOPE::Draw_Column_Spans(CSCP_CHITEM_II& ch, const CSCOPE_GAP_DRAW_OPT& opt)
{
    Walk w;
    if (!Prepare_Walk(ch, SCRLOC.L, w)) return;
    IScope_Canvas& c = *pImage;
    c.Set_Pen_Color(ch.nColor);
    const bool is_float = ch.FloatType;
    const double top = SCRLOC.T, max = ch.Max, dY = ch.dY, dx = ch.dx;
    double x = w.x0;
    int32_t colX = 0, lastY = 0, yMin = 0, yMax = 0, n = 1;
    bool started = false;
    For_Samples(*ch.DataQue, w.first, w.last, [&](double raw, uint8_t tag) {
        const double v = is_float ? Shown_Value(ch, raw) : raw;
        const double y = top + (max - v) * dY;
        if (!started) {
            started = true;
            colX = Scope_Trunc(x);
            lastY = yMin = yMax = Scope_Trunc(y);
            c.Move_To(colX, lastY);
            return;
        }
        x += dx;
        const int32_t xi = Scope_Trunc(x), yi = Scope_Trunc(y);
        if (tag != 0) {
            if (xi != colX) {
                if (n >= 2) {
                    c.Set_Pen_Color(ch.nColor);
                    c.Move_To(colX, yMin);
                    c.Line_To(colX, yMax);
                    c.Move_To(colX, lastY);
                }
                c.Set_Pen_Color(ch.nColor);
                c.Line_To(xi, yi);
                colX = xi;
                lastY = yMin = yMax = yi;
                n = 1;
            } else if (yi != lastY) {
                if (y > yMax) yMax = yi;
                else if (y < yMin) yMin = yi;
                ++n;
                lastY = yi;
            }
        } else if (opt.bGapFill && opt.nGapDrawWay == 0) {
            c.Move_To(xi, yi);
        } else if (opt.bGapFill && opt.nGapDrawWay == 1) {
            if (xi != colX || yi != lastY) {
                c.Set_Pen_Color(opt.nGapColor);
                c.Line_To(xi, yi);
            }
            colX = xi;
            lastY = yi;
        }
    });
}

void CSCOPE_GRAPH_SCOPE::DrawDSPData_StdContinue_modify_By_ScopeWorker(CSCOPE_WORKER* worker)
{
    try {
        if (!pImage || !worker) return;
        worker->Check_start_end_range();
        for (int32_t i = 0; i < worker->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (!Drawn(ch)) continue;
            Draw_Column_Spans(*ch, worker->GapDrawOpt);
            Report_Progress(20);
        }
        Clear_Margins();
    } catch (const std::exception& e) {
        Fail("DrawDSPData_StdContinue_modify_By_ScopeWorker", e.what());
    } catch (...) {
        Fail("DrawDSPData_StdContinue_modify_By_ScopeWorker", "UNKE");
    }
}

void CSCOPE_GRAPH_SCOPE::DrawDSPData_VCH()
{
    try {
        if (!pImage || !pScpWorker) return;
        const uint32_t n = pScpWorker->Get_VCH_Count();
        for (uint32_t i = 0; i < n; ++i) {
            CSCP_CHITEM_II* ch = pScpWorker->Get_VCH(int32_t(i));
            if (!Drawn(ch)) continue;
            Draw_Column_Spans(*ch, pScpWorker->GapDrawOpt);
            Report_Progress(20);
        }
        Clear_Margins();
        Wait_Draw();
    } catch (const std::exception& e) {
        Fail("DrawDSPData_VCH", e.what());
    } catch (...) {
        Fail("DrawDSPData_VCH", "UNKE");
    }
}

void CSCOPE_GRAPH_SCOPE::DrawDSPData_StdContinue()
{
    try {
        if (!pImage || !pScpWorker) return;
        Clamp_Ranges();
        pScpWorker->Calc_Draw_Range(SCRLOC.L, SCRLOC.T, SCRLOC.R, SCRLOC.B);
        IScope_Canvas& c = *pImage;
        const CSCOPE_GAP_DRAW_OPT& opt = pScpWorker->GapDrawOpt;
        Scope_Point last{-999, -999};
        for (int32_t k = 0; k < pScpWorker->Get_CH_Count(); ++k) {
            CSCP_CHITEM_II* ch = pScpWorker->Get_CH(k);
            if (!Drawn(ch)) continue;
            Walk w;
            if (Prepare_Walk(*ch, SCRLOC.L, w)) {
                c.Set_Pen_Color(ch->nColor);
                ch->DataQue->Seek(w.first);
                bool valid = false;
                double x = w.x0;
                double y = SCRLOC.T + (ch->Max - ch->Get_Next_Data(valid)) * ch->dY;
                c.Move_To(Scope_Trunc(x), Scope_Trunc(y));
                for (int32_t i = w.first + 1; i <= w.last; ++i) {
                    x += ch->dx;
                    y = SCRLOC.T + (ch->Max - ch->Get_Next_Data(valid)) * ch->dY;
                    const Scope_Point p{Scope_Trunc(x), Scope_Trunc(y)};
                    if (valid || (opt.bGapFill && opt.nGapDrawWay == 1)) {
                        if (p == last) continue;
                        c.Set_Pen_Color(valid ? ch->nColor : opt.nGapColor);
                        c.Line_To(p.X, p.Y);
                        last = p;
                    } else if (opt.bGapFill && opt.nGapDrawWay == 0) {
                        c.Move_To(p.X, p.Y);
                    }
                }
            }
            Report_Progress(5);
        }
        Clear_Margins();
    } catch (const std::exception& e) {
        Fail("DrawDSPData_StdContinue", e.what());
    } catch (...) {
        Fail("DrawDSPData_StdContinue", "UNKE");
    }
}

void CSCOPE_GRAPH_SCOPE::DrawDSPData_StdContinue_Speedup()
{
    try {
        if (!pImage || !pScpWorker) return;
        Clamp_Ranges();
        pScpWorker->Calc_Draw_Range(SCRLOC.L, SCRLOC.T, SCRLOC.R, SCRLOC.B);
        IScope_Canvas& c = *pImage;
        for (int32_t k = 0; k < pScpWorker->Get_CH_Count(); ++k) {
            CSCP_CHITEM_II* ch = pScpWorker->Get_CH(k);
            if (!Drawn(ch)) continue;
            Walk w;
            if (Prepare_Walk(*ch, SCRLOC.L, w)) {
                c.Set_Pen_Color(ch->nColor);
                ch->DataQue->Seek(w.first);
                bool valid = false;
                double x = w.x0;
                double y = SCRLOC.T + (ch->Max - ch->Get_Next_Data(valid)) * ch->dY;
                int32_t colX = Scope_Trunc(x), prevY = Scope_Trunc(y);
                int32_t yMin = prevY, yMax = prevY, n = 1;
                for (int32_t i = w.first + 1; i <= w.last; ++i) {
                    x += ch->dx;
                    y = SCRLOC.T + (ch->Max - ch->Get_Next_Data(valid)) * ch->dY;
                    const int32_t xi = Scope_Trunc(x), yi = Scope_Trunc(y);
                    if (xi != colX) {
                        if (n >= 2) {
                            c.Move_To(colX, yMax);
                            c.Line_To(colX, yMin);
                        }
                        c.Move_To(colX, prevY);
                        c.Line_To(xi, yi);
                        n = 1;
                        yMin = yMax = yi;
                        colX = xi;
                    } else {
                        ++n;
                        yMax = std::max(yMax, yi);
                        yMin = std::min(yMin, yi);
                    }
                    prevY = yi;
                }
            }
            Report_Progress(20);
        }
        Clear_Margins();
    } catch (const std::exception& e) {
        Fail("DrawDSPData_StdContinue_Speedup", e.what());
    } catch (...) {
        Fail("DrawDSPData_StdContinue_Speedup", "UNKE");
    }
}
