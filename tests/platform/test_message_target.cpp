/*
 * Drives message delivery by handle through post(), send() and take(). post() puts a message in
 * the target's queue for take() to draw out later, while send() runs dispatch() and returns its
 * result. Both look the target up by handle, so the tests also cover handles whose target is gone.
 */
#include "platform/MessageTarget.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace platform;

TEST(MessageTarget, PostsFromEightThreadsAllArriveInOrderPerSender)
{
    QueueTarget target;
    constexpr int kThreads = 8, kEach = 2000;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            // The sender's index travels in wparam and its running count in lparam, which lets the
            // receiver check each sender's order apart from the others.
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(post(target.handle(), WM_APP + 410, t, i));
        });
    for (auto& s : senders) s.join();

    // A sender not seen yet starts at 0 through operator[], matching its first i; after lparam 0
    // the next expected is 1.
    std::map<WPARAM, LPARAM> next;
    Message m;
    int n = 0;
    while (target.take(m, 0)) {
        EXPECT_EQ(m.msg, WM_APP + 410);
        EXPECT_EQ(m.lparam, next[m.wparam]) << "sender " << m.wparam << " out of order";
        next[m.wparam] = m.lparam + 1;
        ++n;
    }
    EXPECT_EQ(n, kThreads * kEach);
}

TEST(MessageTarget, PostToDestroyedTargetIsDroppedAndHandlesAreNotReused)
{
    MsgHandle gone;
    {
        QueueTarget t;
        gone = t.handle();
        EXPECT_TRUE(post(gone, 1));
    }
    EXPECT_FALSE(post(gone, 2));
    EXPECT_EQ(send(gone, 3), 0);
    QueueTarget fresh;
    EXPECT_NE(fresh.handle(), gone);
    EXPECT_FALSE(post(NO_TARGET, 1));
}

TEST(MessageTarget, PostsRacingWithDestructionNeverReachAFreedTarget)
{
    // The sender keeps posting while targets come and go; the registry must never hand
    // a message to a destroyed object (the sanitizer build catches a use after free).
    std::atomic<MsgHandle> current{0};
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) post(current.load(), WM_APP + 1, 0, 0);
    });
    for (int i = 0; i < 500; ++i) {
        auto t = std::make_unique<QueueTarget>();
        current = t->handle();
        std::this_thread::yield();
    }
    stop = true;
    sender.join();
}

TEST(MessageTarget, SendIsASynchronousCall)
{
    struct Echo : MessageTarget {
        void enqueue(const Message&) override {}
        intptr_t dispatch(const Message& m) override { return static_cast<intptr_t>(m.wparam) + m.lparam; }
    } echo;
    // enqueue() discards its message, so 42 has to come from dispatch() adding 40 and 2.
    EXPECT_EQ(send(echo.handle(), 5, 40, 2), 42);
}
