#include "GainTuning/CGAIN_JOG_2_POINT_BASE.h"

#include "GainTuning/CGAIN_JOG_2_POINT_GTav.h"
#include "GainTuning/CGAIN_JOG_2_POINT_GVel.h"
#include "GainTuning/CGAIN_JOG_2_POINT_Local.h"
#include "GainTuning/CGAIN_JOG_2_POINT_WikB.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The general floating-point text form: 5000.0 as "5000", 0.5 as "0.5".
std::string num(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string range_text(const std::string& unit, double min, double max)
{
    return unit + " (" + num(min) + "~" + num(max) + ")";
}

// A DI set to one of these functions must not be driven by the software during the run.
bool di_taken(int32_t setting)
{
    const int32_t f = setting & 0xFF;
    return f == 0x01 || f == 0x21 || f == 0x22 || f == 0x23;
}

using platform::app_error;
using gain_jog::config_item;
using gain_jog::kNoDivisor;
using gain_jog::msg;
using gain_jog::stroke;

} // namespace

void ST_INPUT_CONFIG::Set_EstiSpd(double def, double min, double max, double suggest, const std::string& unit)
{
    dEstiSpd_Def = def;
    dEstiSpd_Min = min;
    dEstiSpd_Max = max;
    nEstiSpd_Suggest = int32_t(suggest);
    sSpdUnit = unit;
}

void ST_INPUT_CONFIG::Set_AccDec(double def, double min, double max, const std::string& unit, double suggest)
{
    dAccDec_Def = def;
    dAccDec_Min = min;
    dAccDec_Max = max;
    nAccDec_Suggest = int32_t(suggest);
    sAccDecUnit = unit;
}

void ST_INPUT_CONFIG::Set_SCurve(double def, double min, double max, const std::string& unit, double suggest)
{
    dSCurve_Def = def;
    dSCurve_Min = min;
    dSCurve_Max = max;
    nSCurve_Suggest = int32_t(suggest);
    sSCurveUnit = unit;
}

std::unique_ptr<CGAIN_JOG_2_POINT_BASE> CGAIN_JOG_2_POINT_BASE::Create_By_Device(const DEV_INF& inf)
{
    const int32_t dev12 = inf.Get_Dev12_Code();
    if (dev12 == 0x100003) return std::make_unique<CGAIN_JOG_2_POINT_WikB>();
    if (dev12 == 0x180003) return std::make_unique<CGAIN_JOG_2_POINT_GTav>();
    return std::make_unique<CGAIN_JOG_2_POINT_GVel>();
}

bool CGAIN_JOG_2_POINT_BASE::Get_Default_Values(int* speed, int* accDec, int* sCurve) const
{
    const ST_INPUT_CONFIG& c = Cfg();
    *speed = int(c.dEstiSpd_Def);
    *accDec = int(c.dAccDec_Def);
    *sCurve = int(c.dSCurve_Def);
    return true;
}

bool CGAIN_JOG_2_POINT_BASE::Get_Suggest_Values(int* speed, int* accDec, int* sCurve) const
{
    const ST_INPUT_CONFIG& c = Cfg();
    *speed = c.nEstiSpd_Suggest;
    *accDec = c.nAccDec_Suggest;
    *sCurve = c.nSCurve_Suggest;
    return true;
}

bool CGAIN_JOG_2_POINT_BASE::Get_Jog_Speed_Range(int* min, int* max) const
{
    *min = int(Cfg().dJogSpd_Min);
    *max = int(Cfg().dJogSpd_Max);
    return true;
}

bool CGAIN_JOG_2_POINT_BASE::Get_Speed_Range(int* min, int* max) const
{
    *min = int(Cfg().dEstiSpd_Min);
    *max = int(Cfg().dEstiSpd_Max);
    return true;
}

bool CGAIN_JOG_2_POINT_BASE::Get_AccDec_Range(int* min, int* max) const
{
    *min = int(Cfg().dAccDec_Min);
    *max = int(Cfg().dAccDec_Max);
    return true;
}

