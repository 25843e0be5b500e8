// Bandwidth table, the rules from a bandwidth to a full set of gains and filters, the
// notch deepening step, the auto-tune's open loop and its stability check.
#include "tunecalc/tunecalc_internal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace tunecalc {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

constexpr std::array<double, 10> inertia_table = {0, 1, 2, 3, 4, 5, 10, 20, 40, 300};
constexpr std::array<double, 10> bw_table = {21.997, 16.5,   14.332, 13.251, 12.403,
                                             11.831, 10.543, 9.7641, 9.1232, 8.0048};
constexpr std::array<double, 9> bw_slope_table = {-5.497,   -2.168,    -1.081,
                                                  -0.848,   -0.572,    -0.2576,
                                                  -0.07789, -0.032045, -0.004302};
constexpr std::array<double, 50> dB_ratio_table = {
    0.991821289, 1.251220703, 1.571655273, 1.983642578, 2.502441406, 2.807617188, 3.158569336,
    3.540039063, 3.967285156, 4.455566406, 5.004882813, 5.615234375, 6.301879883, 7.064819336,
    7.934570313, 8.911132813, 9.994506836, 11.21520996, 12.58850098, 14.11437988, 15.83862305,
    17.77648926, 19.9432373,  22.38464355, 25.1159668,  28.1829834,  31.61621094, 35.47668457,
    39.81018066, 44.66247559, 50.10986328, 56.2286377,  63.09509277, 70.78552246, 79.42199707,
    89.11132813, 99.99084473, 112.197876,  125.8850098, 141.2506104, 158.4777832, 177.8259277,
    199.5239258, 223.8616943, 251.1749268, 281.829834,  316.2231445, 354.8126221, 398.1018066,
    446.6705322};

}  // namespace

double BW_LOOKUP_TABLE(double P137, int32_t P231_level, const Cal_para &cal) {
    size_t s;
    double ratio = P137;
    if (cal.estimate_mode == 2 || ratio >= inertia_table.back()) {
        // Ratio mode, and ratios past the table, use the end of the last segment.
        s = 9;
        ratio = 299.0;
    } else if (!(ratio >= 0.0)) {
        // Negative (or not a number): the start of the first segment, never an
        // extrapolation to a larger bandwidth.
        s = 1;
        ratio = 0.0;
    } else {
        s = 1;
        while (inertia_table[s] <= ratio) ++s;
    }
    const int32_t level = std::clamp(P231_level, 1, 50);
    return ((ratio - inertia_table[s - 1]) * bw_slope_table[s - 1] + bw_table[s - 1]) *
           dB_ratio_table[level - 1] / two_pi;
}

void gain_assignment(double speed_BW, sPara *Gain_assignment, const Cal_para &cal) {
    sPara &p = *Gain_assignment;
    const bool ratio_mode = cal.estimate_mode == 2;
    const double w = two_pi * speed_BW;
    p.P2_00 = to_int(std::floor(0.25 * w + 0.5));
    p.P2_02 = ratio_mode ? 100 : 0;
    p.P2_04 = to_int(std::floor(w + 0.5));
    p.P2_06 = to_int(std::floor(p.P2_04 / two_pi + 0.5));
    p.P2_26 = 0;

    const double b = 8.0 * speed_BW;
    if (cal.drive_type == 2) {
        if (b < 1250.0) {
            p.P2_25 = 8, p.P2_49 = 11;
        } else if (b > 2500.0) {
            p.P2_25 = 4, p.P2_49 = 0;
        } else {
            p.P2_25 = to_int(std::ceil(10000.0 / b));
            // The lowest table cut-off not below b.
            int32_t i = 31;
            while (i > 0 && Tav_P249_TABLE[i] < b) --i;
            p.P2_49 = i;
        }
    } else if (cal.drive_type == 1) {
        const int32_t v = to_int(std::ceil(10000.0 / b));
        if (ratio_mode) {
            p.P2_25 = p.P2_49 = std::clamp(v, 30, 50);
        } else {
            p.P2_49 = std::clamp(v, 4, 50);
            p.P2_25 = std::clamp(v, 4, 8);
        }
    }

    if (ratio_mode) {
        p.P2_89 = p.P2_00;
        p.P2_90 = 500;
    } else {
        p.P2_89 = round_int(0.65 * p.P2_00);
        p.P2_90 = 850;
    }
}

int32_t filter_2dB(double BW, int32_t resonance_frequency, const Cal_para &cal) {
    double b = 8.0 * BW;
    const double fr = resonance_frequency;
    if (cal.estimate_mode == 2) {
        if (b > 333.0)
            b = 2500.0;
        else if (b < 200.0)
            return 0;
    } else {
        if (b > 2500.0) {
            b = 2500.0;
        } else if (b < 200.0) {
            return 0;
        } else if (b > 200.0 && b < 1250.0) {
            return fr <= 1.49 * b ? 1 : 2;
        }
    }
    if (fr <= 0.53 * b) return 1;
    if (fr <= 0.9 * b) return 2;
    if (fr <= 1.49 * b) return 3;
    return 4;
}

