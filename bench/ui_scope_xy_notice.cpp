// One data notice as the X-Y chart frame draws it during a capture: two chart sets (CH1
// against CH2, CH3 against CH4) take the notice's new samples of their four queues and
// draw them as strokes on the frame's 600 x 600 plot (QImage canvas), with the back
// buffer saved and the arrows laid over it. Beside it, a plain scan that reads the same
// samples and does nothing else: the ratio shows what the drawing adds per notice.
// Before each notice (outside the timing) the queues take the notice's samples of a
// measured-looking signal, as the receive thread would; the rings wrap.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ds_2d.h"
#include "Scope/Scope_graph_xy.h"
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_scope_host.h"
#include "stream/CQueue_Short.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr int kChannels = 4;
constexpr int kRing = 1 << 20;
constexpr int kSize = 600;

using Form = Bench_Scope_Host;

struct Rig {
    Rig()
    {
        const std::filesystem::path& prog = Bench_Folders("scope_xy_notice");
        // The plot's marker icon, laid beside the program with the runtime data.
        std::error_code ec;
        std::filesystem::copy(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "icons", prog / "icons",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing,
                              ec);
        Scope_Qt_Canvas::Install_Factory();
        worker.InitCH(kChannels);
        for (int c = 0; c < kChannels; ++c) worker.Get_CH(c)->DataQue->Create_Buffer(kRing);
        notice = worker.Calc_Notify_Point_Size();
        form.worker = &worker;
        form.contour = &contour;
        g = std::make_unique<CSCOPE_GRAPH_XY>();
        g->Attach(&form);
        image.Set_Size(kSize, kSize);
        g->pImage = &image;
        g->Do_Resize();
        for (int i = 0; i < 2; ++i) {
            CCXYCHART& s = *contour.Get_XY_Chart(i);
            s.pCH_X = worker.Get_CH(2 * i);
            s.pCH_Y = worker.Get_CH(2 * i + 1);
            s.bShow = s.bLinked = true;
            s.clrLine = i == 0 ? 0xFF00FF : 0xFF8000;
            s.Setup_Online_Draw(g->nPlotWidth, g->nPlotHeight, g->SCRLOC.L, g->SCRLOC.T, g->SCRLOC.R, g->SCRLOC.B,
                                32767, -32768, 32767, -32768);
        }
    }
    // The notice's samples: circles of a slowly changing radius with a little noise.
    void Push_Notice()
    {
        for (int k = 0; k < notice; ++k, ++t) {
            const double r = 20000 + 8000 * std::sin(double(t) / 5000.0);
            const double a = double(t) / 300.0;
            const double noise = double((t * 7919) % 200);
            worker.Get_CH(0)->DataQue->Push(r * std::cos(a) + noise);
            worker.Get_CH(1)->DataQue->Push(r * std::sin(a) - noise);
            worker.Get_CH(2)->DataQue->Push(0.5 * r * std::cos(2 * a));
            worker.Get_CH(3)->DataQue->Push(0.5 * r * std::sin(3 * a));
        }
    }
    CSCOPE_WORKER worker;
    CSCOPE_CONTOUR_WORKER contour;
    Form form;
    Scope_Qt_Canvas image;
    std::unique_ptr<CSCOPE_GRAPH_XY> g;
    int notice = 0;
    int64_t t = 0;
    int scan_pos = 0;
};

Rig& rig()
{
    static Rig* r = new Rig;
    return *r;
}

void BM_XYNoticeDraw(benchmark::State& st)
{
    Rig& r = rig();
    for (auto _ : st) {
        st.PauseTiming();
        r.Push_Notice();
        st.ResumeTiming();
        r.g->Draw_Dynamic_Area(r.notice);
    }
    st.counters["samples_per_channel"] = r.notice;
    st.SetItemsProcessed(st.iterations() * int64_t(kChannels) * r.notice);
}
BENCHMARK(BM_XYNoticeDraw)->Unit(benchmark::kMicrosecond);

void BM_XYNoticeScan(benchmark::State& st)
{
    Rig& r = rig();
    for (auto _ : st) {
        st.PauseTiming();
        r.Push_Notice();
        st.ResumeTiming();
        double sum = 0;
        int pos = r.scan_pos;
        for (int k = 0; k < r.notice; ++k) {
            for (int c = 0; c < kChannels; ++c) {
                double v = 0;
                uint8_t tag = 0;
                r.worker.Get_CH(c)->DataQue->Get_At_Slot(pos, v, tag);
                sum += v;
            }
            pos = pos + 1 >= kRing ? 0 : pos + 1;
        }
        r.scan_pos = pos;
        benchmark::DoNotOptimize(sum);
    }
    st.counters["samples_per_channel"] = r.notice;
    st.SetItemsProcessed(st.iterations() * int64_t(kChannels) * r.notice);
}
BENCHMARK(BM_XYNoticeScan)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
