// The parameter file a Kip drive with modules prepares on its file command 0x0104, made
// from the drive as it stands: one unit per station of its modules (station, module kind,
// layout and table id as its HWC files give them), each with the groups of the drive's
// parameter layout below, every value what the drive's registers hold at that station
// now, and the drive's HWC files themselves, in the program's own file format. A read of
// the whole drive from that file fills the program's set and the device's hardware
// configuration alike, and a parameter written over the link reads back from the file.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_HWC_Files.h"

#include <string>

namespace sim {

// The drive's parameters, per unit: the visible groups of the capacity its control
// module tells (Kip_Group_Table: P0..P8 of 120 each), signed 32 bits, and the hidden groups
// H1, H2 and PM of Kip_Hidden_Size each.
constexpr int Kip_Hidden_Size = 4;

// What a unit's parameter holds from the factory, the default of its record: the family
// shares the Vel's parameter layout, so the Vel model's value (the control mode PT, the
// DI and DO functions, the maximum speed, ...; 0 within its range elsewhere), 0 past it.
int32_t kip_default(int group, int index);
// Puts the defaults into the registers of every unit's station (axis 0), leaving the
// identity, firmware and station the profile set.
void install_kip_defaults(Drive_Model& m, const Kip_HWC_Profile& p);

// The file's bytes; empty, with the reason in `why`, when it cannot be made.
std::string kip_parameter_file(const Drive_Model& m, const Kip_HWC_Profile& p, const HWC_Files& files,
                               std::string& why);

} // namespace sim
