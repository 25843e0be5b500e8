// One real transform of 65,536 float32 samples: the FFT worker's engine (Eigen's FFT on
// kissfft, half spectrum, as the worker sets it up) against FFTW's r2c plan made with
// FFTW_ESTIMATE and with FFTW_MEASURE, all three timed in the same iteration. Counters
// "ratio_to_fftw_estimate" and "ratio_to_fftw_measure" (our time divided by FFTW's; FFTW
// is expected to be several times faster, no bar is set). Then DO_FFT of a 16-channel
// capture with N = 65,536 against sixteen bare transforms of the same length: counter
// "ratio_to_bare" (the goal is 1.3 or less: the mean, centring and magnitudes are cheap
// beside the transform).
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "Scope/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <unsupported/Eigen/FFT>

#include <chrono>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kN = 65536;

std::vector<float> signal_of(int c)
{
    std::vector<float> x(kN);
    for (int i = 0; i < kN; ++i) x[size_t(i)] = float(100 * std::sin(0.013 * (c + 1) * i) + 3 * std::cos(0.7 * i) + c);
    return x;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_RealTransform_Ours_vs_FFTW(benchmark::State& state)
{
    const std::vector<float> x = signal_of(0);
    Eigen::FFT<float> ours;
    ours.SetFlag(Eigen::FFT<float>::HalfSpectrum);
    std::vector<std::complex<float>> out(kN / 2 + 1);
    ours.fwd(out.data(), x.data(), kN);   // tables made before timing, as Init_Array does

    float* in = fftwf_alloc_real(kN);
    fftwf_complex* bins = fftwf_alloc_complex(kN / 2 + 1);
    fftwf_plan est = fftwf_plan_dft_r2c_1d(kN, in, bins, FFTW_ESTIMATE);
    fftwf_plan meas = fftwf_plan_dft_r2c_1d(kN, in, bins, FFTW_MEASURE);   // overwrites in
    double t_ours = 0, t_est = 0, t_meas = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours.fwd(out.data(), x.data(), kN);
        benchmark::DoNotOptimize(out.data());
        auto t1 = Clock::now();
        std::copy(x.begin(), x.end(), in);
        auto t2 = Clock::now();
        fftwf_execute(est);
        benchmark::DoNotOptimize(bins);
        auto t3 = Clock::now();
        std::copy(x.begin(), x.end(), in);
        auto t4 = Clock::now();
        fftwf_execute(meas);
        benchmark::DoNotOptimize(bins);
        auto t5 = Clock::now();
        t_ours += seconds(t1 - t0);
        t_est += seconds(t3 - t2);
        t_meas += seconds(t5 - t4);
    }
    state.counters["ours_ms"] = 1e3 * t_ours / double(state.iterations());
    state.counters["fftw_estimate_ms"] = 1e3 * t_est / double(state.iterations());
    state.counters["fftw_measure_ms"] = 1e3 * t_meas / double(state.iterations());
    state.counters["ratio_to_fftw_estimate"] = t_ours / t_est;
    state.counters["ratio_to_fftw_measure"] = t_ours / t_meas;
    fftwf_destroy_plan(est);
    fftwf_destroy_plan(meas);
    fftwf_free(in);
    fftwf_free(bins);
}
BENCHMARK(BM_RealTransform_Ours_vs_FFTW)->Unit(benchmark::kMillisecond);

void BM_DO_FFT_16_Channels_vs_Bare(benchmark::State& state)
{
    CSCOPE_WORKER w;
    w.InitCH(16);
    w.ScpType = 503;
    std::vector<std::vector<float>> xs;
    for (int c = 0; c < 16; ++c) {
        xs.push_back(signal_of(c));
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
    f.Init_Array(&w);
    Eigen::FFT<float> bare;
    bare.SetFlag(Eigen::FFT<float>::HalfSpectrum);
    std::vector<std::complex<float>> out(kN / 2 + 1);
    bare.fwd(out.data(), xs[0].data(), kN);
    double t_do = 0, t_bare = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        f.DO_FFT();
        auto t1 = Clock::now();
        for (int c = 0; c < 16; ++c) {
            bare.fwd(out.data(), xs[size_t(c)].data(), kN);
            benchmark::DoNotOptimize(out.data());
        }
        auto t2 = Clock::now();
        t_do += seconds(t1 - t0);
        t_bare += seconds(t2 - t1);
    }
    state.counters["do_fft_ms"] = 1e3 * t_do / double(state.iterations());
    state.counters["bare_ms"] = 1e3 * t_bare / double(state.iterations());
    state.counters["ratio_to_bare"] = t_do / t_bare;
}
BENCHMARK(BM_DO_FFT_16_Channels_vs_Bare)->Unit(benchmark::kMillisecond);

} // namespace
