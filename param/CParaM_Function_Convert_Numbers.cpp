// The value rules of the generation upgrade, apart from any data set so that they can be
// checked against an independent reference over many inputs.
#include "param/ParaM_Convert_Tables.h"

#include <cmath>

namespace param_convert {

namespace {

std::optional<int64_t> in_span(double v)
{
    if (!std::isfinite(v)) return std::nullopt;
    const double t = std::trunc(v);
    // Compared as doubles: both bounds are exact there, and no out-of-range cast happens.
    if (t < double(SPAN_MIN) || t > double(SPAN_MAX)) return std::nullopt;
    return int64_t(t);
}

} // namespace

std::optional<int64_t> Scaled(int64_t value, int64_t factor)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(value, factor, &product) || !Fits_Span(product)) return std::nullopt;
    return product;
}

std::optional<int64_t> Max_Ratio(int64_t value, int64_t max_s, int64_t max_t)
{
    if (max_s == 0) return std::nullopt;
    const double quotient = double(value) / double(max_s);
    return in_span(quotient * double(max_t));
}

std::optional<int64_t> Hux_Factor(int32_t value, bool round_half)
{
    // |value| < 2^31 and the numerator < 2^24: the product stays far inside 64 bits.
    int64_t p = int64_t(value) * HUX_FACTOR_NUM;
    if (round_half) p += int64_t(1) << (HUX_FACTOR_SHIFT - 1);
    const int64_t r = p / (int64_t(1) << HUX_FACTOR_SHIFT);   // toward zero, as trunc
    if (!Fits_Span(r)) return std::nullopt;
    return r;
}

std::optional<int64_t> Tav_P249_To_Target(int32_t setting, int32_t decimal_places)
{
    if (setting < 0 || setting > 31) return std::nullopt;
    const double quotient = 1.0 / double(Tav_P249_TABLE[size_t(setting)]);
    return in_span(1000.0 * quotient * std::pow(10.0, double(decimal_places)));
}

int32_t Hux_P249_To_Wik(int32_t setting)
{
    const int32_t i = setting < 0 ? 0 : setting > 31 ? 31 : setting;
    return Hux_P249_TO_Wik_TABLE[size_t(i)];
}

std::optional<int32_t> Tav_P1000(int32_t value)
{
    const int32_t hi = value & 0xF0F0;
    const int32_t lo = value & 0x0F0F;
    switch (hi) {
    case 0x0000: return lo | 0x1050;
    case 0x0010: return lo | 0x0010;
    case 0x0020: return lo | 0x0030;
    case 0x0030: return lo | 0x0080;
    case 0x0040: return lo;
    case 0x1000: return lo;
    case 0x1010: return lo | 0x1050;
    case 0x1020: return lo | 0x10B0;
    case 0x1030: return lo | 0x0010;
    case 0x1040: return lo;
    default: return std::nullopt;
    }
}

int32_t Hux_P1000(int32_t value)
{
    const int32_t r = value & 0xFF0F;
    const int32_t n = value & 0x00F0;
    const uint32_t top = (uint32_t(value) >> 12) & 0xF;
    if (top > 1) return r;
    static constexpr int32_t plain[4] = {0x10, 0x20, 0x40, 0x90};
    static constexpr int32_t with_bit12[4] = {0x10, 0x50, 0xB0, 0xE0};
    if (n > 0x30) return r;
    return r | (top == 0 ? plain : with_bit12)[n >> 4];
}

} // namespace param_convert
