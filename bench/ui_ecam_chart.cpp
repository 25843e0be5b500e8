// The E-CAM editor's chart: a Draw of a 720-area table at detail 145 (104,401 samples per
// curve: curves computed, background, the three curves, labels and the polar view) against
// a plain scan that takes the minimum and maximum of the same samples per pixel column and
// draws one vertical line per column (counter "ratio", aim: at most 2; "grid_s" and
// "calc_s" time the table read and the curve computation of a Draw); and a mouse move,
// which repaints only the XOR markers, against the same Draw (counter "move_per_draw", aim:
// at most 1/50).
#include "device/ECAM_DS.h"
#include "Motion/Ecam.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_ui_program.h"
#include "device/Device.h"

#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr int kAreas = 720;
constexpr int kDetail = 145;
constexpr int kPlotW = 468, kPlotH = 220;

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Chart_Setup {
    Chart_Setup() : program("ui_ecam_chart")
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev.SetDevInf(inf);
        w = std::make_unique<TECAM_F>(nullptr, &dev);
        w->resize(1036, 720);
        w->show();
        w->edAreaNo->setText(QString::number(kAreas));
        w->Init_Table_Grid(0);
        std::vector<std::string> pos;
        for (int i = 0; i <= kAreas; ++i)
            pos.push_back(std::to_string(int(100000 * (1 - std::cos(i * 3.141592653589793 / kAreas)) / 2)));
        w->Set_Position_Texts(pos);
        w->ed_nDetailY_No->setText(QString::number(kDetail));
        w->bbDrawClick();
    }
    Bench_Program program;
    Device dev;
    std::unique_ptr<TECAM_F> w;
};

// One vertical line per pixel column from the minimum to the maximum of its samples.
void plain_scan(QImage& img, const std::vector<double>& v)
{
    if (v.empty()) return;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const double span = std::max(*hi - *lo, 1.0);
    std::vector<double> mn(kPlotW + 1, 1e300), mx(kPlotW + 1, -1e300);
    const double dx = double(kPlotW) / double(v.size() - 1);
    for (size_t k = 0; k < v.size(); ++k) {
        const int x = int(double(k) * dx);
        mn[size_t(x)] = std::min(mn[size_t(x)], v[k]);
        mx[size_t(x)] = std::max(mx[size_t(x)], v[k]);
    }
    QPainter p(&img);
    p.setPen(Qt::blue);
    for (int x = 0; x <= kPlotW; ++x)
        if (mx[size_t(x)] >= mn[size_t(x)])
            p.drawLine(30 + x, int(15 + (*hi - mx[size_t(x)]) / span * kPlotH), 30 + x,
                       int(15 + (*hi - mn[size_t(x)]) / span * kPlotH));
}

void BM_Ecam_Draw_Against_Plain_Scan(benchmark::State& state)
{
    Chart_Setup s;
    CECAMTABLE& t = s.dev.Get_ECAM_DS()->Tables[0];
    QImage img(600, 265, QImage::Format_RGB32);
    double draw_s = 0, plain_s = 0, calc_s = 0, grid_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        s.w->bbDrawClick();
        const double d = seconds_since(t0);
        t0 = std::chrono::steady_clock::now();
        img.fill(Qt::white);
        for (const CURVEINF* c : {&t.curPos, &t.curVel, &t.curAcc}) plain_scan(img, c->pValue);
        const double p = seconds_since(t0);
        benchmark::DoNotOptimize(img.constBits());
        state.SetIterationTime(d);
        draw_s += d;
        plain_s += p;
        // The two parts of a Draw that read the table and compute the curves, each as a
        // Draw runs it: on the window's own table, after a Draw of the same size.
        t0 = std::chrono::steady_clock::now();
        s.w->Get_Table_From_Grid();
        grid_s += seconds_since(t0);
        t0 = std::chrono::steady_clock::now();
        t.CalcCurve(kDetail);
        calc_s += seconds_since(t0);
        benchmark::DoNotOptimize(t.curPos.dMax);
    }
    const double runs = double(state.iterations());
    state.counters["samples"] = benchmark::Counter(double(t.curPos.pValue.size()));
    state.counters["calc_s"] = benchmark::Counter(calc_s / runs);
    state.counters["grid_s"] = benchmark::Counter(grid_s / runs);
    state.counters["plain_s"] = benchmark::Counter(plain_s / runs);
    {
        auto t0 = std::chrono::steady_clock::now();
        s.w->DrawCamBackground(-1);
        state.counters["bg_s"] = benchmark::Counter(seconds_since(t0));
    }
    state.counters["ratio"] = benchmark::Counter(plain_s > 0 ? draw_s / plain_s : 0);
}
BENCHMARK(BM_Ecam_Draw_Against_Plain_Scan)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Ecam_Mouse_Move_Against_Draw(benchmark::State& state)
{
    Chart_Setup s;
    constexpr int kMoves = 200;
    double move_s = 0, draw_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int m = 0; m < kMoves; ++m) s.w->imgCAMMouseMove(40 + (m * 7) % 440, 100);
        const double mv = seconds_since(t0) / kMoves;
        t0 = std::chrono::steady_clock::now();
        s.w->bbDrawClick();
        const double d = seconds_since(t0);
        state.SetIterationTime(mv);
        move_s += mv;
        draw_s += d;
    }
    state.counters["move_per_draw"] = benchmark::Counter(draw_s > 0 ? move_s / draw_s : 0);
}
BENCHMARK(BM_Ecam_Mouse_Move_Against_Draw)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
