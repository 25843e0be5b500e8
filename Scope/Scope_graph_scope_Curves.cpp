// The time plot's curves. Every routine maps a sample the same way: x starts at the plot's
// left edge for the range's first sample and grows by the channel's dx per sample (added,
// not multiplied); y = top + (Max - value) * dY; the pixel is both truncated toward zero.
// They differ in how they join the pixels: one span per pixel column (a column that many
// samples fall into costs one vertical line), point to point, or simple spans.
#include "Scope/Scope_graph_scope.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_Column_Steps.h"

#include <algorithm>
#include <atomic>
#include <cmath>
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

// Calls f(values, tags, count) for the samples first .. last of q in order, in the ring's
// contiguous runs (at most two); the read cursor ends where a sample-by-sample walk would.
template <class F>
void For_Spans(CQueue_Short& q, int32_t first, int32_t last, F&& f)
{
    q.Seek(first);
    int64_t s = q.nRead;
    int64_t left = int64_t(last) - first + 1;
    while (left > 0) {
        const int64_t run = std::min<int64_t>(left, q.nSize - s);
        f(q.pData + s, q.pTag + s, run);
        left -= run;
        s += run;
        if (s >= q.nSize) s = 0;
    }
    q.nRead = int32_t(s);
}

bool Drawn(const CSCP_CHITEM_II* ch) { return ch && ch->Used && ch->Show; }

// The lowest and highest y of a run of samples, and whether every one of them is a valid
// sample whose y is a number.
struct Column_Extent {
    double lo = 0.0, hi = 0.0;
    bool clean = false;
};

template <bool Float>
Column_Extent Extent_Of(const CSCP_CHITEM_II& ch, const double* d, const uint8_t* t, int64_t n, double top,
                        double max, double dY)
{
    const auto y_of = [&](double raw) {
        return top + (max - (Float ? CSCOPE_GRAPH_SCOPE::Shown_Value(ch, raw) : raw)) * dY;
    };
    // Four lanes, so that no comparison waits for the one before.
    double lo0 = HUGE_VAL, lo1 = HUGE_VAL, lo2 = HUGE_VAL, lo3 = HUGE_VAL;
    double hi0 = -HUGE_VAL, hi1 = -HUGE_VAL, hi2 = -HUGE_VAL, hi3 = -HUGE_VAL;
    bool nan = false;
    unsigned tags = 1;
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
        tags &= unsigned(t[i] != 0) & unsigned(t[i + 1] != 0) & unsigned(t[i + 2] != 0) & unsigned(t[i + 3] != 0);
    }
    for (; i < n; ++i) {
        const double y = y_of(d[i]);
        lo0 = y < lo0 ? y : lo0;
        hi0 = y > hi0 ? y : hi0;
        nan |= y != y;
        tags &= unsigned(t[i] != 0);
    }
    Column_Extent e;
    e.lo = std::min(std::min(lo0, lo1), std::min(lo2, lo3));
    e.hi = std::max(std::max(hi0, hi1), std::max(hi2, hi3));
    e.clean = !nan && tags != 0;
    return e;
}

// Asks the cache ahead for the samples of the block of 64 slots that holds `slot` (and of
// its neighbour when the slot lies near their edge): a long column's extremes read the
// partial block at each of its edges, thousands of slots apart, where no hardware prefetch
// follows, and would wait on memory for each. `slot` is this column's length three times
// on, less one a column; a column holds one sample more or fewer than another, so the
// edge lies a few slots after it.
void Prefetch_Around(const CQueue_Short& q, int32_t slot)
{
    constexpr int32_t kBlock = Scope_Block_Extremes::kBlock, kBefore = 4, kAfter = 12;
    const int32_t from = std::max(slot - kBefore, 0) & ~(kBlock - 1);
    const int32_t to = std::min(((slot + kAfter) | (kBlock - 1)) + 1, q.nSize);
    // Into the first-level cache: the picture's padded rows leave it room for them beside a
    // column's upright stroke, and lines asked for the second level only came hardly sooner
    // than not asked for at all. (The compiler drops a loop of __builtin_prefetch alone as
    // one without effects.)
    const auto ask = [](const void* p) {
#if defined(__x86_64__)
        asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
        __builtin_prefetch(p, 0, 3);
#endif
    };
    for (int32_t s = from; s < to; s += 8) ask(q.pData + s);
    // The tag of the sample that leaves the column is read; a block's tags share a line.
    for (int32_t s = from; s < to; s += kBlock) ask(q.pTag + s);
}

// Below this many samples a column is read sample by sample: its blocks save little.
constexpr int64_t kBlocksFrom = 2 * Scope_Block_Extremes::kBlock;

