// The gain panels' storage, accessors, text forms and flags.
#include "GainTuning/C_GAINJOG.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"

#include <cstdio>

namespace {

using platform::app_error;
constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int kNotchFreqSlots[] = {7, 12, 14, 21, 23};
// The drive panel slots a user takes over with the drive's values.
constexpr int kCopySlots[] = {0, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 21, 22, 23, 24};

} // namespace

C_GAINJOG::C_GAINJOG()
{
    for (int a = 0; a < kAxes; ++a) {
        nOffline_BW[a] = 100;
        dOffline_JR[a] = 4.0;
        dOffline_Rigid[a] = 0.5;
        dOffline_BW_Rigid[a] = 0;
        dOffline_Limit[a] = 0;
        for (int s = 0; s < kSlots; ++s) {
            nDrivePanel[a][s].store(0, kRelaxed);
            nUserPanel[a][s].store(0, kRelaxed);
            bUserParaEnable[a][s].store(1, kRelaxed);
        }
        for (int s : kNotchFreqSlots) nUserPanel[a][s].store(1000, kRelaxed);
    }
}

void C_GAINJOG::Set_Device(DEVICE_MODULE* device)
{
    pDevice = device;
    if (device) DevInf = device->Get_Read_DevInf();
}

bool C_GAINJOG::Is_Tav_Generation() const { return pDevice && pDevice->Spec_Tune.nGain_Spec_ID == 110120; }

bool C_GAINJOG::Is_Kip_Drive() const { return DevInf.Get_Dev01_Code() == 0x30012; }

bool C_GAINJOG::Fail(const std::string& text, bool log, const std::source_location& where)
{
    sErrMsg.exchange(text);
    if (log) ErrMsg::Log_Err(404, text, ErrMsg::Name_At::Second, where);
    return false;
}

bool C_GAINJOG::Fail(const char* op, const std::string& text, int line, bool log)
{
    sErrMsg.exchange(text);
    if (log) ErrMsg::Log_Err(404, text, "", std::string("C_GAINJOG::") + op, line);
    return false;
}

void C_GAINJOG::Check_Axis(int axis) const
{
    // The model keeps 16 axes addressed by station: a higher station must never be tuned
    // through another axis's slots.
    if (axis < 0 || axis >= kAxes) throw app_error("The axis isn't existed !");
}

void C_GAINJOG::Check_Slot(int slot) const
{
    if (slot < 0 || slot >= kSlots) throw app_error("Theparameter  isn't existed !");
}

