// Discrete models of the drive's filters on the Bode grid, phase unwrapping and the
// open loop of one stored set of settings.
#include "tunecalc/tunecalc_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tunecalc {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// One-pole y[n] = a x[n] + (1 - a) y[n-1] with a = 2 pi fc T, per segment period.
void low_pass(double fc, const Cal_para &cal, const Dev_define &dev, const cplx *z_inv, cplx *out) {
    const double T_low = low_period(cal, dev), T_high = high_period(cal, dev);
    for (int32_t i = 0; i < cal.bode_length; ++i) {
        const double a = two_pi * fc * point_period(i, cal.low_bode_length, T_low, T_high);
        out[i] = a / (1.0 + (a - 1.0) * z_inv[i]);
    }
}

void unity(const Cal_para &cal, cplx *out) {
    for (int32_t i = 0; i < cal.bode_length; ++i) out[i] = 1.0;
}

}  // namespace

void P225_low_pass_filter(int32_t P225_value, const Cal_para &cal, const Dev_define &dev,
                          const cplx *z_inv, cplx *P225_filter) {
    const bool known_kind = cal.drive_type == 1 || cal.drive_type == 2;
    if (known_kind && P225_value >= 1 && P225_value <= 1000)
        low_pass(10000.0 / P225_value, cal, dev, z_inv, P225_filter);
    else
        unity(cal, P225_filter);
}

void P249_low_pass_filter(int32_t P249_value, const Cal_para &cal, const Dev_define &dev,
                          const cplx *z_inv, cplx *P249_filter) {
    if (cal.drive_type == 1 && P249_value >= 1 && P249_value <= 1000)
        low_pass(10000.0 / P249_value, cal, dev, z_inv, P249_filter);
    else if (cal.drive_type == 2 && P249_value >= 0 && P249_value <= 30)
        low_pass(Tav_P249_TABLE[P249_value], cal, dev, z_inv, P249_filter);
    else
        unity(cal, P249_filter);
}

void Notch_filter(int32_t hz, int32_t db_depth, const Cal_para &cal, const Dev_define &dev,
                  const cplx *z_inv, cplx *Notch_filter_I) {
    if (db_depth == 0) {
        unity(cal, Notch_filter_I);
        return;
    }
    const double d = db_depth;
    const double w0 = two_pi * hz;
    // Width constants shared by both segments.
    const double q = std::pow(10.0, -d / (10.0 * std::numbers::sqrt2));
    const double u = 1.0 - q;
    const double w = q - std::pow(10.0, -d / 10.0);
    const double h = w / 2.0;
    const double k = std::sqrt((h - std::sqrt(h * h + w * u)) / u + 1.0);
    const double w1 = k * w0;
    const double c = 0.5 * std::sqrt(u / w);
    const double g = std::pow(10.0, -d / 20.0);

    struct Section {
        double b0, b1, b2, a0, a1, a2;
    };
    // Bilinear transform of (s^2 + 2 g zeta W0 s + W0^2) / (s^2 + 2 zeta W0 s + W0^2) with
    // prewarped frequencies, so the centre keeps exactly the depth.
    auto section = [&](double T) {
        const double W0 = (2.0 / T) * std::tan(w0 * T / 2.0);
        const double W1 = (2.0 / T) * std::tan(w1 * T / 2.0);
        const double zeta = (W0 / W1 - W1 / W0) * c;
        const double e = W0 * T;
        const double e2 = e * e;
        return Section{4.0 + 4.0 * g * zeta * T * W0 + e2, 2.0 * e2 - 8.0,
                       e2 - 4.0 * g * zeta * T * W0 + 4.0, 4.0 + 4.0 * zeta * T * W0 + e2,
                       2.0 * e2 - 8.0, e2 - 4.0 * zeta * T * W0 + 4.0};
    };
    const Section lo = section(low_period(cal, dev));
    const Section hi = section(high_period(cal, dev));
    for (int32_t i = 0; i < cal.bode_length; ++i) {
        const Section &s = i < cal.low_bode_length ? lo : hi;
        const cplx z = z_inv[i];
        const cplx z2 = z * z;
        Notch_filter_I[i] = (s.b0 + s.b1 * z + s.b2 * z2) / (s.a0 + s.a1 * z + s.a2 * z2);
    }
}

