// The program's log and its two message boxes.
//
// The log is a text file in INI form ("Log" folder in the user data folder, one file per
// week of the month) into which every unit writes trace lines and error records. Each
// run is bracketed by "[APPOPEN]" and "[/APPOPEN]" entries. Entries are appended and
// flushed one by one, so the file is complete up to the last entry if the program dies;
// a section header is written whenever the section changes. All writers are serialised.
// Every entry is one line: line breaks and backslashes in keys and values are escaped
// (Escape_Log_Text), and whoever reads a value back undoes it with Unescape_Log_Text.
// No message box is shown while the log's lock is held, so a box waiting for its OK
// never holds up other threads' logging.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>

// A text shared by threads: assignment copies in, conversion copies out, under a lock.
// Each assignment is also kept as the assigning thread's own copy, so that an operation
// reads back the failure it has just stored (get_own) even when another thread stored a
// different one in between. A failure's reason is the failing operation's own or none:
// get_own never gives another thread's text, and inside an Operation only a text the
// thread stored since that operation began, so an earlier operation's text left standing
// is not taken for the reason of a failure that stored none. Empty means no reason given.
class Guarded_Text {
public:
    // One operation of the calling thread, from construction to destruction. One begun
    // inside another is part of it: the outer one's start holds, and what either stores
    // is the outer one's.
    class Operation {
    public:
        Operation();
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        bool outermost_;
    };

    // Meant for texts that live as long as the threads that use them (the program-wide
    // ones): the threads' copies are kept by address and outlive the text.
    Guarded_Text() = default;
    Guarded_Text(const Guarded_Text&) = delete;
    Guarded_Text& operator=(const Guarded_Text&) = delete;
    Guarded_Text& operator=(const std::string& s);
    operator std::string() const { return get(); }
    std::string get() const
    {
        std::lock_guard lk(m_);
        return s_;
    }
    // The calling thread's own text of the current operation; empty when it stored none.
    std::string get_own() const;
    void clear() { *this = std::string(); }
    bool empty() const { return get().empty(); }

private:
    mutable std::mutex m_;
    std::string s_;
};

class ErrMsg {
public:
    static Guarded_Text Last_Msg_Text;
    static Guarded_Text Last_Err_Text;
    // The tick-time table: code paths that time themselves stamp entries (a link's receive
    // thread among them) while Debug_Show_TT reads them; relaxed, as each entry stands alone.
    static std::atomic<uint32_t> TT[100];

    static void StartLog(const std::string& caller);
    static void EndLog(const std::string& caller);
    static void Log_Trace(const std::string& text);
    static void Log_Msg_Flush(const std::string& text);
    // Removes every "Trace" section, keeping the others (the date sections). The log is
    // replaced only by a completely written copy; when that cannot be made the log stays
    // as it was, the failure is logged, and the result is false (false too when no log is
    // open).
    static bool Clear_Trace();
    static void Log_Err(int code, const std::string& text, const std::string& first,
                        const std::string& second, int line);
    static void Log_Err_Src(int code, const std::string& text, const std::string& first,
                            const std::string& second, int line);

    // Where the calling function's own name ("Class::Method") stands in an error record:
    // as `second` after an empty `first` ("(400): text ::A::B in #L12"), as `first` before
    // an empty `second` ("(400): text A::B:: in #L12"), or split into the class as `first`
    // and the method as `second` ("(400): text A::B in #L12"). The line is that of the call.
    enum class Name_At { Second, First, Split };
    static void Log_Err(int code, const std::string& text, Name_At at,
                        const std::source_location& where = std::source_location::current());
    static void Log_Err_Src(int code, const std::string& text, Name_At at,
                            const std::source_location& where = std::source_location::current());
    // "Class::Method" of a function's name as the compiler gives it (function_name() of a
    // source location): without the return type, "static" or "virtual", the parameters,
    // the const and reference qualifiers and the template arguments' " [with T = ...]"
    // (" [T = ...]"). Namespaces stay, and so do a class's template arguments as the
    // compiler writes them (GCC "Q<T>", clang "Q<int>"). A constructor reads "Foo::Foo".
    static constexpr std::string_view Function_Name(std::string_view f);
    static void Debug_Show_TT(int first, int last, const std::string& title);

    static bool Is_Open();
    static std::filesystem::path Log_File_Path();
    static std::string Log_Date_Section();
    // The log folder; empty (or shorter than 2 characters) means the default, "Log" in
    // the user data folder.
    static std::filesystem::path Get_Log_Dir();
    static void Set_Log_Dir(const std::filesystem::path& dir);

    // "Log%04d%02d-%d.log" with the day of the month divided by 7 plus 1.
    static std::string Log_File_Name(int year, int month, int day);
    // "Log%04d%02d-%d-%d.log": the name a full log is moved to.
    static std::string Log_Aside_Name(int year, int month, int day, int counter);
    // The key of a trace entry: "%04d%02d%02d.%02d%02d%02d.%03d" of the local time, then
    // ".%lu.%d" of the tick count and the count of earlier entries of the same tick.
    static std::string Trace_Key(int year, int month, int day, int hour, int minute, int second, int ms,
                                 uint32_t tick, int same);

    // A text as it is written into the log: "\\" for a backslash, "\n" and "\r" for line
    // breaks, so that the entry stays on one line.
    static std::string Escape_Log_Text(const std::string& text);
    // The text an escaped log key or value stands for.
    static std::string Unescape_Log_Text(const std::string& text);

    // Reports exceptions that escape worker threads through the log.
    static void Install_Thread_Reporter();
    // Reports the writes the INI tables refuse (a line break in a value) through the log.
    static void Install_Ini_Reporter();
};

constexpr std::string_view ErrMsg::Function_Name(std::string_view f)
{
    const auto opens = [](char c) { return c == '(' || c == '<' || c == '['; };
    const auto closes = [](char c) { return c == ')' || c == '>' || c == ']'; };
    // The opening bracket that matches the closing one at `close`.
    const auto opening_of = [&](size_t close) {
        int depth = 0;
        for (size_t i = close + 1; i-- > 0;) {
            if (closes(f[i])) ++depth;
            else if (opens(f[i]) && --depth == 0) return i;
        }
        return std::string_view::npos;
    };
    if (!f.empty() && f.back() == ']') {
        const size_t open = opening_of(f.size() - 1);
        if (open != std::string_view::npos) f = f.substr(0, open);
        while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    }
    // The parameter list is the last bracketed group when only qualifiers follow it (a
    // lambda's name under GCC ends in "::<lambda()>", which has none).
    size_t tail = f.size();
    while (tail > 0 && (f[tail - 1] == ' ' || f[tail - 1] == '&' || (f[tail - 1] >= 'a' && f[tail - 1] <= 'z'))) --tail;
    if (tail > 0 && f[tail - 1] == ')') {
        const size_t open = opening_of(tail - 1);
        if (open != std::string_view::npos) f = f.substr(0, open);
    }
    // The return type and the specifiers end at the last space outside brackets.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (opens(f[i])) ++depth;
        else if (closes(f[i])) --depth;
        else if (f[i] == ' ' && depth == 0) start = i + 1;
    }
    f = f.substr(start);
    while (!f.empty() && (f.front() == '*' || f.front() == '&')) f.remove_prefix(1);
    return f;
}

// A modal message with an OK button; "<br>" in any letter case is a line break.
void MyShowMessage(const std::string& text, const std::string& detail = {});
// A standard modal error box with one OK button; returns its modal result.
int MyShowMessage_Dlg(const std::string& text);
// Appends "[time]:" + text to the main window's message pane (from any thread).
void Add_Msg_Time(const std::string& text);
