// A motor parameter file (.pmc) of 20,000 motor-group entries loaded into set 2, against
// reading and parsing the same file with TinyXML-2 alone in the same iteration. Counter
// "ratio_to_tinyxml": the load's fastest time over the bare parse's fastest (a busy
// machine only ever adds time, so the fastest of each is the least disturbed); the goal is
// 2 or less, and a run above it is reported as an error (a look-up of each entry by a
// search from the list's first entry makes the load quadratic: over a hundred times the
// parse).
#include "bench/bench_folders.h"
#include "tools/motor/MotorProfile_PMC.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 20000;
constexpr double kGoal = 2.0;

const std::string& pmc_file()
{
    static const std::string path = [] {
        const fs::path p = Bench_Folders("motor_pmc") / "big.pmc";
        std::ofstream out(p, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorvikKVRMotorSpec FileCode=\"0x6E30\" FileVer=\"3\">\n"
               "    <ParaList ProfileName=\"NO_NAME\" PM_SIZE=\""
            << kEntries << "\">\n        <P1_037 gid=\"1\" pid=\"37\">10</P1_037>\n"
                           "        <H1_020 gid=\"-1\" pid=\"20\">-20</H1_020>\n"
                           "        <H1_033 gid=\"-1\" pid=\"33\">30</H1_033>\n";
        for (int i = 0; i < kEntries; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "H3_%03d", i);
            out << "        <" << n << " gid=\"-3\" pid=\"" << i << "\">" << (i * 7 - 5000) << "</" << n << ">\n";
        }
        out << "    </ParaList>\n</NorvikKVRMotorSpec>\n";
        return p.string();
    }();
    return path;
}

bool bare_parse()
{
    std::ifstream in(pmc_file(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    tinyxml2::XMLDocument doc;
    return doc.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS;
}

void BM_Pmc_Load(benchmark::State& state)
{
    pmc_file();
    double ours = 1e9, theirs = 1e9;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        MotorProfile_PMC pmc;
        const bool loaded = pmc.Load_From_PMC_File(pmc_file());
        const auto t1 = Clock::now();
        const bool parsed = bare_parse();
        const auto t2 = Clock::now();
        if (!loaded || pmc.Get_Set(2).PM.size() != size_t(kEntries) || !parsed) {
            state.SkipWithError("the file was not loaded whole");
            return;
        }
        ours = std::min(ours, std::chrono::duration<double>(t1 - t0).count());
        theirs = std::min(theirs, std::chrono::duration<double>(t2 - t1).count());
    }
    const double ratio = theirs > 0 ? ours / theirs : 0;
    state.counters["ratio_to_tinyxml"] = ratio;
    state.counters["entries_per_s"] =
        benchmark::Counter(double(kEntries) * double(state.iterations()), benchmark::Counter::kIsRate);
    if (ratio > kGoal) {
        const std::string why = "the load took " + std::to_string(ratio) + " times the bare parse";
        state.SkipWithError(why.c_str());
    }
}
BENCHMARK(BM_Pmc_Load)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
