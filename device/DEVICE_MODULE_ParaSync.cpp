// Runs of parameters between the drive and the device's parameter data set. What is read
// from the drive is stored not modified; what is written is stored too, modified only
// when the drive refused it. A run travels as one block command per station (the command
// layer cuts it into requests); the data set is never locked here: one thread uses it at
// a time. The runs store on the calling thread themselves (their accesses pass nothing on
// to the landing of the command layer's accesses), note what they changed for the
// windows' notice and number their accesses among the others, so that another thread's
// earlier read never puts back a value they replaced.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <cstdint>
#include <vector>

namespace {

// An exception reply of the drive leaves its code in the link; a time-out, a broken
// frame or a closed port leaves none (or the link's own marker).
bool refused_by_drive(int code) { return code > 0 && code != MB_FUNT_ERR_UNSUPPORTED; }

} // namespace

CModelInfo_V2* DEVICE_MODULE::Get_ParaM_Worker_Model_Info() const { return Get_ParaM_Worker_Group_Table(); }

bool DEVICE_MODULE::Is_Online() const { return pCOMM && pCOMM->Is_Open(); }

int32_t DEVICE_MODULE::PARA_Get_Group_Count(int axis)
{
    CParaM_MUnit* unit = Get_ParaM_MUnit(axis);
    return unit ? unit->Get_Normal_Group_Num() : 0;
}

int32_t DEVICE_MODULE::PARA_Get_Group_Capacity(int axis, int group)
{
    try {
        CParaM_MUnit* unit = Get_ParaM_MUnit(axis);
        if (!unit) Raise("The Parameter Unit is NULL!");
        return unit->Get_Group_Capacity_by_GID(group);
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return 0;
    }
}

bool DEVICE_MODULE::PARA_Is_Group_Visible(int station, int group)
{
    // The control and power modules of a modular drive show every normal group and no
    // hidden one: the device record's group lists are for the drive modules.
    const bool lists_apply = !(DevInf.Is_Kip_Family() && (station == 200 || station == 100));
    bool visible;
    if (group >= 0)
        visible = !(lists_apply && Is_Positive_Group_Hidden(group));
    else
        visible = lists_apply && Is_Negative_Group_Display(group);
    return visible || bGod_Hidden.load();
}

