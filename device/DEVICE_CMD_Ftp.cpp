// File upload to the drive's FTP service. It uses neither the device's link nor its
// command lock: each call opens its own control connection to the drive's IP address.
#include "device/DEVICE_CMD.h"

#include "app/ErrMsg.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/FtpClient.h"

#include <memory>

bool FTP_Logon(platform::FtpClient& client, const Ftp_Logon_Info& info)
{
    if (!client.open_control(info.host, info.port)) return false;
    platform::FtpReply r;
    if (!client.read_reply(r) || r.first_digit() != 2) return false;
    // USER, then PASS or ACCT as long as the server asks for more (3xx).
    const struct {
        const char* cmd;
        const std::string& arg;
    } steps[] = {{"USER", info.user}, {"PASS", info.password}, {"ACCT", info.account}};
    for (size_t i = 0;; ++i) {
        if (!client.send_command(steps[i].cmd, steps[i].arg, r)) return false;
        const int d = r.first_digit();
        if (d == 2) break;
        if (d != 3 || i + 1 == std::size(steps)) return false;
    }
    return client.change_dir("/") == 0;
}

bool DEVICE_CMD::FTP_Upload_File(const std::filesystem::path& local, const std::string& remote)
{
    std::string failure;
    {
        Ftp_Logon_Info info;
        info.host = ComInf.tcp_ip;
        info.port = DEVICE_CMD_Settings::Ftp_Port();
        info.user = DEVICE_CMD_Settings::Ftp_User();
        info.password = DEVICE_CMD_Settings::Ftp_Password();
        // The client's destruction at the end of this block sends QUIT while the control
        // connection is open, also after a failed step.
        platform::FtpClient client(10000, 2048);
        try {
            if (!FTP_Logon(client, info)) Raise("   Login failed!");
            Add_Msg_Time("login ok");
            const std::string name = platform::from_utf8(remote, platform::ansi_code_page());
            if (!client.upload_file(local, name)) Raise("2 UploadFile failed!");
            if (client.logout() != 0) Raise("   Logou failed!");
            return true;
        } catch (const platform::app_error& e) {
            failure = e.what();
        }
    }
    return Cmd_Fail(failure);
}
