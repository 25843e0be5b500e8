// The frequency-response core, each against a plain loop of the same work timed in the
// same iteration (counter "ratio_to_plain"):
// - Calc_Bode on 65,536 points against two fft_rec calls of that size;
// - CurveFitting_Iteration in its worst case (90 candidates, one point with 2000 damping
//   passes, 32,768 points) against as many plain long double evaluations of the ratio;
// - DoSmoothMag and Find_Margins against plain loops of the same additions;
// - the .dit save and open of 65,536-point rounds against a plain safe replace (a
//   temporary file flushed to the disk and renamed, as the save must) and fread of the bytes;
// - the run controller's completion of a 65,536-sample round (loads, conversion, both
//   computations, merge) against the line's and the data set's own computations alone;
// - the peak resident memory of the analysis' channel set-up (eight queues of the round's
//   6,400,000 samples) against the bytes of the queues' samples and tags
//   ("peak_to_sample_bytes"; the kernel's high-water mark, reset before each set-up), and
//   the address space it reserves against the same bytes ("reserved_to_sample_bytes"):
//   the queues are reserved whole but become resident only as a capture fills them.
#include "stream/CQueue_Short.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "analysis/BODE_DS.h"
#include "analysis/CSysDist_Worker.h"
#include "analysis/CSYS_DIST_FILE.h"
#include "analysis/CurveFit_CurveFitting.h"
#include "analysis/FindGainAndPhsMargin.h"
#include "app/Num_Utils.h"
#include "device/Device.h"
#include "bench/bench_folders.h"
#include "bench/bench_plain_files.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void report(benchmark::State& state, double ours, double plain)
{
    if (plain > 0) state.counters["ratio_to_plain"] = ours / plain;
}

void fill_line(BODE_DS& line, int n, int fs)
{
    line.InitDataArray(n);
    line.nSampleFrq = fs;
    line.nHzE = fs / 4;
    std::mt19937 rng(7);
    std::normal_distribution<double> d(0, 1000);
    double y = 0;
    for (int i = 0; i < n; ++i) {
        const double x = d(rng);
        y = 0.95 * y + 0.05 * x;
        line.px_re[i] = x, line.py_re[i] = y, line.px_im[i] = line.py_im[i] = 0;
    }
}

void BM_Calc_Bode(benchmark::State& state)
{
    Bench_Folders("analysis");   // the code measured logs: never into the program folder
    const int n = 65536;
    BODE_DS line;
    std::vector<double> re(n), im(n), out_re(n), out_im(n);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        fill_line(line, n, 16000);
        for (int i = 0; i < n; ++i) re[i] = line.px_re[i], im[i] = 0;
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(line.Calc_Bode());
        auto t1 = Clock::now();
        fft_rec(n, re.data(), im.data(), out_re.data(), out_im.data());
        fft_rec(n, re.data(), im.data(), out_re.data(), out_im.data());
        benchmark::DoNotOptimize(out_re.data());
        auto t2 = Clock::now();
        ours += seconds(t0, t1), plain += seconds(t1, t2);
    }
    report(state, ours, plain);
}
BENCHMARK(BM_Calc_Bode)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CurveFitting_Iteration_Worst(benchmark::State& state)
{
    Bench_Folders("analysis");   // the code measured logs: never into the program folder
    const int count = 32768;
    std::vector<double> f(count);
    for (int i = 0; i < count; ++i) f[i] = i * 0.25;
    // A peak below its valley: no damping reaches the measured ratio, so every fit runs
    // all 2000 passes; the measured curve is the model of the last candidate, so the error
    // keeps falling and all 90 candidates are tried.
    double pk_mag[1] = {-3}, pk_frq[1] = {300}, va_mag[1] = {0}, va_frq[1] = {200};
    int32_t pk_idx[1] = {1200}, va_idx[1] = {800};
    const double jb = 1e-4;
    CurveFit_CurveFitting target;
    target.Do_Curve_Fitting(0, 0, count, f.data(), 1, pk_mag, pk_frq, va_mag, va_frq, (1 + 89 * 0.1) * jb, 0);
    std::vector<double> measured(target.dModelMag.get(), target.dModelMag.get() + count);
    double ours = 0, plain = 0;
    long double sink = 0;
    for (auto _ : state) {
        CurveFit_CurveFitting fit;
        double pm[1] = {pk_mag[0]}, pf[1] = {pk_frq[0]}, vm[1] = {va_mag[0]}, vf[1] = {va_frq[0]};
        int32_t pi[1] = {pk_idx[0]};
        auto t0 = Clock::now();
        fit.CurveFitting_Iteration(0, 0, 8000, pi, va_idx, measured.data(), count, f.data(), 1, pm, pf, vm, vf, jb, 0);
        auto t1 = Clock::now();
        // 91 fits of 2 × 2000 damping evaluations and a model curve of count - 1 points.
        const long long evaluations = 91LL * (4000 + count - 1);
        const long double N[4] = {1e6L, 0, 1, 0}, D[4] = {0, 2e-4L, 0, 1e-4L};
        for (long long k = 0; k < evaluations; ++k) {
            const long double w = 1 + (k & 1023);
            const long double nr = N[0] - N[2] * w * w, ni = N[1] * w - N[3] * w * w * w;
            const long double dr = D[0] - D[2] * w * w, di = D[1] * w - D[3] * w * w * w;
            const long double m = dr * dr + di * di;
            sink += std::sqrt(((nr * dr + ni * di) * (nr * dr + ni * di) + (ni * dr - nr * di) * (ni * dr - nr * di))) / m;
        }
        benchmark::DoNotOptimize(sink);
        auto t2 = Clock::now();
        ours += seconds(t0, t1), plain += seconds(t1, t2);
    }
    report(state, ours, plain);
}
BENCHMARK(BM_CurveFitting_Iteration_Worst)->Unit(benchmark::kMillisecond)->Iterations(2);

