#include "tests/sim/Sim_Servo_Monitor.h"

namespace sim {

namespace {
constexpr uint16_t kAxisFree = 0x1FFF;
constexpr uint16_t R_SERVO_STATE = 0x005C;   // P0.046
constexpr uint16_t kServoOnBit = 0x0002;
} // namespace

void servo_switch_written(Drive_Model& m, uint8_t st, uint16_t p2_030_addr, int32_t v)
{
    if (v != 1 && v != 0 && v != -1) return;   // the safe-mode and test values leave it
    const uint16_t a = uint16_t((p2_030_addr & ~kAxisFree) | R_SERVO_STATE);
    const uint16_t low = m.reg(st, a);
    m.set_reg(st, a, v == 1 ? uint16_t(low | kServoOnBit) : uint16_t(low & ~kServoOnBit));
}

} // namespace sim
