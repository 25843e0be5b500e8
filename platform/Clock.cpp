#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include <sys/prctl.h>

namespace platform {

double Clock::wall_now()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    double out = 0.0;
    Encode_DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    std::min(local.tm_sec, 59), int(ms < 0 ? ms + 1000 : ms), out);
    return out;
}

namespace {

// A pause is a length the drive's protocol asks for. The kernel may let a sleeping thread
// oversleep by its timer slack (50 us by default) to gather wake-ups; on the threads that
// pause between requests that slack adds up over a sequence of short pauses, so a thread
// that pauses once asks for the least slack for the rest of its life.
void least_timer_slack()
{
    thread_local bool asked = false;
    if (asked) return;
    asked = true;
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

class RealClock : public Clock {
public:
    uint32_t tick_count() override
    {
        using namespace std::chrono;
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void sleep_ms(uint32_t ms) override
    {
        least_timer_slack();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return cv.wait_for(lk, std::chrono::milliseconds(ms), done);
    }
};

RealClock g_real;
std::atomic<Clock*> g_clock{&g_real};

} // namespace

Clock& clock() { return *g_clock.load(std::memory_order_acquire); }

void set_clock(Clock* c) { g_clock.store(c ? c : &g_real, std::memory_order_release); }

namespace {
std::atomic<uint32_t> g_reply_wait_floor{0};
}

uint32_t reply_wait_ms(uint32_t ms) { return std::max(ms, g_reply_wait_floor.load()); }
void set_reply_wait_floor(uint32_t ms) { g_reply_wait_floor = ms; }
uint32_t reply_wait_floor() { return g_reply_wait_floor.load(); }

} // namespace platform
