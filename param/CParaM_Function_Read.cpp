// Reading a device's whole parameter set from the drive: single-axis drives group by
// group through the command layer, multi-axis drives as the parameter file they prepare.
#include "param/CParaM_Function.h"

#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Clock.h"
#include "platform/UiService.h"

#include <algorithm>
#include <vector>

bool CParaM_Function::API_Read_Whole_Para_DS(DEVICE_MODULE* device, CParaM_Worker* ds, int32_t mode)
{
    return Run_Operation(ds, [&] {
        if (!device || !ds) Raise("The device or the data set is null!");
        Clear_Failed_List();
        ds->Free_All();
        if (device->DevInf.Is_Single_Axis_Type()) {
            if (!DO_Read_Whole_Para_For_GVel(device, ds, mode)) Raise("Reading failed! :" + device->Get_Last_Error());
        } else {
            ErrMsg::TT[0] = platform::tick_count();
            Notify_Progress(NOTE_SET, 0, "");
            if (!device->ReadDeviceInformation()) Raise(device->Get_Last_Error());
            Notify_Progress(NOTE_SET, 10, "");
            // The download's own text: the device's where a drive step failed, its own words
            // where the file was not the drive's or did not load.
            if (!Download_Para_File_Via_FTP(device, ds)) Raise(Get_Last_Error());
            Notify_Progress(NOTE_SET, 60, "");
            if (!device->CMD_Read_DEV_INF(0, ds->DevInf)) Raise("Read Device ID failed!");
            Notify_Progress(NOTE_SET, 100, "");
        }
        ds->nParaLoadSrc = 1;
    });
}

bool CParaM_Function::DO_Read_Whole_Para_For_GVel(DEVICE_MODULE* device, CParaM_Worker* ds, int32_t mode)
{
    return Run_Operation(nullptr, [&] {
        if (!device || !ds) Raise("The device or the data set is null!");
        Notify_Progress(NOTE_STATUS, 0, "");
        Notify_Progress(NOTE_SET, 0, "");
        ds->Free_All();
        if (!device->CMD_enable_hidden_par(0)) Raise(device->Get_Last_Error());

        Notify_Progress(NOTE_STATUS, 0, "Reading DEV_INF ......");
        if (!device->CMD_Read_DEV_INF(0, ds->DevInf)) Raise("Reading basic device info failed!");
        Notify_Progress(NOTE_SET, 1, "");
        if (!ds->Create_Para_MUnit_For_Singleton()) Raise(ds->strLastErr);
        Notify_Progress(NOTE_SET, 2, "");
        CParaM_MUnit* unit = ds->Get_MUnit_By_Index(0);
        if (!unit) Raise("The Para-MUnit is not found!");

        Notify_Progress(NOTE_STATUS, 0, "Checking cfg. ......");
        bool stored = false;
        if (!Config_Check_Exist_In_DB(ds->DevInf, stored)) Raise(Get_Last_Error());
        Notify_Progress(NOTE_SET, 3, "");
        if (stored) {
            Notify_Progress(NOTE_STATUS, 0, "Loading cfg. from db ......");
            if (!Config_Load_From_DB(ds)) Raise(Get_Last_Error());
        } else {
            Notify_Progress(NOTE_STATUS, 0, "Loading cfg. from devices ......");
            if (!Config_Read_From_Drive_for_MUnit(unit, device)) Raise("Reading Config failed! :" + Get_Last_Error());
            // A configuration the database cannot keep costs the next read the same
            // requests again; the values are still read now.
            if (!Config_Save_To_DB(ds))
                ErrMsg::Log_Err(404, "Failed to save CFI : " + Get_Last_Error(),
                                "CParaM_Function::DO_Read_Whole_Para_For_GVel", "", __LINE__);
        }

        Notify_Progress(NOTE_SET, 30, "");
        Notify_Progress(NOTE_STATUS, 0, "Re-Loading some cfg. from devices ......");
        if (!ReReadSomeParaConfig(device, unit))
            Raise("Reading dynamic configurations failed! :" + Get_Last_Error());

        Notify_Progress(NOTE_SET, 32, "");
        Notify_Progress(NOTE_STATUS, 0, "Reading values from devices ......");
        if (!Read_Para_Values_from_Drive_For_MUnit(device, unit)) Raise("Reading Config failed!" + Get_Last_Error());

        Notify_Progress(NOTE_SET, 50, "");
        Notify_Progress(NOTE_STATUS, 0, "prcessing P1.055 ......");
        Process_P155_Config_SP(device, unit);
        Notify_Progress(NOTE_SET, 52, "");

        if (mode == 1) {
            if (device->FW_DEAD_TIME_TABLE) {
                Notify_Progress(NOTE_STATUS, 0, "reading dead time table ......");
                ds->Create_DeadTime_Table();
                if (!Read_DeadTime_Table(device, ds->m_DeadTimeTable.get()))
                    ErrMsg::Log_Trace("Read DeadTime Table failed!");
            } else {
                ds->Free_DeadTime_Table();
            }
            Notify_Progress(NOTE_SET, 60, "");
            if (device->FW_COGGING_TABLE) {
                Notify_Progress(NOTE_STATUS, 0, "reading cogging table ......");
                ds->Create_Cogging_Table();
                Read_Cogging_Table(device, ds->m_CoggingTable.get());
            } else {
                ds->Free_Cogging_Table();
            }
            Notify_Progress(NOTE_SET, 75, "");
            KvrStatements* pr = ds->mptr_PrStatements.get();
            if (device->PR_Support_Statements) {
                Notify_Progress(NOTE_STATUS, 0, "reading PR statemests ......");
                if (pr) {
                    if (!device->PR_Read_Statements(0, pr)) pr->CleanData();
                    pr->Disassemble();
                }
            } else if (pr) {
                pr->CleanData();
            }
            Notify_Progress(NOTE_SET, 85, "");
            // Announced like every other step, before it runs.
            Notify_Progress(NOTE_STATUS, 0, "reading model information ......");
            device->ReadModelInf_STD(&ds->ModelInfo);
            Notify_Progress(NOTE_SET, 95, "");
        }

        device->CMD_disable_hidden_par(0);
        Notify_Progress(NOTE_STATUS, 0, "action done ......");
        Notify_Progress(NOTE_SET, 100, "");
    });
}

