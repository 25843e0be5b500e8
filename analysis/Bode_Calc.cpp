// The frequency-response steps shared by BODE_DS and SysDistData.
#include "analysis/Bode_Calc.h"

#include "app/Num_Utils.h"

#include <cmath>
#include <vector>

namespace bode_calc {

// Turns two captured signals into a frequency response, the transform of px over that of py, then
// straightens its phase and picks out its resonances. The steps share the caller's arrays through
// Curves, so order matters: the transforms fill fx and fy, the frequency of a point must be set
// before its response, and unwrapping consumes the working copies the response step leaves. The
// resonance search needs finished magnitudes and an end index of at least 0.
bool transforms(const Curves& c, const char** failure)
{
    if (!fft_rec(c.n, c.px_re, c.px_im, c.fx_re, c.fx_im)) {
        *failure = "fft_II of px failed!";
        return false;
    }
    if (!fft_rec(c.n, c.py_re, c.py_im, c.fy_re, c.fy_im)) {
        *failure = "fft_II of py failed!";
        return false;
    }
    return true;
}

void freq_point(const Curves& c, int fs, int i)
{
    // The product is a 32-bit integer (wrapping as such), the division floating point.
    const int32_t prod = int32_t(uint32_t(fs) * uint32_t(i));
    const double f = double(prod) / c.n;
    c.sys_frq[i] = f;
    double lg = 0;
    if (f != 0) {
        lg = std::log10(f);
        // 0.5 Hz would give -0.3 and becomes 0. A NaN fails this comparison, hence the separate
        // test below.
        if (lg < 0) lg = 0;
    }
    if (std::isnan(lg)) lg = 0;   // a wrapped negative frequency has no logarithm
    c.sys_frq_log[i] = lg;
}

// Divides fx by fy by multiplying with the conjugate of fy over its squared length d.
void response_point(const Curves& c, int fmax, int i, Unwrap_State& st)
{
    const double d = c.fy_re[i] * c.fy_re[i] + c.fy_im[i] * c.fy_im[i];
    double re = 0, im = 0;
    if (d != 0) {
        re = (c.fx_re[i] * c.fy_re[i] + c.fx_im[i] * c.fy_im[i]) / d;
        im = (c.fx_im[i] * c.fy_re[i] - c.fx_re[i] * c.fy_im[i]) / d;
    }
    // With no fy energy the point becomes 1 + 0i and reads 0 dB, not the logarithm of zero.
    if (re == 0) re = 1;
    c.sys_mag[i] = 20 * std::log10(std::sqrt(re * re + im * im));
    const double phs = Safe_Atan2(im, re) / kTwoPi * 360;
    c.sys_phs[i] = phs;
    c.h_re[i] = re;
    c.h_im[i] = im;
    c.sys_phs_work[i] = phs;
    c.sys_phs_mod[i] = phs;
    // The last matching call wins, so rising calls leave the highest index below each limit; with
    // no match the old value stays.
    if (c.sys_frq[i] < double(fmax) + 1) st.nPhsToIdx = i;
    if (c.sys_frq[i] < 11) st.nPhsFromIdx = i;
}

void unwrap(const Curves& c, int from, int to, Unwrap_State& st, int32_t* rounds)
{
    st.nPhsJumpIdx = 0;
    st.nPhsFromIdx = from;
    st.nPhsJumpLimit = 300;
    st.nPhsToIdx = to;
    const int n = c.n;
    for (int k = 0; k < 10; ++k) {
        if (rounds) *rounds = k;
        // A jump counts when the five points after d all lie over 300° above it, so a lone spike
        // is passed over. Stopping 6 short keeps d + 5 inside the range.
        for (int d = st.nPhsFromIdx; d < st.nPhsToIdx - 6; ++d) {
            bool jump = true;
            for (int j = 1; j <= 5 && jump; ++j)
                jump = c.sys_phs_work[d + j] - c.sys_phs_work[d] > st.nPhsJumpLimit;
            if (jump) {
                st.nPhsJumpIdx = d;
                break;
            }
        }
        for (int i = 0; i < n; ++i) {
            const double re = c.h_re[i], im = c.h_im[i];
            // Multiplying by i times the frequency turns the point 90°, and the turns so far are
            // subtracted again. A phase of -190° that reads 170° becomes -100° after one turn,
            // less 90 gives -190°. h_re and h_im no longer hold the response afterwards.
            c.h_re[i] = -im * c.sys_frq[i];
            c.h_im[i] = re * c.sys_frq[i];
            if (c.h_re[i] == 0 && c.h_im[i] == 0)
                c.sys_phs_work[i] = 0;
            else
                c.sys_phs_work[i] = Safe_Atan2(c.h_im[i], c.h_re[i]) / kTwoPi * 360 - 90.0 * (k + 1);
        }
        // No jump beyond the previous one: the rest of the curve takes this round's phases.
        if (st.nPhsJumpIdx == st.nPhsFromIdx) {
            for (int i = st.nPhsJumpIdx; i < n; ++i) c.sys_phs_mod[i] = c.sys_phs_work[i];
            return;
        }
        for (int i = st.nPhsFromIdx; i <= st.nPhsJumpIdx; ++i) c.sys_phs_mod[i] = c.sys_phs_work[i];
        st.nPhsFromIdx = st.nPhsJumpIdx;
    }
}

void find_start_end(const Curves& c, int fmax, int32_t& nS, int32_t& nE)
{
    nS = 0;
    nE = 0;
    for (int i = 0; i < c.n && c.sys_frq[i] <= fmax; ++i) nE = i;
}

namespace {

struct Slot {
    int idx = 0;
    double val = -1000;
};

// Inserts by strength and drops the weakest: 7 into 10, 5, 2 gives 10, 7, 5.
void strength_rule(Slot slots[3], int idx, double val)
{
    if (val > slots[0].val) {
        slots[2] = slots[1];
        slots[1] = slots[0];
        slots[0] = {idx, val};
    } else if (val > slots[1].val) {
        slots[2] = slots[1];
        slots[1] = {idx, val};
    } else if (val > slots[2].val) {
        slots[2] = {idx, val};
    }
}

} // namespace

void find_resonance3(const Curves& c, int32_t nS, int32_t nE, Bode_Array& avg,
                     double res_frq[3], double res_mag[3])
{
    for (int s = 0; s < 3; ++s) res_frq[s] = res_mag[s] = 0;
    const int n = c.n;
    const double* mag = c.sys_mag;
    const double* frq = c.sys_frq;
    const int len = nE - nS + 1;
    // Five repeated end values on both sides centre window(i) on point i.
    std::vector<double> p(static_cast<size_t>(len) + 10);
    for (int i = 0; i < 5; ++i) p[i] = mag[0];
    for (int i = 0; i < len; ++i) p[5 + i] = mag[i];
    for (int i = len + 5; i < len + 10; ++i) p[i] = mag[len - 1];

    avg = Bode_Zeros(size_t(n));
    auto window = [&](int i) {
        double s = 0;
        for (int k = i; k <= i + 10; ++k) s += p[k];
        return s / 11;
    };
    avg[0] = window(0);

    bool started = false, want_valley = true, want_peak = false;
    double valley = 0, peak = -1000;
    int peak_idx = 0, last_peak_idx = 0;
    Slot slots[3];
    for (int i = 1; i <= nE - 1; ++i) {
        const double a = window(i);
        avg[i] = a;
        if (frq[i] > 50 && a < 0) started = true;
        // Valleys and peaks are judged on rising steps. Averages -10, -9, -5, 2, -4, -3 set the
        // valley at -9, start a peak at -5, raise it to 2 and record it at -3, where the drop
        // exceeds 3.
        if (!started || !(a > avg[i - 1])) continue;
        if (want_valley) {
            if (a < valley) valley = a;
            if (a - valley > 3) {
                want_valley = false;
                want_peak = true;
                peak = a;
                peak_idx = i;
            }
        }
        if (want_peak) {
            if (a > peak) {
                peak = a;
                peak_idx = i;
            }
            if (peak - a > 3) {
                last_peak_idx = peak_idx;
                want_peak = false;
                want_valley = true;
                valley = a;
                const double f = frq[peak_idx];
                Slot* near = nullptr;
                // Peaks less than 100 Hz apart share a slot, which keeps the stronger.
                for (int s = 2; s >= 0 && !near; --s)
                    if (f - frq[slots[s].idx] < 100) near = &slots[s];
                if (near) {
                    if (peak > near->val) *near = {peak_idx, peak};
                } else {
                    strength_rule(slots, peak_idx, peak);
                }
            }
        }
    }
    // A high last peak may never see the drop that records it, so it is entered here.
    if (frq[peak_idx] > 1500 && frq[peak_idx] != frq[last_peak_idx]) strength_rule(slots, peak_idx, peak);
    for (int s = 0; s < 3; ++s) {
        if (slots[s].val == -1000) continue;
        res_frq[s] = frq[slots[s].idx];
        res_mag[s] = mag[slots[s].idx];
    }
}

// The half-width grows along the curve: with count 100 and limit 10, point 49 averages 11 points.
// Working from the copy e lets x and y be the same array.
void smooth_growing_window(const double* x, double* y, int count, int half_width)
{
    if (count <= 0) return;
    std::vector<double> e(static_cast<size_t>(count) + size_t(half_width));
    for (int i = 0; i < count; ++i) e[i] = x[i];
    for (int i = count; i < count + half_width; ++i) e[i] = x[count - 1];
    for (int i = 0; i < count; ++i) {
        int n = int(std::floor(double(i + 1) / count * half_width + 0.5));
        // A short curve would reach before its first point: the window stops there.
        if (n > i) n = i;
        double s = e[i];
        for (int j = 1; j <= n; ++j) {
            s += e[i - j];
            s += e[i + j];
        }
        y[i] = s / (2 * n + 1);
    }
}

} // namespace bode_calc
