#include "GainTuning/CGAIN_JOG_2_POINT_GTav.h"

#include "GainTuning/CGAIN_JOG_2_POINT_Local.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdlib>

namespace {

using platform::app_error;
using gain_jog::msg;
using gain_jog::config_item;

} // namespace

CGAIN_JOG_2_POINT_GTav::CGAIN_JOG_2_POINT_GTav()
{
    sLogClass = "CGAIN_JOG_2_POINT_GTav";
    nJogCode = 1;
    nJogWaitMs = 0;
    bTuneLevelMode = false;
    bRunning = false;
    bHasSCurve = true;
    bHasCompleteFlag = false;
    bAuxFlag = false;
    nEstState = -1;
    stCfgRotary.dJogSpd_Def = 20;
    stCfgRotary.Set_EstiSpd(20, 1, 5000, 200, "rpm");
    stCfgRotary.Set_AccDec(200, 1, 5000, "ms", 200);
    stCfgRotary.Set_SCurve(0, 0, 5000, "ms", 50);
    stCfgLinear.dJogSpd_Def = 5000;
    stCfgLinear.Set_EstiSpd(5000, 1, 200000, 20000, "0.01mm/s");
    stCfgLinear.Set_AccDec(200, 1, 5000, "ms", 200);
    stCfgLinear.Set_SCurve(0, 0, 5000, "ms", 50);
}

int32_t CGAIN_JOG_2_POINT_GTav::Switch_Value() const { return Dev().DevInf.nVer >= 1038 ? 12 : 1; }

