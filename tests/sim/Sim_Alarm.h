// A drive in alarm, as a drive holds one: the alarm's code in P0.001 of its station, there
// for every read, until a reset writes 0 to it (vadoz_drive_sim --alarm CODE).
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace sim {

// Under the drive's lock; after the profile and the parameter table, which set P0.001 too.
inline void hold_alarm(Drive_Model& m, uint8_t station, int32_t code) { m.set_param(station, 0, 1, code); }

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
