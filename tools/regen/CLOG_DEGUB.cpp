#include "tools/regen/CLOG_DEGUB.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Shared by every logger: the tick read after the previous entry was flushed and the
// number of entries written before within that same tick, so that keys never repeat.
uint32_t g_last_tick = 0;
int32_t g_same_tick = 0;

// One line of the INI file: a line break inside a text would start a new line that is no
// key of the section, so breaks become blanks.
std::string log_one_line(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

bool log_write_all(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

CLOG_DEGUB::CLOG_DEGUB() = default;

CLOG_DEGUB::~CLOG_DEGUB() { Close_File(); }

std::string CLOG_DEGUB::Date_Time_Text()
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    platform::Decode_DateTime(platform::Now(), y, mo, d, h, mi, s, ms);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return buf;
}

bool CLOG_DEGUB::Start_Log(const std::string& path)
{
    Close_File();
    sFilePath = path;
    const uint32_t tick = platform::tick_count();
    sSection = Date_Time_Text() + "." + std::to_string(tick);
    open_ = true;
    header_written_ = false;
    return true;
}

void CLOG_DEGUB::Write_Log(const std::string& text)
{
    if (!open_) return;
    const uint32_t t = platform::tick_count();
    if (t == g_last_tick) ++g_same_tick;
    else g_same_tick = 0;
    char suffix[200];
    std::snprintf(suffix, sizeof suffix, ".%lu.%d", static_cast<unsigned long>(t), g_same_tick);
    const std::string key = Date_Time_Text() + suffix;

    if (fd_ < 0) fd_ = ::open(sFilePath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) throw platform::app_error("Unable to write to " + sFilePath);
    std::string bytes;
    if (!header_written_) {
        // A file that does not end in a line break gets one, so the header starts its own line.
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        if (end > 0) {
            char last = '\n';
            if (::pread(fd_, &last, 1, end - 1) == 1 && last != '\n') bytes += "\n";
        }
        bytes += "[" + sSection + "]\n";
    }
    bytes += key + "=" + log_one_line(text) + "\n";
    if (!log_write_all(fd_, bytes)) throw platform::app_error("Unable to write to " + sFilePath);
    header_written_ = true;
    ::fdatasync(fd_);   // a failed flush is not reported: the entry has reached the system
    g_last_tick = platform::tick_count();
}

void CLOG_DEGUB::Close_File()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
}

CLOG_DEGUB& Rege_Debug_Log()
{
    static CLOG_DEGUB log;
    return log;
}
