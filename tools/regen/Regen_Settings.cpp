/*
 * Reads the calculator's file names from the application INI anew on each call and places them in
 * the user folder; an empty name gives an empty path.
 */
#include "tools/regen/Regen_Settings.h"

#include "app/IniCfg.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <string>

namespace {

std::filesystem::path in_user_folder(const std::string& name)
{
    if (name.empty()) return {};
    return platform::AppPaths::user_path(name);
}

std::string setting(const std::string& key, const std::string& def)
{
    return IniCfg::pAppIni ? IniCfg::pAppIni->ReadString("RegeCalc", key, def) : def;
}

} // namespace

namespace Regen_Settings {

std::filesystem::path Debug_Log_Path()
{
    // Read with an empty default, so a missing entry and an empty one both end at the standard
    // name.
    const std::string name = setting("Debug_Log", "");
    return in_user_folder(name.empty() ? "RegeCalc_Debug.ini" : name);
}

std::filesystem::path Sample_Path(int n)
{
    if (n < 1 || n > 4) return {};
    return in_user_folder(setting("Sample_" + std::to_string(n), ""));
}

} // namespace Regen_Settings