// The additions of a growing-window average of count points with half-width limit h.
double plain_window_sums(const double* x, int count, int h)
{
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const int n = std::min(i, int(std::floor(double(i + 1) / count * h + 0.5)));
        double s = x[i];
        for (int j = 1; j <= n; ++j) s += x[i - j] + x[std::min(i + j, count - 1)];
        total += s;
    }
    return total;
}

void BM_DoSmoothMag(benchmark::State& state)
{
    Bench_Folders("analysis");   // the code measured logs: never into the program folder
    BODE_DS line;
    fill_line(line, 32768, 16000);
    line.Calc_Bode();
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        line.DoSmoothMag(3);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(plain_window_sums(line.sys_mag.get(), line.nNyquistIdx, 250));
        auto t2 = Clock::now();
        ours += seconds(t0, t1), plain += seconds(t1, t2);
    }
    report(state, ours, plain);
}
BENCHMARK(BM_DoSmoothMag)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Find_Margins(benchmark::State& state)
{
    Bench_Folders("analysis");   // the code measured logs: never into the program folder
    BODE_DS line;
    fill_line(line, 32768, 16000);
    line.Calc_Bode();
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        FindGainAndPhsMargin m;
        m.Find_Margins(line.nSize, line.nSampleFrq, line.sys_phs.get(), line.sys_mag.get(), line.sys_frq.get());
        benchmark::DoNotOptimize(m.dGainMargin);
        auto t1 = Clock::now();
        const int idx = line.nSize / 4 + 1;
        benchmark::DoNotOptimize(plain_window_sums(line.sys_mag.get(), idx, 150) +
                                 plain_window_sums(line.sys_phs.get(), idx, 150));
        auto t2 = Clock::now();
        ours += seconds(t0, t1), plain += seconds(t1, t2);
    }
    report(state, ours, plain);
}
BENCHMARK(BM_Find_Margins)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Dit_Save_Open(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path dir = Bench_Folders("analysis") / "out";
    fs::create_directories(dir);
    BODE_DS line;
    line.normalFreqData.CreateDataArray(65536);
    line.lowFreqData.CreateDataArray(65536);
    for (int i = 0; i < 65536; ++i) {
        line.normalFreqData.raw_px[i] = i, line.normalFreqData.raw_py[i] = -i;
        line.lowFreqData.raw_px[i] = 2 * i, line.lowFreqData.raw_py[i] = -2 * i;
    }
    line.bFreqLow = true;
    line.nCatchPoints = 131072;
    line.bReady = true;
    const std::string target = (dir / "big.dit").string(), plain_path = (dir / "plain.bin").string();
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        CSYS_DIST_FILE f;
        BODE_DS back;
        if (!f.Save_SysDisFileBinary_V1003(target, line) || !f.Open_SysDisFileBinary_V1003_Temp(target, back)) {
            state.SkipWithError(f.strErrMsg.c_str());
            break;
        }
        auto t1 = Clock::now();
        const size_t bytes = size_t(fs::file_size(target));
        std::vector<char> buf(bytes, 1);
        if (!bench_files::plain_replace(plain_path, buf.data(), bytes)) {
            state.SkipWithError("the plain replace of the same bytes failed");
            break;
        }
        if (std::FILE* in = std::fopen(plain_path.c_str(), "rb")) {
            benchmark::DoNotOptimize(std::fread(buf.data(), 1, bytes, in));
            std::fclose(in);
        }
        auto t2 = Clock::now();
        ours += seconds(t0, t1), plain += seconds(t1, t2);
    }
    report(state, ours, plain);
}
BENCHMARK(BM_Dit_Save_Open)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bytes of the arrays an open wrote whole (made to be written, not left as zero pages).
size_t written_array_bytes(const BODE_DS& line)
{
    size_t sum = 0;
    auto add = [&](const Bode_Array& a) {
        if (a && a.get_deleter().written) sum += a.get_deleter().bytes;
    };
    for (const Bode_Array* a : {&line.px_re, &line.px_im, &line.py_re, &line.py_im, &line.fx_re, &line.fx_im, &line.fy_re,
                                &line.fy_im, &line.raw_px, &line.raw_py, &line.sys_mag, &line.sys_phs, &line.sys_frq,
                                &line.sys_frq_log, &line.h_re, &line.h_im, &line.sys_phs_work, &line.sys_phs_mod,
                                &line.sys_mag_avg, &line.sys_mag_smooth})
        add(*a);
    for (const SysDistData* d : {static_cast<const SysDistData*>(&line.normalFreqData),
                                 static_cast<const SysDistData*>(&line.lowFreqData),
                                 static_cast<const SysDistData*>(&line.operationData)})
        for (const Bode_Array* a : {&d->px_re, &d->px_im, &d->py_re, &d->py_im, &d->fx_re, &d->fx_im, &d->fy_re, &d->fy_im,
                                    &d->raw_px, &d->raw_py, &d->sys_mag, &d->sys_phs, &d->sys_frq, &d->sys_frq_lg,
                                    &d->h_re, &d->h_im, &d->sys_phs_work, &d->sys_mag_avg, &d->sys_phs_mod})
            add(*a);
    return sum;
}

