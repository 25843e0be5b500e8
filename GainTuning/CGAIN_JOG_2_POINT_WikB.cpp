#include "GainTuning/CGAIN_JOG_2_POINT_WikB.h"

#include "GainTuning/CGAIN_JOG_2_POINT_Local.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdlib>

namespace {

using platform::app_error;
using gain_jog::kNoDivisor;
using gain_jog::msg;
using gain_jog::stroke;

} // namespace

CGAIN_JOG_2_POINT_WikB::CGAIN_JOG_2_POINT_WikB()
{
    sLogClass = "CGAIN_JOG_2_POINT_WikB";
    nJogCode = 1;
    nJogWaitMs = 5;
    nP2_105 = 11;
    nP2_106 = 2000;
    bTuneLevelMode = false;
    bRunning = false;
    bHasSCurve = false;
    Set_Default_Ranges();
    stCfgRotary.Set_AccDec(100, 1, 100, " ", 100);
}

bool CGAIN_JOG_2_POINT_WikB::Fail(const char* op, const std::string& text)
{
    sErrText = text;
    ErrMsg::Log_Trace(std::string(op) + "() Error:" + text);
    return false;
}

void CGAIN_JOG_2_POINT_WikB::Block(int group, int index, int count, const int32_t* values, const std::string& text)
{
    if (!Dev().CMD_write_para_N(nAxis, group, index, count, values)) throw app_error(text);
}

void CGAIN_JOG_2_POINT_WikB::Hidden_On(const char* text)
{
    if (!Dev().CMD_enable_hidden_par(nAxis)) throw app_error(text);
}

bool CGAIN_JOG_2_POINT_WikB::Enter_Gain_Jog_2_Point_Mode()
{
    try {
        ErrMsg::Log_Trace("Enter Enter_Gain_Jog_2_Point_Mode()");
        DEVICE_MODULE& d = Dev();
        nEstState = 0;
        bEstStale = false;
        Begin_Entry(d, false);

        bDriveSwitched = true;
        Write(2, 30, 5, "Write P2-30=5 failed!", false);
        Read_Jog_Speed_Range(d);
        Write(1, 1, nBak_P1_001 & 0x0F00, "Write P1-01=0 failed!", false);
        Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!", false, 5);
        Write(5, 1, 0, "Write P5-01=0 failed!", false, 5);
        Write(5, 1, 1, "Write P5-01=1 failed!", false, 100);
        Write(-1, 8, 1, "Write H1-08=1 failed!", false, 5);
        uint16_t words[16] = {};
        if (!d.CMD_read_para_config(nAxis, 3, 6, 16, words)) throw app_error(d.Get_Last_Error());
        uint32_t mask = uint32_t(words[0]) << 16 | words[1];
        int32_t di[8] = {}, di_hi[5] = {};
        Read_N(2, 10, 8, di, "Unable to read DI1~DI8!");
        Read_N(2, 36, 5, di_hi, "Unable to read DI9~DI13!");
        mask = Free_DI_Mask(mask, di, di_hi);
        Write(3, 6, int32_t(mask), "Write P3-06= failed!", false);
        Write(0, 1, 0, "Write P0-01=0 failed!", false);
        Write(0, 18, 0, "Write P0-18=0 failed!", false);
        Write(0, 19, 15, "Write P0-19=15 failed!", false);
        Write(0, 20, 41, "Write P0-20=41 failed!", false);
        Write(3, 3, 1, "Write P3-03=1 failed!", false);
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        return true;
    } catch (const app_error& e) {
        return Fail("Enter_Gain_Jog_2_Point_Mode", e.what());
    }
}

bool CGAIN_JOG_2_POINT_WikB::Leave_Gain_Jog_2_Point_Mode()
{
    // The backup and the restore leave the hidden groups open; no panel leaves them so.
    struct Close_Hidden {
        CGAIN_JOG_2_POINT_WikB& self;
        ~Close_Hidden()
        {
            if (self.pDevice && !self.pDevice->CMD_disable_hidden_par(self.nAxis))
                ErrMsg::Log_Trace("Leave_Gain_Jog_2_Point_Mode() disable hidden failed: " + self.pDevice->Get_Last_Error());
        }
    } close_hidden{*this};
    try {
        ErrMsg::Log_Trace("Enter Leave_Gain_Jog_2_Point_Mode()");
        DEVICE_MODULE& d = Dev();
        std::string w;
        if (!bBak_ServoOn) {
            bool on = false;
            if (d.CMD_is_servo_on(nAxis, on) && on && !d.CMD_set_servo_off(nAxis)) w += "Unable to turn Servo-Off! <br>";
        }
        platform::sleep_ms(2000);
        Finish_Leave(uint8_t(nBak_P1_001 & 0xFF), w);
        return true;
    } catch (const app_error& e) {
        return Fail("Leave_Gain_Jog_2_Point_Mode", e.what());
    }
}

