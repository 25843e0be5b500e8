// The built program run as a user runs it: its own process, a program folder of its own
// with the runtime data laid beside it, the main window reached, then a termination
// request that closes the main window. The run must end the normal way: exit status 0,
// the log's run bracketed by its start and end records, the settings file written.
#include "tests/support/Peer_Process.h"

#include "platform/IniFile.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program and everything the build lays beside it from data/.
void Lay_Out_Program(const fs::path& prog)
{
    const fs::path bin = VADOZ_BIN_DIR;
    fs::copy_file(bin / "Vadoz_Soft", prog / "Vadoz_Soft");
    // The library the program links lies beside it, as in the build's folder.
    fs::copy_file(bin / "libtunecalc.so", prog / "libtunecalc.so");
    for (const auto& e : fs::directory_iterator(fs::path(VADOZ_SOURCE_DIR) / "data"))
        fs::copy(bin / e.path().filename(), prog / e.path().filename(), fs::copy_options::recursive);
}

// The one log file of the run ("" while there is none).
fs::path Log_File(const fs::path& prog)
{
    std::error_code ec;
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(prog / "Log", ec))
        if (e.path().extension() == ".log") logs.push_back(e.path());
    return logs.size() == 1 ? logs[0] : fs::path();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

} // namespace

TEST(ProgramRun, ReachesItsMainWindowAndEndsCleanlyWhenAskedToTerminate)
{
    testsupport::Temp_Dir prog;
    Lay_Out_Program(prog.path());
    const int opened_before = platform::IniFile(prog / "APP.ini").ReadInteger("RWERR", "OpenToday", 0);

    testsupport::Peer_Process app({(prog / "Vadoz_Soft").string()}, prog.path(), {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(app.started());

    // The main window logs the PC line last while it is built; from then on the program
    // runs into its event loop with the window shown, where the request is handled.
    ASSERT_TRUE(app.wait_until(
        [&] {
            const fs::path log = Log_File(prog.path());
            return !log.empty() && testsupport::read_bytes(log).find("=PC=") != std::string::npos;
        },
        "its main window"));
    ASSERT_EQ(::kill(app.pid(), SIGTERM), 0);
    ASSERT_TRUE(app.wait_end());
    ASSERT_TRUE(WIFEXITED(app.status())) << app.describe();
    EXPECT_EQ(WEXITSTATUS(app.status()), 0) << app.describe();

    // The whole run is one bracket in the trace section, opened first and closed last.
    const std::vector<std::string> log = Lines(testsupport::read_bytes(Log_File(prog.path())));
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log.front(), "[Trace]");
    EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(AppStart-A-\d+=\[APPOPEN\])"))) << log[1];
    EXPECT_TRUE(std::regex_match(log[2], std::regex(R"(AppStart-\d+=\d{4}/\d\d/\d\d:\d\d:\d\d:\d\d : Vadoz_Soft Version :V.+)")))
        << log[2];
    EXPECT_TRUE(std::regex_match(log[log.size() - 2], std::regex(R"(AppEnd-\d+=\d{4}/\d\d/\d\d:\d\d:\d\d:\d\d)")))
        << log[log.size() - 2];
    EXPECT_TRUE(std::regex_match(log.back(), std::regex(R"(AppEnd-A-\d+=\[/APPOPEN\])"))) << log.back();
    int sections = 0, opens = 0, ends = 0;
    bool found_itself = false, thread_ended = false;
    for (const std::string& l : log) {
        sections += l.front() == '[';
        opens += l.find("=[APPOPEN]") != std::string::npos;
        ends += l.find("=[/APPOPEN]") != std::string::npos;
        // The program found its folder: the one it was started from.
        found_itself |= l.ends_with("=" + (prog / "Vadoz_Soft").string());
        thread_ended |= l.ends_with("=CAPP_BG_Thread thread end.");
        EXPECT_EQ(l.find("AutoNew-"), std::string::npos) << "logged after its end: " << l;
    }
    EXPECT_EQ(sections, 1);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(found_itself);
    EXPECT_TRUE(thread_ended);

    // The main window's destruction counts the run in the settings beside the program.
    EXPECT_EQ(platform::IniFile(prog / "APP.ini").ReadInteger("RWERR", "OpenToday", 0), opened_before + 1);
}
