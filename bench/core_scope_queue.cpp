// Sizing the sample queues of a 16-channel capture of 120 s at 20 kHz (16 queues of
// 2,400,001 slots, about 500 MB) with CSCOPE_WORKER::SetupDataQue, against calloc of the
// same three arrays per channel. Both sides then write one byte in every page, as the
// first samples of a capture do, so the kernel's lazy zero pages are paid on both sides.
// Counters: ms per sizing and "ratio_to_calloc" (our time divided by the bare time in the
// same iteration): what the checks, the logging and the queue bookkeeping add.
#include "Scope/CSCOPE_WORKER.h"
#include "bench/bench_folders.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kChannels = 16;
constexpr int32_t kSlots = 2400001;

void touch(void* p, size_t bytes, size_t page)
{
    auto* b = static_cast<volatile uint8_t*>(p);
    for (size_t i = 0; i < bytes; i += page) b[i] = 1;
}

void BM_SetupDataQue(benchmark::State& state)
{
    Bench_Folders("scope_queue");
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    CSCOPE_WORKER w;
    w.InitCH(kChannels);
    w.ScpType = 504;   // 20 kHz
    w.ScpSec = 6;      // 120 s
    double ours = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!w.SetupDataQue()) state.SkipWithError("sizing failed");
        for (int c = 0; c < kChannels; ++c) {
            CQueue_Short& q = *w.Get_CH(c)->DataQue;
            touch(q.pData, size_t(q.nSize) * sizeof(double), page);
            touch(q.pSpare, size_t(q.nSize) * sizeof(int32_t), page);
            touch(q.pTag, size_t(q.nSize), page);
        }
        auto t1 = Clock::now();
        for (int c = 0; c < kChannels; ++c) w.Get_CH(c)->DataQue->Free_Buffer();

        auto t2 = Clock::now();
        std::vector<void*> blocks;
        for (int c = 0; c < kChannels; ++c) {
            for (size_t size : {sizeof(double), sizeof(int32_t), sizeof(uint8_t)}) {
                void* p = std::calloc(size_t(kSlots), size);
                if (!p) state.SkipWithError("calloc failed");
                touch(p, size_t(kSlots) * size, page);
                blocks.push_back(p);
            }
        }
        auto t3 = Clock::now();
        for (void* p : blocks) std::free(p);

        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        bare += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    state.counters["ms_per_sizing"] = ours / double(state.iterations());
    state.counters["ms_calloc"] = bare / double(state.iterations());
    state.counters["ratio_to_calloc"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_SetupDataQue)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
