#include "tools/motor/ModuleParaGroup.h"

#include "device/DEVICE_CMD.h"

bool ModuleParaGroup::Add_Para(int group, int index)
{
    GroupItems.emplace_back();
    GroupItems.back().Set_GPID(group, index);
    return true;
}

CParaM_Item* ModuleParaGroup::Get_Para_By_GPID(int group, int index)
{
    for (CParaM_Item& item : GroupItems) {
        int32_t g = 0, p = 0;
        item.Get_GPID(g, p);
        if (g == group && p == index) return &item;
    }
    return nullptr;
}

bool ModuleParaGroup::Read_Paras_From_Device()
{
    if (!pGroupDev) return false;
    pGroupDev->CMD_enable_hidden_par(0);   // the motor group is one of the hidden ones
    for (CParaM_Item& item : GroupItems) {
        int32_t g = 0, p = 0;
        item.Get_GPID(g, p);
        uint16_t words[16] = {};
        if (!pGroupDev->CMD_read_para_config(0, g, p, 16, words)) return false;
        item.Set_Config(g, p, 2, words);
    }
    pGroupDev->CMD_disable_hidden_par(0);
    return true;
}
