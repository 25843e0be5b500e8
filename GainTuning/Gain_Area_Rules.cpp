// The gain window's value rules; see the header.
#include "GainTuning/Gain_Area_Rules.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace gainarea {

std::optional<int32_t> Tenths(double x)
{
    if (!std::isfinite(x)) return std::nullopt;
    const double t = std::trunc(x * 10);
    if (t > double(std::numeric_limits<int32_t>::max()) || t < double(std::numeric_limits<int32_t>::min()))
        return std::nullopt;
    return int32_t(t);
}

int32_t Compose_P2_047(int32_t drive_value, int x_item, const bool manual[5], bool kip, int u_digit)
{
    uint32_t v = uint32_t(drive_value);
    if (x_item >= 0) v = (v & ~0xFu) | (uint32_t(x_item) & 0xFu);
    v &= ~0x1F0u;
    for (int i = 0; i < 5; ++i)
        if (manual[i]) v |= 0x10u << i;
    if (kip) v = (v & ~0xF000u) | ((uint32_t(u_digit) & 0xFu) << 12);
    return int32_t(v);
}

int P2_049_Frequency(int n)
{
    static constexpr int kFreq[kP249Items] = {2500, 2250, 2100, 2000, 1800, 1600, 1500, 1400, 1300, 1200, 1100,
                                              1000, 950,  900,  850,  800,  750,  700,  650,  600,  550,  500,
                                              450,  400,  350,  300,  250,  200,  175,  150,  125,  100};
    return n >= 0 && n < kP249Items ? kFreq[n] : 0;
}

std::string P2_049_Item_Text(int n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "[%02X]:%4d", unsigned(n) & 0xFFu, P2_049_Frequency(n));
    return buf;
}

Manual_Switch Manual_Mode_Switch(int32_t p2_032, bool first_generation)
{
    if (first_generation) return {p2_032 % 10 != 0, p2_032 / 10 * 10};
    return {p2_032 != 0, 0};
}

} // namespace gainarea
