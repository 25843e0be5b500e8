// Time source of the whole program. Every tick count and every sleep goes through the
// current clock so that tests can replace it and never really wait seconds.
#pragma once
#include "platform/DateTime.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, monotonic, as a 32-bit count that wraps.
    virtual uint32_t tick_count() = 0;
    virtual void sleep_ms(uint32_t ms) = 0;
    // The local date and time now, as days since 1899-12-30 (platform/DateTime.h). The
    // default reads the system's clock.
    virtual double wall_now();
    // Waits on cv (lk held) until done() holds or ms have passed on this clock; returns
    // done(). The waker changes what done() reads under lk's mutex and notifies cv.
    // The real clock waits on cv; a test clock lets the whole limit pass through its own
    // sleep_ms (no real waiting) and asks once more.
    virtual bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk,
                                 uint32_t ms, const std::function<bool()>& done)
    {
        (void)cv;
        if (done()) return true;
        lk.unlock();
        sleep_ms(ms);
        lk.lock();
        return done();
    }
};

// The clock in use (the real monotonic clock unless a test installed another).
Clock& clock();
// Installs a clock; nullptr restores the real one. The caller keeps ownership, and keeps
// the clock alive until every thread that may have read it (a link's receive loop) has
// ended: a thread that took it as the program's clock just before it was put back still
// calls it.
void set_clock(Clock* c);

inline uint32_t tick_count() { return clock().tick_count(); }
inline void sleep_ms(uint32_t ms) { clock().sleep_ms(ms); }

// The wait of a link for a drive's answer, on the real clock: `ms`, the link's own
// setting, or the floor when that is longer. The program's floor is 0, so every link
// waits what it is set to. A test of what a link does with the answers raises the floor,
// so that a busy machine never turns an answered request into an unanswered one; a test
// of a silent drive leaves it at 0, since no answer can come late there.
uint32_t reply_wait_ms(uint32_t ms);
void set_reply_wait_floor(uint32_t ms);
uint32_t reply_wait_floor();

// A clock that only moves when told to: sleep_ms advances it instead of waiting. Other
// threads (a link's receive loop) may read it while a test moves it. Its wall time is
// what the test set (1899-12-30 00:00 until then), moved on by every sleep_ms and advance
// since.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t tick_count() override { return now_; }
    void sleep_ms(uint32_t ms) override { advance(ms); }
    void advance(uint32_t ms)
    {
        now_ += ms;
        wall_moved_ += ms;
    }
    void set(uint32_t t) { now_ = t; }
    // Sets the wall time (days since 1899-12-30); call it before other threads read it.
    void set_wall(double dt)
    {
        wall_moved_ = 0;
        wall_set_ = dt;
    }
    double wall_now() override { return Inc_Milli_Second(wall_set_.load(), wall_moved_.load()); }
private:
    std::atomic<uint32_t> now_;
    std::atomic<double> wall_set_{0.0};
    std::atomic<int64_t> wall_moved_{0};   // ms since set_wall
};

} // namespace platform
