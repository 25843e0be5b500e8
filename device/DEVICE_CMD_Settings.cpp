#include "device/DEVICE_CMD_Settings.h"

#include "Communication/Comm_Settings.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"

#include <algorithm>
#include <vector>

namespace {
// The fixed codes of the command register: queries, commands and the done answer.
constexpr uint32_t kPublic[] = {1, 5, 6, 7, 10, 12, 271, 329, 330, 331, 333, 501, 999};
constexpr uint16_t kDefaults[8] = {2711, 1123, 1356, 2468, 3579, 4812, 4813, 5217};
const char* const kFtpSection = "Drive_FTP";

bool usable(const std::vector<uint32_t>& v)
{
    if (v.size() != 8) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == 0 || v[i] > 0xFFFF || DEVICE_CMD_Settings::Is_Public_Code(v[i])) return false;
        for (size_t k = 0; k < i; ++k)
            if (v[k] == v[i]) return false;
    }
    return true;
}
} // namespace

bool DEVICE_CMD_Settings::Is_Public_Code(uint32_t v)
{
    return std::find(std::begin(kPublic), std::end(kPublic), v) != std::end(kPublic);
}

Cmd_Reg_Codes DEVICE_CMD_Settings::Codes()
{
    std::vector<uint32_t> v = Comm_Settings::Protection_Codes();
    uint16_t c[8];
    for (int i = 0; i < 8; ++i) c[i] = usable(v) ? uint16_t(v[size_t(i)]) : kDefaults[i];
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
}

bool DEVICE_CMD_Settings::Is_Protection_Code(int64_t v)
{
    const Cmd_Reg_Codes c = Codes();
    for (uint16_t x : {c.Protected_Access, c.Hidden_Groups, c.PR_Write, c.Burn, c.Data_Array, c.Private_On,
                       c.Private_Off, c.PM_Write})
        if (v == x) return true;
    return false;
}

uint16_t DEVICE_CMD_Settings::Ftp_Port()
{
    if (!IniCfg::pAppIni) return 21;
    int p = IniCfg::pAppIni->ReadInteger(kFtpSection, "Port", 21);
    return (p > 0 && p <= 0xFFFF) ? uint16_t(p) : uint16_t(21);
}

std::string DEVICE_CMD_Settings::Ftp_User()
{
    return IniCfg::pAppIni ? IniCfg::pAppIni->ReadString(kFtpSection, "User", "") : std::string();
}

std::string DEVICE_CMD_Settings::Ftp_Password()
{
    return IniCfg::pAppIni ? IniCfg::pAppIni->ReadString(kFtpSection, "Password", "") : std::string();
}

std::filesystem::path DEVICE_CMD_Settings::HWC_Read_Dump_File()
{
    const std::string name = IniCfg::pAppIni ? IniCfg::pAppIni->ReadString("HWconfig", "Read_Dump_File", "") : "";
    if (name.empty()) return {};
    return platform::AppPaths::user_path(name);
}
