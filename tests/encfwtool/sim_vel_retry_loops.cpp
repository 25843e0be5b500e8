// The retry loops of the Vel-drive Vel-protocol classes against a drive and an encoder
// that give in late or never: how many requests each loop sends, the pauses between its
// attempts, and its result. The clock records the test thread's pauses and also moves a
// set time with every request the drive takes, so a wait on a busy tunnel ends after a
// known number of polls.
#include "Vel_Rig.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "protocol/Kvr_Vel_VelPTCL_DDM.h"
#include "protocol/Kvr_Vel_VelPTCL_LHP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using Sleeps = std::vector<uint32_t>;
using Vel = sim::Sim_Encoder_Vel;

class Step_Clock : public platform::Clock {
public:
    explicit Step_Clock(uint32_t step) : prev_(platform::clock()), me_(std::this_thread::get_id()), step_(step)
    {
        platform::set_clock(this);
    }
    ~Step_Clock() override { platform::set_clock(&prev_ == this ? nullptr : &prev_); }
    uint32_t tick_count() override { return now_ + step_ * uint32_t(exchanges.load()); }
    void sleep_ms(uint32_t ms) override
    {
        if (std::this_thread::get_id() != me_) return prev_.sleep_ms(ms);
        if (before_pause) before_pause(ms);
        sleeps.push_back(ms);
        now_ += ms;
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }
    std::atomic<size_t> exchanges{0};
    std::vector<uint32_t> sleeps;
    std::function<void(uint32_t)> before_pause;   // runs on the test thread, before the pause

private:
    platform::Clock& prev_;
    std::thread::id me_;
    uint32_t step_;
    std::atomic<uint32_t> now_{0};
};

// Counts every request, then lets the encoder answer.
struct Counting_Hook : sim::Model_Hook {
    Counting_Hook(Step_Clock& c, sim::Sim_Encoder& e) : clock(c), enc(e) {}
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        ++clock.exchanges;
        return enc.answer(m, q, a);
    }
    Step_Clock& clock;
    sim::Sim_Encoder& enc;
};

// The Vel rig with the stepping clock in front of its own.
template <class C> struct Retry_Rig {
    Retry_Rig(uint8_t station, uint32_t step) : vel(enctest::vel_codes(), station), clock(step), hook(clock, vel.enc)
    {
        std::lock_guard lk(vel.drive.lock());
        vel.drive.model().hook = &hook;
    }
    ~Retry_Rig()
    {
        std::lock_guard lk(vel.drive.lock());
        vel.drive.model().hook = &vel.enc;
    }
    // Opens the port again with another read time-out: short where the drive stays
    // silent, long where every request is answered (so a slow machine never makes an
    // attempt fail).
    bool reconnect(uint32_t timeout_ms)
    {
        obj().Disconnect_Drive();
        enctest::Port_Timeouts t(timeout_ms);
        return obj().Connect_Drive(enctest::kVelPort, 10, 921600, 1) == 1;
    }
    void reset()
    {
        vel.drive.clear_log();
        clock.sleeps.clear();
    }
    C& obj() { return *vel.obj; }

    enctest::Vel_Rig<C> vel;
    Step_Clock clock;
    Counting_Hook hook;
};

template <class F> void for_each_class(F f)
{
    f(std::type_identity<Kvr_Vel_VelPTCL>{}, "ordinary", uint8_t(1));
    f(std::type_identity<Kvr_Vel_VelPTCL_DDM>{}, "DDM", uint8_t(255));
    f(std::type_identity<Kvr_Vel_VelPTCL_LHP>{}, "LHP", uint8_t(255));
}

template <class F> void for_each_variant(F f)
{
    f(std::type_identity<Kvr_Vel_VelPTCL_DDM>{}, "DDM");
    f(std::type_identity<Kvr_Vel_VelPTCL_LHP>{}, "LHP");
}

template <class T> std::vector<T> times(int n, const std::vector<T>& once)
{
    std::vector<T> all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), once.begin(), once.end());
    return all;
}
template <class T> void append(std::vector<T>& a, const std::vector<T>& b) { a.insert(a.end(), b.begin(), b.end()); }

