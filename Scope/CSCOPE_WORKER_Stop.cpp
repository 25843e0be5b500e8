// The worker-side stop condition: on each data notice the window passes the number of new
// samples, and the source channel's queue is read slot by slot in step with the writer.
#include "Scope/CSCOPE_WORKER.h"

#include <cmath>

namespace {
bool fits_32(double x) { return x >= -2147483648.0 && x <= 2147483647.0; }   // false for NaN
} // namespace

bool Scope_Stop_Condition_To_Units(double value, int32_t lasting_ms, double hz_tms, double scaler, double& raw,
                                   int32_t& lasting_samples)
{
    if (!(hz_tms > 0.0)) return false;
    const double n = std::trunc(double(lasting_ms) / hz_tms);
    // The half is added below 0 as well, so -2.6 at a scale of 0.1 gives -25.
    const double r = scaler != 0.0 ? std::trunc(value / scaler + 0.5) : std::trunc(value);
    if (!fits_32(n) || !fits_32(r)) return false;
    raw = r;
    lasting_samples = int32_t(n);
    return true;
}

bool SCOPE_STOP_CONDITION_DS::Examine(int32_t c, double x)
{
    if (!bEnable || c != nSrcCH) return false;
    if (bReached) return true;
    if (bMet) {
        ++nCount;
        if (nCount >= nLastPoints) bReached = true;
        return bReached;
    }
    bool holds = false;
    switch (nOp) {
    case 0: holds = x >= dRawValue; break;
    case 1: holds = x == dRawValue; break;
    case 2: holds = x <= dRawValue; break;
    default: break;
    }
    if (holds) bMet = true;
    // The sample that meets the condition does not count itself.
    return bReached;
}

bool CSCOPE_WORKER::Exam_Stop_Condtion(int32_t n)
{
    try {
        if (!StopCond.bEnable) return false;
        const CSCP_CHITEM_II* ch = Get_CH(StopCond.nSrcCH);
        if (!ch) return false;
        const CQueue_Short& q = *ch->DataQue;
        // A source channel whose queue has no buffer has nothing to examine.
        if (!q.bAllocated || q.pData == nullptr || q.nSize <= 0 || n <= 0) return false;
        const double* const data = q.pData;
        const int32_t cap = q.nSize;
        const int32_t c = ch->nCH_Idx;
        // A read position left beyond a queue that has since shrunk starts over at 0.
        int32_t pos = StopCond.nReadPos;
        if (pos < 0 || pos >= cap) pos = 0;
        bool r = false;
        for (int32_t k = 0; k < n; ++k) {
            const double v = data[pos];
            if (++pos >= cap) pos = 0;
            r = StopCond.Examine(c, v);
            if (r) break;
        }
        StopCond.nReadPos = pos;
        return r;
    } catch (...) {
        Log_Failure("Exam_Stop_Condtion", "UNKE");
    }
    return false;
}
