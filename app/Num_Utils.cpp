#include "app/Num_Utils.h"

#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <vector>

namespace {

struct Pair {
    double* re;
    double* im;
};

struct CPair {
    const double* re;
    const double* im;
};

// Writes the m-point transform of the source points o, o + s, o + 2s, ... into dst at
// the same positions, using tmp at those positions for the half transforms (and dst as
// their scratch in turn).
bool fft_step(int m, int o, int s, CPair src, Pair dst, Pair tmp)
{
    try {
        if (m <= 2) {
            const double ar = src.re[o], ai = src.im[o];
            const double br = src.re[o + s], bi = src.im[o + s];
            dst.re[o + s] = ar - br;
            dst.im[o + s] = ai - bi;
            dst.re[o] = ar + br;
            dst.im[o] = ai + bi;
            return true;
        }
        const int h = m / 2;
        if (!fft_step(h, o, 2 * s, src, tmp, dst)) throw platform::app_error("fft_rec I  Loop failed!");
        if (!fft_step(h, o + s, 2 * s, src, tmp, dst)) throw platform::app_error("fft_rec II Loop failed!");
        const long double two_pi = 2 * std::numbers::pi_v<long double>;
        for (int k = 0; k < h; ++k) {
            const long double angle = k * two_pi / m;
            const double c = static_cast<double>(std::cos(angle));
            const double d = static_cast<double>(std::sin(angle));
            const int e = o + 2 * k * s;
            const int od = e + s;
            const double er = tmp.re[e], ei = tmp.im[e];
            const double tr = c * tmp.re[od] + d * tmp.im[od];
            const double ti = c * tmp.im[od] - d * tmp.re[od];
            dst.re[o + (k + h) * s] = er - tr;
            dst.im[o + (k + h) * s] = ei - ti;
            dst.re[o + k * s] = er + tr;
            dst.im[o + k * s] = ei + ti;
        }
        return true;
    } catch (const std::exception& ex) {
        ErrMsg::Last_Err_Text = std::string(ex.what());
        return false;
    }
}

bool is_power_of_two_from_2(int n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

} // namespace

bool fft_rec(int n, const double* in_re, const double* in_im, double* out_re, double* out_im)
{
    try {
        // Anything but a power of two of at least 2 would make the butterflies read and
        // write past the arrays.
        if (!is_power_of_two_from_2(n) || !in_re || !in_im || !out_re || !out_im)
            throw platform::app_error("fft_rec() failed!");
        const size_t un = static_cast<size_t>(n);
        std::vector<double> work(2 * un);
        // The steps write into the output while they still read the input: a caller that
        // transforms in place gets a copy of its input read instead.
        std::vector<double> copy;
        CPair src{in_re, in_im};
        if (in_re == out_re || in_im == out_im || in_re == out_im || in_im == out_re) {
            copy.assign(in_re, in_re + un);
            copy.insert(copy.end(), in_im, in_im + un);
            src = {copy.data(), copy.data() + un};
        }
        if (!fft_step(n, 0, 1, src, Pair{out_re, out_im}, Pair{work.data(), work.data() + un}))
            throw platform::app_error("fft_rec() failed!");
        return true;
    } catch (const std::exception& ex) {
        ErrMsg::Last_Err_Text = std::string(ex.what());
        return false;
    }
}

int gcd(int a, int b)
{
    int r = a > b ? a : b;
    int c = a > b ? b : a;
    while (c != 0) {
        // x % -1 is 0, but the lowest int divided by -1 traps: take the remainder apart.
        const int rem = c == -1 ? 0 : r % c;
        r = c;
        c = rem;
    }
    return r;
}

int lcm(int a, int b)
{
    const int g = gcd(a, b);
    if (g == 0) return 0;
    // 64-bit quotient (the lowest int divided by -1 does not fit 32 bits), low 32 bits
    // of the product.
    const int64_t q = static_cast<int64_t>(b) / g;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(a)) * static_cast<uint64_t>(q)));
}

int lcm_array(const int* values, int count)
{
    if (!values || count <= 0) return 1;
    int r = values[0];
    for (int i = 1; i < count; ++i) r = lcm(r, values[i]);
    return r;
}

double Safe_Atan2(double y, double x)
{
    const float fy = static_cast<float>(y);
    const float fx = static_cast<float>(x);
    if (fy == 0.0f && fx == 0.0f) return 0.0;
    return std::atan2(static_cast<double>(fy), static_cast<double>(fx));
}

int Ceil_To_Int(double x)
{
    if (std::isnan(x)) return 0;
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    if (x <= lo) return lo;
    if (x >= hi) return hi;
    const int t = static_cast<int>(x);   // truncated toward zero
    return x - t > 0 ? t + 1 : t;
}

void MyTimer_Start(ST_MYTIMER& tm, uint32_t period_ms)
{
    tm.dwPeriod = period_ms;
    tm.dwStartTick = platform::tick_count();
    tm.bFlag = false;
}

bool MyTimer_Is_Timeout(ST_MYTIMER& tm)
{
    const uint32_t now = platform::tick_count();
    tm.dwLastTick = now;
    return static_cast<uint32_t>(now - tm.dwStartTick) >= tm.dwPeriod;
}

uint32_t TMyTimer_HANDLE::Wait(uint32_t ms)
{
    if (!hEvent) hEvent = std::make_unique<platform::Event>(false, false);
    return hEvent->wait(ms);
}

uint32_t TMyTimer_HANDLE::period_rest(uint32_t period_ms) const
{
    const uint32_t now = platform::tick_count();
    const uint32_t rest = period_ms - (now - dwPeriodMark);
    // A rest beyond the period means the subtraction wrapped: the period has run out.
    return rest > period_ms ? 1 : rest;
}

void TMyTimer_HANDLE::Wait_Period(uint32_t period_ms)
{
    // Creates the event itself if needed, so a thread paced only by this call is paced.
    Wait(period_rest(period_ms));
    dwPeriodMark = platform::tick_count();
}