bool C_GAINJOG::Set_Active_Axis(int station)
{
    try {
        Check_Axis(station);
        nActiveAxis.store(station, kRelaxed);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

double C_GAINJOG::Scaled(int32_t raw, int slot) const
{
    if (slot == 9 || slot == 11) return raw * 0.1;
    if (slot == 16) return Is_Tav_Generation() ? double(raw) : raw * 0.1;
    return double(raw);
}

std::string C_GAINJOG::Slot_Text(int32_t raw, int slot)
{
    char buf[32];
    if (slot == 9 || slot == 11 || slot == 16)
        std::snprintf(buf, sizeof buf, "%0.1f", raw * 0.1);
    else
        std::snprintf(buf, sizeof buf, "%d", int(raw));
    return buf;
}

#define GAINJOG_GUARD(op, fail_value)                                                                          \
    catch (const app_error& e)                                                                                 \
    {                                                                                                          \
        Fail(op, e.what(), __LINE__);                                                                          \
        return fail_value;                                                                                     \
    }                                                                                                          \
    catch (...)                                                                                                \
    {                                                                                                          \
        Fail(op, "UNKE", __LINE__);                                                                            \
        return fail_value;                                                                                     \
    }

bool C_GAINJOG::Set_User_Panel_Para_Value(int axis, int slot, int32_t value)
{
    try {
        Check_Axis(axis);
        Check_Slot(slot);
        nUserPanel[axis][slot].store(value, kRelaxed);
        return true;
    }
    GAINJOG_GUARD("Set_User_Panel_Para_Value", false)
}

double C_GAINJOG::Get_User_Panel_Para_Value(int axis, int slot)
{
    try {
        Check_Axis(axis);
        Check_Slot(slot);
        return Scaled(nUserPanel[axis][slot].load(kRelaxed), slot);
    }
    GAINJOG_GUARD("Get_User_Panel_Para_Value", 0.0)
}

std::string C_GAINJOG::Get_User_Panel_Para_Value_String(int axis, int slot)
{
    try {
        Check_Axis(axis);
        Check_Slot(slot);
        return Slot_Text(nUserPanel[axis][slot].load(kRelaxed), slot);
    }
    GAINJOG_GUARD("Get_User_Panel_Para_Value_String", std::string("---"))
}

int32_t C_GAINJOG::Get_User_Panel_Para_Bandwith(int axis)
{
    try {
        Check_Axis(axis);
        return int32_t(nUserPanel[axis][4].load(kRelaxed) / 6.28 + 0.5);
    }
    GAINJOG_GUARD("Get_User_Panel_Para_Bandwith", 0)
}

bool C_GAINJOG::Set_Drive_Panel_Para_Value(int axis, int slot, int32_t value)
{
    try {
        Check_Axis(axis);
        Check_Slot(slot);
        nDrivePanel[axis][slot].store(value, kRelaxed);
        return true;
    }
    GAINJOG_GUARD("Set_Drive_Panel_Para_Value", false)
}

double C_GAINJOG::Get_Drive_Panel_Para_Value(int axis, int slot)
{
    try {
        Check_Axis(axis);
        Check_Slot(slot);
        return Scaled(nDrivePanel[axis][slot].load(kRelaxed), slot);
    }
    GAINJOG_GUARD("Get_Drive_Panel_Para_Value", 0.0)
}

std::string C_GAINJOG::Get_Drive_Panel_Para_Value_String(int axis, int slot)
{
    try {
        Check_Axis(axis);
        Check_Slot(slot);
        return Slot_Text(nDrivePanel[axis][slot].load(kRelaxed), slot);
    }
    GAINJOG_GUARD("Get_Drive_Panel_Para_Value_String", std::string("---"))
}

int32_t C_GAINJOG::Get_Drive_Panel_Para_Bandwith(int axis)
{
    try {
        Check_Axis(axis);
        return int32_t(nDrivePanel[axis][4].load(kRelaxed) / 6.28 + 0.5);
    }
    GAINJOG_GUARD("Get_Drive_Panel_Para_Bandwith", 0)
}

int32_t C_GAINJOG::Get_Drive_Panel_P294U_2_Dim_Control_Type(int axis)
{
    try {
        Check_Axis(axis);
        return int32_t((uint32_t(nDrivePanel[axis][25].load(kRelaxed)) & 0xF000u) >> 12);
    }
    GAINJOG_GUARD("Get_Drive_Panel_P294U_2_Dim_Control_Type", 0)
}

bool C_GAINJOG::Set_User_Panel_Para_Enable(int axis, int slot, bool flag)
{
    try {
        Check_Axis(axis);
        Check_Slot(slot);
        bUserParaEnable[axis][slot].store(flag ? 1 : 0, kRelaxed);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what(), false);
    }
}

bool C_GAINJOG::Copy_Paras_From_Drive_To_User_Panel(int axis)
{
    try {
        Check_Axis(axis);
        for (int s : kCopySlots) nUserPanel[axis][s].store(nDrivePanel[axis][s].load(kRelaxed), kRelaxed);
        return true;
    }
    GAINJOG_GUARD("Copy_Paras_From_Drive_To_User_Panel", false)
}

bool C_GAINJOG::Lock()
{
    csLock.lock();
    return true;
}

bool C_GAINJOG::Unlock()
{
    csLock.unlock();
    return true;
}
