// The link's ticket lock with a timed turn: a waiter whose time runs out withdraws its
// ticket, and a withdrawn ticket holds up no later waiter, whoever holds the lock, however
// many are withdrawn, and whichever of the withdrawal and the unlock that would serve it
// comes first. Played by threads that each make the calls the test hands them, on a clock
// whose timed waits run out only when the test says so; then raced on the real clock.
// Also the rule of the turn wait a link states from its answered requests.
#include "Communication/BASE_COMM.h"
#include "Communication/Link_Mutex.h"
#include "platform/Clock.h"
#include "tests/support/Mutex_Gone_Note.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Turn_Clock.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::eventually;

using testsupport::Turn_Clock;

enum class Call { Lock, Try, Timed, Unlock };

// A thread that makes the lock's calls it is handed, one at a time.
class Actor {
public:
    explicit Actor(Link_Mutex& m) : m_(m) { th_ = std::thread([this] { Run(); }); }
    ~Actor()
    {
        {
            std::lock_guard lk(mu_);
            quit_ = true;
        }
        cv_.notify_all();
        th_.join();
    }
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    std::thread::id Id() const { return th_.get_id(); }
    void Make(Call c)
    {
        std::lock_guard lk(mu_);
        call_ = c;
        pending_ = true;
        done_ = false;
        cv_.notify_all();
    }
    bool Done()
    {
        std::lock_guard lk(mu_);
        return done_;
    }
    // Waits for the call in hand (bounded, a safety net only); false when it is still
    // waiting. `answer` is what it answered (true for an unlock).
    bool Wait_Done(bool& answer)
    {
        std::unique_lock lk(mu_);
        if (!cv_.wait_for(lk, std::chrono::seconds(5), [this] { return done_; })) return false;
        answer = answer_;
        return true;
    }

private:
    void Run()
    {
        std::unique_lock lk(mu_);
        for (;;) {
            cv_.wait(lk, [this] { return pending_ || quit_; });
            if (quit_) return;
            const Call c = call_;
            pending_ = false;
            lk.unlock();
            bool a = true;
            switch (c) {
            case Call::Lock: m_.lock(); break;
            case Call::Try: a = m_.try_lock(); break;
            case Call::Timed: a = m_.try_lock_for(60000); break;   // runs out when the test expires it
            case Call::Unlock: m_.unlock(); break;
            }
            lk.lock();
            answer_ = a;
            done_ = true;
            cv_.notify_all();
        }
    }
    Link_Mutex& m_;
    std::mutex mu_;
    testsupport::Mutex_Gone_Note mu_gone_{mu_};
    std::condition_variable cv_;
    Call call_ = Call::Lock;
    bool pending_ = false, done_ = true, answer_ = false, quit_ = false;
    std::thread th_;
};

// One step of a sequence: `who` makes a call (or the test acts on its call in hand), and
// what comes of it.
enum class Act { Lock, Try, Timed, Unlock, Expire, Served };
enum class Then {
    Holds,     // the call answers and the lock is the actor's
    Refused,   // the call answers false (a try, or a timed wait whose time ran out)
    Waits,     // the call waits in line
    Done,      // an unlock returned
};
struct Step {
    char who;
    Act act;
    Then then;
};
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

