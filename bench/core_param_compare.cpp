// The multi-axis compare of two data sets in memory, 8 drive-module units of about 1,200
// items each (every group shown, one item in 50 different), paired axis by axis from the
// work area, timed against a Copy_Whole of the same source set in the same iteration.
// Counters: ms per compare, "ratio_to_copy_whole" (compare time over copy time), the
// items compared and the report lines.
#include "bench/bench_folders.h"
#include "bench/bench_param_sets.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUnits = 8;

struct Fixture {
    CParaM_Worker source;
    CParaM_Worker target;
    DEVICE_MODULE device;
    int items = 0;

    Fixture()
    {
        std::mt19937 rng(11);
        add_bench_units(source, kUnits, rng);
        for (CParaM_MUnit* unit : source.ModuleList) items += unit->Get_Total_Capacity();
        source.Set_Para_Load_Src(1);
        target.Copy_Whole(source);
        int n = 0;
        for (CParaM_MUnit* unit : target.ModuleList)
            for (int g = 0; g < unit->Get_Total_Group_Num(); ++g)
                for (int p = 0; p < unit->Get_Group_Capacity_by_Index(g); ++p)
                    if (++n % 50 == 0) {
                        CParaM_Item* item = unit->Get_Para_By_Index(g, p);
                        item->Set_Value_Raw(int32_t(item->Get_Value_Int()) ^ 1, 0);
                    }
        device.Force_DM_Negative_Group_Display_List = {-1, -2, -3};
    }
};

Fixture& fixture()
{
    Bench_Folders("param_compare");
    static Fixture f;
    return f;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_Compare_Para_By_DS(benchmark::State& s)
{
    Fixture& f = fixture();
    CParaM_Function fn;
    CPARM_CMP_MA_OPT opt;
    opt.Source.pDevice = &f.device;
    opt.Source.pWorker = &f.source;
    opt.Target.pWorker = &f.target;
    for (int a = 0; a < kUnits; ++a) {
        opt.Source.AxisList.push_back(a);
        opt.Target.AxisList.push_back(a);
    }
    CParaM_Worker copy;
    double copying = 0, comparing = 0;
    bool ok = true;
    for (auto _ : s) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(copy.Copy_Whole(f.source));
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        ok = fn.Compare_Para_By_DS(opt) && ok;
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        copying += seconds(t1 - t0);
        comparing += seconds(t2 - t1);
        s.SetIterationTime(seconds(t2 - t1));
    }
    if (!ok) s.SkipWithError("the compare failed");
    s.counters["ms_per_op"] = comparing * 1e3 / double(s.iterations());
    s.counters["ratio_to_copy_whole"] = copying > 0 ? comparing / copying : 0;
    s.counters["items"] = double(f.items);
    s.counters["report_lines"] = double(opt.ResultList.size());
    // The sides do not own the fixture's sets.
    opt.Source.pWorker = nullptr;
    opt.Target.pWorker = nullptr;
}
BENCHMARK(BM_Compare_Para_By_DS)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
