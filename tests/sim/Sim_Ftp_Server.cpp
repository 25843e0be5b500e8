#include "tests/sim/Sim_Ftp_Server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace sim {

namespace {

// How long a client may leave the server waiting for its next line or its data connection.
constexpr int kClientWaitMs = 30000;

bool send_text(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Waits for fd to become readable, or for the stop; false on the stop or the time-out.
bool wait_readable(int fd, int stop_fd, int ms)
{
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    for (;;) {
        const int r = ::poll(p, 2, ms);
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && !(p[1].revents & POLLIN) && (p[0].revents & (POLLIN | POLLHUP | POLLERR));
    }
}

} // namespace

bool Sim_Ftp_Server::start(const std::filesystem::path& root, uint16_t port, uint32_t address)
{
    if (running_) return true;
    root_ = std::filesystem::weakly_canonical(root);
    address_ = address;
    listen_fd_ = open_loopback_listener(port, port_, address);
    if (listen_fd_ < 0) return false;
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
    running_ = true;
    th_ = std::thread([this] { run(); });
    return true;
}

void Sim_Ftp_Server::stop()
{
    if (!running_.exchange(false)) return;
    const uint64_t one = 1;
    (void)!::write(stop_fd_, &one, sizeof one);
    if (th_.joinable()) th_.join();
    ::close(listen_fd_);
    ::close(stop_fd_);
    listen_fd_ = stop_fd_ = -1;
}

void Sim_Ftp_Server::run()
{
    while (running_) {
        if (!wait_readable(listen_fd_, stop_fd_, -1)) return;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

bool Sim_Ftp_Server::resolve(const std::string& cwd, const std::string& arg, std::string& out) const
{
    // The client's path, absolute or relative to its folder, made plain without leaving "/".
    std::vector<std::string> parts;
    const std::string path = arg.empty() || arg[0] != '/' ? cwd + "/" + arg : arg;
    size_t i = 0;
    while (i <= path.size()) {
        const size_t j = std::min(path.find('/', i), path.size());
        const std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    out.clear();
    for (const auto& p : parts) out += "/" + p;
    if (out.empty()) out = "/";
    return true;
}

void Sim_Ftp_Server::serve(int fd)
{
    namespace fs = std::filesystem;
    std::string cwd = "/", pending;
    int data_listen = -1;
    auto close_data = [&] {
        if (data_listen >= 0) ::close(data_listen);
        data_listen = -1;
    };
    auto local = [&](const std::string& p) { return p == "/" ? root_ : root_ / p.substr(1); };
    // The data connection the client opens on the passive port.
    auto accept_data = [&]() -> int {
        if (data_listen < 0 || !wait_readable(data_listen, stop_fd_, kClientWaitMs)) return -1;
        const int d = ::accept4(data_listen, nullptr, nullptr, SOCK_CLOEXEC);
        close_data();
        return d;
    };
    if (!send_text(fd, "220 The drive's file service.\r\n")) return;
    for (;;) {
        const size_t nl = pending.find('\n');
        if (nl == std::string::npos) {
            if (pending.size() > 4096 || !wait_readable(fd, stop_fd_, kClientWaitMs)) break;
            char buf[1024];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            pending.append(buf, size_t(n));
            continue;
        }
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t sp = line.find(' ');
        std::string verb = line.substr(0, sp);
        for (char& c : verb) c = char(toupper(static_cast<unsigned char>(c)));
        const std::string arg = sp == std::string::npos ? "" : line.substr(sp + 1);
        std::string reply, path;
        std::error_code ec;
        if (verb == "USER") {
            reply = "331 Any password will do.";
        } else if (verb == "PASS" || verb == "ACCT") {
            reply = "230 Logged in.";
        } else if (verb == "SYST") {
            reply = "215 UNIX Type: L8";
        } else if (verb == "TYPE" || verb == "NOOP") {
            reply = "200 OK.";
        } else if (verb == "PWD") {
            reply = "257 \"" + cwd + "\" is the current folder.";
        } else if (verb == "CWD") {
            if (resolve(cwd, arg, path) && fs::is_directory(local(path), ec)) {
                cwd = path;
                reply = "250 OK.";
            } else {
                reply = "550 No such folder.";
            }
        } else if (verb == "SIZE") {
            if (resolve(cwd, arg, path) && fs::is_regular_file(local(path), ec))
                reply = "213 " + std::to_string(fs::file_size(local(path), ec));
            else
                reply = "550 No such file.";
        } else if (verb == "PASV") {
            close_data();
            uint16_t p = 0;
            data_listen = open_loopback_listener(0, p, address_);
            std::string a = address_text(address_);
            std::replace(a.begin(), a.end(), '.', ',');
            reply = data_listen < 0 ? "425 No data port." :
                                      "227 Entering Passive Mode (" + a + "," + std::to_string(p >> 8) + "," +
                                          std::to_string(p & 0xFF) + ").";
        } else if (verb == "RETR") {
            std::ifstream in;
            if (resolve(cwd, arg, path) && fs::is_regular_file(local(path), ec)) in.open(local(path), std::ios::binary);
            if (!in.is_open()) {
                reply = "550 No such file.";
            } else if (!send_text(fd, "150 Sending.\r\n")) {
                break;
            } else {
                const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                const int d = accept_data();
                const bool sent = d >= 0 && send_text(d, bytes);
                if (d >= 0) ::close(d);
                reply = sent ? "226 Sent." : "426 Transfer failed.";
            }
        } else if (verb == "STOR") {
            if (!resolve(cwd, arg, path) || path == "/") {
                reply = "553 Not a file name.";
            } else if (!send_text(fd, "150 Receiving.\r\n")) {
                break;
            } else {
                std::string bytes;
                const int d = accept_data();
                bool whole = d >= 0;
                while (whole) {
                    char buf[4096];
                    if (!wait_readable(d, stop_fd_, kClientWaitMs)) {
                        whole = false;
                        break;
                    }
                    const ssize_t n = ::recv(d, buf, sizeof buf, 0);
                    if (n < 0) whole = false;
                    if (n <= 0) break;
                    bytes.append(buf, size_t(n));
                }
                if (d >= 0) ::close(d);
                if (whole) {
                    std::ofstream out(local(path), std::ios::binary | std::ios::trunc);
                    out.write(bytes.data(), std::streamsize(bytes.size()));
                    whole = bool(out);
                }
                reply = whole ? "226 Stored." : "426 Transfer failed.";
            }
        } else if (verb == "QUIT") {
            send_text(fd, "221 Goodbye.\r\n");
            break;
        } else {
            reply = "502 Not implemented.";
        }
        if (!send_text(fd, reply + "\r\n")) break;
    }
    close_data();
}

} // namespace sim
