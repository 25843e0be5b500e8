// The FFT worker's real transform (spectrum::Real_Fft, float32, half spectrum) against
// FFTW's r2c plan made with FFTW_ESTIMATE (FFTW is GPL: the speed reference here only), at
// every length the FFT view can take: N is the largest power of two below the range the
// person drags, so each power of two from 2 up to 2^21 (a capture's channel holds up to
// 2,400,000 samples). Both are timed in the same iteration, a small N many times over, and
// their bins must agree. Counter "ratio_to_fftw_estimate": our time over FFTW's over all
// iterations (the goal is 2 or less).
//
// Then DO_FFT of a 16-channel capture with N = 65,536 (the means, the centring, the
// transforms and the magnitudes with their extremes) against sixteen bare transforms of the
// engine ("ratio_to_bare") and against sixteen FFTW transforms ("ratio_to_fftw_estimate").
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Real_Fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<float> signal_of(int c, int n)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[size_t(i)] = float(100 * std::sin(0.013 * (c + 1) * i) + 3 * std::cos(0.7 * i) + c);
    return x;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// FFTW's r2c plan of n samples (FFTW_ESTIMATE) with its own arrays.
struct Fftw_Plan {
    explicit Fftw_Plan(int n)
        : in(fftwf_alloc_real(size_t(n))), bins(fftwf_alloc_complex(size_t(n / 2 + 1))),
          plan(in && bins ? fftwf_plan_dft_r2c_1d(n, in, bins, FFTW_ESTIMATE) : nullptr)
    {
    }
    ~Fftw_Plan()
    {
        if (plan) fftwf_destroy_plan(plan);
        fftwf_free(in);
        fftwf_free(bins);
    }
    float* in;
    fftwf_complex* bins;
    fftwf_plan plan;
};

void BM_RealTransform_Ours_vs_FFTW(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<float> x = signal_of(0, n);
    spectrum::Real_Fft ours(n);
    std::vector<std::complex<float>> out(size_t(n / 2 + 1));
    Fftw_Plan fftw(n);
    if (!fftw.plan) {
        state.SkipWithError("no FFTW plan");
        return;
    }
    std::copy(x.begin(), x.end(), fftw.in);
    // Enough transforms in a row that each side's time is well above the clock's grain.
    const int reps = std::max(1, (1 << 21) / n);
    double t_ours = 0, t_fftw = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int r = 0; r < reps; ++r) {
            ours.Forward(x.data(), out.data());
            benchmark::DoNotOptimize(out.data());
        }
        const auto t1 = Clock::now();
        for (int r = 0; r < reps; ++r) {
            fftwf_execute(fftw.plan);
            benchmark::DoNotOptimize(fftw.bins);
        }
        const auto t2 = Clock::now();
        t_ours += seconds(t1 - t0);
        t_fftw += seconds(t2 - t1);
    }
    // The two agree, or the time compares nothing.
    double worst = 0, peak = 0;
    for (int k = 0; k <= n / 2; ++k) {
        const std::complex<float> f(fftw.bins[k][0], fftw.bins[k][1]);
        worst = std::max(worst, double(std::abs(out[size_t(k)] - f)));
        peak = std::max(peak, double(std::abs(f)));
    }
    if (worst > 1e-5 * peak) {
        state.SkipWithError("the engine's bins differ from FFTW's");
        return;
    }
    const double per = double(state.iterations()) * reps;
    state.counters["ours_us"] = 1e6 * t_ours / per;
    state.counters["fftw_estimate_us"] = 1e6 * t_fftw / per;
    state.counters["ratio_to_fftw_estimate"] = t_ours / t_fftw;
}
BENCHMARK(BM_RealTransform_Ours_vs_FFTW)->RangeMultiplier(2)->Range(2, 1 << 21)->Unit(benchmark::kMicrosecond);

void BM_DO_FFT_16_Channels_vs_Bare(benchmark::State& state)
{
    constexpr int kN = 65536;
    CSCOPE_WORKER w;
    w.InitCH(16);
    w.ScpType = 503;
    std::vector<std::vector<float>> xs;
    for (int c = 0; c < 16; ++c) {
        xs.push_back(signal_of(c, kN));
        CSCP_CHITEM_II& ch = *w.Get_CH(c);
        ch.Used = ch.Show = true;
        ch.DataQue->Create_Buffer(kN + 2);
        for (float v : xs.back()) ch.DataQue->Push(v);
        ch.DataQue->Push(0);
        ch.DataQue->Push(0);
        ch.FFT_start = 0;
        ch.FFT_end = kN + 1;
    }
    CScopeFFT_Worker f;
    if (!f.Init_Array(&w) || f.nFFT_Point_Size != kN) {
        state.SkipWithError("the FFT worker took no capture");
        return;
    }
    spectrum::Real_Fft bare(kN);
    std::vector<std::complex<float>> out(kN / 2 + 1);
    Fftw_Plan fftw(kN);
    if (!fftw.plan) {
        state.SkipWithError("no FFTW plan");
        return;
    }
    double t_do = 0, t_bare = 0, t_fftw = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!f.DO_FFT()) {
            state.SkipWithError("DO_FFT failed");
            return;
        }
        const auto t1 = Clock::now();
        for (int c = 0; c < 16; ++c) {
            bare.Forward(xs[size_t(c)].data(), out.data());
            benchmark::DoNotOptimize(out.data());
        }
        const auto t2 = Clock::now();
        for (int c = 0; c < 16; ++c) {
            std::copy(xs[size_t(c)].begin(), xs[size_t(c)].end(), fftw.in);
            fftwf_execute(fftw.plan);
            benchmark::DoNotOptimize(fftw.bins);
        }
        const auto t3 = Clock::now();
        t_do += seconds(t1 - t0);
        t_bare += seconds(t2 - t1);
        t_fftw += seconds(t3 - t2);
    }
    state.counters["do_fft_ms"] = 1e3 * t_do / double(state.iterations());
    state.counters["bare_ms"] = 1e3 * t_bare / double(state.iterations());
    state.counters["fftw_estimate_ms"] = 1e3 * t_fftw / double(state.iterations());
    state.counters["ratio_to_bare"] = t_do / t_bare;
    state.counters["ratio_to_fftw_estimate"] = t_do / t_fftw;
}
BENCHMARK(BM_DO_FFT_16_Channels_vs_Bare)->Unit(benchmark::kMillisecond);

} // namespace
