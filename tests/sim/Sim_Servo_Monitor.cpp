#include "tests/sim/Sim_Servo_Monitor.h"

namespace sim {

namespace {
constexpr uint16_t kAxisFree = 0x1FFF;
constexpr uint16_t R_SERVO_STATE = 0x005C;   // P0.046
constexpr uint16_t kServoOnBit = 0x0002;
constexpr uint16_t R_SERVO_SWITCH = 0x023C;   // P2.030
constexpr uint16_t R_ALARM = 0x0002;          // P0.001
} // namespace

void servo_switch_written(Drive_Model& m, uint8_t st, uint16_t p2_030_addr, int32_t v)
{
    if (v != 1 && v != 0 && v != -1) return;   // the safe-mode and test values leave it
    const uint16_t a = uint16_t((p2_030_addr & ~kAxisFree) | R_SERVO_STATE);
    const uint16_t low = m.reg(st, a);
    m.set_reg(st, a, v == 1 ? uint16_t(low | kServoOnBit) : uint16_t(low & ~kServoOnBit));
}

bool servo_on_in_alarm(const Drive_Model& m, uint8_t st, uint16_t start, const std::vector<uint16_t>& values)
{
    for (size_t k = 0; k < values.size(); ++k) {
        const uint16_t reg = uint16_t(start + k);
        if ((reg & kAxisFree) != R_SERVO_SWITCH) continue;
        const uint16_t high = k + 1 < values.size() ? values[k + 1] : m.reg(st, uint16_t(reg + 1));
        if (values[k] != 1 || high != 0) continue;
        const uint16_t alarm = uint16_t((reg & ~kAxisFree) | R_ALARM);
        if (m.reg(st, alarm) != 0 || m.reg(st, uint16_t(alarm + 1)) != 0) return true;
    }
    return false;
}

} // namespace sim