// The open alone (the save's flushes to the disk, which plain fwrite does not make, left
// out), against a plain read into a buffer already touched ("ratio_to_plain") and against a
// read into fresh memory that also first-touches as much fresh memory as the open builds,
// its arrays written whole and what it holds on the heap ("built_bytes",
// "ratio_to_fresh_floor"; the goal is 2 or less).
void BM_Dit_Open(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path dir = Bench_Folders("analysis") / "out";
    fs::create_directories(dir);
    BODE_DS line;
    line.normalFreqData.CreateDataArray(65536);
    for (int i = 0; i < 65536; ++i) line.normalFreqData.raw_px[i] = i, line.normalFreqData.raw_py[i] = -i;
    line.nCatchPoints = 65536;
    line.bReady = true;
    const std::string target = (dir / "open.dit").string();
    CSYS_DIST_FILE f;
    if (!f.Save_SysDisFileBinary_V1003(target, line)) {
        state.SkipWithError(f.strErrMsg.c_str());
        return;
    }
    const size_t bytes = size_t(fs::file_size(target));
    std::vector<char> buf(bytes);
    double ours = 0, plain = 0, fresh = 0;
    size_t built = 0;
    for (auto _ : state) {
        const size_t heap_before = bench_files::heap_in_use();
        auto t0 = Clock::now();
        BODE_DS back;
        if (!f.Open_SysDisFileBinary_V1003_Temp(target, back)) {
            state.SkipWithError(f.strErrMsg.c_str());
            return;
        }
        auto t1 = Clock::now();
        const size_t heap_after = bench_files::heap_in_use();
        built = (heap_after > heap_before ? heap_after - heap_before : 0) + written_array_bytes(back);
        if (std::FILE* in = std::fopen(target.c_str(), "rb")) {
            benchmark::DoNotOptimize(std::fread(buf.data(), 1, bytes, in));
            std::fclose(in);
        }
        auto t2 = Clock::now();
        const double floor_ms = bench_files::fresh_open_floor_ms(target, bytes, built);
        if (floor_ms < 0) {
            state.SkipWithError("the fresh floor's read failed");
            return;
        }
        ours += seconds(t0, t1), plain += seconds(t1, t2), fresh += floor_ms / 1000.0;
    }
    report(state, ours, plain);
    state.counters["built_bytes"] = double(built);
    if (fresh > 0) state.counters["ratio_to_fresh_floor"] = ours / fresh;
}
BENCHMARK(BM_Dit_Open)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Round_Completion(benchmark::State& state)
{
    Bench_Folders("analysis");   // the code measured logs: never into the program folder
    const int n = 65536;
    CSysDist_Worker w;
    w.ScpWorker_SysDist.InitCH(2);
    std::mt19937 rng(7);
    std::normal_distribution<double> d(0, 1000);
    std::vector<double> x(n), y(n);
    double v = 0;
    for (int i = 0; i < n; ++i) x[size_t(i)] = d(rng), v = 0.95 * v + 0.05 * x[size_t(i)], y[size_t(i)] = v;
    for (int c = 0; c < 2; ++c) w.ScpWorker_SysDist.Get_CH(c)->DataQue->Create_Buffer(n);
    BODE_DS line;
    double ours = 0, plain = 0;
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            CQueue_Short& q = *w.ScpWorker_SysDist.Get_CH(c)->DataQue;
            q.Reset();
            q.Push_Array((c == 0 ? x : y).data(), n);
        }
        w.BodeA.nCatchPoints = n;
        w.BodeA.nBodeType = 1;
        w.BodeA.nSampleFrq = 20000;
        w.BodeA.nHzE = 5000;
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(w.Process_Dist_Normal_Done());
        auto t1 = Clock::now();
        fill_line(line, n, 20000);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(line.Calc_Bode());
        benchmark::DoNotOptimize(line.Find_StartEnd());
        benchmark::DoNotOptimize(w.BodeA.normalFreqData.CaleFFT(20000, 5000));
        auto t3 = Clock::now();
        ours += seconds(t0, t1), plain += seconds(t2, t3);
    }
    report(state, ours, plain);
}
BENCHMARK(BM_Round_Completion)->Unit(benchmark::kMillisecond)->Iterations(3);

