// The device's hardware configuration: reading it from a modular drive, taking over the
// configuration of a parameter data set, and the axis lists and I/O counts the tool
// windows fill their selectors from.
#include "device/DEVICE_MODULE.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWC_Device_Reader.h"
#include "HWconfig/HWconfig_Connect.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "platform/Error.h"

#include <cstdio>

HWconfig_Worker* DEVICE_MODULE::Get_HWC_Worker()
{
    return &HWC_Worker;
}

bool DEVICE_MODULE::HWC_Read_Info(HWconfig_Worker& target)
{
    try {
        HWC_Device_Reader reader(*this);
        HWconfig_Connect connect(reader);
        if (!connect.Read_Full_HWC_Content(target)) Raise(connect.ErrMsg);
        Add_Msg_Time("Read Full HWC ok!");
        // The dump is for diagnosis only: a failed write leaves its message in the
        // target's error text and the read goes on.
        const std::filesystem::path dump = DEVICE_CMD_Settings::HWC_Read_Dump_File();
        if (!dump.empty()) target.Save_HWC_File_Table_as_file(dump);
        if (!target.Convert_HWC_Table_To_DS()) Raise("Convert_HWC_Table_To_DS() failed!");
        target.Debug_Print_HWC_Content("after HWC_Read_Info ");
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::HWC_Set_Info(const HWconfig_Worker* source)
{
    try {
        if (!source) {
            HWC_Worker.Clear();
        } else {
            HWC_Worker.Assign(*source);
            HWC_Worker.Sort_By_Station();
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::HWC_Get_All_DM_Axis_ID_List(std::vector<int>& list)
{
    list.clear();
    try {
        for (size_t m = HWC_Worker.moduleList.size(); m-- > 0;) {
            Module_Base* mod = HWC_Worker.GetModule(uint32_t(m));
            if (!mod || mod->moduleID != 3) continue;
            for (size_t u = 0; u < mod->unitList.size(); ++u) {
                const Unit_Info* unit = mod->GetUnit(int(u));
                if (unit && unit->tableID >= 0) list.push_back(unit->stationID);
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::HWC_Get_All_DM_Axis_Text_List(std::vector<std::string>& list, bool withAlarm, bool allModules)
{
    list.clear();
    try {
        for (size_t m = HWC_Worker.moduleList.size(); m-- > 0;) {
            Module_Base* mod = HWC_Worker.GetModule(uint32_t(m));
            if (!mod || (mod->moduleID != 3 && !allModules)) continue;
            for (size_t u = 0; u < mod->unitList.size(); ++u) {
                const Unit_Info* unit = mod->GetUnit(int(u));
                if (!unit || unit->tableID < 0) continue;
                std::string alarm;
                // Alarms are read only from a drive that is on-line; a failed read is
                // shown in the caption, it does not fail the list.
                if (withAlarm && pCOMM && pCOMM->Is_Open()) {
                    int32_t code = 0;
                    if (!CMD_read_alarm_code(unit->stationID, code)) {
                        alarm = "   ?";
                    } else if (code != 0) {
                        char buf[24];
                        std::snprintf(buf, sizeof buf, "   AL%03X", static_cast<unsigned>(code));
                        alarm = buf;
                    }
                }
                list.push_back(unit->Get_Axis_Name() + alarm);
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

int DEVICE_MODULE::HWC_Get_Max_DI_Count()
{
    try {
        return HWC_Worker.Get_CM_DI_Count();
    } catch (const platform::app_error&) {
        return 0;
    }
}

int DEVICE_MODULE::HWC_Get_Max_DO_Count()
{
    try {
        return HWC_Worker.Get_CM_DO_Count();
    } catch (const platform::app_error&) {
        return 0;
    }
}
