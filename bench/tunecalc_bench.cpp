// The two heavy exports on the captures the drive delivers: 65536 high-rate and 16384
// low-rate samples at 16 kHz (kind 1: a grid of 32564 points).
#include "tunecalc/tunecalc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

struct Prediction {
    Cal_para cal{};
    std::vector<double> th, sh, tl, sl, plant, z, f;
};

// Back-and-forth motion from rest through a two-mass load (anti-resonance 300 Hz,
// resonance 450 Hz), torque = J dv/dt plus a little measurement noise.
Prediction make_prediction() {
    Prediction p;
    p.cal.drive_type = 1;
    p.cal.sample_frequency = 16000;
    p.cal.low_length = 16384;
    p.cal.high_length = 65536;
    p.cal.motor_inertia = 1e-4;
    one_touch_initial(&p.cal);
    check_bode_length(&p.cal);
    const double J = 3e-4;
    uint32_t seed = 12345;
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) - 0.5;
    };
    auto capture = [&](double rate, int32_t n, std::vector<double> &tq, std::vector<double> &sp) {
        tq.resize(n), sp.resize(n);
        const double w = 2 * pi * 2.0;
        auto v = [&](int64_t k) { return 100.0 * (std::sin(w * k / rate) - 0.5 * std::sin(2 * w * k / rate)); };
        for (int32_t k = 0; k < n; ++k) {
            sp[k] = v(k) + 0.01 * noise();
            tq[k] = J * (v(k) - v(k - 1)) * rate + 0.01 * noise();
        }
    };
    capture(16000.0, 65536, p.th, p.sh);
    capture(8000.0, 16384, p.tl, p.sl);
    const size_t n = p.cal.bode_length;
    p.plant.resize(2 * n), p.z.resize(2 * n), p.f.resize(n);
    plant_bode(p.th.data(), p.sh.data(), p.tl.data(), p.sl.data(), &p.cal, p.plant.data(), p.z.data(),
               p.f.data());
    // Replace the measured response by a two-mass plant so the climb meets a resonance.
    for (size_t i = 0; i < n; ++i) {
        const std::complex<double> s(0.0, 2 * pi * std::max(p.f[i], p.f[1]));
        const double wa = 2 * pi * 300, wr = 2 * pi * 450;
        const auto P = 1.0 / (J * s) * (s * s + 0.04 * wa * s + wa * wa) /
                       (s * s + 0.04 * wr * s + wr * wr) * (wr * wr / (wa * wa));
        p.plant[2 * i] = P.real(), p.plant[2 * i + 1] = P.imag();
    }
    p.cal.inertia_ratio_estimate = 20;
    return p;
}

void BM_inertia_estimate(benchmark::State &state) {
    Prediction p = make_prediction();
    for (auto _ : state) {
        Cal_para cal = p.cal;
        benchmark::DoNotOptimize(inertia_estimate(p.th.data(), p.sh.data(), p.tl.data(), p.sl.data(),
                                                  p.plant.data(), p.f.data(), &cal));
    }
}
BENCHMARK(BM_inertia_estimate)->Unit(benchmark::kMillisecond);

void BM_freq_auto_tune(benchmark::State &state) {
    Prediction p = make_prediction();
    for (auto _ : state) {
        sParas sets;
        benchmark::DoNotOptimize(freq_auto_tune(p.plant.data(), p.f.data(), p.z.data(), &p.cal, &sets));
        benchmark::DoNotOptimize(sets);
    }
}
BENCHMARK(BM_freq_auto_tune)->Unit(benchmark::kMillisecond);

void BM_plant_bode(benchmark::State &state) {
    Prediction p = make_prediction();
    for (auto _ : state)
        benchmark::DoNotOptimize(plant_bode(p.th.data(), p.sh.data(), p.tl.data(), p.sl.data(), &p.cal,
                                            p.plant.data(), p.z.data(), p.f.data()));
}
BENCHMARK(BM_plant_bode)->Unit(benchmark::kMillisecond);

}  // namespace
