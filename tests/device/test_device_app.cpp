// The device chain over the in-process link: keep-alive thread, thread stop with a hung
// thread, alias transfer and bounds, captions, identity selection and information reads.
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "device/Selected_Device.h"
#include "device/TMonThread.h"
#include "platform/Clock.h"
#include "tests/device/device_app_fake.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

using device_test::eventually;
using device_test::Fake_Link;
using device_test::Test_Device;

TEST(KeepAlive, TenSilentFailuresPostNothingThenEachFailurePosts)
{
    device_test::temp_root();
    Test_Device dev;
    platform::QueueTarget wnd;
    dev.link->fail_when = [](const device_test::Req& r) { return r.kind == 'R'; };
    auto* t = dev.Get_Clear_Timeout_Thread();
    dev.Run_Clear_Timeout_Thread(wnd.handle());
    dev.Run_Clear_Timeout_Thread(wnd.handle());   // a second start while running is ignored
    ASSERT_TRUE(eventually([&] { return t->Get_Fail_Count() >= 15; }));
    dev.Pause_Clear_Timeout_Thread();
    ASSERT_TRUE(eventually([&] { return t->suspended(); }));
    const int fails = t->Get_Fail_Count();
    EXPECT_EQ(int(wnd.size()), fails - 10);
    platform::Message m;
    ASSERT_TRUE(wnd.take(m));
    EXPECT_EQ(m.msg, WM_CLEAR_TIMEOUT_FAILED);
    EXPECT_EQ(m.wparam, 1u);
    while (wnd.take(m)) {
    }

    // A new start clears the count: ten more failures post nothing.
    std::atomic<int> reads{0};   // counted on the keep-alive thread, read here
    dev.link->fail_when = [&](const device_test::Req& r) {
        if (r.kind != 'R') return false;
        if (++reads == 10) dev.Pause_Clear_Timeout_Thread();
        return true;
    };
    dev.Run_Clear_Timeout_Thread(wnd.handle());
    ASSERT_TRUE(eventually([&] { return reads >= 10 && t->suspended(); }));
    EXPECT_EQ(wnd.size(), 0u);
}

TEST(KeepAlive, ClosedLinkEndsTheRunWithoutPostingAndScopeStreamMakesNoReads)
{
    device_test::temp_root();
    Test_Device dev;
    platform::QueueTarget wnd;
    dev.link->Set_Scope_Run(1);
    dev.Run_Clear_Timeout_Thread(wnd.handle());
    auto* t = dev.Get_Clear_Timeout_Thread();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dev.Pause_Clear_Timeout_Thread();
    ASSERT_TRUE(eventually([&] { return t->suspended(); }));
    EXPECT_TRUE(dev.link->of_kind('R').empty());
    EXPECT_EQ(t->Get_Fail_Count(), 0);

    dev.link->Set_Scope_Run(0);
    dev.link->CloseCom();
    device_test::Log_Capture log;
    dev.Run_Clear_Timeout_Thread(wnd.handle());
    ASSERT_TRUE(eventually([&] { return t->Get_State() == 0 && t->suspended(); }));
    EXPECT_EQ(wnd.size(), 0u);
    bool logged = false;
    for (auto& e : log.entries())
        if (e.find("EXCEP: COMM is offline, then break thread!") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
}

// A keep-alive read that does not come back until the stop's wait has run out: the stop
// still ends and joins the thread rather than leaving it running.
TEST(StopThreads, HungKeepAliveThreadIsEndedAndJoined)
{
    device_test::temp_root();
    platform::ManualClock clock(1000);
    testsupport::Clock_Scope clock_in_use(clock);
    {
        Test_Device dev;
        std::mutex m;
        std::condition_variable cv;
        bool in_read = false;
        // Hangs until the stopper has waited out its whole limit on the manual clock. The
        // deadline is fixed before the thread starts, so it holds however late the read
        // itself runs; nothing else moves the clock while the read hangs.
        const uint32_t release_at = clock.tick_count() + DEVICE_APP::Thread_Idle_Wait_Ms;
        dev.link->on_request = [&](const device_test::Req& r) {
            if (r.kind != 'R') return;
            {
                std::lock_guard lk(m);
                in_read = true;
            }
            cv.notify_all();
            while (int32_t(clock.tick_count() - release_at) < 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        };
        dev.Run_Clear_Timeout_Thread(platform::NO_TARGET);
        {
            std::unique_lock lk(m);
            ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(5), [&] { return in_read; }));
        }
        device_test::Log_Capture log;
        EXPECT_FALSE(dev.Stop_Threads());
        EXPECT_TRUE(dev.Get_Clear_Timeout_Thread()->finished());
        EXPECT_TRUE(dev.Get_Mon_Thread()->finished());
        bool logged = false;
        for (auto& e : log.entries())
            if (e.find("Clear Timeout Thread not Response!") != std::string::npos) logged = true;
        EXPECT_TRUE(logged);
        dev.link->on_request = nullptr;
    }
}

