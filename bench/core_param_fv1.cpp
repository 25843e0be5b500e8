// Saving and loading a version-1 parameter file of one axis (8 normal groups of 120 and 3
// hidden groups of 80 parameters with format-2 records, the four model items, PR path memos
// and a program of 1,150 words with statement memos and user-array comments), each against
// a plain write or read of the same bytes to a file of its own in the same iteration.
// The plain write replaces its file as a save must: a temporary file flushed to the disk and
// renamed over it. Counters: ms per save or load, ms of the plain write or read, and "ratio_to_plain_write"
// or "ratio_to_plain_read" (our time divided by the plain one's): the cost of the plan, the
// field-by-field writes and reads, the checks and, for the save, the temporary file with
// its rename. The load is also set against a read into fresh memory that first-touches as
// much fresh memory as the load builds on the heap ("built_bytes", "ratio_to_fresh_floor";
// the goal is 2 or less).
#include "PrEncode/KvrStatements.h"
#include "bench_folders.h"
#include "bench_plain_files.h"
#include "param/CParaM_File_FV1.h"
#include "param/CParaM_Worker.h"
#include "platform/UiService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::unique_ptr<CParaM_Worker> make_set()
{
    auto ds = std::make_unique<CParaM_Worker>();
    ds->DevInf.Set_Dev_ID(3, 7, 4);
    ds->DevInf.nVer = 1001;
    ds->DevInf.nSubVer = 12;
    ds->Free_HWC();
    auto* u = new CParaM_MUnit(ds.get());
    ds->ModuleList.push_back(u);
    u->nContentStatus = 2;
    u->Setup_Group_Size(8, 3);
    for (int g = 0; g < 11; ++g) {
        int32_t gid = 0;
        u->Cvt_GID_from_Group_Index(g, gid);
        const int cap = g < 8 ? 120 : 80;
        u->Setup_Group_Capacity(gid, cap);
        for (int p = 0; p < cap; ++p) {
            uint16_t rec[16] = {0x0001, 0x86A0, 0xFFFE, 0x7960, 0, uint16_t(p), 0x2000};
            u->Import_Config(gid, p, 2, 16, rec, false);
            u->Get_Para_By_GPID(gid, p)->Set_Value_Raw(gid * 1000 + p, 0);
        }
    }
    for (int path = 0; path < 100; path += 3) u->Set_PR_Memo(path, "path memo " + std::to_string(path));
    for (const char* t : {"ServoBarcode", "ServoModel", "MotorModel", "MotorBarcode"})
        ds->ModelInfo.ModelItemList.push_back({t, std::string(t) + " text"});
    // 1,149 one-word statements: an image of 1,150 words.
    KvrStatements& pr = *ds->mptr_PrStatements;
    for (int i = 0; i < 1149; ++i) pr.AddNewStatement();
    pr.CompileStatement();
    for (size_t i = 0; i < pr.statementsList->size(); i += 7) (*pr.statementsList)[i]->strDescription = "step " + std::to_string(i);
    for (int i = 0; i < pr.UserData->arrayLength; i += 4) pr.UserData->Set_Comment(i, "element " + std::to_string(i));
    return ds;
}

class Quiet : public platform::UiService {
public:
    void show_message(const std::string&, const std::string&) override {}
    int show_error_box(const std::string&) override { return 1; }
    void add_msg_line(const std::string&) override {}
    void show_notice(const std::string&) override {}
    double dpi_scale() override { return 1.0; }
};

const CParaM_Worker& bench_set()
{
    static Quiet ui;
    platform::set_ui(&ui);
    static const auto ds = make_set();
    return *ds;
}

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using bench_files::plain_replace;

void BM_Save_V1(benchmark::State& s)
{
    const fs::path dir = Bench_Folders("param_fv1");
    auto& ds = const_cast<CParaM_Worker&>(bench_set());
    const std::string ours = (dir / "ours.par").string(), plain = (dir / "plain.par").string();
    double ours_ms = 0, plain_ms = 0;
    size_t bytes = 0;
    for (auto _ : s) {
        const auto t0 = Clock::now();
        CParaM_File_FV1 f;
        const bool ok = f.Save_Para_File(ds, ours);
        const auto t1 = Clock::now();
        if (!ok) {
            s.SkipWithError("save failed");
            return;
        }
        const std::string b = read_all(ours);
        bytes = b.size();
        const auto t2 = Clock::now();
        const bool written = plain_replace(plain, b);
        const auto t3 = Clock::now();
        if (!written) {
            s.SkipWithError("plain write failed");
            return;
        }
        ours_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        plain_ms += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    s.counters["file_bytes"] = double(bytes);
    s.counters["ms_per_save"] = ours_ms / double(s.iterations());
    s.counters["ms_plain_write"] = plain_ms / double(s.iterations());
    s.counters["ratio_to_plain_write"] = plain_ms > 0 ? ours_ms / plain_ms : 0;
}
BENCHMARK(BM_Save_V1)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Load_V1(benchmark::State& s)
{
    const fs::path dir = Bench_Folders("param_fv1");
    auto& ds = const_cast<CParaM_Worker&>(bench_set());
    const std::string path = (dir / "load.par").string();
    {
        CParaM_File_FV1 f;
        if (!f.Save_Para_File(ds, path)) {
            s.SkipWithError("save failed");
            return;
        }
    }
    const size_t size = read_all(path).size();
    {
        // The program's log opens once, at its first line, with pauses of its own; in the
        // running program it is open long before a file is loaded, so one load comes first.
        CParaM_Worker warm;
        CParaM_File_FV1 f;
        f.Load_Para_File(warm, path);
    }
    double ours_ms = 0, plain_ms = 0, fresh_ms = 0;
    size_t built = 0;
    for (auto _ : s) {
        const auto t0 = Clock::now();
        std::FILE* fp = std::fopen(path.c_str(), "rb");
        std::string copy(size, '\0');
        const size_t got = fp ? std::fread(copy.data(), 1, copy.size(), fp) : 0;
        if (fp) std::fclose(fp);
        benchmark::DoNotOptimize(copy.data());
        const auto t1 = Clock::now();
        const size_t heap_before = bench_files::heap_in_use();
        CParaM_Worker back;
        CParaM_File_FV1 f;
        const bool ok = f.Load_Para_File(back, path);
        const auto t2 = Clock::now();
        if (!ok || got != size || back.ModuleList.size() != 1 || !back.mptr_PrStatements ||
            (*back.mptr_PrStatements->StatementBinary)[0] != 1150) {
            s.SkipWithError(("load failed: " + f.strLastErr).c_str());
            return;
        }
        const size_t heap_after = bench_files::heap_in_use();
        built = heap_after > heap_before ? heap_after - heap_before : 0;
        const double floor_ms = bench_files::fresh_open_floor_ms(path, size, built);
        if (floor_ms < 0) {
            s.SkipWithError("the fresh floor's read failed");
            return;
        }
        plain_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ours_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
        fresh_ms += floor_ms;
    }
    s.counters["file_bytes"] = double(size);
    s.counters["built_bytes"] = double(built);
    s.counters["ms_per_load"] = ours_ms / double(s.iterations());
    s.counters["ms_plain_read"] = plain_ms / double(s.iterations());
    s.counters["ms_fresh_floor"] = fresh_ms / double(s.iterations());
    s.counters["ratio_to_plain_read"] = plain_ms > 0 ? ours_ms / plain_ms : 0;
    s.counters["ratio_to_fresh_floor"] = fresh_ms > 0 ? ours_ms / fresh_ms : 0;
}
BENCHMARK(BM_Load_V1)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
