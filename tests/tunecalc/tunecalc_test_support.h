// Grids, plants and captures built for the tunecalc tests from the grid's definition,
// independently of the library's own grid code.
#pragma once

#include "tunecalc/tunecalc_internal.h"

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace tunecalc_test {

using cplx = std::complex<double>;
constexpr double pi = std::numbers::pi;

struct Grid {
    Cal_para cal{};
    std::vector<double> f;
    std::vector<cplx> z;
    std::vector<cplx> plant;
    int32_t N() const { return cal.bode_length; }
};

// Sets the device constants for the kind and lays out the grid: low-rate bins up to
// 100 Hz, then high-rate bins above 100 Hz up to the analysis limit.
inline Grid make_grid(int32_t kind, int32_t fs, int32_t low_length, int32_t high_length) {
    Grid g;
    g.cal.drive_type = kind;
    g.cal.sample_frequency = fs;
    g.cal.low_length = low_length;
    g.cal.high_length = high_length;
    g.cal.motor_inertia = 1e-4;
    if (one_touch_initial(&g.cal) != 0 || check_bode_length(&g.cal) != 0) return g;
    const double decim = kind == 1 ? 2.0 : 1.0;
    const double T_low = (kind == 1 ? 2.0 : 0.5) / fs, T_high = (kind == 1 ? 1.0 : 0.5) / fs;
    const int32_t f_max = fs / (kind == 1 ? 2 : 4);
    for (int32_t i = 0; i < low_length; ++i) {
        const double f = i * (fs / decim / low_length);
        if (f > 100.0) break;
        g.f.push_back(f);
        g.z.push_back(std::polar(1.0, -2 * pi * f * T_low));
    }
    for (int32_t k = 0; k < high_length; ++k) {
        const double f = k * (static_cast<double>(fs) / high_length);
        if (f > f_max) break;
        if (f > 100.0) {
            g.f.push_back(f);
            g.z.push_back(std::polar(1.0, -2 * pi * f * T_high));
        }
    }
    g.plant.assign(g.f.size(), cplx(1.0, 0.0));
    return g;
}

// plant(s) evaluated at every grid frequency (s = j 2 pi f); point 0 (0 Hz) takes
// point 1's value so that integrating plants stay finite.
inline void fill_plant(Grid &g, const std::function<cplx(cplx)> &P) {
    for (size_t i = 0; i < g.f.size(); ++i) {
        const double f = g.f[i] > 0.0 ? g.f[i] : g.f[1];
        g.plant[i] = P(cplx(0.0, 2 * pi * f));
    }
}

// A two-mass factor: anti-resonance at fa, resonance at fr, unit gain at 0 Hz.
inline cplx two_mass(cplx s, double fa, double fr, double za, double zr) {
    const double wa = 2 * pi * fa, wr = 2 * pi * fr;
    return (s * s + 2 * za * wa * s + wa * wa) / (s * s + 2 * zr * wr * s + wr * wr) * (wr * wr) /
           (wa * wa);
}

struct Captures {
    std::vector<double> torque_high, speed_high, torque_low, speed_low;
};

// Back-and-forth motion from rest, v = V (sin(w t) - sin(2 w t) / 2) with w = 2 pi f0,
// and torque = J dv/dt as a backward difference, sampled at fs (high) and fs / decim
// (low).
inline Captures motion(double J, double f0, int32_t fs, int32_t decim, int32_t high_length,
                       int32_t low_length, double V = 100.0) {
    Captures c;
    auto fill = [&](double rate, int32_t n, std::vector<double> &tq, std::vector<double> &sp) {
        const double T = 1.0 / rate;
        const double w = 2 * pi * f0;
        auto v = [&](int64_t k) { return V * (std::sin(w * k * T) - 0.5 * std::sin(2 * w * k * T)); };
        tq.resize(n), sp.resize(n);
        for (int32_t k = 0; k < n; ++k) {
            sp[k] = v(k);
            tq[k] = J * (v(k) - v(k - 1)) / T;
        }
    };
    fill(fs, high_length, c.torque_high, c.speed_high);
    fill(static_cast<double>(fs) / decim, low_length, c.torque_low, c.speed_low);
    return c;
}

inline const double *raw(const std::vector<cplx> &v) {
    return reinterpret_cast<const double *>(v.data());
}
inline double *raw(std::vector<cplx> &v) { return reinterpret_cast<double *>(v.data()); }

}  // namespace tunecalc_test
