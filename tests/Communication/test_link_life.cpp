// The life of a link against its requests, on an in-process fake link: every attempt runs
// under the link lock, open or closed, and Free_Comm waits out a request that is inside;
// the forward dispatcher gives every attempt the caller's capacity.
#include "Communication/BASE_COMM.h"
#include "Communication/COMM_FACTORY.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using testsupport::Gate;
using testsupport::eventually;

class Life_Link : public BASE_COMM {
public:
    explicit Life_Link(Gate* g = nullptr) : gate(g) { bRTU_Mode = true; }
    Gate* gate;
    std::atomic<int> attempts{0};
    std::atomic<int> unlocked_attempts{0};
    std::vector<int> capacities;   // the forward's capacity, per attempt
    int peer_len = 0;              // the length the forward's attempts report

    bool attempt()
    {
        ++attempts;
        bool held = false;
        std::thread t([&] { held = !Link_Lock.try_lock() || (Link_Lock.unlock(), false); });
        t.join();
        if (!held) ++unlocked_attempts;
        if (gate) gate->enter_and_wait();
        return false;
    }
    bool Write_1_RTU(uint8_t, uint16_t, uint16_t, bool) override { return attempt(); }
    bool Read_DeviceID_RTU(uint8_t, uint16_t&, uint16_t&, uint16_t&) override { return attempt(); }
    bool DownLoad_RTU(uint8_t, uint8_t, uint16_t, uint16_t, const uint16_t*) override { return attempt(); }
    bool UpLoad_RTU(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t*) override { return attempt(); }
    bool QIP_4707_Forward_RTU(uint8_t, uint16_t, const uint8_t*, int& rlen, uint8_t*) override
    {
        capacities.push_back(rlen);
        rlen = peer_len;   // a variant that hands back what the reply announced
        return attempt();
    }
};

// The requests that make at least one attempt even on a closed link.
struct Closed_Case {
    const char* name;
    std::function<bool(BASE_COMM&)> call;
};

TEST(LinkLife, AttemptsOnAClosedLinkHoldTheLinkLock)
{
    commtest::Log_Env log;
    uint16_t w[2] = {};
    uint8_t reply[512];
    const uint8_t data[1] = {1};
    const std::vector<Closed_Case> cases = {
        {"Write_1", [&](BASE_COMM& l) { return l.Write_1(1, 0, 1); }},
        {"QIP_4707_Forward", [&](BASE_COMM& l) { int n = 512; return l.QIP_4707_Forward(1, 1, data, n, reply); }},
        {"Read_DeviceID", [&](BASE_COMM& l) { return l.Read_DeviceID(1, w[0], w[1], w[0]); }},
        {"DownLoad", [&](BASE_COMM& l) { return l.DownLoad(1, 0x6E, 0, 1, w); }},
        {"UpLoad", [&](BASE_COMM& l) { return l.UpLoad(1, 0x6E, 0, 1, w); }},
    };
    for (const auto& c : cases) {
        Life_Link link;
        link.bOpen = false;
        link.nMaxRetry = 2;
        EXPECT_FALSE(c.call(link)) << c.name;
        EXPECT_GE(link.attempts, 1) << c.name;
        EXPECT_EQ(link.unlocked_attempts, 0) << c.name;
        EXPECT_TRUE(link.Link_Lock.try_lock()) << c.name;   // released again
        link.Link_Lock.unlock();
    }
}

// A request inside an attempt keeps the link: Free_Comm returns only after it left.
TEST(LinkLife, FreeCommWaitsOutARequestInside)
{
    commtest::Log_Env log;
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open link" : "closed link");
        Gate gate;
        auto* link = new Life_Link(&gate);
        link->bOpen = open;
        link->nMaxRetry = 1;
        bool result = true;
        std::thread req([&] { result = link->Write_1(1, 0, 1); });
        gate.wait_inside();
        COMM_FACTORY f;
        std::atomic<bool> freed{false};
        std::thread freer([&] {
            f.Free_Comm(link);
            freed = true;
        });
        // The request holds its reference and the lock; Free_Comm waits for the lock.
        EXPECT_TRUE(eventually([&] { return freed || link->Link_Lock.Users() >= 3; }));
        EXPECT_FALSE(freed) << "the link was freed under a running request";
        gate.release();
        req.join();
        freer.join();
        EXPECT_FALSE(result);
        EXPECT_TRUE(freed);
    }
}

