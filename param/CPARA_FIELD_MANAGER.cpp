#include "param/CPARA_FIELD_MANAGER.h"

#include "app/ErrMsg.h"
#include "platform/AppPaths.h"

#include <atomic>
#include <cstdint>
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

// Counts the Free_All calls, so an open scope never hands out a file that was freed.
std::atomic<uint64_t> g_freed{0};

// The answers kept on this thread while a lookup scope is open.
struct Scope_Memo {
    struct Answer {
        std::string family;
        int lang;
        platform::IniFile* file;
    };
    int depth = 0;
    uint64_t freed = 0;
    std::vector<Answer> answers;
};
thread_local Scope_Memo t_memo;

platform::IniFile* Look_Up(const std::string& family, int lang);

} // namespace

CPARA_FIELD_MANAGER::Lookup_Scope::Lookup_Scope()
{
    if (t_memo.depth++ == 0) {
        t_memo.answers.clear();
        t_memo.freed = g_freed.load();
    }
}

CPARA_FIELD_MANAGER::Lookup_Scope::~Lookup_Scope()
{
    if (--t_memo.depth == 0) t_memo.answers.clear();
}

platform::IniFile* CPARA_FIELD_MANAGER::Get_Lang_File(const std::string& family, int lang)
{
    if (t_memo.depth == 0) return Look_Up(family, lang);
    const uint64_t freed = g_freed.load();
    if (t_memo.freed != freed) {
        t_memo.answers.clear();
        t_memo.freed = freed;
    }
    for (const auto& a : t_memo.answers)
        if (a.lang == lang && a.family == family) return a.file;
    platform::IniFile* file = Look_Up(family, lang);
    // Freed while it was looked up: not kept, the next ask looks again.
    if (g_freed.load() == freed) t_memo.answers.push_back({family, lang, file});
    return file;
}

namespace {

platform::IniFile* Look_Up(const std::string& family, int lang)
{
    using M = CPARA_FIELD_MANAGER;
    const std::string key = family + "\\ParaField_" + std::to_string(lang) + ".ini";
    const std::string fallback_key = family + "\\ParaField_0.ini";
    std::lock_guard lock(M::csLang_Files);
    auto& list = M::Lang_File_List;
    platform::IniFile* hit = nullptr;
    platform::IniFile* fallback = nullptr;
    // The last matching entry counts.
    for (const auto& e : list) {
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
        list.push_back({key, std::make_unique<platform::IniFile>(own)});
        return list.back().file.get();
    }
    if (fallback) return fallback;
    const auto zero = lang_path(fallback_key);
    if (file_exists(zero)) {
        // Kept under the language asked for, so the next request finds it at once.
        list.push_back({key, std::make_unique<platform::IniFile>(zero)});
        return list.back().file.get();
    }
    return nullptr;
}

} // namespace

void CPARA_FIELD_MANAGER::Free_All()
{
    std::lock_guard lock(csLang_Files);
    ++g_freed;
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