// Real time, but a sleep on the stopping thread is counted: waiting for a thread to go
// idle must be a wait on its signal, not a loop of short sleeps.
struct Counting_Clock : platform::Clock {
    uint32_t tick_count() override
    {
        using namespace std::chrono;
        return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void sleep_ms(uint32_t ms) override
    {
        if (std::this_thread::get_id() == stopper) ++stopper_sleeps;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        if (std::this_thread::get_id() == stopper) ++stopper_waits;
        return cv.wait_for(lk, std::chrono::milliseconds(ms), done);
    }
    std::atomic<std::thread::id> stopper;
    std::atomic<int> stopper_sleeps{0}, stopper_waits{0};
};

// A pass that is still reading when the stop begins: the stop waits for the thread's own
// signal that it went idle, and the thread is idle (not cut off) when the stop returns.
TEST(StopThreads, WaitsForTheKeepAliveSignalWithoutPolling)
{
    device_test::temp_root();
    Counting_Clock clock;
    testsupport::Clock_Scope clock_in_use(clock);
    {
        Test_Device dev;
        std::mutex m;
        std::condition_variable cv;
        bool in_read = false, release = false;
        dev.link->on_request = [&](const device_test::Req& r) {
            if (r.kind != 'R') return;
            std::unique_lock lk(m);
            in_read = true;
            cv.notify_all();
            cv.wait(lk, [&] { return release; });
        };
        dev.Run_Clear_Timeout_Thread(platform::NO_TARGET);
        {
            std::unique_lock lk(m);
            ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(30), [&] { return in_read; }));
        }
        dev.Pause_Clear_Timeout_Thread();   // the pass ends after the hung read
        // Lets the read finish once the stop waits (or, wrongly, sleeps).
        std::thread releaser([&] {
            while (clock.stopper_waits == 0 && clock.stopper_sleeps == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard lk(m);
            release = true;
            cv.notify_all();
        });
        clock.stopper = std::this_thread::get_id();   // what the stop itself does is counted
        const bool idle = dev.Stop_Threads();
        releaser.join();
        EXPECT_TRUE(idle);
        EXPECT_EQ(clock.stopper_sleeps, 0);
        EXPECT_EQ(clock.stopper_waits, 1);
        EXPECT_TRUE(dev.Get_Clear_Timeout_Thread()->finished());
        dev.link->on_request = nullptr;
    }
}

TEST(StopThreads, IdleThreadsStopAtOnce)
{
    device_test::temp_root();
    Test_Device dev;
    EXPECT_TRUE(dev.Stop_Threads());
    EXPECT_TRUE(dev.Get_Clear_Timeout_Thread()->finished());
    EXPECT_TRUE(dev.Get_Mon_Thread()->finished());
}

// ---------------- alias ----------------
class Alias : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        clock_in_use.emplace(clock);
    }
    void TearDown() override { clock_in_use.reset(); }
    platform::ManualClock clock{0};
    std::optional<testsupport::Clock_Scope> clock_in_use;
};

TEST_F(Alias, RoundTripsBytesUnchangedAtTheLengthsThatMatter)
{
    for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(511)}) {
        Test_Device dev;
        std::string text;
        for (size_t i = 0; i < n; ++i) text.push_back(char(0x41 + i % 60 + (i % 3 == 0 ? 0x60 : 0)));
        dev.link->cmds.data_array = std::vector<int32_t>(200, 0);
        dev.link->cmds.alias_length = int32_t(n);
        ASSERT_TRUE(dev.DEV_Write_Device_Alias(text)) << n << ": " << dev.Get_Last_Error();
        std::string back;
        ASSERT_TRUE(dev.DEV_Read_Device_Alias(back)) << dev.Get_Last_Error();
        EXPECT_EQ(back, text) << n;
    }
}

