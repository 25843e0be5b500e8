// The time plot's curves on the QImage canvas: DrawDSPData_StdContinue_modify_By_ScopeWorker
// over 16 channels x 2,400,001 samples against a plain scan that reads and sums every
// sample and tag of the same rings (goal: at most twice the scan), the point-to-point
// routine, the window's full redraw, and one data notice's live drawing (the newest block
// of Calc_Notify_Point_Size samples of every channel) against a plain scan of that block. The pauses between drawing steps (1 ms each)
// are skipped by a manual clock, so only the drawing is measured. The marker icon is the
// one laid beside the program with the runtime data.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_graph_scope.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_scope_host.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr int kChannels = 16;
constexpr int kSamples = 2400001;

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
        image.Set_Size(1000, 600);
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

void BM_PlainScan(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) {
        double sum = 0;
        unsigned tags = 0;
        for (int i = 0; i < kChannels; ++i) {
            const CQueue_Short& q = *r.w.Get_CH(i)->DataQue;
            const int n = q.nCount.load(std::memory_order_acquire);
            for (int k = 0; k < n; ++k) {
                sum += q.pData[k];
                tags += q.pTag[k];
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(tags);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * kSamples);
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

void BM_ColumnSpans(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) r.g->DrawDSPData_StdContinue_modify_By_ScopeWorker(&r.w);
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * kSamples);
}
BENCHMARK(BM_ColumnSpans)->Unit(benchmark::kMillisecond);

void BM_PointToPoint(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) r.g->DrawDSPData_StdContinue();
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * kSamples);
}
BENCHMARK(BM_PointToPoint)->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) {
        r.w.Calc_Draw_Range(r.g->SCRLOC.L, r.g->SCRLOC.T, r.g->SCRLOC.R, r.g->SCRLOC.B);
        r.g->ClearCanvas();
        r.g->DrawBackGridLine();
        r.g->DrawDSPData_StdContinue_modify_By_ScopeWorker(&r.w);
        r.g->DrawTimeScale({});
        r.g->DrawMaxMinScale({});
        r.g->Draw_Zero_Line();
        r.g->Save_Background();
        r.g->Draw_CH_Marker();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// One notice of a 16-channel capture: the block the decoder gathers between two notices.
void BM_LiveNoticeScan(benchmark::State& state)
{
    Rig& r = rig();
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
    const int n = r.w.Calc_Notify_Point_Size();
    for (auto _ : state) r.g->Draw_Dynamic_Area(n, nullptr);
    state.counters["samples_per_channel"] = n;
    state.SetItemsProcessed(state.iterations() * int64_t(kChannels) * n);
}
BENCHMARK(BM_LiveNoticeDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
