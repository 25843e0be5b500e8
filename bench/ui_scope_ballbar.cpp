// The ball-bar picture on the QImage canvas (600 x 450): one on-line step that draws a
// data notice of 1,240 samples of a circle (restoring the saved plot, the segments, the
// legend, two saves and the arrowheads) against one full drawing of the same 1,240-sample
// capture (grid, circles, ruler, curve, legend). The step is expected to cost no more than
// the full drawing it saves; the ratio is recorded, no bar is set. On a development
// machine: 373 us against 602 us, a ratio of about 0.6.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_BallBar_Plot.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_scope_host.h"
#include "stream/CQueue_Short.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kSamples = 1240;

using Form = Bench_Scope_Host;

struct Rig {
    CSCOPE_WORKER w;
    CSCOPE_CONTOUR_WORKER contour;
    Form form;
    Scope_Qt_Canvas image, background;
    CBallBar_Plot plot{image, background};
    Rig()
    {
        w.InitCH(2);
        for (int c = 0; c < 2; ++c) {
            CSCP_CHITEM_II& ch = *w.Get_CH(c);
            ch.DataQue->Create_Buffer(kSamples + 1);   // a full ring would publish nothing new
            ch.DataQue->Push_Generated(kSamples, 1, [c](int64_t k) {
                const double a = 2 * M_PI * double(k) / kSamples;
                const double r = 20000 + 30 * std::cos(3 * a);
                return std::round(c == 0 ? r * std::cos(a) : r * std::sin(a));
            });
            ch.nSampleHZK = 8;
        }
        form.worker = &w;
        form.contour = &contour;
        plot.pScopeForm = &form;
        plot.Calc_Draw_Rect(600, 450);
        CCBALLBAR& s = plot.BallBar_Set1;
        s.pCH_X = w.Get_CH(0);
        s.pCH_Y = w.Get_CH(1);
        s.bUsed = true;
        s.nStart = 0;
        s.nEnd = kSamples - 1;
        s.dDiffRatioType = 2;
        s.dDiffZoomRatio = 0.05;
        s.nFindCenterType = 4;
        s.CalcBallBar();
        plot.Calc_Common_Draw_Range();
        plot.DrawBallBar();
    }
};

Rig& rig()
{
    static Rig r;
    return r;
}

void BM_FullDrawBallBar(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) r.plot.DrawBallBar();
}
BENCHMARK(BM_FullDrawBallBar)->Unit(benchmark::kMicrosecond);

void BM_OnlineStep1240(benchmark::State& state)
{
    Rig& r = rig();
    CCBALLBAR& s = r.plot.BallBar_Set1;
    for (auto _ : state) {
        // Every step reads the same published 1,240 samples again from slot 0.
        s.nOnlineQuePos = 0;
        s.ptOnlineLast = {0, 0};
        s.bOnlineFirst = true;
        r.plot.DrawBallBar_Online(kSamples);
    }
}
BENCHMARK(BM_OnlineStep1240)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
