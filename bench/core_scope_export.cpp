// The workbook export of a capture of 16 channels of 100,000 samples each (1.6 million
// cells) through the spreadsheet stand-in, and the text table of the same capture.
// Counters: the peak resident memory during the export above what the process held
// before it ("peak_above_start_MB", from the kernel's high-water mark, reset before each
// export) and the file's size.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_File_FV1.h"
#include "bench/bench_folders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kChannels = 16;
constexpr int kSamples = 100000;

std::unique_ptr<CSCOPE_WORKER> make_capture()
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->InitCH(kChannels);
    w->asTitle = "export benchmark";
    for (int c = 0; c < kChannels; ++c) {
        CSCP_CHITEM_II* ch = w->Get_CH(c);
        ch->Used = true;
        ch->nMonCmdRaw = c + 1;
        ch->asChName = "CH" + std::to_string(c + 1);
        ch->DataQue->Create_Buffer(kSamples);
        ch->DataQue->Push_Generated(kSamples, 1, [c](int64_t i) { return double((i * 37 + c * 1000) % 65536 - 32768); });
    }
    return w;
}

// A field of /proc/self/status in kB.
long status_kb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::stol(line.substr(k.size()));
    return -1;
}

// Resets the peak resident size to the current one (Linux 4.0 and later).
void reset_peak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

template <bool Workbook>
void BM_Export(benchmark::State& state)
{
    const auto dir = Bench_Folders("scope_export");
    const std::string file = (dir / (Workbook ? "export.xlsx" : "export.txt")).string();
    auto w = make_capture();
    double peak_mb = 0, size_mb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset_peak();
        const long before = status_kb("VmRSS");
        state.ResumeTiming();
        Scope_File_FV1 f;
        const bool ok = Workbook ? f.Export_To_Excel(w.get(), file) : f.Save_As_Text(w.get(), file);
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError(f.strLastErr.c_str());
            break;
        }
        peak_mb = std::max(peak_mb, double(status_kb("VmHWM") - before) / 1024.0);
        size_mb = double(std::filesystem::file_size(file)) / 1e6;
        state.ResumeTiming();
    }
    state.counters["peak_above_start_MB"] = peak_mb;
    state.counters["file_MB"] = size_mb;
    state.counters["cells"] = double(kChannels) * kSamples;
}

BENCHMARK(BM_Export<true>)->Name("Workbook_16x100000")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Export<false>)->Name("TextTable_16x100000")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

