#include "GainTuning/CGAIN_TUNE_AUTO.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Clock.h"
#include "platform/Error.h"

namespace {

using platform::app_error;

struct Bed {
    int group, index, size;
};
// The parameters a tuning run may change, in the order they are saved and restored.
constexpr Bed kGainBeds[] = {{2, 31, 2}, {2, 89, 1}, {1, 37, 1}, {2, 0, 1},
                             {2, 2, 1},  {2, 4, 1},  {2, 6, 1},  {2, 26, 1}};
constexpr Bed kNotchBeds[] = {{1, 25, 4}, {2, 23, 2}, {2, 43, 4}, {2, 98, 2}, {2, 101, 2}, {2, 25, 1},
                              {2, 49, 1}, {2, 84, 1}, {1, 61, 3}, {2, 95, 3}, {2, 100, 1}, {2, 103, 1}};

constexpr int kTuneGroup = -2;   // H2.045, the tuning command
constexpr int kTuneIndex = 45;
constexpr int32_t kStopTune = 4;
constexpr int32_t kPrStop = 1000;   // P5.007: stops a running PR path

} // namespace

CGAIN_TUNE_AUTO::CGAIN_TUNE_AUTO()
{
    for (const Bed& b : kGainBeds) Gain_Backup.Add_Para_Bed(b.group, b.index, b.size);
    Gain_Result.Setup_Beds(Gain_Backup);
    for (const Bed& b : kNotchBeds) Notch_Backup.Add_Para_Bed(b.group, b.index, b.size);
    Notch_Result.Setup_Beds(Notch_Backup);
}

DEVICE_MODULE& CGAIN_TUNE_AUTO::Dev() const
{
    if (!pDevice) throw app_error("The device is null!");
    return *pDevice;
}

bool CGAIN_TUNE_AUTO::Fail(const std::string& text, const std::source_location& where)
{
    strLastErr = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    return false;
}

bool CGAIN_TUNE_AUTO::Set_Active_AxisStation(int axis)
{
    nAxisStation = axis;
    for (C_PARA_STORAGE* s : {&Gain_Backup, &Gain_Result, &Notch_Backup, &Notch_Result}) s->nAxisStation = axis;
    return true;
}

bool CGAIN_TUNE_AUTO::Read_Sets(C_PARA_STORAGE& gain, C_PARA_STORAGE& notch)
{
    DEVICE_MODULE& d = Dev();
    if (!gain.Read_Para_Bed_Values(&d)) throw app_error("Failed to read all Gain parameters before auto turning!");
    if (!notch.Read_Para_Bed_Values(&d)) throw app_error("Failed to read all Notch parameters before auto turning!");
    return true;
}

