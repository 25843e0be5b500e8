/*
 * Formats the sizes in bytes of five device structures, as this build lays them out, into one text
 * line.
 */
#include "device/Device.h"

#include <cstdio>

std::string Device::Get_Size_Info_Text() const
{
    char b[200];
    std::snprintf(b, sizeof b, "Size of DEV_INF=%d, Device_Spec=%d, Device_Cmd=%d, Device_Module=%d, Device_App=%d",
                  int(sizeof(DEV_INF)), int(sizeof(DEVICE_SPEC)), int(sizeof(DEVICE_CMD)), int(sizeof(DEVICE_MODULE)),
                  int(sizeof(DEVICE_APP)));
    return b;
}
