#include "analysis/SysDist_Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

double RoundDecimals(double x, int n)
{
    const double t = std::trunc(std::pow(10.0, n));
    return std::trunc(t * x + 0.5) / t;
}

std::string Shortest_Text(double x)
{
    if (!std::isfinite(x)) return {};
    // Plain digits from 1e-4 up to 1e15, the exponent form outside: each with the fewest
    // digits that read back as x.
    char buf[400];
    const double a = std::fabs(x);
    const bool exponent = a != 0 && (a >= 1e15 || a < 1e-4);
    const auto r = std::to_chars(buf, buf + sizeof buf, x,
                                 exponent ? std::chars_format::scientific : std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string Format_Scaled(double x)
{
    const double v = RoundDecimals(x * 1e6, 3);
    if (!std::isfinite(v)) return {};
    return Shortest_Text(v) + "*10^-6";
}

std::string Format_One_Decimal(double x)
{
    if (!std::isfinite(x)) return {};
    // Halves round away from zero at the shown decimal, as the number format does (0.95
    // shows 1, not the 0.9 its binary value would give).
    const double tenths = std::round(x * 10);
    if (!std::isfinite(tenths)) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", tenths / 10);
    std::string t = buf;
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
    if (t == "-0") t = "0";
    return t;
}
