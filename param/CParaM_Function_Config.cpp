// A data set's parameter configuration: from the configuration database, which keeps one
// configuration per drive identity, or read from a single-axis drive and stored there.
#include "param/CParaM_Function.h"

#include "device/DEVICE_MODULE.h"
#include "param/CPARAM_CONFIG_FILE_CFI.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <vector>

namespace {
// What a version-2 parameter file can hold; counts from a drive are checked against it
// before anything is sized by them.
constexpr int32_t kMaxNormalGroups = 200;
// Each kind of group has its own bound, and the sum must also stay within kMaxGroups, which is
// tighter: 60 normal and 50 negative groups pass separately, yet their total of 110 is refused.
constexpr int32_t kMaxNegativeGroups = 200;
constexpr int32_t kMaxGroups = 100;
constexpr int32_t kMaxCapacity = 550;
} // namespace

// A lookup that fails is answered as "not stored" and raises nothing, so the conversion with
// nCfgSrc 2 then goes on to read the configuration from the drive.
bool CParaM_Function::Config_Check_Exist_In_DB(const DEV_INF& identity, bool& exists)
{
    return Run_Operation(nullptr, [&] {
        CPARAM_CONFIG_FILE_CFI db;
        if (!db.Check_Config_Exist(identity, exists)) exists = false;
    });
}

bool CParaM_Function::Config_Save_To_DB(CParaM_Worker* ds)
{
    return Run_Operation(nullptr, [&] {
        if (!ds) Raise("The data set is null!");
        CPARAM_CONFIG_FILE_CFI db;
        if (!db.Add_Config_To_DB(*ds)) Raise(db.Get_Last_Error());
    });
}

// The set must already have its unit, since none is created here, unlike in
// Config_Load_Default_From_DB. The load source is set last, so a failed load leaves the previous
// mark in place.
bool CParaM_Function::Config_Load_From_DB(CParaM_Worker* ds)
{
    return Run_Operation(nullptr, [&] {
        if (!ds) Raise("The data set is null!");
        if (ds->DevInf.Is_Kip_Family()) Raise("Not yet support for Kip");
        CPARAM_CONFIG_FILE_CFI db;
        bool exists = false;
        if (!db.Check_Config_Exist(ds->DevInf, exists)) Raise(db.Get_Last_Error());
        CParaM_MUnit* unit = ds->Get_DM_MUnit_By_Index(0);
        if (!unit) Raise("The Para-MUnit is not found!");
        if (!db.Load_Config(ds->DevInf, *unit)) Raise(db.Get_Last_Error());
        ds->nParaLoadSrc = 3;
    });
}

// Needs no existing unit and no exact version: it creates the single-axis unit, then takes the
// newest version the database finds for this identity.
bool CParaM_Function::Config_Load_Default_From_DB(CParaM_Worker* ds)
{
    return Run_Operation(ds, [&] {
        if (!ds) Raise("The data set is null!");
        if (ds->DevInf.Is_Kip_Family()) Raise("Not yet support for Kip");
        if (!ds->Create_Para_MUnit_For_Singleton()) Raise("Create default singleton DS failed!");
        CPARAM_CONFIG_FILE_CFI db;
        int32_t version = 0, sub_version = 0;
        if (!db.Find_Latest_Version(ds->DevInf, version, sub_version)) Raise(db.Get_Last_Error());
        // The version found must be in DevInf before Load_Config, because the configuration is
        // looked up by that identity.
        ds->DevInf.nVer = version;
        ds->DevInf.nSubVer = sub_version;
        CParaM_MUnit* unit = ds->Get_DM_MUnit_By_Index(0);
        if (!unit) Raise("The Para-MUnit is not found!");
        if (!db.Load_Config(ds->DevInf, *unit)) Raise(db.Get_Last_Error());
        ds->nParaLoadSrc = 3;
        // Runs after the load because it works on the loaded parameters. The device is null here
        // as no drive takes part.
        Process_P155_Config_SP(nullptr, unit);
    });
}

