// One EDS generation as the generator window makes it: the library loaded by its full path,
// its three entry points looked up, the 32 item texts handed over, the sheet composed into
// the window's 65,535-byte buffer, the library unloaded, and the sheet written whole to
// its file. Counter "ratio_to_compose" is that time over the composition of the same sheet
// called in-process (Compose_Sheet) in the same iteration: what loading the library for
// each generation and its C interface add. "bytes" is the sheet's size.
#include "bench_folders.h"
#include "edsgen/EDS_Compose.h"
#include "edsgen/Mk7_EDS_Generator.h"
#include "platform/DynLib.h"
#include "platform/WholeFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// A sheet without its CreateDate and CreateTime lines: two generations a moment apart
// differ only there.
std::string without_stamp(std::string_view sheet)
{
    std::string out;
    size_t at = 0;
    while (at < sheet.size()) {
        size_t end = sheet.find('\n', at);
        end = end == std::string_view::npos ? sheet.size() : end + 1;
        const std::string_view line = sheet.substr(at, end - at);
        if (line.find("CreateDate =") == std::string_view::npos && line.find("CreateTime =") == std::string_view::npos)
            out += line;
        at = end;
    }
    return out;
}

void BM_Eds_Generate(benchmark::State& s)
{
    const std::filesystem::path folder = Bench_Folders("eds");
    edsgen::Sheet_Input in;
    for (int i = 0; i < 16; ++i) {
        in.in_codes.push_back(uint16_t(i < 8 ? 0x0100 + 2 * i : 4096 + i));
        in.out_codes.push_back(uint16_t(0x0200 + 2 * i));
        in.in_texts.push_back("P1." + std::to_string(i) + " input item with a help text of some length");
        in.out_texts.push_back("P2." + std::to_string(i) + " output item with a help text of some length");
    }
    const std::string sheet_path = (folder / "drive1.eds").string();
    double took = 0, compose = 0;
    size_t bytes = 0;
    for (auto _ : s) {
        const auto t0 = std::chrono::steady_clock::now();
        platform::DynLib lib;
        if (!lib.open(VADOZ_EDS_LIBRARY)) {
            s.SkipWithError(("the EDS library does not load: " + lib.error()).c_str());
            return;
        }
        auto reset = lib.function<decltype(&Reset_String_Array_Size)>("Reset_String_Array_Size");
        auto set = lib.function<decltype(&Set_String)>("Set_String");
        auto create = lib.function<decltype(&CreateEDS)>("CreateEDS");
        if (!reset || !set || !create) {
            s.SkipWithError("an entry point is missing");
            return;
        }
        reset(16);
        for (int i = 0; i < 16; ++i) {
            set(0, i, in.in_texts[size_t(i)].c_str(), int32_t(in.in_texts[size_t(i)].size()));
            set(1, i, in.out_texts[size_t(i)].c_str(), int32_t(in.out_texts[size_t(i)].size()));
        }
        std::vector<char> buffer(65535);
        int32_t length = 0;
        if (create(in.in_codes.data(), 16, in.out_codes.data(), 16, buffer.data(), 65535, &length) != 0) {
            s.SkipWithError("CreateEDS failed");
            return;
        }
        lib.close();
        const std::string_view text(buffer.data(), size_t(std::clamp<int32_t>(length, 0, 65535)));
        if (!platform::write_whole_file(sheet_path, text)) {
            s.SkipWithError("the sheet was not written");
            return;
        }
        took += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        bytes = text.size();

        const auto t1 = std::chrono::steady_clock::now();
        const std::string direct = edsgen::Compose_Sheet(in);
        if (!platform::write_whole_file(sheet_path, direct)) {
            s.SkipWithError("the sheet was not written");
            return;
        }
        compose += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t1).count();
        benchmark::DoNotOptimize(direct.data());
        if (without_stamp(direct) != without_stamp(text)) {
            s.SkipWithError("the library's sheet is not the composed one");
            return;
        }
    }
    s.counters["bytes"] = double(bytes);
    s.counters["us_per_generation"] = took / double(std::max<benchmark::IterationCount>(s.iterations(), 1));
    s.counters["ratio_to_compose"] = compose > 0 ? took / compose : 0;
}
BENCHMARK(BM_Eds_Generate)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();

} // namespace
