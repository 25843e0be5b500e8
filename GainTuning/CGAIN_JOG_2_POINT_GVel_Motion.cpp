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
        return Fail(e.what());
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
        return Fail(e.what());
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
        return Fail(e.what());
    }
}

bool CGAIN_JOG_2_POINT_GVel::Read_Monitor_Paras()
{
    try {
        DEVICE_MODULE& d = Dev();
        std::string w;
        Read_Monitor_Position(d, w);
        Read_Jog_Result(d, bEstStale, w);
        if (!w.empty()) throw app_error(w);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}
