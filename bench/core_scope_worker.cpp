// The capture controller on the window thread.
//
// BM_Exam_Stop_Condition: the stop-condition examination over a channel queue of 64 Ki
// samples whose condition never holds, so every sample is examined; beside it, on the
// same core and the same slots, a plain loop making the same comparison. Counters:
// ns_per_sample and "ratio_to_plain_loop" (our time / the loop's).
//
// BM_Setup_Show_All: the show-all fit of 16 channels of 2,400,001 samples (a full ring)
// against a plain min/max loop over the same ring slots (goal: at most 2x).
// BM_Worker_Copy: the copy of such a capture against memcpy of the same queue bytes into
// freshly allocated memory, so both pay for the new pages (goal: at most 2x).
#include "Scope/CSCOPE_WORKER.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

constexpr int32_t kBigChannels = 16;
constexpr int32_t kBigSamples = 2400001;

// 16 used, shown channels whose rings are full and wrapped once.
std::unique_ptr<CSCOPE_WORKER> Big_Capture()
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->InitCH(kBigChannels);
    w->ScpType = 503;
    for (int32_t c = 0; c < kBigChannels; ++c) {
        CSCP_CHITEM_II& ch = *w->Get_CH(c);
        ch.Used = ch.Show = true;
        ch.DataQue->Create_Buffer(kBigSamples);
        for (int32_t i = 0; i < kBigSamples + 1000; ++i) ch.DataQue->Push(double((i * 37 + c) % 20001 - 10000));
    }
    return w;
}

void BM_Setup_Show_All(benchmark::State& st)
{
    auto w = Big_Capture();
    double ours = 0, plain = 0;
    for (auto _ : st) {
        auto t0 = Clk::now();
        if (!w->Setup_Show_All()) st.SkipWithError("no samples");
        auto t1 = Clk::now();
        double hi = -1e300, lo = 1e300;
        for (int32_t c = 0; c < kBigChannels; ++c) {
            const CQueue_Short& q = *w->Get_CH(c)->DataQue;
            const double* d = q.pData;
            for (int32_t i = 0; i < q.nSize; ++i) {
                hi = std::max(hi, d[i]);
                lo = std::min(lo, d[i]);
            }
        }
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(lo);
        auto t2 = Clk::now();
        ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plain += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    st.counters["ns_per_sample"] = ours / (double(st.iterations()) * kBigChannels * kBigSamples);
    st.counters["ratio_to_plain_loop"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_Setup_Show_All)->Unit(benchmark::kMillisecond);

void BM_Worker_Copy(benchmark::State& st)
{
    auto src = Big_Capture();
    double ours = 0, plain = 0;
    for (auto _ : st) {
        auto dst = std::make_unique<CSCOPE_WORKER>();
        auto t0 = Clk::now();
        *dst = *src;
        benchmark::DoNotOptimize(dst->Get_CH(0)->DataQue->pData);
        auto t1 = Clk::now();
        dst.reset();
        std::vector<void*> blocks;
        auto t2 = Clk::now();
        for (int32_t c = 0; c < kBigChannels; ++c) {
            const CQueue_Short& q = *src->Get_CH(c)->DataQue;
            const size_t n = size_t(q.nSize);
            void* d = std::malloc(n * sizeof(double));
            void* s2 = std::malloc(n * sizeof(int32_t));
            void* t = std::malloc(n);
            std::memcpy(d, q.pData, n * sizeof(double));
            std::memcpy(s2, q.pSpare, n * sizeof(int32_t));
            std::memcpy(t, q.pTag, n);
            blocks.insert(blocks.end(), {d, s2, t});
        }
        benchmark::DoNotOptimize(blocks.data());
        auto t3 = Clk::now();
        for (void* b : blocks) std::free(b);
        ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plain += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    st.counters["ratio_to_memcpy"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_Worker_Copy)->Unit(benchmark::kMillisecond);

} // namespace
