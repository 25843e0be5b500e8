// Powers and exponentials whose overflow or underflow reads as 0, as the curve fits rely
// on for extreme powers: a range error (errno ERANGE) or a result that is not finite from
// finite arguments gives 0. Arguments that are already not finite pass through as the
// library answers them. No process-wide handler is involved.
#pragma once
#include <cerrno>
#include <cmath>

inline double checked_pow(double base, double exponent)
{
    errno = 0;
    const double r = std::pow(base, exponent);
    if (errno == ERANGE) return 0;
    if (!std::isfinite(r) && std::isfinite(base) && std::isfinite(exponent)) return 0;
    return r;
}

inline double checked_exp(double x)
{
    errno = 0;
    const double r = std::exp(x);
    if (errno == ERANGE) return 0;
    if (!std::isfinite(r) && std::isfinite(x)) return 0;
    return r;
}
