// Counting a time plot's samples per pixel column at once: the count and the sum it leaves
// are those of adding dx one sample at a time, bit for bit, wherever the sum lies (in a
// narrow or a wide column, at a power of two, near the top of the 32-bit range), and the
// cases it cannot count (dx exactly half a unit of x's spacing, x below 1, dx not a small
// positive number) are left to the caller with x untouched.
#include "Scope/Scope_Canvas.h"
#include "Scope/Scope_Column_Steps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The samples that stay in x's column, one addition at a time.
int64_t Added_One_By_One(double& x, double dx, int64_t limit)
{
    const int32_t col = Scope_Trunc(x);
    int64_t j = 0;
    while (j < limit && Scope_Trunc(x + dx) == col) {
        x += dx;
        ++j;
    }
    return j;
}

TEST(PlotColumnSteps, CountsAndSumsAreThoseOfAddingOneByOne)
{
    struct Case { const char* what; double x0; double dx; int64_t samples; int64_t limit = INT64_MAX; };
    const Case cases[] = {
        {"2.4 M samples on 1000 columns", 80.0, 1000.0 / 2400000.0, 2400001},
        {"a column from its middle", 517.3, 1000.0 / 2400000.0, 400000},
        {"sums crossing powers of two", 1.0, 0.001, 40000},
        {"a step a little under a column", 1.0, 0.9999999, 3000},
        {"steps wider than a column", 3.0, 2.5, 1000},
        {"near the top of the 32-bit range", 2147480000.0, 0.37, 9000},
        {"a step below half the spacing", 1024.0, std::ldexp(1.0, -45), 1000},
        {"a step of a unit and a third", 1.0, std::ldexp(4.0 / 3.0, -52), 1000},
        {"a limit inside a column", 80.0, 1e-4, 50000, 777},
    };
    for (const Case& c : cases) {
        double fast = c.x0, slow = c.x0;
        int64_t done = 0, columns = 0;
        while (done < c.samples) {
            const int64_t limit = std::min(c.samples - done, c.limit);
            int64_t j = -1;
            ASSERT_TRUE(Scope_Steps_In_Column(fast, c.dx, Scope_Trunc(fast), limit, j)) << c.what;
            const int64_t expected = Added_One_By_One(slow, c.dx, limit);
            ASSERT_EQ(j, expected) << c.what << " column " << columns;
            ASSERT_EQ(std::bit_cast<uint64_t>(fast), std::bit_cast<uint64_t>(slow)) << c.what << " column " << columns;
            done += j;
            if (done >= c.samples) break;
            // The sample that leaves the column, as the caller adds it.
            fast += c.dx;
            slow += c.dx;
            ++done;
            ++columns;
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
        {"dx near x's size", 2.0, 1.0e6},
    };
    for (const Case& c : cases) {
        double x = c.x;
        int64_t j = -7;
        EXPECT_FALSE(Scope_Steps_In_Column(x, c.dx, Scope_Trunc(c.x), 100, j)) << c.what;
        EXPECT_EQ(std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(c.x)) << c.what;
        EXPECT_EQ(j, -7) << c.what;
    }
}

} // namespace
