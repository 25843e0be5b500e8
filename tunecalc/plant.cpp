// Plant response from the captures, the anti-resonance/resonance search and the load
// inertia estimate.
#include "tunecalc/tunecalc_internal.h"

#include <cmath>
#include <numbers>

namespace tunecalc {

namespace {
constexpr double two_pi = 2.0 * std::numbers::pi;
}

void plant_bode_impl(const double *torque_high, const double *speed_high, const double *torque_low,
                     const double *speed_low, const Cal_para &cal, const Dev_define &dev, cplx *plant,
                     cplx *z_inv, double *bode_frequency) {
    if (!device_constants_valid(dev)) throw refusal(TUNECALC_STATUS_NOT_INITIALISED);
    // Transform first, so a failure leaves the caller's arrays untouched.
    if (!is_power_of_two(cal.high_length) || !is_power_of_two(cal.low_length))
        throw refusal(TUNECALC_STATUS_TRANSFORM_FAILED);
    std::vector<cplx> H_high(cal.high_length), H_low(cal.low_length);
    const bool ok_high = fft_fun(H_high.data(), cal.high_length, torque_high, speed_high);
    const bool ok_low = fft_fun(H_low.data(), cal.low_length, torque_low, speed_low);
    if (!ok_high || !ok_low) throw refusal(TUNECALC_STATUS_TRANSFORM_FAILED);

    // The caller sized the arrays from check_bode_length; a record that disagrees with
    // the captures would make us write past them.
    const Grid_lengths g = count_bode_grid(cal, dev);
    if (g.bode_length != cal.bode_length || g.low_bode_length != cal.low_bode_length)
        throw refusal(TUNECALC_STATUS_BAD_GRID);
    if (cal.bode_length < 1) throw refusal(TUNECALC_STATUS_BAD_GRID);

    const double fs = cal.sample_frequency;
    const double df_low = (fs / dev.low_decimation) / cal.low_length;
    const double df_high = fs / cal.high_length;
    const int32_t f_max = cal.sample_frequency / dev.high_freq_divisor;
    const double T_low = low_period(cal, dev), T_high = high_period(cal, dev);

    int32_t n = 0;
    for (int32_t i = 0; i < cal.low_length && n < cal.bode_length; ++i) {
        const double f = i * df_low;
        if (f > 100.0) break;
        bode_frequency[n] = f;
        z_inv[n] = std::polar(1.0, -two_pi * f * T_low);
        plant[n] = H_low[i];
        ++n;
    }
    for (int32_t k = 0; k < cal.high_length && n < cal.bode_length; ++k) {
        const double f = k * df_high;
        if (f > f_max) break;
        if (f > 100.0) {
            bode_frequency[n] = f;
            z_inv[n] = std::polar(1.0, -two_pi * f * T_high);
            plant[n] = H_high[k];
            ++n;
        }
    }

    // Divide out the P2-49 filter that was active while the captures were taken.
    std::vector<cplx> F(cal.bode_length);
    P249_low_pass_filter(cal.P2_49_value, cal, dev, z_inv, F.data());
    for (int32_t i = 0; i < n; ++i) plant[i] /= F[i];
}

Resonance_list Wa_Wr_search(const cplx *plant, const double *bode_frequency, const Cal_para &cal,
                            const Dev_define &dev) {
    const int32_t N = cal.bode_length;
    const double *f = bode_frequency;
    std::vector<double> mag(N), sm(N);
    for (int32_t i = 0; i < N; ++i) mag[i] = mag_dB(plant[i]);
    int32_t s = 0;
    for (int32_t i = 0; i < N; ++i)
        if (f[i] > 0.0) {
            s = i;
            break;
        }
    for (int32_t i = 0; i < s; ++i) sm[i] = mag[i];
    if (!SmoothSpectrum(cal.smooth_rank, mag.data() + s, N - s, sm.data() + s))
        throw refusal(TUNECALC_STATUS_BAD_GRID);

    Resonance_list r;
    const int32_t f_max = cal.sample_frequency / dev.high_freq_divisor;
    enum class State { falling, valley, rising } state = State::falling;
    double P = sm[0], V = sm[0], fP = 0.0, fV = 0.0, fa = 0.0;
    int32_t iP = 0, iV = 0, ia = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < N; ++i) {
        if (state == State::falling) {
            if (sm[i] > P) P = sm[i], fP = f[i], iP = i;
            if (P - sm[i] > 8.0 && f[i] > 2.0) {
                V = sm[i], fV = f[i], iV = i;
                state = State::valley;
            }
        } else if (state == State::valley) {
            if (sm[i] < V) V = sm[i], fV = f[i], iV = i;
            // A valley close above two close pairs merges them: drop the last pair.
            if (n >= 2) {
                const double h = std::log10(r.Wr_Hz[n - 2] / r.Wa_Hz[n - 2]);
                if (std::log10(r.Wa_Hz[n - 1] / r.Wr_Hz[n - 2]) < 0.2 && h < 0.2 && fa > 100.0 &&
                    std::log10(f[i] / r.Wr_Hz[n - 1]) / h > 5.0)
                    --n;
            }
            if (sm[i] - V > 6.0 && std::log10(f[i] / fV) > 0.01) {
                fa = fV, ia = iV;
                P = sm[i], fP = f[i], iP = i;
                state = State::rising;
            }
        } else {
            if (sm[i] > P) P = sm[i], fP = f[i], iP = i;
            if (P - sm[i] > 8.0 && std::log10(f[i] / fP) > 0.01) {
                bool skip = false;
                if (n > 0) {
                    const double g = std::log10(fP / fa);
                    skip = g < 0.2 && std::log10(fa / r.Wr_Hz[n - 1]) < 0.2 && fa > 100.0 &&
                           std::log10(r.Wr_Hz[n - 1] / r.Wa_Hz[n - 1]) / g > 5.0;
                }
                if (fa < f_max && !skip) {
                    r.Wa_dB[n] = mag[ia];
                    r.Wr_dB[n] = mag[iP];
                    r.Wa_Hz[n] = fa;
                    r.Wr_Hz[n] = fP;
                    r.Wa_index[n] = ia;
                    r.Wr_index[n] = iP;
                    ++n;
                }
                P = V = sm[i];
                fP = fV = f[i];
                iP = iV = i;
                state = State::falling;
            }
        }
        if (n > 5) {  // a sixth pair is found but not reported
            n = 5;
            break;
        }
        if (f[i] > f_max) break;
    }
    r.resonance_number = n;
    for (int32_t k = n; k < 6; ++k) {
        r.Wa_index[k] = 0, r.Wa_Hz[k] = 0.0, r.Wa_dB[k] = 0.0;
        r.Wr_index[k] = 0, r.Wr_Hz[k] = 0.0, r.Wr_dB[k] = 0.0;
    }
    return r;
}

