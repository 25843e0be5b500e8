#include "param/Full_Closed_Loop_Rules.h"

namespace full_close_page {

uint32_t Compose_P1074_X(uint32_t value, int position)
{
    if (position < 0 || position > 15) return value;
    return (value & ~0xFu) | uint32_t(position);
}

uint32_t Compose_P1074_Z(uint32_t value, int polarity)
{
    if (polarity < 0 || polarity > 1) return value;
    return (value & ~0xF00u) | (uint32_t(polarity) << 8);
}

std::optional<int> Shown_Polarity(uint32_t value)
{
    const uint32_t z = (value >> 8) & 0xF;
    if (z > 1) return std::nullopt;
    return int(z);
}

uint32_t Compose_P2066_Bit5(uint32_t value, int enable)
{
    if (enable < 0 || enable > 1) return value;
    return (value & ~0x20u) | (uint32_t(enable) << 5);
}

} // namespace full_close_page
