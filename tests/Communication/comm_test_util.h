// Helpers of the link tests: a log in a temporary folder, a simulated drive registered
// under a port number, and a message queue standing in for the windows.
#pragma once
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace commtest {

// Every test gets its own log folder (and the log's text to look into).
class Log_Env {
public:
    Log_Env() { ErrMsg::StartLog("comm test"); }
    ~Log_Env() { ErrMsg::EndLog("comm test"); }
    std::string text() const { return testsupport::read_bytes(ErrMsg::Log_File_Path()); }
    testsupport::Temp_Dir dir;
    testsupport::Folder_Scope folders{{.user = dir.path(), .log = dir.path() / "Log"}};
};

// Takes every message that is already queued.
inline std::vector<platform::Message> drain(platform::QueueTarget& q, uint32_t first_wait_ms = 0)
{
    std::vector<platform::Message> out;
    platform::Message m;
    if (first_wait_ms && q.take(m, first_wait_ms)) out.push_back(m);
    while (q.take(m, 0)) out.push_back(m);
    return out;
}

inline bool has_msg(const std::vector<platform::Message>& v, uint32_t msg, platform::WPARAM w, platform::LPARAM l)
{
    for (const auto& m : v)
        if (m.msg == msg && m.wparam == w && m.lparam == l) return true;
    return false;
}

} // namespace commtest
