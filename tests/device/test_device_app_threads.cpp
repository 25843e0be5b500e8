// The device's link and command lock with other threads at work: a link is freed only
// when neither the keep-alive thread nor a command holds it, a connect on an open link
// leaves the keep-alive thread reading, the alias transfer keeps the data-array window to
// itself, and the in-process link takes its requests one at a time.
#include "device/TClearTimeoutThread.h"
#include "platform/Clock.h"
#include "tests/device/device_app_fake.h"
#include "tests/support/Setting_Scope.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using device_test::eventually;
using device_test::Fake_Link;
using device_test::Req;
using device_test::Test_Device;
using namespace std::chrono_literals;

// ---------------- the link's lifetime ----------------

// One link's reads, kept apart from the link so that a read can still count itself out
// after the link is gone.
struct Link_Reads {
    std::mutex m;
    std::condition_variable cv;
    int in_flight = 0;
    bool keep_alive_in = false;
    bool worker_in = false;
    bool replacing = false;   // the test is about to free or replace the link
};

// Links freed while a read on them was still under way.
std::atomic<int> freed_during_read{0};

// A link whose every read stays under way until the test has begun to replace the link,
// and a little beyond; its reads take the link's lock as a real link's do.
class Tracked_Link : public Fake_Link {
public:
    Tracked_Link(std::shared_ptr<Link_Reads> r, std::thread::id keep_alive, std::thread::id worker, bool open)
        : reads(std::move(r)), keep_alive_id(keep_alive), worker_id(worker)
    {
        if (!open) bOpen = false;
    }
    ~Tracked_Link() override
    {
        std::lock_guard lk(reads->m);
        if (reads->in_flight) ++freed_during_read;
    }
    bool Read_N(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override
    {
        const std::shared_ptr<Link_Reads> r = reads;   // `this` may be freed before the read ends
        {
            std::lock_guard lk(r->m);
            ++r->in_flight;
            if (std::this_thread::get_id() == keep_alive_id) r->keep_alive_in = true;
            if (std::this_thread::get_id() == worker_id) r->worker_in = true;
        }
        r->cv.notify_all();
        bool ok;
        {
            std::lock_guard lk(Link_Lock);
            ok = Fake_Link::Read_N(st, start, count, out);
        }
        {
            std::unique_lock lk(r->m);
            r->cv.wait_for(lk, 5s, [&] { return r->replacing; });
        }
        // A free that does not wait for this read finds it here, still under way.
        std::this_thread::sleep_for(1ms);
        {
            std::lock_guard lk(r->m);
            --r->in_flight;
        }
        return ok;
    }

    const std::shared_ptr<Link_Reads> reads;
    const std::thread::id keep_alive_id, worker_id;
};

// A thread that keeps reading a parameter through the device until it is destroyed.
class Worker {
public:
    explicit Worker(DEVICE_CMD& dev)
        : t_([this, &dev] {
              while (!stop_) {
                  int32_t v = 0;
                  dev.CMD_read_para(0, 1, 1, v);
                  // Between reads the command lock is free for a while.
                  std::this_thread::sleep_for(200us);
              }
          })
    {
    }
    ~Worker()
    {
        stop_ = true;
        t_.join();
    }
    std::thread::id id() const { return t_.get_id(); }

private:
    std::atomic<bool> stop_{false};
    std::thread t_;
};

// The link is freed by FreeComm, replaced by CreateComm and replaced by a connect on a
// closed link, each while a keep-alive pass and a command are reading it: each waits
// until both are done with it.
TEST(LinkLifetime, FreedOrReplacedOnlyWhenNoThreadIsReadingIt)
{
    device_test::temp_root();
    freed_during_read = 0;
    Test_Device dev;
    dev.ComInf.nCOMM_Type = 12;   // a connect creates no link: it only frees the old one
    auto* keep_alive = dev.Get_Clear_Timeout_Thread();
    Worker worker(dev);
    for (int round = 0; round < 30; ++round) {
        const int how = round % 3;   // 0 FreeComm, 1 CreateComm, 2 Connect on a closed link
        auto reads = std::make_shared<Link_Reads>();
        // The keep-alive thread went idle when it lost the last link.
        ASSERT_TRUE(eventually([&] { return keep_alive->suspended(); })) << round;
        dev.Install_Link(new Tracked_Link(reads, keep_alive->id(), worker.id(), how != 2));
        dev.Run_Clear_Timeout_Thread(platform::NO_TARGET);
        {
            std::unique_lock lk(reads->m);
            ASSERT_TRUE(reads->cv.wait_for(lk, 5s, [&] { return reads->keep_alive_in && reads->worker_in; }))
                << round;
            reads->replacing = true;
        }
        reads->cv.notify_all();
        switch (how) {
        case 0: EXPECT_TRUE(dev.FreeComm()); break;
        case 1: EXPECT_TRUE(dev.CreateComm(1)) << dev.Get_Last_Error(); break;
        default: EXPECT_FALSE(dev.Connect()); break;
        }
        ASSERT_EQ(freed_during_read.load(), 0) << "round " << round;
    }
}

// A connect on a link that is open changes nothing: the keep-alive thread goes on
// reading the same link, and the open windows refresh.
TEST(LinkLifetime, ConnectOnAnOpenLinkLeavesTheKeepAliveReading)
{
    device_test::temp_root();
    device_test::Recording_Forms forms;   // outlives the device, which closes its windows
    Test_Device dev;
    forms.Open(Device_Form_Kind::Scope);
    forms.Open(Device_Form_Kind::Gain_Mode_UI);
    dev.Set_Form_Registry(&forms);
    auto* keep_alive = dev.Get_Clear_Timeout_Thread();
    const std::thread::id me = std::this_thread::get_id();

    std::atomic<int> passes{0};
    dev.link->on_request = [&](const Req& r) {
        if (r.kind == 'R' && std::this_thread::get_id() != me) ++passes;
    };
    // When the connect asks the link whether it is open, one more keep-alive pass (or the
    // keep-alive going idle) is let happen first.
    std::atomic<bool> armed{false};
    dev.link->when_asked_open = [&] {
        if (std::this_thread::get_id() != me || !armed.exchange(false)) return;
        const int before = passes;
        eventually([&] { return passes > before || keep_alive->Get_State() != 1; });
    };

    dev.Run_Clear_Timeout_Thread(platform::NO_TARGET);
    ASSERT_TRUE(eventually([&] { return passes > 0; }));
    device_test::Log_Capture log;
    armed = true;
    ASSERT_TRUE(dev.Connect()) << dev.Get_Last_Error();
    EXPECT_FALSE(armed);
    for (auto& e : log.entries()) EXPECT_EQ(e.find("COM is NULL"), std::string::npos) << e;
    EXPECT_EQ(dev.Get_Comm(), dev.link);
    ASSERT_EQ(keep_alive->Get_State(), 1);
    const int after = passes;
    EXPECT_TRUE(eventually([&] { return passes > after; }));
    EXPECT_EQ(forms.calls, (std::vector<std::string>{"Scope_Setup_Sample_Rate_List", "Gain_Read_Status_Paras"}));

    dev.Pause_Clear_Timeout_Thread();
    ASSERT_TRUE(eventually([&] { return keep_alive->suspended(); }));
    dev.link->on_request = nullptr;
}

// ---------------- the alias transfer's window ----------------

// A manual clock that, once armed, holds the given thread at its next tick read until a
// condition holds. The command lock reads the clock before it is taken, so this stops
// the alias thread between setting the window start and its first window access.
class Gate_Clock : public platform::ManualClock {
public:
    uint32_t tick_count() override
    {
        if (std::this_thread::get_id() == who && armed.exchange(false)) eventually(until);
        return ManualClock::tick_count();
    }
    std::thread::id who;
    std::atomic<bool> armed{false};
    std::function<bool()> until;
};

// Another thread sets the window start (P5.011) through the device just after the alias
// transfer has set it: the transfer's hold of the command lock keeps that write out until
// the last window access, so the alias is read from, and written to, its own place.
TEST(AliasWindow, AnotherThreadCannotMoveTheWindowDuringTheTransfer)
{
    device_test::temp_root();
    const std::string text = "Axis-7 conveyor belt";   // three windows of eight bytes
    for (bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "write" : "read");
        Gate_Clock clock;
        testsupport::Clock_Scope clock_in_use(clock);
        {
            Test_Device dev;
            dev.link->cmds.data_array = std::vector<int32_t>(200, 0);
            dev.link->cmds.alias_length = int32_t(text.size());
            if (!writing) {
                ASSERT_TRUE(dev.DEV_Write_Device_Alias(text)) << dev.Get_Last_Error();
            }

            const std::thread::id me = std::this_thread::get_id();
            std::mutex m;
            std::condition_variable cv;
            bool go = false;
            std::atomic<bool> moved{false};
            std::thread mover([&] {
                {
                    std::unique_lock lk(m);
                    cv.wait_for(lk, 5s, [&] { return go; });
                }
                dev.CMD_write_para(0, 5, 11, 100);
            });
            const std::thread::id mover_id = mover.get_id();
            clock.who = me;
            // Held until the mover's write has reached the drive or the mover waits for the
            // command lock that this thread holds.
            clock.until = [&] { return moved || dev.CS_Lockers() >= 2; };
            bool first = true;
            dev.link->on_request = [&](const Req& r) {
                if (r.kind != 'W' || (r.addr & 0x1FFF) != 0x0516) return;
                if (std::this_thread::get_id() == mover_id) moved = true;
                if (std::this_thread::get_id() == me && first) {
                    first = false;
                    clock.armed = true;
                    {
                        std::lock_guard lk(m);
                        go = true;
                    }
                    cv.notify_all();
                }
            };

            bool ok;
            std::string back;
            if (writing) {
                ok = dev.DEV_Write_Device_Alias(text);
            } else {
                ok = dev.DEV_Read_Device_Alias(back);
            }
            mover.join();
            dev.link->on_request = nullptr;
            EXPECT_FALSE(first);
            EXPECT_TRUE(moved);
            EXPECT_TRUE(ok) << dev.Get_Last_Error();
            if (!writing) {
                EXPECT_EQ(back, text);
            }
            // The window writes of the transfer landed at the start of the data array.
            EXPECT_NE(dev.link->cmds.data_array[0], 0);
            EXPECT_EQ(dev.link->cmds.data_array[100], 0);
        }
    }
}

