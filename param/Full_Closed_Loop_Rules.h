// The full-closed loop setting page without its window: digit X of P1.074 (the function:
// disabled, full-closed loop, gantry), digit Z (the linear scale's polarity) and bit 5 of
// P2.066 (the CN5 AB-phase loss detection), each changed with every other bit held.
//
// A control without a choice gives -1: the digit or bit it stands for is kept.
#pragma once
#include <cstdint>
#include <optional>

namespace full_close_page {

// Digit X replaced by the list position (0-15); a position outside 0-15 keeps it.
uint32_t Compose_P1074_X(uint32_t value, int position);
// Digit Z replaced by the polarity (0 forward, 1 reverse); -1 keeps it.
uint32_t Compose_P1074_Z(uint32_t value, int polarity);
// The polarity button a value shows: 0 or 1, none for a digit Z of 2 or more.
std::optional<int> Shown_Polarity(uint32_t value);
// Bit 5 of P2.066 (1 enabled); -1 keeps it.
uint32_t Compose_P2066_Bit5(uint32_t value, int enable);

} // namespace full_close_page
