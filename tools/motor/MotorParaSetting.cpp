// The motor parameter set: construction, reading from the drive, the predicates, the
// writers and the identification mode. The accessors are in MotorParaSetting_Access.cpp.
#include "tools/motor/MotorParaSetting.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "device/DEVICE_CMD_Settings.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdio>

namespace {

struct Para_Id {
    int group, index;
};
// The group and index of each entry of Items, in the order of MotorParaSetting::Para.
constexpr Para_Id kIds[MotorParaSetting::Para_Count] = {
    {-1, 20}, {-1, 33}, {1, 1},   {1, 37},  {-3, 0},  {-3, 3},  {-3, 4},  {-3, 5},  {-3, 9},  {-3, 22}, {-3, 24}, {-3, 28},
    {-3, 29}, {-3, 30}, {-3, 31}, {-3, 32}, {-3, 33}, {-3, 34}, {-3, 40}, {-3, 45}, {-3, 46}, {-3, 47}, {-3, 48}, {-3, 49},
};

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

std::string fmt_mon(const char* item, int32_t v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%s=%d( 0x%X)", item, v, unsigned(v));
    return b;
}

int32_t raw32(const CParaM_Item& item) { return int32_t(uint32_t(uint64_t(item.Get_Value_Raw()) & 0xFFFFFFFFu)); }

} // namespace

MotorParaSetting::MotorParaSetting(DEVICE_CMD* device) : pDev(device)
{
    for (int k = 0; k < Para_Count; ++k) Items[k].Set_GPID(kIds[k].group, kIds[k].index);
}

void MotorParaSetting::Add_Log_Text(const std::string& text)
{
    if (pLogList) pLogList(text);
}

bool MotorParaSetting::Fail(const std::string& text, const std::source_location& where)
{
    strLastError = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    return false;
}

bool MotorParaSetting::Is_Online() const { return pDev && pDev->Get_Comm() && pDev->Get_Comm()->Is_Open(); }

int MotorParaSetting::Config_Format() const { return pDev && pDev->DevInf.Is_Kip_Family() ? 3 : 2; }

void MotorParaSetting::Enable_PM_Write()
{
    if (!pDev->CMD_write_para(nAxis, 2, 8, DEVICE_CMD_Settings::Codes().PM_Write)) raise(pDev->Get_Last_Error());
}

bool MotorParaSetting::Is_Vel_EP_Drive() const { return pDev && pDev->DevInf.Get_Dev12_Code() == 0x70005; }
bool MotorParaSetting::Is_Bry_Drive() const { return pDev && pDev->DevInf.Get_Dev01_Code() == 0x30014; }
bool MotorParaSetting::Is_Orb_Drive() const { return pDev && pDev->DevInf.Get_Dev01_Code() == 0x30019; }

bool MotorParaSetting::Is_PM004_Applicable() const
{
    if (Is_Vel_EP_Drive() || Is_Bry_Drive()) return true;
    if (Get_PM003_U() != 0) return true;
    switch (Items[PM_000].Get_Value_Raw()) {
    case 0: return Has_Rotary_Resolution();
    case 2: return Has_Linear_Resolution();
    default: return true;
    }
}

bool MotorParaSetting::Is_PM005_Applicable() const
{
    if (Is_Vel_EP_Drive()) return Is_SinCos_Signal_Option();
    return Get_PM003_U() == 0 && nMon164_EncoderType == 4 && Get_PM003_X() == 1;
}

bool MotorParaSetting::Is_Hall_Sensor_Selectable() const
{
    if (!Is_Vel_EP_Drive()) return true;
    return Get_PM003_U() == 1 && (Is_Pulse_Signal_Option() || Is_SinCos_Signal_Option());
}

double MotorParaSetting::Get_Servo_Rated_Current() const
{
    const CParaM_Item& it = Items[H1_020];
    return double(it.Get_Value_Raw()) * std::pow(10.0, -it.Get_Decimal_Places());
}

