// The FFT worker's per-sample passes against the plain element-by-element formulas they
// stand for, bit for bit, on tables of lengths that leave every possible remainder after
// the four-sample steps and of values at float's edges: subnormals, the largest float,
// differences just beyond it, infinities and NaNs.
#include "Scope/Spectrum_Kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Converting a double beyond float's range is undefined in C++, so both comparisons come before
// the cast. A NaN fails both and passes through the cast as a NaN.
float plain_to_float(double v)
{
    if (v > double(FLT_MAX)) return HUGE_VALF;
    if (v < -double(FLT_MAX)) return -HUGE_VALF;
    return float(v);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Values that cycle through float's edges, mixed with ordinary ones.
std::vector<float> edge_values(int n, unsigned seed)
{
    const float edges[] = {0.0f, -0.0f, 1.0f, -2.5f, 1e-45f, -1e-40f, FLT_MIN, FLT_MAX, -FLT_MAX, kInf, -kInf,
                           kNaN, 3.0e38f, -3.0e38f, 1e20f, 123456.789f};
    // The generator starts from the caller's seed, so a failing table can be made again.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1000.0f, 1000.0f);
    std::vector<float> v(static_cast<size_t>(n));
    // About one value in three is drawn from the edges, the rest from -1000 to 1000. With n = 0
    // the table is empty and nothing is drawn.
    for (int i = 0; i < n; ++i) v[size_t(i)] = (rng() % 3 == 0) ? edges[rng() % std::size(edges)] : u(rng);
    return v;
}

std::vector<float> ordinary_values(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1000.0f, 1000.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) x = u(rng);
    return v;
}

// Compares bit patterns because == would take 0.0 and -0.0 as equal and would reject a NaN even
// against itself. ASSERT_EQ leaves only this helper, at the first difference; the calling test
// goes on.
void expect_same_bits(const float* got, const float* want, int n, const char* what)
{
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
            << what << "[" << i << "] = " << got[i] << ", the plain formula gives " << want[i];
}

TEST(SpectrumKernels, CentringMatchesThePlainFormulaBitForBit)
{
    struct Case {
        int n;
        double mean;
        bool edges;
    };
    // The large means push differences out of float's range: -FLT_MAX less 3.4e38 is about -6.8e38
    // and must become -infinity. A NaN mean makes every result NaN. An infinite mean turns finite
    // samples into -infinity, and +infinity into NaN.
    const Case cases[] = {
        {0, 0.0, false},   {1, 12.5, false},  {3, -7.25, false}, {4, 0.1, false},    {5, 1e9, false},
        {7, 0.0, true},    {8, 12.5, true},   {17, -1e30, true}, {64, 1e30, true},   {65, 3.4e38, true},
        {131, -3.4e38, true}, {33, double(NAN), true}, {16, HUGE_VAL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", mean = " << c.mean);
        const std::vector<float> in = c.edges ? edge_values(c.n, unsigned(c.n)) : ordinary_values(c.n, unsigned(c.n));
        // The extra element at the end holds 99 as a guard, so a write at index n shows up. For n
        // = 0 the guard is the only element looked at.
        std::vector<float> got(size_t(c.n) + 1, 99.0f), want(size_t(c.n));
        // The subtraction is done in double and narrowed once. Rounding a mean such as 0.1 to
        // float first would give other bits.
        for (int k = 0; k < c.n; ++k) want[size_t(k)] = plain_to_float(double(in[size_t(k)]) - c.mean);
        spectrum::Centre(in.data(), c.n, c.mean, got.data());
        expect_same_bits(got.data(), want.data(), c.n, "centred");
        EXPECT_EQ(got[size_t(c.n)], 99.0f) << "written past the end";
    }
}

TEST(SpectrumKernels, ADifferenceJustBeyondTheLargestFloatBecomesAnInfinity)
{
    // FLT_MAX + 1e30 would round back to FLT_MAX; it lies beyond float's range all the same.
    const float in[] = {FLT_MAX, FLT_MAX, -FLT_MAX, 0.0f, FLT_MAX};
    float got[5] = {};
    // Subtracting -1e30 adds 1e30, which is less than half the spacing of floats near FLT_MAX, so
    // a cast alone would hide the overflow. At -FLT_MAX the same step stays in range and rounds
    // back to -FLT_MAX. The fifth value is what remains after one four-sample step.
    spectrum::Centre(in, 5, -1e30, got);
    EXPECT_EQ(got[0], kInf);
    EXPECT_EQ(got[1], kInf);
    EXPECT_EQ(got[2], -FLT_MAX);
    EXPECT_EQ(got[3], 1e30f);
    EXPECT_EQ(got[4], kInf);
}

