// The operations built on the drive's command register P2.008, the software reboot, the
// scope link checks, the password protection and the PROFINET address.
#include "app/Num_Utils.h"
#include "device/DEVICE_CMD.h"
#include "device/DEVICE_CMD_Settings.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// Public codes of the command register.
constexpr int32_t QUERY_FUNCTIONS = 1;
constexpr int32_t QUERY_PW_VERSION = 6;
constexpr int32_t QUERY_PW_STATE_V1 = 7;
constexpr int32_t QUERY_PW_STATE = 12;
constexpr int32_t RESET_ABS_HOME = 271;
constexpr int32_t QUERY_ALIAS_LENGTH = 329;
constexpr int32_t ACTIVATE_IP = 331;
constexpr int32_t QUERY_ALIAS_SUPPORT = 333;

constexpr int32_t FUNC_SW_REBOOT = 0x4;     // bit 2 of the function bits
constexpr int32_t FUNC_DI_HW_LEVEL = 0x8;   // bit 3 of the function bits
} // namespace

// The write of a query and the read of its answer belong together: another thread's
// query between them would leave its answer in the register.
bool DEVICE_CMD::Query_CmdReg(int axis, int32_t code, uint32_t wait_ms, int32_t& answer, bool& write_failed)
{
    std::lock_guard hold(csCMD);
    write_failed = false;
    if (!CMD_write_para(axis, 2, 8, code)) {
        write_failed = true;
        return false;
    }
    if (wait_ms) platform::sleep_ms(wait_ms);
    answer = 0;
    return CMD_read_para(axis, 2, 8, answer);
}

bool DEVICE_CMD::Write_Codes(int axis, int32_t first, int32_t second, bool two)
{
    if (!CMD_write_para(axis, 2, 8, first)) return false;
    return !two || CMD_write_para(axis, 2, 8, second);
}

