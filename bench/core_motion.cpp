// The statement editor's cell edit on a 60-statement program against the compile alone.
// The flow chart of a 99-path PR program with every path type: building its document, and
// building and rendering it to SVG through the Graphviz libraries, each measured against
// what Graphviz's own dot program takes for the same document (`dot -Tsvg`, started as a
// process, as a user would run it). The counter "ratio_to_dot" is our time divided by
// dot's; the rendering loads and unloads the libraries each time, as the chart page does.
#include "bench/bench_folders.h"
#include "Motion/KvrGraphviz.h"
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Chart.h"
#include "Motion/PrMode_Statements.h"
#include "PrEncode/KvrStatements.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "app/ErrMsg.h"
#include "platform/Process.h"
#include "tests/Motion/motion_chart_samples.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A condition's jump word: true to the next path, false to stop.
std::string pr_pathless_jump(int n) { return pr_mode::Jump_Operand(n < 99 ? n + 1 : 255, 100); }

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

// The flow-chart page's whole rebuild: the inputs read from a unit holding the sample
// program's words and tables, the document, and the rendering, against `dot -Tsvg` on the
// same document. The goal is a ratio of at most 1.5.
void BM_Chart_Page_Rebuild_99_Paths(benchmark::State& s)
{
    const auto sample = motion_test::full_program(true);
    CParaM_MUnit unit(nullptr);
    unit.Setup_Group_Size(8, 0);
    for (int g = 0; g < 8; ++g) unit.Setup_Group_Capacity(g, 100);
    auto put = [&](int g, int i, int64_t v) { unit.Get_Para_By_GPID(g, i)->Set_Value_And_Modified(int32_t(v), 0, false); };
    for (int j = 0; j < 16; ++j) {
        put(5, 20 + j, 100 + 10 * j);
        put(5, 40 + j, 5 * j);
        put(5, 60 + j, 1000 + 100 * j);
    }
    put(5, 4, 0x2A);
    put(5, 98, sample->p5_098);
    put(5, 99, sample->p5_099);
    put(6, 0, sample->homingDef);
    for (int n = 1; n <= 99; ++n) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(n, g, i);
        put(g, i, sample->paths[n].def);
        put(g, i + 1, sample->paths[n].data);
    }
    KvrStatements statements(60160, 1152, 64);
    auto input = std::make_unique<KvrGraphviz::ChartInput>();
    const auto format = [](int, int, int64_t v, std::string& t) {
        t = std::to_string(v);
        return true;
    };
    pr_chart::Build_Chart_Input(unit, &statements, 99, true, format, *input);
    const double dot = dot_seconds(KvrGraphviz::BuildDocument(*input));
    if (dot <= 0) {
        s.SkipWithError("dot -Tsvg failed (package graphviz)");
        return;
    }
    const fs::path out = work_dir() / "PR_FlowChart.svg";
    double ours = 0;
    for (auto _ : s) {
        const auto t0 = std::chrono::steady_clock::now();
        pr_chart::Build_Chart_Input(unit, &statements, 99, true, format, *input);
        if (!KvrGraphviz::RenderToFile(KvrGraphviz::BuildDocument(*input), out)) {
            s.SkipWithError("rendering failed");
            return;
        }
        const auto t1 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
    }
    s.counters["ratio_to_dot"] = ours / double(s.iterations()) / dot;
}
BENCHMARK(BM_Chart_Page_Rebuild_99_Paths)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// One cell edit of the statement editor on a 60-statement program (the rebuild of the
// shown statement from its grid and condition, the compile of every statement and the
// statement paths' data words), against `KvrStatements::CompileStatement` of the same
// image alone. The counter "ratio_to_compile" is the edit's time divided by the compile's;
// the goal is at most 3.
void BM_Statement_Cell_Edit_60_Statements(benchmark::State& s)
{
    KvrStatements program(60160, 1152, 64);
    CParaM_MUnit unit(nullptr);
    unit.Setup_Group_Size(8, 0);
    for (int g = 0; g < 8; ++g) unit.Setup_Group_Capacity(g, 100);
    for (int n = 1; n <= 60; ++n) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(n, g, i);
        unit.Get_Para_By_GPID(g, i)->Set_Value_And_Modified(0x0B, 0, false);
        KvrStatement* st = program.GetStatement(n, true);
        // Sized so that the 60 statements fill most of the image's 1150 words.
        st->AddOperation("User[*]@2", "Constant@" + std::to_string(n), "Arr[*]@" + std::to_string(n), "+", false);
        st->IfStatement("User[*]@1", "Constant@" + std::to_string(n), pr_pathless_jump(n), ">");
    }
    if (!pr_mode::Compile_And_Map(program, &unit, 99)) {
        s.SkipWithError(("the program does not compile: " + ErrMsg::Last_Err_Text.get()).c_str());
        return;
    }
    const int path = 30;
    const pr_mode::Statement_View view = pr_mode::Display_Statement(*program.GetStatement(path, false));
    const auto& targets = pr_mode::Target_Entries();
    pr_mode::Condition_Texts condition{view.condition.kindA,   view.condition.valueA,
                                       view.condition.kindB,   view.condition.valueB,
                                       view.condition.compare, targets[size_t(view.condition.trueItem)],
                                       targets[size_t(view.condition.falseItem)]};
    double edit = 0, compile = 0;
    int value = 0;
    for (auto _ : s) {
        std::vector<pr_mode::Grid_Row> grid = view.rows;
        grid[1][5] = std::to_string(++value % 50);
        std::string error;
        const auto t0 = std::chrono::steady_clock::now();
        const bool done = pr_mode::Rebuild_Statement(program, &unit, path, 99, grid, condition, error);
        const auto t1 = std::chrono::steady_clock::now();
        const bool compiled = program.CompileStatement();
        const auto t2 = std::chrono::steady_clock::now();
        if (!done || !compiled) {
            s.SkipWithError(("the edit failed: " + error).c_str());
            return;
        }
        edit += std::chrono::duration<double>(t1 - t0).count();
        compile += std::chrono::duration<double>(t2 - t1).count();
    }
    s.counters["ratio_to_compile"] = compile > 0 ? edit / compile : 0;
}
BENCHMARK(BM_Statement_Cell_Edit_60_Statements)->Unit(benchmark::kMicrosecond);

} // namespace
