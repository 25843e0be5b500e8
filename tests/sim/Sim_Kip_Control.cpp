#include "tests/sim/Sim_Kip_Control.h"

namespace sim {

void serve_kip_control_module(Drive_Model& m, Sim_Commands& c, const Kip_Group_Table& t)
{
    m.unit_zero_is_own = true;
    m.set_param(m.own_station, -2, 1, int32_t((t.hidden & 0xFF) << 8 | (t.visible & 0xFF)));
    c.capacity_window = Sim_Commands::Capacity_Window::H2;
    for (int g = 0; g < t.visible; ++g) c.group_capacity[g] = t.capacity;
}

} // namespace sim
