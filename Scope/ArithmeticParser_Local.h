// What the formula engine's files share: the failure reason a stage raises, the operator
// table with its positions, the arithmetic of one entry, and pow(x, 2) as the C library's
// pow gives it, mostly without calling it. The compile stages, the per-sample and the
// block evaluation all read them.
#pragma once
#include "Scope/ArithmeticParser.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace arith_local {

// A failure reason raised inside a stage and turned into the stage's message by its
// handler; anything else raised there is the stage's "unknown exception".
struct Reason {
    std::string text;
};

inline constexpr double kPi = 3.141592653589793;

enum OpIndex : uint8_t {
    OP_LPAREN, OP_RPAREN, OP_COMMA, OP_NOT, OP_MUL, OP_DIV, OP_MOD, OP_ADD, OP_SUB, OP_AND,
    OP_XOR, OP_OR, OP_ABS, OP_SQRT, OP_POW, OP_SIN, OP_COS, OP_TAN, OP_LOG, OP_DIFF,
    OP_COUNT,
    // Of the evaluation program only, never a table entry: "pow" whose exponent is the
    // constant 2 (see square_as_pow).
    OP_POW2 = OP_COUNT
};

struct TableRow {
    const char* name;
    int32_t priority;
    int32_t operands;
    bool function;
};

inline constexpr TableRow kTable[OP_COUNT] = {
    {"(", 0, 0, false},   {")", 0, 0, false},    {",", 0, 0, false},   {"~", 16, 1, false},
    {"*", 14, 2, false},  {"/", 14, 2, false},   {"%", 14, 2, false},  {"+", 13, 2, false},
    {"-", 13, 2, false},  {"&", 9, 2, false},    {"^", 8, 2, false},   {"|", 7, 2, false},
    {"abs", 0, 1, true},  {"sqrt", 0, 1, true},  {"pow", 0, 2, true},  {"sin", 0, 1, true},
    {"cos", 0, 1, true},  {"tan", 0, 1, true},   {"log", 0, 1, true},  {"diff", 0, 1, true},
};

// The arithmetic of one table entry; a is the first operand taken from the stack (the
// right one), b the second. False when the entry fails on these values: "/" by 0, "%" by
// an integer 0 or the one quotient beyond 32 bits, and, except for pow, sqrt and log
// (which return what the C library returns), a NaN from operands that hold none or an
// infinity from finite operands (overflow, infinity minus infinity, 0 times infinity).
inline bool apply_operator(uint8_t op, double a, double b, double& r)
{
    switch (op) {
    case OP_ADD: r = b + a; break;
    case OP_SUB: r = b - a; break;
    case OP_MUL: r = b * a; break;
    case OP_DIV:
        if (a == 0.0) return false;
        r = b / a;
        break;
    case OP_MOD: {
        const int32_t ia = formulaIntView(a), ib = formulaIntView(b);
        if (ia == 0 || (ia == -1 && ib == std::numeric_limits<int32_t>::min())) return false;
        r = static_cast<double>(ib % ia);
        return true;
    }
    case OP_XOR: r = static_cast<double>(formulaIntView(b) ^ formulaIntView(a)); return true;
    case OP_AND: r = static_cast<double>(formulaIntView(b) & formulaIntView(a)); return true;
    case OP_OR: r = static_cast<double>(formulaIntView(b) | formulaIntView(a)); return true;
    case OP_NOT: r = static_cast<double>(~formulaIntView(a)); return true;
    case OP_ABS: r = std::fabs(a); break;
    case OP_POW: r = std::pow(b, a); return true;
    case OP_SQRT: r = std::sqrt(a); return true;
    case OP_LOG: r = std::log10(a); return true;
    case OP_SIN: r = std::sin(a * kPi / 180.0); break;
    case OP_COS: r = std::cos(a * kPi / 180.0); break;
    case OP_TAN: r = std::tan(a * kPi / 180.0); break;
    case OP_DIFF: r = a - b; break;
    default: return false;
    }
    if (std::isfinite(r)) return true;
    const bool two = kTable[op].operands == 2 || op == OP_DIFF;
    if (std::isnan(r)) return std::isnan(a) || (two && std::isnan(b));
    return std::isinf(a) || (two && std::isinf(b));
}

