// The capture controller on the window thread.
//
// BM_Exam_Stop_Condition: the stop-condition examination over a channel queue of 64 Ki
// samples whose condition never holds, so every sample is examined; beside it, on the
// same core and the same slots, a plain loop making the same comparison. Counters:
// ns_per_sample and "ratio_to_plain_loop" (our time / the loop's).
#include "Scope/CSCOPE_WORKER.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clk = std::chrono::steady_clock;
constexpr int32_t kSlots = 1 << 16;

void BM_Exam_Stop_Condition(benchmark::State& st)
{
    CSCOPE_WORKER w;
    CQueue_Short& q = *w.Get_CH(1)->DataQue;
    q.Create_Buffer(kSlots);
    for (int32_t i = 0; i < kSlots; ++i) q.Push(double((i * 37) % 20001 - 10000));
    w.StopCond.bEnable = true;
    w.StopCond.nSrcCH = 1;
    w.StopCond.nOp = 1;
    w.StopCond.dRawValue = 0.5;   // integer samples never equal it
    double ours = 0, plain = 0;
    int64_t hits = 0;
    for (auto _ : st) {
        auto t0 = Clk::now();
        w.StopCond.nReadPos = 0;
        if (w.Exam_Stop_Condtion(kSlots)) st.SkipWithError("condition met");
        auto t1 = Clk::now();
        const double* d = q.pData;
        const double raw = w.StopCond.dRawValue;
        for (int32_t i = 0; i < kSlots; ++i) hits += d[i] == raw;
        benchmark::DoNotOptimize(hits);
        auto t2 = Clk::now();
        ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plain += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double samples = double(st.iterations()) * kSlots;
    st.counters["ns_per_sample"] = ours / samples;
    st.counters["plain_ns_per_sample"] = plain / samples;
    st.counters["ratio_to_plain_loop"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_Exam_Stop_Condition)->Unit(benchmark::kMicrosecond);

} // namespace
