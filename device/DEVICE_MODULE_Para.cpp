// The device's parameter data set, one item at a time: finding an item and reading its
// value and modified mark. Nothing here talks to the drive.
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

CParaM_Item* DEVICE_MODULE::PARA_Get_Para_ByGPID(int axis, int group, int index)
{
    // Hidden groups stay out of reach while the software protection is on.
    if (group < 0 && bSW_Protect_Lock) return nullptr;
    try {
        if (!pParaM_Worker) Raise("ParaM_Module is NULL!");
        CParaM_Item* item = pParaM_Worker->Get_Para_By_GPID(axis, group, index);
        // A station without unit is the data set's failure; the device keeps its text.
        if (!item && !pParaM_Worker->Get_MUnit_By_StationID(axis)) Raise(pParaM_Worker->strLastErr);
        // An item the unit does not have is named, so a caller that shows the last error
        // shows this look-up's reason and not one left by an earlier operation. A probe
        // for an item a drive may lack is no fault: it is not logged.
        if (!item) Set_Last_Error(Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");
        else Note_Lookup(axis, group, index, *item);
        return item;
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return nullptr;
    }
}

bool DEVICE_MODULE::PARA_Get_Value_Sync_DS(int axis, int group, int index, int32_t& value, bool& modified)
{
    try {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index);
        if (!item) Raise(Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");
        value = int32_t(item->Get_Value_Int());
        modified = item->Is_Modified();
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}
