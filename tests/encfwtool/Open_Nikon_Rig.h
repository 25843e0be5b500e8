// A protocol object of the newer drive against the simulated drive and an encoder model
// on a pseudo-terminal. The clock records the test thread's pauses and moves by a set
// time with every request the drive takes, so loops that poll without pausing still reach
// their budgets; requests come from the drive's log as short texts.
#pragma once
#include "Pty_Port.h"
#include "platform/Clock.h"
#include "settings/Encoder_Codes.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Encoder.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace enctest {

class Exchange_Clock : public platform::Clock {
public:
    static constexpr uint32_t kStepMs = 5;   // what one exchange costs
    Exchange_Clock() : me_(std::this_thread::get_id()) {}
    uint32_t tick_count() override { return now_; }
    void sleep_ms(uint32_t ms) override
    {
        if (std::this_thread::get_id() == me_) sleeps.push_back(ms);
        now_ += ms;
    }
    void exchange() { now_ += kStepMs; }
    std::vector<uint32_t> sleeps;   // the test thread's pauses, in order

private:
    std::atomic<uint32_t> now_{0};
    std::thread::id me_;
    testsupport::Clock_Scope in_use_{*this};   // installed while it lives
};

// Moves the clock with every request, then lets the encoder answer.
struct Exchange_Hook : sim::Model_Hook {
    Exchange_Hook(Exchange_Clock& c, sim::Sim_Encoder& e) : clock(c), enc(e) {}
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        clock.exchange();
        return enc.answer(m, q, a);
    }
    Exchange_Clock& clock;
    sim::Sim_Encoder& enc;
};

// The guard values the tests use.
inline encfw::Encoder_Codes test_codes()
{
    using R = encfw::Code_Role;
    encfw::Encoder_Codes c;
    c.set(R::Special_Command_Codes, {0x5A17, 0x3C4D, 0x7E21});
    c.set(R::Special_Command_Final_Code, {0x6B2E});
    c.set(R::Position_Reset_Code, {0x2F71});
    c.set(R::Drive_Function_Code, {0x4D3A});
    c.set(R::Memory_Write_Key, {0x5EC1});
    c.set(R::Store_Key, {0x7A55});
    c.set(R::Correction_Reset_Key, {0x33FF});
    c.set(R::Calibration_Keys, {0x1C2B, 0x2D3E});
    c.set(R::Tav_Calibration_Keys, {0x4B, 0x6E7F});
    return c;
}

// "W 0xFE24=0x0056" single write, "B 0xFE24=a,b,c" tunnel frame, "R 0xFE2A*2" read.
inline std::string exchange_text(const sim::Logged_Request& r)
{
    const auto& p = r.pdu;
    auto u16 = [&](size_t i) { return unsigned(p[i] << 8 | p[i + 1]); };
    char s[96];
    if (r.function == 0x03 && p.size() >= 6) std::snprintf(s, sizeof s, "R 0x%04X*%u", u16(2), u16(4));
    else if (r.function == 0x06 && p.size() >= 6) std::snprintf(s, sizeof s, "W 0x%04X=0x%04X", u16(2), u16(4));
    else if (r.function == 0x10 && p.size() >= 19)
        std::snprintf(s, sizeof s, "B 0x%04X=0x%04X,0x%04X,0x%04X", u16(2), u16(7), u16(11), u16(15));
    else std::snprintf(s, sizeof s, "F 0x%02X", unsigned(r.function));
    return s;
}

constexpr int kRigPort = 973;

template <class Encoder_Model> struct Class_Rig {
    template <class... A> explicit Class_Rig(A&&... a) : model(std::forward<A>(a)...)
    {
        enc.protocol = &model;
        drive.hctl_pad = true;
        drive.model().any_station = true;
        drive.model().hook = &hook;
        ok = drive.start();
        platform::register_port_path(kRigPort, drive.path());
    }
    ~Class_Rig()
    {
        drive.stop();
        platform::unregister_port_path(kRigPort);
    }
    // Connects p as a caller would (station read and set), then clears log and pauses.
    template <class P> bool connect(P& p)
    {
        p.Set_Codes(codes);
        uint16_t st = 0;
        const bool c = p.Connect_Drive(kRigPort, 10, 921600, 1) == 1 && p.Read_Station_Address(&st) == 1 &&
                       p.Set_Station_Address(st) == 1;
        reset();
        return c;
    }
    void reset()
    {
        drive.clear_log();
        clock.sleeps.clear();
    }
    std::vector<std::string> requests()
    {
        std::vector<std::string> out;
        for (const auto& r : drive.requests()) out.push_back(exchange_text(r));
        return out;
    }
    template <class F> void with(F f)
    {
        std::lock_guard lk(drive.lock());
        f(enc, model, drive.model());
    }

    Exchange_Clock clock;
    Port_Timeouts timeouts;
    encfw::Encoder_Codes codes = test_codes();
    sim::Sim_Encoder enc{sim::default_encoder_keys()};
    Encoder_Model model;
    Exchange_Hook hook{clock, enc};
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    bool ok = false;
};

} // namespace enctest
