// The clock that was in place, except that a timed wait for a lock's turn
// (platform::Clock::wait_until_done) runs out only when the test expires it for the
// waiting thread, or ends as its turn comes (the lock's own notices wake it as they would
// on the real clock). A test then orders a waiter's time running out against the lock's
// other calls, whatever the machine's speed. It keeps the time each thread asked to wait.
#pragma once
#include "platform/Clock.h"
#include "tests/support/Mutex_Gone_Note.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace testsupport {

class Turn_Clock : public platform::Clock {
public:
    Turn_Clock() : real_(platform::clock()) {}
    uint32_t tick_count() override { return real_.tick_count(); }
    void sleep_ms(uint32_t ms) override { real_.sleep_ms(ms); }
    double wall_now() override { return real_.wall_now(); }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        // A wait whose turn has already come is no wait: it returns before it is recorded.
        // Marked first, a free lock's timed take would show, for an instant a test's poll
        // can catch, as a wait of its full time (the test then reads the wrong lock's
        // wait). The caller holds lk, so what done() says here holds until cv.wait_for.
        if (done()) return true;
        const std::thread::id me = std::this_thread::get_id();
        {
            std::lock_guard g(m_);
            waiting_.insert(me);
            asked_[me] = ms;
        }
        // The test's expiry comes without the waiter's mutex: looked at every millisecond.
        while (!done() && !Expired(me)) cv.wait_for(lk, std::chrono::milliseconds(1));
        {
            std::lock_guard g(m_);
            waiting_.erase(me);
            expired_.erase(me);
        }
        return done();
    }
    // Whether the thread waits in a timed wait now (a wait whose turn had come is none).
    bool Waiting(std::thread::id t)
    {
        std::lock_guard g(m_);
        return waiting_.count(t) > 0;
    }
    // The time the thread asked to wait at its last timed wait that waited (0 before any).
    uint32_t Asked(std::thread::id t)
    {
        std::lock_guard g(m_);
        const auto it = asked_.find(t);
        return it == asked_.end() ? 0 : it->second;
    }
    // The thread's wait runs out now; only a thread that waits now (a thread made later
    // may get the same id).
    void Expire(std::thread::id t)
    {
        std::lock_guard g(m_);
        if (waiting_.count(t)) expired_.insert(t);
    }

private:
    bool Expired(std::thread::id t)
    {
        std::lock_guard g(m_);
        return expired_.count(t) > 0;
    }
    platform::Clock& real_;
    std::mutex m_;
    Mutex_Gone_Note m_gone_{m_};
    std::set<std::thread::id> waiting_, expired_;
    std::map<std::thread::id, uint32_t> asked_;
};

} // namespace testsupport
