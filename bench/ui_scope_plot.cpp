// The time plot's curves on the QImage canvas (1600 x 600) over 16 channels x 2,400,001
// samples.
// - BM_PlainScan: a plain scan that reads and sums every sample and tag of the rings, the
//   floor of drawing from every sample.
// - BM_ColumnSpans, BM_PointToPoint: DrawDSPData_StdContinue_modify_By_ScopeWorker and the
//   point-to-point routine over the whole capture.
// - BM_FullRedraw, BM_ZoomRedraw, BM_PanRedraw: the window's full redraw of the whole
//   capture, of views zooming in from the whole capture to an eighth of it, and of a view of
//   half the capture panned across it; "ratio_to_plain_scan" is the mean redraw over the
//   mean of plain scans timed in the same benchmark (goal: at most 0.4). Each scan starts
//   from clean vector state (Plain_Scan_Bench_Capture), so the scans after the drawing
//   cost what BM_PlainScan's do alone.
// - BM_ZoomedCurves/N: the curves of N samples per channel in view, against one plain
//   QPainter drawing the same polylines (every sample's pixel, a cosmetic pen) on an image
//   of the same size; "ratio_to_qpainter" (goal: at most 1.2).
// - BM_LiveNoticeScan, BM_LiveNoticeDraw: one data notice's live drawing (the newest block of
//   Calc_Notify_Point_Size samples of every channel) against a plain scan of that block.
// The pauses between drawing steps (1 ms each) are skipped by a manual clock, so only the
// drawing is measured. The marker icon is the one laid beside the program with the runtime
// data. Every benchmark fails (no figure) when its drawing paints nothing.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_graph_scope.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_scope_host.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QPainter>
#include <QPolygon>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 16;
constexpr int kSamples = 2400001;
constexpr int kWidth = 1600;
constexpr int kHeight = 600;

using Clock = std::chrono::steady_clock;

using Form = Bench_Scope_Host;

// One capture and one plot for every benchmark (the rings are large).
struct Rig {
    platform::ManualClock clock;
    CSCOPE_WORKER w;
    Form form;
    Scope_Qt_Canvas image;
    std::unique_ptr<CSCOPE_GRAPH_SCOPE> g;
    Rig()
    {
        platform::set_clock(&clock);
        Scope_Qt_Canvas::Install_Factory();
        Fill_Bench_Capture(w, kChannels, kSamples);
        for (int i = 0; i < kChannels; ++i) w.Get_CH(i)->nColor = 0x010101 * (i * 15);
        form.worker = &w;
        image.Set_Size(kWidth, kHeight);
        g = std::make_unique<CSCOPE_GRAPH_SCOPE>();
        g->Attach(&form);
        g->pImage = &image;
        g->Do_Resize();
        w.Calc_Draw_Range(g->SCRLOC.L, g->SCRLOC.T, g->SCRLOC.R, g->SCRLOC.B);
    }
};

Rig& rig()
{
    static Rig r;
    return r;
}

// Every channel shows samples first .. last; the plot's scales follow.
void Set_View(Rig& r, int first, int last)
{
    for (int i = 0; i < kChannels; ++i) {
        r.w.Get_CH(i)->start = first;
        r.w.Get_CH(i)->end = last;
    }
    r.w.Calc_Draw_Range(r.g->SCRLOC.L, r.g->SCRLOC.T, r.g->SCRLOC.R, r.g->SCRLOC.B);
}

void Whole_View(Rig& r) { Set_View(r, 0, kSamples - 1); }

// The mean time of a few plain scans, in seconds.
double Plain_Scan_Seconds(const Rig& r)
{
    constexpr int kScans = 5;
    const auto t0 = Clock::now();
    for (int k = 0; k < kScans; ++k) Plain_Scan_Bench_Capture(r.w, kChannels);
    return std::chrono::duration<double>(Clock::now() - t0).count() / kScans;
}

// The pixels of the plot area that are not black: a drawing that paints none is a fault.
bool Plot_Painted(const Rig& r)
{
    const QImage& img = r.image.Image();
    const Scope_Rect a = r.g->SCRLOC;
    int64_t n = 0;
    for (int y = a.T; y < a.B; y += 3)
        for (int x = a.L; x < a.R; x += 3) n += (img.pixel(x, y) & 0xFFFFFF) != 0;
    return n > 100;
}

void BM_PlainScan(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) Plain_Scan_Bench_Capture(r.w, kChannels);
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * kSamples);
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

void BM_ColumnSpans(benchmark::State& state)
{
    Rig& r = rig();
    Whole_View(r);
    for (auto _ : state) r.g->DrawDSPData_StdContinue_modify_By_ScopeWorker(&r.w);
    if (!Plot_Painted(r)) state.SkipWithError("the curves painted nothing");
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * kSamples);
}
BENCHMARK(BM_ColumnSpans)->Unit(benchmark::kMillisecond);

void BM_PointToPoint(benchmark::State& state)
{
    Rig& r = rig();
    Whole_View(r);
    for (auto _ : state) r.g->DrawDSPData_StdContinue();
    if (!Plot_Painted(r)) state.SkipWithError("the curves painted nothing");
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * kSamples);
}
BENCHMARK(BM_PointToPoint)->Unit(benchmark::kMillisecond);

// The window's full redraw of the view set last.
void Full_Redraw(Rig& r)
{
    r.g->ClearCanvas();
    r.g->DrawBackGridLine();
    r.g->DrawDSPData_StdContinue_modify_By_ScopeWorker(&r.w);
    r.g->DrawTimeScale({});
    r.g->DrawMaxMinScale({});
    r.g->Draw_Zero_Line();
    r.g->Save_Background();
    r.g->Draw_CH_Marker();
}