bool CGAIN_JOG_2_POINT_BASE::Get_SCurve_Range(int* min, int* max) const
{
    *min = int(Cfg().dSCurve_Min);
    *max = int(Cfg().dSCurve_Max);
    return true;
}

std::string CGAIN_JOG_2_POINT_BASE::Get_Jog_Speed_Unit_Text() const
{
    if (!pDevice) return Cfg().sSpdUnit;
    return Cfg().sSpdUnit + "  (" + pDevice->PARA_Get_Value_Range_Text(nAxis, 4, 5) + ")";
}

std::string CGAIN_JOG_2_POINT_BASE::Get_Speed_Unit_Text() const
{
    return range_text(Cfg().sSpdUnit, Cfg().dEstiSpd_Min, Cfg().dEstiSpd_Max);
}

std::string CGAIN_JOG_2_POINT_BASE::Get_AccDec_Unit_Text() const
{
    return range_text(Cfg().sAccDecUnit, Cfg().dAccDec_Min, Cfg().dAccDec_Max);
}

std::string CGAIN_JOG_2_POINT_BASE::Get_SCurve_Unit_Text() const
{
    return range_text(Cfg().sSCurveUnit, Cfg().dSCurve_Min, Cfg().dSCurve_Max);
}

bool CGAIN_JOG_2_POINT_BASE::Is_Repower_Required(uint8_t mode) const
{
    return pDevice && pDevice->DevInf.Get_Dev12_Code() == 0x40007 && mode == 11;
}

void CGAIN_JOG_2_POINT_BASE::Read_Monitor_Status(DEVICE_MODULE& d, std::string& w)
{
    nMonFlags = 0;
    int32_t alarm = 0;
    if (d.CMD_read_para(nAxis, 0, 1, alarm)) {
        nAlarmCode = alarm;
    } else {
        nMonFlags |= 2;
        w += "Read Alarm Code failed! <br>";
    }
    bool on = false;
    if (!d.CMD_is_servo_on(nAxis, on)) {
        nMonFlags |= 1;
        w += "Read Servo-On Status failed! <br>";
    }
    bServoOn = on;
    int32_t sel[3] = {};
    if (d.CMD_read_para_N(nAxis, 0, 18, 3, sel)) {
        if (sel[0] != 0) nMonFlags |= 4;
        if (sel[1] != 15) nMonFlags |= 8;
        if (sel[2] != 41) nMonFlags |= 16;
    } else {
        w += "Read P0-18 Mon item  failed! <br>";
    }
}

uint32_t CGAIN_JOG_2_POINT_BASE::Free_DI_Mask(uint32_t mask, const int32_t (&di)[8], const int32_t (&di_hi)[5])
{
    for (int i = 0; i < 8; ++i)
        if (di_taken(di[i])) mask &= ~(1u << i);
    for (int i = 0; i < 5; ++i)
        if (di_taken(di_hi[i])) mask &= ~(1u << (8 + i));
    return mask;
}

void CGAIN_JOG_2_POINT_BASE::Finish_Leave(uint8_t mode, const std::string& w)
{
    auto msg = [](int id, const char* def) { return IniCfg::Get_Msg("GainControl_F", id, def); };
    if (Is_Repower_Required(mode))
        throw platform::app_error(w + msg(123, "The parameter setting has been changed while Enable Gain Control Panel. In "
                                               "order to ensure the safety during operation, please re-power on the Servo "
                                               "to recover the previous parameters setting."));
    if (!Restore_Bacup_Paras())
        throw platform::app_error(w + msg(2, "Restore Mode and Parameters Failed !") + ", " +
                                  msg(3, "Please Check Parameters manually") + ", " + msg(124, "or Restart the Servo.") +
                                  ", " + sErrText);
    bInMode = false;
    bDriveSwitched = false;
}

DEVICE_MODULE& CGAIN_JOG_2_POINT_BASE::Dev() const
{
    if (!pDevice) throw app_error("The device is null!");
    return *pDevice;
}

