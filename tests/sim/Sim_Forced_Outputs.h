// The drive's forced-output mode: P2.008 = 406 puts an axis's digital outputs DO1..DO16
// under its forced word P4.006 (bit n: DO n+1), and P2.008 = 400 gives them back to their
// functions. While the mode is on, the DO state word P4.009 shows the forced bits, the
// outputs beyond DO16 keeping the state they had; once it is left, P4.009 shows the state
// the outputs had before. A P4.006 written outside the mode changes no output.
//
// Part of the command hook (Sim_Commands), on the drive's thread under the drive's lock.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <map>
#include <utility>

namespace sim {

class Forced_Outputs {
public:
    static constexpr int32_t Forced_Mode = 406;
    static constexpr int32_t Normal_Mode = 400;

    // P2.008 of the axis whose registers carry `axis_bits` took `code`.
    void command_written(Drive_Model& m, uint8_t st, uint16_t axis_bits, int32_t code);
    // P4.006 of that axis took a new word.
    void forced_word_written(Drive_Model& m, uint8_t st, uint16_t axis_bits);
    bool forced(uint8_t st, uint16_t axis_bits) const;

private:
    struct Axis {
        bool on = false;
        int32_t own = 0;   // P4.009 when the mode began: what the outputs' functions drive
    };
    void show(Drive_Model& m, uint8_t st, uint16_t axis_bits, const Axis& a) const;
    std::map<std::pair<uint8_t, uint16_t>, Axis> axes_;
};

} // namespace sim
