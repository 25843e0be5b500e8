// The FFT worker's per-sample passes (see the header). On x86-64 the centring and the
// magnitudes take four samples per step with SSE2, whose conversions, square roots and
// divisions round exactly as the scalar ones do; elsewhere the plain loops run.
#include "Scope/Spectrum_Kernels.h"

#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace spectrum {

namespace {

float To_Float(double v)
{
    if (v > double(FLT_MAX)) return HUGE_VALF;
    if (v < -double(FLT_MAX)) return -HUGE_VALF;
    return float(v);
}

} // namespace

void Sums_In_Order(const float* const* channels, size_t count, int32_t n, double* sums)
{
    size_t c = 0;
    for (; c + 4 <= count; c += 4) {
        const float *a = channels[c], *b = channels[c + 1], *d = channels[c + 2], *e = channels[c + 3];
        double sa = 0.0, sb = 0.0, sd = 0.0, se = 0.0;
        for (int32_t k = 0; k < n; ++k) {
            sa += double(a[k]);
            sb += double(b[k]);
            sd += double(d[k]);
            se += double(e[k]);
        }
        sums[c] = sa;
        sums[c + 1] = sb;
        sums[c + 2] = sd;
        sums[c + 3] = se;
    }
    for (; c < count; ++c) {
        const float* a = channels[c];
        double s = 0.0;
        for (int32_t k = 0; k < n; ++k) s += double(a[k]);
        sums[c] = s;
    }
}

void Centre(const float* in, int32_t n, double mean, float* out)
{
    int32_t k = 0;
#if defined(__SSE2__)
    const __m128d m = _mm_set1_pd(mean);
    const __m128d hi = _mm_set1_pd(double(FLT_MAX));
    const __m128d lo = _mm_set1_pd(-double(FLT_MAX));
    const __m128d pinf = _mm_set1_pd(HUGE_VAL);
    const __m128d ninf = _mm_set1_pd(-HUGE_VAL);
    // A NaN compares false both ways and is converted as it is, as in To_Float.
    const auto to_float = [&](__m128d d) {
        const __m128d over = _mm_cmpgt_pd(d, hi);
        d = _mm_or_pd(_mm_andnot_pd(over, d), _mm_and_pd(over, pinf));
        const __m128d under = _mm_cmplt_pd(d, lo);
        d = _mm_or_pd(_mm_andnot_pd(under, d), _mm_and_pd(under, ninf));
        return _mm_cvtpd_ps(d);
    };
    for (; k + 4 <= n; k += 4) {
        const __m128 x = _mm_loadu_ps(in + k);
        const __m128d d0 = _mm_sub_pd(_mm_cvtps_pd(x), m);
        const __m128d d1 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), m);
        _mm_storeu_ps(out + k, _mm_movelh_ps(to_float(d0), to_float(d1)));
    }
#endif
    for (; k < n; ++k) out[k] = To_Float(double(in[k]) - mean);
}

void Spread_And_Magnitudes(const std::complex<float>* bins, int32_t half, float* transform, float* mags)
{
    if (half <= 0) return;
    const float scale = float(half);
    float* t = transform;
    int32_t k = 0;
#if defined(__SSE2__)
    // Bin 0's imaginary part and magnitude are written here too and put right below.
    const float* raw = reinterpret_cast<const float*>(bins);
    const __m128 s = _mm_set1_ps(scale);
    for (; k + 4 <= half; k += 4) {
        const __m128 a = _mm_loadu_ps(raw + 2 * k);
        const __m128 b = _mm_loadu_ps(raw + 2 * k + 4);
        const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(t + k, re);
        _mm_storeu_ps(t + half + k, im);
        const __m128 sq = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
        _mm_storeu_ps(mags + k, _mm_div_ps(_mm_sqrt_ps(sq), s));
    }
#endif
    for (; k < half; ++k) {
        const float re = bins[k].real(), im = bins[k].imag();
        t[k] = re;
        if (k == 0) continue;
        t[half + k] = im;
        const float sq = re * re + im * im;
        mags[k] = std::sqrt(sq) / scale;
    }
    t[half] = bins[half].real();
    mags[0] = std::fabs(t[0]) / scale;
}

} // namespace spectrum
