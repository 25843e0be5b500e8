#include "app/Num_Utils.h"

#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The transform by its definition, O(n^2), in long double.
std::vector<std::complex<long double>> naive_dft(const std::vector<double>& re, const std::vector<double>& im)
{
    const size_t n = re.size();
    std::vector<std::complex<long double>> out(n);
    const long double pi = std::numbers::pi_v<long double>;
    for (size_t k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (size_t j = 0; j < n; ++j) {
            const long double a = -2 * pi * static_cast<long double>((k * j) % n) / static_cast<long double>(n);
            sum += std::complex<long double>(re[j], im[j]) * std::complex<long double>(std::cos(a), std::sin(a));
        }
        out[k] = sum;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- fft_rec

TEST(NumUtilsFft, MatchesTheDefinitionForEveryPowerOfTwo)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> dist(-10.0, 10.0);
    for (int n = 2; n <= 1024; n *= 2) {
        std::vector<double> re(n), im(n), out_re(n), out_im(n);
        for (int i = 0; i < n; ++i) {
            re[i] = dist(rng);
            im[i] = dist(rng);
        }
        const std::vector<double> re0 = re, im0 = im;
        ASSERT_TRUE(fft_rec(n, re.data(), im.data(), out_re.data(), out_im.data())) << n;
        EXPECT_EQ(re, re0);   // the input is left as it was
        EXPECT_EQ(im, im0);
        const auto ref = naive_dft(re, im);
        const double tol = 1e-12 * 10.0 * n;
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(out_re[k], static_cast<double>(ref[k].real()), tol) << "n=" << n << " k=" << k;
            EXPECT_NEAR(out_im[k], static_cast<double>(ref[k].imag()), tol) << "n=" << n << " k=" << k;
        }
    }
}

TEST(NumUtilsFft, SmallKnownTransforms)
{
    // n = 2: sum and difference.
    double re2[] = {3, 1}, im2[] = {1, -2}, o_re2[2], o_im2[2];
    ASSERT_TRUE(fft_rec(2, re2, im2, o_re2, o_im2));
    EXPECT_DOUBLE_EQ(o_re2[0], 4);
    EXPECT_DOUBLE_EQ(o_im2[0], -1);
    EXPECT_DOUBLE_EQ(o_re2[1], 2);
    EXPECT_DOUBLE_EQ(o_im2[1], 3);

    // A unit impulse at point 0: every output is 1 + 0i.
    double re8[8] = {1}, im8[8] = {}, o_re8[8], o_im8[8];
    ASSERT_TRUE(fft_rec(8, re8, im8, o_re8, o_im8));
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(o_re8[k], 1.0, 1e-15) << k;
        EXPECT_NEAR(o_im8[k], 0.0, 1e-15) << k;
    }

    // A constant: only output 0, n times the constant.
    std::vector<double> c_re(16, 2.5), c_im(16, 0.0), oc_re(16), oc_im(16);
    ASSERT_TRUE(fft_rec(16, c_re.data(), c_im.data(), oc_re.data(), oc_im.data()));
    EXPECT_NEAR(oc_re[0], 40.0, 1e-12);
    EXPECT_NEAR(oc_im[0], 0.0, 1e-12);
    for (int k = 1; k < 16; ++k) {
        EXPECT_NEAR(oc_re[k], 0.0, 1e-12) << k;
        EXPECT_NEAR(oc_im[k], 0.0, 1e-12) << k;
    }
}

TEST(NumUtilsFft, InPlaceGivesTheSameTransform)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    const int n = 64;
    std::vector<double> re(n), im(n);
    for (int i = 0; i < n; ++i) {
        re[i] = dist(rng);
        im[i] = dist(rng);
    }
    const auto ref = naive_dft(re, im);
    ASSERT_TRUE(fft_rec(n, re.data(), im.data(), re.data(), im.data()));
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(re[k], static_cast<double>(ref[k].real()), 1e-11) << k;
        EXPECT_NEAR(im[k], static_cast<double>(ref[k].imag()), 1e-11) << k;
    }
}

TEST(NumUtilsFft, RefusesSizesItCannotTransform)
{
    for (int n : {-4, 0, 1, 3, 6, 12, 1000}) {
        std::vector<double> re(16, 1.0), im(16, 0.0), o_re(16, 99.0), o_im(16, 99.0);
        ErrMsg::Last_Err_Text.clear();
        EXPECT_FALSE(fft_rec(n, re.data(), im.data(), o_re.data(), o_im.data())) << n;
        EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "fft_rec() failed!") << n;
        EXPECT_EQ(o_re, std::vector<double>(16, 99.0)) << n;   // nothing written
    }
    double a[2] = {1, 2}, b[2] = {};
    ErrMsg::Last_Err_Text.clear();
    EXPECT_FALSE(fft_rec(2, a, nullptr, b, b));
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "fft_rec() failed!");
}

// ---------------------------------------------------------------- gcd, lcm