// ---------------- the DO status read: 20 attempts, 100 ms after each failed one ----------------
TEST(VelRetryLoops, DoStatusGivesUpAfterTwentyAttempts)
{
    struct Case {
        const char* name;
        std::vector<sim::Fault_Spec> faults;
        uint32_t timeout_ms;
        int result;
        Log requests;
        Sleeps sleeps;
        uint16_t status;
    };
    const std::string read = "R 0x0412*2";
    // Silent: each of the master's three reads times out and pauses 40 ms.
    const Case cases[] = {
        {"drive silent", {{sim::Fault::No_Answer, 1000}}, 10, 0, times(60, Log{read}), times(20, Sleeps{40, 40, 40, 100}),
         0x7777},
        // Answers from another station are thrown away at once, without the master's pause.
        {"answers the 20th attempt", {{sim::Fault::Wrong_Station, 57}}, enctest::kAnsweredMs, 1, times(58, Log{read}),
         times(19, Sleeps{100}), 0x0055},
    };
    for_each_class([&](auto t, const char* name, uint8_t st) {
        using C = typename decltype(t)::type;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            Retry_Rig<C> rig(st, 0);
            ASSERT_TRUE(rig.vel.ok);
            // A silent drive costs every read its whole time-out: keep it short there.
            ASSERT_TRUE(rig.reconnect(c.timeout_ms));
            {
                std::lock_guard lk(rig.vel.drive.lock());
                auto& m = rig.vel.drive.model();
                m.set_reg(m.own_station, 0x0412, 0x0055);
            }
            for (const auto& f : c.faults) rig.vel.drive.inject(f);
            rig.reset();
            // The master pauses 40 ms after each read that timed out. Before it goes on
            // (and clears the port for the next attempt) the drive has taken the request,
            // however slow the machine.
            size_t timed_out = 0;
            rig.clock.before_pause = [&](uint32_t ms) {
                if (ms == 40) rig.vel.drive.wait_requests(++timed_out, int(enctest::kAnsweredMs));
            };
            uint16_t status = 0x7777;
            EXPECT_EQ(rig.obj().Read_DO_Status(&status), c.result);
            EXPECT_EQ(status, c.status);
            rig.clock.before_pause = nullptr;
            EXPECT_EQ(rig.vel.log(), c.requests);
            EXPECT_EQ(rig.clock.sleeps, c.sleeps);
        }
    });
}

