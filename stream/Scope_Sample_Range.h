// The lowest and highest of a run of samples, as the printed page takes a device column's
// samples: the pass over millions of samples is about as long as reading them, so it goes
// through the vector lanes where the machine has them.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

// The lowest and highest of values taken eight at a time in four pairs of lanes, so that no
// compare waits for the one before. MINPD and MAXPD give their second operand when the
// first is NaN, as the compares of a plain loop do; no lane ever holds a NaN, so the lanes
// join in any order.
struct Sample_Range_Lanes {
    __m128d lo0, lo1, lo2, lo3, hi0, hi1, hi2, hi3;
    Sample_Range_Lanes(double lo, double hi)
        : lo0(_mm_set1_pd(lo)), lo1(lo0), lo2(lo0), lo3(lo0), hi0(_mm_set1_pd(hi)), hi1(hi0), hi2(hi0), hi3(hi0)
    {
    }
    void Add(__m128d a, __m128d b, __m128d c, __m128d e)
    {
        lo0 = _mm_min_pd(a, lo0);
        lo1 = _mm_min_pd(b, lo1);
        lo2 = _mm_min_pd(c, lo2);
        lo3 = _mm_min_pd(e, lo3);
        hi0 = _mm_max_pd(a, hi0);
        hi1 = _mm_max_pd(b, hi1);
        hi2 = _mm_max_pd(c, hi2);
        hi3 = _mm_max_pd(e, hi3);
    }
    void Join(double& lo, double& hi) const
    {
        const __m128d l = _mm_min_pd(_mm_min_pd(lo0, lo1), _mm_min_pd(lo2, lo3));
        const __m128d h = _mm_max_pd(_mm_max_pd(hi0, hi1), _mm_max_pd(hi2, hi3));
        lo = _mm_cvtsd_f64(_mm_min_sd(l, _mm_unpackhi_pd(l, l)));
        hi = _mm_cvtsd_f64(_mm_max_sd(h, _mm_unpackhi_pd(h, h)));
    }
};
#endif

// Lowers lo to the lowest and raises hi to the highest of the n values at d, and sets nan
// when one of them is NaN; a NaN value leaves lo and hi as they are (it compares false).
// lo and hi come in as no NaN (the first run starts from +HUGE_VAL and -HUGE_VAL).
inline void Widen_Sample_Range(const double* d, int64_t n, double& lo, double& hi, bool& nan)
{
    bool any_nan = false;
    int64_t i = 0;
#if defined(__SSE2__)
    Sample_Range_Lanes lanes(lo, hi);
    __m128d un0 = _mm_setzero_pd(), un1 = un0;
    for (; i + 8 <= n; i += 8) {
        const __m128d a = _mm_loadu_pd(d + i), b = _mm_loadu_pd(d + i + 2);
        const __m128d c = _mm_loadu_pd(d + i + 4), e = _mm_loadu_pd(d + i + 6);
        lanes.Add(a, b, c, e);
        un0 = _mm_or_pd(un0, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
        un1 = _mm_or_pd(un1, _mm_or_pd(_mm_cmpunord_pd(c, c), _mm_cmpunord_pd(e, e)));
    }
    lanes.Join(lo, hi);
    any_nan = _mm_movemask_pd(_mm_or_pd(un0, un1)) != 0;
#endif
    for (; i < n; ++i) {
        const double v = d[i];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        any_nan |= v != v;
    }
    nan = nan || any_nan;
}
