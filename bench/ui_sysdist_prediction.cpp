// TSysDist_F::PredictionControl on a grid of 2,000 points (the tuning library played by a
// fixed-answer stand-in, so the library's own time is the same on both sides), against
// the bridge's calls the step makes: the calculation and the copies of the open loop and
// one predicted loop. The window's extra work is the grid hand-over to both lines, the
// B column and the chart redraw. The counter "ratio" is the step's time over the calls'.
//
// Also the analysis window's handler of one data notice of 256 samples while a sweep
// captures (the step dialog's progress, the state and debug labels, the completion check
// that finds the capture not yet complete), against the time the drive takes to sample
// those 256 points at the line's sampling frequency: "ratio" is the handler's share of
// that interval (the physical limit is 1).
//
// Also the window's completion of a normal round of 32,768 points (the run controller's
// completion, the margins on the chart for type 1 or the fit display for type 2, the shown
// range and the chart redraw, the closing box), against the same core calls made directly
// on a plain run controller with the same capture: the completion, the margin search for
// type 1, the shown range. "ratio" is the window's time over the calls'.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "analysis/FindGainAndPhsMargin.h"
#include "analysis/CSysDist_Worker.h"
#include "analysis/TSysDistDlg_F.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "platform/MessageTarget.h"
#include "main/Built_In_Forms.h"

#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kLen = 2000;

int32_t info(int32_t s) { return s == 0 ? 0x1031 : 5; }
int32_t initial(Cal_para*) { return 0; }
int32_t check(Cal_para* c)
{
    c->bode_length = kLen;
    c->low_bode_length = 300;
    return 0;
}
int32_t plant(const double*, const double*, const double*, const double*, Cal_para*, double*, double*, double* f)
{
    for (int i = 0; i < kLen; ++i) f[i] = 0.5 + i * 2.0;
    return 0;
}
int32_t est(const double*, const double*, const double*, const double*, const double*, const double*, Cal_para* c)
{
    c->inertia_ratio_estimate = 30;
    return 0;
}
int32_t tune(const double*, const double*, const double*, Cal_para*, sParas*) { return 0; }
int32_t a_line(const double*, int32_t, const sPara*, const double*, const double*, Cal_para* c, double* m, double* p)
{
    for (int i = 0; i < c->bode_length; ++i) m[i] = -20 * std::log10(1.0 + i), p[i] = -90;
    return 0;
}
int32_t all(const double*, int32_t, const sParas*, const double*, const double*, Cal_para* c, double* m, double* p)
{
    for (int i = 0; i < 5 * c->bode_length; ++i) m[i] = -20 * std::log10(1.0 + i % kLen), p[i] = -120;
    return 0;
}

void install(CSysPrediction_Bridge& b)
{
    b.Api.info_func = info;
    b.Api.one_touch_initial = initial;
    b.Api.check_bode_length = check;
    b.Api.plant_bode = plant;
    b.Api.inertia_estimate = est;
    b.Api.freq_auto_tune = tune;
    b.Api.speed_open_loop_mag_phs_A_line = a_line;
    b.Api.speed_open_loop_mag_phs = all;
}

