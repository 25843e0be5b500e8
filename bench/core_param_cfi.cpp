// The configuration database "CfgAll.cfi" holding 100 stored configurations of one drive
// model (firmware versions 1001 to 1100, 600 parameters each): a configuration loaded
// (the database object made, which loads the file, then Load_Config of one version into a
// unit) and a configuration stored (the object made, then Add_Config_To_DB of a 101st
// version: lock, reload, change, whole file written), each against a bare platform::IniFile
// load of the same file in the same iteration. Counters: ms per operation, ms of the bare
// load, "ratio_to_bare_ini_load" (our time divided by the bare load's), and the file's
// size. The stored file is put back between the saves, outside the timing.
#include "bench_folders.h"
#include "device/Device_base.h"
#include "device/SupportDevices.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/CPARAM_CONFIG_FILE_CFI.h"
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kConfigs = 100;
constexpr int32_t kFirstVersion = 1001;

DEV_INF vel(int32_t version)
{
    DEV_INF d;
    d.Set_Dev_ID(3, 7, 4);
    d.nVer = version;
    d.nSubVer = 12;
    return d;
}

// One axis of a drive of the given version: 8 normal groups of 60 and 3 hidden groups of
// 40 parameters, each with a format-2 record of its own.
void make_axis(CParaM_Worker& ds, int32_t version)
{
    ds.DevInf = vel(version);
    auto* u = new CParaM_MUnit(&ds);
    ds.ModuleList.push_back(u);
    u->nContentStatus = 2;
    u->Setup_Group_Size(8, 3);
    for (int g = 0; g < 11; ++g) {
        int32_t gid = 0;
        u->Cvt_GID_from_Group_Index(g, gid);
        const int cap = g < 8 ? 60 : 40;
        u->Setup_Group_Capacity(gid, cap);
        for (int p = 0; p < cap; ++p) {
            uint16_t rec[16] = {0, uint16_t(1000 + p), 0xFFFF, uint16_t(0x10000 - p), 0, uint16_t(version % 97 + p),
                                0x2001, 0, 'r' << 8 | 'p', 'm' << 8, 0, 'P' << 8 | 'U', 0, 0, 0, 0};
            u->Import_Config(gid, p, 2, 16, rec, false);
        }
    }
}

// The database of the benchmark's user folder with its 100 configurations, made once,
// and a copy of its bytes to put it back after a save.
struct Database {
    Database()
    {
        const fs::path& root = Bench_Folders("param_cfi");
        std::ofstream(root / "SupportDevices.ini", std::ios::binary) << "[Series_ALL]\nVel=7\n";
        SupportDevices_Load_INI();
        file = CPARAM_CONFIG_FILE_CFI::Default_File_Name();
        for (int i = 0; i < kConfigs; ++i) {
            CParaM_Worker ds;
            make_axis(ds, kFirstVersion + i);
            CPARAM_CONFIG_FILE_CFI db;
            if (!db.Add_Config_To_DB(ds)) {
                why = db.Get_Last_Error();
                return;
            }
        }
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void put_back() const { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; }
    // Milliseconds of a bare load of the file.
    double bare_load_ms() const
    {
        const auto t0 = Clock::now();
        platform::IniFile ini(file, "ASCII");
        benchmark::DoNotOptimize(ini.loaded());
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    fs::path file;
    std::string bytes;
    std::string why;
};

const Database& database()
{
    static const Database d;
    return d;
}

void report(benchmark::State& s, const Database& d, double ours_ms, double bare_ms, const char* per)
{
    s.counters["file_bytes"] = double(d.bytes.size());
    s.counters[per] = ours_ms / double(s.iterations());
    s.counters["ms_bare_ini_load"] = bare_ms / double(s.iterations());
    s.counters["ratio_to_bare_ini_load"] = bare_ms > 0 ? ours_ms / bare_ms : 0;
}

void BM_Load_Config_Of_100(benchmark::State& s)
{
    const Database& d = database();
    if (!d.why.empty()) {
        s.SkipWithError(d.why.c_str());
        return;
    }
    double ours_ms = 0, bare_ms = 0;
    int32_t version = kFirstVersion;
    for (auto _ : s) {
        CParaM_MUnit unit(nullptr);
        const auto t0 = Clock::now();
        CPARAM_CONFIG_FILE_CFI db;
        const bool ok = db.Load_Config(vel(version), unit);
        ours_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!ok || unit.Get_Total_Group_Num() != 11) {
            s.SkipWithError(db.Get_Last_Error().c_str());
            return;
        }
        bare_ms += d.bare_load_ms();
        version = version + 37 >= kFirstVersion + kConfigs ? version + 37 - kConfigs : version + 37;
    }
    report(s, d, ours_ms, bare_ms, "ms_per_load");
}
BENCHMARK(BM_Load_Config_Of_100)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_Add_Config_To_100(benchmark::State& s)
{
    const Database& d = database();
    if (!d.why.empty()) {
        s.SkipWithError(d.why.c_str());
        return;
    }
    CParaM_Worker ds;
    make_axis(ds, kFirstVersion + kConfigs);
    double ours_ms = 0, bare_ms = 0;
    for (auto _ : s) {
        d.put_back();
        bare_ms += d.bare_load_ms();
        const auto t0 = Clock::now();
        CPARAM_CONFIG_FILE_CFI db;
        const bool ok = db.Add_Config_To_DB(ds);
        ours_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!ok) {
            s.SkipWithError(db.Get_Last_Error().c_str());
            return;
        }
    }
    d.put_back();
    report(s, d, ours_ms, bare_ms, "ms_per_save");
}
BENCHMARK(BM_Add_Config_To_100)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
