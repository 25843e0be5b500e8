// The library's own recursive radix-2 transform and the plant ratio built on it.
#include "tunecalc/tunecalc_internal.h"

#include <cmath>
#include <numbers>

namespace tunecalc {

bool fft_rec(int32_t N, int32_t offset, int32_t step, const double *in_re, const double *in_im,
             double *out_re, double *out_im, double *scr_re, double *scr_im) {
    // Only powers of two split cleanly down to the two-point butterfly; anything else
    // would read past the elements it was given.
    if (!is_power_of_two(N) || step < 1 || offset < 0) return false;
    if (N == 2) {
        const int32_t a = offset, b = offset + step;
        const double re0 = in_re[a], im0 = in_im[a], re1 = in_re[b], im1 = in_im[b];
        out_re[a] = re0 + re1;
        out_im[a] = im0 + im1;
        out_re[b] = re0 - re1;
        out_im[b] = im0 - im1;
        return true;
    }
    const int32_t half = N / 2;
    // Even and odd halves land in the scratch pair, at the same positions they occupy
    // in the input; the output pair serves as their scratch.
    if (!fft_rec(half, offset, 2 * step, in_re, in_im, scr_re, scr_im, out_re, out_im)) return false;
    if (!fft_rec(half, offset + step, 2 * step, in_re, in_im, scr_re, scr_im, out_re, out_im))
        return false;
    for (int32_t k = 0; k < half; ++k) {
        const int64_t even = offset + int64_t{2} * step * k;
        const int64_t odd = even + step;
        const double ang = -2.0 * std::numbers::pi * k / N;
        const double c = std::cos(ang), s = std::sin(ang);
        const double t_re = c * scr_re[odd] - s * scr_im[odd];
        const double t_im = c * scr_im[odd] + s * scr_re[odd];
        const int64_t lo = offset + int64_t{step} * k;
        const int64_t hi = offset + int64_t{step} * (k + half);
        out_re[lo] = scr_re[even] + t_re;
        out_im[lo] = scr_im[even] + t_im;
        out_re[hi] = scr_re[even] - t_re;
        out_im[hi] = scr_im[even] - t_im;
    }
    return true;
}

bool fft_II(int32_t N, const double *x_re, const double *x_im, double *X_re, double *X_im) {
    if (!is_power_of_two(N)) return false;
    std::vector<double> scr_re(N), scr_im(N);
    return fft_rec(N, 0, 1, x_re, x_im, X_re, X_im, scr_re.data(), scr_im.data());
}

bool fft_fun(cplx *plant, int32_t data_n, const double *data_input, const double *data_output) {
    if (!is_power_of_two(data_n)) return false;
    const std::vector<double> zeros(data_n, 0.0);
    std::vector<double> out_re(data_n), out_im(data_n), in_re(data_n), in_im(data_n);
    const bool ok_out = fft_II(data_n, data_output, zeros.data(), out_re.data(), out_im.data());
    const bool ok_in = fft_II(data_n, data_input, zeros.data(), in_re.data(), in_im.data());
    if (!(ok_out && ok_in)) return false;
    for (int32_t k = 0; k < data_n; ++k)
        plant[k] = cplx(out_re[k], out_im[k]) / cplx(in_re[k], in_im[k]);
    return true;
}

}  // namespace tunecalc
