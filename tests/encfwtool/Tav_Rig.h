// A Tav-protocol encoder behind the simulated drive on a pseudo-terminal, and a protocol
// object connected to it, with a clock that records the object's pauses between the
// drive's requests and moves a set time with every exchange (so a loop that polls
// without pausing still reaches its time budget).
//
// trace() gives what happened in order, one token each:
//   "FE24:65"        a single-register write (hex register and value)
//   "?FE2A/2"        a read of 2 registers
//   "FE24<46,22,8>"  a write of several registers
//   "~8"             a pause of 8 ms
#pragma once
#include "Pty_Port.h"
#include "platform/Clock.h"
#include "protocol/Kvr_Model.h"
#include "settings/Encoder_Codes.h"
#include "tests/sim/Sim_Encoder_Tav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace enctest {

// The codes of the shipped encfwtool.ini.
inline encfw::Encoder_Codes tav_codes()
{
    using R = encfw::Code_Role;
    encfw::Encoder_Codes c;
    c.set(R::Special_Command_Codes, {0x5A17, 0x3C4D, 0x7E21});
    c.set(R::Boot_Mode_Code, {0x0B0D});
    c.set(R::Commit_Key, {0xC0DE});
    c.set(R::Load_Key, {0x10AD});
    c.set(R::Page_Switch_Key, {0x5A9E});
    c.set(R::Position_Reset_Code, {0x2710});
    c.set(R::Special_Command_Final_Code, {0x6E3B});
    c.set(R::Drive_Function_Code, {0x4F29});
    c.set(R::Memory_Write_Key, {0xA55A});
    c.set(R::Memory_Write_Answer, {0x5AA5});
    c.set(R::Store_Key, {0x3C96});
    c.set(R::Store_Answer, {0x963C});
    c.set(R::Correction_Reset_Key, {0x7BFF});
    c.set(R::Encoder_Key_1, {0x1E2D});
    c.set(R::Encoder_Key_2, {0x2D3C});
    c.set(R::Calibration_Keys, {0x4B1A, 0x0C71});
    c.set(R::Tav_Calibration_Keys, {0x5D, 0x38E2});
    return c;
}

inline sim::Tav_Keys tav_keys()
{
    sim::Tav_Keys k;
    k.memory_write = 0xA55A;
    k.store = 0x3C96;
    k.store_answer = 0x963C;
    k.tav_calibration = {0x5D, 0x38E2};
    k.tav_correction_reset = 0x7B;
    k.calibration = {0x4B1A, 0x0C71};
    k.correction_reset = 0x7BFF;
    return k;
}

// Records the making thread's pauses with the number of requests the drive had taken,
// and moves `step` ms with every request.
class Trace_Clock : public platform::Clock {
public:
    Trace_Clock(const sim::Sim_Encoder_Tav& enc, uint32_t step)
        : prev_(platform::clock()), me_(std::this_thread::get_id()), enc_(enc), step_(step)
    {
        platform::set_clock(this);
    }
    ~Trace_Clock() override { platform::set_clock(&prev_ == this ? nullptr : &prev_); }
    uint32_t tick_count() override { return now_ + step_ * uint32_t(enc_.exchanges.load()); }
    void sleep_ms(uint32_t ms) override
    {
        if (std::this_thread::get_id() != me_) return prev_.sleep_ms(ms);
        pauses.push_back({enc_.exchanges.load() - base, ms});
        now_ += ms;
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }
    struct Pause {
        size_t after;   // requests taken before it
        uint32_t ms;
    };
    std::vector<Pause> pauses;
    size_t base = 0;
    uint32_t elapsed() const { return now_; }

private:
    platform::Clock& prev_;
    std::thread::id me_;
    const sim::Sim_Encoder_Tav& enc_;
    uint32_t step_;
    std::atomic<uint32_t> now_{0};
};

struct Tav_Rig {
    static constexpr int kPort = 971;

    // older: the older drives' framing (wrapped HCT replies); else the newer drives'.
    explicit Tav_Rig(sim::Tav_Variant v, bool older = false)
        : drive_side(sim::default_encoder_keys()), enc(drive_side, v, tav_keys()),
          drive(older ? sim::Mode::HCT : sim::Mode::HCTL, 1), clock(enc, 1)
    {
        drive.hctl_pad = true;
        drive.hct_reply_check = true;
        drive.model().any_station = true;
        drive.model().hook = &enc;
        ok = drive.start();
        platform::register_port_path(kPort, drive.path());
    }
    ~Tav_Rig()
    {
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // Connects the object (wrapped replies, mode 10), reads and sets the drive's station
    // as the updater does, and forgets what that took.
    bool connect(Kvr_Model& obj, int baud = 921600)
    {
        uint16_t station = 0;
        const bool c = obj.Connect_Drive(kPort, 10, baud, 1) == 1 && obj.Read_Station_Address(&station) == 1 &&
                       obj.Set_Station_Address(station) == 1;
        reset();
        return c;
    }
    void reset()
    {
        drive.clear_log();
        clock.pauses.clear();
        clock.base = enc.exchanges.load();
    }
    template <class F> void with(F f)
    {
        std::lock_guard lk(drive.lock());
        f(enc, drive.model());
    }
    std::string trace(bool withPauses = true)
    {
        const auto log = drive.requests();
        std::string out;
        size_t p = 0;
        auto add = [&](const std::string& t) { out += (out.empty() ? "" : " ") + t; };
        auto pauses_upto = [&](size_t n) {
            for (; p < clock.pauses.size() && clock.pauses[p].after <= n; ++p)
                if (withPauses) add("~" + std::to_string(clock.pauses[p].ms));
        };
        char buf[96];
        for (size_t i = 0; i < log.size(); ++i) {
            pauses_upto(i);
            const auto& q = log[i].pdu;
            auto g16 = [&](size_t k) { return unsigned(q[k] << 8 | q[k + 1]); };
            if (q.size() >= 6 && q[1] == 0x06) std::snprintf(buf, sizeof buf, "%X:%X", g16(2), g16(4));
            else if (q.size() >= 6 && q[1] == 0x03) std::snprintf(buf, sizeof buf, "?%X/%u", g16(2), g16(4));
            else if (q.size() >= 7 && q[1] == 0x10) {
                std::string s;
                for (size_t k = 0; k < g16(4) && 7 + 2 * k + 1 < q.size(); ++k) {
                    std::snprintf(buf, sizeof buf, "%s%X", k ? "," : "", g16(7 + 2 * k));
                    s += buf;
                }
                std::snprintf(buf, sizeof buf, "%X<%s>", g16(2), s.c_str());
            } else std::snprintf(buf, sizeof buf, "fc%02X", q.size() > 1 ? q[1] : 0);
            add(buf);
        }
        pauses_upto(log.size());
        return out;
    }

    Port_Timeouts timeouts;
    sim::Sim_Encoder drive_side;
    sim::Sim_Encoder_Tav enc;
    sim::Sim_Drive drive;
    Trace_Clock clock;
    bool ok = false;
};

} // namespace enctest
