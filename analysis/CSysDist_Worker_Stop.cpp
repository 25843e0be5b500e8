// Taking the drive out of the analysis: the normal stop at the end of a round (first
// failure ends it, an alarm is reported after the sweep is ended), the emergency stop
// (every step runs, the failures are collected) and the recovery that writes the backup
// back and closes the hidden groups.
#include "analysis/CSysDist_Worker.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cstdio>

namespace {
[[noreturn]] void Raise(const std::string& text) { throw platform::app_error(text); }
} // namespace

bool CSysDist_Worker::Do_Stop_SysDist_Scan()
{
    try {
        Trace("Enter CSysDistDlg_Worker::Do_Stop_SysDist_Scan()" + std::string(48, '.'));
        if (!dev || !dev->Get_Comm() || !dev->Get_Comm()->Is_Open()) Raise("The device is disconnected!");
        std::string collected;
        if (!Scope_To_Stop()) Raise(strErrMsg);
        bScopeRunning = false;
        int32_t alarm = 0;
        if (!dev->CMD_read_alarm_code(nAxis, alarm))
            Raise(collected + "\n[Error]:Read Alarm code failed! :" + dev->Get_Last_Error());
        if (alarm != 0) {
            char code[16];
            std::snprintf(code, sizeof code, "%03X", unsigned(alarm));
            collected += std::string("\n[Error]: Got alarm during identify. Alarm code: AL") + code;
        }
        if (!dev->CMD_enable_hidden_par(nAxis))
            Raise(collected + "\n[Error]:Enable hidden parameters failed! :" + dev->Get_Last_Error());
        if (!dev->CMD_write_para(nAxis, -2, 28, 8))
            Raise(collected + "\n[Error]:Disable SysDist failed! :" + dev->Get_Last_Error());
        if (!dev->CMD_write_para(nAxis, 2, 30, -1))
            Raise(collected + "\n[Error]:Set Servo off failed! :" + dev->Get_Last_Error());
        if (!collected.empty()) Raise(collected);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Emergecy_Stop()
{
    try {
        if (!dev) Raise("No device for the system analysis!");
        std::string collected;
        bool off = false;
        for (int i = 0; i < 3 && !off; ++i) off = dev->CMD_set_servo_off(nAxis);
        if (!off) collected = "Write P2-30=-1 Failed! :" + dev->Get_Last_Error();
        if (!dev->CMD_write_para(nAxis, -2, 28, 8)) collected += "Wrtie H2-28 failed! :" + dev->Get_Last_Error();
        if (!dev->CMD_write_para(nAxis, -2, 28, 0))
            collected += "H2-28 Disable System Analysis Failed! :" + dev->Get_Last_Error();
        Trace("call dev->CMD_write_scope_run_cmd(nAxis, 0)");
        if (!dev->CMD_write_scope_run_cmd(nAxis, 0)) collected += "Wrtie P3-08 failed! :" + dev->Get_Last_Error();
        if (!Scope_To_Stop()) collected += "Wrtie P3-08 failed! :" + strErrMsg;
        if (!dev->CMD_write_para(nAxis, 2, 30, -7)) collected += "Wrtie P2-30 failed! :" + dev->Get_Last_Error();
        if (!collected.empty()) Raise(collected);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Worker::Do_Recover_From_SysDist()
{
    try {
        if (!dev) Raise("No device for the system analysis!");
        if (!dev->CMD_disable_EEPROM_safe_mode(nAxis))
            Raise("Disable EEPROM safe mode Failed! : " + dev->Get_Last_Error());
        if (!dev->CMD_write_para(nAxis, 2, 47, Backup.P2_047))
            Raise("Disable System Analysis Failed! : " + dev->Get_Last_Error());
        platform::sleep_ms(10);
        if (!dev->CMD_write_para_N(nAxis, 2, 23, 2, Backup.P2_023)) Raise(dev->Get_Last_Error());
        if (!dev->CMD_write_para_N(nAxis, 2, 43, 4, Backup.P2_043)) Raise(dev->Get_Last_Error());
        if (dev->Spec_Tune.nSysDist_Spec_ID != 303) {
            const int32_t block[9] = {Backup.P2_095,    Backup.P2_096, Backup.P2_097,    Backup.P2_098[0], Backup.P2_098[1],
                                      Backup.P2_100,    Backup.P2_101[0], Backup.P2_101[1], Backup.P2_103};
            bool all = true;
            for (bool b : bBackup_Block3_Read) all = all && b;
            if (all) {
                if (!dev->CMD_write_para_N(nAxis, 2, 95, 9, block)) Raise(dev->Get_Last_Error());
            } else {
                // Values the backup never read are not the drive's: only the read ones go back.
                for (int i = 0; i < 9; ++i)
                    if (bBackup_Block3_Read[i] && !dev->CMD_write_para(nAxis, 2, 95 + i, block[i]))
                        Raise(dev->Get_Last_Error());
            }
        }
        if (!Module_Function.Switch_Control_Mode_SW(uint8_t(Backup.P1_001 & 0xFF), Backup.P1_001))
            Raise(Module_Function.Get_Last_Error());
        if (!dev->CMD_write_para(nAxis, -2, 28, 0)) Raise("Disable System Analysis Failed! : " + dev->Get_Last_Error());
        if (!dev->CMD_disable_hidden_par(nAxis)) Raise("Disable Hidden Paras Failed! : " + dev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}