// Line A as a run leaves it: its snapshot and the two captures the calculation reads.
void prepare(BODE_DS& a)
{
    a.nH105 = 1000;
    a.nH107 = 800;
    a.nP137 = 30;
    a.nSampleFrq = 20000;
    a.nHzE = 5000;
    a.InitDataArray(kLen + 7);
    for (int i = 0; i < kLen + 7; ++i) a.sys_frq[i] = i, a.sys_mag[i] = a.sys_phs[i] = 0;
    a.normalFreqData.CreateDataArray(65536);
    a.lowFreqData.CreateDataArray(16384);
    for (SysDistData* d : {&a.normalFreqData, &a.lowFreqData})
        for (int i = 0; i < d->nSize; ++i) d->raw_px[i] = std::sin(i * 0.01) * 2e6, d->raw_py[i] = std::cos(i * 0.01) * 5e5;
    a.bReady = true;
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PredictionControl_Against_Bridge_Calls(benchmark::State& state)
{
    Device dev;
    TSysDist_F w(nullptr, &dev);
    w.resize(900, 800);
    install(w.Worker->Prediction_Bridge);
    CSysDist_Worker plain;
    install(plain.Prediction_Bridge);
    std::vector<double> mag(kLen), phs(kLen);
    double step_s = 0, calls_s = 0;
    for (auto _ : state) {
        prepare(*w.pBodeA);
        w.pBodeB->InitDataArray(kLen + 7);
        auto t0 = std::chrono::steady_clock::now();
        w.PredictionControl(2, 1);
        const double s = seconds_since(t0);
        prepare(plain.BodeA);
        t0 = std::chrono::steady_clock::now();
        CSysPrediction_Bridge& br = plain.Process_Final_PredictionControl(2, 1);
        br.GetOpenLoopMagPhs(mag.data(), phs.data(), kLen);
        br.GetPredictionMagPhs(2, mag.data(), phs.data(), kLen);
        const double c = seconds_since(t0);
        benchmark::DoNotOptimize(mag.data());
        state.SetIterationTime(s);
        step_s += s;
        calls_s += c;
    }
    state.counters["step_s"] = benchmark::Counter(step_s / double(state.iterations()));
    state.counters["calls_s"] = benchmark::Counter(calls_s / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(calls_s > 0 ? step_s / calls_s : 0);
}
BENCHMARK(BM_PredictionControl_Against_Bridge_Calls)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);


void BM_Data_Notice_Against_Sampling_Interval(benchmark::State& state)
{
    constexpr int kSamples = 256;
    Device dev;
    Register_Built_In_Forms();
    Qt_Form_Registry forms(dev);
    dev.Set_Form_Registry(&forms);
    if (!dev.CreateComm(5)) {
        state.SkipWithError("no link object");
        return;
    }
    // A capture under way as the link reports it; the window's run holds the step dialog.
    dev.Get_Comm()->Set_Scope_Run(1);
    double handler_s = 0, interval_s = 0;
    {
        TSysDist_F w(nullptr, &dev);
        w.resize(900, 800);
        w.Worker->Setup_Round1();
        w.Worker->bScopeRunning = true;
        BODE_DS& a = *w.Worker->Get_Active_Bode();
        a.nCatchPoints = 1 << 30;   // never complete: every notice takes the plain path
        const int rate = a.nSampleFrq > 0 ? a.nSampleFrq : 16000;
        TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(&dev, true);
        if (dlg) dlg->ProgressBar1->setMaximum(1 << 30);
        platform::Message m;
        m.msg = WM_COMM_SCOPE_MSG;
        m.wparam = COMM_SCOPE_SAMPLES;
        m.lparam = kSamples;
        constexpr int kNotices = 200;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kNotices; ++i) w.MsgHdlr_ScopeCom(m);
            const double s = seconds_since(t0) / kNotices;
            state.SetIterationTime(s);
            handler_s += s;
        }
        interval_s = double(kSamples) / rate;
        // Every notice took the data path, not an early return.
        if (w.Pack_Cnt != uint32_t(state.iterations()) * kNotices) state.SkipWithError("the notices were not handled as data");
        w.close();
    }
    dev.Get_Comm()->Set_Scope_Run(0);
    dev.Set_Form_Registry(nullptr);
    const double per = handler_s / double(state.iterations());
    state.counters["handler_us"] = benchmark::Counter(per * 1e6);
    state.counters["interval_us"] = benchmark::Counter(interval_s * 1e6);
    state.counters["ratio"] = benchmark::Counter(interval_s > 0 ? per / interval_s : 0);
}
BENCHMARK(BM_Data_Notice_Against_Sampling_Interval)->Iterations(10)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

// The window's completion of a round, which the window runs from its scope notices once a
// capture is complete.
struct SysDist_Completion_Probe {
    static void Complete_Normal(TSysDist_F& w) { w.Complete_Normal(); }
};

