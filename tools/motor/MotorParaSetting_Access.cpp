// The accessors of the motor parameter set: real setters checked against the items'
// limits, value and limit texts, the digits of PM.003 and bit 5 of PM.009, and the three
// single-parameter drive accessors.
#include "tools/motor/MotorParaSetting.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "platform/Error.h"

#include <cmath>

namespace {
int32_t raw32(const CParaM_Item& item) { return int32_t(uint32_t(uint64_t(item.Get_Value_Raw()) & 0xFFFFFFFFu)); }
}

bool MotorParaSetting::Set_Real(CParaM_Item& item, double x)
{
    const int d = item.Get_Decimal_Places();
    const double scale = std::pow(10.0, -d);
    const double lowest = double(item.Get_Min()) * scale, highest = double(item.Get_Max()) * scale;
    if (!(lowest <= x && x <= highest)) return false;   // a NaN fails both
    // The offset comes after scaling: 0.26 with one decimal place is stored as 2.
    const double raw = x * std::pow(10.0, d) + 5.0 * std::pow(10.0, -(d + 1));
    item.Set_Value(int32_t(std::trunc(raw)));
    return true;
}

#define MOTOR_REAL_DEFS(CODE, PARA)                                                                                  \
    bool MotorParaSetting::Set_##CODE##_Value(double value) { return Set_Real(Items[PARA], value); }                 \
    std::string MotorParaSetting::Get_##CODE##_Value_Text() const { return Items[PARA].Get_Value_Text(); }           \
    std::string MotorParaSetting::Get_##CODE##_Max_Text() const { return Items[PARA].Get_Max_Text(); }               \
    std::string MotorParaSetting::Get_##CODE##_Min_Text() const { return Items[PARA].Get_Min_Text(); }

MOTOR_REAL_DEFS(P1037, P1_037)
MOTOR_REAL_DEFS(PM005, PM_005)
MOTOR_REAL_DEFS(PM024, PM_024)
MOTOR_REAL_DEFS(PM029, PM_029)
MOTOR_REAL_DEFS(PM030, PM_030)
MOTOR_REAL_DEFS(PM031, PM_031)
MOTOR_REAL_DEFS(PM032, PM_032)
MOTOR_REAL_DEFS(PM033, PM_033)
MOTOR_REAL_DEFS(PM034, PM_034)
MOTOR_REAL_DEFS(PM045, PM_045)
MOTOR_REAL_DEFS(PM046, PM_046)
MOTOR_REAL_DEFS(PM047, PM_047)
MOTOR_REAL_DEFS(PM048, PM_048)
MOTOR_REAL_DEFS(PM049, PM_049)
#undef MOTOR_REAL_DEFS

bool MotorParaSetting::Set_PM004_Value(double value) { return Set_Real(Items[PM_004], value); }

bool MotorParaSetting::Set_PM040_Value(double value)
{
    try {
        return Set_Real(Items[PM_040], value);
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::Set_PM022_Value(int32_t value)
{
    CParaM_Item& it = Items[PM_022];
    if (int64_t(value) < it.Get_Min() || int64_t(value) > it.Get_Max()) return false;
    it.Set_Value(value);
    return true;
}

bool MotorParaSetting::Set_PM028_Value(int32_t value)
{
    CParaM_Item& it = Items[PM_028];
    const double scale = std::pow(10.0, -it.Get_Decimal_Places());
    const double n = double(value);
    if (!(double(it.Get_Min()) * scale <= n && n <= double(it.Get_Max()) * scale)) return false;
    it.Set_Value(value);
    return true;
}

bool MotorParaSetting::Is_PM040_Writable() const { return Is_Vel_EP_Drive() && !Items[PM_040].Is_Read_Only(); }

void MotorParaSetting::Set_PM003_X(int digit)
{
    const int32_t v = raw32(Items[PM_003]);
    Items[PM_003].Set_Value((v & ~0xF) | (digit & 0xF));
}
int MotorParaSetting::Get_PM003_X() const { return raw32(Items[PM_003]) & 0xF; }
void MotorParaSetting::Set_PM003_Y(bool set)
{
    const int32_t v = raw32(Items[PM_003]);
    Items[PM_003].Set_Value((v & ~0xF0) | ((set ? 1 : 0) << 4));
}
bool MotorParaSetting::Is_PM003_Y_Set() const { return ((raw32(Items[PM_003]) >> 4) & 0xF) != 0; }
void MotorParaSetting::Set_PM003_U(int digit)
{
    const int32_t v = raw32(Items[PM_003]);
    Items[PM_003].Set_Value((v & ~0xF000) | ((digit & 0xF) << 12));
}
int MotorParaSetting::Get_PM003_U() const { return (raw32(Items[PM_003]) >> 12) & 0xF; }
void MotorParaSetting::Set_PM009_Bit5(bool set)
{
    const int32_t v = raw32(Items[PM_009]);
    Items[PM_009].Set_Value((v & ~0x20) | ((set ? 1 : 0) << 5));
}
int MotorParaSetting::Get_PM009_Bit5() const { return (raw32(Items[PM_009]) >> 5) & 1; }

void MotorParaSetting::Read_PM004_Config()
{
    uint16_t words[16] = {};
    if (!pDev->CMD_read_para_config(nAxis, -3, 4, 16, words)) throw platform::app_error(pDev->Get_Last_Error());
    Items[PM_004].Set_Config(-3, 4, Config_Format(), words);
}

void MotorParaSetting::Read_PM004_Value()
{
    int32_t v = 0;
    if (!pDev->CMD_read_para(nAxis, -3, 4, v)) throw platform::app_error(pDev->Get_Last_Error());
    Items[PM_004].Set_Value(v);
}

bool MotorParaSetting::SetAndWriteHallSenser(bool has_hall_sensor)
{
    try {
        if (!pDev->CMD_Write_PM_Writable(nAxis)) throw platform::app_error(pDev->Get_Last_Error());
        int32_t v = 0;
        if (!pDev->CMD_read_para_N(nAxis, -3, 3, 1, &v)) throw platform::app_error(pDev->Get_Last_Error());
        const int32_t w = (v & ~0xF0) | ((has_hall_sensor ? 1 : 0) << 4);
        if (!pDev->CMD_write_para_N(nAxis, -3, 3, 1, &w)) throw platform::app_error(pDev->Get_Last_Error());
        ErrMsg::Log_Trace("HallSensor Set PM.003.Y=" + std::to_string(w));
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}