// Extent_Of of an integer channel's run of samples d[0 .. n - 1] (slots of q's ring) from
// the queue's block extremes. With finite samples, a finite top and maximum and a finite
// non-zero dY, a row top + (max - v) * dY is a number and moves one way with v (each
// rounded step keeps the order), so the run's lowest and highest rows are the rows of its
// highest and lowest sample, to the last bit. A run holding a NaN, an infinity or a gap
// sample is read one by one.
// The run lies inside the slots [held, held + held_n), every one a sample loaded the count of.
Column_Extent Extent_From_Blocks(const CSCP_CHITEM_II& ch, const CQueue_Short& q, const double* d, const uint8_t* t,
                                 int64_t n, int32_t held, int64_t held_n, double top, double max, double dY)
{
    const Scope_Sample_Extent r = q.Extent_Of_Slots(int32_t(d - q.pData), int32_t(n), held, int32_t(held_n));
    if (!r.clean) return Extent_Of<false>(ch, d, t, n, top, max, dY);
    const double a = top + (max - r.hi) * dY, b = top + (max - r.lo) * dY;
    Column_Extent e;
    e.lo = std::min(a, b);
    e.hi = std::max(a, b);
    e.clean = true;
    return e;
}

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
    const auto y_of = [&](double raw) { return top + (max - (is_float ? Shown_Value(ch, raw) : raw)) * dY; };
    // One sample, as the curve is defined.
    const auto step = [&](double raw, uint8_t tag) {
        const double y = y_of(raw);
        if (!started) {
            started = true;
            colX = Trunc_To_Int32(x, INT32_MIN);
            lastY = yMin = yMax = Trunc_To_Int32(y, INT32_MIN);
            c.Move_To(colX, lastY);
            return;
        }
        x += dx;
        const int32_t xi = Trunc_To_Int32(x, INT32_MIN), yi = Trunc_To_Int32(y, INT32_MIN);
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
    };
    // Most samples of a long view fall into a column that already has its start. Such a
    // run of valid samples changes only the column's lowest and highest pixel and the last
    // one, which are taken over the run at once: the same state as step() sample by
    // sample, as long as no sample is NaN (step() leaves a NaN out of the span but not out
    // of the last pixel) and the last pixel lies in the span. Anything else goes through
    // step(). A long run's extremes come from the queue's block extremes where the value
    // maps to its row monotonically (see Extent_From_Blocks).
    const CQueue_Short& q = *ch.DataQue;
    const bool by_blocks = !is_float && std::isfinite(top) && std::isfinite(max) && std::isfinite(dY) && dY != 0.0;
    For_Spans(*ch.DataQue, w.first, w.last, [&](const double* d, const uint8_t* t, int64_t count) {
        int64_t k = 0;
        while (k < count) {
            if (!started) {
                step(d[k], t[k]);
                ++k;
                continue;
            }
            // The samples k .. j - 1 stay in colX.
            double xj = x;
            int64_t j = k, stay = 0;
            if (Trunc_To_Int32(x, INT32_MIN) == colX && Scope_Steps_In_Column(xj, dx, colX, count - k, stay)) {
                j = k + stay;
            } else {
                while (j < count) {
                    const double nx = xj + dx;
                    if (Trunc_To_Int32(nx, INT32_MIN) != colX) break;
                    xj = nx;
                    ++j;
                }
            }
            if (j > k) {
                Column_Extent e;
                if (by_blocks && j - k >= kBlocksFrom) {
                    // The column three on ends about three times this one's samples on.
                    const int64_t ahead = j + 3 * (j - k);
                    if (ahead < count) Prefetch_Around(q, int32_t(d + ahead - q.pData));
                    e = Extent_From_Blocks(ch, q, d + k, t + k, j - k, int32_t(d - q.pData), count, top, max, dY);
                } else if (is_float) e = Extent_Of<true>(ch, d + k, t + k, j - k, top, max, dY);
                else e = Extent_Of<false>(ch, d + k, t + k, j - k, top, max, dY);
                const bool clean = e.clean && lastY >= yMin && lastY <= yMax;
                if (clean) {
                    const int32_t a = Trunc_To_Int32(e.lo, INT32_MIN), b = Trunc_To_Int32(e.hi, INT32_MIN);
                    if (a != lastY || b != lastY) ++n;
                    yMin = std::min(yMin, a);
                    yMax = std::max(yMax, b);
                    lastY = Trunc_To_Int32(y_of(d[j - 1]), INT32_MIN);
                    x = xj;
                } else {
                    for (int64_t i = k; i < j; ++i) step(d[i], t[i]);
                }
                k = j;
            }
            // The sample that leaves the column.
            if (k < count) {
                step(d[k], t[k]);
                ++k;
            }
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
                c.Move_To(Trunc_To_Int32(x, INT32_MIN), Trunc_To_Int32(y, INT32_MIN));
                for (int32_t i = w.first + 1; i <= w.last; ++i) {
                    x += ch->dx;
                    y = SCRLOC.T + (ch->Max - ch->Get_Next_Data(valid)) * ch->dY;
                    const Scope_Point p{Trunc_To_Int32(x, INT32_MIN), Trunc_To_Int32(y, INT32_MIN)};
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
                int32_t colX = Trunc_To_Int32(x, INT32_MIN), prevY = Trunc_To_Int32(y, INT32_MIN);
                int32_t yMin = prevY, yMax = prevY, n = 1;
                for (int32_t i = w.first + 1; i <= w.last; ++i) {
                    x += ch->dx;
                    y = SCRLOC.T + (ch->Max - ch->Get_Next_Data(valid)) * ch->dY;
                    const int32_t xi = Trunc_To_Int32(x, INT32_MIN), yi = Trunc_To_Int32(y, INT32_MIN);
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
