// The zoom of the scope plot: the rubber band (or the analysis range it selects), the
// double-click, zoom in and out about the view's centre, and the checks that keep a view
// within the queue and the channel's full scale.
//
// The zoom turns pixels into samples and values with the scales of the last redraw; an
// item without a usable scale is refused rather than divided by. Doubles that become
// indexes saturate to the 32-bit range (NaN as 0), index sums are formed in 64 bits.
#include "Scope/CSCOPE_WORKER.h"

#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Toward zero as a 64-bit number, NaN as 0.
int64_t Trunc64(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}

int32_t Zoom_Count_Of(const CSCP_CHITEM_II& ch) { return ch.DataQue->nCount.load(std::memory_order_acquire); }

void Need_Scale(double s)
{
    if (s == 0.0 || !std::isfinite(s)) throw platform::app_error("The CH has no draw scale!");
}

void Full_Scale_Of(bool is32, double& hi, double& lo)
{
    hi = is32 ? double(INT32_MAX) : 32767.0;
    lo = is32 ? -2147483648.0 : -32768.0;
}

// Pulls proposed bounds inside the full scale, one value unit apart at least.
void Check_Bounds(double& p, double& q, double hi, double lo)
{
    if (p < hi) p = p + 1;
    if (q > lo) q = q - 1;
    if (p > hi) p = hi;
    if (q < lo) q = lo;
    if (p < q) q = p;
    if (Trunc64(p - q) < 1) {
        if (p < hi) p = p + 1;
        else if (q > lo) q = q - 1;
        else throw platform::app_error("out of  range! ");
    }
}

} // namespace