void speed_open_loop_bode(const double *bode_frequency, double speed_BW, const int32_t *notch_freq,
                          const int32_t *notch_dB, const cplx *plant, const cplx *z_inv,
                          const Cal_para &cal, const Dev_define &dev, cplx *speed_open_loop) {
    (void)bode_frequency;
    const int32_t N = cal.bode_length;
    sPara set;
    gain_assignment(speed_BW, &set, cal);
    std::vector<cplx> C(N), F25(N), F49(N), notch(N, 1.0), one(N);
    speed_controller(set.P2_04, set.P2_06, cal, dev, z_inv, C.data());
    P225_low_pass_filter(set.P2_25, cal, dev, z_inv, F25.data());
    P249_low_pass_filter(set.P2_49, cal, dev, z_inv, F49.data());
    for (int32_t k = 0; k < dev.notch_count; ++k) {
        if (notch_dB[k] == 0) continue;  // an off notch is 1 everywhere
        Notch_filter(notch_freq[k], notch_dB[k], cal, dev, z_inv, one.data());
        for (int32_t i = 0; i < N; ++i) notch[i] *= one[i];
    }
    const double J = total_inertia(cal);
    for (int32_t i = 0; i < N; ++i)
        speed_open_loop[i] = C[i] * J * F25[i] * notch[i] * plant[i] * F49[i];
}

Stability_result stability_check(const cplx *speed_open_loop, const double *bode_frequency,
                                 const int32_t *Wr_index, const double *Wr_Hz,
                                 int32_t resonance_number, const Cal_para &cal,
                                 const Dev_define &dev) {
    const int32_t N = cal.bode_length;
    const double *f = bode_frequency;
    std::vector<double> raw(N), M(N), Phi(N);
    for (int32_t i = 0; i < N; ++i) raw[i] = mag_dB(speed_open_loop[i]);
    if (!SmoothSpectrum(cal.smooth_rank, raw.data(), N, M.data()))
        throw refusal(TUNECALC_STATUS_BAD_GRID);
    modify_phase(N, speed_open_loop, bode_frequency, raw.data());
    if (!SmoothSpectrum(cal.smooth_rank, raw.data(), N, Phi.data()))
        throw refusal(TUNECALC_STATUS_BAD_GRID);

    // The search ends 20 points before the notch frequency limit.
    int32_t e = N - 20;
    for (int32_t i = 1; i < N; ++i)
        if (f[i] >= dev.notch_max_freq) {
            e = i - 20;
            break;
        }

    Stability_result r;
    r.gain_margine.fill(5555);
    r.phase_margine.fill(5555);
    // A crossing counts only when the curve stays across it for ten points; the last
    // point read is e + 10, which is inside the grid.
    auto stays_below = [&](const std::vector<double> &v, int32_t i, double level) {
        for (int32_t j = i; j <= i + 9; ++j)
            if (!(v[j] < level)) return false;
        return true;
    };
    int32_t found = 0;
    for (int32_t i = 2; i <= e + 1 && found < 5; ++i) {
        if (Phi[i - 1] >= -180.0 && Phi[i] < -180.0 && stays_below(Phi, i, -180.0)) {
            r.gain_margine[found] = to_int(std::floor(-M[i]));
            r.gain_margine_freq[found] = to_int(std::floor(f[i] + 0.5));
            if (found == 0) r.resonance_search_index = i;
            ++found;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    found = 0;
    for (int32_t i = 2; i <= e + 1 && found < 5; ++i) {
        if (M[i - 1] >= 0.0 && M[i] < 0.0 && stays_below(M, i, 0.0)) {
            r.phase_margine[found] = to_int(std::floor(Phi[i] + 180.0));
            r.phase_margine_freq[found] = to_int(std::floor(f[i] + 0.5));
            ++found;
        }
    }

    // Highest resonance past the first phase crossing, snapped to a plant resonance
    // within 0.02 decade.
    if (r.resonance_search_index != 0) {
        for (int32_t i = r.resonance_search_index; i <= e - 1; ++i)
            if (i == r.resonance_search_index || M[i] > r.resonance_dB)
                r.resonance_dB = M[i], r.resonance_Hz = f[i];
        const double q = std::pow(10.0, 0.02);
        for (int32_t k = 0; k < resonance_number; ++k) {
            if (r.resonance_Hz / q < Wr_Hz[k] && Wr_Hz[k] < r.resonance_Hz * q) {
                if (Wr_index[k] >= 0 && Wr_index[k] < N) {
                    r.resonance_dB = M[Wr_index[k]];
                    r.resonance_Hz = Wr_Hz[k];
                }
                break;
            }
        }
    }
    return r;
}

}  // namespace tunecalc