bool CGAIN_JOG_2_POINT_BASE::Is_Kip() const { return Dev().DevInf.Is_Kip_Family(); }

bool CGAIN_JOG_2_POINT_BASE::Fail(const char* op, const std::string& text, int line)
{
    sErrText = text;
    ErrMsg::Log_Err(404, text, "", std::string(sLogClass) + "::" + op, line);
    return false;
}

bool CGAIN_JOG_2_POINT_BASE::Fail(const std::string& text, const std::source_location& where)
{
    // The record's class is the variant's (sLogClass), whichever class the method is of.
    const std::string_view name = ErrMsg::Function_Name(where.function_name());
    const size_t cut = name.rfind("::");
    const std::string method(cut == std::string_view::npos ? name : name.substr(cut + 2));
    return Fail(method.c_str(), text, int(where.line()));
}

void CGAIN_JOG_2_POINT_BASE::Write(int group, int index, int32_t value, const std::string& text, bool with_error,
                                   uint32_t wait_ms)
{
    DEVICE_MODULE& d = Dev();
    if (!d.CMD_write_para(nAxis, group, index, value)) throw app_error(with_error ? text + d.Get_Last_Error() : text);
    if (wait_ms) platform::sleep_ms(wait_ms);
}

void CGAIN_JOG_2_POINT_BASE::Read_N(int group, int index, int count, int32_t* out, const std::string& text,
                                    bool with_error)
{
    DEVICE_MODULE& d = Dev();
    if (!d.CMD_read_para_N(nAxis, group, index, count, out))
        throw app_error(with_error ? text + d.Get_Last_Error() : text);
}

