// The general two-point jog: entering and leaving the mode, the kept parameters and the
// status parameters.
#include "GainTuning/CGAIN_JOG_2_POINT_GVel.h"

#include "GainTuning/CGAIN_JOG_2_POINT_Local.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "platform/Clock.h"
#include "platform/Error.h"

namespace {

using platform::app_error;
using gain_jog::msg;
using gain_jog::config_item;

} // namespace

CGAIN_JOG_2_POINT_GVel::CGAIN_JOG_2_POINT_GVel()
{
    sLogClass = "CGAIN_JOG_2_POINT_GVel";
    nJogCode = 20;
    nJogWaitMs = 5;
    bTuneLevelMode = false;
    bRunning = false;
    bHasSCurve = true;
    stCfgRotary.dJogSpd_Def = 20;
    stCfgRotary.Set_EstiSpd(20, 1, 5000, 200, "rpm");
    stCfgRotary.Set_AccDec(200, 1, 5000, "ms", 200);
    stCfgRotary.Set_SCurve(0, 0, 5000, "ms", 50);
    stCfgLinear.dJogSpd_Def = 5000;
    stCfgLinear.Set_EstiSpd(5000, 1, 200000, 20000, "0.01mm/s");
    stCfgLinear.Set_AccDec(200, 1, 5000, "ms", 200);
    stCfgLinear.Set_SCurve(0, 0, 5000, "ms", 50);
}

void CGAIN_JOG_2_POINT_GVel::Private(bool on, const char* text)
{
    DEVICE_MODULE& d = Dev();
    if (!d.PARA_Enable_Private_Config(nAxis, on)) throw app_error(text + d.Get_Last_Error());
}