// The identity is read first: the Kip test depends on it and the configuration is stored under it
// at the end. A failure in a nested step is raised again with its own text, so nothing is saved
// after an incomplete read.
bool CParaM_Function::Config_Read_From_Drive(CParaM_Worker* ds, DEVICE_MODULE* device)
{
    return Run_Operation(nullptr, [&] {
        if (!ds || !device) Raise("The device or the data set is null!");
        Notify_Progress(NOTE_SET, 0, "");
        if (!device->CMD_Read_DEV_INF(0, ds->DevInf)) Raise("Read Device ID failed!");
        Notify_Progress(NOTE_SET, 2, "");
        if (ds->DevInf.Is_Kip_Family()) Raise("Not yet support for Kip");
        Notify_Progress(NOTE_SET, 4, "");
        if (!ds->Create_Para_MUnit_For_Singleton()) Raise("Create default singleton DS failed!");
        CParaM_MUnit* unit = ds->Get_DM_MUnit_By_Index(0);
        Notify_Progress(NOTE_SET, 5, "");
        if (!unit) Raise("The Para-MUnit is not found!");
        if (!Config_Read_From_Drive_for_MUnit(unit, device)) Raise(Get_Last_Error());
        if (!Config_Save_To_DB(ds)) Raise(Get_Last_Error());
    });
}

bool CParaM_Function::Config_Read_From_Drive_for_MUnit(CParaM_MUnit* unit, DEVICE_MODULE* device)
{
    return Run_Operation(nullptr, [&] {
        if (!unit || !device) Raise("The device or the unit is null!");
        // The unit's own station number counts only in multi-station mode; otherwise each command
        // goes to station 0.
        const int32_t station = device->MultiStationMode ? unit->nStationID : 0;
        Notify_Progress(NOTE_ADD, 1, "");
        // The old groups go before the drive is asked for anything, so a failure from here on
        // leaves the unit empty or partly filled.
        unit->Free_All_Group();
        int32_t visible = 0, semi = 0, hidden = 0;
        if (!device->CMD_read_para_group_size(station, visible, semi, hidden)) Raise(device->Get_Last_Error());
        // The counts size the unit's lists: a drive's answer beyond what a parameter file
        // can hold is refused before anything is sized by it.
        const int32_t negative = semi + hidden;
        // At least one normal group is required, while the negative groups below may be absent
        // altogether.
        if (visible < 1 || visible > kMaxNormalGroups)
            Raise("The drive's count of normal groups is out of range! count=" + std::to_string(visible));
        if (negative < 0 || negative > kMaxNegativeGroups)
            Raise("The drive's count of negative groups is out of range! count=" + std::to_string(negative));
        if (visible + negative > kMaxGroups)
            Raise("The drive's count of groups is out of range! count=" + std::to_string(visible + negative));
        Notify_Progress(NOTE_ADD, 1, "");
        if (!unit->Setup_Group_Size(visible, negative)) Raise("call Setup_Group_Size() failed!");
        Notify_Progress(NOTE_ADD, 1, "");
        // One buffer serves all parameters; its 16 words match the length passed to both the read
        // and the import, so the three must change together.
        uint16_t words[16] = {};
        // The loop runs over positions in the unit, but the drive is addressed by group id, hence
        // the translation for each index.
        for (int32_t i = 0; i < unit->Get_Total_Group_Num(); ++i) {
            Notify_Progress(NOTE_ADD, 1, "");
            int32_t gid = 0;
            if (!unit->Cvt_GID_from_Group_Index(i, gid)) Raise(Get_Last_Error());
            int32_t count = 0;
            if (!device->CMD_read_para_group_capacity(station, gid, count)) Raise(device->Get_Last_Error());
            // A capacity of 0 is accepted: the group is set up empty and the inner loop does not
            // run.
            if (count < 0 || count > kMaxCapacity)
                Raise("The capacity of group " + std::to_string(gid) + " is out of range! capacity=" +
                      std::to_string(count));
            if (!unit->Setup_Group_Capacity(gid, count)) Raise(Get_Last_Error());
            for (int32_t j = 0; j < count; ++j) {
                if (!device->CMD_read_para_config(station, gid, j, 16, words)) Raise(device->Get_Last_Error());
                if (!unit->Import_Config(gid, j, 2, 16, words, false)) Raise(Get_Last_Error());
            }
        }
    });
}
