// A clock for tests of what the program does after a span of time without anything
// happening (a stream that stops sending): it runs with the clock that was in place, and
// jump() moves every thread's tick count on at once, so the span passes without a real
// wait. Sleeps and waits stay real.
#pragma once
#include "platform/Clock.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace testsupport {

class Offset_Clock : public platform::Clock {
public:
    Offset_Clock() : prev_(platform::clock()) { platform::set_clock(this); }
    ~Offset_Clock() override { platform::set_clock(&prev_ == this ? nullptr : &prev_); }
    uint32_t tick_count() override { return prev_.tick_count() + offset_.load(); }
    void sleep_ms(uint32_t ms) override { prev_.sleep_ms(ms); }
    double wall_now() override { return platform::Inc_Milli_Second(prev_.wall_now(), int64_t(offset_.load())); }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }
    void jump(uint32_t ms) { offset_ += ms; }

private:
    platform::Clock& prev_;
    std::atomic<uint32_t> offset_{0};
};

} // namespace testsupport