namespace {

struct Fit {
    double q = 0.0;  // correlation
    double R = 0.0;  // ratio
    int32_t c = 0;   // segment count
};

// y[0] = x[0], y[n] = y[n-1] + (x[n] - y[n-1]) 2 pi fc T
void first_order(const double *x, int32_t len, double fc, double T, std::vector<double> &y) {
    const double k = two_pi * fc * T;
    y[0] = x[0];
    for (int32_t n = 1; n < len; ++n) y[n] = y[n - 1] + (x[n] - y[n - 1]) * k;
}

// One pass of the time-domain estimate over one capture: torque integral against
// speed change over the motion segments, for each cut-off and segment divisor.
Fit inertia_pass(const double *torque, const double *speed, int32_t len, double T, int32_t fc_first,
                 int32_t fc_last, int32_t m, const Cal_para &cal) {
    Fit best;
    if (len < 1 || fc_first > fc_last) return best;
    std::vector<double> tf(len), vf(len);
    std::vector<double> pos_x, pos_y, neg_x, neg_y;
    for (int32_t fc = fc_first; fc <= fc_last; ++fc) {
        first_order(torque, len, fc, T, tf);
        first_order(speed, len, fc, T, vf);
        int32_t p = 0;
        double A = std::abs(vf[0]);
        for (int32_t n = 1; n < len; ++n)
            if (std::abs(vf[n]) > A) A = std::abs(vf[n]), p = n;
        const double theta = 0.1 * A;

        for (double d = 4.0; d <= 15.0; d += 0.1) {
            const int32_t L = round_int(p / d);
            // A peak within the first samples leaves no segment to walk.
            if (L < 1) throw refusal(TUNECALC_STATUS_PEAK_AT_START);
            const double K = (static_cast<double>(L - 1) / L) * T;
            pos_x.clear(), pos_y.clear(), neg_x.clear(), neg_y.clear();
            bool seen_pos = false, seen_neg = false;
            int32_t cycles = 0;
            for (int64_t s = 0; s + L - 1 < len && s <= 6 * int64_t{p}; s += L) {
                const int64_t last = s + L - 1;
                const double dv = vf[last] - vf[s];
                double sum = 0.0;
                bool above = true;
                for (int64_t j = s; j <= last; ++j) {
                    sum += tf[j];
                    if (std::abs(vf[j]) < theta) above = false;
                }
                const double I = K * sum;
                if (std::abs(dv) > theta && above) {
                    if (vf[s] > 0.0)
                        pos_x.push_back(dv), pos_y.push_back(I), seen_pos = true;
                    else
                        neg_x.push_back(dv), neg_y.push_back(I), seen_neg = true;
                }
                if (seen_pos && seen_neg) {
                    ++cycles;
                    seen_pos = seen_neg = false;
                    if (cycles == 2) break;
                }
            }
            const bool positive = vf[p] > 0.0;
            const std::vector<double> &xs = positive ? pos_x : neg_x;
            const std::vector<double> &ys = positive ? pos_y : neg_y;
            const int32_t c = static_cast<int32_t>(xs.size());
            // A negative list of exactly the minimum count is not fitted.
            if (positive ? c < m : c <= m) continue;

            double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
            for (int32_t j = 0; j < c; ++j) {
                sx += xs[j], sy += ys[j];
                sxx += xs[j] * xs[j], syy += ys[j] * ys[j], sxy += xs[j] * ys[j];
            }
            const double Sxx = sxx - sx * sx / c, Syy = syy - sy * sy / c, Sxy = sxy - sx * sy / c;
            const double r = Sxy / std::sqrt(Sxx * Syy);
            const double J = (sxy - sx * sy / c) / (sxx - sx * sx / c);
            const double R = cal.estimate_mode == 2 ? J : J / cal.motor_inertia - 1.0;
            if (r > 0.99 && R > -0.2 && R < 0.0)
                best = Fit{r, 0.0, c};
            else if (r > best.q && R > best.R)
                best = Fit{r, R, c};
        }
    }
    return best;
}

}  // namespace