const Sequence kSequences[] = {
    {"withdrawn while first in line",
     {{'A', Act::Lock, Then::Holds},
      {'B', Act::Timed, Then::Waits},
      {'C', Act::Lock, Then::Waits},
      {'B', Act::Expire, Then::Refused},
      {'A', Act::Unlock, Then::Done},
      {'C', Act::Served, Then::Holds},
      {'C', Act::Unlock, Then::Done}}},
    {"withdrawn behind others and before others",
     {{'A', Act::Lock, Then::Holds},
      {'B', Act::Lock, Then::Waits},
      {'C', Act::Timed, Then::Waits},
      {'D', Act::Lock, Then::Waits},
      {'C', Act::Expire, Then::Refused},
      {'A', Act::Unlock, Then::Done},
      {'B', Act::Served, Then::Holds},
      {'B', Act::Unlock, Then::Done},
      {'D', Act::Served, Then::Holds},
      {'D', Act::Unlock, Then::Done}}},
    {"withdrawn while the holder holds it again",
     {{'A', Act::Lock, Then::Holds},
      {'A', Act::Lock, Then::Holds},
      {'B', Act::Timed, Then::Waits},
      {'A', Act::Timed, Then::Holds},   // its holder takes it again at once, B in line
      {'B', Act::Expire, Then::Refused},
      {'A', Act::Unlock, Then::Done},
      {'A', Act::Unlock, Then::Done},
      {'X', Act::Try, Then::Refused},   // still held once
      {'A', Act::Unlock, Then::Done},
      {'X', Act::Try, Then::Holds},     // free, and nobody in line
      {'X', Act::Unlock, Then::Done}}},
    {"several withdrawn in a row, out of their order",
     {{'A', Act::Lock, Then::Holds},
      {'B', Act::Timed, Then::Waits},
      {'C', Act::Timed, Then::Waits},
      {'D', Act::Timed, Then::Waits},
      {'E', Act::Lock, Then::Waits},
      {'D', Act::Expire, Then::Refused},
      {'B', Act::Expire, Then::Refused},
      {'C', Act::Expire, Then::Refused},
      {'A', Act::Unlock, Then::Done},
      {'E', Act::Served, Then::Holds},
      {'E', Act::Unlock, Then::Done}}},
    {"every waiter withdrawn: free for a try at once",
     {{'A', Act::Lock, Then::Holds},
      {'B', Act::Timed, Then::Waits},
      {'C', Act::Timed, Then::Waits},
      {'C', Act::Expire, Then::Refused},
      {'B', Act::Expire, Then::Refused},
      {'X', Act::Try, Then::Refused},
      {'A', Act::Unlock, Then::Done},
      {'X', Act::Try, Then::Holds},
      {'X', Act::Unlock, Then::Done}}},
    {"a timed waiter served behind a withdrawn one",
     {{'A', Act::Lock, Then::Holds},
      {'B', Act::Timed, Then::Waits},
      {'C', Act::Timed, Then::Waits},
      {'B', Act::Expire, Then::Refused},
      {'A', Act::Unlock, Then::Done},
      {'C', Act::Served, Then::Holds},
      {'C', Act::Unlock, Then::Done}}},
    // The unlock that serves a timed waiter, and its time running out, in both orders.
    {"served by the unlock before its time ran out",
     {{'A', Act::Lock, Then::Holds},
      {'B', Act::Timed, Then::Waits},
      {'A', Act::Unlock, Then::Done},
      {'B', Act::Expire, Then::Holds},   // its turn had come: it holds the lock
      {'X', Act::Try, Then::Refused},
      {'B', Act::Unlock, Then::Done}}},
    {"its time ran out before the unlock that would have served it",
     {{'A', Act::Lock, Then::Holds},
      {'B', Act::Timed, Then::Waits},
      {'C', Act::Lock, Then::Waits},
      {'B', Act::Expire, Then::Refused},
      {'A', Act::Unlock, Then::Done},
      {'C', Act::Served, Then::Holds},
      {'C', Act::Unlock, Then::Done},
      {'X', Act::Try, Then::Holds},
      {'X', Act::Unlock, Then::Done}}},
    {"a timed turn of a free lock is taken at once",
     {{'A', Act::Timed, Then::Holds}, {'B', Act::Try, Then::Refused}, {'A', Act::Unlock, Then::Done}}},
};

std::string Step_Text(size_t i, const Step& s)
{
    static const char* const acts[] = {"lock", "try", "timed", "unlock", "expire", "served"};
    return "step " + std::to_string(i + 1) + ": " + s.who + " " + acts[int(s.act)];
}

TEST(LinkMutexTurns, AWithdrawnTicketHoldsUpNoLaterWaiter)
{
    Turn_Clock clock;
    const testsupport::Clock_Scope in_use(clock);
    for (const Sequence& seq : kSequences) {
        SCOPED_TRACE(seq.name);
        // Left behind with its threads, not freed under them, should a waiter never be served.
        auto* m = new Link_Mutex;
        std::map<char, std::unique_ptr<Actor>> actors;
        std::set<char> in_line;   // actors whose call waits
        bool stuck = false;
        for (size_t i = 0; i < seq.steps.size() && !stuck; ++i) {
            const Step& s = seq.steps[i];
            SCOPED_TRACE(Step_Text(i, s));
            std::unique_ptr<Actor>& a = actors[s.who];
            if (!a) a = std::make_unique<Actor>(*m);
            const int users = m->Users();
            switch (s.act) {
            case Act::Lock: a->Make(Call::Lock); break;
            case Act::Try: a->Make(Call::Try); break;
            case Act::Timed: a->Make(Call::Timed); break;
            case Act::Unlock: a->Make(Call::Unlock); break;
            case Act::Expire: clock.Expire(a->Id()); break;
            case Act::Served: break;
            }
            if (s.then == Then::Waits) {
                const bool queued = s.act == Act::Timed ? eventually([&] { return clock.Waiting(a->Id()); })
                                                        : eventually([&] { return m->Users() == users + 1; });
                EXPECT_TRUE(queued) << "the call did not wait in line";
                in_line.insert(s.who);
            } else {
                bool answer = false;
                if (!a->Wait_Done(answer)) {
                    ADD_FAILURE() << "the call still waits";
                    stuck = true;
                    break;
                }
                in_line.erase(s.who);
                EXPECT_EQ(answer, s.then != Then::Refused);
            }
            // Nobody in line got the lock, or gave up, out of turn (after an unlock the
            // waiter it serves may take the lock before its step names it).
            if (s.act != Act::Unlock)
                for (char w : in_line)
                    EXPECT_FALSE(actors[w]->Done()) << w << " left the line out of turn";
        }
        if (stuck) {
            for (auto& [who, a] : actors) clock.Expire(a->Id());
            for (auto& [who, a] : actors) (void)a.release();   // their threads may never return
            continue;
        }
        EXPECT_TRUE(in_line.empty());
        actors.clear();
        EXPECT_EQ(m->Users(), 0);
        EXPECT_TRUE(m->try_lock()) << "the lock is not free for a try with nobody in line";
        m->unlock();
        delete m;
    }
}

