// The parameter data set's whole-set operations on a drive of 8 units of about 1,200 items
// each: Copy_Whole into a set that already holds a copy (the editor's refresh) and
// Check_Is_Content_Same of two equal sets (every item compared), each as a ratio to a
// plain copy of the same item bytes. Counters: ms per operation and "ratio_to_memcpy"
// (the operation's time divided by the time of the byte copy in the same iteration).
#include "bench/bench_folders.h"
#include "bench/bench_param_sets.h"
#include "app/ErrMsg.h"
#include "param/CParaM_Worker.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;


constexpr int kUnits = 8;

// 8 drive-module units, each with 8 normal groups and H1, H2, PM: 1,200 items a unit.
struct Fixture {
    CParaM_Worker source;
    CParaM_Worker equal;
    size_t item_bytes = 0;

    Fixture()
    {
        std::mt19937 rng(11);
        add_bench_units(source, kUnits, rng);
        for (CParaM_MUnit* unit : source.ModuleList) item_bytes += size_t(unit->Get_Total_Capacity()) * sizeof(CParaM_Item);
        source.Calc_Distinct_Para_Config_Unit_Size();
        source.Set_Para_Load_Src(1);
        equal.Copy_Whole(source);
    }
};

Fixture& fixture()
{
    Bench_Folders("param_set");
    static Fixture f;
    return f;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class Op>
void ratio_to_memcpy(benchmark::State& s, Op op)
{
    Fixture& f = fixture();
    std::vector<unsigned char> from(f.item_bytes, 0x5A), to(f.item_bytes);
    double base = 0, measured = 0;
    for (auto _ : s) {
        const auto t0 = Clock::now();
        std::memcpy(to.data(), from.data(), f.item_bytes);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(op(f));
        const auto t2 = Clock::now();
        base += seconds(t1 - t0);
        measured += seconds(t2 - t1);
        s.SetIterationTime(seconds(t2 - t1));
    }
    s.counters["ms_per_op"] = measured * 1e3 / double(s.iterations());
    s.counters["ratio_to_memcpy"] = base > 0 ? measured / base : 0;
    s.counters["items"] = double(f.item_bytes / sizeof(CParaM_Item));
}

void BM_Copy_Whole(benchmark::State& s)
{
    CParaM_Worker target;
    ratio_to_memcpy(s, [&](Fixture& f) { return target.Copy_Whole(f.source); });
}
BENCHMARK(BM_Copy_Whole)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Check_Is_Content_Same(benchmark::State& s)
{
    ratio_to_memcpy(s, [](Fixture& f) { return f.source.Check_Is_Content_Same(f.equal); });
}
BENCHMARK(BM_Check_Is_Content_Same)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
