// The logon steps of the drive's file service against a scripted server: which commands
// go out for each answer of the server, and when the logon fails.
#include "device/DEVICE_CMD.h"
#include "platform/FtpClient.h"

#include "tests/support/Scripted_Ftp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::Scripted_Ftp;

struct Logon_Case {
    const char* name;
    std::string greeting;
    std::map<std::string, std::string> replies;
    bool ok;
    std::vector<std::string> sent;   // the commands the logon sent, in order
};

class FtpLogon : public ::testing::TestWithParam<Logon_Case> {};

TEST_P(FtpLogon, StepsFollowTheReplies)
{
    const auto& c = GetParam();
    auto replies = c.replies;
    replies["QUIT"] = "221 Bye\r\n";
    Scripted_Ftp s(c.greeting, replies);
    {
        platform::FtpClient client(5000);
        Ftp_Logon_Info info;
        info.host = "127.0.0.1";
        info.port = s.port();
        EXPECT_EQ(FTP_Logon(client, info), c.ok);
        EXPECT_EQ(s.received(), c.sent);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtpLogon,
    ::testing::Values(
        Logon_Case{"LoggedOnByUser", "220 Ready\r\n", {{"USER", "230 Welcome\r\n"}, {"CWD", "250 Ok\r\n"}}, true,
                   {"USER", "CWD /"}},
        Logon_Case{"AccountAfterPassword", "220 Ready\r\n",
                   {{"USER", "331 Password\r\n"}, {"PASS", "332 Account\r\n"}, {"ACCT", "230 Welcome\r\n"},
                    {"CWD", "250 Ok\r\n"}},
                   true, {"USER", "PASS", "ACCT", "CWD /"}},
        Logon_Case{"AccountStillAsksForMore", "220 Ready\r\n",
                   {{"USER", "331 Password\r\n"}, {"PASS", "332 Account\r\n"}, {"ACCT", "332 More\r\n"}},
                   false, {"USER", "PASS", "ACCT"}},
        Logon_Case{"GreetingNotReadyYet", "120 Ready in a minute\r\n", {{"USER", "230 Welcome\r\n"}}, false, {}},
        Logon_Case{"GreetingServiceClosing", "421 Closing\r\n", {{"USER", "230 Welcome\r\n"}}, false, {}}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
