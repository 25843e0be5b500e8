// Waiting on threads in tests: on their own signals, never on the scheduler's speed.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

// Waits until the condition holds; the limit is a safety net for a broken build only (a
// slow, loaded or sanitized run takes what it takes), never a measure.
inline bool eventually(const std::function<bool()>& cond, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

// A gate the test owns: a thread entering it waits, free of any time-out, until the test
// has what it needs in place and releases it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool inside = false;
    bool open = false;
    void enter_and_wait()
    {
        std::unique_lock lk(m);
        inside = true;
        cv.notify_all();
        cv.wait(lk, [&] { return open; });
    }
    void wait_inside()
    {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return inside; });
    }
    void release()
    {
        std::lock_guard lk(m);
        open = true;
        cv.notify_all();
    }
};

} // namespace testsupport
