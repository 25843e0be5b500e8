// Single parameters of the device's data set: values, bit fields, limits, defaults,
// modified and read-only marks, runs of real numbers between caller, data set and drive,
// and the texts that describe a parameter (value, range, unit, description, name).
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

bool DEVICE_MODULE::PARA_Set_Modified_Sync_DS(int axis, int group, int index, bool modified)
{
    try {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index);
        if (!item) Raise(Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");
        item->Set_Modified(modified);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail("PARA_Set_Modified_Sync_DS", e.what(), __LINE__);
    }
}
