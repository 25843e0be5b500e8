/*
 * Turns each entry of a task folder into a Task_Stat by reading its stat file whole and parsing it
 * as one line. read_tasks() lists the folder and hands each text to parse_task_stat(), which finds
 * the name by its brackets and splits only what follows. An entry that fails at either step is
 * dropped, so one bad thread does not spoil the list.
 */
#include "platform/Proc_Threads.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace platform {
namespace {

// Succeeds only when the whole text is a number: "12" passes, while "12x", "+12" and the empty
// text fail.
template <class T>
bool to_number(std::string_view s, T& v)
{
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at single blanks, as the kernel writes the fields after the name.
std::vector<std::string_view> fields_of(std::string_view s)
{
    // The views point into the caller's line, which must outlive them.
    std::vector<std::string_view> f;
    while (!s.empty()) {
        auto sp = s.find(' ');
        f.push_back(s.substr(0, sp));
        if (sp == std::string_view::npos) break;
        s.remove_prefix(sp + 1);
    }
    return f;
}

} // namespace

bool parse_task_stat(std::string_view line, Task_Stat& out)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\0')) line.remove_suffix(1);
    const auto open = line.find(" (");
    const auto close = line.rfind(')');
    // For "42 (a) b) S", open is 2 and close is 8, so the name is the four characters "a) b".
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) return false;
    Task_Stat t;
    if (!to_number(line.substr(0, open), t.tid) || t.tid == 0) return false;
    t.comm = std::string(line.substr(open + 2, close - open - 2));
    if (close + 2 > line.size() || line[close + 1] != ' ') return false;
    const auto f = fields_of(line.substr(close + 2));
    // f[0] is field 3 (state); priority is field 18 and nice field 19.
    constexpr size_t kPriority = 18 - 3, kNice = 19 - 3;
    if (f.size() <= kNice || f[0].size() != 1) return false;
    t.state = f[0][0];
    if (!to_number(f[kPriority], t.priority) || !to_number(f[kNice], t.nice)) return false;
    out = std::move(t);
    return true;
}

Task_List read_tasks(const std::filesystem::path& task_dir)
{
    Task_List list;
    DIR* d = ::opendir(task_dir.c_str());
    if (!d) {
        list.status = Task_List_Status::No_Task_Folder;
        return list;
    }
    while (dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        std::ifstream in(task_dir / std::string(name) / "stat", std::ios::binary);
        if (!in) continue;   // the thread ended since the listing
        std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Task_Stat t;
        if (parse_task_stat(line, t)) list.tasks.push_back(std::move(t));
    }
    ::closedir(d);
    // An ended thread only shortens the list; the status changes when nothing at all is left.
    if (list.tasks.empty()) list.status = Task_List_Status::No_Readable_Task;
    return list;
}

uint32_t current_tid() { return static_cast<uint32_t>(::gettid()); }

} // namespace platform
