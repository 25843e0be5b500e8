// The model behind manual gain tuning: per axis (0..15) a user panel and a drive panel of
// 31 gain slots each, the off-line proposal's inputs, the drive's response-level limit and
// gain-mode support, and the transfers between the panels and the drive. The gain monitor
// thread refreshes the drive panel while the user-interface thread reads it and edits the
// user panel: every slot and flag is one atomic word, the failure text sits behind a lock.
#pragma once
#include "device/Device_base.h"
#include "platform/Guarded.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <source_location>
#include <string>

class DEVICE_MODULE;

class C_GAINJOG {
public:
    static constexpr int kAxes = 16;
    static constexpr int kSlots = 31;

    C_GAINJOG();
    C_GAINJOG(const C_GAINJOG&) = delete;
    C_GAINJOG& operator=(const C_GAINJOG&) = delete;

    void Set_Device(DEVICE_MODULE* device);
    bool Is_Tav_Generation() const;
    bool Is_Kip_Drive() const;
    // The axis (station) whose drive values the background reads refresh; a station
    // outside 0..15 is refused ("The axis isn't existed !") and the axis kept.
    bool Set_Active_Axis(int station);

    // ---- panels ----
    bool Set_User_Panel_Para_Value(int axis, int slot, int32_t value);
    double Get_User_Panel_Para_Value(int axis, int slot);
    std::string Get_User_Panel_Para_Value_String(int axis, int slot);
    int32_t Get_User_Panel_Para_Bandwith(int axis);
    bool Set_Drive_Panel_Para_Value(int axis, int slot, int32_t value);
    double Get_Drive_Panel_Para_Value(int axis, int slot);
    std::string Get_Drive_Panel_Para_Value_String(int axis, int slot);
    int32_t Get_Drive_Panel_Para_Bandwith(int axis);
    int32_t Get_Drive_Panel_P294U_2_Dim_Control_Type(int axis);
    bool Set_User_Panel_Para_Enable(int axis, int slot, bool flag);
    bool Copy_Paras_From_Drive_To_User_Panel(int axis);
    int32_t Get_Gain_Up_Limit() const { return nGainUpLimit.load(std::memory_order_relaxed); }
    bool Has_Gain_Up_Limit() const { return Get_Gain_Up_Limit() > 0; }
    bool Is_Support_Mode_5_6() const { return bSupportMode56.load(std::memory_order_relaxed); }
    bool Lock();
    bool Unlock();

    // ---- drive transfer ----
    bool Read_Paras_For_Drive_Panel(int axis);
    bool Read_Paras_For_Status(int axis);
    bool Read_Frequency_Response_Status(int axis);
    bool CMD_read_support_mode_5_6(int axis);
    bool Write_User_Panel_Paras_To_Servo(int axis);
    bool Read_Para_Of_User_Panel_From_Servo(int axis, int group, int index, int32_t& out);
    bool Write_Para_Of_User_Panel_To_Servo(int axis, int group, int index, int32_t value);
    bool Write_P294_U_Value(int axis, int digit);
    bool Check_Connected_Servo_Same(const DEV_INF& expected);

    // ---- off-line proposal ----
    bool Set_Offline_Compute_Attributes(int axis, int bandwidth, double jr, double rigidity);
    bool Get_Offline_Compute_Attributes(int axis, int& bandwidth, double& jr, double& rigidity);
    bool OffLineCompute(int axis, bool two_dim);
    bool OffLineCompute_GVel_RM(int axis, bool two_dim);
    bool OffLineCompute_GVel_LM(int axis, bool two_dim);
    bool OffLineCompute_GTav(int axis);

    std::string Get_Err_Msg() const { return sErrMsg.get(); }

    std::atomic<int32_t> nActiveAxis{0};
    int32_t nOffline_BW[kAxes];
    double dOffline_JR[kAxes];
    double dOffline_Rigid[kAxes];
    DEV_INF DevInf;
    double dOffline_BW_Rigid[kAxes];
    double dOffline_Limit[kAxes];
    std::atomic<int32_t> nDrivePanel[kAxes][kSlots];
    std::atomic<int32_t> nUserPanel[kAxes][kSlots];
    std::atomic<uint8_t> bUserParaEnable[kAxes][kSlots];
    std::atomic<bool> bSupportMode56{false};
    std::atomic<int32_t> nGainUpLimit{0};
    DEVICE_MODULE* pDevice = nullptr;   // not owned
    platform::Guarded<std::string> sErrMsg;
    // Guards drive slot 17 (the response level) together with nGainUpLimit.
    std::recursive_mutex csLock;

private:
    // The failure idiom under the calling method's own name and the line of the call.
    bool Fail(const std::string& text, bool log = true,
              const std::source_location& where = std::source_location::current());
    // The same for a caller that names the method itself (a shared step, a lambda).
    bool Fail(const char* op, const std::string& text, int line, bool log = true);
    DEVICE_MODULE& Dev() const;
    bool Link_Open() const;
    void Check_Axis(int axis) const;
    void Check_Slot(int slot) const;
    double Scaled(int32_t raw, int slot) const;
    static std::string Slot_Text(int32_t raw, int slot);
    // One parameter (a block of one) into a drive slot.
    void Read_Slot(int axis, int group, int index, int slot);
    void Write_One(int axis, int group, int index, int32_t value);
    // Checks the inputs and forms the results shared by the three variants.
    struct Offline_Common;
    Offline_Common Offline_Start(int axis);
    void Offline_Put(int axis, const Offline_Common& c);
    bool Offline_Run(const char* op, int axis, bool two_dim, int variant);
};
