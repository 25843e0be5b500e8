// The real clock, with the pauses of the measuring thread added up: the encoder benchmarks
// set a run's time against the pauses it must make.
#pragma once
#include "platform/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class Summing_Clock : public platform::Clock {
public:
    Summing_Clock() : real_(platform::clock()), me_(std::this_thread::get_id()) { platform::set_clock(this); }
    ~Summing_Clock() override { platform::set_clock(nullptr); }
    uint32_t tick_count() override { return real_.tick_count(); }
    void sleep_ms(uint32_t ms) override
    {
        if (std::this_thread::get_id() == me_) paused_ms += ms;
        real_.sleep_ms(ms);
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return real_.wait_until_done(cv, lk, ms, done);
    }
    uint64_t paused_ms = 0;

private:
    platform::Clock& real_;
    std::thread::id me_;
};
