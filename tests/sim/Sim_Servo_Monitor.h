// The drive's servo switch and its per-station monitor items, played by Sim_Commands:
// a write of 1 to P2.030 switches the servo of that station (and axis) on (bit 1 of
// P0.046), 0 or -1 switch it off, any other value leaves the state alone.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>

namespace sim {

// Called with the place of P2.030 (axis bits included) and the value written.
void servo_switch_written(Drive_Model& m, uint8_t st, uint16_t p2_030_addr, int32_t v);

} // namespace sim
