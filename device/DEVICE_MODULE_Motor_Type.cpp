// The motor type of an axis (0 rotary, 1 IPM, 2 linear, 3 IM).
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "platform/Error.h"

int32_t DEVICE_MODULE::DEV_Get_Motor_Type_By_AXID(int axis)
{
    try {
        if (!DevInf.Is_Kip_Family()) return ReadDevInf.nRL;
        // The power and control modules drive no motor.
        if (axis == 100 || axis == 200) return 0;
        // PM.000 of the axis as the data set holds it; none before the parameters are read.
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, -3, 0);
        return item ? int32_t(item->Get_Value_Int()) : 0;
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return 0;
    }
}
