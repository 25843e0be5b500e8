// The regenerative-resistor calculator's timed debug log: one INI file of the caller's
// choosing, one section per run, one "<date time>.<tick>.<same-tick count>=<text>" line per
// entry. Each entry is appended and flushed to disk before Write_Log returns, so the file
// stays a complete, readable INI file even when the program stops in the middle of a run.
// The file is never rewritten: the run's section header goes out with its first entry.
#pragma once
#include <cstdint>
#include <string>

class CLOG_DEGUB {
public:
    CLOG_DEGUB();
    ~CLOG_DEGUB();
    CLOG_DEGUB(const CLOG_DEGUB&) = delete;
    CLOG_DEGUB& operator=(const CLOG_DEGUB&) = delete;

    // Closes any open file and names a new run's section after the local date and time and
    // the tick count. Touches no file; always true.
    bool Start_Log(const std::string& path);
    // Appends one entry to the run's section and flushes it; nothing while closed. A file
    // that cannot be written raises platform::app_error "Unable to write to <path>"; the
    // entry is lost and the log stays open.
    void Write_Log(const std::string& text);
    // Closes the file; later entries are dropped until the next Start_Log.
    void Close_File();

    bool Is_Open() const { return open_; }
    const std::string& Section_Name() const { return sSection; }
    const std::string& File_Path() const { return sFilePath; }

    // The local date and time to the second ("YYYY/MM/DD hh:mm:ss"), as keys and section
    // names carry it.
    static std::string Date_Time_Text();

private:
    bool open_ = false;
    bool header_written_ = false;
    int fd_ = -1;
    std::string sSection = "DEFAULT";
    std::string sFilePath;
};

// The calculator's one log, shared by every calculator window.
CLOG_DEGUB& Rege_Debug_Log();