TEST(NumUtilsGcd, GcdAndLcm)
{
    struct Case {
        int a, b, gcd, lcm;
    };
    const Case cases[] = {
        {12, 18, 6, 36}, {18, 12, 6, 36}, {4, 6, 2, 12}, {7, 0, 7, 0}, {0, 7, 7, 0},
        {0, 0, 0, 0},    {7, 7, 7, 7},    {1, 9, 1, 9},  {-4, 6, 2, -12},
        {65536, 65537, 1, 65536},            // 4295032832 keeps its low 32 bits
        {INT_MIN, -1, -1, INT_MIN},          // no trap on the lowest value divided by -1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gcd(c.a, c.b), c.gcd) << c.a << "," << c.b;
        EXPECT_EQ(lcm(c.a, c.b), c.lcm) << c.a << "," << c.b;
    }
}

TEST(NumUtilsGcd, LcmArray)
{
    const int v[] = {4, 6, 10};
    EXPECT_EQ(lcm_array(v, 3), 60);
    EXPECT_EQ(lcm_array(v, 2), 12);
    EXPECT_EQ(lcm_array(v + 2, 1), 10);
    EXPECT_EQ(lcm_array(v, 0), 1);
    EXPECT_EQ(lcm_array(v, -3), 1);
    EXPECT_EQ(lcm_array(nullptr, 3), 1);
}

// ---------------------------------------------------------------- Safe_Atan2, Ceil_To_Int, Trunc_To_Int32

TEST(NumUtilsMath, SafeAtan2)
{
    const double pi = std::numbers::pi;
    struct Case {
        double y, x, value;
    };
    const Case cases[] = {
        {0, 0, 0},          {1, 0, pi / 2},     {-1, -1, -3 * pi / 4}, {0, -1, pi},
        {1e-50, 0, 0},      {1e-50, -1e-60, 0}, // both round to single-precision zero
        {1e-40, 0, pi / 2}, // a single-precision subnormal is not zero
    };
    for (const Case& c : cases) EXPECT_NEAR(Safe_Atan2(c.y, c.x), c.value, 1e-6) << c.y << "," << c.x;
}

