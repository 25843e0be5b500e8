// Writing a data set's values to the drive, unit by unit: the whole write (private
// parameters opened around the motor group and the normal groups), the normal-group write,
// the modified write, the hidden-group and the motor-group write, and the one loop that
// sends a whole group. Every value goes out as one single-parameter write and no failed
// write is repeated; failures are collected in the failed list behind their unit's header.
#include "param/CParaM_Function.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The language file's entry for this text begins with a blank, which its reader trims:
// the built-in text is used as it is.
const char* const kWriteFailed = " Write failed!";
const char* const kTooMany = "Error! failed too many times! ";
const char* const kPrivateFailed = "Enable private para failed! :";

void trace(const char* method, const std::string& text, int line)
{
    ErrMsg::Log_Err(200, text, "", std::string("CParaM_Function::") + method, line);
}

// The parameter's name as the failed list shows it: dotted, with the P prefix.
std::string name_of(const CParaM_Item& item) { return item.Get_Name_Text(true, 0); }

// The item at (gid, index) when the unit has that position; asks nothing that would
// report a missing group or index.
CParaM_Item* item_if_present(CParaM_MUnit& unit, int32_t gid, int32_t index)
{
    int32_t g_index = gid;
    if (gid >= 0) {
        if (gid >= unit.Get_Normal_Group_Num()) return nullptr;
    } else {
        if (-gid > unit.Get_Negative_Group_Num()) return nullptr;
        g_index = unit.Get_Normal_Group_Num() - gid - 1;
    }
    if (index < 0 || index >= unit.Get_Group_Capacity_by_Index(g_index)) return nullptr;
    return unit.Get_Para_By_GPID(gid, index);
}

int32_t share_of(int32_t whole, int32_t parts) { return std::max(1, whole / std::max(1, parts)); }

} // namespace

bool CParaM_Function::API_Write_Para_DS(DEVICE_MODULE* device, CParaM_Worker* ds, int32_t kind,
                                        const std::vector<int32_t>& stations)
{
    bool result = true;
    const bool ran = Run_Operation(nullptr, [&] {
        Clear_Failed_List();
        Notify_Progress(NOTE_SET, 0, "");
        // Nothing to write is no failure.
        if (stations.empty()) {
            Notify_Progress(NOTE_SET, 100, "");
            return;
        }
        if (!device || !ds) Raise("The device or the data set is null!");
        nUnitCount = int32_t(stations.size());
        nGroupCount = 1;
        nUnitShare = share_of(100, nUnitCount);
        nGroupShare = share_of(nUnitShare, nGroupCount);
        for (size_t i = 0; i < stations.size(); ++i) {
            Notify_Progress(NOTE_SET, nUnitShare * int32_t(i), "");
            CParaM_MUnit* unit = ds->Get_MUnit_By_StationID(stations[i]);
            if (!unit) Raise("The target axis of the station is not exist!");
            strFailedHeader = unit->Get_Unit_Text() + " : failed to write the following parameters!";
            bool ok = true;
            switch (kind) {
            case WRITE_MODIFIED:
                nGroupCount = unit->Get_Total_Group_Num();
                nGroupShare = share_of(nUnitShare, nGroupCount);
                ok = Write_Para_To_Drive_For_Modified(device, unit);
                break;
            case WRITE_ALL: {
                if (!device->PARA_Enable_Private_Config(stations[i], true)) Raise(kPrivateFailed);
                ok = Write_Para_To_Drive_For_All_Group(device, unit);
                if (!device->PARA_Enable_Private_Config(stations[i], false)) Raise(kPrivateFailed);
                break;
            }
            case WRITE_PM:
                nGroupCount = 1;
                nGroupShare = nUnitShare;
                ok = Write_Para_To_Drive_For_PM_Group(device, unit);
                Notify_Progress(NOTE_ADD, nGroupShare, "");
                break;
            case WRITE_NORMAL:
                nGroupCount = unit->Get_Normal_Group_Num();
                nGroupShare = share_of(nUnitShare, nGroupCount);
                ok = Write_Para_To_Drive_For_Nomal_Groups(device, unit);
                break;
            default: break;
            }
            if (!ok) result = false;
        }
        Notify_Progress(NOTE_SET, 100, "");
    });
    // A header no unit used must not head a later operation's failures.
    strFailedHeader.clear();
    return ran && result;
}

