// MathTool's unbiased draws (from scripted draws, so the thrown-away values are seen) and
// the quadratic fit against exact rational least-squares solutions.
#include "public/general/CEncAnalysis.h"
#include "public/general/MathTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

struct DrawCase {
    int32_t bound;
    std::vector<int> draws;
    int32_t expected;
    size_t used;   // draws consumed
};

TEST(MathTool, RandomIntThrowsAwayDrawsAtOrAboveTheLimit)
{
    const DrawCase cases[] = {
        {1, {32767, 5}, 0, 2},            // limit 32767: the top draw is drawn again
        {1, {0}, 0, 1},
        {32768, {32767}, 32767, 1},       // the draw itself
        {32767, {32767, 32766}, 32766, 2},
        {3, {32766, 32767, 4}, 1, 3},     // limit 32766
        {3, {32765}, 2, 1},
        {1000, {32000, 31999}, 999, 2},   // limit 32000
        {0, {}, 0, 0},                    // outside 1 to 32768: 0 without a draw
        {-5, {}, 0, 0},
        {32769, {}, 0, 0},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        MathTool m([&]() { return pos < c.draws.size() ? c.draws[pos++] : -1; });
        int32_t result = 12345;
        m.RandomInt(c.bound, result);
        EXPECT_EQ(result, c.expected) << "bound " << c.bound;
        EXPECT_EQ(pos, c.used) << "bound " << c.bound;
    }
}

TEST(MathTool, OwnGeneratorGivesFifteenBitValuesAndTheSameSequenceForEveryObject)
{
    MathTool a, b;
    std::set<int32_t> seen;
    int32_t high = 0;
    for (int i = 0; i < 2000; ++i) {
        int32_t va = -1, vb = -1;
        a.RandomInt(32768, va);
        b.RandomInt(32768, vb);
        ASSERT_EQ(va, vb);
        ASSERT_GE(va, 0);
        ASSERT_LE(va, 32767);
        high = std::max(high, va);
        seen.insert(va);
    }
    EXPECT_GT(high, 16383);        // the top bit of the 15 is used
    EXPECT_GT(seen.size(), 1900u); // not a short cycle
    for (int i = 0; i < 200; ++i) {
        int32_t v = -1;
        a.RandomInt(6, v);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
    }
}

struct FitCase {
    const char* name;
    std::vector<int32_t> x, y;
    double c[3];
    double rel;   // tolerance relative to each coefficient
};

TEST(CEncAnalysis, QuadraticFitMatchesTheExactLeastSquaresSolution)
{
    // References: the normal equations solved in exact rational arithmetic.
    const FitCase cases[] = {
        {"on the curve 2 + 3x - x^2", {0, 1, 2, 3}, {2, 4, 4, 2}, {2.0, 3.0, -1.0}, 1e-12},
        {"forty scattered samples",
         {-337, 941, -692, -192, 333, -902, -852, 681, 97, -808, -252, 193, -882, 863, 39, -561, -924, -824, -112, -144,
          -857, -508, -815, 128, -131, -879, 693, 158, -747, 940, -543, 291, 284, 193, 940, -874, 181, 199, -188, -899},
         {-42045, -87789, 45926, -65090, -24081, 9874, -62185, 41737, -69122, 49661, -19134, 46868, 78782, -52624,
          -72985, 52462, 49737, 67487, -50751, -2379, -74460, 43587, 86675, -83541, 47945, -84376, 62269, -46010,
          30132, 78362, 39387, 12090, -17649, 22054, 53501, 18799, -5214, -21418, -34877, -52876},
         {-15682.304200231767, -3.646235573122657, 0.03742197880259735}, 1e-9},
        // x^2 reaches 2.5e9, beyond 32 bits.
        {"x up to 50,000", {0, 10000, 20000, 30000, 40000, 50000}, {5, -7, 3, 11, -2, 9},
         {1.4642857142857142, -8.25e-05, 4.107142857142857e-09}, 1e-5},
    };
    CEncAnalysis fit;
    for (const auto& k : cases) {
        double c[3] = {0, 0, 0};
        fit.QuadraticFit(k.x.data(), k.y.data(), static_cast<int>(k.x.size()), c);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], k.c[i], std::fabs(k.c[i]) * k.rel + 1e-12) << k.name << " c" << i;
    }
}

TEST(CEncAnalysis, FullSizeFitAndRefusedInputs)
{
    CEncAnalysis fit;
    std::vector<int32_t> x(2401), y(2401);
    for (int i = 0; i < 2401; ++i) {
        x[i] = i - 1200;
        y[i] = 7 - 2 * x[i] + x[i] * x[i];   // exact: 7 - 2x + x^2
    }
    double c[3] = {0, 0, 0};
    fit.QuadraticFit(x.data(), y.data(), 2400, c);
    EXPECT_NEAR(c[0], 7.0, 1e-5);
    EXPECT_NEAR(c[1], -2.0, 1e-7);
    EXPECT_NEAR(c[2], 1.0, 1e-9);

    struct Refused {
        const char* name;
        const int32_t* x;
        const int32_t* y;
        int n;
    };
    const Refused refused[] = {
        {"n 0", x.data(), y.data(), 0},   {"n -1", x.data(), y.data(), -1},
        {"n 2401", x.data(), y.data(), 2401}, {"null x", nullptr, y.data(), 3},
        {"null y", x.data(), nullptr, 3},
    };
    for (const auto& r : refused) {
        double out[3] = {11.0, 12.0, 13.0};
        fit.QuadraticFit(r.x, r.y, r.n, out);
        EXPECT_EQ(out[0], 11.0) << r.name;
        EXPECT_EQ(out[1], 12.0) << r.name;
        EXPECT_EQ(out[2], 13.0) << r.name;
    }
    fit.QuadraticFit(x.data(), y.data(), 3, nullptr);   // no output array: nothing happens
}

TEST(CEncAnalysis, FewerThanThreeDistinctXGiveNaN)
{
    CEncAnalysis fit;
    const std::vector<std::vector<int32_t>> xs = {{5}, {1, 2}, {4, 4, 9, 9, 4}, {3, 3, 3}};
    for (const auto& x : xs) {
        std::vector<int32_t> y(x.size(), 1);
        double c[3] = {0, 0, 0};
        fit.QuadraticFit(x.data(), y.data(), static_cast<int>(x.size()), c);
        for (double v : c) EXPECT_TRUE(std::isnan(v)) << x.size() << " samples";
    }
}

} // namespace