bool CGAIN_JOG_2_POINT_WikB::Write_Velocity(int speed, int accDec, int sCurve)
{
    try {
        ErrMsg::Log_Trace("Enter Write_Velocity()");
        nEstiSpd = speed;
        nAccDec = accDec;
        nSCurve = sCurve;
        Write(2, 30, 5, "Write P2-30=5 failed!", false);
        const int32_t acc[2] = {accDec, accDec};
        Block(1, 68, 1, acc, "Writing ACC/DEC time failed!  (P1-68)");
        Block(1, 34, 2, acc, "Write P1-34[3] failed!");
        Hidden_On("Enabled Hidden failed!");
        const int32_t spd = speed;
        Block(-1, 6, 1, &spd, "Write H1-06 JOG SPEED failed!");
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Velocity", e.what());
    }
}

bool CGAIN_JOG_2_POINT_WikB::Check_Input_Range_Rotary()
{
    std::string w;
    int32_t nm[2] = {};
    if (!Dev().CMD_read_para_N(nAxis, 1, 44, 2, nm)) w = msg(150, "Unable to Read P1.044、P1.045!");
    else if (nm[0] == 0) w = kNoDivisor;
    else {
        const int64_t t = int64_t(std::trunc(16777216.0 / nm[0] * nm[1]));
        if (stroke(nPt1Pos, nPt2Pos) < t)
            w += "<br><br>" + msg(131, "位移量小於一圈，容易估算失敗! 建議位移差量 >") + std::to_string(t) + "PUU";
        if (nEstiSpd < 200) w += "<br><br>" + msg(132, "<br>Jog Speed is small!");
        if (nAccDec > 200) w += "<br>" + msg(133, "<br>Acc/Dec time is big!");
    }
    if (w.empty()) return true;
    sErrText = w;
    return false;
}

bool CGAIN_JOG_2_POINT_WikB::Check_Input_Range_Linear()
{
    DEVICE_MODULE& d = Dev();
    std::string w;
    int32_t nm[2] = {}, a = 0, b = 0;
    if (!d.CMD_enable_hidden_par(nAxis)) w = "Unable to enable hidden parameters!";
    else if (!d.CMD_read_para_N(nAxis, 1, 44, 2, nm)) w = msg(150, "Unable to Read P1.044、P1.045!");
    else if (!d.CMD_read_para(nAxis, -3, 4, a)) w = msg(151, "Unable to Read PM-04、P1.045!");
    else if (!d.CMD_read_para(nAxis, -3, 45, b)) w = msg(152, "Unable to Read PM-45、P1.045!");
    else if (a == 0 || nm[1] == 0) w = kNoDivisor;
    else {
        const int64_t t = int64_t(std::trunc(double(b) / a * (double(nm[0]) / nm[1]) * 1000));
        if (stroke(nPt1Pos, nPt2Pos) < t)
            w += "<br><br>" + msg(131, "位移量小於一圈，容易估算失敗! 建議位移差量 >") + std::to_string(t);
        int s_spd = 0, s_acc = 0, s_curve = 0;
        Get_Suggest_Values(&s_spd, &s_acc, &s_curve);
        if (nEstiSpd < s_spd)
            w += "<br><br>" + (nMotorType == 2 ? msg(135, "<br>#Jog speed is small! Suggestion: >=20000(0.01mm/s)")
                                               : msg(132, "<br>#Jog speed is small! Suggestion: >=200rpm"));
        if (nAccDec > s_acc) w += "<br><br>" + msg(133, "<br>Acc/Dec time is big!");
    }
    if (w.empty()) return true;
    sErrText = w;
    return false;
}

bool CGAIN_JOG_2_POINT_WikB::Write_Gain_Jog_2_Point_Start(int delayMs)
{
    try {
        ErrMsg::Log_Trace("Enter Write_Gain_Jog_2_Point_Start()");
        DEVICE_MODULE& d = Dev();
        if (!bPt1Set || !bPt2Set) throw app_error(IniCfg::Get_Msg("ALL", 2, "Position in PR mode has not been setup yet!"));
        Write(2, 30, 5, "Write P2-30=5 failed!", false);
        Hidden_On("Enabled Hidden failed!");
        Write(3, 4, 2, "Write P3-04=2 failed!", false);
        Write(-1, 4, nPt1Pos, "Write H1-04=" + std::to_string(nPt1Pos) + " failed!", false);
        Write(-1, 5, nPt2Pos, "Write H1-05=" + std::to_string(nPt2Pos) + " failed!", false);
        Write(-1, 7, delayMs, "Write H1-07=" + std::to_string(delayMs) + " failed!", false);
        if (!bTuneLevelMode) {
            int32_t v = 0;
            const bool cleared = d.CMD_enable_hidden_par(nAxis) && d.CMD_read_para(nAxis, -2, 81, v) &&
                                 d.CMD_write_para(nAxis, -2, 81, v & ~1);
            // An earlier run's completion may still be in H2.081: not this run's.
            bEstStale = !cleared;
            if (!cleared) nEstState = 0;
        }
        platform::sleep_ms(10);
        Write(-1, 8, 3, "Write H1-08=3 failed!", false);
        bRunning = true;
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Gain_Jog_2_Point_Start", e.what());
    }
}

