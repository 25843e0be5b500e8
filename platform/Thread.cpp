#include "platform/Thread.h"

#include "platform/Clock.h"

#include <cstdio>
#include <exception>
#include <unistd.h>

namespace platform {
namespace {
std::mutex g_reporter_m;
ThreadErrorReporter g_reporter;

void report(const std::string& name, const std::string& text)
{
    ThreadErrorReporter r;
    {
        std::lock_guard lk(g_reporter_m);
        r = g_reporter;
    }
    if (r) r(name, text);
    else std::fprintf(stderr, "%s: %s\n", name.c_str(), text.c_str());
}
} // namespace

void set_thread_error_reporter(ThreadErrorReporter r)
{
    std::lock_guard lk(g_reporter_m);
    g_reporter = std::move(r);
}

Thread::Thread() = default;

Thread::~Thread()
{
    // A subclass must have joined already (its members are gone by now); this is the
    // last guard so that a std::thread is never destroyed while joinable.
    if (thread_.joinable()) {
        terminate();
        thread_.join();
    }
}

void Thread::start(bool create_suspended)
{
    {
        std::lock_guard lk(m_);
        suspended_ = create_suspended;
    }
    thread_ = std::thread([this] { run(); });
    // The body records its kernel id first thing; waiting for it here means whoever holds
    // the thread can name it (diagnostics) as soon as start() returns.
    std::unique_lock lk(m_);
    cv_.wait(lk, [this] { return tid_.load() != 0; });
}

void Thread::run()
{
    {
        std::unique_lock lk(m_);
        tid_ = static_cast<uint32_t>(::gettid());
        cv_.notify_all();
        cv_.wait(lk, [this] { return !suspended_ || terminated_.load(); });
        resume_pending_ = false;
    }
    try {
        execute();
    } catch (const std::exception& e) {
        report(name_, e.what());
    } catch (...) {
        report(name_, "UNKE");
    }
    {
        std::lock_guard lk(m_);
        finished_ = true;
    }
    cv_.notify_all();
}

void Thread::resume()
{
    {
        std::lock_guard lk(m_);
        // A resume that comes while the body is still finishing its action is kept, so
        // the body's next self-suspend returns at once instead of losing the wake-up.
        if (!suspended_) resume_pending_ = true;
        suspended_ = false;
    }
    cv_.notify_all();
}

void Thread::suspend_self()
{
    std::unique_lock lk(m_);
    if (resume_pending_) {
        resume_pending_ = false;
        return;
    }
    suspended_ = true;
    cv_.notify_all();   // wakes a wait_idle()
    cv_.wait(lk, [this] { return !suspended_ || terminated_.load(); });
    suspended_ = false;
}

bool Thread::wait_idle(uint32_t ms) const
{
    std::unique_lock lk(m_);
    return clock().wait_until_done(cv_, lk, ms, [this] { return suspended_ || finished_.load(); });
}

bool Thread::suspended() const
{
    std::lock_guard lk(m_);
    return suspended_;
}

void Thread::terminate()
{
    {
        std::lock_guard lk(m_);
        terminated_ = true;
    }
    cv_.notify_all();
}

void Thread::join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

} // namespace platform
