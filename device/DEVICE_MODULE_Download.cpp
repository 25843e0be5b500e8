// Fetching a file that an Ethernet drive prepared (a parameter file or a backup) from the
// "/lua" folder of its FTP service. Uses its own connection, neither the device's link
// nor its command lock, and blocks its caller until the transfer ends or a reply is late.
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/FtpClient.h"

#include <exception>

namespace {

constexpr uint32_t Reply_Timeout_Ms = 10000;
constexpr size_t Transfer_Buffer = 2048;

// A step mark of the download in the log.
void Mark(const std::string& mark, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(200, " DDLDG1 AA FTP : " + mark, ErrMsg::Name_At::Second, where);
}

} // namespace

bool DEVICE_MODULE::FTP_Download_File(const std::string& remote, const std::filesystem::path& local)
{
    std::string failure;
    {
        // The client's destruction on leaving the try block sends QUIT while the control
        // connection is still open, also after a failed step.
        try {
            Mark("Enter 202");
            Ftp_Logon_Info info;
            info.host = ComInf.tcp_ip;
            info.port = DEVICE_CMD_Settings::Ftp_Port();
            info.user = DEVICE_CMD_Settings::Ftp_User("anonymous");
            info.password = DEVICE_CMD_Settings::Ftp_Password("");
            platform::FtpClient client(Reply_Timeout_Ms, Transfer_Buffer);
            // The logon leaves the client in "/"; the drive keeps its files in "/lua".
            if (!FTP_Logon(client, info) || client.change_dir("/lua") != 0) Raise("   Login failed!");
            Mark("login ok");
            Mark("Enter 203");
            const std::string name = platform::from_utf8(remote, platform::ansi_code_page());
            if (!client.download_file(name, local)) {
                Mark("   DownloadFile failed!");
                Raise("   DownloadFile failed!");
            }
            Mark("File download ok");
            if (client.logout() != 0) Raise("   Logout failed!");
            Mark("logout ok");
            if (!std::filesystem::exists(local)) Raise("The parameter file donesn't exist!");
            return true;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    return Mod_Fail(failure);
}
