// A mouse move over the Bode chart followed by the full redraw of a 32,768-point line A
// (cursor readouts, ranges, grid, magnitude and phase curves), against a plain QPainter
// polyline of the same magnitude and phase points into images of the same size. The
// counter "ratio" is the chart's time over the plain time (aim: at most 2).
#include "analysis/BODE_DS.h"
#include "analysis/CSysDist_Worker.h"
#include "analysis/TSysDist_Chart_F.h"
#include "bench/bench_qt_main.h"

#include <QPainter>
#include <QPolygon>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

constexpr int kPoints = 32768;
constexpr int kMoves = 50;

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SysDist_Chart_Redraw_Per_Move(benchmark::State& state)
{
    CSysDist_Worker worker;
    BODE_DS& a = worker.BodeA;
    a.InitDataArray(kPoints);
    a.nLineID = 1;
    // The rates and the array are set before CalcFreq, and CalcFreq runs before the loop, which
    // reads sys_frq to shape the magnitude.
    a.nSampleFrq = 20000;
    a.nHzE = 10000;
    a.CalcFreq();
    for (int i = 0; i < kPoints; ++i) {
        const double f = a.sys_frq[i];
        a.px_re[i] = a.px_im[i] = a.py_re[i] = a.py_im[i] = 0;
        // The + 1 keeps the logarithm finite at a frequency of 0; at f = 9 the slope gives -20,
        // with a ripple of at most 3 either way.
        a.sys_mag[i] = -20 * std::log10(f + 1) + 3 * std::sin(i * 0.01);
        // A straight fall from 0 to just above -180: i = 16384 gives -90.
        a.sys_phs[i] = a.sys_phs_mod[i] = -180.0 * i / kPoints;
    }
    a.bReady = true;
    a.Find_StartEnd();
    // Set after Find_StartEnd, so the line ends at the last point, 32767, whatever range the call
    // found.
    a.nE = kPoints - 1;

    // Declared after the worker, so the frame that points to it is destroyed first.
    TSysDist_Chart_F frame;
    frame.resize(700, 700);
    frame.SetWorker(&worker);
    frame.show();
    // One draw outside the timing; the image size, PlotRect and scales read below come after it.
    frame.DrawBodeImage();

    QImage mag(frame.Mag_Image().size(), QImage::Format_RGB32), phs(mag.size(), QImage::Format_RGB32);
    QPolygon pm, pp;
    for (int i = 1; i < kPoints; ++i) {
        // Points are mapped to pixels here, outside the timing, so the plain side pays for drawing
        // only. A magnitude equal to MagMax lands on PlotRect.Top, and lower values lie further
        // down.
        const int x = int(frame.PlotRect.Left + (a.sys_frq_log[i] - frame.LogFreqMin) * frame.FreqScale);
        pm << QPoint(x, int(frame.PlotRect.Top + (frame.MagMax - a.sys_mag[i]) * frame.MagScale));
        pp << QPoint(x, int(frame.PlotRect.Top + (frame.PhsMax - a.sys_phs[i]) * frame.PhsScale));
    }

    double chart_s = 0, plain_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int m = 0; m < kMoves; ++m) {
            // The cursor steps 8 pixels per move, from 5 to 397 right of the plot's left edge.
            frame.Chart_Mouse_Move(frame.PlotRect.Left + 5 + m * 8, 60, "bench");
            frame.DrawBodeImage();
        }
        const double c = seconds_since(t0);
        t0 = std::chrono::steady_clock::now();
        for (int m = 0; m < kMoves; ++m) {
            mag.fill(Qt::black);
            phs.fill(Qt::black);
            // Both painters end with each pass, before the next fill touches their images.
            QPainter p1(&mag), p2(&phs);
            p1.setPen(Qt::red);
            p2.setPen(Qt::red);
            p1.drawPolyline(pm);
            p2.drawPolyline(pp);
        }
        const double p = seconds_since(t0);
        // Only the chart's 50 moves count as the iteration's time; the plain side's 50 passes
        // enter through the counters.
        state.SetIterationTime(c);
        chart_s += c;
        plain_s += p;
        benchmark::DoNotOptimize(mag.constBits());
    }
    state.counters["chart_s"] = benchmark::Counter(chart_s / double(state.iterations()));
    state.counters["plain_s"] = benchmark::Counter(plain_s / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(plain_s > 0 ? chart_s / plain_s : 0);
}
BENCHMARK(BM_SysDist_Chart_Redraw_Per_Move)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
