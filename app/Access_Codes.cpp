#include "app/Access_Codes.h"

#include "app/IniCfg.h"

namespace {
constexpr int kDevOptionsDefault = 4719;
} // namespace

int Dev_Options_Unlock_Code()
{
    if (!IniCfg::pAppIni) return kDevOptionsDefault;
    return IniCfg::pAppIni->ReadInteger("Access", "DevOptions_Code", kDevOptionsDefault);
}
