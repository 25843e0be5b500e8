#include "GainTuning/CGAIN_JOG_2_POINT_GTav.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"

namespace {

using platform::app_error;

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
    Set_Default_Ranges();
}

int32_t CGAIN_JOG_2_POINT_GTav::Switch_Value() const { return Dev().DevInf.nVer >= 1038 ? 12 : 1; }

bool CGAIN_JOG_2_POINT_GTav::Enter_Gain_Jog_2_Point_Mode()
{
    try {
        ErrMsg::Log_Trace("Enter Enter_Gain_Jog_2_Point_Mode()");
        DEVICE_MODULE& d = Dev();
        nEstState = -1;
        Begin_Entry(d, true);

        bDriveSwitched = true;
        Write(2, 30, 5, "Write P2-30=5 failed! :", true);
        const int version = Read_Jog_Speed_Range(d);
        const int32_t pr_mode = (nBak_P1_001 & 0x0F00) | 1;
        Write(1, 1, pr_mode, "Write P1-01=" + std::to_string(pr_mode) + " failed!: ", true);
        if (!Is_Kip()) {
            Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!: ", true, 5);
            Write(5, 1, 0, "Write P5-01=0 failed!: ", true, 5);
            const int32_t on = Switch_Value();
            Write(5, 1, on, on == 1 ? "Write P5-01=1 failed!:" : "Write P5-01=12 failed!:", true, 100);
            Write(5, 40, 0, "Write P5-40=0 failed!: ", true);
        }
        Set_Up_PR_Path(d, version);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool CGAIN_JOG_2_POINT_GTav::Leave_Gain_Jog_2_Point_Mode()
{
    try {
        ErrMsg::Log_Err(200, "Enter ", ErrMsg::Name_At::Second);
        ErrMsg::Log_Trace("Enter Leave_Gain_Jog_2_Point_Mode()");
        DEVICE_MODULE& d = Dev();
        std::string w;
        Stop_PR_Path_For_Leave(d, bBak_ServoOn, w);
        Finish_Leave(uint8_t(nBak_P1_001 & 0xFF), w);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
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
        return Fail(e.what());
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
        return Fail(e.what());
    }
}

bool CGAIN_JOG_2_POINT_GTav::Read_Monitor_Paras()
{
    try {
        DEVICE_MODULE& d = Dev();
        std::string w;
        Read_Monitor_Position(d, w);
        nEstState = -1;
        if (!w.empty()) throw app_error(w);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool CGAIN_JOG_2_POINT_GTav::Read_Status_Paras()
{
    try {
        Read_N(1, 74, 1, &nP1_074, "Read P1-74  failed!");
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool CGAIN_JOG_2_POINT_GTav::Restore_Bacup_Paras()
{
    try {
        ErrMsg::Log_Trace("Enter Restore_Bacup_Paras()");
        Write(2, 30, -5, "Write P2-30=-5 failed!", false);
        Write(1, 1, nBak_P1_001, "Write P1-01 failed!", false);
        Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!", false);
        Write(5, 1, 0, "Write P5-01=0 failed!", false);
        const int32_t on = Switch_Value();
        Write(5, 1, on, on == 1 ? "Write P5-01=1 failed!:" : "Write P5-01=12 failed!:", true, 10);
        Restore_PR_Values();
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}
