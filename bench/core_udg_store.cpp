// The user-defined group setup store:
// - BM_OpenSetup: Open_UDG_Setup of a setup of 200 groups of 500 entries (every caption
//   parsed), against TinyXML-2 loading the same file and visiting every element and
//   attribute once; counter "ratio_to_bare" (ours / bare, the same iteration);
// - BM_WriteSetup: Write_Setup_File of that setup (a whole file: temporary file, flush,
//   rename), against the same bare load and walk; counter "ratio_to_bare";
// - BM_ScanFolder: Scan_UDG_Files of a folder of 1,000 setup files, against a plain
//   std::filesystem::directory_iterator over it; counter "ratio_to_iterator".
#include "bench_folders.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/CUDG_SETUP.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 200, kPerGroup = 500, kFiles = 1000;

CUDG_SETUP big_setup()
{
    CUDG_SETUP s;
    s.strUDG_setup_name = "Big";
    for (int g = 0; g < kGroups; ++g) {
        CUDG_GROUP grp;
        grp.strGroupCaption = "Group " + std::to_string(g);
        for (int p = 0; p < kPerGroup; ++p) {
            char cap[32];
            std::snprintf(cap, sizeof cap, "P%d.%03d", g % 10, p);
            grp.paraList.push_back({g % 10, p, cap});
        }
        s.paraGroupList.push_back(std::move(grp));
    }
    return s;
}

const fs::path& setup_folder()
{
    static const fs::path dir = [] {
        const fs::path d = Bench_Folders("udg_store") / "Data/UDG";
        fs::create_directories(d);
        CUDG_CONTAINER_T2 store(d);
        store.Write_Setup_File(big_setup());
        return d;
    }();
    return dir;
}

size_t visit(const tinyxml2::XMLElement* e)
{
    size_t n = 0;
    for (; e; e = e->NextSiblingElement()) {
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) n += a->Value()[0] != 0;
        n += 1 + visit(e->FirstChildElement());
    }
    return n;
}

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double bare_load_and_walk(const std::string& path, bool& ok)
{
    const auto t0 = Clock::now();
    tinyxml2::XMLDocument doc;
    ok = doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS;
    benchmark::DoNotOptimize(visit(doc.FirstChildElement()));
    return ms(t0, Clock::now());
}

void BM_OpenSetup(benchmark::State& state)
{
    const fs::path& dir = setup_folder();
    const std::string path = (dir / "Big.xml").string();
    double ours = 0, bare = 0;
    for (auto _ : state) {
        bool loaded = false, ok = false;
        bare += bare_load_and_walk(path, loaded);
        size_t entries = 0;
        {
            const auto t0 = Clock::now();
            CUDG_CONTAINER_T2 store(dir);
            CUDG_SETUP s;
            ok = store.Open_UDG_Setup("Big", s);
            for (const CUDG_GROUP& g : s.paraGroupList) entries += g.paraList.size();
            ours += ms(t0, Clock::now());
        }
        if (!loaded || !ok || entries != size_t(kGroups) * kPerGroup) {
            state.SkipWithError("the setup did not read whole");
            break;
        }
    }
    state.counters["ms_ours"] = ours / double(state.iterations());
    state.counters["ms_bare"] = bare / double(state.iterations());
    state.counters["ratio_to_bare"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_OpenSetup)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WriteSetup(benchmark::State& state)
{
    const fs::path& dir = setup_folder();
    const std::string path = (dir / "Big.xml").string();
    const CUDG_SETUP s = big_setup();
    double ours = 0, bare = 0;
    for (auto _ : state) {
        bool loaded = false;
        bare += bare_load_and_walk(path, loaded);
        const auto t0 = Clock::now();
        CUDG_CONTAINER_T2 store(dir);
        const bool ok = store.Write_Setup_File(s);
        ours += ms(t0, Clock::now());
        if (!loaded || !ok) {
            state.SkipWithError("the setup was not written");
            break;
        }
    }
    state.counters["ms_ours"] = ours / double(state.iterations());
    state.counters["ms_bare"] = bare / double(state.iterations());
    state.counters["ratio_to_bare"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_WriteSetup)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ScanFolder(benchmark::State& state)
{
    const fs::path dir = Bench_Folders("udg_store") / "Scan";
    if (!fs::exists(dir)) {
        fs::create_directories(dir);
        for (int i = 0; i < kFiles; ++i) std::ofstream(dir / ("Setup " + std::to_string(i) + ".xml")) << "<x/>";
    }
    CUDG_CONTAINER_T2 store(dir);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        size_t n = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) n += !e.path().empty();
        const auto t1 = Clock::now();
        const bool ok = store.Scan_UDG_Files();
        const auto t2 = Clock::now();
        if (!ok || n != size_t(kFiles) || store.SetupNameList.size() != size_t(kFiles)) {
            state.SkipWithError("the folder was not listed whole");
            break;
        }
        plain += ms(t0, t1);
        ours += ms(t1, t2);
    }
    state.counters["ms_ours"] = ours / double(state.iterations());
    state.counters["ms_iterator"] = plain / double(state.iterations());
    state.counters["ratio_to_iterator"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
