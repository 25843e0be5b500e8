// A scripted FTP control connection for tests: accepts one connection, sends the greeting
// and answers each command verb with its scripted reply (no reply at all for a verb
// scripted as ""); records every line it received.
#pragma once
#include <arpa/inet.h>
#include <cstdint>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The constructor opens a loopback listener and starts a thread that holds the whole conversation,
// while the test reads the port and the recorded lines from its own thread. Those lines are shared
// under the lock; the replies are set before the thread starts and then only read. Once a client
// is connected, the destructor's join waits until it sends QUIT or its connection ends.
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
        // Port 0 in the bind let the system pick a free port; this reads it back.
        socklen_t len = sizeof a;
        ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started in the body because m_ and lines_, declared after thread_, must exist before
        // serve() runs.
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
                // Recorded before the reply goes out, so a client holding the answer finds its
                // command in received().
                std::lock_guard lk(m_);
                lines_.push_back(buf);
            }
            // "USER bob" gives "USER"; without a space the whole line is the verb, matched
            // case-sensitively.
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

} // namespace testsupport
