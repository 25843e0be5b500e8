#include "device/C_JOG_FUNCT_DS.h"

#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/Error.h"

#include <algorithm>

namespace {

constexpr int32_t kVadozVez = 0x30006;
constexpr int32_t kHux = 0x30005;
constexpr int kSelectableAxes = 4;

// P4.005: run in one direction or the other, and the stop of first-generation drives.
constexpr int32_t kJogRunPositive = 4998;
constexpr int32_t kJogRunNegative = 4999;
constexpr int32_t kJogStopGen1 = 5000;

// P2.030: the EEPROM safe mode on and off.
constexpr int32_t kSafeModeOn = 5;

} // namespace

std::string C_JOG_FUNCT_DS::Get_Err_Text() const { return ErrMsg::Last_Msg_Text.get_own(); }

int32_t C_JOG_FUNCT_DS::Jog_Direction_Cmd(int32_t direction, bool reverse)
{
    const bool positive = (direction == 1) != reverse;
    return positive ? kJogRunPositive : kJogRunNegative;
}

Device& C_JOG_FUNCT_DS::Dev() const
{
    if (!pDevice) throw platform::app_error("The device is null!");
    return *pDevice;
}

void C_JOG_FUNCT_DS::Fail(const std::string& text, const std::source_location& where) const
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    ErrMsg::Last_Msg_Text = text;
}

// A failed write raises the device's last error text, which the command left.
void C_JOG_FUNCT_DS::Write(int axis, int group, int index, int32_t value) const
{
    Device& d = Dev();
    if (!d.CMD_write_para(axis, group, index, value)) throw platform::app_error(d.Get_Last_Error());
}

bool C_JOG_FUNCT_DS::Claim_Keep_Alive(platform::MsgHandle wnd)
{
    try {
        Device& d = Dev();
        d.Stamp_Clear_Timeout_Heartbeat();
        if (!d.Run_Clear_Timeout_Thread_Heartbeat(wnd))
            throw platform::app_error("The device's keep-alive has ended: JOG is not started!");
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool C_JOG_FUNCT_DS::Check_Is_Servo_On(bool& servo_on)
{
    try {
        Device& d = Dev();
        if (d.DevInf.Get_Dev01_Code() == kVadozVez) {
            servo_on = true;
            for (int i = 0; i < kSelectableAxes; ++i) {
                if (!bAxis_Sel[i]) continue;
                bool on = false;
                if (!d.CMD_is_servo_on(i, on)) throw platform::app_error(d.Get_Last_Error());
                if (!on) servo_on = false;
            }
            return true;
        }
        bool on = false;
        if (!d.CMD_is_servo_on(nAXID, on)) throw platform::app_error(d.Get_Last_Error());
        servo_on = on;
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool C_JOG_FUNCT_DS::Jog_Write_Cmd_Start(int32_t direction, bool reverse, int32_t speed)
{
    try {
        Device& d = Dev();
        const int32_t cmd = Jog_Direction_Cmd(direction, reverse);
        if (d.DevInf.Get_Dev01_Code() == kVadozVez) {
            for (int i = 0; i < kSelectableAxes; ++i) {
                if (!bAxis_Sel[i]) continue;
                Write(i, 4, 5, speed);
                Write(i, 4, 5, cmd);
            }
            return true;
        }
        Write(nAXID, 4, 5, speed);
        Write(nAXID, 4, 5, cmd);
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool C_JOG_FUNCT_DS::Jog_Write_Cmd_Stop()
{
    try {
        Device& d = Dev();
        if (d.DevInf.Get_Dev01_Code() == kVadozVez) {
            for (int i = 0; i < kSelectableAxes; ++i)
                if (bAxis_Sel[i]) Write(i, 4, 5, 0);
        } else if (d.DevInf.Is_Not_Gen1()) {
            Write(nAXID, 4, 5, 0);
        } else {
            // First-generation drives stop with their own code, always on axis 0.
            Write(0, 4, 5, kJogStopGen1);
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool C_JOG_FUNCT_DS::TMO_Read_Backup_Paras()
{
    try {
        Device& d = Dev();
        // A second press keeps the values read before the first one: by now the drive
        // holds the jog's own settings.
        if (bTMO_Backup_Valid) return true;
        if (!d.CMD_read_para(nAXID, 3, 3, nBackup_P3_03)) throw platform::app_error(d.Get_Last_Error());
        if (!d.CMD_read_para(nAXID, 3, 4, nBackup_P3_04)) throw platform::app_error(d.Get_Last_Error());
        bTMO_Backup_Valid = true;
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool C_JOG_FUNCT_DS::TMO_Write_Enable_Paras()
{
    try {
        Device& d = Dev();
        if (!d.DevInf.Is_Not_Gen1()) {
            Write(nAXID, 3, 3, 1);
            Write(nAXID, 3, 4, 1);
            return true;
        }
        if (d.DevInf.Get_Dev01_Code() == kHux) {
            Write(nAXID, 0, 1, 0);
            Write(nAXID, 3, 3, 1);
            Write(nAXID, 3, 4, 1);
            return true;
        }
        try {
            Write(nAXID, 2, 30, kSafeModeOn);
            Write(nAXID, 0, 1, 0);
            Write(nAXID, 3, 3, 1);
            Write(nAXID, 3, 4, 1);
        } catch (const platform::app_error& e) {
            // A drive left in EEPROM safe mode keeps no later setting over a power
            // cycle, so the mode is switched off after any failure, that of switching
            // it on included: its reply may have been lost after the drive took it.
            // The caller hears of the first failure.
            const std::string first = e.what();
            Fail(first);
            if (!d.CMD_disable_EEPROM_safe_mode(nAXID))
                ErrMsg::Log_Err(400, d.Get_Last_Error(), ErrMsg::Name_At::Second);
            ErrMsg::Last_Msg_Text = first;
            return false;
        }
        if (!d.CMD_disable_EEPROM_safe_mode(nAXID)) throw platform::app_error(d.Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool C_JOG_FUNCT_DS::TMO_Write_Restore_Paras()
{
    try {
        // P3.004 = 0 whatever was kept: the value the device's connection sequence
        // writes too.
        Write(nAXID, 3, 4, 0);
        if (bTMO_Backup_Valid) {
            Write(nAXID, 3, 3, nBackup_P3_03);
            bTMO_Backup_Valid = false;
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool C_JOG_FUNCT_DS::Check_Alarm_Status(bool& alarm_free)
{
    try {
        Device& d = Dev();
        alarm_free = true;
        auto reset = [&](int axis) {
            if (!d.CMD_reset_alarm(axis)) throw platform::app_error(d.Get_Last_Error());
        };
        auto check = [&](int axis) {
            int32_t code = 0;
            if (!d.CMD_read_alarm_code(axis, code)) throw platform::app_error(d.Get_Last_Error());
            if (code != 0) alarm_free = false;
        };
        if (d.DevInf.Get_Dev01_Code() == kVadozVez) {
            // Alarms are cleared on every axis the model has, selected or not; only the
            // selected ones are asked whether an alarm remains.
            const int axes = std::min(d.Axis_Size, kSelectableAxes);
            for (int i = 0; i < axes; ++i) {
                reset(i);
                if (bAxis_Sel[i]) check(i);
            }
            return true;
        }
        reset(nAXID);
        check(nAXID);
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}
