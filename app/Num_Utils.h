// Small numeric routines shared by several tools, and two timing aids on the
// millisecond tick count: a polled time-out record and a period timer that paces
// worker threads.
#pragma once
#include "platform/Event.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- numeric routines ----

// The forward discrete Fourier transform X[k] = sum over j of x[j]·e^(-2πi·k·j/n),
// unscaled, in natural order, by recursive radix-2 decimation in time. n must be a power
// of two of at least 2; the input arrays are left unchanged (they may be the output
// arrays). False, with the reason in ErrMsg::Last_Err_Text, when it cannot be done.
bool fft_rec(int n, const double* in_re, const double* in_im, double* out_re, double* out_im);

// Greatest common divisor by Euclid on the larger and the smaller value, with the signed
// remainder: gcd(x, 0) = x, gcd(0, 0) = 0.
int gcd(int a, int b);
// a × (b / gcd(a, b)) in 32 bits (a product that does not fit keeps its low 32 bits);
// 0 when both are 0.
int lcm(int a, int b);
// The least common multiple of count values, folded from left to right; 1 when values is
// null or count is not positive.
int lcm_array(const int* values, int count);

// atan2(y, x) in radians, of y and x rounded to single precision and computed in single
// precision; 0 when both rounded values are 0.
double Safe_Atan2(double y, double x);

// The smallest 32-bit integer not below x (clamped to the 32-bit range; 0 for NaN).
int Ceil_To_Int(double x);

// x toward zero as a 32-bit integer; a value beyond the range takes its nearest end, and
// NaN, which has none, gives nan_value, which each caller names (a drawing gives the
// lowest integer, off every picture; a count gives 0). Never a conversion of a value the
// type cannot hold.
inline int32_t Trunc_To_Int32(double x, int32_t nan_value)
{
    if (std::isnan(x)) return nan_value;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return int32_t(x);
}
// Trunc_To_Int32(v[i], 0) of the first values of v, two at a time in the vector lanes,
// each stored as its 4 little-endian bytes at out + 4·i: the analysis file writes millions
// of samples so. Returns how many it converted: an even count up to n, or 0 where the
// machine has no such lanes; the caller converts the rest one by one.
inline size_t Trunc_To_Int32_Le_Pairs(const double* v, size_t n, uint8_t* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        // Clamped to the 32-bit range first (a NaN clamps to the bottom), truncated, and
        // a NaN's lane then made 0.
        const __m128d lo = _mm_set1_pd(-2147483648.0), hi = _mm_set1_pd(2147483647.0);
        for (; i + 2 <= n; i += 2) {
            const __m128d x = _mm_loadu_pd(v + i);
            const __m128i w = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(x, lo), hi));
            const __m128i number = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpord_pd(x, x)), _MM_SHUFFLE(3, 3, 2, 0));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm_and_si128(w, number));
        }
    }
#else
    (void)v, (void)n, (void)out;
#endif
    return i;
}
// A 64-bit integer clamped to the 32-bit range.
inline int32_t Clamp_To_Int32(int64_t x) { return x > INT32_MAX ? INT32_MAX : x < INT32_MIN ? INT32_MIN : int32_t(x); }

// ---- time-out record ----

struct ST_MYTIMER {
    uint32_t dwStartTick = 0;   // tick count when the period began
    uint32_t dwLastTick = 0;    // tick count seen by the latest check
    uint32_t dwPeriod = 0;      // milliseconds
    bool bFlag = false;         // cleared on start
};

// Starts the record: period stored, start tick = now, flag cleared.
void MyTimer_Start(ST_MYTIMER& tm, uint32_t period_ms);
// True when at least the period has passed since the start tick (measured across the
// wrap of the 32-bit tick count). One tick-count read, no allocation.
bool MyTimer_Is_Timeout(ST_MYTIMER& tm);

// ---- period timer ----

// Paces a worker thread. Its event is created on first use and signalled by nothing, so
// a wait on it lasts its full time (real time).
class TMyTimer_HANDLE {
public:
    TMyTimer_HANDLE() = default;

    // Waits up to ms milliseconds on the timer's event; WAIT_TIMEOUT in practice.
    uint32_t Wait(uint32_t ms);
    // Waits out the rest of the period that began at the period mark (1 ms when it has
    // already run out), then starts a new period.
    void Wait_Period(uint32_t period_ms);

    // What Wait_Period(period_ms) would wait now.
    uint32_t period_rest(uint32_t period_ms) const;

    uint32_t dwUnused[3] = {0, 0, 0};   // kept zero; nothing reads them
    uint32_t dwPeriodMark = 0;           // tick count at which the current period began
    std::unique_ptr<platform::Event> hEvent;   // auto-reset, created non-signalled on first use
};