// The link lock goes to its waiters in the order they asked, whoever let it go: a thread
// that sends request after request (the keep-alive) cannot take it again ahead of a
// window's request that is already waiting. It stays re-entrant for its holder.
TEST(LinkLife, TheLinkLockGoesToItsWaitersInTheOrderTheyAsked)
{
    Link_Mutex m;
    std::mutex order_m;
    std::vector<char> order;
    auto note = [&](char c) {
        std::lock_guard lk(order_m);
        order.push_back(c);
    };
    m.lock();
    m.lock();   // the holder takes it again
    EXPECT_TRUE(m.try_lock());
    std::thread waiter([&] {
        m.lock();
        note('W');
        m.unlock();
    });
    ASSERT_TRUE(eventually([&] { return m.Users() == 4; })) << "the waiter queues (three holds and one waiter)";
    m.unlock();
    m.unlock();
    std::thread other([&] {
        const bool taken = m.try_lock();
        if (taken) m.unlock();
        EXPECT_FALSE(taken) << "the lock is still held by its first thread";
    });
    other.join();
    m.unlock();   // the last hold: the waiter's turn
    // Asked again at once, before the waiter may even have woken: it is the waiter's turn.
    // On a loaded machine the waiter may have had its turn already; holding the lock, the
    // thread that let go then finds the waiter's note.
    const bool retaken = m.try_lock();
    bool waiter_went_first = false;
    if (retaken) {
        std::lock_guard lk(order_m);
        waiter_went_first = !order.empty();
    }
    if (retaken) m.unlock();
    EXPECT_TRUE(!retaken || waiter_went_first) << "the thread that let go took the lock again ahead of its waiter";
    m.lock();
    note('H');
    m.unlock();
    waiter.join();
    EXPECT_EQ(order, (std::vector<char>{'W', 'H'}));
    EXPECT_EQ(m.Users(), 0);
}

// A link being freed takes no new request (the caller gets a plain refusal).
TEST(LinkLife, RetiredLinkRefusesNewRequests)
{
    commtest::Log_Env log;
    Life_Link link;
    link.bOpen = true;
    link.Link_Lock.Retire();
    EXPECT_FALSE(link.Write_1(1, 0, 1));
    EXPECT_EQ(link.attempts, 0);
    EXPECT_EQ(link.Link_Lock.Users(), 0);
}

// Every attempt of the forward gets the caller's capacity, whatever the one before it
// reported; what the caller gets back never exceeds the capacity.
TEST(LinkLife, ForwardAttemptsAllGetTheCallersCapacity)
{
    commtest::Log_Env log;
    struct Case {
        int capacity;
        int peer_len;
        int want_rlen;
    };
    for (const Case& c : {Case{512, 1000, 512}, Case{16, 40, 16}, Case{512, -1, 0}, Case{-5, 3, 0}}) {
        Life_Link link;
        link.bOpen = true;
        link.nMaxRetry = 3;
        link.peer_len = c.peer_len;
        uint8_t reply[512];
        const uint8_t data[1] = {1};
        int rlen = c.capacity;
        EXPECT_FALSE(link.QIP_4707_Forward(1, 1, data, rlen, reply));
        const int cap = c.capacity > 0 ? c.capacity : 0;
        EXPECT_EQ(link.capacities, std::vector<int>(3, cap)) << c.capacity << "/" << c.peer_len;
        EXPECT_EQ(rlen, c.want_rlen);
    }
}

} // namespace