bool CGAIN_TUNE_AUTO::Read_Paras_Backup()
{
    try {
        return Read_Sets(Gain_Backup, Notch_Backup);
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool CGAIN_TUNE_AUTO::Read_Paras_Result()
{
    try {
        return Read_Sets(Gain_Result, Notch_Result);
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool CGAIN_TUNE_AUTO::Write_Paras_Backup()
{
    try {
        ErrMsg::Log_Trace("Enter CGAIN_TUNE_AUTO::Write_Paras_Backup()");
        DEVICE_MODULE& d = Dev();
        std::string collected;
        int32_t p2_032 = 0;
        Gain_Backup.Get_Value(2, 32, p2_032);
        // The gain adjust mode goes back first, alone, so the drive takes the other gains
        // in the mode they belong to; the first bed writes it once more.
        if (!d.CMD_write_para(nAxisStation, 2, 32, p2_032)) collected += "Restor P2-32 failed!";
        if (!Gain_Backup.Write_Para_Bed_Values(&d))
            collected += "Failed to restore all Gain parameters before auto turning!";
        if (!Notch_Backup.Write_Para_Bed_Values(&d))
            collected += "Failed to restore all Notch parameters before auto turning!";
        if (!collected.empty()) throw app_error(collected);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool CGAIN_TUNE_AUTO::Read_GearRatio()
{
    try {
        DEVICE_MODULE& d = Dev();
        if (!d.CMD_read_para(nAxisStation, 1, 44, nP1_44)) throw app_error("Read P1-44 failed!");
        if (!d.CMD_read_para(nAxisStation, 1, 45, nP1_45)) throw app_error("Read P1-45 failed!");
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

double CGAIN_TUNE_AUTO::Get_GearRatio()
{
    if (nP1_44 == 0) nP1_44 = 1;
    return double(nP1_45) / double(nP1_44);
}

bool CGAIN_TUNE_AUTO::Write_AutoTunePara_Cmd(int cmd)
{
    try {
        DEVICE_MODULE& d = Dev();
        if (!d.CMD_enable_hidden_par(nAxisStation)) throw app_error("Enable hidden parameters failed!");
        platform::sleep_ms(1);
        if (!d.CMD_write_para(nAxisStation, kTuneGroup, kTuneIndex, cmd))
            throw app_error("Write Auto Tune Parameter CMD failed!");
        if (!d.CMD_disable_hidden_par(nAxisStation)) throw app_error("Disable hidden parameters failed!");
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

void CGAIN_TUNE_AUTO::Stop_PR_Path(const char* set_error_prefix)
{
    DEVICE_MODULE& d = Dev();
    if (!d.PARA_Enable_Private_Config(nAxisStation, true))
        throw app_error("Enable Private Cfg failed! :" + d.Get_Last_Error());
    if (!d.CMD_write_para(nAxisStation, 5, 7, kPrStop)) throw app_error(set_error_prefix + d.Get_Last_Error());
}

bool CGAIN_TUNE_AUTO::Write_AutoTune_Stop()
{
    try {
        DEVICE_MODULE& d = Dev();
        if (!d.CMD_enable_hidden_par(nAxisStation)) throw app_error("Enable hidden parameters failed!");
        platform::sleep_ms(1);
        if (Is_PR_Stop_Needed()) Stop_PR_Path("Set Tuning Parameter Error!! : ");
        if (!d.CMD_write_para(nAxisStation, kTuneGroup, kTuneIndex, kStopTune))
            throw app_error("Write Auto Tune Parameter CMD failed!");
        if (!d.CMD_disable_hidden_par(nAxisStation)) throw app_error("Disable hidden parameters failed!");
        platform::sleep_ms(1);
        if (!d.CMD_write_para(nAxisStation, 2, 8, 0)) throw app_error(d.Get_Last_Error());
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CGAIN_TUNE_AUTO::Do_AutoTune_Close_With_Restore_Paras()
{
    try {
        DEVICE_MODULE& d = Dev();
        BASE_COMM* link = d.Get_Comm();
        if (!link || !link->Is_Open()) throw app_error("It's offline!");
        if (!d.CMD_enable_hidden_par(nAxisStation)) throw app_error("Enable hidden parameters failed!");
        platform::sleep_ms(1);
        if (Is_PR_Stop_Needed()) Stop_PR_Path("Set Tuning Parameter Error!!");
        if (!d.CMD_write_para(nAxisStation, kTuneGroup, kTuneIndex, 0))
            throw app_error("Write Auto Tune Parameter CMD failed!");
        // A failed restore does not stop the way back (hidden groups closed, command
        // register cleared), but the close must not pass for a success: the old gains
        // are not all back in the drive.
        const bool restored = Write_Paras_Backup();
        const std::string restore_text = strLastErr;
        if (!d.CMD_disable_hidden_par(nAxisStation)) throw app_error("Disable hidden parameters failed!");
        platform::sleep_ms(1);
        if (!d.CMD_write_para(nAxisStation, 2, 8, 0)) throw app_error(d.Get_Last_Error());
        if (!restored) throw app_error(restore_text);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool CGAIN_TUNE_AUTO::Do_Emergecy_Stop()
{
    try {
        DEVICE_MODULE& d = Dev();
        std::string collected;
        bool off = false;
        for (int i = 0; i < 3 && !off; ++i) off = d.CMD_write_para(nAxisStation, 2, 30, -1);
        if (!off) collected += "Write P2-30=-1 Failed! :" + d.Get_Last_Error();
        if (Is_PR_Stop_Needed()) {
            // Without the private configuration the PR stop may still be taken (a drive
            // whose configuration was open already): it is tried whatever happened.
            if (!d.PARA_Enable_Private_Config(nAxisStation, true))
                collected += "Enable Private Cfg failed! :" + d.Get_Last_Error();
            bool stopped = false;
            for (int i = 0; i < 3 && !stopped; ++i) stopped = d.CMD_write_para(nAxisStation, 5, 7, kPrStop);
            if (!stopped) collected += "Write P5-07=1000 Failed! :" + d.Get_Last_Error();
        }
        if (!collected.empty()) throw app_error(collected);
        return true;
    } catch (const app_error& e) {
        Fail(e.what());
        ErrMsg::Log_Trace(std::string("CGAIN_TUNE_AUTO::Do_Emergecy_Stop() Error! :") + e.what());
        return false;
    }
}

bool CGAIN_TUNE_AUTO::Is_Now_Servo_On()
{
    try {
        bool on = false;
        if (!Dev().CMD_is_servo_on(nAxisStation, on)) throw app_error("Read if the Servo ON failed!");
        return on;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool CGAIN_TUNE_AUTO::Is_PR_Stop_Needed() const { return pDevice && pDevice->PR_Mode_Support && !bCtrlServoOn; }
