// Identity and configuration reads, the digital I/O configuration values, the servo,
// alarm, jog and monitor commands and the raw link requests.
#include "device/DEVICE_CMD.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int32_t kFileFailed = 0x999999;
constexpr uint32_t kFileTimeoutMs = 60000;
} // namespace

// ---------------- identity ----------------
bool DEVICE_CMD::CMD_Read_DEV_INF(int axis, DEV_INF& out)
{
    try {
        BASE_COMM& link = Link();
        const bool kip = DevInf.Is_Kip_Family();
        const uint8_t st = kip ? uint8_t(200) : nStation;
        const int ax = kip ? 200 : axis;
        uint16_t w0 = 0, w1 = 0, w2 = 0;
        if (!link.Read_DeviceID(st, w0, w1, w2)) Raise(Link_Err_Msg(link));
        out.nDev0 = int16_t(w0);
        out.nDev1 = int16_t(w1);
        out.nDev2 = int16_t(w2);
        int32_t ver = 0, sub = 0;
        if (!CMD_read_para_N(ax, 0, 0, 1, &ver)) Raise("Reading P0.00 failed! :" + Get_Last_Error());
        if (out.Is_Kip_Family()) {
            if (!CMD_read_para_N(ax, 0, 5, 1, &sub)) Raise("Reading P5.00 failed! :" + Get_Last_Error());
        } else if (out.Get_Dev01_Code() != 0x30005) {
            if (!CMD_read_para_N(ax, 5, 0, 1, &sub)) Raise("Reading P5.00 failed! :" + Get_Last_Error());
        }
        out.nVer = ver;
        out.nSubVer = sub;
        int32_t rl = 0;
        if (!out.Is_Kip_Family() && Support_LPM && PM_GROUP_SUPPORTED) {
            if (!CMD_Write_PM_Writable(ax)) Raise(Get_Last_Error());
            if (!CMD_read_para_N(ax, -3, 0, 1, &rl)) Raise("Reading PM.00 failed! :" + Get_Last_Error());
        }
        out.nRL = rl;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    } catch (...) {
        return Cmd_Fail("UNKE");
    }
}

