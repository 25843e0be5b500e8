// The protocol object on the simulated drive and encoder, connected as the update
// connects it, with a clock that records the test thread's pauses. Requests are read back
// from the drive's log as short texts ("W 0210 5A17", "R 0012 n2", "M FE24 ...", "@5 "
// in front when the station is not 1), so a table row can list them.
#pragma once
#include "Pty_Port.h"
#include "platform/Clock.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "tests/sim/Sim_Encoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace enctest {

// The test thread's pauses are recorded and move this clock's time instead of waiting;
// its time moves only by them. Other threads (the port's, the drive's) keep the clock
// that was in place.
class Pause_Clock : public platform::Clock {
public:
    Pause_Clock() : prev_(platform::clock()), me_(std::this_thread::get_id()) { platform::set_clock(this); }
    ~Pause_Clock() override { platform::set_clock(&prev_ == this ? nullptr : &prev_); }
    uint32_t tick_count() override { return mine() ? now.load() : prev_.tick_count(); }
    void sleep_ms(uint32_t ms) override
    {
        if (!mine()) return prev_.sleep_ms(ms);
        sleeps.push_back(ms);
        now += ms;
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }
    std::atomic<uint32_t> now{1000};
    std::vector<uint32_t> sleeps;   // the test thread's pauses, in order

private:
    bool mine() const { return std::this_thread::get_id() == me_; }
    platform::Clock& prev_;
    std::thread::id me_;
};

constexpr int kOpsPort = 962;
constexpr uint16_t kPositionResetCode = 0x2710;

inline encfw::Encoder_Codes codes_of(const sim::Encoder_Keys& k)
{
    using R = encfw::Code_Role;
    encfw::Encoder_Codes c;
    c.set(R::Special_Command_Codes, {k.special[0], k.special[1], k.special[2]});
    c.set(R::Boot_Mode_Code, {k.boot_mode});
    c.set(R::Commit_Key, {k.commit});
    c.set(R::Load_Key, {k.load});
    c.set(R::Page_Switch_Key, {k.page_switch});
    c.set(R::Position_Reset_Code, {kPositionResetCode});
    return c;
}

// ---- requests as texts ----
inline std::string hex4(int v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04X", unsigned(v) & 0xFFFF);
    return b;
}
inline std::string W(int reg, int value) { return "W " + hex4(reg) + " " + hex4(value); }
inline std::string R(int reg, int count) { return "R " + hex4(reg) + " n" + std::to_string(count); }
inline std::string M(int reg, std::initializer_list<int> words)
{
    std::string s = "M " + hex4(reg);
    for (int w : words) s += " " + hex4(w);
    return s;
}
inline std::string at(int station, const std::string& req) { return "@" + std::to_string(station) + " " + req; }

inline std::string describe(const sim::Logged_Request& q)
{
    const auto& p = q.pdu;
    auto w16 = [&](size_t i) { return p.size() > i + 1 ? int(p[i] << 8 | p[i + 1]) : -1; };
    std::string s;
    if (q.function == 0x03 && p.size() >= 6) s = R(w16(2), w16(4));
    else if (q.function == 0x06 && p.size() >= 6) s = W(w16(2), w16(4));
    else if (q.function == 0x10 && p.size() >= 7) {
        s = "M " + hex4(w16(2));
        for (int i = 0; i < w16(4); ++i) s += " " + hex4(w16(size_t(7 + 2 * i)));
    } else {
        s = "? ";
        for (uint8_t b : p) s += hex4(b).substr(2);
    }
    return q.station == 1 ? s : at(q.station, s);
}

// n copies of a list, one after another.
template <class T> std::vector<T> times(int n, const std::vector<T>& once)
{
    std::vector<T> all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), once.begin(), once.end());
    return all;
}
template <class T> std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rate and stop bits a port number's device is set to (a pseudo-terminal keeps these
// two; it reports every character size and parity as 8N).
struct Line_Seen {
    speed_t speed = 0;
    int stop_bits = 0;
};
inline Line_Seen line_of(const std::string& path)
{
    Line_Seen l;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return l;
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        l.speed = ::cfgetospeed(&t);
        l.stop_bits = (t.c_cflag & CSTOPB) ? 2 : 1;
    }
    ::close(fd);
    return l;
}

struct No_Short_Timeouts {
    No_Short_Timeouts() { ::SerialPort::SetTimeoutsForTests(std::nullopt); }
};

struct Proto_Bench {
    explicit Proto_Bench(uint8_t station = 1) : enc(sim::default_encoder_keys()), drive(sim::Mode::HCTL, station)
    {
        drive.hctl_pad = true;
        drive.model().any_station = true;
        drive.model().hook = &enc;
        ok = drive.start();
        platform::register_port_path(kOpsPort, drive.path());
        p = std::make_unique<Kvr_Vel_VelPTCL>(codes_of(enc.keys));
        ok = ok && p->Connect_Drive(kOpsPort, 10, 921600, 1) == 1;
        settle();
    }
    ~Proto_Bench()
    {
        p.reset();
        drive.stop();
        platform::unregister_port_path(kOpsPort);
    }
    Proto_Bench(const Proto_Bench&) = delete;
    Proto_Bench& operator=(const Proto_Bench&) = delete;

    // Forgets the requests and pauses so far.
    void settle()
    {
        drive.clear_log();
        clk.sleeps.clear();
    }
    std::vector<std::string> requests()
    {
        std::vector<std::string> out;
        for (const auto& q : drive.requests()) out.push_back(describe(q));
        return out;
    }
    template <class F> auto with_encoder(F f)
    {
        std::lock_guard lk(drive.lock());
        return f(enc);
    }
    template <class F> auto with_model(F f)
    {
        std::lock_guard lk(drive.lock());
        return f(drive.model());
    }
    // The drive in boot mode with the encoder selected, as the update leaves them before
    // the page transfer.
    void boot(uint8_t id = 0)
    {
        with_encoder([&](sim::Sim_Encoder& e) {
            e.encoder_id = id;
            e.selected_id = id;
            e.boot_mode = true;
        });
    }

    // The port's own time-outs: every exchange here is answered (faults answer wrongly
    // rather than not at all), so they are only a safety net.
    No_Short_Timeouts timeouts;
    Pause_Clock clk;
    sim::Sim_Encoder enc;
    sim::Sim_Drive drive;
    std::unique_ptr<Kvr_Vel_VelPTCL> p;
    bool ok = false;
};

// One operation's row: what it sends, how it pauses, what it returns and gives out.
struct Op_Case {
    const char* name;
    std::function<void(Proto_Bench&)> setup;                     // may be empty
    std::function<int(Proto_Bench&, std::vector<long long>&)> op; // fills the outputs
    int result;
    std::vector<std::string> requests;
    std::vector<uint32_t> sleeps;
    std::vector<long long> outputs;
    uint8_t drive_station = 1;
};

inline void run_op_cases(const std::vector<Op_Case>& cases)
{
    for (const Op_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Proto_Bench b(c.drive_station);
        ASSERT_TRUE(b.ok);
        if (c.setup) c.setup(b);
        b.settle();
        std::vector<long long> outs;
        EXPECT_EQ(c.op(b, outs), c.result);
        EXPECT_EQ(b.requests(), c.requests);
        EXPECT_EQ(b.clk.sleeps, c.sleeps);
        EXPECT_EQ(outs, c.outputs);
    }
}

} // namespace enctest
