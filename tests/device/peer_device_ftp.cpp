// The upload to the drive's file service against an independent FTP server (pyftpdlib)
// on loopback: refused logons, a refused folder, a stored file and a refused logout.
#include "app/IniCfg.h"
#include "device/DEVICE_CMD.h"
#include "platform/FtpClient.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The drive's file service: the FTP test server in the given mode.
struct Drive_Ftp_Server : testsupport::Py_Server {
    Drive_Ftp_Server(const std::filesystem::path& root, const char* mode)
        : Py_Server("tests/support/ftp_server.py", {root.string(), mode})
    {
    }
};

// APP.ini with the FTP settings for one test.
class Ftp_Settings {
public:
    Ftp_Settings(uint16_t port, const std::string& user, const std::string& password)
        : ini_(dir_.path() / "APP.ini"), saved_(IniCfg::pAppIni)
    {
        ini_.WriteInteger("Drive_FTP", "Port", port);
        if (!user.empty()) ini_.WriteString("Drive_FTP", "User", user);
        if (!password.empty()) ini_.WriteString("Drive_FTP", "Password", password);
        IniCfg::pAppIni = &ini_;
    }
    ~Ftp_Settings() { IniCfg::pAppIni = saved_; }

private:
    testsupport::Temp_Dir dir_;
    platform::IniFile ini_;
    platform::IniFile* saved_;
};

class DeviceFtp : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        dev.ComInf.tcp_ip = "127.0.0.1";
        local = files.path() / "MyScopeConfig.csv";
        testsupport::write_bytes(local, "CH1,CH2\n1,2\n");
    }
    testsupport::Temp_Dir root, files;
    std::filesystem::path local;
    testsupport::Recording_Ui ui;
    DEVICE_CMD dev;
};

TEST_F(DeviceFtp, UploadStoresAndReplacesTheFile)
{
    Drive_Ftp_Server server(root.path(), "normal");
    ASSERT_TRUE(server.started());
    Ftp_Settings settings(server.port(), "tester", "s3cret");
    device_test::Log_Capture log;
    ASSERT_TRUE(dev.FTP_Upload_File(local, "MyScopeConfig.csv")) << dev.Get_Last_Error();
    EXPECT_EQ(testsupport::read_bytes(root.path() / "MyScopeConfig.csv"), "CH1,CH2\n1,2\n");
    ASSERT_FALSE(ui.pane_lines().empty());
    EXPECT_NE(ui.pane_lines().back().find("]:login ok"), std::string::npos);
    // A shorter file replaces the longer one whole.
    testsupport::write_bytes(local, "x");
    ASSERT_TRUE(dev.FTP_Upload_File(local, "MyScopeConfig.csv")) << dev.Get_Last_Error();
    EXPECT_EQ(testsupport::read_bytes(root.path() / "MyScopeConfig.csv"), "x");
    for (const auto& e : log.entries()) EXPECT_EQ(e.find("s3cret"), std::string::npos) << e;
}

TEST_F(DeviceFtp, FailuresAndTheirTexts)
{
    struct Case {
        const char* mode;
        const char* user;
        const char* password;
        bool missing_file;
        const char* text;
        bool stored;
    } cases[] = {
        {"normal", "", "", false, "   Login failed!", false},            // the default empty user: 501
        {"normal", "tester", "wrong", false, "   Login failed!", false},  // 530 to PASS
        {"cwd550", "tester", "s3cret", false, "   Login failed!", false},
        {"normal", "tester", "s3cret", true, "2 UploadFile failed!", false},
        {"quit500", "tester", "s3cret", false, "   Logou failed!", true},
    };
    for (const auto& c : cases) {
        testsupport::Temp_Dir r;
        Drive_Ftp_Server server(r.path(), c.mode);
        ASSERT_TRUE(server.started());
        Ftp_Settings settings(server.port(), c.user, c.password);
        device_test::Log_Capture log;
        const auto path = c.missing_file ? files.path() / "absent.csv" : local;
        EXPECT_FALSE(dev.FTP_Upload_File(path, "MyScopeConfig.csv")) << c.mode << " " << c.user;
        EXPECT_EQ(dev.Get_Last_Error(), c.text) << c.mode << " " << c.user;
        EXPECT_EQ(std::filesystem::exists(r.path() / "MyScopeConfig.csv"), c.stored) << c.mode;
        bool recorded = false;
        for (const auto& e : log.entries()) {
            if (e.find("DEVICE_CMD::FTP_Upload_File") != std::string::npos) recorded = true;
            EXPECT_EQ(e.find("s3cret"), std::string::npos) << e;
        }
        EXPECT_TRUE(recorded) << c.mode;
    }
    // Nobody listening: the logon fails.
    Ftp_Settings settings(1, "tester", "s3cret");
    EXPECT_FALSE(dev.FTP_Upload_File(local, "MyScopeConfig.csv"));
    EXPECT_EQ(dev.Get_Last_Error(), "   Login failed!");
}

} // namespace
