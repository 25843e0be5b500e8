#include "app/ErrMsg.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Thread.h"
#include "platform/UiService.h"
#include "platform/WholeFile.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <regex>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

Guarded_Text ErrMsg::Last_Msg_Text;
Guarded_Text ErrMsg::Last_Err_Text;

namespace {

// The calling thread's stores are numbered; an operation begins at a number, and the
// thread's own copy of a text counts for it only when stored after that number.
struct Own_Copy {
    std::string text;
    uint64_t stored = 0;
};

struct Thread_Texts {
    uint64_t serial = 0;   // the last number given on this thread
    uint64_t begun = 0;    // where the outermost current operation began; 0: none
    // The thread's copies, by text (the shared texts are program-wide objects).
    std::map<const Guarded_Text*, Own_Copy> copies;
};

Thread_Texts& thread_texts()
{
    thread_local Thread_Texts t;
    return t;
}

} // namespace

// A nested operation is part of the one around it: a modal box that a failing handler
// opens shows that handler's failure, and its own events run nested in the handler's.
Guarded_Text::Operation::Operation() : outermost_(thread_texts().begun == 0)
{
    Thread_Texts& t = thread_texts();
    if (outermost_) t.begun = ++t.serial;
}

Guarded_Text::Operation::~Operation()
{
    if (outermost_) thread_texts().begun = 0;
}

Guarded_Text& Guarded_Text::operator=(const std::string& s)
{
    Thread_Texts& t = thread_texts();
    t.copies[this] = Own_Copy{s, ++t.serial};
    std::lock_guard lk(m_);
    s_ = s;
    return *this;
}

std::string Guarded_Text::get_own() const
{
    const Thread_Texts& t = thread_texts();
    const auto it = t.copies.find(this);
    if (it == t.copies.end() || it->second.stored <= t.begun) return {};
    return it->second.text;
}

std::atomic<uint32_t> ErrMsg::TT[100] = {};

namespace {

// All log state lives behind one lock. Message boxes are shown only after it is released:
// a box waits for the user, and every thread that logs would wait with it.
std::recursive_mutex g_log_m;
std::FILE* g_log = nullptr;
fs::path g_log_dir;
fs::path g_log_path;
std::string g_date_section;
std::string g_current_section;   // the section the file's last line belongs to
uint32_t g_last_tick = 0;
int g_same_tick = 0;

struct Now {
    int year, month, day, hour, minute, second, ms;
};

Now now()
{
    auto tp = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&t, &tm);
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000);
    return Now{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...)
{
    va_list ap;
    va_start(ap, f);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, f, ap);
    va_end(ap);
    std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(s.data(), s.size() + 1, f, ap2);
    va_end(ap2);
    return s;
}

// "yyyy/mm/dd:hh:mm:ss"
std::string start_end_time()
{
    Now n = now();
    return fmt("%04d/%02d/%02d:%02d:%02d:%02d", n.year, n.month, n.day, n.hour, n.minute, n.second);
}

// The date and time text of the flushed messages (short date and long time).
std::string date_time_text()
{
    Now n = now();
    return fmt("%04d/%02d/%02d %02d:%02d:%02d", n.year, n.month, n.day, n.hour, n.minute, n.second);
}

// The name of the last section header in the file ("" when there is none).
std::string last_section_of(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') last = line.substr(1, line.size() - 2);
    }
    return last;
}

bool open_file_locked()
{
    g_log = std::fopen(g_log_path.c_str(), "ab");
    if (!g_log) return false;
    g_current_section = last_section_of(g_log_path);
    return true;
}

// Appends one entry, with a section header first when the section changes. Key and value
// are escaped so that the entry stays on its one line: a line break in a text would
// otherwise start a line of its own, which may read as a section header.
// The line breaks that the program's texts write as "<br>" (in any letter case), made real
// line breaks where a text is shown in a box or logged: no "<br>" reaches a person as such
// (the message pane's window does the same for its lines).
std::string replace_br(const std::string& text)
{
    if (text.find('<') == std::string::npos) return text;
    static const std::regex br("<br>", std::regex::icase);
    return std::regex_replace(text, br, "\n");
}

void write_entry_locked(const std::string& section, const std::string& key, const std::string& raw_value)
{
    const std::string value = replace_br(raw_value);
    if (!g_log) return;
    std::string out;
    if (section != g_current_section) {
        out += "[" + section + "]\n";
        g_current_section = section;
    }
    out += ErrMsg::Escape_Log_Text(key) + "=" + ErrMsg::Escape_Log_Text(value) + "\n";
    std::fwrite(out.data(), 1, out.size(), g_log);
    std::fflush(g_log);
}

} // namespace

