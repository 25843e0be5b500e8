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

// The drive's parameters, per unit: groups P0..P(Kip_Groups - 1) of Kip_Group_Size
// parameters each (signed 32 bits), and the hidden groups H1, H2 and PM.
constexpr int Kip_Groups = 5, Kip_Group_Size = 16, Kip_Hidden_Size = 4;

// The file's bytes; empty, with the reason in `why`, when it cannot be made.
std::string kip_parameter_file(const Drive_Model& m, const Kip_HWC_Profile& p, const HWC_Files& files,
                               std::string& why);

} // namespace sim
