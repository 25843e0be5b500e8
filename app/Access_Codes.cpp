#include "app/Access_Codes.h"

#include "app/IniCfg.h"

namespace {
constexpr int kDevOptionsDefault = 4719;
constexpr const char* kRegeCalcDefault = "vkrg";
} // namespace

int Dev_Options_Unlock_Code()
{
    if (!IniCfg::pAppIni) return kDevOptionsDefault;
    return IniCfg::pAppIni->ReadInteger("Access", "DevOptions_Code", kDevOptionsDefault);
}

std::string RegeCalc_Code()
{
    if (!IniCfg::pAppIni) return kRegeCalcDefault;
    return IniCfg::pAppIni->ReadString("Access", "RegeCalc_Code", kRegeCalcDefault);
}