namespace {

// One period of a linear chirp from 1 Hz to a quarter of the rate, and its response through
// a lightly damped resonance at 700 Hz: a capture as a sweep of a two-mass axis leaves it.
void sweep_capture(int n, int rate, std::vector<double>& x, std::vector<double>& y)
{
    x.assign(size_t(n), 0);
    y.assign(size_t(n), 0);
    const double pi = 3.14159265358979323846, T = double(n) / rate, f0 = 1, f1 = rate / 4.0;
    const double w0 = 2 * pi * 700 / rate, r = 0.995;
    const double a1 = -2 * r * std::cos(w0), a2 = r * r;
    double y1 = 0, y2 = 0;
    for (int k = 0; k < n; ++k) {
        const double t = double(k) / rate;
        x[size_t(k)] = 1e5 * std::cos(2 * pi * (f0 * t + 0.5 * (f1 - f0) / T * t * t));
        const double v = 0.02 * x[size_t(k)] - a1 * y1 - a2 * y2;
        y2 = y1, y1 = v;
        y[size_t(k)] = v + 0.5 * x[size_t(k)];
    }
}

// The round as its capture ends: both channels hold it, the line's range and type set.
void load_round(CSysDist_Worker& k, int type, int n, int rate, const std::vector<double>& x, const std::vector<double>& y)
{
    for (int c = 0; c < 2; ++c) {
        CQueue_Short& q = *k.ScpWorker_SysDist.Get_CH(c)->DataQue;
        q.Reset();
        q.Push_Array((c == 0 ? x : y).data(), n);
    }
    k.nType = type;
    k.bLowFreq = false;
    k.Set_Active_Bode(&k.BodeA);
    k.BodeA.nCatchPoints = n;
    k.BodeA.nBodeType = type;
    k.BodeA.bFreqLow = false;
    k.BodeA.nSampleFrq = rate;
    k.BodeA.nHzS = 1;
    k.BodeA.nHzE = rate / 4;
    k.BodeA.nP137 = 30;
    k.BodeA.nH105 = 1000;
    k.BodeA.nH107 = 800;
}

void BM_Completion_Against_Core_Calls(benchmark::State& state)
{
    constexpr int kPoints = 32768, kRate = 20000;
    const int type = int(state.range(0));
    std::vector<double> x, y;
    sweep_capture(kPoints, kRate, x, y);
    Device dev;
    Register_Built_In_Forms();
    Qt_Form_Registry forms(dev);
    dev.Set_Form_Registry(&forms);
    double window_s = 0, calls_s = 0;
    {
        TSysDist_F w(nullptr, &dev);
        w.resize(900, 800);
        CSysDist_Worker plain;
        for (CSysDist_Worker* k : {w.Worker.get(), &plain}) {
            k->ScpWorker_SysDist.InitCH(2);
            for (int c = 0; c < 2; ++c) k->ScpWorker_SysDist.Get_CH(c)->DataQue->Create_Buffer(kPoints);
        }
        bool done = true;
        const auto window_side = [&] {
            load_round(*w.Worker, type, kPoints, kRate, x, y);
            const auto t0 = std::chrono::steady_clock::now();
            SysDist_Completion_Probe::Complete_Normal(w);
            const double s = seconds_since(t0);
            // The window showed what the type shows: the fit table, or line A's margins.
            done = done && w.pBodeA->bReady &&
                   (type == 2 ? w.strdFitRlt->rowCount() == w.pBodeA->vibPoints.nCount + 4
                              : !w.SysDist_Chart_F1->stPhsMarginA->text().isEmpty());
            return s;
        };
        const auto calls_side = [&] {
            load_round(plain, type, kPoints, kRate, x, y);
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(plain.Process_Dist_Normal_Done());
            BODE_DS& a = plain.BodeA;
            if (type == 1) {
                FindGainAndPhsMargin margins;
                margins.Find_Margins(a.nSize, a.nSampleFrq, a.sys_phs.get(), a.sys_mag.get(), a.sys_frq.get());
                benchmark::DoNotOptimize(margins.dPhsMargin);
            }
            benchmark::DoNotOptimize(a.Find_StartEnd());
            return seconds_since(t0);
        };
        bool window_first = true;   // the sides take turns going first
        for (auto _ : state) {
            double s = 0, c = 0;
            if (window_first) s = window_side(), c = calls_side();
            else c = calls_side(), s = window_side();
            window_first = !window_first;
            state.SetIterationTime(s);
            window_s += s;
            calls_s += c;
        }
        if (!done) state.SkipWithError("the completion did not show the round");
        w.close();
    }
    dev.Set_Form_Registry(nullptr);
    state.counters["window_ms"] = benchmark::Counter(window_s * 1e3 / double(state.iterations()));
    state.counters["calls_ms"] = benchmark::Counter(calls_s * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(calls_s > 0 ? window_s / calls_s : 0);
}
BENCHMARK(BM_Completion_Against_Core_Calls)->Arg(1)->Arg(2)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Bench_Folders("ui_sysdist");   // the windows log and read the program's files there
    return Run_Widget_Benchmarks(argc, argv);
}
