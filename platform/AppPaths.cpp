/*
 * Works out the program folder and the user data folder, and turns relative names into paths below
 * them. The program folder is the override or else the folder of the running executable; the user
 * folder is the override, the cached choice, or a choice made on first need by whether the program
 * folder is writable. The seeding functions build on both and copy shipped defaults across. One
 * mutex guards the two overrides and the cache, and either setter clears the cache so that the
 * next request chooses again.
 */
#include "platform/AppPaths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::mutex g_m;
fs::path g_program_dir_override;
fs::path g_user_dir_override;
fs::path g_user_dir_cached;

// The running program's file does not change while it runs: its link is read once (the
// program folder is asked for row by row by the description lookups).
const fs::path& exe_link()
{
    // A failed read is remembered as an empty path, and exe_path then uses its fallback on each
    // call.
    static const fs::path link = [] {
        std::error_code ec;
        fs::path p = fs::read_symlink("/proc/self/exe", ec);
        return ec ? fs::path() : p;
    }();
    return link;
}

fs::path exe_path()
{
    const fs::path& p = exe_link();
    return p.empty() ? fs::current_path() / "Vadoz_Soft" : p;
}

// Making a file in a folder takes both write and search permission, hence the two flags.
bool dir_writable(const fs::path& p) { return ::access(p.c_str(), W_OK | X_OK) == 0; }

std::string to_native(std::string rel)
{
    // A backslash is an ordinary name character here, so "Data\PFDD\x.xml" must become
    // "Data/PFDD/x.xml" to name nested folders.
    for (auto& c : rel) if (c == '\\') c = '/';
    return rel;
}

} // namespace

fs::path AppPaths::program_file() { return exe_path(); }

fs::path AppPaths::program_dir()
{
    std::lock_guard lk(g_m);
    if (!g_program_dir_override.empty()) return g_program_dir_override;
    return exe_path().parent_path();
}

fs::path AppPaths::user_dir()
{
    // program_dir locks g_m itself and the mutex is not recursive, so this call must stay ahead of
    // the lock below.
    fs::path prog = program_dir();
    std::lock_guard lk(g_m);
    if (!g_user_dir_override.empty()) return g_user_dir_override;
    if (!g_user_dir_cached.empty()) return g_user_dir_cached;
    if (dir_writable(prog)) {
        g_user_dir_cached = prog;
    } else {
        fs::path base;
        // A variable that is set but empty counts as unset. With only HOME=/srv/u the result is
        // /srv/u/.local/share/Vadoz_Soft.
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
        else if (const char* h = std::getenv("HOME"); h && *h) base = fs::path(h) / ".local/share";
        else base = fs::temp_directory_path();
        g_user_dir_cached = base / "Vadoz_Soft";
        std::error_code ec;
        // A failure here is not reported: the path is cached and returned all the same, so its
        // existence is not guaranteed.
        fs::create_directories(g_user_dir_cached, ec);
    }
    return g_user_dir_cached;
}

// The argument must be relative: operator/ drops the left side when the right side begins with a
// separator.
fs::path AppPaths::program_path(const std::string& relative) { return program_dir() / to_native(relative); }

fs::path AppPaths::user_path(const std::string& relative) { return user_dir() / to_native(relative); }

fs::path AppPaths::seeded_user_file(const std::string& relative)
{
    fs::path user = user_path(relative);
    fs::path shipped = program_path(relative);
    std::error_code ec;
    // When both folders are the same there is nothing to copy, and a user file that exists is
    // never overwritten.
    if (user != shipped && !fs::exists(user, ec) && fs::exists(shipped, ec)) {
        fs::create_directories(user.parent_path(), ec);
        fs::copy_file(shipped, user, ec);
    }
    return user;
}

fs::path AppPaths::seeded_user_folder(const std::string& relative)
{
    fs::path user = user_path(relative);
    fs::path shipped = program_path(relative);
    std::error_code ec;
    // Seeding happens only while the user folder is absent; files removed from it later are not
    // refilled.
    if (user != shipped && !fs::exists(user, ec) && fs::is_directory(shipped, ec)) {
        fs::create_directories(user, ec);
        for (auto it = fs::directory_iterator(shipped, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            // Each file has its own error code, so one that cannot be copied does not end the
            // loop, which stops on ec.
            std::error_code fec;
            if (it->is_regular_file(fec)) fs::copy_file(it->path(), user / it->path().filename(), fec);
        }
    }
    return user;
}

fs::path AppPaths::set_program_dir(const fs::path& p)
{
    std::lock_guard lk(g_m);
    fs::path was = std::exchange(g_program_dir_override, p);
    // The cached user folder may have been chosen from the old program folder.
    g_user_dir_cached.clear();
    return was;
}

fs::path AppPaths::set_user_dir(const fs::path& p)
{
    std::lock_guard lk(g_m);
    fs::path was = std::exchange(g_user_dir_override, p);
    g_user_dir_cached.clear();
    return was;
}

bool safe_join(const fs::path& folder, const std::string& name, fs::path& out)
{
    if (name.empty() || name == "." || name == "..") return false;
    // Refusing '/' also keeps out absolute names, which operator/ below would put in place of the
    // folder.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // Control characters (NUL, line breaks, escapes, DEL, and the C1 range in UTF-8) make
    // names that logs, listings and dialogs show other than they are.
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return false;
        // U+0080 to U+009F are encoded as C2 80 to C2 9F, so C2 85 is refused while C2 A0 passes.
        if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return false;
    }
    if (name.size() >= 2 && name[1] == ':') return false;   // a drive letter
    out = folder / name;
    return true;
}

} // namespace platform
