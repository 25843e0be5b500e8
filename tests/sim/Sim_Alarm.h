// A drive in alarm, as a drive holds one: the alarm's code in P0.001 of its station, there
// for every read, until a reset writes 0 to it (vadoz_drive_sim --alarm CODE); the alarm
// switched the servo off, and the drive refuses to switch it on while the alarm is held
// (tests/sim/Sim_Servo_Monitor.h).
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace sim {

// Under the drive's lock; after the profile and the parameter table, which set P0.001 too.
inline void hold_alarm(Drive_Model& m, uint8_t station, int32_t code)
{
    constexpr uint16_t kServoState = 0x005C;   // P0.046, bit 1 the servo on
    m.set_param(station, 0, 1, code);
    m.set_reg(station, kServoState, uint16_t(m.reg(station, kServoState) & ~0x0002u));
}

// An alarm code as a person types it: decimal or hexadecimal with "0x" (42, 0x2A), 1 to
// 0xFFFF (the code a drive shows); false for anything else.
inline bool parse_alarm_code(const char* text, int32_t& code)
{
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long v = std::strtol(hex ? text + 2 : text, &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || end == text || v < 1 || v > 0xFFFF) return false;
    code = int32_t(v);
    return true;
}

} // namespace sim
