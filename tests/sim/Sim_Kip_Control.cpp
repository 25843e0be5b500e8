#include "tests/sim/Sim_Kip_Control.h"

#include "tests/sim/Sim_Profiles.h"

namespace sim {

void serve_kip_drive(Drive_Model& m, Sim_HWC_Files& hwc, Sim_Commands& c, const Kip_HWC_Profile& modules)
{
    apply_kip_hwc_profile(m, hwc, modules, m.own_station);
    apply_profile(m, c, Profile::Kip, m.own_station);
    for (const HWC_Module& module : modules.modules)
        for (const HWC_Unit& u : module.units)
            if (u.station != m.own_station) m.extra_stations.insert(uint8_t(u.station));
    hwc.next = &c;
    m.hook = &hwc;
}

void serve_kip_control_module(Drive_Model& m, Sim_Commands& c, const Kip_Group_Table& t)
{
    m.unit_zero_is_own = true;
    // The file handshake is the control module's; the drive modules' P2.001 and P2.002
    // are parameters of theirs.
    c.file_handshake_station = m.own_station;
    m.set_param(m.own_station, -2, 1, int32_t((t.hidden & 0xFF) << 8 | (t.visible & 0xFF)));
    c.capacity_window = Sim_Commands::Capacity_Window::H2;
    for (int g = 0; g < t.visible; ++g) c.group_capacity[g] = t.capacity;
}

} // namespace sim
