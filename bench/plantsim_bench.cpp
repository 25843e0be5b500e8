#include "plantsim.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

// A 65,536-sample capture of noise through a light resonance.
struct Capture {
    std::vector<SampleRow> samples;
    std::vector<SampleRow*> in;
    std::vector<PlantResponseRow> rows;
    std::vector<PlantResponseRow*> out;

    explicit Capture(uint32_t n) : samples(n), rows(n)
    {
        std::mt19937 rng(7);
        std::normal_distribution<double> noise(0.0, 1.0);
        double y1 = 0, y2 = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const double x = noise(rng);
            const double y = 0.2 * x + 1.9 * y1 - 0.95 * y2;
            y2 = y1;
            y1 = y;
            samples[i] = {int32_t(x * 1e6), int32_t(y * 1e6)};
        }
        for (auto& s : samples)
            in.push_back(&s);
        for (auto& r : rows)
            out.push_back(&r);
    }
};

void BM_Pipeline(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    const uint32_t mode = uint32_t(state.range(1));
    Capture c(n);
    std::vector<int32_t> values(27, 0);
    values[3] = 300, values[4] = 25, values[6] = 80, values[8] = 100, values[9] = 30, values[10] = 600;
    values[11] = 2000, values[12] = 1200, values[13] = 8, values[14] = 5;
    const PipelineInfo info{16000, n, 0, mode};
    for (auto _ : state)
        benchmark::DoNotOptimize(Timeseries_To_Sys_Plant_Pipeline_DynamicIO(c.in.data(), values.data(), &info, c.out.data()));
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_Pipeline)->Args({65536, 1})->Args({65536, 2})->Args({65535, 2})->Unit(benchmark::kMillisecond);

std::vector<BodePoint> open_loop_line(uint32_t n)
{
    std::vector<BodePoint> rows(n);
    for (uint32_t i = 0; i < n; ++i) {
        const double f = 0.5 * (i + 1); // 0.5 Hz steps up to 16 kHz
        const std::complex<double> s(0.0, 2 * M_PI * f);
        const std::complex<double> L = 3e6 / (s * (s + 300.0) * (s + 2000.0));
        rows[i] = {float(f), float(20 * std::log10(std::abs(L))), float(std::arg(L) * 180 / M_PI)};
    }
    return rows;
}

void BM_FindGMPM(benchmark::State& state)
{
    const std::vector<BodePoint> rows = open_loop_line(uint32_t(state.range(0)));
    MarginPair m{};
    for (auto _ : state)
        benchmark::DoNotOptimize(FindGMPM(rows.data(), uint32_t(rows.size()), &m));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FindGMPM)->Arg(32768)->Unit(benchmark::kMicrosecond);

void BM_Bodeplot(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    std::vector<PlantPoint> plant(n);
    for (uint32_t i = 0; i < n; ++i) {
        const double f = 0.25 * (i + 1);
        const std::complex<double> s(0.0, 2 * M_PI * f);
        const std::complex<double> P = 1.0 / (s * 0.0004);
        plant[i] = {float(f), float(P.real()), float(P.imag())};
    }
    LoopTuningParams t{};
    t.inertia_ratio = 30, t.pos_gain = 35, t.vel_ff_gain = 50, t.vel_ff_filter = 50, t.speed_gain = 400;
    t.speed_int_gain = 60, t.torque_filter = 80, t.speed_filter = 25, t.notch1_freq = 1000, t.notch1_depth = 10;
    t.notch1_width = 5, t.smoothing_length = 2, t.position_mode = uint32_t(state.range(1));
    t.model_gain = 40, t.model_damping = 700;
    const LoopDriveInfo d{16000, 1500, 2000};
    std::vector<LoopResponseRow> out(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(Bodeplot_Tunning(plant.data(), &t, &d, n, 0, out.data()));
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_Bodeplot)->Args({32768, 0})->Args({32768, 0x1000})->Unit(benchmark::kMillisecond);

} // namespace
