// A worker thread with the life cycle the program's threads rely on: created suspended,
// resumed from outside, suspending itself between actions, ended by a state value and
// joined before it is freed.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class Thread {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the OS thread. With create_suspended the body does not run until resume().
    void start(bool create_suspended);
    // Lets a suspended thread go on (also the first run of a thread started suspended).
    void resume();
    // Asks the body to end; it sees terminated() and returns. Also resumes it.
    void terminate();
    // Waits for the body to return. Safe to call more than once.
    void join();

    bool terminated() const { return terminated_.load(); }
    bool suspended() const;
    bool finished() const { return finished_.load(); }
    // Waits until the body has suspended itself or returned, at most ms on the current
    // clock; true when it did. The body signals both, so nothing polls.
    bool wait_idle(uint32_t ms) const;
    std::thread::id id() const { return thread_.get_id(); }
    // The kernel's id of the thread (gettid), as the process's task list names it; known
    // once start() has returned, 0 before.
    uint32_t native_tid() const { return tid_.load(); }

    // Name used when an exception escapes the body and has to be reported.
    void set_name(std::string name) { name_ = std::move(name); }

protected:
    // The thread body. Runs once; loops belong to the subclass.
    virtual void execute() = 0;
    // Called by the body itself: blocks until resume() or terminate(). A resume() that
    // arrived since the body last woke makes it return at once.
    void suspend_self();

private:
    void run();

    std::thread thread_;
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    bool suspended_ = false;
    bool resume_pending_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<uint32_t> tid_{0};
    std::string name_ = "platform::Thread";
};

// Reports an exception that escaped a thread body (installed by the application's log
// service; the default writes to stderr).
using ThreadErrorReporter = std::function<void(const std::string& thread_name, const std::string& text)>;
void set_thread_error_reporter(ThreadErrorReporter r);

} // namespace platform
