// The update against the simulated drive and its encoder on a pseudo-terminal, with the
// test clock (no real pauses) and port time-outs that only a silent drive reaches.
#pragma once
#include "Pty_Port.h"
#include "Update_Test_Support.h"
#include "platform/Clock.h"
#include "tests/sim/Sim_Encoder.h"
#include "tests/support/Setting_Scope.h"
#include "update/Firmware_Image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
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

// The clock installed until the guard goes, and the one before put back.
struct Clock_Install : testsupport::Clock_Scope {
    explicit Clock_Install(platform::Clock* c) : Clock_Scope(*c) {}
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

// An act at one word of the write pass: `act` runs on the drive's thread, under its lock,
// when the encoder takes that word, before the drive answers it. From then on it tells
// what the run still did: the words the encoder took and the requests the drive took.
// Several may watch one run; each ends before those made earlier.
class At_Word {
public:
    At_Word(Rig& r, int page, int word, std::function<void(sim::Sim_Encoder&)> act) : r_(r)
    {
        r_.with_encoder([&](sim::Sim_Encoder& e) {
            before_ = e.on_word;
            e.on_word = [this, page, word, act = std::move(act), &e, before = before_](int p, int w) {
                if (before) before(p, w);
                if (p != page || w != word || reached_) return;
                words_ = e.words_taken;
                mark_ = sim::Next_Request_Seq();
                reached_ = true;
                act(e);
            };
        });
    }
    ~At_Word()
    {
        r_.with_encoder([this](sim::Sim_Encoder& e) { e.on_word = before_; });
    }
    At_Word(const At_Word&) = delete;
    At_Word& operator=(const At_Word&) = delete;

    bool reached() const { return reached_; }
    int words_after()
    {
        int n = 0;
        r_.with_encoder([&](sim::Sim_Encoder& e) { n = e.words_taken - words_; });
        return n;
    }
    size_t requests_after()
    {
        size_t n = 0;
        for (const auto& q : r_.drive->requests()) n += q.seq > mark_ ? 1 : 0;
        return n;
    }

private:
    Rig& r_;
    std::function<void(int, int)> before_;
    std::atomic<bool> reached_{false};
    int words_ = 0;
    uint64_t mark_ = 0;
};

// From now on the drive leaves the requests that write the word the encoder has just taken
// unanswered: a real line's replies come too late for a port woken by a stop to see them,
// whereas the simulated drive's may now and then beat the wake-up.
inline void leave_word_unanswered(sim::Sim_Encoder& e, int word)
{
    e.silent_writes.insert({0xFE24, e.ram[size_t(word)]});
    e.silent_writes.insert({0xFE26, uint16_t(word)});
    e.silent_writes.insert({0xFE28, uint16_t(e.encoder_id << 8 | 0xF1)});
}

inline void expect_failed_run(Rig& r, const encfw::Update_Outcome& out)
{
    EXPECT_FALSE(std::filesystem::exists(r.tmp.dump()));
    EXPECT_FALSE(r.display.shown("Update finished"));
    EXPECT_EQ(r.display.closes, 0);
    (void)out;
}

} // namespace enctest