bool CGAIN_JOG_2_POINT_BASE::Jog_Run(int speed, int32_t direction, const char* op)
{
    try {
        Write(3, 4, nJogCode, "Write P3-04=" + std::to_string(nJogCode) + " failed!", false, nJogWaitMs);
        Write(4, 5, speed, "Write P4-05=SPD failed!", false, nJogWaitMs);
        Write(4, 5, direction, "Write P4-05=" + std::to_string(direction) + " failed!", false, nJogWaitMs);
        return true;
    } catch (const app_error& e) {
        return Fail(op, e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_BASE::Jog_Stop(const char* op)
{
    try {
        Write(4, 5, 0, "Write P4-05=0 failed!", false, nJogWaitMs);
        Write(3, 4, 0, "Write P3-04=0 failed!", false, nJogWaitMs);
        return true;
    } catch (const app_error& e) {
        return Fail(op, e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_BASE::Write_CCW_Run(int speed) { return Jog_Run(speed, 4998, "Write_CCW_Run"); }
bool CGAIN_JOG_2_POINT_BASE::Write_CW_Run(int speed) { return Jog_Run(speed, 4999, "Write_CW_Run"); }
bool CGAIN_JOG_2_POINT_BASE::Write_CCW_Stop() { return Jog_Stop("Write_CCW_Stop"); }
bool CGAIN_JOG_2_POINT_BASE::Write_CW_Stop() { return Jog_Stop("Write_CW_Stop"); }

bool CGAIN_JOG_2_POINT_BASE::Check_Input_Range()
{
    if (!bPt1Set || !bPt2Set) return Fail("The positions of 2 point are not set !");
    return nMotorType == 2 ? Check_Input_Range_Linear() : Check_Input_Range_Rotary();
}

bool CGAIN_JOG_2_POINT_BASE::Check_Input_Range_Rotary()
{
    try {
        std::string w;
        int32_t nm[2] = {};
        Read_N(1, 44, 2, nm, msg(150, "Unable to Read P1.044、P1.045!"));
        if (nm[0] == 0) throw app_error(kNoDivisor);
        const int64_t t = int64_t(std::trunc(16777216.0 / nm[0] * nm[1]));
        if (stroke(nPt1Pos, nPt2Pos) < t)
            w += "<br><br>" + msg(131, "位移量小於一圈，容易估算失敗! 建議位移差量 >") + std::to_string(t) + "PUU";
        if (nEstiSpd < 200) w += "<br><br>" + msg(132, "<br>Jog Speed is small!");
        if (nAccDec > 200) w += "<br><br>" + msg(133, "<br>Acc/Dec time is big!");
        if (!w.empty()) throw app_error(w);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

int CGAIN_JOG_2_POINT_BASE::Get_Monitor_Value(int group, int index)
{
    if (group == 2 && index == 105) return nP2_105;
    if (group == 2 && index == 106) return nP2_106;
    return 0;
}

void CGAIN_JOG_2_POINT_BASE::Set_Default_Ranges()
{
    stCfgRotary.dJogSpd_Def = 20;
    stCfgRotary.Set_EstiSpd(20, 1, 5000, 200, "rpm");
    stCfgRotary.Set_AccDec(200, 1, 5000, "ms", 200);
    stCfgRotary.Set_SCurve(0, 0, 5000, "ms", 50);
    stCfgLinear.dJogSpd_Def = 5000;
    stCfgLinear.Set_EstiSpd(5000, 1, 200000, 20000, "0.01mm/s");
    stCfgLinear.Set_AccDec(200, 1, 5000, "ms", 200);
    stCfgLinear.Set_SCurve(0, 0, 5000, "ms", 50);
}

void CGAIN_JOG_2_POINT_BASE::Begin_Entry(DEVICE_MODULE& d, bool refuse_closed_loop)
{
    bInMode = true;
    bPt1Set = bPt2Set = false;
    nPt1Pos = nPt2Pos = 0;
    if (refuse_closed_loop) {
        bool closed_loop = false;
        if (!d.CMD_Is_FullClosedLoop_Mode(nAxis, closed_loop)) throw app_error("Reading Full-Closed-Loop status failed!");
        if (closed_loop)
            throw app_error(msg(12, "If you want to use this function you have to disable the function of full-closed loop!"));
    }
    int32_t motor = 0;
    if (!d.CMD_read_motor_type(nAxis, motor)) throw app_error("Failed to read the motor type!");
    nMotorType = motor;
    // A second entry keeps the first one's backup: the drive holds the mode's values now,
    // and taking them as the user's would lose the user's for good.
    if (bDriveSwitched) ErrMsg::Log_Trace("    GJ2P backup kept");
    else if (!Read_Backup_Paras()) throw app_error("Read backup paras failed!");
    if (!Read_Status_Paras()) throw app_error("Read status paras failed!");
}

int CGAIN_JOG_2_POINT_BASE::Read_Jog_Speed_Range(DEVICE_MODULE& d)
{
    uint16_t words[16] = {};
    if (!d.CMD_read_para_config(nAxis, 4, 5, 16, words)) throw app_error("Read P4.005 Config failed!: " + d.Get_Last_Error());
    const int version = Is_Kip() ? 3 : 2;
    const CParaM_Item jog = config_item(4, 5, version, words);
    stCfgRotary.dJogSpd_Min = double(jog.Get_Min());
    stCfgRotary.dJogSpd_Max = double(jog.Get_Max());
    return version;
}

void CGAIN_JOG_2_POINT_BASE::Set_Up_PR_Path(DEVICE_MODULE& d, int version)
{
    uint16_t words[16] = {};
    if (!d.CMD_read_para_config(nAxis, 3, 6, 16, words)) throw app_error("Read P3-06 Config failed!: " + d.Get_Last_Error());
    const uint32_t start_mask = uint32_t(config_item(3, 6, version, words).Get_Max());
    int32_t di[8] = {}, di_hi[5] = {};
    Read_N(2, 10, 8, di, "Unable to read DI1~DI8!: ", true);
    Read_N(2, 36, 5, di_hi, "Unable to read DI9~DI13!: ", true);
    const uint32_t mask = Free_DI_Mask(start_mask, di, di_hi);
    ErrMsg::Log_Err(200, "P3.006 now max=" + std::to_string(start_mask), "",
                    std::string(sLogClass) + "::Enter_Gain_Jog_2_Point_Mode", __LINE__);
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
}

bool CGAIN_JOG_2_POINT_BASE::Write_Velocity(int speed, int accDec, int sCurve)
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
        return Fail(e.what());
    }
}

void CGAIN_JOG_2_POINT_BASE::Read_Monitor_Position(DEVICE_MODULE& d, std::string& w)
{
    Read_Monitor_Status(d, w);
    int32_t mon[3] = {};
    if (d.CMD_read_para_N(nAxis, 0, 10, 3, mon)) {
        nCurPos = mon[0];
        nJL_x10 = mon[1];
    } else {
        w += "Read P0-10 Mon item values failed! <br>";
    }
}

void CGAIN_JOG_2_POINT_BASE::Read_Jog_Result(DEVICE_MODULE& d, bool& stale, std::string& w)
{
    if (bTuneLevelMode || !bRunning) return;
    std::string step;
    int32_t v = 0;
    if (!d.CMD_enable_hidden_par(nAxis)) step = "Enable Hidden Paras failed!";
    else if (!d.CMD_read_para(nAxis, -2, 81, v)) step = "Read H2-81 : jog status failed!";
    const bool read = step.empty();
    if (read && !d.CMD_disable_hidden_par(nAxis)) step = "Disable Hidden Paras failed!";
    if (read) {
        if (stale && (v & 1) == 0) stale = false;
        if (!stale) nEstState = v;
    }
    if (!step.empty()) w += "Read Jog's result statu failed! :" + step + "  <br>";
}

void CGAIN_JOG_2_POINT_BASE::Stop_PR_Path_For_Leave(DEVICE_MODULE& d, bool servo_was_on, std::string& w)
{
    if (!servo_was_on && !d.CMD_set_servo_off(nAxis)) w += "Unable to turn Servo-Off! :<br> " + d.Get_Last_Error();
    platform::sleep_ms(2000);
    if (!d.CMD_write_para(nAxis, 5, 7, 1000)) w += "Unable to stop PR-Path! : <br>" + d.Get_Last_Error();
}

void CGAIN_JOG_2_POINT_BASE::Keep_Stop_Settings_Off(int32_t& kept_p3_003)
{
    Write(3, 3, 0, "Write P3-03=0 failed!", false);
    Write(3, 4, 0, "Write P3-04=0 failed!", false);
    Read_N(3, 3, 1, &kept_p3_003, "Read P3-03 failed!");
}

bool CGAIN_JOG_2_POINT_BASE::Read_Backup_Paras()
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
        return Fail(e.what());
    }
}

void CGAIN_JOG_2_POINT_BASE::Restore_PR_Values()
{
    DEVICE_MODULE& d = Dev();
    auto block = [&](int group, int index, int count, const int32_t* v, const char* text) {
        if (!d.CMD_write_para_N(nAxis, group, index, count, v)) throw app_error(text);
    };
    Write(3, 6, nBak_P3_006, "Write P3-06 failed!", false);
    Write(6, 0, nBak_P6_000, "Write P6-00 failed!", false);
    block(6, 2, 6, nBak_P6_002, "Write P6.02[6] failed!");
    block(5, 20, 2, nBak_P5_020, "Write P5.20[2] failed!");
    block(5, 60, 2, nBak_P5_060, "Write P5.60[2] failed!");
    block(0, 18, 3, nBak_P0_018, "Write P0.18[3] failed!");
    block(4, 5, 1, &nBak_P4_005, "Write P4-05 failed!");
    block(1, 34, 3, nBak_P1_034, "Write P1.34[3] failed!");
    block(5, 40, 4, nBak_P5_040, "Write P5.40[2] failed!");
    Keep_Stop_Settings_Off(nBak_P3_003[0]);
    Write(3, 3, 0, "Write P3-03=0 failed!", false);
}