// ---------------- the barcode's acknowledge polls: 12 a word, 30 in the variants ----------------
TEST(VelRetryLoops, BarcodeAPollsPerWord)
{
    auto word_try = [](int w) {
        char idx[32];
        std::snprintf(idx, sizeof idx, "W 0xFE26=0x%04X", w);
        return Log{idx, "W 0xFE28=0x00A0", "R 0xFE2A*2"};
    };
    const std::string result = "R 0xFE2E*4";
    for_each_class([&](auto t, const char* name, uint8_t st) {
        using C = typename decltype(t)::type;
        const int tries = std::is_same_v<C, Kvr_Vel_VelPTCL> ? 12 : 30;
        struct Case {
            const char* name;
            std::function<void(Vel&)> fault;
            std::vector<int> polls;   // per word
        };
        const Case cases[] = {
            {"word 0 clears at the last poll", [&](Vel& e) { e.stuck_commands = tries - 1; },
             {tries, 1, 1, 1, 1, 1, 1, 1, 1}},
            {"never clears: every word polls its all, then reads", [](Vel& e) { e.ack_never_clears = true; },
             std::vector<int>(9, tries)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            Retry_Rig<C> rig(st, 0);
            ASSERT_TRUE(rig.vel.ok && rig.reconnect(enctest::kAnsweredMs));
            rig.vel.with_vel([&](Vel& e) {
                e.words[0] = 0x4142;
                e.words[1] = 0x4344;
                c.fault(e);
            });
            rig.reset();
            std::wstring text;
            EXPECT_EQ(rig.obj().Read_Barcode_A(&text), 1);
            EXPECT_EQ(text, L"ABCD");
            Log want;
            Sleeps pauses;
            for (int w = 0; w < 9; ++w) {
                append(want, times(c.polls[size_t(w)], word_try(w)));
                want.push_back(result);
                append(pauses, times(c.polls[size_t(w)], Sleeps{1, 5}));
            }
            EXPECT_EQ(rig.vel.log(), want);
            EXPECT_EQ(rig.clock.sleeps, pauses);
        }
    });
}

// ---------------- the variants' page write ----------------
// The expected exchange of a page write, built attempt by attempt: the page pause d
// starts at 6 ms on each page and grows by 1 ms with every unconfirmed attempt; from a
// word's third attempt on, an unconfirmed one enables writing again.
struct Page_Write {
    Log log;
    Sleeps sleeps;
    uint32_t d = 6;

    void enable()
    {
        append(log, Log{"W 0xFE26=0xA55A", "W 0xFE28=0x0085", "R 0xFE2E*4"});
        sleeps.push_back(4);
    }
    void page()
    {
        enable();
        sleeps.push_back(6);
        d = 6;
    }
    // A word the encoder leaves busy for `fails` attempts; kept at the next one unless
    // the 70 are used up.
    void word(int page, int j, uint16_t value, bool last, int fails)
    {
        char frame[64];
        std::snprintf(frame, sizeof frame, "B 0x%04X 0x%04X 0x00B0", value, (page << 8) | j);
        for (int a = 1; a <= fails && a <= 70; ++a) {
            log.push_back(frame);
            log.push_back("R 0xFE2A*2");   // one poll: the exchange takes the idle budget
            append(sleeps, Sleeps{last ? 50u : d, 5, 5});
            ++d;
            if (a >= 3) enable();
        }
        if (fails >= 70) return;
        log.push_back(frame);
        log.push_back("R 0xFE2A*2");
        sleeps.push_back(last ? 50u : d);
    }
};

TEST(VelRetryLoops, VariantPageWriteAttempts)
{
    std::vector<uint16_t> words(6);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(0xA100 + i);
    struct Case {
        const char* name;
        int unkept;   // page writes the encoder does not keep, from the first
        int n, first, last;
        int result;
        std::function<void(Page_Write&)> expect;
    };
    const Case cases[] = {
        {"every word kept at once", 0, 3, 1, 1, 1,
         [&](Page_Write& e) {
             e.page();
             e.word(1, 0, words[0], false, 0);
             e.word(1, 1, words[1], false, 0);
             e.word(1, 2, words[2], true, 0);
         }},
        {"kept at the third attempt: no enable before it", 2, 3, 1, 1, 1,
         [&](Page_Write& e) {
             e.page();
             e.word(1, 0, words[0], false, 2);
             e.word(1, 1, words[1], false, 0);
             e.word(1, 2, words[2], true, 0);
         }},
        {"kept at the fifth attempt: enables after the third and fourth", 4, 3, 1, 1, 1,
         [&](Page_Write& e) {
             e.page();
             e.word(1, 0, words[0], false, 4);
             e.word(1, 1, words[1], false, 0);
             e.word(1, 2, words[2], true, 0);
         }},
        {"the longer pause stays for the page and starts again at 6 on the next", 1, 3, 1, 2, 1,
         [&](Page_Write& e) {
             e.page();
             e.word(1, 0, words[0], false, 1);
             e.word(1, 1, words[1], false, 0);
             e.word(1, 2, words[2], true, 0);
             e.page();
             e.word(2, 0, words[3], false, 0);
             e.word(2, 1, words[4], false, 0);
             e.word(2, 2, words[5], true, 0);
         }},
        {"the last word pauses 50 ms whatever d is", 3, 1, 4, 4, 1,
         [&](Page_Write& e) {
             e.page();
             e.word(4, 0, words[0], true, 3);
         }},
        {"kept at the 70th attempt", 69, 1, 1, 1, 1,
         [&](Page_Write& e) {
             e.page();
             e.word(1, 0, words[0], true, 69);
         }},
        {"not kept in 70 attempts", 70, 2, 1, 1, 0,
         [&](Page_Write& e) {
             e.page();
             e.word(1, 0, words[0], false, 70);
         }},
    };
    for_each_variant([&](auto t, const char* name) {
        using C = typename decltype(t)::type;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            // Every exchange takes the variants' whole idle budget, so a busy tunnel is
            // one poll and a 5 ms pause.
            Retry_Rig<C> rig(255, 1500);
            ASSERT_TRUE(rig.vel.ok && rig.reconnect(enctest::kAnsweredMs));
            rig.vel.with_vel([&](Vel& e) { e.unkept_writes = c.unkept; });
            rig.reset();
            EXPECT_EQ(rig.obj().Write_Pages(words.data(), c.n, c.first, c.last), c.result);
            Page_Write want;
            c.expect(want);
            EXPECT_EQ(rig.vel.log(), want.log);
            EXPECT_EQ(rig.clock.sleeps, want.sleeps);
            rig.vel.with_vel([&](Vel& e) {
                for (int p = c.first, k = 0; p <= c.last; ++p)
                    for (int j = 0; j < c.n; ++j, ++k) {
                        const auto it = e.memory.find(uint16_t(p << 8 | j));
                        if (c.result) {
                            ASSERT_NE(it, e.memory.end()) << p << "/" << j;
                            EXPECT_EQ(it->second, words[size_t(k)]) << p << "/" << j;
                        } else {
                            EXPECT_EQ(it, e.memory.end()) << p << "/" << j;
                        }
                    }
            });
        }
    });
}

} // namespace
