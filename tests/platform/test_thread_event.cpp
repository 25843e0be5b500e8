#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include <sys/prctl.h>

using namespace platform;

namespace {

// Counts its actions: one per resume, suspending itself between them.
class Stepper : public Thread {
public:
    std::atomic<int> steps{0};
    Event stepped{false, false};
    std::function<void()> action;

protected:
    void execute() override
    {
        while (!terminated()) {
            if (action) action();
            ++steps;
            stepped.set();
            suspend_self();
        }
    }
};

} // namespace

TEST(Thread, CreatedSuspendedRunsOnlyAfterResumeAndStepsOncePerResume)
{
    Stepper t;
    t.start(true);
    EXPECT_EQ(t.stepped.wait(50), WAIT_TIMEOUT);
    EXPECT_EQ(t.steps, 0);
    t.resume();
    ASSERT_EQ(t.stepped.wait(5000), WAIT_OBJECT_0);
    EXPECT_EQ(t.steps, 1);
    t.resume();
    ASSERT_EQ(t.stepped.wait(5000), WAIT_OBJECT_0);
    EXPECT_EQ(t.steps, 2);
    t.terminate();
    t.join();
    EXPECT_TRUE(t.finished());
}

TEST(Thread, EscapingExceptionIsReportedAndTheThreadEnds)
{
    std::string reported_name, reported_text;
    set_thread_error_reporter([&](const std::string& n, const std::string& t) {
        reported_name = n;
        reported_text = t;
    });
    struct Thrower : Thread {
        void execute() override { throw std::runtime_error("boom"); }
    } t;
    t.set_name("Thrower");
    t.start(false);
    t.join();
    set_thread_error_reporter(nullptr);
    EXPECT_TRUE(t.finished());
    EXPECT_EQ(reported_name, "Thrower");
    EXPECT_EQ(reported_text, "boom");
}

TEST(Thread, TerminateReleasesASuspendedThread)
{
    Stepper t;
    t.start(true);
    t.terminate();
    t.join();
    EXPECT_EQ(t.steps, 0);
}

TEST(Event, AutoResetWakesOneWaitManualResetStaysSignalled)
{
    Event autoEv(false, true);
    EXPECT_EQ(autoEv.wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(autoEv.wait(0), WAIT_TIMEOUT);

    Event manual(true, false);
    EXPECT_EQ(manual.wait(1), WAIT_TIMEOUT);
    manual.set();
    EXPECT_EQ(manual.wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(manual.wait(0), WAIT_OBJECT_0);
    manual.reset();
    EXPECT_EQ(manual.wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(WAIT_TIMEOUT, 258u);
}

TEST(Clock, ManualClockReplacesTheTickSourceAndWraps)
{
    ManualClock c(0xFFFFFFF0u);
    set_clock(&c);
    EXPECT_EQ(tick_count(), 0xFFFFFFF0u);
    sleep_ms(0x20);   // no real wait
    EXPECT_EQ(tick_count(), 0x10u);
    set_clock(nullptr);
    EXPECT_NE(&platform::clock(), static_cast<Clock*>(&c));
}

// The real clock's pause asks the kernel for the least timer slack on the pausing thread,
// so that a pause lasts what it is asked to and not up to the default 50 us more; other
// threads keep theirs.
TEST(Clock, ARealPauseAsksForTheLeastTimerSlackOnItsOwnThread)
{
    set_clock(nullptr);
    std::thread([] {
        ASSERT_EQ(::prctl(PR_SET_TIMERSLACK, 50000UL, 0UL, 0UL, 0UL), 0);   // the kernel's default
        sleep_ms(0);
        EXPECT_EQ(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 1);
    }).join();
    std::thread([] {
        ASSERT_EQ(::prctl(PR_SET_TIMERSLACK, 50000UL, 0UL, 0UL, 0UL), 0);
        ManualClock c(0);
        set_clock(&c);
        sleep_ms(5);   // on the test clock: no real pause, nothing asked of the kernel
        EXPECT_EQ(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 50000);
        set_clock(nullptr);
    }).join();
}
