// A small FTP client (RFC 959): one control connection, commands with their replies,
// binary transfers over passive data connections, logout. The logon is not built in: the
// caller runs it command by command, as the drives' servers expect.
#pragma once
#include "platform/TcpSocket.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

struct FtpReply {
    int code = 0;           // the three-digit code, 0 when none was read
    std::string text;       // the whole reply, lines joined with '\n'
    int first_digit() const { return code / 100; }
};

class FtpClient {
public:
    // timeout_ms bounds every wait for the server; buffer_size is the transfer chunk.
    explicit FtpClient(uint32_t timeout_ms = 10000, size_t buffer_size = 2048);
    // Logs out (QUIT) when the control connection is still open, then closes it.
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    bool open_control(const std::string& host, uint16_t port);
    bool is_connected() const { return control_.is_open(); }
    // Reads one complete reply (single or multi-line).
    bool read_reply(FtpReply& reply);
    // Sends "CMD arg" (or "CMD" when arg is empty) and reads the reply.
    bool send_command(const std::string& cmd, const std::string& arg, FtpReply& reply);
    // 0 on a 2xx reply, 1 on 4xx or 5xx, -1 on anything else or when nothing was sent or read.
    int change_dir(const std::string& path);
    // Stores the local file under the remote name in binary mode over a passive data
    // connection; true when the server confirmed the whole file with a 2xx reply. Fails
    // before any transfer command when the local file cannot be opened.
    bool upload_file(const std::filesystem::path& local, const std::string& remote);
    // Fetches the remote file into the local one (replaced only when the whole file came).
    bool download_file(const std::string& remote, const std::filesystem::path& local);
    // Sends QUIT: 0 on 2xx, 1 on 4xx/5xx, -1 otherwise. The control connection is closed.
    int logout();

    const FtpReply& last_reply() const { return last_; }

private:
    bool read_line(std::string& line);
    bool open_passive(TcpSocket& data);
    int classify(bool ok, const FtpReply& r) const;

    TcpSocket control_;
    std::string host_;
    std::string pending_;   // bytes of the control connection read but not yet used
    uint32_t timeout_ms_;
    size_t buffer_size_;
    FtpReply last_;
};

} // namespace platform
