// What motor and encoder an axis drives: whether a motor is connected, and the texts of
// the motor type, the scope sample-rate class, the motor resolution and the encoder type
// (the last three from the values read once when the device connects).
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"

#include <string>

int32_t DEVICE_MODULE::DEV_Motor_Connected_Status(int axis)
{
    int32_t value = 0;
    if (!CMD_read_monitor_data(axis, -164, value)) {
        ErrMsg::Log_Err(400, Get_Last_Error(), ErrMsg::Name_At::Second);
        return -1;
    }
    // A negative encoder type means the drive cannot tell.
    return value > 0 ? 1 : value == 0 ? 0 : -1;
}

std::string DEVICE_MODULE::Get_Motor_Type_Text(int32_t type)
{
    const char* name = type == 0   ? "Rotary Motor"
                       : type == 1 ? "IPM Motor"
                       : type == 2 ? "Linear Motor"
                       : type == 3 ? "IM Motor"
                                   : "Unknown Type Motor!";
    return "[" + std::to_string(type) + "]" + name;
}

std::string DEVICE_MODULE::Get_Motor_Type_Text_By_AXID(int axis)
{
    return Get_Motor_Type_Text(DEV_Get_Motor_Type_By_AXID(axis));
}

std::string DEVICE_MODULE::Get_Motor_Rate_Text() const
{
    const char* name = nSmpRateType == 0 ? "10K/20K" : nSmpRateType == 1 ? "8K/16K" : "Unknown Motor Rate!";
    return "[" + std::to_string(nSmpRateType) + "]" + name;
}

std::string DEVICE_MODULE::Get_Mon173_Text() const { return std::to_string(nMotorResolution); }

std::string DEVICE_MODULE::Get_Encoder_Type_Text() const
{
    const int32_t t = nMotorEncoderType;
    const char* name = (t == 0 || t == 1) ? "Encoder3" : (t == 2 || t == 4) ? "Encoder2" : t == 3 ? "NIKON" : "unknown type";
    return "Mon164[" + std::to_string(t) + "]" + name;
}
