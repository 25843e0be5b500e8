// The motor library of 2,000 model files (20 rotary series of 100 files) loaded by the
// provider, against reading and parsing the same files with TinyXML-2 alone in the same
// iteration. Counter "ratio_to_tinyxml": the library's time over the bare parse's; the
// goal is 1.2 or less.
#include "bench/bench_folders.h"
#include "tools/motor/Motor_Profile_Library.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<fs::path>& library_files()
{
    static const std::vector<fs::path> files = [] {
        std::vector<fs::path> out;
        const fs::path root = Bench_Folders("motor") / "Data/MotorProfile/Rotate";
        for (int s = 0; s < 20; ++s)
            for (int m = 0; m < 100; ++m) {
                const fs::path dir = root / ("SERIES-" + std::to_string(s));
                fs::create_directories(dir);
                const fs::path f = dir / ("model" + std::to_string(m) + ".xml");
                std::ofstream(f) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorvikKVRMotorSpec>\n <RotateMotor>\n"
                                    "  <ModelName>MODEL-"
                                 << s << "-" << m
                                 << "</ModelName>\n  <ContinuousCurrent Unit=\"0\">2.6</ContinuousCurrent>\n"
                                    "  <PeakCurrent Unit=\"0\">7.8</PeakCurrent>\n  <RatedRPM>3000</RatedRPM>\n"
                                    "  <MaxRPM>5000</MaxRPM>\n  <TorqueConstant Unit=\"0\">0.49</TorqueConstant>\n"
                                    "  <RotorInertia Unit=\"0\">0.277</RotorInertia>\n"
                                    "  <ThermalResistance Unit=\"1\">10000</ThermalResistance>\n"
                                    "  <PitchHole>10</PitchHole>\n  <L-LResistance Unit=\"0\">1.2</L-LResistance>\n"
                                    "  <L-LInductance Unit=\"0\">4.5</L-LInductance>\n </RotateMotor>\n</NorvikKVRMotorSpec>\n";
                out.push_back(f);
            }
        return out;
    }();
    return files;
}

size_t bare_parse()
{
    size_t elements = 0;
    for (const fs::path& f : library_files()) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        tinyxml2::XMLDocument doc;
        if (doc.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS) ++elements;
    }
    return elements;
}

void BM_Motor_Library_Load(benchmark::State& state)
{
    library_files();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        MotorProfileProviderFromXML provider;
        benchmark::DoNotOptimize(provider.Get_Rotate_Series_List()->size());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bare_parse());
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio_to_tinyxml"] = theirs > 0 ? ours / theirs : 0;
    state.counters["files_per_s"] = benchmark::Counter(double(library_files().size()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Motor_Library_Load)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
