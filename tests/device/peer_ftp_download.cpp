// The download of a file that an Ethernet drive prepared, against an independent FTP
// server (pyftpdlib) on loopback and against a scripted control connection: the "/lua"
// folder, the default anonymous logon, a replaced local file, files that stay as they were
// after a failure, a refused logout, and the step marks of the log.
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Scripted_Ftp.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Drive_Ftp_Server : testsupport::Py_Server {
    Drive_Ftp_Server(const fs::path& root, const char* mode)
        : Py_Server("tests/support/ftp_server.py", {root.string(), mode})
    {
    }
};

// APP.ini with [Drive_FTP] for one test; user and password only when given.
class Ftp_Settings {
public:
    Ftp_Settings(uint16_t port, const std::string& user = "", const std::string& password = "")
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

// The step marks of the download in the log, in order.
std::vector<std::string> marks(const device_test::Log_Capture& log)
{
    std::vector<std::string> out;
    const std::string tag = " DDLDG1 AA FTP : ";
    for (const auto& e : log.entries()) {
        if (e.rfind("(200)", 0) != 0) continue;
        auto at = e.find(tag);
        auto end = e.find(" ::DEVICE_MODULE::FTP_Download_File");
        if (at != std::string::npos && end != std::string::npos) out.push_back(e.substr(at + tag.size(), end - at - tag.size()));
    }
    return out;
}

class FtpDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        dev.ComInf.tcp_ip = "127.0.0.1";
        fs::create_directory(root.path() / "lua");
        testsupport::write_bytes(root.path() / "lua" / "kip_test.par", "new parameter file");
        testsupport::write_bytes(root.path() / "kip_test.par", "a file outside the drive's folder");
        local = files.path() / "kip_test.par";
    }
    // Nothing of a download is left beside the local file.
    bool no_part_left() const
    {
        for (const auto& e : fs::directory_iterator(files.path()))
            if (e.path().filename() != local.filename()) return false;
        return true;
    }

    testsupport::Temp_Dir root, files;
    fs::path local;
    DEVICE_MODULE dev;
};

TEST_F(FtpDownload, AnonymousLogonFetchesFromLuaAndReplacesTheLocalFile)
{
    Drive_Ftp_Server server(root.path(), "anonymous");
    ASSERT_TRUE(server.started());
    Ftp_Settings settings(server.port());
    testsupport::write_bytes(local, "an older and longer parameter file");
    device_test::Log_Capture log;
    ASSERT_TRUE(dev.FTP_Download_File("kip_test.par", local)) << dev.Get_Last_Error();
    EXPECT_EQ(testsupport::read_bytes(local), "new parameter file");
    EXPECT_TRUE(no_part_left());
    EXPECT_EQ(marks(log), (std::vector<std::string>{"Enter 202", "login ok", "Enter 203", "File download ok",
                                                     "logout ok"}));
}

TEST_F(FtpDownload, FailuresAndTheirTexts)
{
    struct Case {
        const char* what;
        const char* mode;
        const char* user;
        const char* password;
        bool lua;
        const char* remote;
        const char* text;
        const char* local_after;   // nullptr: no local file
    } cases[] = {
        {"missing remote file", "anonymous", "", "", true, "kip_par_backup.par", "   DownloadFile failed!", "older"},
        {"no lua folder", "anonymous", "", "", false, "kip_test.par", "   Login failed!", "older"},
        {"anonymous refused", "normal", "", "", true, "kip_test.par", "   Login failed!", "older"},
        {"configured user", "normal", "tester", "s3cret", true, "kip_test.par", "", "new parameter file"},
        {"refused logout", "quit500", "tester", "s3cret", true, "kip_test.par", "   Logout failed!",
         "new parameter file"},
    };
    for (const auto& c : cases) {
        testsupport::Temp_Dir r;
        if (c.lua) {
            fs::create_directory(r.path() / "lua");
            testsupport::write_bytes(r.path() / "lua" / "kip_test.par", "new parameter file");
        } else {
            testsupport::write_bytes(r.path() / "kip_test.par", "new parameter file");
        }
        Drive_Ftp_Server server(r.path(), c.mode);
        ASSERT_TRUE(server.started());
        Ftp_Settings settings(server.port(), c.user, c.password);
        testsupport::write_bytes(local, "older");
        device_test::Log_Capture log;
        const bool ok = dev.FTP_Download_File(c.remote, local);
        EXPECT_EQ(ok, *c.text == 0) << c.what << ": " << dev.Get_Last_Error();
        if (*c.text) {
            EXPECT_EQ(dev.Get_Last_Error(), c.text) << c.what;
        }
        EXPECT_EQ(testsupport::read_bytes(local), c.local_after) << c.what;
        EXPECT_TRUE(no_part_left()) << c.what;
        const auto m = marks(log);
        EXPECT_EQ(std::count(m.begin(), m.end(), "File download ok"), std::string(c.local_after) == "older" ? 0 : 1)
            << c.what;
        bool recorded = *c.text == 0;
        for (const auto& e : log.entries()) {
            if (e.rfind("(400)", 0) == 0 && e.find("DEVICE_MODULE::FTP_Download_File") != std::string::npos)
                recorded = true;
            EXPECT_EQ(e.find("s3cret"), std::string::npos) << e;
        }
        EXPECT_TRUE(recorded) << c.what;
    }
}