TEST(SpectrumKernels, SumsAddEveryChannelInSampleOrder)
{
    struct Case {
        int channels;
        int n;
    };
    const Case cases[] = {{1, 0}, {1, 9}, {3, 100}, {4, 1}, {4, 257}, {5, 64}, {8, 33}, {9, 1000}, {16, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << " channels of " << c.n);
        // Magnitudes far apart, so that another order of the additions rounds differently.
        std::vector<std::vector<float>> chans;
        std::vector<const float*> rows;
        for (int ch = 0; ch < c.channels; ++ch) {
            std::vector<float> v = ordinary_values(c.n, unsigned(100 + ch));
            // Every fifth sample is scaled up, and other multiples of seven are scaled down; k =
            // 35 is both and is scaled up.
            for (size_t k = 0; k < v.size(); ++k) v[k] *= (k % 5 == 0) ? 1e7f : (k % 7 == 0 ? 1e-6f : 1.0f);
            chans.push_back(std::move(v));
        }
        for (const auto& v : chans) rows.push_back(v.data());
        // The -1 start shows that the kernel must overwrite its output: the channel without
        // samples has to end at exactly 0.0.
        std::vector<double> got(size_t(c.channels), -1.0);
        spectrum::Sums_In_Order(rows.data(), rows.size(), c.n, got.data());
        for (int ch = 0; ch < c.channels; ++ch) {
            double want = 0.0;
            for (float x : chans[size_t(ch)]) want += double(x);
            EXPECT_EQ(std::bit_cast<uint64_t>(got[size_t(ch)]), std::bit_cast<uint64_t>(want)) << "channel " << ch;
        }
    }
}

TEST(SpectrumKernels, SpreadAndMagnitudesMatchThePlainFormulasBitForBit)
{
    for (int half : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 33, 128, 1027}) {
        SCOPED_TRACE(::testing::Message() << "half = " << half);
        for (bool edges : {false, true}) {
            const std::vector<float> raw =
                edges ? edge_values(2 * (half + 1), unsigned(half)) : ordinary_values(2 * (half + 1), unsigned(half));
            // Consecutive pairs of raw values become the real and imaginary parts, giving half + 1
            // bins with both end bins included.
            std::vector<std::complex<float>> bins(size_t(half + 1));
            for (int k = 0; k <= half; ++k) bins[size_t(k)] = {raw[size_t(2 * k)], raw[size_t(2 * k + 1)]};

            // The expected transform has the real parts of bins 0 to half first, then the
            // imaginary parts of bins 1 to half - 1. For half = 4, slots 0 to 4 are real and 5 to
            // 7 imaginary. The imaginary parts of bins 0 and 4 have no slot.
            std::vector<float> want_t(size_t(2 * half), 0.0f), want_m(size_t(half), 0.0f);
            const float scale = float(half);
            for (int k = 0; k <= half; ++k) want_t[size_t(k)] = bins[size_t(k)].real();
            for (int k = 1; k < half; ++k) want_t[size_t(half + k)] = bins[size_t(k)].imag();
            want_m[0] = std::fabs(want_t[0]) / scale;
            for (int k = 1; k < half; ++k) {
                const float re = want_t[size_t(k)], im = want_t[size_t(half + k)];
                // The squares stay in float on purpose: a real part of 1e20 squares beyond
                // FLT_MAX, so the expected magnitude is infinity. A kernel that summed in double
                // or used hypot would give a finite value and fail.
                const float sq = re * re + im * im;
                want_m[size_t(k)] = std::sqrt(sq) / scale;
            }

            std::vector<float> got_t(size_t(2 * half) + 1, 99.0f), got_m(size_t(half) + 1, 99.0f);
            spectrum::Spread_And_Magnitudes(bins.data(), half, got_t.data(), got_m.data());
            expect_same_bits(got_t.data(), want_t.data(), 2 * half, "transform");
            expect_same_bits(got_m.data(), want_m.data(), half, "magnitude");
            EXPECT_EQ(got_t[size_t(2 * half)], 99.0f) << "transform written past the end";
            EXPECT_EQ(got_m[size_t(half)], 99.0f) << "magnitudes written past the end";
        }
    }
}

} // namespace
