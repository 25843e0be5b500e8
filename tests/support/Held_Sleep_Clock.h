// The clock that was in place, except that one thread's next pause, once asked for, waits
// until the test lets it go. A worker that pauses between passes (the keep-alive thread)
// is then between two passes for certain while the test acts: a pause asked of it there
// is still pending when the next act comes, a moment that otherwise needs a busy machine.
// Install it with platform::set_clock while no thread sleeps on it for longer than the
// test; release() before the held thread is joined.
#pragma once
#include "platform/Clock.h"
#include "tests/support/Mutex_Gone_Note.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace testsupport {

class Held_Sleep_Clock : public platform::Clock {
public:
    Held_Sleep_Clock() : real_(platform::clock()) {}
    // The next pause of the thread with the kernel id `tid` (platform::Thread::native_tid)
    // waits for release().
    void hold_next_sleep(uint32_t tid)
    {
        std::lock_guard lk(m_);
        tid_ = tid;
        armed_ = true;
        holding_ = false;
        open_ = false;
    }
    // True once the thread waits in its pause (within the limit, a safety net only).
    bool wait_held(std::chrono::seconds limit = std::chrono::seconds(60))
    {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, limit, [this] { return holding_; });
    }
    void release()
    {
        {
            std::lock_guard lk(m_);
            armed_ = false;
            open_ = true;
        }
        cv_.notify_all();
    }

    uint32_t tick_count() override { return real_.tick_count(); }
    void sleep_ms(uint32_t ms) override
    {
        {
            std::unique_lock lk(m_);
            if (armed_ && uint32_t(::gettid()) == tid_) {
                armed_ = false;
                holding_ = true;
                cv_.notify_all();
                cv_.wait(lk, [this] { return open_; });
            }
        }
        real_.sleep_ms(ms);
    }
    double wall_now() override { return real_.wall_now(); }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return real_.wait_until_done(cv, lk, ms, done);
    }

private:
    platform::Clock& real_;
    std::mutex m_;
    Mutex_Gone_Note m_gone_{m_};
    std::condition_variable cv_;
    uint32_t tid_ = 0;
    bool armed_ = false, holding_ = false, open_ = false;
};

} // namespace testsupport
