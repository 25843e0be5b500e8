// The stop condition of a running capture: one source channel's value meets a threshold
// (>=, = or <=), and the capture goes on for last_ms milliseconds before the stop is
// reported, once per run. The stop-condition page writes the five set-up fields while
// the receive thread checks samples, so those are atomic: a change applies from the next
// sample on. The trigger state belongs to the receive thread (and the reset).
#pragma once
#include <atomic>
#include <cstdint>

class CSCOPE_STOP_CONDITION_V2 {
public:
    CSCOPE_STOP_CONDITION_V2() = default;
    CSCOPE_STOP_CONDITION_V2(const CSCOPE_STOP_CONDITION_V2& o) { *this = o; }
    CSCOPE_STOP_CONDITION_V2& operator=(const CSCOPE_STOP_CONDITION_V2& o);

    std::atomic<bool> bEnable{false};
    std::atomic<int32_t> nSrcCH{0};
    std::atomic<int32_t> nOp{0};
    std::atomic<double> dValue{0.0};
    std::atomic<double> last_ms{2000.0};
    bool bTriggered = false;
    int32_t nCountAfter = 0;
    int32_t nCountLimit = 0;
    bool bReported = false;

    void Setup(bool enable, int32_t src_ch, int32_t op, double value, double lasting_ms);
    // Rearms the condition; the lasting count is last_ms × kHz, kept within 32 bits.
    void Set_Rate(double rate_khz);
    bool Check_Stop(int32_t ch, double value);
    bool Test_Value(double value);
    bool Test_Lasting(double value);
};