void modify_phase(int32_t bode_length, const cplx *speed_open_loop, const double *bode_frequency,
                  double *modify_phs) {
    const int32_t N = bode_length;
    if (N < 1) return;
    std::vector<double> phi(N);
    for (int32_t k = 0; k < N; ++k) phi[k] = angle_deg(speed_open_loop[k]);
    for (int32_t k = 0; k < N; ++k) modify_phs[k] = phi[k];
    int32_t a = 0;
    for (int32_t k = 0; k < N; ++k)
        if (bode_frequency[k] > 10.0) {
            a = k;
            break;
        }
    int32_t prev = 12;
    for (int32_t r = 1; r <= 49; ++r) {
        // The next upward wrap at or after a.
        for (int32_t j = a; j <= N - 6; ++j)
            if (phi[j + 1] - phi[j] > 300.0 && phi[j + 2] - phi[j] > 300.0) {
                a = j;
                break;
            }
        // Angles with the branch cut turned 30 r degrees lower.
        const double turn = 30.0 * r;
        const cplx rot = std::polar(1.0, turn * std::numbers::pi / 180.0);
        for (int32_t k = 0; k < N; ++k) phi[k] = angle_deg(speed_open_loop[k] * rot) - turn;
        if (a == prev) {
            for (int32_t k = a; k < N; ++k) modify_phs[k] = phi[k];
            return;
        }
        for (int32_t k = prev; k < N; ++k) modify_phs[k] = phi[k];
        prev = a;
    }
}

double total_inertia(const Cal_para &cal) {
    const double ratio = 0.1 * cal.inertia_ratio_estimate;
    return cal.estimate_mode == 2 ? ratio : (ratio + 1.0) * cal.motor_inertia;
}

void speed_controller(double Kv, double Ki, const Cal_para &cal, const Dev_define &dev,
                      const cplx *z_inv, cplx *C) {
    const double T_low = low_period(cal, dev), T_high = high_period(cal, dev);
    for (int32_t i = 0; i < cal.bode_length; ++i) {
        const double T = point_period(i, cal.low_bode_length, T_low, T_high);
        C[i] = Kv * (1.0 + Ki * T / (1.0 - z_inv[i]));
    }
    // At 0 Hz the integrator is unbounded: point 0 takes the value of point 1.
    if (cal.bode_length >= 2) C[0] = C[1];
}

void speed_open_loop_one_set(const double *bode_frequency, const sPara &para, const cplx *plant,
                             const cplx *z_inv, const Cal_para &cal, const Dev_define &dev,
                             double *speed_open_loop_mag, double *speed_open_loop_phs) {
    (void)bode_frequency;
    const int32_t N = cal.bode_length;
    std::vector<cplx> C(N), F25(N), F49(N), notch(N, 1.0), one(N);
    speed_controller(para.P2_04, para.P2_06, cal, dev, z_inv, C.data());
    P225_low_pass_filter(para.P2_25, cal, dev, z_inv, F25.data());
    P249_low_pass_filter(para.P2_49, cal, dev, z_inv, F49.data());

    // The drive kind's notches; kind 1 offers all five pairs of the set, kind 2 the first
    // three, other kinds none. Notches the set does not supply stay off.
    const int32_t pairs[5][2] = {{para.P2_23, para.P2_24},
                                 {para.P2_43, para.P2_44},
                                 {para.P2_45, para.P2_46},
                                 {para.P2_98, para.P2_99},
                                 {para.P2_101, para.P2_102}};
    const int32_t taken = cal.drive_type == 1 ? 5 : cal.drive_type == 2 ? 3 : 0;
    const int32_t count = std::min(std::max(dev.notch_count, 0), 5);
    for (int32_t n = 0; n < count; ++n) {
        const int32_t hz = n < taken ? pairs[n][0] : 1000;
        const int32_t db = n < taken ? pairs[n][1] : 0;
        if (db == 0) continue;  // an off notch is 1 everywhere
        Notch_filter(hz, db, cal, dev, z_inv, one.data());
        for (int32_t i = 0; i < N; ++i) notch[i] *= one[i];
    }

    const double J = total_inertia(cal);
    std::vector<double> mag(N), phs(N);
    for (int32_t i = 0; i < N; ++i) {
        const cplx L = (C[i] + static_cast<double>(para.P2_26)) * J * F25[i] * notch[i] * plant[i] * F49[i];
        mag[i] = mag_dB(L);
        phs[i] = angle_deg(L);
    }
    if (!SmoothSpectrum(3, mag.data(), N, speed_open_loop_mag) ||
        !SmoothSpectrum(3, phs.data(), N, speed_open_loop_phs))
        throw refusal(TUNECALC_STATUS_BAD_GRID);
}

}  // namespace tunecalc
