// The scope window's printed page, as Print draws it into a PDF file, over
// 16 channels x 2,400,001 samples on screen, against a plain scan that reads and sums every
// sample and tag of the same rings (goal: at most twice the scan). The samples of one
// device column are joined into one span, and the channels' spans are merged per column and
// filled, so the PDF stays well under a MB; its size is reported. The pass over the samples
// is about as fast as the scan; most of the rest is the PDF engine compressing the page.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/ScopeVel_Print.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_scope_host.h"

#include <QPainter>
#include <QPrinter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kChannels = 16;
constexpr int kSamples = 2400001;

struct Rig {
    CSCOPE_WORKER w;
    std::string file;
    Rig()
    {
        file = (std::filesystem::temp_directory_path() / "bench_ui_scope_print.pdf").string();
        Fill_Bench_Capture(w, kChannels, kSamples);
        for (int i = 0; i < kChannels; ++i) w.Get_CH(i)->dHZ_Tms = 0.05;
    }
    ~Rig()
    {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
};

Rig& rig()
{
    static Rig r;
    return r;
}

void BM_PlainScan(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) Plain_Scan_Bench_Capture(r.w, kChannels);
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * kSamples);
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

void BM_PrintToPdf(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) {
        // As the window prints: high resolution, landscape, into a PDF file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(r.file));
        printer.setPageOrientation(QPageLayout::Landscape);
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        QPainter p;
        if (!p.begin(&printer)) throw std::runtime_error("the PDF printer can't begin");
        Draw_Scope_Print_Page(p, r.w, "bench", page.width(), page.height());
        p.end();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * kSamples);
    std::error_code ec;
    state.counters["pdf_MB"] = double(std::filesystem::file_size(r.file, ec)) / 1e6;
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