// ---------------- one request at a time ----------------

// Every kind of request the in-process link takes, sent by several threads at once (the
// keep-alive, the status reader and a window's thread share a device's link): each is
// recorded whole and none overlaps another, as on a real link, whose request holds the
// link lock throughout. Without that, two threads' records of the link's requests
// corrupted the heap now and then.
TEST(LinkTurns, EveryKindOfRequestFromManyThreadsIsTakenOneAtATime)
{
    const struct {
        char kind;
        std::function<void(Fake_Link&)> send;
    } kinds[] = {
        {'R', [](Fake_Link& l) { uint16_t w[2]; l.Read_N(1, 0x0000, 2, w); }},
        {'W', [](Fake_Link& l) { const uint16_t w[2] = {5, 0}; l.Write_N(1, 0x0208, 2, w); }},
        {'I', [](Fake_Link& l) { uint16_t a, b, c; l.Read_DeviceID(1, a, b, c); }},
        {'B', [](Fake_Link& l) { uint16_t r; l.Send_SW_Reboot(1, 0, r); }},
        {'C', [](Fake_Link& l) { uint16_t w[4]; l.Read_CFG(1, 0, 4, w); }},
        {'D', [](Fake_Link& l) { const uint16_t w[2] = {1, 2}; l.DownLoad(1, 110, 0, 2, w); }},
        {'U', [](Fake_Link& l) { uint16_t w[2]; l.UpLoad(1, 110, 0, 2, w); }},
        {'F', [](Fake_Link& l) { uint16_t w[2]; l.Read_FE(1, 0, 2, w); }},
        {'H', [](Fake_Link& l) { uint16_t w[2]; l.Read_File_Record(1, 7, 0, 2, w); }},
        {'X', [](Fake_Link& l) { std::string t; l.Read_2B0E(1, 1, 0, t); }},
    };
    constexpr int threads = 4, each = 200;
    for (const auto& k : kinds) {
        SCOPED_TRACE(std::string(1, k.kind));
        Fake_Link link;
        std::atomic<int> inside{0}, overlaps{0};
        // The failure check runs inside every request, after its record: a second thread
        // in there at the same time is an overlap.
        link.fail_when = [&](const Req&) {
            if (inside.fetch_add(1) != 0) ++overlaps;
            std::this_thread::yield();
            inside.fetch_sub(1);
            return false;
        };
        link.on_request = [&](const Req&) {
            if (inside.fetch_add(1) != 0) ++overlaps;
            std::this_thread::yield();
            inside.fetch_sub(1);
        };
        std::vector<std::thread> senders;
        for (int t = 0; t < threads; ++t)
            senders.emplace_back([&] {
                for (int i = 0; i < each; ++i) k.send(link);
            });
        for (auto& t : senders) t.join();
        EXPECT_EQ(overlaps, 0);
        EXPECT_EQ(link.of_kind(k.kind).size(), size_t(threads * each));
        EXPECT_EQ(link.reqs.size(), size_t(threads * each));
    }
}

} // namespace

// Freeing or replacing the link first asks each open scope window, of both kinds, to let
// go of it (their low-rate pollers read it on every poll); no scope window, no request.
TEST(LinkLifetime, TheScopeWindowsLetGoOfTheLinkBeforeItIsFreed)
{
    device_test::temp_root();
    const struct {
        std::vector<Device_Form_Kind> open;
        size_t requests;
    } cases[] = {
        {{Device_Form_Kind::Scope, Device_Form_Kind::ScopeContour}, 2},
        {{Device_Form_Kind::ScopeContour}, 1},
        {{Device_Form_Kind::DIO}, 0},
    };
    for (const auto& c : cases) {
        device_test::Recording_Forms forms;
        Test_Device dev;
        for (auto k : c.open) forms.Open(k);
        dev.Set_Form_Registry(&forms);
        BASE_COMM* before = dev.Get_Comm();
        ASSERT_NE(before, nullptr);
        EXPECT_TRUE(dev.FreeComm());
        EXPECT_EQ(size_t(std::count(forms.calls.begin(), forms.calls.end(), "Scope_Release_Link")), c.requests);
        dev.Set_Form_Registry(nullptr);
    }
}
