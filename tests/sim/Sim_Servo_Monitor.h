// The drive's servo switch and its per-station monitor items, played by Sim_Commands:
// a write of 1 to P2.030 switches the servo of that station (and axis) on (bit 1 of
// P0.046), 0 or -1 switch it off, any other value leaves the state alone. A drive in alarm
// keeps its servo off: while P0.001 of the axis holds an alarm code, the write of 1 is
// refused with an exception reply and not applied, until a reset (0 in P0.001) clears it.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <vector>

namespace sim {

// Called with the place of P2.030 (axis bits included) and the value written.
void servo_switch_written(Drive_Model& m, uint8_t st, uint16_t p2_030_addr, int32_t v);

// The exception a drive in alarm answers a servo-on with.
inline constexpr uint8_t kServoOnInAlarmException = 4;

// True when a write of `values` from register `start` at station st switches on the servo
// of an axis whose P0.001 holds an alarm (the low word of P2.030 written with 1, its high
// word written with 0 or left at 0).
bool servo_on_in_alarm(const Drive_Model& m, uint8_t st, uint16_t start, const std::vector<uint16_t>& values);

} // namespace sim
