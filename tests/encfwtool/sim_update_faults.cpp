// The update against the simulated drive and encoder: each failing step gives its result
// code, and a stop ends a run promptly. These runs end within the first page.
#include "Update_Rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {
using namespace enctest;

// Whether the run left the port open: the simulated drive itself holds one descriptor of
// its pseudo-terminal's device.
bool port_held(const std::string& path)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec).string() == path) ++n;
    }
    return n > 1;
}

TEST(EncUpdateSim, EachFailingStepGivesItsCode)
{
    const sim::Encoder_Keys k = sim::default_encoder_keys();
    struct Case {
        const char* name;
        std::function<void(Rig&)> setup;
        int code;
        bool silent = false;   // requests that never get an answer: short port time-outs
    };
    auto drive_fault = [](sim::Fault f, int n) {
        return [f, n](Rig& r) { r.drive->inject({f, n}); };
    };
    auto silent = [](uint16_t reg, uint16_t value) {
        return [reg, value](Rig& r) { r.with_encoder([&](sim::Sim_Encoder& e) { e.silent_writes.insert({reg, value}); }); };
    };
    // A transient fault is retried and the run goes on; a second, lasting fault then
    // shows how far it got (an encoder id nobody answers to: 2004).
    auto transient = [](sim::Fault f) {
        return [f](Rig& r) {
            r.drive->inject({f, 2});
            r.request.encoderId = 3;
        };
    };
    const Case cases[] = {
        {"no such port", [](Rig& r) { r.request.port = 7999; }, 1},
        {"drive silent", drive_fault(sim::Fault::No_Answer, 100000), 6, true},
        {"bad CRC-16 throughout", drive_fault(sim::Fault::Bad_Check, 100000), 6},
        {"bad CRC-32 throughout", drive_fault(sim::Fault::Bad_Frame_Check, 100000), 6},
        {"junk throughout", drive_fault(sim::Fault::Junk_Before, 100000), 6},
        {"bad CRC-16 twice", transient(sim::Fault::Bad_Check), 2004},
        {"bad CRC-32 twice", transient(sim::Fault::Bad_Frame_Check), 2004},
        {"wrong station twice", transient(sim::Fault::Wrong_Station), 2004},
        {"guard code refused", silent(0x0210, k.special[0]), 13, true},
        {"boot-mode code refused", silent(0x0210, k.boot_mode), 2001, true},
        {"boot monitor item refused", silent(0x0004, 0xFF59), 2002, true},
        {"encoder selection refused", silent(0xFE28, 0x00FF), 2003, true},
        {"another encoder id", [](Rig& r) { r.request.encoderId = 3; }, 2004},
        {"another page reported", [](Rig& r) { r.with_encoder([](sim::Sim_Encoder& e) { e.wrong_page = true; }); }, 2005},
        {"wrong echo throughout",
         [](Rig& r) { r.with_encoder([](sim::Sim_Encoder& e) { e.wrong_echoes = 1000; }); }, 2007},
        {"commit refused", silent(0xFE24, k.commit), 2008, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        enctest::Port_Timeouts timeouts(c.silent ? enctest::kSilentMs : enctest::kAnsweredMs);
        c.setup(r);
        const encfw::Update_Outcome out = r.run(r.request.encoderId);
        EXPECT_EQ(out.code, c.code);
        EXPECT_FALSE(out.stopped);
        EXPECT_EQ(r.display.errors, std::vector<int>{c.code});
        EXPECT_EQ(r.display.enabled, std::vector<bool>{true});
        expect_failed_run(r, out);
        EXPECT_FALSE(port_held(r.drive->path()));
    }
}

// Runs the update on a thread; stops it once `ready` holds.
encfw::Update_Outcome run_and_stop(Rig& r, const std::function<bool()>& ready)
{
    encfw::Firmware_Update u(r.display);
    encfw::Update_Outcome out;
    std::atomic<bool> done{false};
    std::thread t([&] {
        out = u.Run(r.request);
        done = true;
    });
    for (int i = 0; i < 20000 && !done && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    u.Request_Stop();
    t.join();
    return out;
}

TEST(EncUpdateSim, StopWhileWaitingForTheEncoder)
{
    Rig r;
    r.with_encoder([](sim::Sim_Encoder& e) { e.linked = false; });
    const encfw::Update_Outcome out = run_and_stop(r, [&] { return r.display.shown("Please connect or reconnect the encoder"); });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(r.display.statuses.back().text, "Stop updating");
    EXPECT_TRUE(r.display.errors.empty());
    expect_failed_run(r, out);
    EXPECT_FALSE(port_held(r.drive->path()));
}

TEST(EncUpdateSim, StopInTheWritePassEndsAtOnceOnASilentDrive)
{
    Rig r;
    // The port's own time-outs: without the wake-up a silent drive would hold each of
    // the word write's 50 attempts for seconds.
    ::SerialPort::SetTimeoutsForTests(std::nullopt);
    std::atomic<bool> silenced{false};
    const encfw::Update_Outcome out = run_and_stop(r, [&] {
        {
            std::lock_guard lk(r.display.m);
            if (r.display.progress.size() < 10) return false;
        }
        if (!silenced.exchange(true)) r.drive->inject({sim::Fault::No_Answer, 1 << 30});
        return r.drive->wait_requests(r.drive->requests().size() + 1, 5000);
    });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(r.display.statuses.back().text, "Stop updating");
    EXPECT_TRUE(r.display.errors.empty());
    expect_failed_run(r, out);
    EXPECT_FALSE(port_held(r.drive->path()));
}

} // namespace

// The stop the close box asks for at word 100 of page 0: the run ends within the word
// under way. The stopped port fails every exchange at once, and a word write that took
// those failures for a bad line would go through its 50 attempts of four sends, 80 ms of
// pauses each, for some 16 s before the run saw the stop.
TEST(EncUpdateSim, AStopInTheWritePassEndsWithinTheWordUnderWay)
{
    Rig r;
    encfw::Firmware_Update u(r.display);
    uint32_t stopTick = 0;
    At_Word stop(r, 0, 100, [&](sim::Sim_Encoder& e) {
        stopTick = platform::tick_count();
        u.Request_Stop();
        leave_word_unanswered(e, 100);
    });
    const encfw::Update_Outcome out = u.Run(r.request);
    ASSERT_TRUE(stop.reached());
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(r.display.statuses.back().text, "Stop updating");
    EXPECT_TRUE(r.display.errors.empty());
    EXPECT_LE(stop.words_after(), 1);
    EXPECT_LE(stop.requests_after(), 4u);   // one word's data, index, command and echo read
    // The pauses it asked for from the stop to its end, on the test clock: the close's
    // 80 ms and a few short ones, nothing a person waits for.
    EXPECT_LT(platform::tick_count() - stopTick, 1000u);
    expect_failed_run(r, out);
    EXPECT_FALSE(port_held(r.drive->path()));
}
