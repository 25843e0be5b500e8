// The flow chart of a 99-path PR program with every path type: building its document, and
// building and rendering it to SVG through the Graphviz libraries, each measured against
// what Graphviz's own dot program takes for the same document (`dot -Tsvg`, started as a
// process, as a user would run it). The counter "ratio_to_dot" is our time divided by
// dot's; the rendering loads and unloads the libraries each time, as the chart page does.
#include "bench/bench_folders.h"
#include "Motion/KvrGraphviz.h"
#include "app/ErrMsg.h"
#include "platform/Process.h"
#include "tests/Motion/motion_chart_samples.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& work_dir() { return Bench_Folders("motion"); }

// One `dot -Tsvg` of the document, in seconds.
double dot_seconds(const std::string& document)
{
    const fs::path in = work_dir() / "chart.dot", out = work_dir() / "dot.svg";
    std::ofstream(in, std::ios::binary) << document;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = platform::run_and_wait("/usr/bin/dot", {"-Tsvg", "-o", out.string(), in.string()});
    const auto t1 = std::chrono::steady_clock::now();
    return rc == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void run(benchmark::State& s, bool render)
{
    const auto input = motion_test::full_program(true);
    const std::string document = KvrGraphviz::BuildDocument(*input);
    const double dot = dot_seconds(document);
    if (dot <= 0) {
        s.SkipWithError("dot -Tsvg failed (package graphviz)");
        return;
    }
    const fs::path out = work_dir() / "PR_FlowChart.svg";
    double ours = 0;
    for (auto _ : s) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string doc = KvrGraphviz::BuildDocument(*input);
        if (render && !KvrGraphviz::RenderToFile(doc, out)) {
            s.SkipWithError("rendering failed");
            return;
        }
        benchmark::DoNotOptimize(doc.data());
        const auto t1 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
    }
    s.counters["document_bytes"] = double(document.size());
    s.counters["ratio_to_dot"] = ours / double(s.iterations()) / dot;
}

void BM_Build_Chart_Document_99_Paths(benchmark::State& s) { run(s, false); }
void BM_Build_And_Render_Chart_99_Paths(benchmark::State& s) { run(s, true); }
BENCHMARK(BM_Build_Chart_Document_99_Paths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Build_And_Render_Chart_99_Paths)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
