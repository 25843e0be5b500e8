// A clock for tests of code that pauses between requests: the pauses of the thread that
// made it are recorded and skipped; every other thread (the links' own) keeps the clock
// that was in place, so replies still arrive in real time.
#pragma once
#include "platform/Clock.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class Step_Clock : public platform::Clock {
public:
    Step_Clock() : prev_(platform::clock()), me_(std::this_thread::get_id()) { platform::set_clock(this); }
    ~Step_Clock() override { platform::set_clock(&prev_ == this ? nullptr : &prev_); }
    uint32_t tick_count() override { return prev_.tick_count(); }
    void sleep_ms(uint32_t ms) override
    {
        if (std::this_thread::get_id() != me_) return prev_.sleep_ms(ms);
        sleeps.push_back(ms);
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }
    std::vector<uint32_t> sleeps;   // the making thread's pauses, in order

private:
    platform::Clock& prev_;
    std::thread::id me_;
};

} // namespace testsupport
