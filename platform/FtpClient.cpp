#include "platform/FtpClient.h"

#include "platform/WholeFile.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <vector>

namespace platform {

FtpClient::FtpClient(uint32_t timeout_ms, size_t buffer_size)
    : timeout_ms_(timeout_ms), buffer_size_(buffer_size ? buffer_size : 2048)
{
}

FtpClient::~FtpClient()
{
    if (control_.is_open()) logout();
}

bool FtpClient::open_control(const std::string& host, uint16_t port)
{
    pending_.clear();
    host_ = host;
    return control_.connect(host, port, timeout_ms_);
}

bool FtpClient::read_line(std::string& line)
{
    for (;;) {
        auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending_.erase(0, nl + 1);
            return true;
        }
        if (pending_.size() > 64 * 1024) return false;   // no server sends such a line
        if (control_.wait_readable(timeout_ms_) <= 0) return false;
        char buf[1024];
        long n = control_.recv_some(buf, sizeof buf);
        if (n <= 0) {
            control_.close();
            return false;
        }
        pending_.append(buf, static_cast<size_t>(n));
    }
}

namespace {
bool has_code(const std::string& line)
{
    return line.size() >= 3 && isdigit(static_cast<unsigned char>(line[0])) &&
           isdigit(static_cast<unsigned char>(line[1])) && isdigit(static_cast<unsigned char>(line[2]));
}
} // namespace

bool FtpClient::read_reply(FtpReply& reply)
{
    reply = FtpReply{};
    std::string line;
    if (!control_.is_open() || !read_line(line) || !has_code(line)) return false;
    reply.code = std::stoi(line.substr(0, 3));
    reply.text = line;
    if (line.size() > 3 && line[3] == '-') {
        // A multi-line reply ends with a line that starts with the same code and a space.
        const std::string end = line.substr(0, 3) + " ";
        for (;;) {
            if (!read_line(line)) {
                reply.code = 0;
                return false;
            }
            reply.text += "\n" + line;
            if (line.compare(0, 4, end) == 0 || line == end.substr(0, 3)) break;
        }
    }
    last_ = reply;
    return true;
}

bool FtpClient::send_command(const std::string& cmd, const std::string& arg, FtpReply& reply)
{
    reply = FtpReply{};
    if (!control_.is_open()) return false;
    // A line break inside an argument would smuggle a second command onto the connection.
    if (arg.find_first_of("\r\n") != std::string::npos) return false;
    std::string line = arg.empty() ? cmd + "\r\n" : cmd + " " + arg + "\r\n";
    if (!control_.send_all(line, timeout_ms_)) return false;
    return read_reply(reply);
}

int FtpClient::classify(bool ok, const FtpReply& r) const
{
    if (!ok) return -1;
    switch (r.first_digit()) {
    case 2: return 0;
    case 4:
    case 5: return 1;
    default: return -1;
    }
}

int FtpClient::change_dir(const std::string& path)
{
    FtpReply r;
    return classify(send_command("CWD", path, r), r);
}

bool FtpClient::open_passive(TcpSocket& data)
{
    FtpReply r;
    if (!send_command("TYPE", "I", r) || r.first_digit() != 2) return false;
    if (!send_command("PASV", "", r) || r.code != 227) return false;
    // "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)". The data connection goes to the
    // host of the control connection: an address a server names is not followed.
    auto open = r.text.find('(');
    auto close = r.text.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return false;
    int v[6];
    if (std::sscanf(r.text.substr(open + 1, close - open - 1).c_str(), "%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2],
                    &v[3], &v[4], &v[5]) != 6)
        return false;
    if (v[4] < 0 || v[4] > 255 || v[5] < 0 || v[5] > 255) return false;
    return data.connect(host_, static_cast<uint16_t>(v[4] * 256 + v[5]), timeout_ms_);
}

bool FtpClient::upload_file(const std::filesystem::path& local, const std::string& remote)
{
    std::ifstream in(local, std::ios::binary);
    if (!in) return false;
    TcpSocket data;
    if (!open_passive(data)) return false;
    FtpReply r;
    if (!send_command("STOR", remote, r) || r.first_digit() != 1) return false;
    std::vector<char> buf(buffer_size_);
    bool ok = true;
    while (ok && in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        auto n = static_cast<size_t>(in.gcount());
        if (n > 0) ok = data.send_all(buf.data(), n, timeout_ms_);
    }
    ok = ok && !in.bad();
    data.close();   // the end of the data connection is the end of the file
    return read_reply(r) && r.first_digit() == 2 && ok;
}

bool FtpClient::download_file(const std::string& remote, const std::filesystem::path& local)
{
    TcpSocket data;
    if (!open_passive(data)) return false;
    FtpReply r;
    if (!send_command("RETR", remote, r) || r.first_digit() != 1) return false;
    // The local file is replaced only by a whole download.
    Whole_File out(local.string());
    bool ok = !out.Create().empty();
    {
        std::vector<char> buf(buffer_size_);
        for (;;) {
            if (data.wait_readable(timeout_ms_) <= 0) { ok = false; break; }
            long n = data.recv_some(buf.data(), buf.size());
            if (n < 0) { ok = false; break; }
            if (n == 0) break;
            if (ok) ok = out.Write(buf.data(), size_t(n));
        }
    }
    data.close();
    ok = read_reply(r) && r.first_digit() == 2 && ok;
    return ok && out.Commit();
}

int FtpClient::logout()
{
    FtpReply r;
    bool ok = send_command("QUIT", "", r);
    int result = classify(ok, r);
    control_.close();
    pending_.clear();
    return result;
}

} // namespace platform
