// The data set the tuning windows' tests give their device: one unit at station 0 with
// groups 0 to 6 of ten parameters each, whose P0.000 says the firmware has private
// parameters (the tuning windows read them).
#pragma once
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <cstdint>

namespace ui_test {

inline CParaM_MUnit* Add_Private_Param_Unit(CParaM_Worker& ds)
{
    auto* u = new CParaM_MUnit(&ds);
    u->nStationID = 0;
    u->Setup_Group_Size(7, 0);
    for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 10);
    uint16_t words[16] = {};
    words[8] = 1;
    u->Get_Para_By_GPID(0, 0)->Set_Config(0, 0, 2, words);
    ds.ModuleList.push_back(u);
    return u;
}

} // namespace ui_test
