// The general two-point jog: entering and leaving the mode, the kept parameters and the
// status parameters.
#include "GainTuning/CGAIN_JOG_2_POINT_GVel.h"

#include "GainTuning/CGAIN_JOG_2_POINT_Local.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Clock.h"
#include "platform/Error.h"

namespace {

using platform::app_error;
using gain_jog::msg;

} // namespace

CGAIN_JOG_2_POINT_GVel::CGAIN_JOG_2_POINT_GVel()
{
    sLogClass = "CGAIN_JOG_2_POINT_GVel";
    nJogCode = 20;
    nJogWaitMs = 5;
    bTuneLevelMode = false;
    bRunning = false;
    bHasSCurve = true;
    Set_Default_Ranges();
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
        nEstState = 0;
        bEstStale = false;
        Begin_Entry(d, true);

        bDriveSwitched = true;
        Write(2, 30, 5, "Write P2-30=5 failed! :", true);
        Private(true, "Enable Private Cfg failed! :");
        const int version = Read_Jog_Speed_Range(d);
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
        Set_Up_PR_Path(d, version);
        ErrMsg::Log_Trace("Enter Enter_Gain_Jog_2_Point_Mode() done");
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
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
        Stop_PR_Path_For_Leave(d, bBak_ServoOn, w);
        if (!d.PARA_Enable_Private_Config(nAxis, false))
            throw app_error("Disable Private Cfg failed! :" + d.Get_Last_Error() + ", " +
                            msg(2, "Restore Mode and Parameters Failed !"));
        Finish_Leave(uint8_t(nBak_P1_001 & 0xFF), w);
        ErrMsg::Log_Trace("Enter Leave_Gain_Jog_2_Point_Mode () done");
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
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
        return Fail(e.what());
    }
}

bool CGAIN_JOG_2_POINT_GVel::Read_Backup_Paras()
{
    if (!CGAIN_JOG_2_POINT_BASE::Read_Backup_Paras()) return false;
    ErrMsg::Log_Trace("Enter Read_Backup_Paras() done");
    return true;
}

bool CGAIN_JOG_2_POINT_GVel::Restore_Bacup_Paras()
{
    try {
        ErrMsg::Log_Trace("Enter Restore_Bacup_Paras()");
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
        Restore_PR_Values();
        Private(false, "Disable Private Cfg failed! :");
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}