// Redraws of the views view(step) gives, one a step, against plain scans of the samples.
template <class View>
void Redraws(benchmark::State& state, View view)
{
    Rig& r = rig();
    double drawn = 0;
    int64_t step = 0;
    for (auto _ : state) {
        const auto [first, last] = view(step++);
        const auto t0 = Clock::now();
        Set_View(r, first, last);
        Full_Redraw(r);
        drawn += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (!Plot_Painted(r)) return state.SkipWithError("the redraw painted nothing");
    const double scan = Plain_Scan_Seconds(r);
    const double mean = drawn / double(std::max<int64_t>(step, 1));
    state.counters["redraw_ms"] = mean * 1e3;
    state.counters["plain_scan_ms"] = scan * 1e3;
    state.counters["ratio_to_plain_scan"] = scan > 0 ? mean / scan : 0;
    state.counters["ratio_goal"] = 0.4;
    Whole_View(r);
}

void BM_FullRedraw(benchmark::State& state)
{
    Redraws(state, [](int64_t) { return std::pair{0, kSamples - 1}; });
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// Zooming in about the middle: the whole capture, then views of 7/8, 6/8 ... 1/8 of it.
void BM_ZoomRedraw(benchmark::State& state)
{
    Redraws(state, [](int64_t step) {
        const int eighths = 8 - int(step % 8);
        const int half = int(int64_t(kSamples - 1) * eighths / 16);
        const int mid = kSamples / 2;
        return std::pair{mid - half, mid + half};
    });
}
BENCHMARK(BM_ZoomRedraw)->Unit(benchmark::kMillisecond);

// A view of half the capture panned in tenths of the view from one end to the other.
void BM_PanRedraw(benchmark::State& state)
{
    Redraws(state, [](int64_t step) {
        const int span = kSamples / 2, shift = span / 10;
        const int first = int((step % 11) * shift);
        return std::pair{first, first + span - 1};
    });
}
BENCHMARK(BM_PanRedraw)->Unit(benchmark::kMillisecond);

// The curves of n samples per channel about the middle of the capture, against one plain
// QPainter drawing each channel's polyline through every sample's pixel (mapped as the
// curves map them) on an image of the plot's size.
void BM_ZoomedCurves(benchmark::State& state)
{
    Rig& r = rig();
    const int n = int(state.range(0));
    const int first = kSamples / 2 - n / 2;
    Set_View(r, first, first + n - 1);
    std::vector<QPolygon> lines(kChannels);
    for (int i = 0; i < kChannels; ++i) {
        const CSCP_CHITEM_II& ch = *r.w.Get_CH(i);
        const CQueue_Short& q = *ch.DataQue;
        double x = r.g->SCRLOC.L;
        for (int k = first; k < first + n; ++k, x += ch.dx)
            lines[size_t(i)] << QPoint(Trunc_To_Int32(x, INT32_MIN),
                                       Trunc_To_Int32(r.g->SCRLOC.T + (ch.Max - q.pData[k]) * ch.dY, INT32_MIN));
    }
    double ours = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        r.g->DrawDSPData_StdContinue_modify_By_ScopeWorker(&r.w);
        ours += std::chrono::duration<double>(Clock::now() - t0).count();
        ++rounds;
    }
    if (!Plot_Painted(r)) return state.SkipWithError("the curves painted nothing");
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    plain.fill(Qt::black);
    const auto t0 = Clock::now();
    for (int64_t k = 0; k < rounds; ++k) {
        QPainter p(&plain);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < kChannels; ++i) {
            const int32_t c = r.w.Get_CH(i)->nColor;
            p.setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), 0));
            p.drawPolyline(lines[size_t(i)]);
        }
    }
    const double theirs = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["curves_ms"] = ours * 1e3 / double(std::max<int64_t>(rounds, 1));
    state.counters["qpainter_ms"] = theirs * 1e3 / double(std::max<int64_t>(rounds, 1));
    state.counters["ratio_to_qpainter"] = theirs > 0 ? ours / theirs : 0;
    state.counters["ratio_goal"] = 1.2;
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * n);
    Whole_View(r);
}
BENCHMARK(BM_ZoomedCurves)->Arg(500)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// One notice of a 16-channel capture: the block the decoder gathers between two notices.
void BM_LiveNoticeScan(benchmark::State& state)
{
    Rig& r = rig();
    Whole_View(r);
    const int n = r.w.Calc_Notify_Point_Size();
    for (auto _ : state) {
        double sum = 0;
        unsigned tags = 0;
        for (int i = 0; i < kChannels; ++i) {
            const CQueue_Short& q = *r.w.Get_CH(i)->DataQue;
            const int held = q.nCount.load(std::memory_order_acquire);
            for (int k = held - n; k < held; ++k) {
                sum += q.pData[k];
                tags += q.pTag[k];
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(tags);
    }
    state.counters["samples_per_channel"] = n;
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * n);
}
BENCHMARK(BM_LiveNoticeScan)->Unit(benchmark::kMicrosecond);

void BM_LiveNoticeDraw(benchmark::State& state)
{
    Rig& r = rig();
    Whole_View(r);
    const int n = r.w.Calc_Notify_Point_Size();
    for (auto _ : state) r.g->Draw_Dynamic_Area(n, nullptr);
    state.counters["samples_per_channel"] = n;
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * n);
}
BENCHMARK(BM_LiveNoticeDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
