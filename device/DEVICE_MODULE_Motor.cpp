// The motor's encoder brand and barcode as the rest of the program asks for them. The
// drive traffic is the motor set-up's (tools/motor); these operations add the device's
// failure idiom, the text form of the barcode and the choice of how the motor kind of an
// axis is known.
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"
#include "device/Encoder_Barcode_Access.h"

#include <cstring>

namespace {

// Room for the longest barcode and its terminating zero, with some to spare.
constexpr int Barcode_Buffer_Size = 32;
static_assert(Barcode_Buffer_Size >= Motor_Barcode_Buffer_Min);

} // namespace

bool DEVICE_MODULE::Read_Encoder_Brand(int axis, int32_t& brand)
{
    try {
        int32_t code = 0;
        // The reason of a failed read stays in the shared last-error text.
        if (!::Read_Encoder_Company(this, axis, code)) Raise("Read Encoder Brand failed!");
        brand = code;
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::Read_Motor_Barcode(int axis, std::string& barcode)
{
    try {
        barcode.clear();
        char buffer[Barcode_Buffer_Size] = {};
        int32_t brand = enc_company::None;
        // A false report is no error of the device: the reason stays where the read left
        // it, and the device's last error text is not touched.
        if (!::Read_Motor_Barcode(this, axis, brand, buffer)) return false;
        barcode.assign(buffer, strnlen(buffer, sizeof buffer));
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::Read_Motor_Barcode_In_Char(int axis, int size, char* buffer)
{
    try {
        if (buffer && size > 0) std::memset(buffer, 0, size_t(size));
        // The read writes up to 24 characters whatever the size; a smaller buffer would be
        // overrun.
        if (!buffer || size < Motor_Barcode_Buffer_Min)
            Raise("The barcode buffer must hold at least " + std::to_string(Motor_Barcode_Buffer_Min) + " bytes!");
        int32_t brand = enc_company::None;
        return ::Read_Motor_Barcode(this, axis, brand, buffer);
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

std::string DEVICE_MODULE::Get_Encoder_Company_Text(int32_t brand)
{
    std::string name;
    if (!::Get_Encoder_Company_Name(brand, name)) return "---";
    return name;
}

bool DEVICE_MODULE::Is_Linear_Motor_Axis(int axis)
{
    // A modular drive knows the motor of each axis; the power and control modules (100,
    // 200) have motor type 0 there.
    if (DevInf.Is_Kip_Family()) return DEV_Get_Motor_Type_By_AXID(axis) == 2;
    // A single-axis drive tells its motor kind with its identity, which counts only on a
    // model that can drive linear motors.
    return Support_LPM && ReadDevInf.nRL == 2;
}
