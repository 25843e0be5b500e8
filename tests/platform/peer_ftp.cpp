// Our FTP client against an independent server (pyftpdlib) on loopback.
#include "platform/FtpClient.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>


using namespace platform;
using testsupport::read_bytes;
using testsupport::write_bytes;

namespace {

// Returns void because the ASSERT macros leave the function with a plain return. The greeting has
// to be read before USER is sent, or it would be taken for the reply to USER. 331 asks for the
// password and 230 confirms the logon.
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
    testsupport::Py_Server server("tests/support/ftp_server.py", {root.path().string(), "anonymous"});
    ASSERT_TRUE(server.started());

    std::string big(70000, '\0');
    // Since 7 is odd, the values run through all 256 bytes, including NUL, CR and LF, so a
    // transfer that converted line ends or stopped at a zero would not match.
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
        // Puts the long content back, so the download has all 70000 bytes to return.
        ASSERT_TRUE(c.upload_file(local / "long.bin", "MyScopeConfig.csv"));
        ASSERT_TRUE(c.download_file("MyScopeConfig.csv", local / "back.bin"));
        EXPECT_EQ(read_bytes(local / "back.bin"), big);
        // The same connection goes on after each refused request, so a failure must leave commands
        // and replies in step for the calls that follow.
        EXPECT_FALSE(c.download_file("missing.bin", local / "missing.bin"));
        EXPECT_FALSE(std::filesystem::exists(local / "missing.bin"));
        // Nothing of the failed download is left: only the files the test made.
        size_t entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(local.path())) {
            ++entries;
            EXPECT_EQ(e.path().filename().string().rfind("missing.bin", 0), std::string::npos) << e.path();
        }
        // long.bin, short.csv and back.bin. The count also catches a leftover whose name does not
        // begin with missing.bin.
        EXPECT_EQ(entries, 3u);
        EXPECT_FALSE(c.upload_file(local / "no_such_file", "x"));
        EXPECT_FALSE(std::filesystem::exists(root / "x"));
        EXPECT_EQ(c.change_dir("/no/such/folder"), 1);
        EXPECT_EQ(c.logout(), 0);
        EXPECT_FALSE(c.is_connected());
    }
}
