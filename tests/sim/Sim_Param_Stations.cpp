#include "tests/sim/Sim_Param_Stations.h"

#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

namespace sim {

void install_param_table_at(Drive_Model& m, Sim_Commands& c, const std::vector<uint8_t>& stations,
                            const Param_Table& t)
{
    for (uint8_t st : stations) {
        if (st != m.own_station) m.extra_stations.insert(st);
        install_param_table(m, c, st, t);
    }
}

CParaM_MUnit* add_table_unit(CParaM_Worker& ds, int32_t station, int32_t module_id, const Param_Table& t)
{
    auto* u = new CParaM_MUnit(&ds);
    ds.ModuleList.push_back(u);
    u->nStationID = station;
    u->nModuleID = module_id;
    u->nAddrAxisSize = 1;
    u->nContentStatus = 2;
    if (!u->Setup_Group_Size(t.normal_count(), t.negative_count())) return nullptr;
    for (auto [gid, cap] : t.groups) {
        if (!u->Setup_Group_Capacity(gid, cap)) return nullptr;
        for (int i = 0; i < cap; ++i) {
            auto rec = t.record_of(gid, i);
            if (!u->Import_Config(gid, i, 2, 16, rec.data(), false)) return nullptr;
            CParaM_Item* item = u->Get_Para_By_GPID(gid, i);
            item->Set_Value_Raw(t.desc(gid, i).value, 0);
            item->Set_Modified(false);
        }
    }
    return u;
}

} // namespace sim