bool CParaM_Function::Write_Para_To_Drive_For_All_Group(DEVICE_MODULE* device, CParaM_MUnit* unit)
{
    bool result = true;
    const bool ran = Run_Operation(nullptr, [&] {
        if (!device || !unit) Raise("The device or the unit is null!");
        trace("Write_Para_To_Drive_For_All_Group", "Write_Para_To_Drive_For_All_Group: ", __LINE__);
        const bool pm_visible = device->PARA_Is_Group_Visible(unit->nStationID, -3);
        nGroupCount = unit->Get_Normal_Group_Num() + (pm_visible ? 1 : 0);
        nGroupShare = share_of(nUnitShare, nGroupCount);
        // The motor-group permission is not asked here: the private parameters opened
        // around this write cover it.
        if (pm_visible) {
            if (item_if_present(*unit, -3, 0) && !Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(device, unit, -3))
                result = false;
            Notify_Progress(NOTE_ADD, nGroupShare, "");
        }
        if (!Write_Para_To_Drive_For_Nomal_Groups(device, unit)) {
            result = false;
            if (nFailCount > nFailLimit) Raise(Get_Last_Error());
        }
        if (device->PR_Support_Statements) {
            // Lists the PR paths whose type would change for the drive's statement
            // version; neither the drive nor the data set changes.
            int32_t version = 0, data_base = 0, user_base = 0;
            if (!device->CMD_read_pr_statement_ver(version, data_base, user_base)) version = 0;
            CParaM_Worker* set = device->Get_ParaM_Worker();
            if (!set || !set->PR_Convert_Path_B_Type(version, device->PR_Path_Max_Size, true))
                MyShowMessage("Warning! PR-Statements convert B-Type unsuccessfully! <br>The action will go on!");
            Notify_Progress(NOTE_ADD, nGroupShare, "");
        }
    });
    return ran && result;
}

bool CParaM_Function::Write_Para_To_Drive_For_Nomal_Groups(DEVICE_MODULE* device, CParaM_MUnit* unit)
{
    bool result = true;
    vSentAhead.clear();
    const bool ran = Run_Operation(nullptr, [&] {
        if (!device || !unit) Raise("The device or the unit is null!");
        trace("Write_Para_To_Drive_For_Nomal_Groups", "Enter Write_Para_To_Drive_For_Nomal_Groups()", __LINE__);
        nFailCount = 0;
        const int32_t axis = unit->Get_StationID(device->DevInf.Is_Single_Axis_Type());

        // One write outside the group pass. Success clears the modified flag; a failure
        // keeps it and leaves 0x2002.
        auto single_write = [&](CParaM_Item& item, int32_t gid, int32_t index, int32_t done_mark) {
            if (device->CMD_write_para(axis, gid, index, int32_t(item.Get_Value_Int()))) {
                item.Set_Modified(false);
                item.Set_UI_OP(done_mark);
                return true;
            }
            result = false;
            item.Set_UI_OP(UI_OP_WRITE_FAILED);
            Add_Failed_Item(name_of(item) + kWriteFailed + device->Get_Last_Error());
            return false;
        };
        // Sent ahead: the group pass leaves the position alone whatever the outcome, so a
        // failed one is neither repeated nor shown as written.
        auto ahead = [&](CParaM_Item& item, int32_t gid, int32_t index, const char* note) {
            trace("Write_Para_To_Drive_For_Nomal_Groups", note, __LINE__);
            single_write(item, gid, index, UI_OP_WRITTEN_AHEAD);
            vSentAhead.emplace_back(gid, index);
            Notify_Progress(NOTE_ADD, 1, "");
        };
        if (CParaM_Item* p232 = item_if_present(*unit, 2, 32); p232 && device->P232_Write_Advance_In_Batch)
            ahead(*p232, 2, 32, "Write P2-32 in advance!");
        if (CParaM_Item* p257 = item_if_present(*unit, 2, 57); p257 && p257->Is_Batch_Writable())
            ahead(*p257, 2, 57, "Write P2-57 in advance!");

        if (unit->Is_DM_Unit() && !device->CMD_Enable_PR_Path_Writable(axis))
            Raise("Write PR_Path Enable failed!" + device->Get_Last_Error());

        for (int32_t g = 0; g < unit->Get_Normal_Group_Num(); ++g) {
            if (!device->PARA_Is_Group_Visible(unit->nStationID, g)) continue;
            if (!Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(device, unit, g)) {
                result = false;
                if (nFailCount > nFailLimit) Raise(Get_Last_Error());
            }
            Notify_Progress(NOTE_ADD, nGroupShare, "");
        }

        if (unit->Is_DM_Unit()) {
            if (CParaM_Item* p002 = item_if_present(*unit, 0, 2)) {
                single_write(*p002, 0, 2, UI_OP_WRITTEN);
                Notify_Progress(NOTE_ADD, 1, "");
            }
        }
    });
    vSentAhead.clear();
    return ran && result;
}

