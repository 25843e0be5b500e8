// Gain and phase margins: smoothed magnitude, a continuous phase rebuilt by re-wrapping
// and smoothed, and up to five crossings of -180° and of 0 dB that persist for ten points.
#include "analysis/FindGainAndPhsMargin.h"

#include "analysis/Bode_Calc.h"
#include "app/ErrMsg.h"
#include "app/Num_Utils.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The angle of a phase (degrees) taken into (-180, 180], through single-precision atan2.
double wrap_degrees(double deg)
{
    const double rad = deg / 360 * kTwoPi;
    return Safe_Atan2(std::sin(rad), std::cos(rad)) / kTwoPi * 360;
}

} // namespace

FindGainAndPhsMargin::FindGainAndPhsMargin()
{
    for (int k = 0; k < 5; ++k) {
        dGMCand[k] = dPMCand[k] = 5555.0;
        dGMCandFrq[k] = dPMCandFrq[k] = 0;
    }
}

void FindGainAndPhsMargin::Find_Margins(int count, int fs, const double* phase, const double* mag, const double* frq)
{
    Search_Margins(5, count, phase, mag, frq, fs);
}

void FindGainAndPhsMargin::Smooth_Curve(int /*fs*/, const double* in, double* out, int count)
{
    bode_calc::smooth_growing_window(in, out, count, 150);
}

void FindGainAndPhsMargin::Search_Margins(int max_cand, int count, const double* phase, const double* mag,
                                          const double* frq, int fs)
{
    if (max_cand > 5) max_cand = 5;
    int idx = count - 1;
    const int quarter = fs / 4;
    if (phase && mag && frq) {
        for (int i = 0; i < count; ++i)
            if (frq[i] > quarter) {
                idx = i;
                break;
            }
    }
    if (idx >= 22 && phase && mag && frq) {
        const size_t len = size_t(idx);
        std::vector<double> sm(len), theta(len), u(len), e(len);
        Smooth_Curve(fs, mag, sm.data(), idx);
        for (int k = 0; k < idx; ++k) theta[k] = wrap_degrees(phase[k]);
        modify_phase(idx, theta.data(), u.data(), frq);
        Smooth_Curve(fs, u.data(), e.data(), idx);

        auto persists = [](const std::vector<double>& c, int j, double limit) {
            if (!(c[j] >= limit && c[j + 1] < limit)) return false;
            for (int l = j + 1; l <= j + 10; ++l)
                if (!(c[l] < limit)) return false;
            return true;
        };
        int ng = 0;
        for (int j = 2; j <= idx - 20 && ng < max_cand; ++j)
            if (persists(e, j, -180)) {
                dGMCand[ng] = -sm[j + 1];
                dGMCandFrq[ng] = frq[j + 1];
                ++ng;
            }
        int np = 0;
        for (int j = 2; j <= idx - 20 && np < max_cand; ++j)
            if (persists(sm, j, 0)) {
                dPMCand[np] = e[j + 1] + 180;
                dPMCandFrq[np] = frq[j + 1];
                ++np;
            }
    }
    // The smallest candidate; of equal ones the later slot's frequency.
    dGainMargin = dGMCand[0];
    dGainMarginFrq = dGMCandFrq[0];
    dPhsMargin = dPMCand[0];
    dPhsMarginFrq = dPMCandFrq[0];
    for (int k = 0; k < 5; ++k) {
        if (dGMCand[k] <= dGainMargin) {
            dGainMargin = dGMCand[k];
            dGainMarginFrq = dGMCandFrq[k];
        }
        if (dPMCand[k] <= dPhsMargin) {
            dPhsMargin = dPMCand[k];
            dPhsMarginFrq = dPMCandFrq[k];
        }
    }
}

void FindGainAndPhsMargin::modify_phase(int n, const double* theta, double* out, const double* frq)
{
    try {
        if (n <= 0) return;
        int start = 0;
        for (int i = 0; i < n; ++i)
            if (frq[i] > 10) {
                start = i;
                break;
            }
        int J = start;
        int prev = 12;
        std::vector<double> ph(theta, theta + n);
        for (int i = 0; i < n; ++i) out[i] = theta[i];
        for (int r = 1; r <= 49; ++r) {
            for (int i = J; i < n - 5; ++i)
                if (ph[i + 1] - ph[i] > 300 && ph[i + 2] - ph[i] > 300) {
                    J = i;
                    break;
                }
            for (int i = 0; i < n; ++i) ph[i] = wrap_degrees(theta[i] + 30.0 * r) - 30.0 * r;
            if (J == prev) {
                for (int k = J; k < n; ++k) out[k] = ph[k];
                return;
            }
            for (int k = std::max(prev, 0); k < n; ++k) out[k] = ph[k];
            prev = J;
        }
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::Split);
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::Split);
    }
}
