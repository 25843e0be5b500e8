// The FTP client's reply handling and command results against a scripted server.
#include "platform/FtpClient.h"

#include "tests/support/Free_Port.h"
#include "tests/support/Scripted_Ftp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

using testsupport::Scripted_Ftp;

} // namespace

TEST(FtpClient, ReadsSingleAndMultiLineReplies)
{
    Scripted_Ftp s("220-Welcome\r\n220-to the drive\r\n220 Ready\r\n", {{"USER", "331 Password please\r\n"}, {"QUIT", "221 Bye\r\n"}});
    FtpClient c(2000);
    ASSERT_TRUE(c.open_control("127.0.0.1", s.port()));
    FtpReply r;
    ASSERT_TRUE(c.read_reply(r));
    EXPECT_EQ(r.code, 220);
    EXPECT_EQ(r.text, "220-Welcome\n220-to the drive\n220 Ready");
    ASSERT_TRUE(c.send_command("USER", "", r));
    EXPECT_EQ(r.code, 331);
    EXPECT_EQ(c.logout(), 0);
    EXPECT_EQ(s.received(), (std::vector<std::string>{"USER", "QUIT"}));
}

TEST(FtpClient, CommandResultsFollowTheReplyClass)
{
    struct { const char* cwd_reply; int cwd; const char* quit_reply; int quit; } cases[] = {
        {"250 OK\r\n", 0, "221 Bye\r\n", 0},
        {"550 No such folder\r\n", 1, "500 What?\r\n", 1},
        {"450 Busy\r\n", 1, "421 Closing\r\n", 1},
        {"150 Odd\r\n", -1, "", -1},   // a silent server: the wait ends after the time-out
    };
    for (auto& c : cases) {
        Scripted_Ftp s("220 Ready\r\n", {{"CWD", c.cwd_reply}, {"QUIT", c.quit_reply}});
        FtpClient f(300);
        ASSERT_TRUE(f.open_control("127.0.0.1", s.port()));
        FtpReply r;
        ASSERT_TRUE(f.read_reply(r));
        EXPECT_EQ(f.change_dir("/"), c.cwd) << c.cwd_reply;
        EXPECT_EQ(f.logout(), c.quit) << c.quit_reply;
    }
}

TEST(FtpClient, DestructionLogsOutAnOpenConnection)
{
    Scripted_Ftp s("220 Ready\r\n", {{"QUIT", "221 Bye\r\n"}});
    {
        FtpClient c(2000);
        ASSERT_TRUE(c.open_control("127.0.0.1", s.port()));
        FtpReply r;
        ASSERT_TRUE(c.read_reply(r));
    }
    EXPECT_EQ(s.received(), (std::vector<std::string>{"QUIT"}));
}

TEST(FtpClient, RefusesArgumentsThatWouldSmuggleACommand)
{
    Scripted_Ftp s("220 Ready\r\n", {{"QUIT", "221 Bye\r\n"}});
    FtpClient c(2000);
    ASSERT_TRUE(c.open_control("127.0.0.1", s.port()));
    FtpReply r;
    ASSERT_TRUE(c.read_reply(r));
    EXPECT_FALSE(c.send_command("STOR", "a.csv\r\nDELE b.csv", r));
    EXPECT_EQ(c.logout(), 0);
    EXPECT_EQ(s.received(), (std::vector<std::string>{"QUIT"}));
}

TEST(FtpClient, UnreadableLocalFileSendsNoTransferCommand)
{
    Scripted_Ftp s("220 Ready\r\n", {{"QUIT", "221 Bye\r\n"}});
    FtpClient c(2000);
    ASSERT_TRUE(c.open_control("127.0.0.1", s.port()));
    FtpReply r;
    ASSERT_TRUE(c.read_reply(r));
    EXPECT_FALSE(c.upload_file("/no/such/local/file", "MyScopeConfig.csv"));
    EXPECT_EQ(c.logout(), 0);
    EXPECT_EQ(s.received(), (std::vector<std::string>{"QUIT"}));
}

TEST(TcpSocket, RefusedConnectFailsWithTheWinsockNumber)
{
    TcpSocket s;
    EXPECT_FALSE(s.connect("127.0.0.1", testsupport::free_port(), 1000));
    EXPECT_EQ(s.last_error(), 10061);
    EXPECT_FALSE(s.is_open());
    struct { int e; int ws; } map[] = {{ECONNRESET, 10054}, {ENETDOWN, 10050}, {ENETRESET, 10052},
                                       {ECONNABORTED, 10053}, {ENOTCONN, 10057}, {EPIPE, 10054}};
    for (auto& m : map) EXPECT_EQ(winsock_error(m.e), m.ws) << m.e;
}

TEST(TcpSocket, OrderlyCloseByThePeerReadsAsZero)
{
    Scripted_Ftp s("", {});
    TcpSocket t;
    ASSERT_TRUE(t.connect("localhost", s.port(), 1000));
    ASSERT_TRUE(t.send_all("QUIT\r\n", 1000));   // the scripted server closes after QUIT
    char buf[64];
    long n = 1;
    while (n > 0 && t.wait_readable(2000) > 0) n = t.recv_some(buf, sizeof buf);
    EXPECT_EQ(n, 0);
}
