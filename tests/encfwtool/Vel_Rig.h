// A Vel-protocol class on the simulated drive with the Vel encoder model behind its
// tunnel: the drive's log rendered as short request texts, and a clock that records the
// test thread's pauses and moves only by them.
#pragma once
#include "Pty_Port.h"
#include "platform/Clock.h"
#include "protocol/Kvr_Model.h"
#include "settings/Encoder_Codes.h"
#include "tests/sim/Sim_Encoder.h"
#include "tests/sim/Sim_Encoder_Vel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace enctest {

// Pauses of the making thread are recorded and move the clock; other threads keep the
// clock that was in place.
class Recording_Clock : public platform::Clock {
public:
    Recording_Clock() : prev_(platform::clock()), me_(std::this_thread::get_id()) { platform::set_clock(this); }
    ~Recording_Clock() override { platform::set_clock(&prev_ == this ? nullptr : &prev_); }
    uint32_t tick_count() override { return now_; }
    void sleep_ms(uint32_t ms) override
    {
        if (std::this_thread::get_id() != me_) return prev_.sleep_ms(ms);
        sleeps.push_back(ms);
        now_ += ms;
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }
    std::vector<uint32_t> sleeps;

private:
    platform::Clock& prev_;
    std::thread::id me_;
    std::atomic<uint32_t> now_{0};
};

// The guard values the tests use (any distinct values do).
inline encfw::Encoder_Codes vel_codes()
{
    using R = encfw::Code_Role;
    encfw::Encoder_Codes c;
    c.set(R::Special_Command_Codes, {0x5A17, 0x3C4D, 0x7E21});
    c.set(R::Position_Reset_Code, {0x2710});
    c.set(R::Memory_Write_Key, {0xA55A});
    c.set(R::Memory_Write_Answer, {0x5AA5});
    c.set(R::Correction_Reset_Key, {0x7BFF});
    c.set(R::Encoder_Key_1, {0x1E2D});
    c.set(R::Encoder_Key_2, {0x2D3C});
    c.set(R::Calibration_Keys, {0x4B1A, 0x0C71});
    return c;
}

inline sim::Vel_Keys vel_keys(const encfw::Encoder_Codes& c)
{
    using R = encfw::Code_Role;
    sim::Vel_Keys k;
    k.memory_write_key = c.value(R::Memory_Write_Key);
    k.memory_write_answer = c.value(R::Memory_Write_Answer);
    k.correction_reset_key = c.value(R::Correction_Reset_Key);
    k.encoder_key_1 = c.value(R::Encoder_Key_1);
    k.encoder_key_2 = c.value(R::Encoder_Key_2);
    k.calibration = {c.values(R::Calibration_Keys)[0], c.values(R::Calibration_Keys)[1]};
    return k;
}

// One request as text: "W 0xFE26=0x1234" (single write), "R 0xFE2E*2" (read),
// "B 0x0000 0x2448 0x00C0" (the tunnel's word block), "L 0x0008=0x00010002" (32-bit).
inline std::string request_text(const sim::Logged_Request& r)
{
    const auto& p = r.pdu;
    auto w = [&](size_t i) { return unsigned(p[i] << 8 | p[i + 1]); };
    char s[96];
    if (r.function == 0x06) std::snprintf(s, sizeof s, "W 0x%04X=0x%04X", w(2), w(4));
    else if (r.function == 0x03) std::snprintf(s, sizeof s, "R 0x%04X*%u", w(2), w(4));
    else if (r.function == 0x10 && w(4) == 6) std::snprintf(s, sizeof s, "B 0x%04X 0x%04X 0x%04X", w(7), w(11), w(15));
    else if (r.function == 0x10 && w(4) == 2) std::snprintf(s, sizeof s, "L 0x%04X=0x%04X%04X", w(2), w(7), w(9));
    else std::snprintf(s, sizeof s, "F%02X", unsigned(r.function));
    return s;
}

constexpr int kVelPort = 963;

template <class C> struct Vel_Rig {
    // station: the drive's own; the variants connect as 255.
    explicit Vel_Rig(encfw::Encoder_Codes c = vel_codes(), uint8_t station = 1)
        : codes(c), vel(vel_keys(vel_codes())), enc(sim::default_encoder_keys()), drive(sim::Mode::HCTL, station)
    {
        drive.hctl_pad = true;
        drive.model().any_station = true;
        drive.model().hook = &enc;
        enc.tunnel_model = &vel;
        ok = drive.start();
        platform::register_port_path(kVelPort, drive.path());
        obj = std::make_unique<C>(codes);
        ok = ok && obj->Connect_Drive(kVelPort, 10, 921600, 1) == 1;
        clock.sleeps.clear();
    }
    ~Vel_Rig()
    {
        if (obj) obj->Disconnect_Drive();
        obj.reset();
        drive.stop();
        platform::unregister_port_path(kVelPort);
    }
    std::vector<std::string> log()
    {
        std::vector<std::string> out;
        for (const auto& r : drive.requests()) out.push_back(request_text(r));
        return out;
    }
    void reset_log()
    {
        drive.clear_log();
        clock.sleeps.clear();
    }
    template <class F> void with_vel(F f)
    {
        std::lock_guard lk(drive.lock());
        f(vel);
    }

    Recording_Clock clock;
    Port_Timeouts timeouts;
    encfw::Encoder_Codes codes;
    sim::Sim_Encoder_Vel vel;
    sim::Sim_Encoder enc;
    sim::Sim_Drive drive;
    std::unique_ptr<C> obj;
    bool ok = false;
};

} // namespace enctest
