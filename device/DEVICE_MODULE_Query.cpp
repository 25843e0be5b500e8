// Small questions about the drive a device stands for: the control-mode family of an
// axis and the full-closed loop (from the parameter data set), the data-array size, the
// presence of axes, auto-tuning support of linear-motor drives, and the drive state
// (STO, P0.080). None keeps a result between calls; the drive is asked on every call.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"

#include <initializer_list>

namespace {

// The set of control modes (0 to 15) as a bit mask.
constexpr uint32_t modes(std::initializer_list<int> list)
{
    uint32_t m = 0;
    for (int x : list) m |= 1u << x;
    return m;
}

constexpr uint32_t kPosition = modes({0, 1, 6, 7, 8, 9, 11, 12, 13, 14, 15});
constexpr uint32_t kSpeed = modes({2, 4, 10});
constexpr uint32_t kTorque = modes({3, 5});
constexpr uint32_t kPTGroup = modes({0, 6, 7, 11, 12, 13, 14, 15});
constexpr uint32_t kPR = modes({1});
constexpr uint32_t kSGroup = modes({2, 6, 8, 10, 11, 12, 14});
constexpr uint32_t kTGroup = modes({3, 7, 9, 10, 11, 12, 15});
constexpr uint32_t kSz = modes({4, 11, 12});
constexpr uint32_t kTz = modes({5, 11, 12});
constexpr uint32_t kCANOpen = modes({11, 12});

// The mode byte of P1.001 in the set; modes above 15 are in no set.
template <uint32_t Set> bool mode_in(int32_t p1_001)
{
    const int32_t mode = p1_001 & 0xFF;
    return mode < 16 && (Set >> mode & 1u) != 0;
}

constexpr int32_t MON_SUPPORT_LINEAR_TUNE = -206;
constexpr int32_t MON_STO_FUNCTION = -226;
constexpr int32_t MON_STO_STATUS = -181;

} // namespace

bool DEVICE_MODULE::DS_Value_Test(int axis, int group, int index, const char* op, bool (*test)(int32_t))
{
    try {
        int32_t value = 0;
        bool modified = false;
        // A parameter missing from the data set leaves the value 0; the read has recorded why.
        PARA_Get_Value_Sync_DS(axis, group, index, value, modified);
        return test(value);
    } catch (const platform::app_error& e) {
        return Mod_Fail(op, e.what(), __LINE__);
    }
}

// ---------------- control-mode family ----------------
bool DEVICE_MODULE::IsPositionMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsPositionMode", mode_in<kPosition>); }
bool DEVICE_MODULE::IsSpeedMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsSpeedMode", mode_in<kSpeed>); }
bool DEVICE_MODULE::IsTorqueMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsTorqueMode", mode_in<kTorque>); }
bool DEVICE_MODULE::IsPTGroupMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsPTGroupMode", mode_in<kPTGroup>); }
bool DEVICE_MODULE::IsPRMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsPRMode", mode_in<kPR>); }
bool DEVICE_MODULE::IsSGroupMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsSGroupMode", mode_in<kSGroup>); }
bool DEVICE_MODULE::IsTGroupMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsTGroupMode", mode_in<kTGroup>); }
bool DEVICE_MODULE::IsSzMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsSzMode", mode_in<kSz>); }
bool DEVICE_MODULE::IsTzMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsTzMode", mode_in<kTz>); }
bool DEVICE_MODULE::IsCANOpenMode(int axis) { return DS_Value_Test(axis, 1, 1, "IsCANOpenMode", mode_in<kCANOpen>); }

bool DEVICE_MODULE::IsPRGroupMode(int axis)
{
    return DS_Value_Test(axis, 1, 1, "IsPRGroupMode", [](int32_t v) { return DEVICE_SPEC::Is_PR_Control_Mode(v & 0xFF); });
}

bool DEVICE_MODULE::IsFullClosedLoop(int axis)
{
    return DS_Value_Test(axis, 1, 74, "IsFullClosedLoop", [](int32_t v) { return (v & 0x0F) == 1; });
}

// ---------------- capabilities ----------------
int DEVICE_MODULE::GetDataArraySize()
{
    int size = 800;
    try {
        int station = 0;
        if (DevInf.Is_Kip_Family()) {
            station = Get_Para_Station_No();
        } else {
            switch (DevInf.Get_Dev01_Code()) {
            case 0x30006: size = 1500; break;
            case 0x3000B: size = 128; break;
            default: size = 800; break;
            }
        }
        if (pCOMM && pCOMM->Is_Open()) {
            int32_t value = 0;
            // Whatever the drive reports counts, 0 included.
            if (CMD_read_para(station, 5, 10, value)) return value;
        }
        return size;
    } catch (...) {
        Mod_Fail("UNKE");
        return size;
    }
}

bool DEVICE_MODULE::Has_Axis() { return DevInf.Is_Single_Axis_Type() || HWC_Get_Axis_Count() > 0; }

bool DEVICE_MODULE::Check_Support_Auto_Tune_Status()
{
    try {
        if (!DevInf.Is_Linear_Motor()) return true;
        int32_t status = 0;
        if (!CMD_read_monitor_data(0, MON_SUPPORT_LINEAR_TUNE, status)) Raise("unable to read the support status of Linear!");
        return (status & 1) != 0;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

// ---------------- drive state ----------------
int DEVICE_MODULE::STO_Is_Enabled(int axis)
{
    try {
        int32_t function = -1;
        if (!CMD_read_monitor_data(axis, MON_STO_FUNCTION, function)) Raise(Get_Last_Error());
        if (function != 3) return 0;
        int32_t status = -1;
        if (!CMD_read_monitor_data(axis, MON_STO_STATUS, status)) Raise(Get_Last_Error());
        return (status & 0x70) == 0x30 ? 1 : 2;
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return -1;
    } catch (...) {
        Mod_Fail("UNKE");
        return -1;
    }
}

bool DEVICE_MODULE::Is_P0_080_Zero()
{
    const int32_t code = DevInf.Get_Dev01_Code();
    if (code != 0x30014 && code != 0x30017) return false;
    int32_t value = 0;
    return CMD_read_para(0, 0, 80, value) && value == 0;
}