bool CParaM_Function::Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(DEVICE_MODULE* device,
                                                                               CParaM_MUnit* unit, int32_t gid)
{
    bool result = true;
    bGroupWriteRaised = false;
    const bool ran = Run_Operation(nullptr, [&] {
        if (!device || !unit) Raise("The device or the unit is null!");
        const int32_t axis = unit->Get_StationID(device->DevInf.Is_Single_Axis_Type());
        const int32_t size = unit->Get_Group_Capacity_by_GID(gid);
        trace("Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite",
              "Write Group gid=" + std::to_string(gid) + " , size=" + std::to_string(size), __LINE__);
        if (gid < 0 && !device->CMD_enable_hidden_par(axis)) Raise(device->Get_Last_Error());
        const bool l_model = device->Is_L_Model();
        for (int32_t i = 0; i < size; ++i) {
            CParaM_Item* item = unit->Get_Para_By_GPID(gid, i);
            if (!item) {
                const std::string text = "Warning! Get NULL para in write_all para";
                ErrMsg::Last_Msg_Text = text;
                ErrMsg::Log_Err(500, text, "", "CParaM_Function::Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite",
                                __LINE__);
                Add_Msg_Time(text);
                continue;
            }
            // The L models take P3.005 from their port switch, never from a group write.
            if (gid == 3 && i == 5 && l_model) {
                item->Set_UI_OP(UI_OP_WRITE_SKIPPED);
                continue;
            }
            if (std::find(vSentAhead.begin(), vSentAhead.end(), std::pair<int32_t, int32_t>(gid, i)) !=
                vSentAhead.end()) {
                // Sent ahead in this write: written stays written, failed stays failed.
                if (item->Get_UI_OP() == UI_OP_WRITTEN_AHEAD) item->Set_UI_OP(UI_OP_WRITTEN);
                continue;
            }
            if (item->Get_UI_OP() == UI_OP_WRITTEN_AHEAD) {
                item->Set_UI_OP(UI_OP_WRITTEN);
                continue;
            }
            if (!item->Is_Batch_Writable()) {
                item->Set_UI_OP(UI_OP_WRITE_SKIPPED);
            } else if (device->CMD_write_para(axis, gid, i, int32_t(item->Get_Value_Int()))) {
                nFailCount = 0;
                item->Set_UI_OP(UI_OP_WRITTEN);
                item->Set_Modified(false);
            } else {
                result = false;
                item->Set_UI_OP(UI_OP_WRITE_FAILED);
                // The power module's parameters fail with the module, not one by one:
                // they do not count towards the run of failures.
                const bool power_module = item->Is_VPM_Para();
                if (!power_module) ++nFailCount;
                Add_Failed_Item(name_of(*item) + (power_module ? " (Power Module) " : "") + kWriteFailed + "  : " +
                                device->Get_Last_Error());
            }
            if (nFailCount > nFailLimit) {
                Add_Failed_Item(kTooMany);
                Add_Failed_Item("The action is not conpleted! ");
                char place[48];
                std::snprintf(place, sizeof place, " Para(%d, %d)", int(gid), int(i));
                Add_Failed_Item(" tile : " + unit->Get_Unit_Text() + place);
                Raise(kTooMany);
            }
        }
    });
    bGroupWriteRaised = !ran;
    return ran && result;
}