// What x*x tells of pow(x, 2), the C library's pow with the exponent 2. The library's pow
// is within 0.54 units in the last place (ulp) of the exact square; p = x*x is the square
// correctly rounded. When the exact square lies within 7/16 ulp of p, every other double is
// more than 9/16 ulp away from it, so pow can only have returned p (Square::Sure). Farther
// from p (nearer to a rounding tie) pow gives p or the neighbour of p on the exact square's
// side, alt (Square::Either): the other neighbour is more than 1.4 ulp away. At a power of
// two (whose lower neighbour is half an ulp away) and outside the range where the rounding
// error is itself exact, nothing is known (Square::Ask).
enum class Square { Sure, Either, Ask };

// Fma: the rounding error of x*x by one fused multiply-add (the processor has one) instead
// of Dekker's product; both give it exactly.
template <bool Fma>
inline __attribute__((always_inline)) Square square_of_t(double x, double& p, double& alt)
{
    p = x * x;
    double e;
    if constexpr (Fma) {
        e = __builtin_fma(x, x, -p);
    } else {
        // Dekker's product: x split into two halves of 26 bits, whose products are exact.
        const double c = 134217729.0 * x;   // 2^27 + 1
        const double hi = c - (c - x);
        const double lo = x - hi;
        e = ((hi * hi - p) + 2.0 * hi * lo) + lo * lo;
    }
    const auto bits = std::bit_cast<uint64_t>(p);
    const uint64_t expo = bits & 0x7FF0000000000000u;
    constexpr uint64_t kLow = uint64_t(200) << 52, kHigh = uint64_t(1800) << 52;   // 2^-823 .. 2^777
    if ((bits & 0x000FFFFFFFFFFFFFu) == 0 || expo < kLow || expo > kHigh) return Square::Ask;
    const double ulp = std::bit_cast<double>(expo - (uint64_t(52) << 52));
    alt = std::bit_cast<double>(e > 0 ? bits + 1 : bits - 1);   // p is positive here
    return std::fabs(e) <= 0.4375 * ulp ? Square::Sure : Square::Either;
}

#ifdef __FP_FAST_FMA
inline constexpr bool kFmaAlways = true;
#else
inline constexpr bool kFmaAlways = false;
#endif

inline Square square_of(double x, double& p, double& alt)
{
    return square_of_t<kFmaAlways>(x, p, alt);
}

// pow(x, 2) + pow(y, 2) as the library's pow gives the squares (the first popped, y's,
// on the left as the program adds them). When a square is one of two doubles and the
// root of the sum comes out the same with either, pow need not be asked which.
template <bool Fma>
inline __attribute__((always_inline)) double pow_square_sum_t(double x, double y, double two)
{
    double px, ax = 0.0, py, ay = 0.0;
    const Square kx = square_of_t<Fma>(x, px, ax), ky = square_of_t<Fma>(y, py, ay);
    if ((static_cast<int>(kx) | static_cast<int>(ky)) == 0) [[likely]]
        return py + px;
    if (kx == Square::Ask) px = std::pow(x, two);
    if (ky == Square::Ask) py = std::pow(y, two);
    const bool ex = kx == Square::Either, ey = ky == Square::Either;
    if (ex || ey) {
        const double root = std::sqrt(py + px);
        const bool decided = (!ex || std::sqrt(py + ax) == root) && (!ey || std::sqrt(ay + px) == root) &&
                             (!ex || !ey || std::sqrt(ay + ax) == root);
        if (!decided) {
            if (ex) px = std::pow(x, two);
            if (ey) py = std::pow(y, two);
        }
    }
    return py + px;
}

__attribute__((target("fma"), noinline)) inline double pow_square_sum_fma(double x, double y, double two)
{
    return pow_square_sum_t<true>(x, y, two);
}

inline double pow_square_sum(double x, double y, double two)
{
    if constexpr (kFmaAlways) {
        return pow_square_sum_t<true>(x, y, two);
    } else {
        static const bool fma = __builtin_cpu_supports("fma");
        return fma ? pow_square_sum_fma(x, y, two) : pow_square_sum_t<false>(x, y, two);
    }
}

// pow(x, 2) exactly as the C library's pow gives it, mostly without calling it. two: the
// exponent operand, 2; pow is called with it rather than with a literal 2, which the
// compiler would turn into x*x.
inline double square_as_pow(double x, double two)
{
    double p, alt;
    if (square_of(x, p, alt) == Square::Sure) return p;
    return std::pow(x, two);
}

} // namespace arith_local
