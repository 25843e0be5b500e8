// What the ledger of answers owed costs the requests after a fault, on every link type
// against the simulated drive with the product's three tries and the links' own waits.
// Whatever the fault, no read takes another request's value: a read reported good holds
// its own register's value, and one the link cannot be sure of is reported failed. The
// price is bounded: after tries the drive left unanswered on a silent line (or while it
// was off) one request fails, and behind a request answered on a later try the next one
// waits for the earlier tries' answers no longer than their life. The last two rows are
// the sequences in which a link that spared the next request that price (its answers
// taken at once, its wait cut to a try) hands one request's value to another. Each row
// prints what it measured.
#include "tests/Communication/link_rig.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

// A namespace of its own: the test programs are built as one unit per folder.
namespace owed_costs {

using Link = commtest::Rig_Link;
using Clock = std::chrono::steady_clock;
// The Modbus serial links at 38400 baud (protocol setting 3), their try counted as the
// reads of three tries.
const Link kLinks[] = {
    {"RTU", COM_TYPE_MODBUS, 6, 200},    {"ASCII", COM_TYPE_MODBUS, 1, 200}, {"HCT", COM_TYPE_HCT, 6, 400},
    {"HCTL", COM_TYPE_HCTL, 6, 400},     {"MBAP", COM_TYPE_TCP_MB, 0, 50},   {"RTU_TCP", COM_TYPE_HLLT_MB, 0, 50},
    {"HLLT", COM_TYPE_HLLT, 0, 1000},    {"HLT", COM_TYPE_HLT, 0, 1000},
};

enum class Cost {
    // A request whose three tries the drive left unanswered, the line silent throughout,
    // then ten reads the drive answers at once: the first may pay the tries owed and
    // fail, the other nine succeed.
    Silent_Then_Ten,
    // A drive off for a read's three tries and the next read's first (its power cycled):
    // the read during which it comes back may fail, the next one succeeds.
    Power_Cycle,
    // A request answered on its second try, then the next: it succeeds on its first try,
    // after a wait no longer than the earlier tries' life.
    Second_Try_Then_Next,
    // Read X's three tries go unanswered, the drive busy with X; its answer to X's first
    // try comes at once after read Y's first try has gone out, and, the drive busy again
    // for a try, its answer to X's second try at once after Y's second try. Two tries of
    // Y in a row answered at once: to the line, a drive that answers each try as it
    // comes. Y must not take X's value.
    Busy_Twice_Answered_At_Once,
    // X's first try goes unanswered until its second has gone out, then its answer comes
    // at once (X succeeds on its second try); the answer to X's second try comes one and
    // a half tries after that. The next read Y must not take it.
    Second_Answer_A_Try_Late,
};

struct Cost_Case {
    Link link;
    Cost cost;
    const char* name;
};
void PrintTo(const Cost_Case& c, std::ostream* os) { *os << c.link.name << "/" << c.name; }

std::vector<Cost_Case> rows()
{
    std::vector<Cost_Case> out;
    for (const Link& l : kLinks) {
        out.push_back({l, Cost::Silent_Then_Ten, "SilentThenTen"});
        out.push_back({l, Cost::Power_Cycle, "PowerCycle"});
        out.push_back({l, Cost::Second_Try_Then_Next, "SecondTryThenNext"});
        out.push_back({l, Cost::Busy_Twice_Answered_At_Once, "BusyTwiceAnsweredAtOnce"});
        out.push_back({l, Cost::Second_Answer_A_Try_Late, "SecondAnswerATryLate"});
    }
    return out;
}

uint16_t value_of(uint16_t reg) { return uint16_t(0x1111 * (reg >> 8)); }
const uint16_t kRegs[] = {0x0200, 0x0300, 0x0100};

int ms_between(Clock::time_point a, Clock::time_point b)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

class OwedCosts : public ::testing::TestWithParam<Cost_Case> {};

TEST_P(OwedCosts, NoReadTakesAnotherRequestsValueAndTheCostIsBounded)
{
    const testsupport::Shipped_Reply_Waits shipped;
    const Cost_Case& c = GetParam();
    const Link& l = c.link;
    // When the drive's first answer was all out: the drive is back. Kept past the rig,
    // whose drive reports to it until it stops.
    std::atomic<Clock::rep> first_reply{0};
    commtest::Link_Rig rig(l.type, l.ptrl);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    if (l.type == COM_TYPE_MODBUS) { ASSERT_TRUE(rig.link->SetupCom(3, l.ptrl)); }
    rig.set_regs({{0x0100, 0x1111}, {0x0200, 0x2222}, {0x0300, 0x3333}});
    const auto on_reply = [&](const sim::Sent_Reply&) {
        Clock::rep none = 0;
        first_reply.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    };
    if (rig.serial) rig.serial->set_on_reply(on_reply);
    else rig.tcp->set_on_reply(on_reply);
    rig.link->Set_Max_Retry(3);
    uint16_t v = 0;
    auto read = [&](uint16_t reg, size_t& requests) {
        v = 0;
        const size_t before = rig.requests();
        const bool ok = rig.link->Read_N(1, reg, 1, &v);
        requests = rig.requests() - before;
        if (ok) { EXPECT_EQ(v, value_of(reg)) << "the read of 0x" << std::hex << reg << " took another's answer"; }
        return ok;
    };
    size_t requests = 0;
    std::string measured;
    const auto result = [&](bool ok) { return ok ? "good" : "failed"; };
    switch (c.cost) {
    case Cost::Silent_Then_Ten: {
        rig.inject({sim::Fault::No_Answer, 3});
        EXPECT_FALSE(read(0x0100, requests)) << "the drive answered none of its tries";
        const auto begun = Clock::now();
        int first_ms = 0, ok_count = 0;
        size_t tries = 0;
        for (int i = 0; i < 10; ++i) {
            const auto at = Clock::now();
            const bool ok = read(kRegs[i % 3], requests);
            // The first may pay the tries still owed with its own answers: a failure it
            // reports, never a value of another read.
            if (i > 0) { EXPECT_TRUE(ok) << "read " << i + 1 << " of ten: " << rig.link->Get_Err_Msg(); }
            if (!ok) { EXPECT_FALSE(rig.link->Get_Err_Msg().empty()) << "a failed read says why"; }
            ok_count += ok;
            tries += requests;
            if (i == 0) first_ms = ms_between(at, Clock::now());
        }
        measured = std::to_string(ok_count) + " of 10 good, " + std::to_string(tries) + " tries; first read " +
                   std::to_string(first_ms) + " ms, all ten " + std::to_string(ms_between(begun, Clock::now())) + " ms";
        break;
    }
    case Cost::Power_Cycle: {
        rig.inject({sim::Fault::No_Answer, 4});
        EXPECT_FALSE(read(0x0100, requests)) << "the drive is off";
        bool back_read_ok = false;
        int reads = 0;
        Clock::time_point good{};
        for (; reads < 8; ++reads) {
            const bool ok = read(kRegs[reads % 3], requests);
            if (reads == 0) back_read_ok = ok;
            if (ok) {
                good = Clock::now();
                break;
            }
        }
        ASSERT_NE(first_reply.load(), 0) << "the drive never answered";
        ASSERT_LT(reads, 8) << "no read succeeded";
        EXPECT_LE(reads, 1) << "the read after the one during which the drive came back failed too";
        const Clock::time_point back{Clock::duration(first_reply.load())};
        measured = std::string("the read during which it came back ") + result(back_read_ok) + "; first good value " +
                   std::to_string(ms_between(back, good)) + " ms after its first answer, read " +
                   std::to_string(reads + 1) + " after it came back";
        break;
    }
    case Cost::Second_Try_Then_Next: {
        rig.inject({sim::Fault::No_Answer, 1});
        ASSERT_TRUE(read(0x0100, requests)) << rig.link->Get_Err_Msg();
        EXPECT_EQ(requests, 2u) << "answered on its second try";
        const auto at = Clock::now();
        const bool ok = read(0x0200, requests);
        const int next_ms = ms_between(at, Clock::now());
        EXPECT_TRUE(ok) << rig.link->Get_Err_Msg();
        EXPECT_EQ(requests, 1u);
        // The wait for the answer the first read's first try still owes ends with that
        // try's life (five tries from when it went out, four from its request's end),
        // and the read's own answer comes within its try.
        EXPECT_LT(next_ms, 6 * l.try_ms) << "the next read waited longer than the earlier tries' life";
        measured = "the next read took " + std::to_string(next_ms) + " ms (a try is " + std::to_string(l.try_ms) + " ms)";
        break;
    }
    case Cost::Busy_Twice_Answered_At_Once: {
        // The drive holds X's three answers, then answers each of Y's first two tries with
        // the oldest answer it holds: on the line, X1's answer at once after Y1 and X2's
        // at once after Y2, the station quiet before each. The rest it owes follow its
        // answer to Y's third try.
        rig.inject({sim::Fault::Held_For_Station, 3});
        rig.inject({sim::Fault::Held_In_Turn, 2});
        const bool x = read(0x0100, requests);
        EXPECT_FALSE(x) << "the drive answered none of X's tries in time";
        const auto at = Clock::now();
        const bool y = read(0x0200, requests);
        const int y_ms = ms_between(at, Clock::now());
        const uint16_t y_value = v;
        const bool z = read(0x0300, requests);
        EXPECT_TRUE(z) << "the read after them: " << rig.link->Get_Err_Msg();
        char value[16];
        std::snprintf(value, sizeof value, "0x%04X", unsigned(y_value));
        measured = std::string("X ") + result(x) + ", Y " + result(y) + (y ? std::string(" with ") + value : "") +
                   " after " + std::to_string(y_ms) + " ms, the read after them " + result(z);
        break;
    }
    case Cost::Second_Answer_A_Try_Late: {
        // X1's answer held until X2 has come in; the drive then works on X2 for one and a
        // half tries.
        const int try_ms = l.try_ms;
        rig.inject({sim::Fault::Held_For_Next, 1});
        rig.inject({sim::Fault::Late_Answer, 1, try_ms * 3 / 2});
        const size_t before = rig.requests();
        const bool x = read(0x0100, requests);
        EXPECT_TRUE(x) << rig.link->Get_Err_Msg();
        // The drive takes X's second try in once it has sent the first one's answer.
        EXPECT_TRUE(rig.wait_requests(before + 2));
        EXPECT_EQ(rig.requests() - before, 2u) << "X answered on its second try";
        const auto at = Clock::now();
        const bool y = read(0x0200, requests);
        const int y_ms = ms_between(at, Clock::now());
        EXPECT_TRUE(y) << rig.link->Get_Err_Msg();
        measured = std::string("X ") + result(x) + " on its second try, Y " + result(y) + " after " +
                   std::to_string(y_ms) + " ms (a try is " + std::to_string(try_ms) + " ms)";
        break;
    }
    }
    RecordProperty("measured", measured);
    std::printf("owed cost %s %s: %s\n", l.name, c.name, measured.c_str());
}

INSTANTIATE_TEST_SUITE_P(Links, OwedCosts, ::testing::ValuesIn(rows()),
                         [](const auto& i) { return std::string(i.param.link.name) + "_" + i.param.name; });

} // namespace owed_costs
