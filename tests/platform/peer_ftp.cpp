// Our FTP client against an independent server (pyftpdlib) on loopback.
#include "platform/FtpClient.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using testsupport::read_bytes;
using testsupport::write_bytes;

namespace {

// Runs ftp_server.py serving `root`; the server ends when this object closes its stdin.
class Py_Ftp_Server {
public:
    explicit Py_Ftp_Server(const std::filesystem::path& root)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/platform/ftp_server.py";
            ::execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        std::FILE* f = ::fdopen(out[0], "r");
        if (f && std::fscanf(f, "%d", &port_) != 1) port_ = 0;
        if (f) std::fclose(f);
    }
    ~Py_Ftp_Server()
    {
        if (stdin_ >= 0) ::close(stdin_);
        if (pid_ > 0) {
            int st;
            ::waitpid(pid_, &st, 0);
        }
    }
    uint16_t port() const { return static_cast<uint16_t>(port_); }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

void logon_anonymous(FtpClient& c, uint16_t port)
{
    ASSERT_TRUE(c.open_control("127.0.0.1", port));
    FtpReply r;
    ASSERT_TRUE(c.read_reply(r));
    ASSERT_EQ(r.first_digit(), 2) << r.text;
    ASSERT_TRUE(c.send_command("USER", "anonymous", r));
    ASSERT_EQ(r.code, 331) << r.text;
    ASSERT_TRUE(c.send_command("PASS", "", r));
    ASSERT_EQ(r.code, 230) << r.text;
    ASSERT_EQ(c.change_dir("/"), 0);
}

} // namespace

TEST(FtpPeer, UploadReplacesDownloadReturnsAndLogoutIsConfirmed)
{
    testsupport::Temp_Dir root, local;
    Py_Ftp_Server server(root.path());
    ASSERT_NE(server.port(), 0);

    std::string big(70000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
    write_bytes(local / "long.bin", big);
    write_bytes(local / "short.csv", "CH1,1\r\n");
    {
        FtpClient c(5000, 2048);
        logon_anonymous(c, server.port());
        ASSERT_TRUE(c.upload_file(local / "long.bin", "MyScopeConfig.csv"));
        EXPECT_EQ(read_bytes(root / "MyScopeConfig.csv"), big);
        ASSERT_TRUE(c.upload_file(local / "short.csv", "MyScopeConfig.csv"));   // a shorter file replaces it whole
        EXPECT_EQ(read_bytes(root / "MyScopeConfig.csv"), "CH1,1\r\n");
        ASSERT_TRUE(c.upload_file(local / "long.bin", "MyScopeConfig.csv"));
        ASSERT_TRUE(c.download_file("MyScopeConfig.csv", local / "back.bin"));
        EXPECT_EQ(read_bytes(local / "back.bin"), big);
        EXPECT_FALSE(c.download_file("missing.bin", local / "missing.bin"));
        EXPECT_FALSE(std::filesystem::exists(local / "missing.bin"));
        EXPECT_FALSE(std::filesystem::exists(local / "missing.bin.part"));
        EXPECT_FALSE(c.upload_file(local / "no_such_file", "x"));
        EXPECT_FALSE(std::filesystem::exists(root / "x"));
        EXPECT_EQ(c.change_dir("/no/such/folder"), 1);
        EXPECT_EQ(c.logout(), 0);
        EXPECT_FALSE(c.is_connected());
    }
}
