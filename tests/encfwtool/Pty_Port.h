// A pseudo-terminal registered under a port number, for tests of the updater's port and
// masters: the test holds the far end and sees every byte the port sends.
#pragma once
#include "platform/SerialPort.h"
#include "port/SerialPort.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace enctest {

class Pty_Port {
public:
    explicit Pty_Port(int number) : number_(number)
    {
        char name[128] = {};
        termios tio{};
        ::cfmakeraw(&tio);
        int slave = -1;
        if (::openpty(&far_, &slave, name, &tio, nullptr) != 0) return;
        ::close(slave);   // the port under test opens it by its path
        ::fcntl(far_, F_SETFL, ::fcntl(far_, F_GETFL) | O_NONBLOCK);
        path_ = name;
        platform::register_port_path(number_, path_);
    }
    ~Pty_Port()
    {
        platform::unregister_port_path(number_);
        if (far_ >= 0) ::close(far_);
    }
    Pty_Port(const Pty_Port&) = delete;
    Pty_Port& operator=(const Pty_Port&) = delete;

    bool ok() const { return far_ >= 0; }
    int number() const { return number_; }
    const std::string& path() const { return path_; }
    int far() const { return far_; }

    void send(const std::vector<uint8_t>& b) const
    {
        size_t done = 0;
        while (done < b.size()) {
            ssize_t k = ::write(far_, b.data() + done, b.size() - done);
            if (k > 0) done += size_t(k);
            else {
                pollfd p{far_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }
    // What the port sent, waiting up to limit_ms for at least n bytes.
    std::vector<uint8_t> take(size_t n, int limit_ms = 2000) const
    {
        std::vector<uint8_t> out;
        uint8_t buf[512];
        int waited = 0;
        while (out.size() < n && waited < limit_ms) {
            pollfd p{far_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                waited += 20;
                continue;
            }
            ssize_t k = ::read(far_, buf, sizeof buf);
            if (k > 0) out.insert(out.end(), buf, buf + k);
            else waited += 20;
        }
        return out;
    }
    // Whether this process holds a descriptor of the port's device.
    bool held_by_process() const
    {
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(e.path(), ec).string() == path_) return true;
        }
        return false;
    }
    // The rate the port set, as the far end reports it.
    speed_t speed() const
    {
        termios t{};
        ::tcgetattr(far_, &t);
        return ::cfgetospeed(&t);
    }

private:
    int number_;
    int far_ = -1;
    std::string path_;
};

// Short time-outs for the ports the test opens, restored when it ends.
struct Short_Timeouts {
    explicit Short_Timeouts(uint32_t total_ms = 60)
    {
        platform::SerialTimeouts t;
        t.read_interval = 50;
        t.read_total_constant = total_ms;
        t.write_total_constant = total_ms;
        ::SerialPort::SetTimeoutsForTests(t);
    }
    ~Short_Timeouts() { ::SerialPort::SetTimeoutsForTests(std::nullopt); }
};

} // namespace enctest
