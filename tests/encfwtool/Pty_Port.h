// A pseudo-terminal registered under a port number, for tests of the updater's port and
// masters: the test holds the far end and sees every byte the port sends.
#pragma once
#include "platform/SerialPort.h"
#include "port/SerialPort.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace enctest {

// Every pause a test checks runs on the test clock; a port's time-out is only a safety
// net that an answered request never reaches, however slow the machine, so by default it
// is long. Where the drive stays silent on purpose (no answer will ever come, so every
// read lasts its whole time-out) a test opens its port with kSilentMs instead, to keep
// its own time down.
constexpr uint32_t kAnsweredMs = 5000;
constexpr uint32_t kSilentMs = 60;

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
    // What the port sent, waiting for at least n bytes; the limit is only a safety net
    // (a test that expects nothing passes a short one).
    std::vector<uint8_t> take(size_t n, int limit_ms = int(kAnsweredMs)) const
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

// The time-outs of the ports a test opens while this lives (see kAnsweredMs); what was
// in effect before comes back when it ends.
class Port_Timeouts {
public:
    explicit Port_Timeouts(uint32_t total_ms = kAnsweredMs) : before_(in_effect())
    {
        platform::SerialTimeouts t;
        t.read_interval = total_ms;
        t.read_total_constant = total_ms;
        t.write_total_constant = total_ms;
        set(t);
    }
    ~Port_Timeouts() { set(before_); }
    Port_Timeouts(const Port_Timeouts&) = delete;
    Port_Timeouts& operator=(const Port_Timeouts&) = delete;

private:
    static std::optional<platform::SerialTimeouts>& in_effect()
    {
        static std::optional<platform::SerialTimeouts> t;
        return t;
    }
    static void set(const std::optional<platform::SerialTimeouts>& t)
    {
        in_effect() = t;
        ::SerialPort::SetTimeoutsForTests(t);
    }
    std::optional<platform::SerialTimeouts> before_;
};

} // namespace enctest
