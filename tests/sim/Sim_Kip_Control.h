// A modular Kip drive on Modbus/TCP as its control module serves it. `serve_kip_drive`
// puts the modules' HWC files in front of the commands, gives the family's identity to the
// drive's own station (the control module's, 200) and makes every unit's station answer.
// `serve_kip_control_module` makes the control module the Modbus/TCP server: it answers the
// unit identifier 0 as its own station, and, as every drive of the family does, tells its
// parameter groups in the hidden group H2: the group-size word H2.001 (visible groups in
// bits 0..7, hidden ones in bits 8..15) and each group's capacity in H2.003 after its
// number in H2.002, readable once P2.008 has opened the hidden groups.
#pragma once
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"

#include <cstdint>

namespace sim {

// Called with the drive's lock held.
void serve_kip_drive(Drive_Model& m, Sim_HWC_Files& hwc, Sim_Commands& c, const Kip_HWC_Profile& modules);

struct Kip_Group_Table {
    int visible = 9;          // P0..P8
    int hidden = 0;
    int32_t capacity = 120;   // parameters in each visible group
};

void serve_kip_control_module(Drive_Model& m, Sim_Commands& c, const Kip_Group_Table& t = {});

} // namespace sim
