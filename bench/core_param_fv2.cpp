// Saving a version-2 parameter file (full variant) against a plain write of the same bytes
// to a file of its own: 8 units of 1,200 parameters, and a large multi-unit set (150 units
// of 1,000 parameters in 10 configurations). The plain write replaces its file as a save
// must: a temporary file flushed to the disk and renamed over it, the folder flushed.
// Counters: ms per save, ms of the plain write, and "ratio_to_plain_write" (our time
// divided by the plain write's time over all iterations; the goal is 1.5 or less): the cost
// of the plan, the field-by-field writes and the position checks.
#include "bench_folders.h"
#include "bench_plain_files.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Worker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Units of `groups` normal groups and 2 hidden groups of `per_group` parameters each.
std::unique_ptr<CParaM_Worker> make_set(int units, int groups, int per_group, int configs)
{
    auto ds = std::make_unique<CParaM_Worker>();
    ds->DevInf.nDev0 = 3;
    ds->DevInf.nDev1 = 26;
    ds->Free_HWC();
    for (int i = 0; i < units; ++i) {
        auto* u = new CParaM_MUnit(ds.get());
        ds->ModuleList.push_back(u);
        u->nLayoutID = i;
        u->nStationID = i;
        u->nTableID = i % configs;
        u->nContentStatus = 2;
        u->Setup_Group_Size(groups, 2);
        for (int g = 0; g < groups + 2; ++g) {
            int32_t gid = 0;
            u->Cvt_GID_from_Group_Index(g, gid);
            u->Setup_Group_Capacity(gid, per_group);
            for (int p = 0; p < per_group; ++p) {
                uint16_t rec[16] = {0x7FFF, 0xFFFF, 0x8000, 0, 0, uint16_t(p), 1};
                u->Import_Config(gid, p, 3, 16, rec, false);
                u->Get_Para_By_GPID(gid, p)->Set_Value_Raw(i * 100000 + gid * 1000 + p, 0);
            }
            u->Set_PR_Memo(g, "path memo " + std::to_string(g));
        }
    }
    return ds;
}

void Save_Against_Plain(benchmark::State& state, CParaM_Worker& ds)
{
    const fs::path dir = Bench_Folders("param_fv2");
    const std::string ours = (dir / "ours.par").string(), plain = (dir / "plain.par").string();
    double ours_ms = 0, plain_ms = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CParaM_File_FV2 f;
        const bool saved = f.Save_Para_File(ds, ours);
        const auto t1 = Clock::now();
        if (!saved) {
            state.SkipWithError(f.strLastErr.c_str());
            return;
        }
        std::ifstream in(ours, std::ios::binary);
        const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes = b.size();
        const auto t2 = Clock::now();
        const bool written = bench_files::plain_replace(plain, b);
        const auto t3 = Clock::now();
        if (!written) {
            state.SkipWithError("plain write failed");
            return;
        }
        ours_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        plain_ms += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    state.counters["file_bytes"] = double(bytes);
    state.counters["ms_per_save"] = ours_ms / double(state.iterations());
    state.counters["ms_plain_write"] = plain_ms / double(state.iterations());
    state.counters["ratio_to_plain_write"] = plain_ms > 0 ? ours_ms / plain_ms : 0;
}

void BM_Save_8_Units(benchmark::State& state)
{
    Bench_Folders("param_fv2");
    static const auto ds = make_set(8, 10, 100, 1);
    Save_Against_Plain(state, *ds);
}
BENCHMARK(BM_Save_8_Units)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Save_Large_Multi_Unit(benchmark::State& state)
{
    Bench_Folders("param_fv2");
    static const auto ds = make_set(150, 8, 100, 10);
    Save_Against_Plain(state, *ds);
}
BENCHMARK(BM_Save_Large_Multi_Unit)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
