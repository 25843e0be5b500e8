/*
 * Decides at which sample a capture has met its stop condition. Check_Stop passes values of the
 * source channel to Test_Lasting, which compares them until the first hit and from then on only
 * counts them. Set_Rate turns the lasting time into the sample limit, so a new last_ms takes
 * effect at the next Set_Rate.
 */
#include "app/Num_Utils.h"
#include "stream/CSCOPE_STOP_CONDITION_V2.h"

#include <cmath>

CSCOPE_STOP_CONDITION_V2& CSCOPE_STOP_CONDITION_V2::operator=(const CSCOPE_STOP_CONDITION_V2& o)
{
    bEnable = o.bEnable.load();
    nSrcCH = o.nSrcCH.load();
    nOp = o.nOp.load();
    dValue = o.dValue.load();
    last_ms = o.last_ms.load();
    bTriggered = o.bTriggered;
    nCountAfter = o.nCountAfter;
    nCountLimit = o.nCountLimit;
    bReported = o.bReported;
    return *this;
}

void CSCOPE_STOP_CONDITION_V2::Setup(bool enable, int32_t src_ch, int32_t op, double value, double lasting_ms)
{
    nSrcCH = src_ch;
    nOp = op;
    dValue = value;
    last_ms = lasting_ms;
    bEnable = enable;
}

void CSCOPE_STOP_CONDITION_V2::Set_Rate(double rate_khz)
{
    // Samples per millisecond times milliseconds: 2000 ms at 8 kHz gives 16000.
    nCountLimit = Trunc_To_Int32(last_ms.load() * rate_khz, 0);
    bTriggered = false;
    nCountAfter = 0;
    bReported = false;
}

bool CSCOPE_STOP_CONDITION_V2::Test_Value(double value)
{
    const double t = dValue.load(std::memory_order_relaxed);
    bool hit = false;
    switch (nOp.load(std::memory_order_relaxed)) {
    case 0: hit = value >= t; break;
    case 1: hit = value == t; break;
    case 2: hit = value <= t; break;
    default: break;
    }
    if (hit) bTriggered = true;
    return hit;
}

bool CSCOPE_STOP_CONDITION_V2::Test_Lasting(double value)
{
    if (bTriggered) {
        if (nCountAfter < INT32_MAX) ++nCountAfter;
    } else {
        Test_Value(value);
    }
    // The hit itself is not counted: a limit of 3 is met by the third sample after it, a limit of
    // 0 by the hit.
    return bTriggered && nCountAfter >= nCountLimit;
}

bool CSCOPE_STOP_CONDITION_V2::Check_Stop(int32_t ch, double value)
{
    try {
        if (!bEnable.load(std::memory_order_relaxed) || ch != nSrcCH.load(std::memory_order_relaxed)) return false;
        if (!Test_Lasting(value)) return false;
        if (bReported) return false;
        bReported = true;
        return true;
    } catch (...) {
        return false;
    }
}
