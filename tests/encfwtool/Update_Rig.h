// The update against the simulated drive and its encoder on a pseudo-terminal, with the
// test clock (no real pauses) and port time-outs that only a silent drive reaches.
#pragma once
#include "Pty_Port.h"
#include "Update_Test_Support.h"
#include "platform/Clock.h"
#include "tests/sim/Sim_Encoder.h"
#include "update/Firmware_Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <thread>

namespace enctest {

constexpr int kPort = 961;

inline sim::Encoder_Keys keys_from(const encfw::Encoder_Codes& c)
{
    using R = encfw::Code_Role;
    sim::Encoder_Keys k;
    for (size_t i = 0; i < 3; ++i) k.special[i] = c.values(R::Special_Command_Codes)[i];
    k.boot_mode = c.value(R::Boot_Mode_Code);
    k.commit = c.value(R::Commit_Key);
    k.load = c.value(R::Load_Key);
    k.page_switch = c.value(R::Page_Switch_Key);
    return k;
}

struct Clock_Install {
    explicit Clock_Install(platform::Clock* c) { platform::set_clock(c); }
    ~Clock_Install() { platform::set_clock(nullptr); }
};

// A drive with an encoder behind it, as the update meets it.
struct Rig {
    explicit Rig(uint8_t station = 1)
    {
        encfw::Encoder_Codes codes;
        EXPECT_TRUE(encfw::load_encoder_codes(tmp.ini(), encfw::update_code_roles(), codes).ok);
        enc = std::make_unique<sim::Sim_Encoder>(keys_from(codes));
        this->station = station;
        power_on();
        request.port = kPort;
        request.codesFile = tmp.ini();
        request.dumpFile = tmp.dump();
        std::mt19937 rng(1234);
        request.image.resize(encfw::kImageWords);
        for (auto& w : request.image) w = uint16_t(rng());
    }
    ~Rig()
    {
        if (drive) drive->stop();
        platform::unregister_port_path(kPort);
    }
    // A (new) drive on a new pseudo-terminal under the same port number; the encoder
    // keeps what it had committed.
    void power_on()
    {
        if (drive) drive->stop();
        drive = std::make_unique<sim::Sim_Drive>(sim::Mode::HCTL, station);
        drive->hctl_pad = true;
        drive->model().any_station = true;
        drive->model().hook = enc.get();
        ASSERT_TRUE(drive->start());
        platform::register_port_path(kPort, drive->path());
    }
    encfw::Update_Outcome run(uint8_t id = 0)
    {
        request.encoderId = id;
        encfw::Firmware_Update u(display);
        return u.Run(request);
    }
    template <class F> void with_encoder(F f)
    {
        std::lock_guard lk(drive->lock());
        f(*enc);
    }
    std::vector<uint16_t> committed()
    {
        std::vector<uint16_t> all;
        with_encoder([&](sim::Sim_Encoder& e) {
            for (const auto& p : e.pages) all.insert(all.end(), p.begin(), p.end());
        });
        return all;
    }
    std::vector<uint8_t> dump() const
    {
        std::ifstream in(tmp.dump(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    platform::ManualClock clock;
    Clock_Install install{&clock};
    enctest::Port_Timeouts timeouts;
    Temp_Folder tmp;
    Recording_Display display;
    uint8_t station = 1;
    std::unique_ptr<sim::Sim_Encoder> enc;
    std::unique_ptr<sim::Sim_Drive> drive;
    encfw::Update_Request request;
};

inline void expect_failed_run(Rig& r, const encfw::Update_Outcome& out)
{
    EXPECT_FALSE(std::filesystem::exists(r.tmp.dump()));
    EXPECT_FALSE(r.display.shown("Update finished"));
    EXPECT_EQ(r.display.closes, 0);
    (void)out;
}

} // namespace enctest