bool CGAIN_JOG_2_POINT_GVel::Enter_Gain_Jog_2_Point_Mode()
{
    try {
        ErrMsg::Log_Trace("Enter Enter_Gain_Jog_2_Point_Mode() GVel");
        DEVICE_MODULE& d = Dev();
        bInMode = true;
        bPt1Set = bPt2Set = false;
        nPt1Pos = nPt2Pos = 0;
        nEstState = 0;
        bEstStale = false;
        bool closed_loop = false;
        if (!d.CMD_Is_FullClosedLoop_Mode(nAxis, closed_loop)) throw app_error("Reading Full-Closed-Loop status failed!");
        if (closed_loop)
            throw app_error(msg(12, "If you want to use this function you have to disable the function of full-closed loop!"));
        int32_t motor = 0;
        if (!d.CMD_read_motor_type(nAxis, motor)) throw app_error("Failed to read the motor type!");
        nMotorType = motor;
        // A second entry keeps the first one's backup: the drive holds the mode's values
        // now, and taking them as the user's would lose the user's for good.
        if (bDriveSwitched) ErrMsg::Log_Trace("    GJ2P backup kept");
        else if (!Read_Backup_Paras()) throw app_error("Read backup paras failed!");
        if (!Read_Status_Paras()) throw app_error("Read status paras failed!");

        bDriveSwitched = true;
        Write(2, 30, 5, "Write P2-30=5 failed! :", true);
        Private(true, "Enable Private Cfg failed! :");
        uint16_t words[16] = {};
        if (!d.CMD_read_para_config(nAxis, 4, 5, 16, words)) throw app_error("Read P4.005 Config failed!: " + d.Get_Last_Error());
        const int version = Is_Kip() ? 3 : 2;
        const CParaM_Item jog = config_item(4, 5, version, words);
        stCfgRotary.dJogSpd_Min = double(jog.Get_Min());
        stCfgRotary.dJogSpd_Max = double(jog.Get_Max());
        Write(6, 0, 0, "Write P6-00=0 failed!:", true);

        ErrMsg::Log_Trace("    GJ2P Switch Mode");
        const int32_t pr_mode = (nBak_P1_001 & 0x0F00) | 1;
        Write(1, 1, pr_mode, "Write P1-01=" + std::to_string(pr_mode) + " failed!: ", true, 15);
        if (!Is_Kip()) {
            Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!: ", true, 15);
            Write(5, 1, 0, "Write P5-01=0 failed!: ", true, 25);
            Write(5, 1, 1, "Write P5-01=1 failed!:", true, 100);
            Write(5, 40, 0, "Write P5-40=0 failed!: ", true, 15);
        }
        ErrMsg::Log_Trace("    GJ2P Switch Mode Done");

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
        ErrMsg::Log_Trace("Enter Enter_Gain_Jog_2_Point_Mode() done");
        return true;
    } catch (const app_error& e) {
        return Fail("Enter_Gain_Jog_2_Point_Mode", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GVel::Leave_Gain_Jog_2_Point_Mode()
{
    // Whatever happens below, no panel leaves the drive with its hidden groups open (the
    // run's jog-result handling opens them and leaves them so).
    struct Close_Hidden {
        CGAIN_JOG_2_POINT_GVel& self;
        ~Close_Hidden()
        {
            if (self.pDevice && !self.pDevice->CMD_disable_hidden_par(self.nAxis))
                ErrMsg::Log_Trace("Leave_Gain_Jog_2_Point_Mode() disable hidden failed: " + self.pDevice->Get_Last_Error());
        }
    } close_hidden{*this};
    try {
        ErrMsg::Log_Trace("Enter Leave_Gain_Jog_2_Point_Mode ()");
        DEVICE_MODULE& d = Dev();
        std::string w;
        if (!bBak_ServoOn && !d.CMD_set_servo_off(nAxis)) w += "Unable to turn Servo-Off! :<br> " + d.Get_Last_Error();
        platform::sleep_ms(2000);
        if (!d.CMD_write_para(nAxis, 5, 7, 1000)) w += "Unable to stop PR-Path! : <br>" + d.Get_Last_Error();
        if (!d.PARA_Enable_Private_Config(nAxis, false))
            throw app_error("Disable Private Cfg failed! :" + d.Get_Last_Error() + ", " +
                            msg(2, "Restore Mode and Parameters Failed !"));
        Finish_Leave(uint8_t(nBak_P1_001 & 0xFF), w);
        ErrMsg::Log_Trace("Enter Leave_Gain_Jog_2_Point_Mode () done");
        return true;
    } catch (const app_error& e) {
        return Fail("Leave_Gain_Jog_2_Point_Mode", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GVel::Read_Status_Paras()
{
    try {
        Read_N(1, 74, 1, &nP1_074, "Read P1-74  failed!");
        nP2_105 = 11;
        nP2_106 = 2000;
        int32_t v[2] = {};
        Read_N(2, 105, 2, v, "Read P2.105[2] failed!");
        nP2_105 = v[0];
        nP2_106 = v[1];
        return true;
    } catch (const app_error& e) {
        return Fail("Read_Status_Paras", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GVel::Read_Backup_Paras()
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
        ErrMsg::Log_Trace("Enter Read_Backup_Paras() done");
        return true;
    } catch (const app_error& e) {
        return Fail("Read_Backup_Paras", e.what(), __LINE__);
    }
}

bool CGAIN_JOG_2_POINT_GVel::Restore_Bacup_Paras()
{
    try {
        ErrMsg::Log_Trace("Enter Restore_Bacup_Paras()");
        DEVICE_MODULE& d = Dev();
        auto block = [&](int group, int index, int count, const int32_t* v, const char* text) {
            if (!d.CMD_write_para_N(nAxis, group, index, count, v)) throw app_error(text);
        };
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        Private(true, "Enable Private Cfg failed! :");
        ErrMsg::Log_Trace("    GJ2P Switch Mode back");
        Write(1, 1, nBak_P1_001, "Write P1-01 failed!", false, 15);
        if (!Is_Kip()) {
            Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!", false, 15);
            Write(5, 1, 0, "Write P5-01=0 failed!", false, 15);
            Write(5, 1, 1, "Write P5-01=1 failed!", false);
        }
        platform::sleep_ms(100);
        ErrMsg::Log_Trace("    GJ2P Switch Mode back done");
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
        Private(false, "Disable Private Cfg failed! :");
        return true;
    } catch (const app_error& e) {
        return Fail("Restore_Bacup_Paras", e.what(), __LINE__);
    }
}
