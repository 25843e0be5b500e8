// Counting a time plot's samples per pixel column at once, rightwards (x + dx per sample)
// and leftwards from the newest sample (x - dx): the count and the sum it leaves are those
// of adding one sample at a time, bit for bit, wherever the sum lies (in a narrow or a
// wide column, across powers of two, near the top of the 32-bit range), and the cases it
// cannot count (dx exactly half a unit of x's spacing, x below 1, dx not a small positive
// number) are left to the caller with x untouched.
#include "Scope/Scope_Canvas.h"
#include "Scope/Scope_Column_Steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

namespace {

// The samples that stay in x's column, one step at a time.
int64_t Stepped_One_By_One(double& x, double step, int64_t limit)
{
    const int32_t col = Trunc_To_Int32(x, INT32_MIN);
    int64_t j = 0;
    while (j < limit && Trunc_To_Int32(x + step, INT32_MIN) == col) {
        x += step;
        ++j;
    }
    return j;
}

bool Count_At_Once(bool back, double& x, double dx, int32_t col, int64_t limit, int64_t& j)
{
    return back ? Scope_Steps_Back_In_Column(x, dx, col, limit, j) : Scope_Steps_In_Column(x, dx, col, limit, j);
}

TEST(PlotColumnSteps, CountsAndSumsAreThoseOfSteppingOneByOne)
{
    struct Case { const char* what; double x0; double dx; int64_t samples; int64_t limit = INT64_MAX; };
    const Case right[] = {
        {"2.4 M samples on 1000 columns", 80.0, 1000.0 / 2400000.0, 2400001},
        {"a column from its middle", 517.3, 1000.0 / 2400000.0, 400000},
        {"sums crossing powers of two", 1.0, 0.001, 40000},
        {"a step a little under a column", 1.0, 1.0 - std::ldexp(1.0, -20), 3000},
        {"steps wider than a column", 300.0, 2.5, 1000},
        {"near the top of the 32-bit range", 2147480000.0, 0.37, 9000},
        {"a step below half the spacing", 1024.0, std::ldexp(1.0, -45), 1000},
        {"a step of a unit and a third", 1.0, std::ldexp(4.0 / 3.0, -52), 1000},
        {"a limit inside a column", 80.0, 1e-4, 50000, 777},
    };
    const Case left[] = {
        {"a live block leftwards from the right edge", 918.0 + 0.5 * 1000.0 / 2400000.0, 1000.0 / 2400000.0, 8591},
        {"differences crossing powers of two", 1100.7, 0.013, 84000},
        // The 100th difference falls a little below 1024, where the spacing halves: it
        // rounds down into the column before, not onto 1024.
        {"a difference just below a power of two", 1024.0 + 100 * std::ldexp(1.0, -12),
         std::ldexp(1.0, -12) + std::ldexp(3.0, -45), 300},
        {"down to the lowest column", 40.2, 0.0007, 55000},
        {"a step a little under a column", 300.0, 0.9999999, 250},
        {"steps wider than a column", 900.0, 2.5, 300},
        {"near the top of the 32-bit range", 2147483000.0, 0.37, 9000},
        {"a step below half the spacing", 1024.0, std::ldexp(1.0, -45), 1000},
        {"a limit inside a column", 600.0, 1e-4, 50000, 777},
    };
    for (const bool back : {false, true}) {
        for (const Case& c : back ? std::span<const Case>(left) : std::span<const Case>(right)) {
            const double step = back ? -c.dx : c.dx;
            double fast = c.x0, slow = c.x0;
            int64_t done = 0, columns = 0;
            while (done < c.samples) {
                const int64_t limit = std::min(c.samples - done, c.limit);
                int64_t j = -1;
                ASSERT_TRUE(Count_At_Once(back, fast, c.dx, Trunc_To_Int32(fast, INT32_MIN), limit, j)) << c.what << " x " << fast << " done " << done;
                double ref = slow;
                const int64_t expected = Stepped_One_By_One(ref, step, limit);
                double after_j = slow;
                for (int64_t k = 0; k < j; ++k) after_j += step;
                ASSERT_LE(j, expected) << c.what << " column " << columns;
                ASSERT_EQ(std::bit_cast<uint64_t>(fast), std::bit_cast<uint64_t>(after_j)) << c.what << " column " << columns;
                // Leftwards the count may stop a few samples short of a power of two, where
                // the caller steps on one by one; rightwards it never stops short.
                if (j < expected) {
                    ASSERT_TRUE(back) << c.what << " column " << columns;
                    ASSERT_LT(fast - std::exp2(std::floor(std::log2(fast))), 4 * c.dx) << c.what;
                }
                slow = fast;
                done += j;
                if (done >= c.samples) break;
                // The next sample, stepped as the caller steps it.
                fast += step;
                slow += step;
                ++done;
                if (j == expected) ++columns;
            }
        }
    }
}

TEST(PlotColumnSteps, WhatCannotBeCountedAtOnceIsLeftToTheCaller)
{
    struct Case { const char* what; double x; double dx; };
    const Case cases[] = {
        {"dx exactly half a unit more than one", 1.5, std::ldexp(1.5, -52)},
        {"dx exactly half a unit", 700.25, std::ldexp(0.5, -43)},
        {"x below 1", 0.5, 0.001},
        {"x negative", -3.0, 0.001},
        {"dx zero", 5.0, 0.0},
        {"dx negative", 5.0, -0.001},
        {"dx not a number", 5.0, NAN},
        {"dx infinite", 5.0, INFINITY},
        {"x not a number", NAN, 0.001},
        {"x beyond the 32-bit range", 3.0e9, 0.001},
        {"dx of x's own size", 2.0, 1.0e6},
    };
    for (const bool back : {false, true})
        for (const Case& c : cases) {
            double x = c.x;
            int64_t j = -7;
            EXPECT_FALSE(Count_At_Once(back, x, c.dx, Trunc_To_Int32(c.x, INT32_MIN), 100, j)) << c.what << " back " << back;
            EXPECT_EQ(std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(c.x)) << c.what;
            EXPECT_EQ(j, -7) << c.what;
        }
}

} // namespace
