// The chain fit of the vibration points and the automatic inertia search around it.
#include "analysis/CurveFit_CurveFitting.h"

#include "analysis/Checked_Math.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kTwoPi = 6.28318530717959;
constexpr double kErrStart = 4294967295.0;

} // namespace

void CurveFit_CurveFitting::curve_fitting(int motor_kind, int p137, double* params, double* phs, double* mag, int count,
                                          const double* frq, int n, const double* peak_mag, const double* peak_frq,
                                          const double* valley_mag, const double* valley_frq, double x)
{
    std::string where;
    try {
        if (n < 0) throw platform::app_error("negative order");
        const size_t un = size_t(n);
        std::vector<double> wa(un), wr(un), rho(un), N(2 * un + 2, 0.0), D(2 * un + 2, 0.0), J(un + 1, 0.0), K(un, 0.0),
            C(un, 0.0);
        const double two_pi = 2 * 3.141592653589793;
        for (int i = 0; i < n; ++i) {
            wa[i] = two_pi * valley_frq[i];
            wr[i] = two_pi * peak_frq[i];
            rho[i] = checked_pow(10, (peak_mag[i] - valley_mag[i]) / 20);
        }
        for (int p = 0; p <= n - 2; ++p)
            for (int k = 0; k <= n - p - 2; ++k)
                if (wa[k] < wa[k + 1]) {
                    std::swap(wa[k], wa[k + 1]);
                    std::swap(wr[k], wr[k + 1]);
                    std::swap(rho[k], rho[k + 1]);
                }
        // Undamped model: zeros at the anti-resonances, poles at the resonances.
        N[0] = 1;
        D[1] = x;
        int ln = 1, ld = 2;
        for (int i = 0; i < n; ++i) {
            const double za[3] = {wa[i] * wa[i], 0, 1}, zr[3] = {wr[i] * wr[i], 0, 1};
            Poly_Mul(za, 3, N.data(), ln, N.data());
            Poly_Mul(zr, 3, D.data(), ld, D.data());
            ln += 2;
            ld += 2;
        }
        if (motor_kind == 2) {
            const double l = p137 * 0.1;
            if (n >= 1) {
                const double m = (wa[0] / wr[0]) * (wa[0] / wr[0]);
                J[0] = l * m;
                J[1] = l - l * m;
                K[0] = wa[0] * wa[0] * J[1];
            } else {
                J[0] = l;   // no point: the rigid model 1/(l·s)
            }
        } else if (!Ladder_From_Poly(N.data(), D.data(), n, J.data(), K.data())) {
            // A polynomial without a usable continued fraction: J and K stay 0.
            std::fill(J.begin(), J.end(), 0.0);
            std::fill(K.begin(), K.end(), 0.0);
        }
        for (int i = 0; i < n; ++i) C[i] = 0.01;
        const int passes = n <= 1 ? 2000 : 500;
        const double step = n <= 1 ? 0.001 : 0.005;
        for (int pass = 0; pass < passes; ++pass) {
            Poly_From_Ladder(J.data(), K.data(), C.data(), n, N.data(), D.data());
            bool changed = false;
            for (int j = 0; j < n; ++j) {
                double a = 0, r = 0, ph = 0;
                GetGain(N.data(), D.data(), n, wa[j], a, ph);
                GetGain(N.data(), D.data(), n, wr[j], r, ph);
                const double e = rho[j] - r / a;
                if (std::fabs(e) > rho[j] / 100) {
                    C[j] = C[j] - step * C[j] * e;
                    changed = true;
                }
                if (C[j] < 0) C[j] = 0;
            }
            if (!changed) break;
        }
        for (int i = 1; i < count; ++i) {
            where = "i = " + std::to_string(i);
            double m = 0, p = 0;
            GetGain(N.data(), D.data(), n, kTwoPi * frq[i], m, p);
            mag[i] = 20 * std::log10(m);
            phs[i] = p;
        }
        for (int i = 0; i <= n; ++i) params[i] = J[i];
        for (int i = 0; i < n; ++i) params[n + 1 + i] = K[i];
        for (int i = 0; i < n; ++i) params[2 * n + 1 + i] = C[i];
    } catch (...) {
        ErrMsg::Log_Err(404, where, ErrMsg::Name_At::First);
    }
}

void CurveFit_CurveFitting::Do_Curve_Fitting(int motor_kind, int p137, int count, const double* frq, int n,
                                             const double* peak_mag, const double* peak_frq, const double* valley_mag,
                                             const double* valley_frq, double x, double p249)
{
    Calc_P249_Filter_Curve(frq, count, p249);
    nOrder = n;
    Free_Curves();
    dModelMag = New_Doubles(count);
    dModelPhs = New_Doubles(count);
    dParams = New_Doubles(3 * n + 1);
    curve_fitting(motor_kind, p137, dParams.get(), dModelPhs.get(), dModelMag.get(), count, frq, n, peak_mag, peak_frq,
                  valley_mag, valley_frq, x);
    Add_Filter_Curve();
    bFitted = true;
}

