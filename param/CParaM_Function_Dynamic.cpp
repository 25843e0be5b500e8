// Re-reading, from the drive, the configuration records of the parameters whose limits
// or defaults may differ from the configuration a data set already holds.
#include "param/CParaM_Function.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <cstring>

namespace {
const char* const kTag = "[DYNCFG]";

// The parameters whose records a drive without the configuration extension may change.
constexpr int32_t kDynamicList[33][2] = {
    {1, 9},   {1, 10},  {1, 11},  {1, 37},  {1, 39},  {1, 55},  {2, 34},  {2, 35},  {2, 46},
    {4, 5},   {1, 76},  {1, 81},  {5, 5},   {5, 6},   {5, 60},  {5, 61},  {5, 62},  {5, 63},
    {5, 64},  {5, 65},  {5, 66},  {5, 67},  {5, 68},  {5, 69},  {5, 70},  {5, 71},  {5, 72},
    {5, 73},  {5, 74},  {5, 75},  {-3, 4}, {-3, 15}, {-3, 16},
};

// The item at group id and index, or null; asks nothing that would leave a record.
CParaM_Item* find_silently(CParaM_MUnit& unit, int32_t gid, int32_t index)
{
    for (int32_t g = 0; g < unit.Get_Total_Group_Num(); ++g) {
        int32_t id = 0;
        if (!unit.Cvt_GID_from_Group_Index(g, id) || id != gid) continue;
        if (index < 0 || index >= unit.Get_Group_Capacity_by_Index(g)) return nullptr;
        return unit.Get_Para_By_Index(g, index);
    }
    return nullptr;
}
} // namespace

bool CParaM_Function::ReReadSomeParaConfig(DEVICE_MODULE* device, CParaM_MUnit* unit)
{
    // Without an open link there is nothing to ask, and nothing is reported.
    if (!device || !device->Get_Comm() || !device->Get_Comm()->Is_Open()) return false;

    return Run_Operation(nullptr, [&] {
        uint16_t words[16] = {};
        if (!unit) Raise("The para worker is not found!");
        device->CMD_enable_hidden_par(unit->nStationID);

        const bool single = device->DevInf.Is_Single_Axis_Type();
        auto report = [](const std::string& text) {
            ErrMsg::Last_Msg_Text = text;
            ErrMsg::Log_Err(500, text, "CParaM_Function::ReReadSomeParaConfig", "", __LINE__);
            Add_Msg_Time(text);
        };
        auto refresh = [&](CParaM_Item& item, int32_t gid, int32_t index) {
            if (!device->CMD_read_para_config(unit->Get_StationID(single), gid, index, 16, words))
                Raise(device->Get_Last_Error());
            // A default that depends on the device comes one above its real value.
            if ((words[6] & 0x0008) != 0) {
                words[1] = uint16_t(words[1] - 1);
                words[5] = uint16_t(words[5] - 1);
            }
            if (!item.Set_Config(gid, index, 2, words)) report("The parameter Load_Config() failed !");
        };

        // A unit without P0.000 has no extension to go by: the fixed list.
        CParaM_Item* p0 = find_silently(*unit, 0, 0);
        if (p0 && p0->Has_Ext_Config()) {
            for (int32_t g = 0; g < unit->Get_Total_Group_Num(); ++g) {
                for (int32_t i = 0; i < unit->Get_Group_Capacity_by_Index(g); ++i) {
                    CParaM_Item* item = unit->Get_Para_By_Index(g, i);
                    if (!item) continue;
                    const int32_t dynamic = item->Get_Dynamic_Range_Type();
                    const std::string where = "Para(" + std::to_string(g) + ", " + std::to_string(i) + ")";
                    if (dynamic == 1) {
                        Add_Msg_Time(std::string(kTag) + " EDYN " + where + " re-read config.");
                        refresh(*item, item->Get_GID(), i);
                    } else if (dynamic < 0) {
                        Add_Msg_Time(std::string(kTag) + " E_DYN " + where + " cfig fmt error!");
                    }
                }
            }
        } else {
            for (const auto& entry : kDynamicList) {
                const int32_t gid = entry[0], index = entry[1];
                CParaM_Item* item = find_silently(*unit, gid, index);
                if (!item) {
                    report("The parameter is not found ! Para(" + std::to_string(gid) + ", " + std::to_string(index) +
                           ")");
                    continue;
                }
                refresh(*item, gid, index);
            }
        }
    });
}
