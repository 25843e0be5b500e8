// The capture aligner.
//
// BM_Sew: Sew of two captures of 16 channels of 2,400,000 samples each (the command
// position of file 1 starts to move at sample 1,000, that of file 2 at 500), against a
// plain copy of the samples both captures keep into memory allocated beforehand.
// Counters: ms per Sew and "ratio_to_plain_copy" (our time / the copy's; goal: at most
// 1.5). A cut only moves the queues' ends, so each round puts them back before the next.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_xy_chart_sew.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clk = std::chrono::steady_clock;
constexpr int32_t kChannels = 16;
constexpr int32_t kSamples = 2400000;

std::unique_ptr<CSCOPE_WORKER> Capture(int32_t move_at)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->InitCH(kChannels);
    for (int32_t c = 0; c < kChannels; ++c) {
        CSCP_CHITEM_II& ch = *w->Get_CH(c);
        ch.Used = ch.Show = true;
        ch.Set_32bit(true);
        ch.Set_MonCmd(c == 0 ? 1 : c == 1 ? 0 : 7);
        ch.dHZ_Tms = 0.1;
        ch.DataQue->Create_Buffer(kSamples);
        ch.DataQue->Push_Generated(kSamples, 1, [&](int64_t i) {
            if (c == 0) return i < move_at ? 0.0 : double(i - move_at + 1);
            return double((i * 37 + c) % 20001 - 10000);
        });
    }
    return w;
}

struct Queue_Ends {
    int32_t write, oldest, count;
};

std::vector<Queue_Ends> Ends_Of(CSCOPE_WORKER& w)
{
    std::vector<Queue_Ends> v;
    for (int32_t c = 0; c < kChannels; ++c) {
        CQueue_Short& q = *w.Get_CH(c)->DataQue;
        v.push_back({q.nWrite.load(), q.nOldest.load(), q.nCount.load()});
    }
    return v;
}

void Restore(CSCOPE_WORKER& w, const std::vector<Queue_Ends>& ends)
{
    for (int32_t c = 0; c < kChannels; ++c) {
        CQueue_Short& q = *w.Get_CH(c)->DataQue;
        q.nWrite.store(ends[size_t(c)].write);
        q.nOldest.store(ends[size_t(c)].oldest);
        q.nCount.store(ends[size_t(c)].count);
    }
}

void BM_Sew(benchmark::State& st)
{
    auto w1 = Capture(1000);
    auto w2 = Capture(500);
    const auto ends1 = Ends_Of(*w1), ends2 = Ends_Of(*w2);
    const int32_t kept = kSamples - 1000;
    std::vector<double> copy(size_t(kept) * kChannels * 2);
    double ours = 0, plain = 0;
    for (auto _ : st) {
        Restore(*w1, ends1);
        Restore(*w2, ends2);
        auto t0 = Clk::now();
        CScope_XY_Chart_Sew sew;
        sew.Set_Sources(w1.get(), w2.get());
        sew.Src[0].base_start = sew.Src[1].base_start = 0;
        if (!sew.Sew()) st.SkipWithError("Sew failed");
        auto t1 = Clk::now();
        Restore(*w1, ends1);
        Restore(*w2, ends2);
        auto t2 = Clk::now();
        double* out = copy.data();
        for (CSCOPE_WORKER* w : {w1.get(), w2.get()}) {
            const int32_t first = w == w1.get() ? 1000 : 500;
            for (int32_t c = 0; c < kChannels; ++c) {
                std::memcpy(out, w->Get_CH(c)->DataQue->pData + first, size_t(kept) * sizeof(double));
                out += kept;
            }
        }
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto t3 = Clk::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        plain += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = double(st.iterations());
    st.counters["ms_per_sew"] = ours / n;
    st.counters["plain_copy_ms"] = plain / n;
    st.counters["ratio_to_plain_copy"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_Sew)->Unit(benchmark::kMillisecond);

} // namespace