bool CGAIN_JOG_2_POINT_WikB::Write_Gain_Jog_2_Point_Stop()
{
    try {
        ErrMsg::Log_Trace("Enter Write_Gain_Jog_2_Point_Stop()");
        Hidden_On("Enabled Hidden failed!");
        Write(-1, 8, 1, "Write H1-08=1 failed!", false);
        Write(3, 4, 0, "Write P3-04=0 failed!", false);
        bRunning = false;
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Gain_Jog_2_Point_Stop", e.what());
    }
}

bool CGAIN_JOG_2_POINT_WikB::Read_Monitor_Paras()
{
    try {
        DEVICE_MODULE& d = Dev();
        std::string w;
        Read_Monitor_Status(d, w);
        int32_t mon[3] = {};
        if (!d.CMD_read_para_N(nAxis, 0, 10, 3, mon)) throw app_error(d.Get_Last_Error());
        nCurPos = mon[0];
        nJL_x10 = mon[1];
        Read_Jog_Result(d, bEstStale, w);
        if (!w.empty()) throw app_error(w);
        return true;
    } catch (const app_error& e) {
        return Fail("Read_Monitor_Paras", e.what());
    }
}

bool CGAIN_JOG_2_POINT_WikB::Read_Status_Paras()
{
    try {
        int32_t v[2] = {};
        Read_N(2, 105, 2, v, "Read P2.105[2] failed!");
        nP2_105 = v[0];
        nP2_106 = v[1];
        return true;
    } catch (const app_error& e) {
        return Fail("Read_Status_Paras", e.what());
    }
}

bool CGAIN_JOG_2_POINT_WikB::Read_Backup_Paras()
{
    try {
        ErrMsg::Log_Trace("Enter Read_Backup_Paras()");
        int32_t servo = 0;
        Read_N(0, 46, 1, &servo, "Read P0-46 failed!");
        bBak_ServoOn = (servo & 2) != 0;
        Read_N(1, 1, 1, &nBak_P1_001, "Read P1-01 failed!");
        Read_N(4, 5, 1, &nBak_P4_005, "Read P4-05 failed!");
        Read_N(1, 34, 3, nBak_P1_034, "Read P1.34[3] failed!");
        Read_N(3, 6, 1, &nBak_P3_006, "Read P3-06 failed!");
        Read_N(0, 18, 3, nBak_P0_018, "Read P0.18[3] failed!");
        Read_N(3, 3, 2, nBak_P3_003, "Read P3.03[2] failed!");
        Read_N(1, 68, 1, &nBak_P1_068, "Read P1.68 ] failed!");
        Hidden_On("Enabled Hidden failed!");
        Read_N(-1, 4, 5, nBak_H1_004, "Read H1-04[5] failed!");
        return true;
    } catch (const app_error& e) {
        sErrText = e.what();
        ErrMsg::Log_Trace(std::string("Read_Backup_Paras()Error:") + e.what());
        return false;
    }
}

bool CGAIN_JOG_2_POINT_WikB::Restore_Bacup_Paras()
{
    try {
        ErrMsg::Log_Trace("Enter Restore_Bacup_Paras()");
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        Write(1, 1, nBak_P1_001, "Write P1-01 failed!", false);
        Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!", false);
        Write(5, 1, 0, "Write P5-01=0 failed!", false);
        Write(5, 1, 1, "Write P5-01=1 failed!", false, 10);
        Write(3, 6, nBak_P3_006, "Write P3-06 failed!", false);
        Block(4, 5, 1, &nBak_P4_005, "Write P4-05 failed!");
        Block(1, 34, 3, nBak_P1_034, "Write P1.34[3] failed!");
        Block(1, 68, 1, &nBak_P1_068, "Write P1-68 failed!");
        Hidden_On("Enabled Hidden failed!");
        Block(-1, 4, 4, nBak_H1_004, "Write H1.04[3] failed!");
        Keep_Stop_Settings_Off(nBak_P3_003[0]);
        Hidden_On("Enabled Hidden failed!");
        Write(-1, 8, 0, "Write H1-08=0 failed!", false);
        return true;
    } catch (const app_error& e) {
        return Fail("Restore_Bacup_Paras", e.what());
    }
}