bool DEVICE_MODULE::PARA_Enable_Private_Config(int axis, bool enable)
{
    try {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, 0, 0);
        if (!item) Raise("ParaM_Module is NULL!");
        // Only firmware whose records carry the extension word has private parameters.
        if (!item->Has_Ext_Config()) return true;
        const bool ok = enable ? CMD_Enable_Private_Para(axis) : CMD_Disable_Private_Para(axis);
        if (!ok) Raise(Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Read_Sync_DS(int axis, int group, int index, int32_t* buffer, int count)
{
    if (count <= 0 || !buffer) return false;
    if (!Is_Online()) return false;
    try {
        uint64_t seq = 0;
        {
            std::lock_guard hold(csCMD);
            Unlanded_Access unlanded;
            if (!CMD_read_para_N(axis, group, index, count, buffer)) Raise(Get_Last_Error());
            seq = Landing.Stamp();
        }
        if (!Store_Run_Noted(axis, group, index, count, buffer, false, seq)) Raise(Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Write_Sync_DS(int axis, int group, int index, const int32_t* values, int count,
                                       bool write_to_drive)
{
    if (count <= 0 || !values) return false;
    if (write_to_drive && !Is_Online()) return false;
    try {
        bool written = true;
        uint64_t seq = 0;
        if (write_to_drive) {
            std::lock_guard hold(csCMD);
            Unlanded_Access unlanded;
            written = CMD_write_para_N(axis, group, index, count, values);
            seq = Landing.Stamp();
        } else {
            // The data set alone: no command lock to wait for behind another's request.
            seq = Landing.Stamp();
        }
        if (!written) {
            std::string reason = Get_Last_Error();
            const bool refused = refused_by_drive(Get_MB_Funt_Err());
            // The data set keeps what the drive does not have yet.
            if (!Store_Run_Noted(axis, group, index, count, values, true, seq, true)) reason = Get_Last_Error();
            if (refused) Post_Write_Refusal(axis, group, index, count);
            Raise(reason);
        }
        if (!Store_Run_Noted(axis, group, index, count, values, false, seq)) Raise(Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

void DEVICE_MODULE::Post_Write_Refusal(int axis, int group, int index, int count)
{
    // The likeliest reason for a refused write: parameters that may not change while the
    // servo is on. The drive was just heard, so the servo-state read costs one exchange.
    const std::string servo_on_text = IniCfg::Get_Msg("ALL", 62, "This parameter can't be written when Servo On!");
    std::string text = IniCfg::Get_Msg("ALL", 61, "Wrting Failed!");
    for (int i = 0; i < count; ++i) {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index + i);
        if (item && item->Is_No_Fly())
            text += "  <br><br>" + Get_Para_Name_Text(group, index + i) + ":" + servo_on_text;
    }
    bool on = false;
    if (CMD_Is_ServoON(on) && on) text += "  <br><br>" + Get_Para_Name_Text(1, 74) + ":" + servo_on_text;
    Add_Msg_Time(text);
}

bool DEVICE_MODULE::PARA_Write_DS_To_Device(int axis, int group, int index, int count)
{
    if (count < 0) count = 0;
    try {
        std::vector<int> stations;
        if (axis == -1 && DevInf.Is_Vez_Family()) {
            for (int s = 0; s < DevInf.Get_Axis_Count(); ++s) stations.push_back(s);
        } else if (axis == -1 && DevInf.Is_Kip_Family()) {
            if (!pParaM_Worker) Raise("ParaM_Module is NULL!");
            for (CParaM_MUnit* u : pParaM_Worker->ModuleList)
                if (u && u->nModuleID == 3) stations.push_back(u->nStationID);
        } else {
            stations.push_back(axis);
        }
        std::vector<int32_t> buffer(size_t(count), 0);
        // A station the drive took has the set's values: no earlier read of another
        // thread may put its own back, also when a later station fails.
        auto taken = [&](int station, uint64_t seq) {
            for (int j = 0; j < count; ++j) Landing.Take_Turn({station, group, index + j}, seq);
        };
        for (int station : stations) {
            for (int j = 0; j < count; ++j) {
                CParaM_Item* item = PARA_Get_Para_ByGPID(station, group, index + j);
                if (!item) Raise(Get_Para_Name_Text(group, index + j) + " the parameter doesn't exist!");
                buffer[size_t(j)] = int32_t(item->Get_Value_Int());
            }
            bool written = false;
            uint64_t seq = 0;
            {
                std::lock_guard hold(csCMD);
                Unlanded_Access unlanded;
                written = CMD_write_para_N(station, group, index, count, buffer.data());
                seq = Landing.Stamp();
            }
            if (!written) Raise(Get_Last_Error());
            taken(station, seq);
        }
        // Only once every station took its run: a failure leaves every mark as it was.
        for (int station : stations)
            for (int j = 0; j < count; ++j) {
                const CParaM_Item* item = Peek_Item(station, group, index + j);
                const bool was_marked = item && item->Is_Modified();
                PARA_Set_Modified_Sync_DS(station, group, index + j, false);
                if (was_marked && !item->Is_Modified()) Landing.Note_Changed({station, group, index + j});
            }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Set_Value_N_Sync_DS(int axis, int group, int index, int count, const int32_t* values,
                                             bool modified)
{
    try {
        std::string missing;
        for (int i = 0; i < count; ++i) {
            CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index + i);
            if (!item) {
                missing += Get_Para_Name_Text(group, index + i) + " the parameter is not existed! <br>";
                continue;
            }
            item->Set_Value_Raw(values[i], 0);
            item->Set_Modified(modified);
        }
        if (!missing.empty()) Raise(missing);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Set_Value_Sync_DS(int axis, int group, int index, int32_t value, bool modified)
{
    return PARA_Set_Value_N_Sync_DS(axis, group, index, 1, &value, modified);
}

bool DEVICE_MODULE::PARA_Set_Value_Sync_DS_By_Opt(int axis, int group, int index, int32_t value, int32_t option)
{
    try {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index);
        if (!item) Raise(Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");
        bool modified = item->Is_Modified();
        if (option == 1)
            modified = true;
        else if (option == 2)
            modified = false;
        else if (option == 3)
            modified = modified || int32_t(item->Get_Value_Int()) != value;
        return PARA_Set_Value_N_Sync_DS(axis, group, index, 1, &value, modified);
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Get_Value_N_Sync_DS(int axis, int group, int index, int count, int32_t* values,
                                             bool* modified)
{
    if (count < 0) count = 0;
    try {
        const int32_t capacity = PARA_Get_Group_Capacity(axis, group);
        if (int64_t(index) + count > capacity) Raise("The size is out of the group capacity!");
        for (int i = 0; i < count; ++i) {
            CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index + i);
            if (!item) Raise(Get_Para_Name_Text(group, index + i) + " the parameter doesn't exist!");
            values[i] = int32_t(item->Get_Value_Int());
            if (modified) modified[i] = item->Is_Modified();
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::Set_IO_Value(bool di, int axis, int number, int32_t value, bool modified, bool write_to_drive)
{
    const char* op = di ? "PARA_Set_DI_Value_Sync_DS" : "PARA_Set_DO_Value_Sync_DS";
    try {
        int group = 0, index = 0;
        const bool found = di ? Get_DI_Para(number, group, index) : Get_DO_Para(number, group, index);
        if (!found) Raise(std::string(di ? "DI" : "DO") + std::to_string(int64_t(number) + 1) + " not found!");
        if (write_to_drive) return PARA_Write_Sync_DS(axis, group, index, &value, 1, true);
        return PARA_Set_Value_N_Sync_DS(axis, group, index, 1, &value, modified);
    } catch (const platform::app_error& e) {
        return Mod_Fail(op, e.what(), __LINE__);
    }
}

bool DEVICE_MODULE::Get_IO_Value(bool di, int axis, int number, int32_t& value, bool& modified)
{
    const char* op = di ? "PARA_Get_DI_Value_Sync_DS" : "PARA_Get_DO_Value_Sync_DS";
    try {
        int group = 0, index = 0;
        const bool found = di ? Get_DI_Para(number, group, index) : Get_DO_Para(number, group, index);
        if (!found) Raise(std::string(di ? "DI" : "DO") + std::to_string(int64_t(number) + 1) + " not found!");
        return PARA_Get_Value_Sync_DS(axis, group, index, value, modified);
    } catch (const platform::app_error& e) {
        return Mod_Fail(op, e.what(), __LINE__);
    }
}

bool DEVICE_MODULE::PARA_Set_DI_Value_Sync_DS(int axis, int di, int32_t value, bool modified, bool write_to_drive)
{
    return Set_IO_Value(true, axis, di, value, modified, write_to_drive);
}

bool DEVICE_MODULE::PARA_Get_DI_Value_Sync_DS(int axis, int di, int32_t& value, bool& modified)
{
    return Get_IO_Value(true, axis, di, value, modified);
}

bool DEVICE_MODULE::PARA_Set_DO_Value_Sync_DS(int axis, int number, int32_t value, bool modified, bool write_to_drive)
{
    return Set_IO_Value(false, axis, number, value, modified, write_to_drive);
}

bool DEVICE_MODULE::PARA_Get_DO_Value_Sync_DS(int axis, int number, int32_t& value, bool& modified)
{
    return Get_IO_Value(false, axis, number, value, modified);
}
