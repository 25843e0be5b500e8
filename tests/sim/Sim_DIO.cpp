// The drive's digital-I/O data in the register model.
#include "tests/sim/Sim_DIO.h"

#include "tests/sim/Sim_Profiles.h"

namespace sim {

namespace {
constexpr int32_t kDiLevelBit = 0x8;   // bit 3 of the function query's answer
}

void set_dio_words(Drive_Model& m, uint8_t st, int axis, const Dio_Words& w)
{
    set_axis_param(m, st, axis, 1, 1, w.p1_001);
    set_axis_param(m, st, axis, 3, 6, w.p3_006);
    set_axis_param(m, st, axis, 4, 6, w.p4_006);
    set_axis_param(m, st, axis, 4, 7, w.p4_007);
    set_axis_param(m, st, axis, 4, 8, w.p4_008);
    set_axis_param(m, st, axis, 4, 9, w.p4_009);
    set_axis_param(m, st, axis, 0, 101, w.p0_101);
}

void set_dio_settings(Drive_Model& m, uint8_t st, int axis, const std::vector<Dio_Param>& list,
                      const std::vector<int32_t>& values)
{
    for (size_t n = 0; n < list.size() && n < values.size(); ++n)
        set_axis_param(m, st, axis, list[n].group, list[n].index, values[n]);
}

std::vector<int32_t> dio_settings(const Drive_Model& m, uint8_t st, int axis, const std::vector<Dio_Param>& list)
{
    std::vector<int32_t> out;
    for (const auto& p : list) out.push_back(axis_param(m, st, axis, p.group, p.index));
    return out;
}

void set_di_level_support(Sim_Commands& c, bool on)
{
    c.function_bits = on ? (c.function_bits | kDiLevelBit) : (c.function_bits & ~kDiLevelBit);
}

void add_kip_axes(Drive_Model& m, int axes)
{
    for (int a = 1; a <= axes; ++a)
        if (a != m.own_station) m.extra_stations.insert(uint8_t(a));
}

} // namespace sim
