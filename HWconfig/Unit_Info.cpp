/*
 * Turns one unit's eight fields into a short axis name, an equality verdict or a description line;
 * the methods leave the fields unchanged, and the comparison reaches the log only when it throws.
 */
#include "HWconfig/Unit_Info.h"

#include "app/ErrMsg.h"

#include <cstdio>

std::string Unit_Info::Get_Axis_Name() const
{
    if (stationID == 200) return "CM";
    if (stationID == 100) return "PM";
    return "Axis[" + std::to_string(stationID) + "] ";
}

bool Unit_Info::Is_Same_Fully(const Unit_Info& other) const
{
    try {
        return stationID == other.stationID && layoutID == other.layoutID &&
               positionCode == other.positionCode && tableID == other.tableID &&
               userAlias == other.userAlias && MotorName == other.MotorName &&
               MotorBarcode == other.MotorBarcode && EncoderBarcode == other.EncoderBarcode;
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", ErrMsg::Name_At::Second);
        return false;
    }
}

std::string Unit_Info::Get_Info_String(const std::string& prefix) const
{
    // Only the prefix-free numeric part goes through the fixed buffer, where snprintf bounds it.
    // The alias, motor and barcode texts are joined as strings afterwards, so their length is not
    // limited by 160 bytes.
    char buf[160];
    std::snprintf(buf, sizeof buf, "stationID=%d, layoutID=0x0%4X(%d), positionCode=%d, tableID=%d, ",
                  stationID, static_cast<unsigned>(layoutID), layoutID, positionCode, tableID);
    std::string line = prefix + buf + ", userAlias=" + userAlias + ", MotorName=" + MotorName +
                       ", MotorBarcode=" + MotorBarcode + ", EncoderBarcode=" + EncoderBarcode;
    ErrMsg::Log_Err(300, line, ErrMsg::Name_At::Second);
    return line;
}