bool CParaM_Function::Write_Para_To_Drive_For_Modified(DEVICE_MODULE* device, CParaM_MUnit* unit)
{
    bool result = true;
    const bool ran = Run_Operation(nullptr, [&] {
        if (!device || !unit) Raise("The device or the unit is null!");
        trace("Write_Para_To_Drive_For_Modified", "Enter Write_Para_To_Drive_For_Modified()", __LINE__);
        const bool single = device->DevInf.Is_Single_Axis_Type();
        const int32_t axis = unit->Get_StationID(single);
        if (!device->PARA_Enable_Private_Config(axis, true)) Raise(kPrivateFailed);
        // The motor-group permission belongs to the unit's own axis. A single-axis drive
        // has one (axis 0); on a multi-axis drive axis 0 is another station (or the
        // broadcast address), and the power and control modules have no motor group.
        if (single || unit->Is_PM_Group_Existed()) {
            if (!device->CMD_Write_PM_Writable(single ? 0 : axis)) {
                const std::string text = "Enable PM failed!";
                ErrMsg::Last_Msg_Text = text;
                ErrMsg::Log_Err(400, text, "", "CParaM_Function::Write_Para_To_Drive_For_Modified", __LINE__);
                Add_Msg_Time(text);
            }
        }
        for (int32_t g = 0; g < unit->Get_Total_Group_Num(); ++g) {
            int32_t gid = 0;
            if (!unit->Cvt_GID_from_Group_Index(g, gid)) Raise("Converting GID failed!");
            const int32_t size = unit->Get_Group_Capacity_by_Index(g);
            for (int32_t i = 0; i < size; ++i) {
                CParaM_Item* item = item_if_present(*unit, gid, i);
                if (!item) continue;
                if (!item->Is_Modified()) {
                    item->Set_UI_OP(0);
                    continue;
                }
                if (device->CMD_write_para(axis, gid, i, int32_t(item->Get_Value_Int()))) {
                    item->Set_UI_OP(UI_OP_WRITTEN);
                    item->Set_Modified(false);
                    trace("Write_Para_To_Drive_For_Modified", name_of(*item) + " write OK!", __LINE__);
                } else {
                    item->Set_UI_OP(UI_OP_WRITE_FAILED);
                    result = false;
                    Add_Failed_Item(name_of(*item) + kWriteFailed + device->Get_Last_Error());
                }
            }
            Notify_Progress(NOTE_ADD, nGroupShare, "");
        }
    });
    return ran && result;
}

bool CParaM_Function::Write_Para_To_Drive_For_Hidden_Groups(DEVICE_MODULE* device, CParaM_MUnit* unit, bool pm_group)
{
    bool result = true;
    const bool ran = Run_Operation(nullptr, [&] {
        if (!device || !unit) Raise("The device or the unit is null!");
        for (int32_t i = 1; i <= unit->Get_Negative_Group_Num(); ++i) {
            const int32_t gid = -i;
            if (gid == -3 && !pm_group) continue;
            if (!Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(device, unit, gid)) {
                result = false;
                if (nFailCount > nFailLimit) Raise(Get_Last_Error());
            }
            Notify_Progress(NOTE_ADD, nGroupShare, "");
        }
    });
    return ran && result;
}

bool CParaM_Function::Write_Para_To_Drive_For_PM_Group(DEVICE_MODULE* device, CParaM_MUnit* unit)
{
    return Run_Operation(nullptr, [&] {
        if (!device || !unit) Raise("The device or the unit is null!");
        trace("Write_Para_To_Drive_For_PM_Group", "Enter Write_Para_To_Drive_For_PM_Group()", __LINE__);
        if (!unit->Is_PM_Group_Existed()) {
            trace("Write_Para_To_Drive_For_PM_Group", unit->Get_Unit_Text() + "has no PM group!", __LINE__);
            return;
        }
        if (!device->CMD_Write_PM_Writable(unit->nStationID)) Raise(device->Get_Last_Error());
        if (!Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(device, unit, -3)) {
            // Single failed parameters leave no text of their own (they are in the failed
            // list); an error the group write reported is in the shared text.
            Raise(bGroupWriteRaised ? Get_Last_Error() : std::string("Failed to write the PM group!"));
        }
    });
}