// The test clock the sequences above read a waiter through counts only a wait: a timed
// take of a free lock (its turn already come) is never seen waiting nor leaves an asked
// time, so a test that polls for a thread's wait finds the wait it means and not a take
// of another lock on the way; a take that did wait keeps its time.
TEST(LinkMutexTurns, TheTurnClockCountsOnlyATimedTakeThatWaited)
{
    Turn_Clock clock;
    const testsupport::Clock_Scope in_use(clock);
    Link_Mutex m;
    ASSERT_TRUE(m.try_lock_for(100));
    EXPECT_EQ(clock.Asked(std::this_thread::get_id()), 0u) << "a free lock's take was recorded as a wait";
    m.unlock();
    m.lock();
    Actor later(m);
    later.Make(Call::Timed);
    EXPECT_TRUE(eventually([&] { return clock.Waiting(later.Id()); }));
    EXPECT_EQ(clock.Asked(later.Id()), 60000u);
    m.unlock();
    bool answer = false;
    ASSERT_TRUE(later.Wait_Done(answer));
    EXPECT_TRUE(answer);
    EXPECT_FALSE(clock.Waiting(later.Id()));
    later.Make(Call::Unlock);
    ASSERT_TRUE(later.Wait_Done(answer));
}

// Timed turns of a few milliseconds race the unlocks that would serve them, on the real
// clock, among tries and long timed turns (in line as lock() is, bounded as a safety net):
// never two holders at once, no turn lost (a long wait never runs out, its holder takes it
// again at once), and afterwards the lock is free with nobody in line.
TEST(LinkMutexTurns, TimedTurnsRacingTheUnlocksThatServeThemLeaveTheLockWhole)
{
    Link_Mutex m;
    std::atomic<int> inside{0}, overlaps{0}, long_waits_ran_out{0}, reentry_refused{0}, withdrawn{0};
    std::atomic<bool> lost{false};   // a turn was lost: every thread stops
    constexpr int kThreads = 4;
    constexpr int kRounds = 1500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng(uint32_t(7919 * (t + 1)));
            for (int round = 0; round < kRounds && !lost; ++round) {
                const unsigned kind = rng() % 4;
                bool got = false;
                if (kind == 0) got = m.try_lock();
                else if (kind == 1) {
                    got = m.try_lock_for(10000);
                    if (!got) {
                        ++long_waits_ran_out;
                        lost = true;
                    }
                } else {
                    got = m.try_lock_for(rng() % 3);
                    if (!got) ++withdrawn;
                }
                if (!got) continue;
                if (inside.fetch_add(1) != 0) ++overlaps;
                if (rng() % 4 == 0) {
                    if (m.try_lock_for(0)) m.unlock();
                    else ++reentry_refused;
                }
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 400);
                while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
                inside.fetch_sub(1);
                m.unlock();
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(long_waits_ran_out, 0);
    EXPECT_EQ(reentry_refused, 0);
    EXPECT_EQ(m.Users(), 0);
    EXPECT_TRUE(m.try_lock()) << "a withdrawn ticket was left in line (" << withdrawn << " withdrawn)";
    m.unlock();
}

// How long a caller waits for its turn on a link, from how long the link's last answered
// request held it and the link's try.
TEST(LinkTurnWait, TwiceTheLastAnsweredRequestBetweenTheFloorAndTheCaps)
{
    const struct {
        const char* name;
        uint32_t answered_ms, try_ms, wait_ms;
    } cases[] = {
        {"nothing answered in measurable time", 0, 200, 10},
        {"a quick answer: the floor", 4, 200, 10},
        {"an answer 8 ms late at 38,400 baud", 9, 200, 18},
        {"a slower answer", 40, 200, 80},
        {"half the Modbus serial try at 38,400 baud", 60, 200, 100},
        {"the cap on a long try", 70, 1760, 100},
        {"half the try of Modbus/TCP", 20, 50, 25},
        {"a try shorter than twice the floor: half of it", 2, 15, 7},
        {"no overflow", UINT32_MAX, UINT32_MAX, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BASE_COMM::Turn_Wait_Rule(c.answered_ms, c.try_ms), c.wait_ms) << c.name;
}

} // namespace
