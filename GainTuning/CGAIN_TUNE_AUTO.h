// The drive side of the auto-tuning wizard: the gain set and the notch-and-filter set it
// saves before a tuning run and reads after it, the drive's tuning command H2.045, and the
// three ways back to a safe drive (a stop that keeps the tuned values, a close that puts
// the saved ones back, an emergency stop). Every drive operation answers with a flag and
// leaves its failure text in strLastErr.
#pragma once
#include "param/C_PARA_STORAGE.h"

#include <cstdint>
#include <source_location>
#include <string>

class DEVICE_MODULE;

class CGAIN_TUNE_AUTO {
public:
    CGAIN_TUNE_AUTO();

    bool Set_Active_AxisStation(int axis);
    bool Read_Paras_Backup();
    bool Read_Paras_Result();
    bool Write_Paras_Backup();
    bool Read_GearRatio();
    double Get_GearRatio();
    bool Write_AutoTunePara_Cmd(int cmd);
    bool Write_AutoTune_Stop();
    bool Do_AutoTune_Close_With_Restore_Paras();
    bool Do_Emergecy_Stop();
    bool Is_Now_Servo_On();
    bool Is_PR_Stop_Needed() const;

    DEVICE_MODULE* pDevice = nullptr;   // not owned
    int nAxisStation = 0;
    int32_t nP1_44 = 0;
    int32_t nP1_45 = 0;
    bool bCtrlServoOn = false;
    C_PARA_STORAGE Gain_Backup;
    C_PARA_STORAGE Gain_Result;
    C_PARA_STORAGE Notch_Backup;
    C_PARA_STORAGE Notch_Result;
    std::string strLastErr;

private:
    DEVICE_MODULE& Dev() const;
    // The failure idiom under the calling method's own name and the line of the call.
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    bool Read_Sets(C_PARA_STORAGE& gain, C_PARA_STORAGE& notch);
    // P5.007 = 1000 after the private configuration is opened (the PR motion's stop).
    void Stop_PR_Path(const char* set_error_prefix);
};