TEST_F(Alias, RefusesTooLongTextsAndOutOfRangeLengthsBeforeTouchingTheWindow)
{
    Test_Device dev;
    EXPECT_FALSE(dev.DEV_Write_Device_Alias(std::string(512, 'x')));
    EXPECT_TRUE(dev.link->reqs.empty());
    EXPECT_NE(dev.Get_Last_Error().find("too long"), std::string::npos);

    for (int32_t n : {-1, 512, 100000}) {
        dev.link->reqs.clear();
        dev.link->cmds.alias_length = n;
        std::string out = "old";
        EXPECT_FALSE(dev.DEV_Read_Device_Alias(out)) << n;
        EXPECT_TRUE(out.empty());
        for (auto& r : dev.link->of_kind('R')) EXPECT_NE(r.addr & 0x1FFF, 0x0518) << n;   // no P5.012 read
    }
}

TEST_F(Alias, UnsupportedDriveFailsWithItsText)
{
    Test_Device dev;
    dev.link->cmds.alias_support = 0;
    std::string out;
    EXPECT_FALSE(dev.DEV_Read_Device_Alias(out));
    EXPECT_EQ(dev.Get_Last_Error().rfind("Not support alias! :", 0), 0u);
}

// ---------------- captions, identity, information ----------------
TEST(DeviceModule, CaptionsAndState)
{
    device_test::temp_root();
    Test_Device dev;
    dev.Set_Dev_No(3);
    const std::string cap = dev.Get_Dev_Title_Text();
    EXPECT_EQ(cap.substr(0, 13), "[Device#03]  ");
    dev.Set_Dev_No(123);
    EXPECT_NE(dev.Get_Dev_Title_Text().find("#123]"), std::string::npos);
    dev.link->CloseCom();
    const std::string st = dev.Get_Dev_Title_Text_With_State();
    EXPECT_EQ(st.substr(st.size() - 10), " (offline)");
    EXPECT_EQ(dev.GetControlModeString(0, 1), "---");
    EXPECT_EQ(dev.Get_Last_Error(), "It's Off-Line now! Please Set it On-Line!");
}

TEST(DeviceModule, ControlModeIsTheLowByte)
{
    device_test::temp_root();
    Test_Device dev;
    dev.link->model.set_param(1, 1, 1, 0x0102);
    EXPECT_EQ(dev.GetControlModeString(0, 1), "[2]");
}

TEST(DeviceModule, SetDevInfKeepsThePreviousIdentity)
{
    device_test::temp_root();
    Test_Device dev;
    DEV_INF a, b;
    a.Set_Dev_ID(3, 7, 1);
    b.Set_Dev_ID(3, 18, 0);
    dev.SetDevInf(a);
    dev.SetDevInf(b);
    EXPECT_TRUE(dev.Get_Read_DevInf().Is_Equal(b));
    EXPECT_TRUE(dev.DevInf.Is_Equal(b));
    EXPECT_TRUE(dev.Get_Prev_DevInf().Is_Equal(a));
    EXPECT_EQ(dev.Get_Para_Station_No(), 200);
    std::vector<int32_t> axes;
    DEV_INF vel;
    vel.Set_Dev_ID(3, 7, 1);
    dev.SetDevInf(vel);
    ASSERT_TRUE(dev.Get_All_Axis_List(axes));
    EXPECT_EQ(axes, std::vector<int32_t>{0});
}

TEST(DeviceApp, SizeTextAndNoNoticesWithoutWindows)
{
    device_test::temp_root();
    Test_Device dev;
    const std::string s = dev.Get_Size_Info_Text();
    EXPECT_EQ(s.rfind("Size of DEV_INF=" + std::to_string(sizeof(DEV_INF)) + ", Device_Spec=", 0), 0u);
    dev.Notify_Tool_Forms(NOTIFY_SCOPE_CAPTURE_STARTED);   // no registry: nothing to post
    dev.Create_Para_System(1);
    EXPECT_EQ(selectedDevice, &dev);
    EXPECT_EQ(Current_DevApp, &dev);
    EXPECT_FALSE(dev.bConnecting);
}

TEST(DeviceApp, DisConnectStopsTheStreamThenClosesAndKeepsTheLink)
{
    device_test::temp_root();
    Test_Device dev;
    dev.link->Set_Scope_Run(1);
    EXPECT_TRUE(dev.DisConnect(discon_caller::Project_Tree));
    EXPECT_EQ(dev.link->Is_Scope_Run(), 0);
    EXPECT_FALSE(dev.link->Is_Open());
    EXPECT_EQ(dev.Get_Comm(), dev.link);
}

} // namespace
