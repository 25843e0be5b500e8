// The regenerative-resistor calculator: the energy calculation over 12 axes of 10^6
// aligned samples each against numpy doing the same arithmetic (counter
// "ratio_to_numpy", numpy timed by itself in the same run), and the debug log at 1,000 and
// 10,000 entries (counter "us_per_entry": the two should be about equal, as every entry is
// one append and one flush and nothing grows with the file).
#include "Scope/CSCP_CHITEM_II.h"
#include "bench/bench_folders.h"
#include "stream/CQueue_Short.h"
#include "tests/support/Peer_Process.h"
#include "tools/regen/CLOG_DEGUB.h"
#include "tools/regen/Regenerative_Worker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kAxes = 12;
constexpr int kSamples = 1000000;

const char* const Numpy_Calc = R"(import numpy as np, time
A, N = 12, 1000000
i = np.arange(N, dtype=float)
cur = [np.sin(i * 0.001 * (a + 1)) * 100 for a in range(A)]
spd = [np.cos(i * 0.0007 * (a + 1)) * 3000 for a in range(A)]
def run():
    total = np.zeros(N)
    for a in range(A):
        f = 0.1 * 1.2 * 3.14156 / 60 / 1000 / 1000
        e = cur[a] * spd[a] * f
        total += e
    neg = total < 0
    d = np.diff(np.concatenate([[False], neg, [False]]).astype(np.int8))
    starts = np.flatnonzero(d == 1); ends = np.flatnonzero(d == -1)
    cs = np.concatenate([[0.0], np.cumsum(np.where(neg, total, 0.0))])
    sums = cs[ends] - cs[starts]
    k = int(np.argmin(sums))
    return starts[k], ends[k], sums[k]
run()
n = 5
t0 = time.perf_counter()
for _ in range(n): run()
print((time.perf_counter() - t0) / n * 1000)
)";

double numpy_ms()
{
    const auto r = testsupport::run_program({"/usr/bin/python3", "-c", Numpy_Calc});
    return r.exit_code == 0 ? std::atof(r.out.c_str()) : -1;
}

void BM_Regen_Calc_12x1e6(benchmark::State& s)
{
    Regenerative_Worker w;
    std::vector<std::unique_ptr<CSCP_CHITEM_II>> items;
    for (int a = 1; a <= kAxes; ++a) {
        REGE_SCP_AXIS_INFO_DS* rec = w.Get_Axis_Info(a);
        for (int k = 0; k < 2; ++k) {
            auto ch = std::make_unique<CSCP_CHITEM_II>();
            ch->DataQue->Create_Buffer(kSamples);
            for (int i = 0; i < kSamples; ++i)
                ch->DataQue->Push(k == 0 ? std::sin(i * 0.001 * a) * 100 : std::cos(i * 0.0007 * a) * 3000);
            (k == 0 ? rec->CH_Volt : rec->CH_Spd).plkCH = ch.get();
            (k == 0 ? rec->CH_Volt : rec->CH_Spd).nAlignPos_S = 0;
            items.push_back(std::move(ch));
        }
        rec->bActived = true;
        rec->dKT = 1.2;
        rec->dFreq_tms = 0.1;
        rec->Alloc_Data_Range(kSamples);
    }
    w.VP0052_Min = 10;
    w.VP0052_Max = 1000;
    w.VP0052_Val = 50;
    w.dSum_Of_DM_EC = 5;
    double ms = 0;
    for (auto _ : s) {
        const auto t0 = std::chrono::steady_clock::now();
        if (w.Calc_Regenerative() != 1) {
            s.SkipWithError(w.sLastError.c_str());
            return;
        }
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        w.RltInfList.clear();
    }
    const double np = numpy_ms();
    s.counters["ms_ours"] = ms / double(s.iterations());
    s.counters["ms_numpy"] = np;
    s.counters["ratio_to_numpy"] = np > 0 ? ms / double(s.iterations()) / np : 0;
}
BENCHMARK(BM_Regen_Calc_12x1e6)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Regen_Debug_Log(benchmark::State& s)
{
    const int n = int(s.range(0));
    const std::filesystem::path file = Bench_Folders("regen") / "regen_log.ini";
    double us = 0;
    for (auto _ : s) {
        std::filesystem::remove(file);
        CLOG_DEGUB log;
        log.Start_Log(file.string());
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) log.Write_Log("  REGE_AX[0], found pos=123, nNowSize=4567, nMinTrimSize=4567,   ");
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        log.Close_File();
    }
    s.counters["us_per_entry"] = us / double(s.iterations()) / n;
}
BENCHMARK(BM_Regen_Debug_Log)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
