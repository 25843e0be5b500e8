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
// Installs a clock; nullptr restores the real one. The caller keeps ownership.
void set_clock(Clock* c);

inline uint32_t tick_count() { return clock().tick_count(); }
inline void sleep_ms(uint32_t ms) { clock().sleep_ms(ms); }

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