bool CParaM_Function::Read_Para_Values_from_Drive_For_MUnit(DEVICE_MODULE* device, CParaM_MUnit* unit)
{
    return Run_Operation(nullptr, [&] {
        if (!device || !unit) Raise("The device or the unit is null!");
        const int32_t station = device->DevInf.Is_Single_Axis_Type() ? 0 : unit->nStationID;
        if (!device->CMD_enable_hidden_par(station)) {
            // The read goes on without the hidden groups; the user must see why they failed.
            platform::ui().show_msg_window();
            platform::ui().add_msg_line("Enable Hidden failed! :" + device->Get_Last_Error());
        }
        for (int32_t i = 0; i < unit->Get_Total_Group_Num(); ++i) {
            int32_t gid = 0;
            if (!unit->Cvt_GID_from_Group_Index(i, gid)) Raise("Converting GID failed!");
            Notify_Progress(NOTE_STATUS, 0, "    reading Group(" + std::to_string(gid) + ")......");
            if (!Read_Para_Values_from_Drive_For_MUnit_One_Group(device, unit, gid))
                Raise("Read the group failed:" + Get_Last_Error());
            Notify_Progress(NOTE_ADD, 1, "");
        }
        unit->nContentStatus = 2;
    });
}

bool CParaM_Function::Read_Para_Values_from_Drive_For_MUnit_One_Group(DEVICE_MODULE* device, CParaM_MUnit* unit,
                                                                     int32_t gid)
{
    return Run_Operation(nullptr, [&] {
        if (!device || !unit) Raise("The device or the unit is null!");
        const int32_t count = unit->Get_Group_Capacity_by_GID(gid);
        const int32_t station = unit->nStationID;
        int32_t buffer[5] = {};
        for (int32_t start = 0; start < count;) {
            int32_t block = std::min<int32_t>(count - start, 5);
            if (block > 1) {
                // A read-alone parameter travels alone: the block ends in front of it,
                // and the block that starts with it holds it only.
                for (int32_t k = 0; k < block; ++k) {
                    CParaM_Item* item = unit->Get_Para_By_GPID(gid, start + k);
                    if (item && item->Is_Read_Alone()) {
                        block = k == 0 ? 1 : k;
                        break;
                    }
                }
            }
            if (!device->CMD_read_para_N(station, gid, start, block, buffer))
                Raise("CParaM_Function::Read_Para_from_Drv():" + device->Get_Last_Error());
            for (int32_t k = 0; k < block; ++k) {
                CParaM_Item* item = unit->Get_Para_By_GPID(gid, start + k);
                if (!item) continue;
                item->Set_Value_Raw(buffer[k], 0);
                item->Set_Modified(false);
            }
            start += block;
        }
    });
}