bool CSCOPE_WORKER::Calc_Zoom_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool analysis)
{
    try {
        if (!analysis) Push_View_Record();
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch || !ch->Used) continue;
            Calc_Zoom_Start_End(ch, x1, y1, x2, y2, analysis);
            Calc_Zoom_Max_Min(ch, x1, y1, x2, y2, analysis);
        }
        for (size_t k = 0; k < VCH_List.size(); ++k) {
            CSCP_CHITEM_II* v = VCH_List[k];
            if (!v || !v->Used) continue;
            if (!Calc_Zoom_Start_End(v, x1, y1, x2, y2, analysis))
                Add_Msg_Time("Calc VCH[" + std::to_string(k + 1) + "] new start/end failed!");
            if (!Calc_Zoom_Max_Min(v, x1, y1, x2, y2, analysis))
                Add_Msg_Time("Calc VCH[" + std::to_string(k + 1) + "] new max/min failed!");
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Calc_Zoom_Area", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Calc_Zoom_Start_End(CSCP_CHITEM_II* ch, int32_t x1, int32_t, int32_t x2, int32_t, bool analysis)
{
    try {
        if (!ch) throw platform::app_error("The CH is NULL!");
        Need_Scale(ch->dx);
        const double s = ch->start;
        const double n = Zoom_Count_Of(*ch);
        double a = (s - 0.5) + (double(x1) - rcDraw.left) / ch->dx;
        double b = (s + 1.5) + (double(x2) - rcDraw.left) / ch->dx;
        if (a < 0) a = 0;
        if (b >= n) b = n - 1;
        if (a >= b) {
            if (a > 1) a = a - 1;
            else if (b < n - 1) b = b + 1;
            else a = b;
        }
        const int32_t ia = Trunc_To_Int32(a, 0), ib = Trunc_To_Int32(b, 0);
        if (analysis) {
            ch->FFT_start = ch->RMS_s = ia;
            ch->FFT_end = ch->RMS_e = ib;
        } else {
            ch->start = ia;
            ch->end = ib;
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Calc_Zoom_Start_End", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Calc_Zoom_Max_Min(CSCP_CHITEM_II* ch, int32_t, int32_t y1, int32_t, int32_t y2, bool analysis)
{
    try {
        if (!ch) throw platform::app_error("The CH is NULL!");
        Need_Scale(ch->dY);
        double p = ch->Max - (double(y1) - rcDraw.top) / ch->dY;
        double q = ch->Max - (double(y2) - rcDraw.top) / ch->dY;
        // A band of no height (the usual horizontal drag that chooses an analysis range)
        // would give bounds without a span where nothing widens them: an analysis band
        // and every band of a streaming type. The values shown stay as they were, since a
        // plot of equal bounds draws one number on every grid line and its curves as blocks.
        if (p == q && (analysis || !Is_Std_Scope_Type())) return true;
        // The band's values stand even when the check below fails.
        ch->Max = p;
        ch->min = q;
        if (!Is_Std_Scope_Type()) return true;
        double hi = 0, lo = 0;
        Full_Scale_Of(ch->Is_32bit(), hi, lo);
        Check_Bounds(p, q, hi, lo);
        if (analysis) return true;
        if (ch->FloatType) {
            ch->Max = p > 0 ? p * 1.0005 : p * 0.9995;
            ch->min = q > 0 ? q * 0.9995 : q * 1.0005;
        } else {
            const double h = std::min(std::fabs(p - q) / 2, std::fabs(p + q) / 2);
            const double margin = std::fabs(0.1 * h + 0.5);
            ch->Max = p + margin;
            ch->min = q - margin;
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Calc_Zoom_Max_Min", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Calc_Zoom_For_DblClick(int32_t x, int32_t y)
{
    try {
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (ch && ch->Used && !Calc_Zoom_For_CH_DblClick(ch, x, y)) throw platform::app_error("");
        }
        for (CSCP_CHITEM_II* v : VCH_List)
            if (v && v->Used && !Calc_Zoom_For_CH_DblClick(v, x, y)) throw platform::app_error("");
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Calc_Zoom_For_DblClick", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Calc_Zoom_For_CH_DblClick(CSCP_CHITEM_II* ch, int32_t, int32_t y)
{
    try {
        if (!ch) throw platform::app_error("CH is NULL!");
        if (!ch->Used) throw platform::app_error("The CH is not actived!");
        Need_Scale(ch->dY);
        // The queue's distance from start to end: a reversed view wraps by the capacity.
        int64_t span = int64_t(ch->end) - ch->start;
        if (span < 0) span += ch->DataQue->nSize;
        const double v = ch->Max - (double(y) - rcDraw.top) / ch->dY;
        const double h = ch->Max - ch->min;
        ch->Max = v + h;
        ch->min = v - h;
        ch->start = Clamp_To_Int32(int64_t(ch->nCurIndex) - span);
        ch->end = Clamp_To_Int32(int64_t(ch->nCurIndex) + span);
        const int32_t n = Zoom_Count_Of(*ch);
        if (ch->start < 0) ch->start = 0;
        if (int64_t(ch->end) > int64_t(n) - 1) ch->end = n - 1;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Calc_Zoom_For_CH_DblClick", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Calc_Zoom_In() { return Zoom_Step(true, "Calc_Zoom_In"); }
bool CSCOPE_WORKER::Calc_Zoom_Out() { return Zoom_Step(false, "Calc_Zoom_Out"); }

bool CSCOPE_WORKER::Zoom_Step(bool zoom_in, const char* op)
{
    try {
        // The page's multiple in percent; below 1 % there is no step (0 would divide by 0).
        if (FineTune.nZoomMultiple < 1) throw platform::app_error("Zoom multiple out of range!");
        Push_View_Record();
        const double f = FineTune.nZoomMultiple / 100.0;
        const bool fine = FineTune.bEnable;
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch || !ch->Used) continue;
            // A slot without a fine-tune item counts as not ticked.
            if (fine && !(size_t(i) < FineTune.CH_Props.size() && FineTune.CH_Props[size_t(i)].bSelected)) continue;
            int32_t s = ch->start, e = ch->end;
            double mx = ch->Max, mn = ch->min;
            if (!(fine && !FineTune.bOnlyZoomTime)) {
                const int64_t c = (int64_t(e) + s) / 2;
                const double half = (double(int64_t(e) - s) / 2.0);
                const double h = zoom_in ? half / f : half * f;
                int32_t ns = Trunc_To_Int32(double(c) - h, 0), ne = Trunc_To_Int32(double(c) + h, 0);
                if (CheckNew_start_end(i, ns, ne)) {
                    s = ns;
                    e = ne;
                }
            }
            if (!(fine && !FineTune.bOnlyZoomValue)) {
                const double c = (mx + mn) / 2;
                const double half = (mx - mn) / 2;
                double h = zoom_in ? half / f : half * f;
                if (!zoom_in && ch->FloatType) h = half / f * 1.5;
                double nmx = c + h, nmn = c - h;
                if (!ch->FloatType && Is_Std_Scope_Type()) {
                    if (CheckNew_Max_Min(ch->Is_32bit(), nmx, nmn)) {
                        mx = nmx;
                        mn = nmn;
                    }
                } else {
                    mx = nmx;
                    mn = nmn;
                }
            }
            ch->start = s;
            ch->end = e;
            ch->Max = mx;
            ch->min = mn;
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(op, e.what());
    }
    return false;
}

bool CSCOPE_WORKER::CheckNew_start_end(int32_t slot, int32_t& start, int32_t& end)
{
    try {
        const CSCP_CHITEM_II* ch = Get_CH(slot);
        if (!ch) throw platform::app_error("CH is NULL!");
        const int64_t q = ch->nQueSize;
        int64_t s = start, e = end;
        if (s > 0) s = s - 1;
        if (s < 0) s = 0;
        if (e <= q - 2) e = e + 1;
        if (e > q - 1) e = q - 1;
        if (s > e) e = s;
        if (e - s < 1) {
            if (s > 0) s = s - 1;
            else if (e < q - 1) e = e + 1;
            else throw platform::app_error("out of  range! ");
        }
        start = Clamp_To_Int32(s);
        end = Clamp_To_Int32(e);
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("CheckNew_start_end", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::CheckNew_Max_Min(bool is32, double& Max, double& min)
{
    try {
        double hi = 0, lo = 0;
        Full_Scale_Of(is32, hi, lo);
        double p = Max, q = min;
        Check_Bounds(p, q, hi, lo);
        Max = p;
        min = q;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("CheckNew_Max_Min", e.what());
    }
    return false;
}

void CSCOPE_WORKER::Check_start_end_range()
{
    try {
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) continue;
            const int64_t n = Zoom_Count_Of(*ch);
            if (int64_t(ch->end) > n - 1) ch->end = int32_t(n - 1);
            if (int64_t(ch->end) == int64_t(ch->start) + 1 && int64_t(ch->end) + 1 <= n - 1) ch->end = ch->end + 1;
        }
    } catch (const platform::app_error& e) {
        Log_Failure("Check_start_end_range", e.what());
    }
}
