#include "device/SupportDevices.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <memory>
#include <mutex>

namespace {

// The list is read once at start-up and only read afterwards; it is held by a shared
// pointer so that a reader on another thread keeps its copy alive even if the list is
// loaded again (as tests do).
std::mutex g_m;
std::shared_ptr<const platform::IniFile> g_ini;

std::shared_ptr<const platform::IniFile> current()
{
    std::lock_guard lk(g_m);
    return g_ini;
}

const char* const SERIES_ALL = "Series_ALL";
const char* const SERIES_SUPPORT = "Series_Support";

} // namespace

bool SupportDevices_Load_INI()
{
    try {
        auto ini = std::make_shared<const platform::IniFile>(platform::AppPaths::program_path("SupportDevices.ini"));
        std::lock_guard lk(g_m);
        g_ini = std::move(ini);
        return true;
    } catch (...) {
        return false;
    }
}

void SupportDevices_Get_All_Series(std::vector<std::string>& out)
{
    out.clear();
    if (auto ini = current()) out = ini->ReadSection(SERIES_ALL);
}

void SupportDevices_Get_Supported_Series(std::vector<std::string>& out)
{
    out.clear();
    if (auto ini = current()) out = ini->ReadSection(SERIES_SUPPORT);
}

void SupportDevices_Get_Models(const std::string& series_name, std::vector<std::string>& out)
{
    out.clear();
    if (auto ini = current()) out = ini->ReadSection(series_name);
}

bool SupportDevices_Get_Dev_ID(const std::string& series_name, const std::string& model_name, int16_t& series_type,
                               int16_t& sub_type)
{
    auto ini = current();
    if (!ini) return false;
    series_type = static_cast<int16_t>(ini->ReadInteger(SERIES_ALL, series_name, -1));
    sub_type = static_cast<int16_t>(ini->ReadInteger(series_name, model_name, -1));
    return series_type != -1 && sub_type != -1;
}

namespace {

bool first_key_with_value(const std::string& section, int value, int def, std::string& name)
{
    auto ini = current();
    if (!ini) return false;
    for (const auto& key : ini->ReadSection(section)) {
        if (ini->ReadInteger(section, key, def) == value) {
            name = key;
            return true;
        }
    }
    return false;
}

} // namespace

bool SupportDevices_Get_Series_Name(int series_type, std::string& name)
{
    return first_key_with_value(SERIES_ALL, series_type, -1, name);
}

bool SupportDevices_Get_Model_Name(const std::string& section, int sub_type, std::string& name)
{
    return first_key_with_value(section, sub_type, -1, name);
}

int SupportDevices_Get_Supported_Index(int series_type)
{
    try {
        auto ini = current();
        if (!ini) return 0;
        auto keys = ini->ReadSection(SERIES_SUPPORT);
        for (size_t i = 0; i < keys.size(); ++i)
            if (ini->ReadInteger(SERIES_SUPPORT, keys[i], 0) == series_type) return static_cast<int>(i);
        return 0;
    } catch (...) {
        return 0;
    }
}

bool SupportDevices_Is_Supported(int series_type)
{
    std::string unused;
    return first_key_with_value(SERIES_SUPPORT, series_type, -1, unused);
}
