#include "param/CPARA_FIELD_MANAGER.h"

#include "app/ErrMsg.h"
#include "platform/AppPaths.h"

#include <filesystem>

std::mutex CPARA_FIELD_MANAGER::csLang_Files;
std::vector<LANG_FILE_PAIR_DS> CPARA_FIELD_MANAGER::Lang_File_List;

namespace {

std::filesystem::path lang_path(const std::string& key)
{
    return platform::AppPaths::program_path("Language\\PFDD_LANG\\" + key);
}

bool file_exists(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

} // namespace

platform::IniFile* CPARA_FIELD_MANAGER::Get_Lang_File(const std::string& family, int lang)
{
    const std::string key = family + "\\ParaField_" + std::to_string(lang) + ".ini";
    const std::string fallback_key = family + "\\ParaField_0.ini";
    std::lock_guard lock(csLang_Files);
    platform::IniFile* hit = nullptr;
    platform::IniFile* fallback = nullptr;
    // The last matching entry counts.
    for (const auto& e : Lang_File_List) {
        if (e.key == key) hit = e.file.get();
        if (e.key == fallback_key) fallback = e.file.get();
    }
    if (hit) return hit;
    // Neither file is there without the family's folder: one question to the file system
    // instead of two. The descriptions are asked for row by row, and a family may ship
    // without language files.
    std::error_code ec;
    if (!std::filesystem::is_directory(lang_path(family), ec)) return fallback;

    const auto own = lang_path(key);
    if (file_exists(own)) {
        Lang_File_List.push_back({key, std::make_unique<platform::IniFile>(own)});
        return Lang_File_List.back().file.get();
    }
    if (fallback) return fallback;
    const auto zero = lang_path(fallback_key);
    if (file_exists(zero)) {
        // Kept under the language asked for, so the next request finds it at once.
        Lang_File_List.push_back({key, std::make_unique<platform::IniFile>(zero)});
        return Lang_File_List.back().file.get();
    }
    return nullptr;
}

void CPARA_FIELD_MANAGER::Free_All()
{
    std::lock_guard lock(csLang_Files);
    for (auto& e : Lang_File_List) e.file.reset();
    Lang_File_List.clear();
}

void CPARA_FIELD_MANAGER::Debug_Print()
{
    std::lock_guard lock(csLang_Files);
    ErrMsg::Log_Trace("====== CPARA_FIELD_MANAGER::Debug_Print ======");
    for (size_t i = 0; i < Lang_File_List.size(); ++i)
        ErrMsg::Log_Trace("[" + std::to_string(i) + "] file=" + Lang_File_List[i].key);
}