TEST(NumUtilsMath, CeilToInt)
{
    struct Case {
        double x;
        int value;
    };
    const Case cases[] = {
        {2.0, 2},  {2.0001, 3}, {-0.5, 0},  {-1.5, -1}, {1.5, 2}, {0.0, 0}, {-2.0, -2}, {1e-300, 1},
        {2147483646.5, INT_MAX}, {1e300, INT_MAX}, {-1e300, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Ceil_To_Int(c.x), c.value) << c.x;
}

TEST(NumUtilsMath, TruncToInt32SaturatesAndGivesTheCallersNanValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        int32_t nan_value, value;
    };
    const Case cases[] = {
        {0.0, 7, 0},
        {-0.0, 7, 0},
        {2.9, 7, 2},   // toward zero, not rounded
        {-2.9, 7, -2},
        {0.5, 7, 0},   // a half is cut too, never rounded away from zero
        {-0.5, 7, 0},
        {2147483646.5, 7, 2147483646},
        {2147483646.9, 7, 2147483646},
        {std::nextafter(2147483647.0, 0.0), 7, 2147483646},
        {2147483648.0, 7, INT32_MAX},   // 2^31
        {-2147483647.5, 7, -2147483647},
        {std::nextafter(-2147483648.0, 0.0), 7, -2147483647},
        {2147483647.0, 7, INT32_MAX},
        {2147483647.5, 7, INT32_MAX},   // past the range: the nearest end
        {-2147483648.0, 7, INT32_MIN},
        {-2147483648.9, 7, INT32_MIN},
        {1e300, 7, INT32_MAX},
        {-1e300, 7, INT32_MIN},
        {inf, 7, INT32_MAX},
        {-inf, 7, INT32_MIN},
        {nan, 0, 0},   // NaN has no nearest end: the caller's value
        {nan, INT32_MIN, INT32_MIN},
        {-nan, 1000, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(Trunc_To_Int32(c.x, c.nan_value), c.value) << c.x << " nan->" << c.nan_value;
}

// The lanes' conversion gives each value the bytes the one-by-one conversion with NaN as 0
// gives, at every place of a run and for every run length, and leaves what it does not
// take to the caller.
TEST(NumUtilsMath, TruncToInt32PairsGiveTheBytesOfOneByOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double edges[] = {0.0, -0.0, 2.9, -2.9, 0.5, 2147483646.9, std::nextafter(2147483647.0, 0.0),
                            2147483647.0, 2147483647.5, 2147483648.0, -2147483647.5, -2147483648.0,
                            -2147483648.9, 1e300, -1e300, inf, -inf, nan, -nan, 4.9e-324, -123456.75};
    const size_t count = sizeof edges / sizeof edges[0];
    for (size_t n = 0; n <= 9; ++n) {
        for (size_t shift = 0; shift < count; ++shift) {
            std::vector<double> v(n);
            for (size_t i = 0; i < n; ++i) v[i] = edges[(i + shift) % count];
            std::vector<uint8_t> out(4 * n + 4, 0xA5);
            const size_t done = Trunc_To_Int32_Le_Pairs(v.data(), n, out.data());
            ASSERT_LE(done, n);
            ASSERT_EQ(done % 2, 0u);
            for (size_t i = 0; i < done; ++i) {
                const uint32_t w = uint32_t(Trunc_To_Int32(v[i], 0));
                const uint8_t want[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
                for (int k = 0; k < 4; ++k) EXPECT_EQ(out[4 * i + k], want[k]) << "value " << v[i] << " byte " << k;
            }
            for (size_t k = 4 * done; k < out.size(); ++k) EXPECT_EQ(out[k], 0xA5) << "byte " << k << " of " << n;
        }
    }
#if defined(__SSE2__)
    double pair[2] = {1.0, 2.0};
    uint8_t bytes[8];
    EXPECT_EQ(Trunc_To_Int32_Le_Pairs(pair, 2, bytes), 2u);   // the lanes are there: the test above took them
#endif
}

TEST(NumUtilsMath, ClampToInt32)
{
    struct Case {
        int64_t x;
        int32_t value;
    };
    const Case cases[] = {
        {0, 0}, {-5, -5}, {INT32_MAX, INT32_MAX}, {int64_t(INT32_MAX) + 1, INT32_MAX}, {INT32_MIN, INT32_MIN},
        {int64_t(INT32_MIN) - 1, INT32_MIN}, {INT64_MAX, INT32_MAX}, {INT64_MIN, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(Clamp_To_Int32(c.x), c.value) << c.x;
}

// ---------------------------------------------------------------- timers

class NumUtilsTimer : public ::testing::Test {
protected:
    platform::ManualClock clock_{5000};
    testsupport::Clock_Scope clock_in_use{clock_};
};

TEST_F(NumUtilsTimer, TimeoutRecord)
{
    ST_MYTIMER tm;
    tm.bFlag = true;
    MyTimer_Start(tm, 100);
    EXPECT_EQ(tm.dwStartTick, 5000u);
    EXPECT_EQ(tm.dwPeriod, 100u);
    EXPECT_FALSE(tm.bFlag);
    clock_.advance(99);
    EXPECT_FALSE(MyTimer_Is_Timeout(tm));
    EXPECT_EQ(tm.dwLastTick, 5099u);
    clock_.advance(1);
    EXPECT_TRUE(MyTimer_Is_Timeout(tm));

    MyTimer_Start(tm, 0);
    EXPECT_TRUE(MyTimer_Is_Timeout(tm));
}

TEST_F(NumUtilsTimer, TimeoutRecordAcrossTheTickWrap)
{
    ST_MYTIMER tm;
    clock_.set(0xFFFFFFF0u);
    MyTimer_Start(tm, 100);
    clock_.set(0x10);   // 32 ms later
    EXPECT_FALSE(MyTimer_Is_Timeout(tm));
    clock_.set(0x53);   // 99 ms
    EXPECT_FALSE(MyTimer_Is_Timeout(tm));
    clock_.set(0x54);   // 100 ms
    EXPECT_TRUE(MyTimer_Is_Timeout(tm));
}

TEST_F(NumUtilsTimer, PeriodTimerWaitsOutTheRestOfThePeriod)
{
    TMyTimer_HANDLE t;
    EXPECT_EQ(t.dwPeriodMark, 0u);
    EXPECT_EQ(t.hEvent, nullptr);

    // First period: the mark is 0, long past, so the pause is 1 ms.
    ASSERT_EQ(t.period_rest(500), 1u);   // checked first: a wrong rest would be a real wait
    t.Wait_Period(500);
    EXPECT_NE(t.hEvent, nullptr);        // it made its own event, so it really paces
    EXPECT_EQ(t.dwPeriodMark, 5000u);    // a new period begins after the wait

    struct Case {
        uint32_t elapsed, period, rest;
    };
    const Case cases[] = {
        {0, 500, 500}, {200, 500, 300}, {499, 500, 1}, {500, 500, 0}, {501, 500, 1}, {700, 500, 1},
        {0, 0, 0},     {5, 0, 1},
    };
    for (const Case& c : cases) {
        clock_.set(5000 + c.elapsed);
        EXPECT_EQ(t.period_rest(c.period), c.rest) << c.elapsed << "/" << c.period;
    }

    // Across the wrap of the tick count.
    clock_.set(0xFFFFFF00u);
    t.Wait_Period(20);
    EXPECT_EQ(t.dwPeriodMark, 0xFFFFFF00u);
    clock_.set(0x10);   // 0x110 ms later
    EXPECT_EQ(t.period_rest(0x200), 0xF0u);
}

TEST_F(NumUtilsTimer, WaitTimesOutOnItsOwnEvent)
{
    TMyTimer_HANDLE t;
    EXPECT_EQ(t.Wait(1), platform::WAIT_TIMEOUT);
    ASSERT_NE(t.hEvent, nullptr);
    t.hEvent->set();                     // the timer's own event ends a wait early
    EXPECT_EQ(t.Wait(1000), platform::WAIT_OBJECT_0);
    EXPECT_EQ(t.Wait(0), platform::WAIT_TIMEOUT);   // auto-reset: the signal was used up
}
