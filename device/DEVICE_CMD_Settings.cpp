#include "device/DEVICE_CMD_Settings.h"

#include "Communication/Comm_Settings.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"

namespace {
const char* const kFtpSection = "Drive_FTP";
} // namespace

bool DEVICE_CMD_Settings::Is_Public_Code(uint32_t v) { return Comm_Settings::Is_Public_Code(v); }

Cmd_Reg_Codes DEVICE_CMD_Settings::Codes()
{
    const auto c = Comm_Settings::Protection_Codes();
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
}

bool DEVICE_CMD_Settings::Is_Protection_Code(int64_t v)
{
    return v >= 0 && v <= 0xFFFF && Comm_Settings::Is_Protection_Code(uint32_t(v));
}

Table_Reg_Codes DEVICE_CMD_Settings::Table_Codes()
{
    const auto c = Comm_Settings::Table_Codes();
    return {c[0], c[1], c[2]};
}

bool DEVICE_CMD_Settings::Is_Table_Code(int64_t v)
{
    return v >= 0 && v <= 0xFFFF && Comm_Settings::Is_Table_Code(uint32_t(v));
}

int32_t DEVICE_CMD_Settings::Switch_Code() { return Comm_Settings::Switch_Code(); }

bool DEVICE_CMD_Settings::Is_Switch_Code(int64_t v)
{
    return v >= 0 && v <= 0xFFFF && Comm_Settings::Is_Switch_Code(uint32_t(v));
}

bool DEVICE_CMD_Settings::Is_Soft_Input_Code(int64_t v)
{
    return v >= 0 && v <= 0xFFFF && Comm_Settings::Is_Soft_Input_Code(uint32_t(v));
}

Encoder_Reg_Codes DEVICE_CMD_Settings::Encoder_Codes()
{
    const auto c = Comm_Settings::Encoder_Codes();
    return {c[0], c[1], c[2], c[3]};
}

Eeprom_Reg_Codes DEVICE_CMD_Settings::Eeprom_Codes()
{
    const auto c = Comm_Settings::Eeprom_Codes();
    return {c[0], c[1]};
}

bool DEVICE_CMD_Settings::Is_Encoder_Secret(int group, int index, int64_t v)
{
    if (v < 0 || v > 0xFFFF) return false;
    if (group == 2 && index == 8)
        return Comm_Settings::Is_Encoder_Access_Code(uint32_t(v)) || Comm_Settings::Is_Eeprom_Code(uint32_t(v));
    if (group == -2 && index == 19) return Comm_Settings::Is_Encoder_Unlock_Word(uint32_t(v));
    return false;
}

uint16_t DEVICE_CMD_Settings::Ftp_Port()
{
    if (!IniCfg::pAppIni) return 21;
    int p = IniCfg::pAppIni->ReadInteger(kFtpSection, "Port", 21);
    return (p > 0 && p <= 0xFFFF) ? uint16_t(p) : uint16_t(21);
}

std::string DEVICE_CMD_Settings::Ftp_User(const std::string& fallback)
{
    return IniCfg::pAppIni ? IniCfg::pAppIni->ReadString(kFtpSection, "User", fallback) : fallback;
}

std::string DEVICE_CMD_Settings::Ftp_Password(const std::string& fallback)
{
    return IniCfg::pAppIni ? IniCfg::pAppIni->ReadString(kFtpSection, "Password", fallback) : fallback;
}

std::filesystem::path DEVICE_CMD_Settings::HWC_Read_Dump_File()
{
    const std::string name = IniCfg::pAppIni ? IniCfg::pAppIni->ReadString("HWconfig", "Read_Dump_File", "") : "";
    if (name.empty()) return {};
    return platform::AppPaths::user_path(name);
}
