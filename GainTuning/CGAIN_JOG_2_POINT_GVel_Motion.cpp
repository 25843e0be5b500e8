// The general two-point jog while the mode is entered: the run's speed settings, the jog
// while the points are taken, the checks before a run, the run's start and stop and the
// monitor values with the drive's jog result.
#include "GainTuning/CGAIN_JOG_2_POINT_GVel.h"

#include "GainTuning/CGAIN_JOG_2_POINT_Local.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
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

bool CGAIN_JOG_2_POINT_GVel::Write_Velocity(int speed, int accDec, int sCurve)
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
        const int32_t spd = int32_t(uint32_t(speed) * 10u);   // the drive's 0.1 rpm
        const int32_t speeds[2] = {spd, spd};
        block(5, 60, 2, speeds, "Write P5-60[2] failed! :");
        Write(2, 30, -5, "Write P2-30=-5 failed! :", true);
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Velocity", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GVel::Check_Input_Range_Linear()
{
    try {
        DEVICE_MODULE& d = Dev();
        std::string w;
        if (!d.CMD_enable_hidden_par(nAxis)) throw app_error("Unable to enable hidden parameters!");
        int32_t nm[2] = {}, a = 0, b = 0;
        Read_N(1, 44, 2, nm, msg(150, "Unable to Read P1.044、P1.045!"));
        Read_N(-3, 4, 1, &a, "Read PM-04 failed!");
        Read_N(-3, 45, 1, &b, "Read PM-45 failed!");
        if (a == 0 || nm[1] == 0) throw app_error(kNoDivisor);
        const int64_t t = int64_t(std::trunc(double(b) / a * (double(nm[0]) / nm[1]) * 1000));
        if (stroke(nPt1Pos, nPt2Pos) < t)
            w += "<br><br>" + msg(131, "位移量小於一圈，容易估算失敗! 建議位移差量 >") + std::to_string(t);
        int s_spd = 0, s_acc = 0, s_curve = 0;
        Get_Suggest_Values(&s_spd, &s_acc, &s_curve);
        if (nEstiSpd < s_spd) w += "<br><br>" + msg(135, "#Jog speed is small! Suggestion: >=20000(0.01mm/s)");
        if (nAccDec > s_acc) w += "<br><br>" + msg(133, "<br>Acc/Dec time is big!");
        if (!w.empty()) throw app_error(w);
        return true;
    } catch (const app_error& e) {
        return Fail("Check_Input_Range_Linear", e.what(), __LINE__);
    }
}

void CGAIN_JOG_2_POINT_GVel::Reset_Jog_Result()
{
    try {
        DEVICE_MODULE& d = Dev();
        if (!d.CMD_enable_hidden_par(nAxis)) throw app_error("Enabled Hidden failed!");
        int32_t v = 0;
        if (!d.CMD_read_para(nAxis, -2, 81, v)) throw app_error("Read H2-81 failed!");
        ErrMsg::Log_Trace("Original H2-81 =" + std::to_string(v));
        if (!d.CMD_write_para(nAxis, -2, 81, v & ~1)) throw app_error("Write H2-81=0 failed!");
        bEstStale = false;
        return;
    } catch (const app_error& e) {
        ErrMsg::Log_Err(404, std::string("Write_Gain_Jog_2_Point_Start() error: ") + e.what(), "",
                        "CGAIN_JOG_2_POINT_GVel::Write_Gain_Jog_2_Point_Start", __LINE__);
    } catch (...) {
        ErrMsg::Log_Err(404, "unknown exception for Write_Gain_Jog_2_Point_Start()", "",
                        "CGAIN_JOG_2_POINT_GVel::Write_Gain_Jog_2_Point_Start", __LINE__);
    }
    // The drive may still hold an earlier run's completion: not this run's estimate.
    nEstState = 0;
    bEstStale = true;
}

bool CGAIN_JOG_2_POINT_GVel::Write_Gain_Jog_2_Point_Start(int delayMs)
{
    try {
        ErrMsg::Log_Trace("Enter Write_Gain_Jog_2_Point_Start()");
        if (!bPt1Set || !bPt2Set) throw app_error(IniCfg::Get_Msg("ALL", 2, "Position in PR mode has not been setup yet!"));
        Private(true, "Enable Private Cfg failed! :");
        Write(2, 30, 5, "Write P2-30=5 failed!", false);
        Write(3, 4, 20, "Write P3-04=20 failed!", false);
        Write(6, 3, nPt1Pos, "Write P6-03=" + std::to_string(nPt1Pos) + " failed!", false);
        Write(6, 5, nPt2Pos, "Write P6-05=" + std::to_string(nPt2Pos) + " failed!", false);
        Write(5, 41, delayMs, "Write P5-41=Delay_MS failed!", false);
        if (!bTuneLevelMode) Reset_Jog_Result();
        platform::sleep_ms(10);
        Write(5, 7, 1, "Write P5-07=1 failed!", false);
        bRunning = true;
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Gain_Jog_2_Point_Start", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GVel::Write_Gain_Jog_2_Point_Stop()
{
    try {
        ErrMsg::Log_Trace("Enter Write_Gain_Jog_2_Point_Stop()");
        Private(true, "Enable Private Cfg failed! :");
        Write(5, 7, 1000, "Write P5-07=1000 failed! ", true);
        Write(3, 4, 0, "Write P3-04=0 failed! ", true);
        bRunning = false;
        return true;
    } catch (const app_error& e) {
        return Fail("Write_Gain_Jog_2_Point_Stop", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GVel::Read_Monitor_Paras()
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
        if (!bTuneLevelMode && bRunning) {
            std::string step;
            int32_t v = 0;
            if (!d.CMD_enable_hidden_par(nAxis)) step = "Enable Hidden Paras failed!";
            else if (!d.CMD_read_para(nAxis, -2, 81, v)) step = "Read H2-81 : jog status failed!";
            else if (!d.CMD_disable_hidden_par(nAxis)) step = "Disable Hidden Paras failed!";
            if (step.empty() || step == "Disable Hidden Paras failed!") {
                // Until the drive shows this run's result cleared once, its bit 0 may be
                // an earlier run's.
                if (bEstStale && (v & 1) == 0) bEstStale = false;
                if (!bEstStale) nEstState = v;
            }
            if (!step.empty()) w += "Read Jog's result statu failed! :" + step + "  <br>";
        }
        if (!w.empty()) throw app_error(w);
        return true;
    } catch (const app_error& e) {
        return Fail("Read_Monitor_Paras", e.what(), __LINE__);
    }
}
