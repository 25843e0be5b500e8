// The owner of the parameter worker thread handles an action's result while the action may
// still hold its data set (the result is posted from inside the action): it takes the
// result's record and waits until the action has let the set go before it touches the set.
// A reader taking the data-set guard in a loop meanwhile sees the set either held or free,
// never half-filled. The ThreadSanitizer build runs this program too.
#include "param/CParaM_DS_Guard.h"
#include "param_thread_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace param_test;

namespace {

// Waits for the action's result message (or gives up after a generous safety net).
bool take_result(platform::QueueTarget& w, int32_t code, platform::Message& result)
{
    platform::Message m;
    while (w.take(m, 60000))
        if (m.msg == WM_PARA_THREAD_NOTIFY && (m.wparam == PARA_MSG_SUCCESS || m.wparam == PARA_MSG_FAILURE) &&
            m.lparam == code) {
            result = m;
            return true;
        }
    return false;
}

} // namespace

class ThreadActionEnded : public Thread_Fixture {};

TEST_F(ThreadActionEnded, TheOwnerWaitsUntilTheActionHasLetTheSetGo)
{
    for (int32_t code : {CParaM_Thread::ACT_READ_WHOLE, CParaM_Thread::ACT_LOAD_CONFIG}) {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        th->After_Result_Test_Hook = [released](int32_t) { released.wait(); };

        // A reader on another thread tries the guard in a loop while the action runs.
        std::atomic<bool> stop{false};
        std::atomic<int> held{0}, skipped{0};
        std::thread reader([&] {
            while (!stop.load()) {
                CParaM_DS_Guard guard(&ds);
                if (guard) {
                    ++held;
                    (void)ds.Get_MUnit_Count();
                } else {
                    ++skipped;
                }
                std::this_thread::yield();
            }
        });

        ASSERT_TRUE(th->Resume_Action(code, &ds));
        platform::Message result;
        ASSERT_TRUE(take_result(win, code, result)) << code;
        CParaM_Thread::Action_Outputs out;
        ASSERT_TRUE(th->Take_Outputs(out));
        EXPECT_EQ(out.action, code);
        // The action still holds the set: the wait does not end, and the set is not free.
        EXPECT_FALSE(th->Wait_Action_Ended(out, std::chrono::milliseconds(50))) << code;
        EXPECT_FALSE(CParaM_DS_Guard(&ds).Held()) << code;
        release.set_value();
        EXPECT_TRUE(th->Wait_Action_Ended(out, std::chrono::seconds(60))) << code;
        {
            // Free now, unless the reader holds it this very moment: it lets go at once.
            bool got = false;
            for (int i = 0; i < 100000 && !got; ++i) {
                CParaM_DS_Guard guard(&ds);
                got = guard.Held();
                if (!got) std::this_thread::yield();
            }
            EXPECT_TRUE(got) << code;
        }
        stop = true;
        reader.join();
        EXPECT_GT(skipped.load(), 0) << code;
        (void)until_end(win, code);
        th->After_Result_Test_Hook = nullptr;
    }
}
