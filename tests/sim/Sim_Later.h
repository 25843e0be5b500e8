// Work a simulated drive does later, apart from its serving thread: a copy of an answer
// that goes out some milliseconds after the answer, whatever the drive serves meanwhile.
// Each runs on a thread of its own; stop() ends the waits at once and joins them, so the
// drive's stop never waits for them and nothing runs after it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

class Later_Work {
public:
    Later_Work() = default;
    ~Later_Work() { stop(); }
    Later_Work(const Later_Work&) = delete;
    Later_Work& operator=(const Later_Work&) = delete;

    // Runs fn `ms` milliseconds from now, unless stop() comes first.
    void after(int ms, std::function<void()> fn)
    {
        std::lock_guard lk(m_);
        const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        threads_.emplace_back([this, at, fn = std::move(fn)] {
            {
                std::unique_lock lk(m_);
                if (cv_.wait_until(lk, at, [this] { return stopping_; })) return;
            }
            fn();
        });
    }
    // Ends every wait (what has not run yet never runs) and joins the threads; later work
    // may be given again afterwards.
    void stop()
    {
        std::vector<std::thread> all;
        {
            std::lock_guard lk(m_);
            stopping_ = true;
            all.swap(threads_);
        }
        cv_.notify_all();
        for (std::thread& t : all)
            if (t.joinable()) t.join();
        std::lock_guard lk(m_);
        stopping_ = false;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

} // namespace sim