// A field of /proc/self/status in kB.
long status_kb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::stol(line.substr(k.size()));
    return -1;
}

// Resets the peak resident size to the current one (Linux 4.0 and later).
void reset_peak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

void BM_Setup_Peak_Memory(benchmark::State& state)
{
    Bench_Folders("analysis");   // the code measured logs: never into the program folder
    Device dev;   // a link object, not connected: the set-up only binds the queues to it
    if (!dev.CreateComm(5)) {
        state.SkipWithError("no link");
        return;
    }
    double peak_ratio = 0, reserved_ratio = 0;
    const int channels = 8;
    int samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<CSysDist_Worker>();
        w->Set_Device(&dev);
        samples = w->nQueue_Samples;
        reset_peak();
        const long before = status_kb("VmRSS");
        const long size_before = status_kb("VmSize");
        state.ResumeTiming();
        const bool ok = w->Scope_Setup_CH(channels, samples);
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError(w->strErrMsg.c_str());
            break;
        }
        const double sample_bytes = double(channels) * samples * (sizeof(double) + sizeof(uint8_t));
        peak_ratio = std::max(peak_ratio, double(status_kb("VmHWM") - before) * 1024.0 / sample_bytes);
        reserved_ratio = std::max(reserved_ratio, double(status_kb("VmSize") - size_before) * 1024.0 / sample_bytes);
        w.reset();
        state.ResumeTiming();
    }
    dev.FreeComm();
    state.counters["peak_to_sample_bytes"] = peak_ratio;
    state.counters["reserved_to_sample_bytes"] = reserved_ratio;
    state.counters["queue_samples"] = samples;
}
BENCHMARK(BM_Setup_Peak_Memory)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
