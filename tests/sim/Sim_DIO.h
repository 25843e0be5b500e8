// The drive's digital-I/O data: the DI/DO setting parameters that a model's lists name,
// the control mode P1.001, the DI source switch P3.006, the forced-output and state words
// P4.006 to P4.009, the DI hardware levels P0.101 and whether the drive says (bit 3 of
// its function query) that it delivers them; and the drive-module axes of a Kip drive,
// each at a station of its own. Plain register data of the model: take the drive's lock
// while it serves. How P4.009 follows P4.006 in the forced-output mode is the command
// hook's (Sim_Forced_Outputs).
#pragma once
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <vector>

namespace sim {

struct Dio_Words {
    int32_t p1_001 = 0;
    int32_t p3_006 = 0;
    int32_t p4_006 = 0;
    int32_t p4_007 = 0;
    int32_t p4_008 = 0;
    int32_t p4_009 = 0;
    int32_t p0_101 = 0;
};

// One entry of a DI or DO list: the parameter that configures that input or output.
struct Dio_Param {
    int group = 0;
    int index = 0;
};

// The words of an axis at a station (axis as in the register address, see Sim_Profiles).
void set_dio_words(Drive_Model& m, uint8_t st, int axis, const Dio_Words& w);
// The settings of a list in list order (entries beyond the values are left alone).
void set_dio_settings(Drive_Model& m, uint8_t st, int axis, const std::vector<Dio_Param>& list,
                      const std::vector<int32_t>& values);
std::vector<int32_t> dio_settings(const Drive_Model& m, uint8_t st, int axis, const std::vector<Dio_Param>& list);
// Whether the function query answers that P0.101 can be read.
void set_di_level_support(Sim_Commands& c, bool on);
// A Kip drive (profile applied at station 1) with drive-module axes 1..axes, axis n
// answering at station n.
void add_kip_axes(Drive_Model& m, int axes);

} // namespace sim