void CurveFit_CurveFitting::CurveFitting_Iteration(int motor_kind, int p137, int upper_hz, int32_t* peak_idx,
                                                   const int32_t* /*valley_idx*/, const double* measured, int count,
                                                   const double* frq, int n, double* peak_mag, double* peak_frq,
                                                   double* valley_mag, double* valley_frq, double jb, double p249)
{
    try {
        ErrMsg::Log_Trace("Enter CurveFit_CurveFitting::CurveFitting_Iteration");
        ErrMsg::Log_Trace("     iPM00=" + std::to_string(motor_kind) + ", iP107=" + std::to_string(p137) +
                          ", iP249=" + std::to_string(std::isfinite(p249) && std::fabs(p249) < 2e9 ? int(p249) : 0));
        ErrMsg::Log_Trace("     n=" + std::to_string(n) + ", data_num=" + std::to_string(count) +
                          ", freqThreshold=" + std::to_string(upper_hz));
        if (count <= 0 || n < 0 || !frq || !measured) throw platform::app_error("No curve to fit!");
        nOrder = n;
        int idx = count - 1;
        for (int i = 0; i < count; ++i)
            if (frq[i] > upper_hz) {
                idx = i;
                break;
            }
        if (idx == 1) ErrMsg::Log_Trace("     MMCFT Waring 3=1");
        Calc_P249_Filter_Curve(frq, idx, p249);
        Free_Curves();
        dModelMag = New_Doubles(count);
        dModelPhs = New_Doubles(count);
        dParams = New_Doubles(3 * n + 1);

        auto fit = [&](double x) {
            curve_fitting(motor_kind, p137, dParams.get(), dModelPhs.get(), dModelMag.get(), count, frq, n, peak_mag,
                          peak_frq, valley_mag, valley_frq, x);
        };
        // The weighted error: the weight idx - i favours the low frequencies.
        auto weighted_sum = [&]() {
            double s = 0;
            for (int i = 1; i <= idx - 1; ++i) {
                const double d = (dModelMag[i] + dFilterMag[i] - measured[i]) * (idx - i);
                s += d * d;
            }
            return s;
        };

        double best = kErrStart, prev = kErrStart;
        double x_best = motor_kind == 2 ? 0.0 : jb;   // the first candidate when no error is defined
        for (int k = 0; k < 90; ++k) {
            const double x = motor_kind == 2 ? k * 0.1 : (1 + k * 0.1) * jb;
            fit(x);
            const double err = std::sqrt(weighted_sum()) / std::sqrt(double(idx - 1));
            if (err < best) {
                best = err;
                x_best = x;
            }
            if (std::fabs((err - prev) / err) < 0.01) break;
            prev = err;
        }

        const double up_factor = checked_pow(10, 0.2), step_factor = checked_pow(10, 0.05);
        for (int k = n - 1; k >= 1; --k) {
            double upper = k == n - 1 ? std::min(up_factor * peak_frq[k], frq[idx]) : valley_frq[k + 1];
            if (!(peak_frq[k] > 100)) continue;
            int j = peak_idx[k];
            if (j < 0 || j >= count) continue;
            double best_err = kErrStart;
            double keep_frq = peak_frq[k], keep_mag = peak_mag[k];
            int keep_idx = peak_idx[k];
            while (peak_frq[k] < upper) {
                fit(x_best);
                const double err = std::sqrt(weighted_sum()) / std::sqrt(double(idx));
                if (err < best_err) {
                    best_err = err;
                    keep_frq = peak_frq[k], keep_mag = peak_mag[k], keep_idx = j;
                }
                if (j == 0) break;   // no point below to measure the axis step
                const double raw = (step_factor * frq[j] - frq[j]) / (frq[j] - frq[j - 1]) + 0.5;
                int step = 1;
                if (std::isfinite(raw) && std::floor(raw) >= 1) step = std::floor(raw) < count ? int(std::floor(raw)) : count;
                j += step;
                if (j >= count) break;
                peak_frq[k] = frq[j];
                peak_mag[k] = measured[j];
                peak_idx[k] = j;
            }
            peak_frq[k] = keep_frq;
            peak_mag[k] = keep_mag;
            peak_idx[k] = keep_idx;
        }
        fit(x_best);
        Add_Filter_Curve();
        bFitted = true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, std::string("99998: ") + e.what(), ErrMsg::Name_At::First);
        bFitted = false;
    } catch (...) {
        ErrMsg::Log_Err(404, "99999: UNKE", ErrMsg::Name_At::First);
        bFitted = false;
    }
}
