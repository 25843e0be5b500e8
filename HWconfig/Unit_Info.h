// One unit of a module: an axis of a drive module, or the single station of a control or
// power module.
#pragma once
#include <cstdint>
#include <string>

class Unit_Info {
public:
    int32_t stationID = 0;      // axis number, 200 control module, 100 power module
    int32_t layoutID = -1;      // the id the drive's HWC files name the unit by
    int32_t positionCode = 0;   // position on the backplane
    int32_t tableID = 0;        // selects the parameter unit; negative: not a real axis
    std::string userAlias;
    std::string MotorName;
    std::string MotorBarcode;
    std::string EncoderBarcode;

    // "CM" for station 200, "PM" for 100, otherwise "Axis[n] ".
    std::string Get_Axis_Name() const;
    // All eight fields equal, texts compared exactly.
    bool Is_Same_Fully(const Unit_Info& other) const;
    // The unit's description line; also written to the log.
    std::string Get_Info_String(const std::string& prefix) const;
};
