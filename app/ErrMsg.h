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
#include <string>

// A text shared by threads: assignment copies in, conversion copies out, under a lock.
// Each assignment is also kept as the assigning thread's own copy: an operation that reads
// back the failure it has just stored (get_own) gets its own text, even when another
// thread stored a different one in between; a thread that never stored one reads the
// shared text.
class Guarded_Text {
public:
    // Meant for texts that live as long as the threads that use them (the program-wide
    // ones): the threads' copies are kept by address and outlive the text.
    Guarded_Text() = default;
    Guarded_Text(const Guarded_Text&) = delete;
    Guarded_Text& operator=(const Guarded_Text&) = delete;
    Guarded_Text& operator=(const std::string& s)
    {
        own()[this] = s;
        std::lock_guard lk(m_);
        s_ = s;
        return *this;
    }
    operator std::string() const { return get(); }
    std::string get() const
    {
        std::lock_guard lk(m_);
        return s_;
    }
    std::string get_own() const
    {
        const auto& mine = own();
        if (auto it = mine.find(this); it != mine.end()) return it->second;
        return get();
    }
    void clear() { *this = std::string(); }
    bool empty() const { return get().empty(); }

private:
    // The calling thread's copies, by text (the shared texts are program-wide objects).
    static std::map<const Guarded_Text*, std::string>& own()
    {
        thread_local std::map<const Guarded_Text*, std::string> copies;
        return copies;
    }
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

// A modal message with an OK button; "<br>" in any letter case is a line break.
void MyShowMessage(const std::string& text, const std::string& detail = {});
// A standard modal error box with one OK button; returns its modal result.
int MyShowMessage_Dlg(const std::string& text);
// Appends "[time]:" + text to the main window's message pane (from any thread).
void Add_Msg_Time(const std::string& text);