bool CGAIN_JOG_2_POINT_GTav::Enter_Gain_Jog_2_Point_Mode()
{
    try {
        ErrMsg::Log_Trace("Enter Enter_Gain_Jog_2_Point_Mode()");
        DEVICE_MODULE& d = Dev();
        bInMode = true;
        bPt1Set = bPt2Set = false;
        nPt1Pos = nPt2Pos = 0;
        nEstState = -1;
        bool closed_loop = false;
        if (!d.CMD_Is_FullClosedLoop_Mode(nAxis, closed_loop)) throw app_error("Reading Full-Closed-Loop status failed!");
        if (closed_loop)
            throw app_error(msg(12, "If you want to use this function you have to disable the function of full-closed loop!"));
        int32_t motor = 0;
        if (!d.CMD_read_motor_type(nAxis, motor)) throw app_error("Failed to read the motor type!");
        nMotorType = motor;
        // A second entry keeps the first one's backup (the drive holds the mode's values).
        if (bDriveSwitched) ErrMsg::Log_Trace("    GJ2P backup kept");
        else if (!Read_Backup_Paras()) throw app_error("Read backup paras failed!");
        if (!Read_Status_Paras()) throw app_error("Read status paras failed!");

        bDriveSwitched = true;
        Write(2, 30, 5, "Write P2-30=5 failed! :", true);
        uint16_t words[16] = {};
        if (!d.CMD_read_para_config(nAxis, 4, 5, 16, words)) throw app_error("Read P4.005 Config failed!: " + d.Get_Last_Error());
        const int version = Is_Kip() ? 3 : 2;
        const CParaM_Item jog = config_item(4, 5, version, words);
        stCfgRotary.dJogSpd_Min = double(jog.Get_Min());
        stCfgRotary.dJogSpd_Max = double(jog.Get_Max());
        const int32_t pr_mode = (nBak_P1_001 & 0x0F00) | 1;
        Write(1, 1, pr_mode, "Write P1-01=" + std::to_string(pr_mode) + " failed!: ", true);
        if (!Is_Kip()) {
            Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!: ", true, 5);
            Write(5, 1, 0, "Write P5-01=0 failed!: ", true, 5);
            const int32_t on = Switch_Value();
            Write(5, 1, on, on == 1 ? "Write P5-01=1 failed!:" : "Write P5-01=12 failed!:", true, 100);
            Write(5, 40, 0, "Write P5-40=0 failed!: ", true);
        }
        std::fill(std::begin(words), std::end(words), uint16_t(0));
        if (!d.CMD_read_para_config(nAxis, 3, 6, 16, words)) throw app_error("Read P3-06 Config failed!: " + d.Get_Last_Error());
        const uint32_t start_mask = uint32_t(config_item(3, 6, version, words).Get_Max());
        int32_t di[8] = {}, di_hi[5] = {};
        Read_N(2, 10, 8, di, "Unable to read DI1~DI8!: ", true);
        Read_N(2, 36, 5, di_hi, "Unable to read DI9~DI13!: ", true);
        const uint32_t mask = Free_DI_Mask(start_mask, di, di_hi);
        ErrMsg::Log_Err(200, "P3.006 now max=" + std::to_string(start_mask));
        Write(3, 6, int32_t(mask), "Write P3-06= failed! : ", true);
        Write(0, 1, 0, "Write P0-01=0 failed!", false);
        Write(6, 2, 0x00101003, "Write P6-02=0x00101003 failed!: ", true);
        Write(6, 4, 0x00101003, "Write P6-04=0x00101003 failed!: ", true);
        Write(6, 6, 7, "Write P6-06=0x00000007 failed!: ", true);
        Write(6, 7, 1, "Write P6-07=1 failed!: ", true);
        Write(0, 18, 0, "Write P0-18=0 failed!: ", true);
        Write(0, 19, 15, "Write P0-19=15 failed!: ", true);
        Write(0, 20, 41, "Write P0-20=41 failed!: ", true);
        Write(3, 3, 1, "Write P3-03=1 failed!: ", true);
        Write(2, 30, -5, "Write P2-30=-5 failed!: ", true);
        return true;
    } catch (const app_error& e) {
        return Fail("Enter_Gain_Jog_2_Point_Mode", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GTav::Leave_Gain_Jog_2_Point_Mode()
{
    try {
        ErrMsg::Log_Err(200, "Enter ");
        ErrMsg::Log_Trace("Enter Leave_Gain_Jog_2_Point_Mode()");
        DEVICE_MODULE& d = Dev();
        std::string w;
        if (!bBak_ServoOn && !d.CMD_set_servo_off(nAxis)) w += "Unable to turn Servo-Off! :<br> " + d.Get_Last_Error();
        platform::sleep_ms(2000);
        if (!d.CMD_write_para(nAxis, 5, 7, 1000)) w += "Unable to stop PR-Path! : <br>" + d.Get_Last_Error();
        Finish_Leave(uint8_t(nBak_P1_001 & 0xFF), w);
        return true;
    } catch (const app_error& e) {
        return Fail("Leave_Gain_Jog_2_Point_Mode", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GTav::Write_Velocity(int speed, int accDec, int sCurve)
{
    try {
        ErrMsg::Log_Trace("Enter Write_Velocity()");
        DEVICE_MODULE& d = Dev();
        nEstiSpd = speed;
        nAccDec = accDec;
        nSCurve = sCurve;
        auto block = [&](int group, int index, int count, const int32_t* v, const char* text) {
            if (!d.CMD_write_para_N(nAxis, group, index, count, v)) throw app_error(text + d.Get_Last_Error());
        };
        Write(2, 30, 5, "Write P2-30=5 failed! :", true);
        const int32_t acc[2] = {accDec, accDec};
        block(5, 20, 2, acc, "Write P5-20[2] failed! :");
        block(1, 34, 1, &acc[0], "Write P1-34[3] failed! :");
        block(1, 35, 1, &acc[0], "Write P1-35[3] failed! :");
        const int32_t s = sCurve;
        block(1, 36, 1, &s, "Write P1-36[3] failed! :");
        const int32_t spd = int32_t(uint32_t(speed) * 10u);
        const int32_t speeds[2] = {spd, spd};
        block(5, 60, 2, speeds, "Write P5-60[2] failed! :");
        Write(2, 30, -5, "Write P2-30=-5 failed! :", true);
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Velocity", e.what(), __LINE__);
    }
}

// Every linear run of this model needs the user's own go-ahead.
bool CGAIN_JOG_2_POINT_GTav::Check_Input_Range_Linear() { return false; }

bool CGAIN_JOG_2_POINT_GTav::Write_Gain_Jog_2_Point_Start(int delayMs)
{
    try {
        ErrMsg::Log_Trace("Enter Write_Gain_Jog_2_Point_Start()");
        if (!bPt1Set || !bPt2Set) throw app_error(IniCfg::Get_Msg("ALL", 2, "Position in PR mode has not been setup yet!"));
        Write(2, 30, 5, "Write P2-30=5 failed!", false);
        Write(3, 4, 2, "Write P3-04=2 failed!", false);
        Write(6, 3, nPt1Pos, "Write P6-03=" + std::to_string(nPt1Pos) + " failed!", false);
        Write(6, 5, nPt2Pos, "Write P6-05=" + std::to_string(nPt2Pos) + " failed!", false,
              delayMs > 0 ? uint32_t(delayMs) : 0);
        Write(5, 41, delayMs, "Write P5-41=Delay_MS failed!", false, 100);
        Write(5, 7, 1, "Write P5-07=1 failed!", false);
        bRunning = true;
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Gain_Jog_2_Point_Start", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GTav::Write_Gain_Jog_2_Point_Stop()
{
    try {
        ErrMsg::Log_Trace("Enter Write_Gain_Jog_2_Point_Stop()");
        Write(5, 7, 1000, "Write P5-07=1000 failed!", false);
        Write(3, 4, 0, "Write P3-04=0 failed!", false);
        bRunning = false;
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Gain_Jog_2_Point_Stop", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GTav::Read_Monitor_Paras()
{
    try {
        DEVICE_MODULE& d = Dev();
        std::string w;
        Read_Monitor_Status(d, w);
        int32_t mon[3] = {};
        if (d.CMD_read_para_N(nAxis, 0, 10, 3, mon)) {
            nCurPos = mon[0];
            nJL_x10 = mon[1];
        } else {
            w += "Read P0-10 Mon item values failed! <br>";
        }
        nEstState = -1;
        if (!w.empty()) throw app_error(w);
        return true;
    } catch (const app_error& e) {
        return Fail("Read_Monitor_Paras", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GTav::Read_Status_Paras()
{
    try {
        Read_N(1, 74, 1, &nP1_074, "Read P1-74  failed!");
        return true;
    } catch (const app_error& e) {
        return Fail("Read_Status_Paras", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GTav::Read_Backup_Paras()
{
    try {
        ErrMsg::Log_Trace("Enter Read_Backup_Paras()");
        int32_t servo = 0;
        Read_N(0, 46, 1, &servo, "Read P0-46 failed!");
        bBak_ServoOn = (servo & 2) != 0;
        Read_N(1, 1, 1, &nBak_P1_001, "Read P1-01 failed!");
        Read_N(6, 0, 1, &nBak_P6_000, "Read P6-00 failed!");
        Read_N(4, 5, 1, &nBak_P4_005, "Read P4-05 failed!");
        Read_N(1, 34, 3, nBak_P1_034, "Read P1.34[3] failed!");
        Read_N(5, 40, 4, nBak_P5_040, "Read P5.40[2] failed!");
        Read_N(3, 6, 1, &nBak_P3_006, "Read P3-06 failed!");
        Read_N(6, 2, 6, nBak_P6_002, "Read P6.02[6] failed!");
        Read_N(5, 20, 2, nBak_P5_020, "Read P5.20[2] failed!");
        Read_N(5, 60, 2, nBak_P5_060, "Read P5.60[2] failed!");
        Read_N(0, 18, 3, nBak_P0_018, "Read P0.18[3] failed!");
        Read_N(3, 3, 2, nBak_P3_003, "Read P3.03[2] failed!");
        return true;
    } catch (const app_error& e) {
        return Fail("Read_Backup_Paras", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GTav::Restore_Bacup_Paras()
{
    try {
        ErrMsg::Log_Trace("Enter Restore_Bacup_Paras()");
        DEVICE_MODULE& d = Dev();
        auto block = [&](int group, int index, int count, const int32_t* v, const char* text) {
            if (!d.CMD_write_para_N(nAxis, group, index, count, v)) throw app_error(text);
        };
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        Write(1, 1, nBak_P1_001, "Write P1-01 failed!", false);
        Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!", false);
        Write(5, 1, 0, "Write P5-01=0 failed!", false);
        const int32_t on = Switch_Value();
        Write(5, 1, on, on == 1 ? "Write P5-01=1 failed!:" : "Write P5-01=12 failed!:", true, 10);
        Write(3, 6, nBak_P3_006, "Write P3-06 failed!", false);
        Write(6, 0, nBak_P6_000, "Write P6-00 failed!", false);
        block(6, 2, 6, nBak_P6_002, "Write P6.02[6] failed!");
        block(5, 20, 2, nBak_P5_020, "Write P5.20[2] failed!");
        block(5, 60, 2, nBak_P5_060, "Write P5.60[2] failed!");
        block(0, 18, 3, nBak_P0_018, "Write P0.18[3] failed!");
        block(4, 5, 1, &nBak_P4_005, "Write P4-05 failed!");
        block(1, 34, 3, nBak_P1_034, "Write P1.34[3] failed!");
        block(5, 40, 4, nBak_P5_040, "Write P5.40[2] failed!");
        // The time-out stop stays off whatever was kept: the program keeps it off throughout.
        Write(3, 3, 0, "Write P3-03=0 failed!", false);
        Write(3, 4, 0, "Write P3-04=0 failed!", false);
        Read_N(3, 3, 1, &nBak_P3_003[0], "Read P3-03 failed!");
        Write(3, 3, 0, "Write P3-03=0 failed!", false);
        return true;
    } catch (const app_error& e) {
        return Fail("Restore_Bacup_Paras", e.what(), __LINE__);
    }
}