bool DEVICE_CMD::CMD_read_pr_statement_ver(int32_t& type_b_ver, int32_t& data_array_base_addr,
                                           int32_t& user_array_base_addr)
{
    try {
        BASE_COMM& link = Link();
        type_b_ver = 0;
        data_array_base_addr = 9408;
        user_array_base_addr = 12160;
        if (PR_Support_Statements) {
            uint16_t w[2] = {};
            if (link.UpLoad(nStation, 0x72, 0, 2, w)) {
                type_b_ver = 1;
                data_array_base_addr = int16_t(w[0]);
                user_array_base_addr = int16_t(w[1]);
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Read_PR_Statement_ByteCode_Size(int axis, int32_t& size)
{
    size = 0;
    try {
        BASE_COMM& link = Link();
        const uint8_t st = DevInf.Is_Kip_Family() ? uint8_t(axis) : nStation;
        uint16_t w = 0;
        if (!link.UpLoad(st, 0x6E, 0, 1, &w)) Raise("Reading failed!");
        size = int16_t(w);
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

// ---------------- groups and configuration records ----------------
bool DEVICE_CMD::CMD_read_para_group_size(int axis, int32_t& V_Group, int32_t& Semi_Group, int32_t& Hidden_Group)
{
    try {
        if (!CMD_enable_hidden_par(axis)) Raise("enable_hidden_par() failed!");
        const int group = DevInf.Is_Gen1() ? 7 : -2;
        int32_t word = 0;
        if (!CMD_read_para(axis, group, 1, word)) Raise(Get_Last_Error());
        const int32_t n = (word >> 8) & 0xFF;
        V_Group = word & 0xFF;
        Semi_Group = n >= 3 ? 1 : 0;
        Hidden_Group = n >= 3 ? n - 1 : n;
        char b[100];
        std::snprintf(b, sizeof b, "V_Group=%d, Semi_Group=%d, Hidden_Group=%d", V_Group, Semi_Group, Hidden_Group);
        ErrMsg::Log_Trace(b);
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_read_para_group_capacity(int axis, int group, int32_t& capacity)
{
    try {
        const int g = DevInf.Is_Gen1() ? 7 : -2;
        // The selector and the capacity it selects belong together.
        std::lock_guard hold(csCMD);
        if (!CMD_write_para(axis, g, 2, group)) Raise(Get_Last_Error());
        int32_t v = 0;
        if (!CMD_read_para(axis, g, 3, v)) Raise(Get_Last_Error());
        capacity = v;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_read_para_config(int axis, int group, int index, uint16_t count, uint16_t* buffer)
{
    try {
        BASE_COMM& link = Link();
        const uint8_t st = DevInf.Is_Kip_Family() ? uint8_t(axis) : nStation;
        const uint16_t addr = uint16_t(uint32_t(group) * 256u + uint32_t(index));
        if (!link.Read_CFG(st, addr, count, buffer)) {
            char b[80];
            std::snprintf(b, sizeof b, "CFG(%d::%d, %d) :", axis, group, index);
            Raise(b + Link_Err_Msg(link));
        }
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

int32_t DEVICE_CMD::CMD_write_para_file_action_cmd(int32_t command)
{
    try {
        if (!CMD_write_para(200, 2, 1, command))
            Raise("cmd to write to device to backup par files (WRITE) failed! :" + Get_Last_Error());
        const uint32_t start = platform::tick_count();
        int32_t status = 0;
        for (;;) {
            int32_t ans = 0;
            if (!CMD_read_para(200, 2, 2, ans)) Raise("cmd to download par files (READ) failed!:" + Get_Last_Error());
            if ((ans & 0xFFFF) != (command & 0xFFFF)) Raise("responsed file cmd is not matched!");
            status = ans & 0xFF0000;
            const char* text = nullptr;
            switch (status) {
            case 0x050000: text = "0x050000: File Handshake ready."; break;
            case 0x070000: text = "ERR#0x070000: File Handshake failed or not existed!"; break;
            case 0x080000:
            case 0: text = "ERR#0x080000: Not supported File Handshake Command."; break;
            default: break;
            }
            if (text) {
                char b[40];
                std::snprintf(b, sizeof b, " res=0x%X, ", unsigned(ans));
                Set_Last_Error(std::string(text) + b);
                return status;
            }
            if (status == 0x090000) {
                if (!CMD_write_para(200, 2, 1, command))
                    Raise("cmd to download par files (WRITE) failed! :" + Get_Last_Error());
                platform::sleep_ms(500);
            }
            const uint32_t elapsed = platform::tick_count() - start;
            if (elapsed > kFileTimeoutMs)
                Raise("ERR#0x999999 Wait for the parameter ready timeout! Current status=" + std::to_string(status));
            const int32_t pause = 200 - int32_t(elapsed / 100);
            if (pause > 0) platform::sleep_ms(uint32_t(pause));
        }
    } catch (const platform::app_error& e) {
        Cmd_Fail(e.what());
        return kFileFailed;
    }
}

bool DEVICE_CMD::CMD_Is_FullClosedLoop_Mode(int axis, bool& on)
{
    try {
        int32_t v = 0;
        if (!CMD_read_para(axis, 1, 74, v)) Raise(Get_Last_Error());
        on = (v & 0xF) == 1;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_check_support_CAP2(bool& supported)
{
    supported = false;
    try {
        CMD_enable_hidden_par(0);
        int32_t cap = 0;
        if (!CMD_read_para_group_capacity(0, 5, cap)) Raise("reading P5 capacity failed!");
        if (cap < 111) return true;
        uint16_t rec[16] = {};
        if (!CMD_read_para_config(0, 5, 110, 16, rec)) return true;
        supported = (rec[6] & 0x400) == 0;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::Is_Support_2_DIM_Control(bool& supported)
{
    supported = FW_2_DIM_Control;
    return true;
}

// ---------------- digital I/O configuration values ----------------
bool DEVICE_CMD::CMD_Read_DI_Value(int axis, int number, int32_t& value)
{
    try {
        int g = 0, i = 0;
        if (!Get_DI_Para(number, g, i)) Raise("The DI index is not exist!");
        if (!CMD_read_para(axis, g, i, value)) Raise("Reading the DI parameter failed!");
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Read_DO_Value(int axis, int number, int32_t& value)
{
    try {
        int g = 0, i = 0;
        if (!Get_DO_Para(number, g, i)) Raise("The DO index is not exist!");
        if (!CMD_read_para(axis, g, i, value)) Raise("Reading the DO parameter failed!");
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Write_DI_Value(int axis, int number, int32_t value)
{
    try {
        int g = 0, i = 0;
        if (!Get_DI_Para(number, g, i)) Raise("Get DI GIPD failed!");
        if (!CMD_write_para(axis, g, i, value)) Raise("Writting DI values failed! :" + Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Write_DO_Value(int axis, int number, int32_t value)
{
    try {
        int g = 0, i = 0;
        if (!Get_DO_Para(number, g, i)) Raise("Get DO GIPD failed!");
        if (!CMD_write_para(axis, g, i, value)) Raise("Writting DO values failed! :" + Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

// ---------------- servo, alarm, jog, monitor ----------------
namespace {
// Every exception inside these commands ends as a false result with its text.
template <class F>
bool run_any(F&& body, auto&& fail)
{
    try {
        return body();
    } catch (const std::exception& e) {
        return fail(*e.what() ? e.what() : "UNKE");
    } catch (...) {
        return fail("UNKE");
    }
}
} // namespace

#define CMD_FAIL(NAME) [&](const std::string& t) { return Cmd_Fail(NAME, t, __LINE__); }

bool DEVICE_CMD::CMD_set_servo_on(int axis)
{
    return run_any([&] { return CMD_write_para(axis, 2, 30, 1) || (Raise(Get_Last_Error()), false); },
                   CMD_FAIL("CMD_set_servo_on"));
}

bool DEVICE_CMD::CMD_set_servo_off(int axis)
{
    return run_any([&] { return CMD_write_para(axis, 2, 30, cmd_Servo_Off) || (Raise(Get_Last_Error()), false); },
                   CMD_FAIL("CMD_set_servo_off"));
}

bool DEVICE_CMD::CMD_is_servo_on(int axis, bool& on)
{
    on = false;
    return run_any(
        [&] {
            int32_t v = 0;
            if (!CMD_read_para(axis, 0, 46, v)) Raise(Get_Last_Error());
            on = (v & 2) != 0;
            return true;
        },
        CMD_FAIL("CMD_is_servo_on"));
}

bool DEVICE_CMD::CMD_Is_ServoON(bool& on)
{
    on = false;
    return run_any(
        [&] {
            if (!pCOMM || !pCOMM->Is_Open()) Raise("Check If Servo ON Failed! : <br>Device is not Online");
            int32_t v = 0;
            if (!CMD_read_para(0, 0, 46, v)) Raise("Check If Servo ON Failed! : <br>" + Get_Last_Error());
            on = (v & 2) != 0;
            return true;
        },
        CMD_FAIL("CMD_Is_ServoON"));
}

bool DEVICE_CMD::CMD_Is_ServoON(int axis, bool& on)
{
    on = false;
    return run_any(
        [&] {
            if (!pCOMM || !pCOMM->Is_Open()) Raise("Device is not Online");
            int32_t v = 0;
            if (!CMD_read_para(axis, 0, 46, v)) Raise(Get_Last_Error());
            on = (v & 2) != 0;
            return true;
        },
        CMD_FAIL("CMD_Is_ServoON"));
}

bool DEVICE_CMD::CMD_disable_EEPROM_safe_mode(int axis)
{
    return run_any(
        [&] {
            if (!CMD_write_para(axis, 2, 30, -5)) Raise("write P2-30 disable EEPROM safe mode function failed!");
            return true;
        },
        CMD_FAIL("CMD_disable_EEPROM_safe_mode"));
}

bool DEVICE_CMD::CMD_read_alarm_code(int axis, int32_t& code)
{
    return run_any(
        [&] {
            const bool module = DevInf.Is_Kip_Family() && axis == 100;
            if (!CMD_read_para(module ? 200 : axis, 0, module ? 3 : 1, code))
                Raise("Read Alarm Code Failed! : " + Get_Last_Error());
            return true;
        },
        CMD_FAIL("CMD_read_alarm_code"));
}

bool DEVICE_CMD::CMD_reset_alarm(int axis)
{
    return run_any([&] { return CMD_write_para(axis, 0, 1, 0) || (Raise(Get_Last_Error()), false); },
                   CMD_FAIL("CMD_reset_alarm"));
}

bool DEVICE_CMD::CMD_write_jog_speed(int axis, int32_t value)
{
    return run_any(
        [&] {
            if (!CMD_write_para(axis, 4, 5, value)) Raise("Write Jog Speed Failed! : " + Get_Last_Error());
            return true;
        },
        CMD_FAIL("CMD_write_jog_speed"));
}

bool DEVICE_CMD::CMD_read_motor_type(int axis, int32_t& type)
{
    type = 0;
    return run_any(
        [&] {
            if (!Support_LPM) return true;
            if (!CMD_Write_PM_Writable(axis)) Raise("Failed to enable PM! " + Get_Last_Error());
            int32_t v = 0;
            if (!CMD_read_para(axis, -3, 0, v)) Raise(Get_Last_Error());
            type = v;
            return true;
        },
        CMD_FAIL("CMD_read_motor_type"));
}

bool DEVICE_CMD::CMD_read_monitor_data(int axis, int32_t item, int32_t& value)
{
    return run_any(
        [&] {
            // The selection and its read belong together: the monitor thread and the
            // window timers select items on the same drive.
            std::lock_guard hold(csCMD);
            if (!CMD_write_para(axis, 0, 45, item)) Raise("write P0-45 failed!" + Get_Last_Error());
            if (!CMD_read_para(axis, 0, 44, value)) Raise("read P0-44 failed!" + Get_Last_Error());
            return true;
        },
        CMD_FAIL("CMD_read_monitor_data"));
}

bool DEVICE_CMD::CMD_read_monitor_by_select(int axis, int32_t item, int sel_index, int reg_index, uint32_t pause_ms,
                                            int32_t& value)
{
    return run_any(
        [&] {
            std::lock_guard hold(csCMD);
            if (!CMD_write_para(axis, 0, sel_index, item))
                Raise("write P0-" + std::to_string(sel_index) + " failed!" + Get_Last_Error());
            if (pause_ms) platform::sleep_ms(pause_ms);
            if (!CMD_read_para(axis, 0, reg_index, value))
                Raise("read P0-" + std::to_string(reg_index) + " failed!" + Get_Last_Error());
            return true;
        },
        CMD_FAIL("CMD_read_monitor_by_select"));
}
#undef CMD_FAIL

// ---------------- raw link requests ----------------
bool DEVICE_CMD::CMD_Read_FE(uint16_t start, int count, int32_t* out)
{
    try {
        BASE_COMM& link = Link();
        uint16_t reg = start;
        uint16_t w[10];
        for (int done = 0; done < count;) {
            const int n = std::min(count - done, 5);
            if (!link.Read_FE(uint8_t(link.ComInf.nStat), reg, uint16_t(2 * n), w))
                Raise("Read_FE() loop failed at Addr=" + std::to_string(int16_t(reg)) + ":" + Link_Err_Msg(link));
            for (int k = 0; k < n; ++k) out[done + k] = int32_t(uint32_t(w[2 * k]) | uint32_t(w[2 * k + 1]) << 16);
            reg = uint16_t(reg + 2 * n);
            done += n;
        }
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    } catch (...) {
        return Cmd_Fail("UNKE");
    }
}

bool DEVICE_CMD::CMD_Read_2B0E(uint8_t station, uint8_t code, uint8_t obj, std::string& out)
{
    try {
        BASE_COMM& link = Link();
        const uint8_t st = DevInf.Is_Kip_Family() ? station : nStation;
        if (!link.Read_2B0E(st, code, obj, out)) Raise(Link_Err_Msg(link));
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_download_F5(uint8_t station, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* words)
{
    try {
        BASE_COMM& link = Link();
        const uint8_t st = DevInf.Is_Kip_Family() ? station : nStation;
        if (!link.DownLoad(st, sub, addr, count, words)) Raise(Link_Err_Msg(link));
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_read_HWC(uint8_t, uint16_t file, uint16_t rec, uint16_t& word)
{
    try {
        BASE_COMM& link = Link();
        if (!link.Read_File_Record(nStation, file, rec, 1, &word)) Raise(ErrMsg::Last_Msg_Text.get_own());
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_read_HWC_N(uint8_t, uint16_t file, uint16_t rec, int16_t count, uint16_t* out)
{
    try {
        BASE_COMM& link = Link();
        uint16_t r = rec;
        for (int done = 0; done < count;) {
            const int n = std::min(count - done, 100);
            if (!link.Read_File_Record(nStation, file, r, uint16_t(n), out + done)) Raise(ErrMsg::Last_Msg_Text.get_own());
            r = uint16_t(r + n);
            done += n;
        }
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    } catch (...) {
        Set_Last_Error("MY_DEVCMD_EXCE Unknown!");
        return false;
    }
}
