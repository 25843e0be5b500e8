// Building blocks of the discrete loop models: every response is an array of double-precision
// complex values, one per frequency point, evaluated as whole-array expressions in z^-1.
#pragma once

#include <Eigen/Core>

#include <cmath>
#include <complex>
#include <cstdio>
#include <exception>
#include <limits>

namespace plantsim {

using cd = std::complex<double>;
using ArrayXcd = Eigen::ArrayXcd;
using ArrayXd = Eigen::ArrayXd;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadToDeg = 57.29577951308232;

// z^-1 on the unit circle: cos(-w*T) + j*sin(-w*T) for w = 2*pi*f.
inline ArrayXcd delay(const ArrayXd& f, float T)
{
    const ArrayXd wt = -(f * (2.0 * kPi)) * double(T);
    ArrayXcd zi(f.size());
    zi.real() = wt.cos();
    zi.imag() = wt.sin();
    return zi;
}

// T / (1 - z^-1): the discrete accumulator.
inline ArrayXcd accumulator(const ArrayXcd& zi, float T)
{
    return cd(double(T)) / (cd(1.0) - zi);
}

// a / (1 + (a - 1) z^-1): first-order low-pass with coefficient a.
inline ArrayXcd low_pass(const ArrayXcd& zi, double a)
{
    return cd(a) / (cd(1.0) + cd(a - 1.0) * zi);
}

// g*wc*(1 - z^-1) / (1 - z^-1 + wc*T*z^-1): a differentiator rolled off at wc, scaled by g.
inline ArrayXcd rolled_differentiator(const ArrayXcd& zi, float T, double g, double wc)
{
    const ArrayXcd d = cd(1.0) - zi;
    return cd(g * wc) * d / (d + cd(wc * double(T)) * zi);
}

// 20*log10(|x|) with |x| the hypotenuse of real and imaginary part.
inline double gain_db(cd x)
{
    return 20.0 * std::log10(std::hypot(x.real(), x.imag()));
}

// atan2 in degrees: (-180, 180], never unwrapped.
inline double phase_deg(cd x)
{
    return std::atan2(x.imag(), x.real()) * kRadToDeg;
}

// A value written to a float cell: a value that is not finite once stored is written as 0 and
// reported through `bad`. Testing the stored float also catches a finite double that overflows.
inline float finite_or_zero(double v, bool& bad)
{
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) {
        bad = true;
        return 0.0f;
    }
    return float(v);
}

// The report of a caught failure, one write so that concurrent reports stay whole lines.
inline void report_exception(const char* what)
{
    std::fprintf(stderr, "exception occur: %s\n", what ? what : "");
}

inline void report_exception(const std::exception& e)
{
    report_exception(e.what());
}

} // namespace plantsim
