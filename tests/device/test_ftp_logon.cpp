// The logon steps of the drive's file service against a scripted server: which commands
// go out for each answer of the server, and when the logon fails.
#include "device/DEVICE_CMD.h"
#include "platform/FtpClient.h"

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

// Accepts one control connection, sends the greeting and answers each command verb with
// its scripted reply (no reply at all for a verb scripted as "").
class Scripted_Ftp {
public:
    Scripted_Ftp(std::string greeting, std::map<std::string, std::string> replies)
        : greeting_(std::move(greeting)), replies_(std::move(replies))
    {
        lfd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(lfd_, 1);
        socklen_t len = sizeof a;
        ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~Scripted_Ftp()
    {
        ::shutdown(lfd_, SHUT_RDWR);
        ::close(lfd_);
        thread_.join();
    }
    uint16_t port() const { return port_; }
    std::vector<std::string> received()
    {
        std::lock_guard lk(m_);
        return lines_;
    }

private:
    void serve()
    {
        int fd = ::accept(lfd_, nullptr, nullptr);
        if (fd < 0) return;
        send(fd, greeting_);
        std::string buf;
        char c;
        while (::recv(fd, &c, 1, 0) == 1) {
            if (c != '\n') { buf += c; continue; }
            if (!buf.empty() && buf.back() == '\r') buf.pop_back();
            {
                std::lock_guard lk(m_);
                lines_.push_back(buf);
            }
            std::string verb = buf.substr(0, buf.find(' '));
            auto it = replies_.find(verb);
            send(fd, it == replies_.end() ? "502 not scripted\r\n" : it->second);
            buf.clear();
            if (verb == "QUIT") break;
        }
        ::close(fd);
    }
    static void send(int fd, const std::string& s)
    {
        if (!s.empty()) (void)!::write(fd, s.data(), s.size());
    }

    std::string greeting_;
    std::map<std::string, std::string> replies_;
    int lfd_;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::vector<std::string> lines_;
};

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
