// The UI service's entry for bringing the message pane into view: worker threads call it
// while the UI thread may be busy (a modal box open, a long redraw), so it must return
// without waiting for the screen, whatever service is installed and whether or not that
// service has a pane of its own.
#include "platform/UiService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

// A service whose screen is held: every entry that reaches the screen waits until the
// test lets it go, as a UI thread inside a modal dialog would. It does not override
// show_msg_window, like a service without a message pane.
class Held_Screen_Ui : public platform::UiService {
public:
    void show_message(const std::string&, const std::string&) override { hold(); }
    int show_error_box(const std::string&) override
    {
        hold();
        return 1;
    }
    void add_msg_line(const std::string&) override { hold(); }
    void show_notice(const std::string&) override { hold(); }
    double dpi_scale() override { return 1.0; }
    void open_help(const std::string&) override { hold(); }

    void release()
    {
        std::lock_guard lk(m_);
        released_ = true;
        cv_.notify_all();
    }
    std::atomic<int> entered{0};

private:
    void hold()
    {
        ++entered;
        std::unique_lock lk(m_);
        cv_.wait(lk, [this] { return released_; });
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

// Calls show_msg_window on a worker thread and tells whether it came back; the bound is
// only a safety net against a hang, far beyond any scheduler delay. Then lets the screen
// go and joins the worker, so no thread outlives the test.
bool returns_from_worker(const std::function<void()>& release_screen = [] {})
{
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread worker([&done] {
        platform::ui().show_msg_window();
        done.set_value();
    });
    const bool ok = returned.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release_screen();
    worker.join();
    return ok;
}

} // namespace

TEST(UiService, ShowMsgWindowFromAWorkerThreadNeverWaitsForABusyScreen)
{
    Held_Screen_Ui held;
    platform::set_ui(&held);
    const bool returned = returns_from_worker([&held] { held.release(); });
    platform::set_ui(nullptr);
    EXPECT_TRUE(returned);
    // Nothing modal or pane-bound was asked of the screen on the way.
    EXPECT_EQ(held.entered.load(), 0);
}

TEST(UiService, ShowMsgWindowOfThePlainServiceReturnsFromAnyThread)
{
    platform::set_ui(nullptr);
    EXPECT_TRUE(returns_from_worker());
    platform::ui().show_msg_window();
}