int32_t inertia_estimate_impl(const double *torque_high, const double *speed_high,
                              const double *torque_low, const double *speed_low, const cplx *plant,
                              const double *bode_frequency, Cal_para &cal, const Dev_define &dev) {
    if (cal.high_length < 1 || cal.low_length < 0) throw refusal(TUNECALC_STATUS_BAD_LENGTH);
    const Resonance_list res = Wa_Wr_search(plant, bode_frequency, cal, dev);

    const Fit A = inertia_pass(torque_high, speed_high, cal.high_length, high_period(cal, dev), 5,
                               10, 6, cal);
    if (cal.low_length == 0) return 24;
    const int32_t c_max = res.Wa_Hz[0] < 10.0 ? round_int(res.Wa_Hz[0]) : 10;
    const Fit B =
        inertia_pass(torque_low, speed_low, cal.low_length, low_period(cal, dev), 2, c_max, 5, cal);

    Fit chosen = B;
    int32_t m = 5;
    if (A.q > B.q && A.q > 0.9) chosen = A, m = 6;
    if (chosen.q < 0.9) {
        chosen = A, m = 6;
        if (cal.estimate_mode != 2) {
            // Frequency-domain fallback: the plant below the first anti-resonance against a
            // pure inertia (1 + rho) motor_inertia, weighted toward low frequencies.
            const int32_t ka = std::min(res.Wa_index[0], cal.bode_length - 1);
            int32_t i0 = 1;
            if (ka >= 1) {
                double best = mag_dB(plant[1]);
                for (int32_t k = 2; k <= ka; ++k) {
                    const double v = mag_dB(plant[k]);
                    if (v > best) best = v, i0 = k;
                }
            }
            double rho_best = 0.0, E_best = 0.0;
            bool first = true;
            for (double rho = 0.0; rho <= 100.0; rho += 0.1) {
                double E = 0.0;
                for (int32_t k = i0; k <= ka; ++k)
                    E += std::abs((std::abs(plant[k]) -
                                   1.0 / (two_pi * bode_frequency[k] * (1.0 + rho) * cal.motor_inertia)) *
                                  (ka - k));
                if (first || E < E_best) E_best = E, rho_best = rho, first = false;
            }
            if (rho_best > A.R) chosen.R = rho_best, chosen.q = 2.0;
        }
    }

    const double R = std::min(chosen.R, 200.0);
    cal.inertia_ratio_estimate = round_int(10.0 * R);
    cal.inertia_fit_quality = chosen.q;
    if (chosen.c < m) return 21;
    if (R < 0.0) {
        cal.inertia_ratio_estimate = 0;
        return 22;
    }
    if (chosen.q < 0.9) return 23;
    if (cal.estimate_mode == 2 && cal.inertia_ratio_estimate == 0) return 25;
    return 0;
}

}  // namespace tunecalc