// ---------------- reading ----------------
bool MotorParaSetting::ReadMotorParaConfig()
{
    try {
        if (!pDev) raise("Device object pointer is null!");
        const int format = Config_Format();
        for (Para p : {H1_020, H1_033, PM_000, PM_003, PM_004, PM_005, PM_022, PM_024, PM_028, PM_029, PM_030, PM_031,
                       PM_032, PM_033, PM_034, PM_040, PM_045, PM_046, PM_047, PM_048, PM_049, P1_037}) {
            if (p == PM_004) {
                Read_PM004_Config();
                continue;
            }
            uint16_t words[16] = {};
            if (!pDev->CMD_read_para_config(nAxis, kIds[p].group, kIds[p].index, 16, words)) raise(pDev->Get_Last_Error());
            Items[p].Set_Config(kIds[p].group, kIds[p].index, format, words);
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::ReadMotorPara()
{
    try {
        if (!Is_Online()) raise("It's off-line!");
        if (!pDev->CMD_enable_hidden_par(nAxis)) raise(pDev->Get_Last_Error());
        if (!ReadMotorParaConfig()) raise(strLastError);
        int32_t buf[10] = {};
        auto read = [&](int group, int index, int count) {
            if (!pDev->CMD_read_para_N(nAxis, group, index, count, buf)) raise(pDev->Get_Last_Error());
        };
        auto into = [&](Para p, int k) { Items[p].Set_Value(buf[k]); };
        read(-1, 20, 1), into(H1_020, 0);
        read(-1, 33, 1), into(H1_033, 0);
        read(1, 1, 1), into(P1_001, 0);
        read(-3, 0, 1), into(PM_000, 0);
        read(-3, 3, 3), into(PM_003, 0), into(PM_004, 1), into(PM_005, 2);
        read(-3, 9, 1), into(PM_009, 0);
        read(-3, 22, 3), into(PM_022, 0), into(PM_024, 2);   // PM.023 comes along and is dropped
        read(-3, 28, 7);
        for (int k = 0; k < 7; ++k) into(Para(PM_028 + k), k);
        read(-3, 45, 5);
        for (int k = 0; k < 5; ++k) into(Para(PM_045 + k), k);
        if (Is_Vel_EP_Drive()) read(-3, 40, 1), into(PM_040, 0);
        if (!pDev->CMD_disable_hidden_par(nAxis)) raise(pDev->Get_Last_Error());
        read(1, 37, 1), into(P1_037, 0);
        if (!pDev->CMD_read_monitor_data(nAxis, -164, nMon164_EncoderType)) raise(pDev->Get_Last_Error());
        if (!pDev->CMD_read_monitor_data(nAxis, -173, nMon173_Resolution)) raise(pDev->Get_Last_Error());
        if (Is_Vel_EP_Drive() || Is_Bry_Drive())
            if (!pDev->CMD_read_monitor_data(nAxis, -260, nMon260_SignalInfo)) raise(pDev->Get_Last_Error());
        Add_Log_Text(fmt_mon("164", nMon164_EncoderType));
        Add_Log_Text(fmt_mon("173", nMon173_Resolution));
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

// ---------------- writers ----------------
namespace {
const char* const kEnableNotice = "Write PM-Group Writable cmd";
}

bool MotorParaSetting::Write_Jog_Speed(int32_t speed)
{
    try {
        if (!pDev || !pDev->CMD_write_jog_speed(nAxis, speed)) raise("write jog speed failed!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::WriteMotorType()
{
    try {
        const int32_t v = raw32(Items[PM_000]);
        Add_Log_Text(kEnableNotice);
        Enable_PM_Write();
        Add_Log_Text("Write PM.000=" + std::to_string(v));
        if (!pDev->CMD_write_para(nAxis, -3, 0, v)) raise(pDev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::WriteIsThirdPartyMotorPara()
{
    try {
        if (!Is_Online()) raise("It's off-line!");
        Enable_PM_Write();
        const int32_t one = 1;
        if (!pDev->CMD_write_para_N(nAxis, -3, 13, 1, &one)) raise(pDev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::WriteTemperatureDetecPara()
{
    try {
        Enable_PM_Write();
        if (!pDev->CMD_write_para(nAxis, -3, 22, raw32(Items[PM_022]))) raise(pDev->Get_Last_Error());
        const int64_t type = Items[PM_022].Get_Value_Raw();
        if (type == 2 || type == 3)
            if (!pDev->CMD_write_para(nAxis, -3, 24, raw32(Items[PM_024]))) raise(pDev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::WriteRotatePara()
{
    try {
        int32_t pm009 = 0;
        if (!pDev->CMD_read_para_N(nAxis, -3, 9, 1, &pm009)) raise(pDev->Get_Last_Error());
        const int32_t v = (pm009 & 0xFFFB) | 0x0004;
        // Before this writer's own enable, as the drive has always been sent it: the
        // writers before it in the wizard's order have enabled the group already.
        if (!pDev->CMD_write_para(nAxis, -3, 9, v)) raise(pDev->Get_Last_Error());
        Add_Log_Text("Write OK PM.009=" + std::to_string(v));
        int32_t block[7];
        for (int k = 0; k < 7; ++k) block[k] = raw32(Items[PM_028 + k]);
        Enable_PM_Write();
        if (!pDev->CMD_write_para_N(nAxis, -3, 28, 7, block)) raise(pDev->Get_Last_Error());
        if (Is_PM040_Writable()) {
            const int32_t pm040 = raw32(Items[PM_040]);
            if (!pDev->CMD_write_para_N(nAxis, -3, 40, 1, &pm040)) raise(pDev->Get_Last_Error());
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::WriteLinearPara()
{
    try {
        Enable_PM_Write();
        for (Para p : {PM_046, PM_047, PM_048, PM_049})
            if (!pDev->CMD_write_para(nAxis, -3, kIds[p].index, raw32(Items[p]))) raise(pDev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::WriteFeedbackPara()
{
    try {
        const int32_t v = raw32(Items[PM_003]);
        Enable_PM_Write();
        if (!pDev->CMD_write_para_N(nAxis, -3, 3, 1, &v)) {
            Add_Log_Text("Write Failed! PM.003=" + std::to_string(v));
            raise(pDev->Get_Last_Error());
        }
        Add_Log_Text("Write OK PM.003=" + std::to_string(v));
        if (pDev->DevInf.Is_Kip_Family()) {
            int32_t a = 0, b = 0;
            if (!pDev->CMD_read_monitor_data(nAxis, -130, a) || !pDev->CMD_read_monitor_data(nAxis, -131, b))
                raise(pDev->Get_Last_Error());
            for (const auto& [index, value] : {std::pair{15, a}, std::pair{17, a}, std::pair{16, b}, std::pair{18, b}})
                if (!pDev->CMD_write_para_N(nAxis, -3, index, 1, &value)) raise(pDev->Get_Last_Error());
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::WriteFeedbackPara_Opt()
{
    try {
        const int32_t v = raw32(Items[PM_009]);
        Enable_PM_Write();
        if (!pDev->CMD_write_para_N(nAxis, -3, 9, 1, &v)) raise(pDev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::WriteResolutionPara()
{
    try {
        Add_Log_Text(kEnableNotice);
        Enable_PM_Write();
        auto write = [&](Para p, const char* line) {
            const int32_t v = raw32(Items[p]);
            Add_Log_Text(line + std::to_string(v));
            if (!pDev->CMD_write_para_N(nAxis, -3, kIds[p].index, 1, &v)) raise(pDev->Get_Last_Error());
        };
        if (Is_PM005_Applicable()) write(PM_005, "Write PM.05=");
        if (Is_PM004_Applicable()) write(PM_004, "Write PM.04=");
        if (Is_Linear_Motor_Type()) write(PM_045, "Write PM.45=");
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        Add_Log_Text(std::string("Error : ") + e.what());
        return false;
    }
}

bool MotorParaSetting::WriteIdentifyPara(int32_t value)
{
    try {
        if (!Is_Online()) raise("It's off-line!");
        Add_Log_Text(kEnableNotice);
        Enable_PM_Write();
        Add_Log_Text("Write PM.01=" + std::to_string(value));
        if (!pDev->CMD_write_para_N(nAxis, -3, 1, 1, &value)) raise(pDev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

// ---------------- identification mode ----------------
bool MotorParaSetting::Enable_Motor_IdentifyTuning()
{
    try {
        if (!Is_Online()) raise("It's off-line!");
        const bool vel_ep = Is_Vel_EP_Drive();
        if (vel_ep) {
            const int32_t word = (raw32(Items[P1_001]) & 0xF00) | 1;
            if (!pDev->CMD_Switch_Control_By_SW(nAxis, word)) raise("Switch to PR mode failed!");
            Add_Msg_Time("CMD_Switch_Control_By_SW mode new =" + std::to_string(word));
        }
        if (!pDev->CMD_write_para(nAxis, 2, 30, 1)) {
            const std::string reason = pDev->Get_Last_Error();
            // A drive left in PR mode after a failed start would surprise the user at the
            // next motion command: the saved mode goes back before the failure is told.
            if (vel_ep && pDev->CMD_Switch_Control_By_SW(nAxis, raw32(Items[P1_001])))
                Add_Msg_Time("CMD_Switch_Control_By_SW mode bk=" + std::to_string(Items[P1_001].Get_Value_Raw()));
            raise(reason);
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool MotorParaSetting::Disable_Motor_IdentifyTuning()
{
    try {
        if (!Is_Online()) raise("It's off-line!");
        if (!pDev->CMD_write_para(nAxis, 2, 30, -1)) raise(pDev->Get_Last_Error());
        if (Is_Vel_EP_Drive()) {
            if (!pDev->CMD_Switch_Control_By_SW(nAxis, raw32(Items[P1_001]))) raise("Switch to PR mode failed!");
            Add_Msg_Time("CMD_Switch_Control_By_SW mode bk=" + std::to_string(Items[P1_001].Get_Value_Raw()));
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

// ---------------- induction motors ----------------
bool MotorParaSetting::Setup_IM_Motor_Para_List()
{
    try {
        for (int i = 64; i <= 72; ++i) Add_Para(-3, i);
        if (!Read_Paras_From_Device()) raise("Read all paras' config. failed!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (const std::exception&) {
        return Fail("UNKE");
    }
}

bool MotorParaSetting::ReadIMPara()
{
    try {
        if (!pGroupDev || !pGroupDev->CMD_enable_hidden_par(nAxis)) raise("Enable Hidden Parameters failed!");
        int32_t v[9] = {};
        if (!pGroupDev->CMD_read_para_N(nAxis, -3, 64, 9, v)) raise(pDev ? pDev->Get_Last_Error() : std::string("UNKE"));
        for (int i = 65; i <= 72; ++i)
            if (CParaM_Item* it = Get_Para_By_GPID(-3, i)) it->Set_Value(v[i - 64]);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (const std::exception&) {
        return Fail("UNKE");
    }
}
