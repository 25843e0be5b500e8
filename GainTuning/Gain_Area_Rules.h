// The gain window's value rules without a window: the tenths a typed value stands for,
// the P2.047 a download writes, the P2.049 list texts of the Tav generation and the
// manual gain mode a download switches the drive to.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace gainarea {

// trunc(x * 10) in double precision; none when x is not finite or the tenths leave 32 bits.
std::optional<int32_t> Tenths(double x);

// The P2.047 a download writes, started from the drive's value: digit X (bits 0..3)
// replaced only when an item is chosen (x_item >= 0), bits 4..8 from the five Manual
// boxes, digit U (bits 12..15) only on the Kip drive, every other bit kept.
int32_t Compose_P2_047(int32_t drive_value, int x_item, const bool manual[5], bool kip, int u_digit);

// The 32 frequencies of the Tav generation's P2.049 list, and item n's text "[%02X]:%4d".
constexpr int kP249Items = 32;
int P2_049_Frequency(int n);
std::string P2_049_Item_Text(int n);

// The manual gain mode of a drive: whether the drive must be asked to switch, and the
// P2.032 to write then (0; on the first generation the units digit cleared).
struct Manual_Switch {
    bool needed = false;
    int32_t value = 0;
};
Manual_Switch Manual_Mode_Switch(int32_t p2_032, bool first_generation);

} // namespace gainarea
