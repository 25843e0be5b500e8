// How many samples of a time plot's curve stay in one pixel column. A curve's x grows by
// adding dx once per sample (x = x + dx, rounded each time), so the pixel of every sample
// depends on the whole sum before it. Between two powers of two every double is a whole
// multiple of the same unit, and adding dx there adds the same whole number of units each
// time (dx's share of a unit is rounded the same way whatever x is, unless it is exactly
// one half, where rounding to even depends on x). So the additions up to the end of a
// column can be counted at once, with the same result, to the last bit, as adding one by
// one.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

// The number of additions j (0 <= j <= limit) after which x + dx + ... + dx (j times,
// rounded at each step) still truncates to col, with x set to that sum. col is x's pixel
// (x truncated toward zero). False when the count cannot be taken at once (x below 1, dx
// not a small positive number, a tie): then x is unchanged and the caller adds one by one.
inline bool Scope_Steps_In_Column(double& x, double dx, int32_t col, int64_t limit, int64_t& j)
{
    if (!(x >= 1.0) || !(x < 2147483647.0) || !(dx > 0.0) || !std::isfinite(dx) || limit < 0) return false;
    int e = 0;
    std::frexp(x, &e);                        // x in [2^(e-1), 2^e)
    const double unit = std::ldexp(1.0, e - 53);   // the spacing of doubles there
    const double share = dx / unit;           // exact: a power of two divides
    if (!(share < 4503599627370496.0)) return false;   // 2^52: dx of x's own size
    const double whole = std::floor(share);
    if (share - whole == 0.5) return false;   // the tie
    const int64_t R = int64_t(whole) + (share - whole > 0.5 ? 1 : 0);
    const int64_t X = int64_t(x / unit);      // exact: x is a whole number of units
    // The column ends at col + 1, which is at most 2^e, so every sum inside the column
    // stays between the same powers of two and each addition adds R units.
    const int64_t end = int64_t(std::ldexp(double(col) + 1.0, 53 - e));
    if (R == 0) {
        j = limit;
        return true;
    }
    const int64_t room = (end - X - 1) / R;   // additions that keep the sum below col + 1
    j = room < limit ? room : limit;
    if (j < 0) j = 0;
    x = double(X + j * R) * unit;
    return true;
}

// The same for a curve drawn leftwards from its newest sample (x = x - dx each sample):
// the subtractions j (0 <= j <= limit) after which the difference still truncates to col.
// The difference is kept a unit above the lower power of two, where rounding would take
// the finer spacing below it; the caller subtracts the rest one by one.
inline bool Scope_Steps_Back_In_Column(double& x, double dx, int32_t col, int64_t limit, int64_t& j)
{
    if (!(x >= 1.0) || !(x < 2147483647.0) || !(dx > 0.0) || !std::isfinite(dx) || limit < 0 || col < 1) return false;
    int e = 0;
    std::frexp(x, &e);                        // x in [2^(e-1), 2^e)
    const double unit = std::ldexp(1.0, e - 53);
    const double share = dx / unit;
    if (!(share < 4503599627370496.0)) return false;
    const double whole = std::floor(share);
    if (share - whole == 0.5) return false;
    const int64_t R = int64_t(whole) + (share - whole > 0.5 ? 1 : 0);
    const int64_t X = int64_t(x / unit);
    if (R == 0) {
        j = limit;
        return true;
    }
    const int64_t floor_units = std::max<int64_t>(int64_t(std::ldexp(double(col), 53 - e)), (int64_t(1) << 52) + 1);
    const int64_t room = X >= floor_units ? (X - floor_units) / R : 0;
    j = room < limit ? room : limit;
    x = double(X - j * R) * unit;
    return true;
}