std::string ErrMsg::Escape_Log_Text(const std::string& text)
{
    // The runs between the characters to escape are copied whole: entries are written for
    // every failure, some of them long. The characters are looked for by a plain scan
    // (find_first_of searches its set once for every character of the text).
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    const auto special = [](char c) { return c == '\\' || c == '\n' || c == '\r'; };
    size_t from = 0;
    for (size_t at = 0; at < n; ++at) {
        const char c = text[at];
        if (!special(c)) continue;
        out.append(text, from, at - from);
        out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : "\\r";
        from = at + 1;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string ErrMsg::Trace_Key(int year, int month, int day, int hour, int minute, int second, int ms, uint32_t tick,
                              int same)
{
    // Written digit by digit: every trace entry has a key, and printing it with a format
    // cost a good part of the entry.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0 || same < 0)
        return fmt("%04d%02d%02d.%02d%02d%02d.%03d", year, month, day, hour, minute, second, ms) +
               fmt(".%lu.%d", static_cast<unsigned long>(tick), same);
    char buf[96];
    char* p = buf;
    const auto put = [&p](unsigned long v, int width) {
        char digits[24];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (k < width) digits[k++] = '0';
        while (k > 0) *p++ = digits[--k];
    };
    put(static_cast<unsigned long>(year), 4);
    put(static_cast<unsigned long>(month), 2);
    put(static_cast<unsigned long>(day), 2);
    *p++ = '.';
    put(static_cast<unsigned long>(hour), 2);
    put(static_cast<unsigned long>(minute), 2);
    put(static_cast<unsigned long>(second), 2);
    *p++ = '.';
    put(static_cast<unsigned long>(ms), 3);
    *p++ = '.';
    put(static_cast<unsigned long>(tick), 1);
    *p++ = '.';
    put(static_cast<unsigned long>(same), 1);
    return std::string(buf, p);
}

std::string ErrMsg::Unescape_Log_Text(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char n = text[i + 1];
            if (n == 'n' || n == 'r' || n == '\\') {
                out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        out += c;   // a lone backslash (from a log written before escaping) stays as it is
    }
    return out;
}

std::string ErrMsg::Log_File_Name(int year, int month, int day)
{
    return fmt("Log%04d%02d-%d.log", year, month, day / 7 + 1);
}

std::string ErrMsg::Log_Aside_Name(int year, int month, int day, int counter)
{
    return fmt("Log%04d%02d-%d-%d.log", year, month, day / 7 + 1, counter);
}

fs::path ErrMsg::Get_Log_Dir()
{
    std::lock_guard lk(g_log_m);
    return g_log_dir;
}

void ErrMsg::Set_Log_Dir(const fs::path& dir)
{
    std::lock_guard lk(g_log_m);
    g_log_dir = dir;
}

bool ErrMsg::Is_Open()
{
    std::lock_guard lk(g_log_m);
    return g_log != nullptr;
}

fs::path ErrMsg::Log_File_Path()
{
    std::lock_guard lk(g_log_m);
    return g_log_path;
}

std::string ErrMsg::Log_Date_Section()
{
    std::lock_guard lk(g_log_m);
    return g_date_section;
}

namespace {

// Opens the log under the lock. Returns the text of the message box to show when the
// log cannot be opened, or "" when it is open; the caller shows it after the lock is
// released, as the box waits for the user.
std::string start_log_locked(const std::string& caller)
{
    if (g_log) return {};
    if (g_log_dir.string().size() < 2) g_log_dir = platform::AppPaths::user_dir() / "Log";
    std::error_code ec;
    fs::create_directories(g_log_dir, ec);
    if (!fs::is_directory(g_log_dir, ec)) return "Open Log INI Failed!";
    Now n = now();
    g_date_section = fmt("%04d%02d%02d", n.year, n.month, n.day);
    g_log_path = g_log_dir / ErrMsg::Log_File_Name(n.year, n.month, n.day);
    if (fs::exists(g_log_path, ec)) {
        auto size = fs::file_size(g_log_path, ec);
        if (!ec && size > 3000000) {
            for (int i = 1; i <= 100; ++i) {
                fs::path aside = g_log_dir / ErrMsg::Log_Aside_Name(n.year, n.month, n.day, i);
                if (!fs::exists(aside, ec)) {
                    fs::rename(g_log_path, aside, ec);
                    break;
                }
            }
        }
    }
    if (!open_file_locked()) return "Open Log INI Failed!";
    write_entry_locked("Trace", fmt("AppStart-A-%lu", static_cast<unsigned long>(platform::tick_count())), "[APPOPEN]");
    write_entry_locked("Trace", fmt("AppStart-%lu", static_cast<unsigned long>(platform::tick_count())),
                       start_end_time() + " : " + caller);
    return {};
}

} // namespace

void ErrMsg::StartLog(const std::string& caller)
{
    std::string failure;
    {
        std::lock_guard lk(g_log_m);
        failure = start_log_locked(caller);
    }
    if (!failure.empty()) MyShowMessage(failure, "");
}

void ErrMsg::EndLog(const std::string& /*caller*/)
{
    {
        std::lock_guard lk(g_log_m);
        if (!g_log) return;
        write_entry_locked("Trace", fmt("AppEnd-%lu", static_cast<unsigned long>(platform::tick_count())), start_end_time());
        write_entry_locked("Trace", fmt("AppEnd-A-%lu", static_cast<unsigned long>(platform::tick_count())), "[/APPOPEN]");
        int rc = std::fclose(g_log);
        g_log = nullptr;
        if (rc == 0) return;
    }
    MyShowMessage("ErrMsg::EndLog()", "");
}

void ErrMsg::Log_Trace(const std::string& text)
{
    std::string failure;
    try {
        std::lock_guard lk(g_log_m);
        if (!g_log) {
            failure = start_log_locked("Auto star ErrMsg...");
            if (g_log) {
                platform::sleep_ms(10);
                write_entry_locked("Trace", fmt("AutoNew-%lu", static_cast<unsigned long>(platform::tick_count())), "YES");
                platform::sleep_ms(5);
            }
        }
        if (g_log) {
            uint32_t tick = platform::tick_count();
            if (tick == g_last_tick) ++g_same_tick;
            else g_same_tick = 0;
            Now n = now();
            write_entry_locked("Trace",
                               ErrMsg::Trace_Key(n.year, n.month, n.day, n.hour, n.minute, n.second, n.ms, tick, g_same_tick),
                               text);
            // Keyed on the tick of this entry, so that a later entry of the same tick gets
            // the next counter and keys stay unique.
            g_last_tick = tick;
        }
    } catch (...) {
        // A trace entry that cannot be written is lost; the caller goes on.
    }
    if (!failure.empty()) MyShowMessage(failure, "");
}

void ErrMsg::Log_Msg_Flush(const std::string& text)
{
    Last_Err_Text = text;
    try {
        std::lock_guard lk(g_log_m);
        if (!g_log) return;
        std::string key = date_time_text() + ":" + std::to_string(platform::tick_count());
        write_entry_locked("Trace", key, text);
        write_entry_locked(g_date_section, key, text);
    } catch (...) {
    }
}

bool ErrMsg::Clear_Trace()
{
    std::lock_guard lk(g_log_m);
    if (!g_log) return false;
    std::fclose(g_log);
    g_log = nullptr;
    // Keep every section but "Trace", of this run and of earlier runs alike.
    std::string kept;
    bool read_ok = false;
    {
        std::ifstream in(g_log_path, std::ios::binary);
        read_ok = static_cast<bool>(in);
        std::string line;
        bool in_trace = false;
        while (std::getline(in, line)) {
            std::string bare = line;
            if (!bare.empty() && bare.back() == '\r') bare.pop_back();
            if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']')
                in_trace = bare.substr(1, bare.size() - 2) == "Trace";
            if (!in_trace) kept += line + "\n";
        }
        read_ok = read_ok && in.eof() && !in.bad();
    }
    // The old log goes only when its replacement is whole: otherwise the date sections
    // of earlier runs would be lost with it.
    const bool ok = read_ok && platform::write_whole_file(g_log_path.string(), kept);
    if (!open_file_locked()) return false;
    if (!ok) write_entry_locked("Trace", fmt("ClearTrace-%lu", static_cast<unsigned long>(platform::tick_count())),
                                "ErrMsg::Clear_Trace(): the log could not be rewritten; it is kept as it was.");
    return ok;
}

void ErrMsg::Log_Err(int code, const std::string& text, const std::string& first, const std::string& second, int line)
{
    Log_Trace(fmt("(%d): %s %s::%s in #L%d", code, text.c_str(), first.c_str(), second.c_str(), line));
}

void ErrMsg::Log_Err_Src(int code, const std::string& text, const std::string& first, const std::string& second, int line)
{
    Log_Trace(fmt("(%d): %s in #L%d of %s in %s", code, text.c_str(), line, second.c_str(), first.c_str()));
}

namespace {

// The first and second text of an error record that names its calling function.
std::pair<std::string, std::string> name_texts(ErrMsg::Name_At at, const std::source_location& where)
{
    const std::string name(ErrMsg::Function_Name(where.function_name()));
    switch (at) {
    case ErrMsg::Name_At::First:
        return {name, ""};
    case ErrMsg::Name_At::Split: {
        // The class is everything before the last "::" outside template arguments.
        size_t cut = std::string::npos;
        int depth = 0;
        for (size_t i = 0; i + 1 < name.size(); ++i) {
            if (name[i] == '<' || name[i] == '(') ++depth;
            else if (name[i] == '>' || name[i] == ')') --depth;
            else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i;
        }
        if (cut == std::string::npos) return {"", name};
        return {name.substr(0, cut), name.substr(cut + 2)};
    }
    case ErrMsg::Name_At::Second:
        break;
    }
    return {"", name};
}

} // namespace

void ErrMsg::Log_Err(int code, const std::string& text, Name_At at, const std::source_location& where)
{
    const auto [first, second] = name_texts(at, where);
    Log_Err(code, text, first, second, static_cast<int>(where.line()));
}

void ErrMsg::Log_Err_Src(int code, const std::string& text, Name_At at, const std::source_location& where)
{
    const auto [first, second] = name_texts(at, where);
    Log_Err_Src(code, text, first, second, static_cast<int>(where.line()));
}

void ErrMsg::Debug_Show_TT(int first, int last, const std::string& title)
{
    if (first < 0 || first >= 100 || last >= 100 || first > last) {
        Log_Trace(fmt("ErrMsg::Debug_Show_TT() of error range: start%d, end=%d, ", first, last));
        return;
    }
    // One snapshot of the entries, so each difference matches the values printed.
    uint32_t tt[100] = {};
    for (int i = first; i <= last; ++i) tt[i] = TT[i].load(std::memory_order_relaxed);
    std::string diffs;
    std::string values = "    " + fmt("TT[%d]=%lu, ", first, static_cast<unsigned long>(tt[first]));
    for (int i = first + 1; i <= last; ++i) {
        diffs += fmt("dTT_%d=%d, ", i, static_cast<int>(tt[i] - tt[i - 1]));
        values += fmt("TT[%d]=%lu, ", i, static_cast<unsigned long>(tt[i]));
    }
    Log_Trace("");
    Log_Trace(title + ":" + diffs);
    Log_Trace(values);
}

void ErrMsg::Install_Thread_Reporter()
{
    platform::set_thread_error_reporter([](const std::string& name, const std::string& text) {
        ErrMsg::Log_Err(text == "UNKE" ? 404 : 400, text, "", name + "::Execute", 0);
    });
}

void ErrMsg::Install_Ini_Reporter()
{
    platform::set_ini_refusal_reporter(
        [](const std::string& text) { ErrMsg::Log_Err(400, text, "", "IniFile::WriteString", 0); });
}

void MyShowMessage(const std::string& text, const std::string& detail)
{
    ErrMsg::Last_Msg_Text = text;
    try {
        platform::ui().show_message(replace_br(text), detail);
    } catch (const std::exception& e) {
        ErrMsg::Log_Msg_Flush(std::string("MyShowMessage() exception: ") + e.what());
    } catch (...) {
        ErrMsg::Log_Msg_Flush("MyShowMessage() exception!");
    }
}

int MyShowMessage_Dlg(const std::string& text)
{
    ErrMsg::Last_Msg_Text = text;
    try {
        return platform::ui().show_error_box(replace_br(text));
    } catch (const std::exception& e) {
        ErrMsg::Log_Msg_Flush(std::string("MyShowMessage() exception: ") + e.what());
    } catch (...) {
        ErrMsg::Log_Msg_Flush("MyShowMessage() exception!");
    }
    return 0;
}

void Add_Msg_Time(const std::string& text)
{
    try {
        Now n = now();
        platform::ui().add_msg_line(fmt("[%04d/%d/%d/%02d:%02d:%02d]:", n.year, n.month, n.day, n.hour, n.minute, n.second) + text);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
}