// ---------------- queries ----------------
bool DEVICE_CMD::Dev_Funt_Is_Support_SW_Reboot(bool& supported)
{
    supported = false;
    if (DevInf.Is_Kip_Family()) return true;
    try {
        int32_t ans = 0;
        bool wf = false;
        if (!Query_CmdReg(0, QUERY_FUNCTIONS, 0, ans, wf)) Raise(wf ? "Writing P2.008 failed!" : "Reading P2.008 failed!");
        supported = (ans & FUNC_SW_REBOOT) == FUNC_SW_REBOOT;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_check_support_DI_HW_level_status(int axis, bool& supported)
{
    supported = false;
    try {
        int32_t ans = 0;
        bool wf = false;
        if (!Query_CmdReg(axis, QUERY_FUNCTIONS, 0, ans, wf))
            Raise(wf ? "Writing P2.008 failed!" : "Reading P2.008 failed!");
        supported = (ans & FUNC_DI_HW_LEVEL) != 0;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(std::string("unable to check DI HW level status! :") + e.what());
    }
}

bool DEVICE_CMD::CMD_Read_PW_Module_Ver(int32_t& version)
{
    try {
        int32_t ans = 0;
        bool wf = false;
        if (!Query_CmdReg(0, QUERY_PW_VERSION, 0, ans, wf)) Raise("write P2-08 failed!");
        version = (ans & 0xFF00) >> 8;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Is_PW_Protected_Enabled()
{
    if (DevInf.Is_Kip_Family()) return false;
    try {
        int32_t version = 0;
        CMD_Read_PW_Module_Ver(version);   // a failed read leaves version 0
        int32_t ans = 0;
        bool wf = false;
        if (version == 1) {
            if (!Query_CmdReg(0, QUERY_PW_STATE_V1, 0, ans, wf)) Raise("write P2-08 failed!");
            return (ans & 0xFFFF) != 0xFF00;
        }
        if (!Query_CmdReg(0, QUERY_PW_STATE, 0, ans, wf)) Raise("write P2-08 failed!");
        return ans == 0;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Is_Support_Alias()
{
    try {
        int32_t ans = 0;
        bool wf = false;
        if (!Query_CmdReg(0, QUERY_ALIAS_SUPPORT, 10, ans, wf)) Raise(Get_Last_Error());
        return ans == 1;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Read_Alias_Length(int32_t& length)
{
    try {
        int32_t ans = 0;
        bool wf = false;
        if (!Query_CmdReg(0, QUERY_ALIAS_LENGTH, 20, ans, wf)) Raise(Get_Last_Error());
        length = ans;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

// ---------------- protected modes and burn actions ----------------
namespace {
// The five protected-mode operations keep the failed access's text and turn any other
// error into "UNKE".
template <class F>
bool run_guarded(DEVICE_CMD& d, const char* name, F&& body, auto&& fail)
{
    try {
        if (!body()) throw platform::app_error(d.Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return fail(name, e.what());
    } catch (...) {
        return fail(name, "UNKE");
    }
}
} // namespace

bool DEVICE_CMD::CMD_enable_hidden_par(int axis)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    return run_guarded(*this, "CMD_enable_hidden_par",
                       [&] { return Write_Codes(axis, c.Protected_Access, c.Hidden_Groups, true); },
                       [&](const char* n, const std::string& t) { return Cmd_Fail(n, t, __LINE__); });
}

bool DEVICE_CMD::CMD_disable_hidden_par(int axis)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    return run_guarded(*this, "CMD_disable_hidden_par", [&] { return Write_Codes(axis, 0, c.Hidden_Groups, true); },
                       [&](const char* n, const std::string& t) { return Cmd_Fail(n, t, __LINE__); });
}

bool DEVICE_CMD::CMD_Enable_Private_Para(int axis)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    return run_guarded(*this, "CMD_Enable_Private_Para", [&] { return Write_Codes(axis, c.Private_On, 0, false); },
                       [&](const char* n, const std::string& t) { return Cmd_Fail(n, t, __LINE__); });
}

bool DEVICE_CMD::CMD_Disable_Private_Para(int axis)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    return run_guarded(*this, "CMD_Disable_Private_Para", [&] { return Write_Codes(axis, c.Private_Off, 0, false); },
                       [&](const char* n, const std::string& t) { return Cmd_Fail(n, t, __LINE__); });
}

bool DEVICE_CMD::CMD_Enable_PR_Path_Writable(int axis)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    return run_guarded(*this, "CMD_Enable_PR_Path_Writable",
                       [&] { return Write_Codes(axis, c.Protected_Access, c.PR_Write, true); },
                       [&](const char* n, const std::string& t) { return Cmd_Fail(n, t, __LINE__); });
}

bool DEVICE_CMD::CMD_Write_PM_Writable(int axis)
{
    try {
        if (!PM_GROUP_SUPPORTED) {
            ErrMsg::Log_Err_Src(210, "No PM", ErrMsg::Name_At::First);
            return true;
        }
        if (!CMD_write_para(axis, 2, 8, DEVICE_CMD_Settings::Codes().PM_Write))
            Raise("unable to write PM-Group Writable cmd!");
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Enable_PR_Statement_Writable(int axis)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    if (Write_Codes(axis, c.Protected_Access, c.PR_Write, true)) return true;
    return Cmd_Fail("write P2-08 failed!");
}

bool DEVICE_CMD::CMD_Enable_PR_Statement_Burn_Action(int axis)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    if (Write_Codes(axis, c.Burn, c.PR_Write, true)) return true;
    return Cmd_Fail("write P2-08 failed!");
}

bool DEVICE_CMD::CMD_Enable_Data_Array_Burn_Action()
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    if (Write_Codes(0, c.Burn, c.Data_Array, true)) return true;
    return Cmd_Fail("write P2-08 failed!");
}

bool DEVICE_CMD::CMD_Reset_Abs_Home(int axis)
{
    try {
        if (!CMD_write_para(axis, 2, 8, RESET_ABS_HOME)) Raise("Writing P2.008 failed! :" + Get_Last_Error());
        if (!CMD_write_para(axis, 2, 71, 1)) Raise("Writing P2.071 failed! :" + Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(std::string("CMD reset Abs. home failed! :") + e.what());
    }
}

// ---------------- software reboot and control-mode switch ----------------
bool DEVICE_CMD::Dev_Funt_Send_SW_Reboot(uint16_t& answer)
{
    try {
        BASE_COMM& link = Link();
        const uint8_t st = DevInf.Is_Kip_Family() ? uint8_t(200) : nStation;
        uint16_t reply = 0;
        if (!link.Send_SW_Reboot(st, 1, reply)) Raise("Sending cntrl cmd failed! :" + Link_Err_Msg(link));
        answer = reply;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(std::string("CMD reboot failed! :") + e.what());
    }
}

bool DEVICE_CMD::CMD_Switch_Control_By_SW(int axis, int32_t new_p1_001)
{
    try {
        if (!CMD_write_para(axis, 1, 1, new_p1_001)) Raise("Write P1-01=0 failed!");
        const int32_t dev12 = DevInf.Get_Dev12_Code();
        const int32_t switch_code = DEVICE_CMD_Settings::Switch_Code();
        if (DevInf.Is_Gen2() || dev12 == 0x180003) {
            if (!CMD_write_para(axis, 2, 8, switch_code)) Raise("Write P2-08 (switch code) failed!: " + Get_Last_Error());
            platform::sleep_ms(5);
            if (!CMD_write_para(axis, 5, 1, 0)) Raise("Write P5-01=0 failed!: " + Get_Last_Error());
            platform::sleep_ms(5);
            if (!CMD_write_para(axis, 5, 1, DevInf.nVer >= 1038 ? 12 : 1))
                Raise("Write P5-01=1 failed!:" + Get_Last_Error());
            platform::sleep_ms(100);
        } else if (dev12 == 0x100003) {
            if (!CMD_write_para(axis, 2, 8, switch_code)) Raise("Write P2-08 (switch code) failed!");
            platform::sleep_ms(5);
            if (!CMD_write_para(axis, 5, 1, 0)) Raise("Write P5-01=0 failed!");
            platform::sleep_ms(5);
            if (!CMD_write_para(axis, 5, 1, 1)) Raise("Write P5-01=1 failed!");
            platform::sleep_ms(10);
        } else {
            if (DevInf.Is_Kip_Family()) Raise("Kip series don't support switching control mode by SW!");
            if (!CMD_write_para(axis, 2, 8, switch_code)) Raise("Write P2-08 (switch code) failed!: " + Get_Last_Error());
            platform::sleep_ms(5);
            if (!CMD_write_para(axis, 5, 1, 0)) Raise("Write P5-01=0 failed!: " + Get_Last_Error());
            platform::sleep_ms(5);
            if (!CMD_write_para(axis, 5, 1, 1)) Raise("Write P5-01=1 failed!:" + Get_Last_Error());
            platform::sleep_ms(10);
        }
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

// ---------------- scope link checks ----------------
int DEVICE_CMD::Get_Comm_Type() const { return pCOMM ? pCOMM->ComInf.nCOMM_Type : 0; }

bool DEVICE_CMD::Is_TCP_Link() const { return pCOMM && pCOMM->nComType >= 8 && pCOMM->nComType <= 11; }

bool DEVICE_CMD::Is_Modbus_Serial_Link() const { return pCOMM && pCOMM->nComType == 1; }

bool DEVICE_CMD::Set_Scope_Interpolation(bool enable, int mode, double value)
{
    if (!pCOMM) return false;
    // The fixed value toward zero as a whole number; a typed value beyond the 32-bit range
    // takes its nearest end, NaN 0.
    const int whole = Trunc_To_Int32(value, 0);
    // The serial loaders read the gap filler under the binding lock, packet by packet.
    pCOMM->With_Scope_Lock([&] { pCOMM->Interp.Setup(enable, mode, whole); });
    return true;
}

bool DEVICE_CMD::COMM_Can_Run_Scope()
{
    try {
        if (!pCOMM) return false;
        if (pCOMM->nComType == 2 || pCOMM->nComType == 4) return true;
        const int t = Get_Comm_Type();
        if (t == 9 || t == 10) return true;
        return Is_RS485_Low_Scope();
    } catch (const std::exception& e) {
        return Cmd_Fail(*e.what() ? e.what() : "UNKE");
    } catch (...) {
        return Cmd_Fail("UNKE");
    }
}

bool DEVICE_CMD::Is_Scope_Data_Lost() { return pCOMM && pCOMM->Is_Pkt_Lost(); }

bool DEVICE_CMD::Set_Scope_Ignore_Packet_Num(int count)
{
    if (!pCOMM) return false;
    pCOMM->ignorePktNum = count;
    return true;
}

bool DEVICE_CMD::Is_L_Model() const
{
    const int32_t c = DevInf.Get_Dev12_Code();
    return c == 0x100003 || c == 0x180003;
}

bool DEVICE_CMD::Is_RS485_Low_Scope()
{
    try {
        if (!pCOMM) return false;
        // The only model name admitted is the decimal text of this code, which no model
        // of the built-in tables carries.
        char admitted[16];
        std::snprintf(admitted, sizeof admitted, "%i", 0x130000);
        if (DevInf.Get_Model_Name() != admitted) return false;
        if (pCOMM->nComType != 1) return false;
        if (pCOMM->ComInf.nBaud == 5 && pCOMM->ComInf.nPtrl == 6) return true;
        Set_Last_Error("Baud !=115200 && Protocol !=8N2_RTU");
        return false;
    } catch (const std::exception& e) {
        return Cmd_Fail(*e.what() ? e.what() : "UNKE");
    } catch (...) {
        return Cmd_Fail("UNKE");
    }
}

bool DEVICE_CMD::CMD_write_scope_run_cmd(int axis, int32_t cmd)
{
    try {
        ErrMsg::Log_Err(200, "Enter DEVICE_MODULE::CMD_write_scope_run_cmd() cmd=" + std::to_string(cmd),
                        ErrMsg::Name_At::Second);
        // A link that drops frames until its flag is up takes them from before the run
        // command on: the drive streams as soon as it takes the command.
        const bool arm_first = cmd != 0 && pCOMM && pCOMM->Drops_Frames_While_Stopped();
        const int was_running = pCOMM ? pCOMM->Is_Scope_Run() : 0;
        if (arm_first) pCOMM->Set_Scope_Run(1);
        if (!CMD_write_para(axis, 3, 8, cmd)) {
            if (arm_first) pCOMM->Set_Scope_Run(was_running);
            Raise("Write P3.008 failed!");
        }
        if (cmd != 0) {
            pCOMM->Set_Scope_Run(1);
            ErrMsg::Log_Err(200, "Set_Scope_Mode(SCOPE_MODE_RUN); in DEVICE_MODULE::CMD_write_scope_run_cmd()",
                            ErrMsg::Name_At::Second);
        } else {
            pCOMM->Set_Scope_Run(0);
            ErrMsg::Log_Err(200, "Set_Scope_Mode(SCOPE_MODE_STOP); in DEVICE_MODULE::CMD_write_scope_run_cmd()",
                            ErrMsg::Name_At::Second);
        }
        return true;
    } catch (const std::exception& e) {
        return Cmd_Fail(*e.what() ? e.what() : "UNKE");
    } catch (...) {
        return Cmd_Fail("UNKE");
    }
}

// ---------------- password protection ----------------
bool DEVICE_CMD::CMD_Write_PW_Protection_Enable(int32_t setting1, int32_t setting2, int32_t password, int32_t confirm)
{
    try {
        if (CMD_Is_PW_Protected_Enabled()) Raise("PW has been enabled!");
        // The whole set runs under the device lock: the command and its result belong
        // together, and so do the values the command takes.
        std::lock_guard hold(csCMD);
        if (!CMD_write_para(0, 5, 93, setting1)) Raise("Write P5-93 failed!");
        if (!CMD_write_para(0, 5, 94, setting2)) Raise("Write P5-94 failed!");
        if (!CMD_write_para(0, 5, 95, password)) Raise("Write P5-95 failed!");
        if (!CMD_write_para(0, 5, 96, confirm)) Raise("Write P5-96 failed!");
        if (!CMD_write_para(0, 5, 97, 3)) Raise("Write P5-97 failed!");
        int32_t result = 0;
        if (!CMD_read_para(0, 5, 97, result)) Raise("Read P5-97 result failed!");
        if (result != 0x1003)
            Raise(IniCfg::Get_Msg("ParaForm_F", 1114, "Set password failed!") + "<br>" +
                  IniCfg::Get_Msg("ParaForm_F", result, "Set Password Error!"));
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    } catch (...) {
        return Cmd_Fail("UNKE");
    }
}

bool DEVICE_CMD::CMD_Write_PW_Protection_Disable(int32_t password)
{
    try {
        std::lock_guard hold(csCMD);
        if (!CMD_write_para(0, 5, 96, password)) Raise("Write P5-96 failed!");
        // The clear command is sent at most once: a repeated clear would meet a drive
        // that has already cleared. Only this request gets the single try; the link's
        // setting for its other users stays as it is. The request runs under the link's
        // lock and takes the device lock inside: that is safe only because the device
        // lock is held already (the order stays device, then link).
        BASE_COMM& link = Link();
        bool ok = link.Request_With_Retry(1, [&] {
            csCMD.Assert_Held_By_Me("CMD_Write_PW_Protection_Disable");
            return CMD_write_para(0, 5, 97, 4);
        });
        if (!ok) Raise("Write P5-97 failed!");
        int32_t result = 0;
        if (!CMD_read_para(0, 5, 97, result)) Raise("Read P5-97 result failed!");
        if (result != 0x1004)
            Raise(IniCfg::Get_Msg("ParaForm_F", 1115, "Clear password failed!") + "<br>" +
                  IniCfg::Get_Msg("ParaForm_F", result, "Clear Password Error! Error Code" + std::to_string(result)));
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    } catch (...) {
        return Cmd_Fail("UNKE");
    }
}

// ---------------- PROFINET ----------------
bool DEVICE_CMD::Read_Profitnet(int axis, int index, std::string& text, const char* name)
{
    try {
        int32_t v = 0;
        if (!CMD_read_para_N(axis, 9, index, 1, &v)) Raise(Get_Last_Error());
        const uint32_t u = uint32_t(v);
        char b[20];
        std::snprintf(b, sizeof b, "%u.%u.%u.%u", u >> 24, (u >> 16) & 0xFF, (u >> 8) & 0xFF, u & 0xFF);
        text = b;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(name, e.what(), __LINE__);
    }
}

bool DEVICE_CMD::CMD_Read_Profitnet_IP_Text(int axis, std::string& text)
{
    return Read_Profitnet(axis, 53, text, "CMD_Read_Profitnet_IP_Text");
}
bool DEVICE_CMD::CMD_Read_Profitnet_Mask_Text(int axis, std::string& text)
{
    return Read_Profitnet(axis, 54, text, "CMD_Read_Profitnet_Mask_Text");
}
bool DEVICE_CMD::CMD_Read_Profitnet_Gateway_Text(int axis, std::string& text)
{
    return Read_Profitnet(axis, 55, text, "CMD_Read_Profitnet_Gateway_Text");
}

bool DEVICE_CMD::CMD_Write_Profitnet_IP(int axis, int32_t o1, int32_t o2, int32_t o3, int32_t o4)
{
    try {
        for (int32_t o : {o1, o2, o3, o4})
            if (o < 0 || o > 255) Raise("PROFITNET IP octet out of range (0 to 255)!");
        const uint32_t packed = uint32_t(o1) << 24 | uint32_t(o2) << 16 | uint32_t(o3) << 8 | uint32_t(o4);
        if (!CMD_write_para(axis, 9, 53, int32_t(packed))) Raise(Get_Last_Error());
        // The activation and its answer belong together (the answer is read from the
        // command register, where another thread's query would leave its own).
        std::lock_guard hold(csCMD);
        if (!CMD_write_para(axis, 2, 8, ACTIVATE_IP)) Raise(Get_Last_Error());
        platform::sleep_ms(45);
        int32_t ans = 0;
        if (!CMD_read_para(axis, 2, 8, ans)) Raise(Get_Last_Error());
        if (ans != 0) Raise("PROFITNET IP active failed! Error Code=" + std::to_string(ans));
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}
