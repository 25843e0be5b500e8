// The real clock, except that one thread's first look at it waits until the test lets it
// go. A request thread raises its write and then starts its wait's timer, so holding it
// there lets a link's receive loop write, take the answer and lose the port before the
// request looks: a race that otherwise needs a busy machine, made certain.
#pragma once
#include "platform/Clock.h"
#include "tests/support/Mutex_Gone_Note.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

class Held_Thread_Clock : public platform::Clock {
public:
    Held_Thread_Clock() : real_(platform::clock()) {}
    void hold(std::thread::id t)
    {
        std::lock_guard lk(m_);
        held_ = t;
    }
    // True once the held thread has looked at the clock (within 10 s).
    bool wait_held()
    {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, std::chrono::seconds(10), [this] { return holding_; });
    }
    void release()
    {
        {
            std::lock_guard lk(m_);
            released_ = true;
        }
        cv_.notify_all();
    }
    uint32_t tick_count() override
    {
        std::unique_lock lk(m_);
        if (std::this_thread::get_id() == held_ && !holding_) {
            on_hold();
            holding_ = true;
            cv_.notify_all();
            cv_.wait(lk, [this] { return released_; });
        }
        lk.unlock();
        return real_.tick_count();
    }
    void sleep_ms(uint32_t ms) override { real_.sleep_ms(ms); }
    double wall_now() override { return real_.wall_now(); }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return real_.wait_until_done(cv, lk, ms, done);
    }

protected:
    // Runs in the held thread at its first look, before it waits: what a test wants to
    // see of the state the thread is held in.
    virtual void on_hold() {}

private:
    platform::Clock& real_;
    std::mutex m_;
    Mutex_Gone_Note m_gone_{m_};
    std::condition_variable cv_;
    std::thread::id held_;
    bool holding_ = false, released_ = false;
};

} // namespace testsupport