TEST_F(FtpDownload, NoServerOrNoAddress)
{
    for (const char* host : {"127.0.0.1", ""}) {
        Ftp_Settings settings(1);
        dev.ComInf.tcp_ip = host;
        testsupport::write_bytes(local, "older");
        device_test::Log_Capture log;
        EXPECT_FALSE(dev.FTP_Download_File("kip_test.par", local));
        EXPECT_EQ(dev.Get_Last_Error(), "   Login failed!") << host;
        EXPECT_EQ(testsupport::read_bytes(local), "older");
        EXPECT_EQ(marks(log), (std::vector<std::string>{"Enter 202"})) << host;
    }
}

// One passive data connection on loopback that sends its bytes and closes.
class Data_Server {
public:
    explicit Data_Server(std::string bytes) : bytes_(std::move(bytes))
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
        thread_ = std::thread([this] {
            const int fd = ::accept(lfd_, nullptr, nullptr);
            if (fd < 0) return;
            (void)!::write(fd, bytes_.data(), bytes_.size());
            ::close(fd);
        });
    }
    ~Data_Server()
    {
        ::shutdown(lfd_, SHUT_RDWR);
        ::close(lfd_);
        thread_.join();
    }
    // "227 Entering Passive Mode (127,0,0,1,p1,p2)".
    std::string pasv_reply() const
    {
        return "227 Entering Passive Mode (127,0,0,1," + std::to_string(port_ / 256) + "," +
               std::to_string(port_ % 256) + ")\r\n";
    }

private:
    std::string bytes_;
    int lfd_;
    uint16_t port_ = 0;
    std::thread thread_;
};

TEST_F(FtpDownload, ScriptedServerRefusingTheLogout)
{
    Data_Server data("manual backup");
    testsupport::Scripted_Ftp ftp("220 drive\r\n", {{"USER", "331 password please\r\n"},
                                                   {"PASS", "230 in\r\n"},
                                                   {"CWD", "250 ok\r\n"},
                                                   {"TYPE", "200 binary\r\n"},
                                                   {"PASV", data.pasv_reply()},
                                                   {"RETR", "150 sending\r\n226 done\r\n"},
                                                   {"QUIT", "500 not now\r\n"}});
    Ftp_Settings settings(ftp.port(), "", "s3cret");
    const fs::path target = files.path() / "manual.par";
    device_test::Log_Capture log;
    EXPECT_FALSE(dev.FTP_Download_File("kip_par_manual.par", target));
    EXPECT_EQ(dev.Get_Last_Error(), "   Logout failed!");
    // The file came whole, so it stays.
    EXPECT_EQ(testsupport::read_bytes(target), "manual backup");
    EXPECT_EQ(ftp.received(), (std::vector<std::string>{"USER anonymous", "PASS s3cret", "CWD /", "CWD /lua",
                                                         "TYPE I", "PASV", "RETR kip_par_manual.par", "QUIT"}));
    EXPECT_EQ(marks(log), (std::vector<std::string>{"Enter 202", "login ok", "Enter 203", "File download ok"}));
    for (const auto& e : log.entries()) EXPECT_EQ(e.find("s3cret"), std::string::npos) << e;
}

} // namespace
