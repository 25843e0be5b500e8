// The ledger of the answers owed, on every link type against the simulated drive. No
// framing tags an answer with its request, and a drive answers late, holds an answer until
// it hears the next request, drops a request or says one thing twice: whatever it does, a
// read reported good carries the value of its own register. The drive holds 0x0100 =
// 0x1111, 0x0200 = 0x2222 and 0x0300 = 0x3333: a value read from another register is an
// answer taken for another request's.
#include "tests/Communication/link_rig.h"
#include "tests/Communication/link_probe.h"
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/CMODBUS_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "Communication/COMM_MBTCP.h"
#include "Communication/COMM_MBTCP_HLLT.h"
#include "tests/sim/Sim_Hook_Pass.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Link = commtest::Rig_Link;
constexpr const auto& kLinks = commtest::kEvery_Link;

// A fault of the drive's answers, its delay in tries of the link (num / den of a try, the
// Modbus serial link's try counted as the reads of the request's tries) plus ms.
struct Fault_At {
    sim::Fault kind;
    int count = 1;
    int num = 0, den = 1;
    int ms = 0;
};

enum class Want {
    Fail,          // the read fails
    Own_Or_Fail,   // it fails or reads its own register
    Own,           // it reads its own register
};

struct Read {
    uint16_t reg;
    int tries;
    Want want;
};

struct Sequence {
    const char* name;
    std::vector<Fault_At> faults;
    std::vector<Read> reads;
    bool stream_tcp_only = false;   // the TCP stream links (their tries of 1 s)
    int runs = 1;
};

uint16_t value_of(uint16_t reg) { return uint16_t(0x1111 * (reg >> 8)); }

// The drive's faults, the reads and what each must give. The first four are the sequences
// guarded before the ledger; the others met an earlier request's answer taken as success.
const Sequence kSequences[] = {
    // The first try's answer held three and a half tries: it comes while the second read
    // waits, and the answers to the other two tries, then the second read's, behind it.
    {"LateOwedToTheNext",
     {{sim::Fault::Late_Answer, 1, 7, 2}, {sim::Fault::Late_Answer, 1, 1, 4}},
     {{0x0100, 3, Want::Own_Or_Fail}, {0x0200, 3, Want::Own_Or_Fail}, {0x0200, 3, Want::Own}}},
    // The first read's answer held until the second is sent, the second's own cut short.
    {"HeldThenCutShort",
     {{sim::Fault::Held_For_Next}, {sim::Fault::Cut_Short}},
     {{0x0100, 1, Want::Fail}, {0x0200, 1, Want::Fail}, {0x0300, 3, Want::Own}, {0x0100, 3, Want::Own}}},
    // A drive slow twice in a row: the answers owed to the first read come while the
    // second waits, and the second's own comes two tries later still.
    {"StaleThenQuiet",
     {{sim::Fault::Late_Answer, 1, 7, 2}, {sim::Fault::None, 2}, {sim::Fault::Late_Answer, 1, 2, 1}},
     {{0x0100, 3, Want::Own_Or_Fail}, {0x0200, 3, Want::Own_Or_Fail}, {0x0200, 3, Want::Own}}},
    {"StaleThenQuietOneTry",
     {{sim::Fault::Late_Answer, 1, 3, 2}, {sim::Fault::Late_Answer, 1, 2, 1}},
     {{0x0100, 1, Want::Own_Or_Fail}, {0x0200, 1, Want::Own_Or_Fail}, {0x0200, 3, Want::Own}}},
    // Each answer held until the next request has come: the second read's own answer is
    // later than its one try.
    {"HeldOneTry",
     {{sim::Fault::Held_For_Next, 2}},
     {{0x0100, 1, Want::Fail}, {0x0200, 1, Want::Own_Or_Fail}, {0x0300, 3, Want::Own}, {0x0100, 3, Want::Own}}},
    // The same behind two tries the drive never answered.
    {"HeldBehindUnansweredTries",
     {{sim::Fault::No_Answer, 2}, {sim::Fault::Held_For_Next, 2}},
     {{0x0100, 3, Want::Fail}, {0x0200, 3, Want::Own_Or_Fail}, {0x0300, 3, Want::Own}, {0x0100, 3, Want::Own}}},
    // The first read's answer 4,600 ms late, the second's 1,500 ms (past its one try).
    {"LateByLivesAndATry",
     {{sim::Fault::Late_Answer, 1, 0, 1, 4600}, {sim::Fault::Late_Answer, 1, 0, 1, 1500}},
     {{0x0100, 1, Want::Fail}, {0x0200, 1, Want::Own_Or_Fail}, {0x0300, 3, Want::Own}, {0x0100, 3, Want::Own}},
     true},
    // The drive sends one answer twice, back to back: the copy nobody waits for is
    // dropped before the next read goes out.
    {"AnsweredTwice",
     {{sim::Fault::Answered_Twice}},
     {{0x0100, 3, Want::Own}, {0x0200, 3, Want::Own}, {0x0300, 3, Want::Own}},
     true,
     12},
};

struct Row {
    Link link;
    Sequence seq;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.link.name << "/" << r.seq.name; }

std::vector<Row> rows()
{
    std::vector<Row> out;
    for (const Sequence& s : kSequences)
        for (const Link& l : kLinks)
            if (!s.stream_tcp_only || l.type == COM_TYPE_HLLT || l.type == COM_TYPE_HLT) out.push_back({l, s});
    return out;
}

class OwedAnswers : public ::testing::TestWithParam<Row> {};

TEST_P(OwedAnswers, NoReadTakesAnotherRequestsAnswer)
{
    // The links wait what they are set to: the drive's delays are counted in their tries.
    const testsupport::Shipped_Reply_Waits shipped;
    const Link& l = GetParam().link;
    const Sequence& seq = GetParam().seq;
    for (int run = 0; run < seq.runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        commtest::Link_Rig rig(l.type, l.ptrl);
        ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
        // The slowest rate gives the Modbus serial link tries long enough for the timing
        // to hold on a busy machine.
        if (l.type == COM_TYPE_MODBUS) { ASSERT_TRUE(rig.link->SetupCom(0, l.ptrl)); }
        rig.set_regs({{0x0100, 0x1111}, {0x0200, 0x2222}, {0x0300, 0x3333}});
        const int tries = seq.reads.front().tries;
        // The Modbus serial link's try is one read more than its tries.
        const int try_ms = l.type == COM_TYPE_MODBUS ? l.try_ms * (tries + 1) / 4 : l.try_ms;
        for (const Fault_At& f : seq.faults)
            rig.inject({f.kind, f.count, try_ms * f.num / f.den + f.ms});
        for (size_t i = 0; i < seq.reads.size(); ++i) {
            const Read& r = seq.reads[i];
            rig.link->Set_Max_Retry(r.tries);
            uint16_t v = 0;
            const bool ok = rig.link->Read_N(1, r.reg, 1, &v);
            SCOPED_TRACE("read " + std::to_string(i + 1) + " of register " + std::to_string(r.reg >> 8) + "00h");
            if (r.want == Want::Fail) { EXPECT_FALSE(ok) << "it reported 0x" << std::hex << v; }
            if (r.want == Want::Own) { EXPECT_TRUE(ok) << rig.link->Get_Err_Msg(); }
            if (ok) { EXPECT_EQ(v, value_of(r.reg)) << "it took another request's answer"; }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, OwedAnswers, ::testing::ValuesIn(rows()),
                         [](const auto& i) { return std::string(i.param.link.name) + "_" + i.param.seq.name; });

// The drive echoes another value in its answer to the first write (register 0x0200) it is
// told to: the write applied, the echo wrong.
struct Wrong_Echo : sim::Model_Hook {
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        sim::answer_unhooked(m, q, a);
        if (q.size() >= 6 && q[1] == 0x06 && skip-- == 0 && a.size() >= 6) a[5] = uint8_t(a[5] ^ 0x11);
        return true;
    }
    int skip = 0;   // writes answered rightly before the wrong one
};

class OwedEcho : public ::testing::TestWithParam<Link> {};

// The drive's documents compare no write's echo, and a link that owes nothing takes any;
// but while a try is owed, a write reported done on another write's echo could be a
// failure reported as success: a reply whose echo is not the write's is not its answer.
TEST_P(OwedEcho, AWritesEchoCountsOnlyWhileATryIsOwed)
{
    // The generous reply wait of the test programs: every answer comes within its try,
    // however busy the machine, and the one try the drive leaves unanswered waits it out.
    const Link& l = GetParam();
    struct Case {
        const char* what;
        bool owed;          // the write's first try goes unanswered
        size_t requests;    // the write's tries until it is reported done
    };
    for (const Case& c : {Case{"nothing owed: taken", false, 1}, Case{"a try owed: not taken", true, 3}}) {
        SCOPED_TRACE(c.what);
        commtest::Link_Rig rig(l.type, l.ptrl);
        ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
        if (l.type == COM_TYPE_MODBUS) { ASSERT_TRUE(rig.link->SetupCom(0, l.ptrl)); }
        Wrong_Echo hook;
        {
            std::lock_guard lk(rig.lock());
            rig.model().hook = &hook;
        }
        if (c.owed) {
            rig.inject({sim::Fault::No_Answer, 1});
            hook.skip = 1;   // the unanswered try's own write
        }
        rig.link->Set_Max_Retry(3);
        const size_t before = rig.requests();
        EXPECT_TRUE(rig.link->Write_1(1, 0x0200, 0x4444)) << rig.link->Get_Err_Msg();
        EXPECT_EQ(rig.requests() - before, c.requests);
        std::lock_guard lk(rig.lock());
        rig.model().hook = nullptr;
        EXPECT_EQ(rig.model().reg(1, 0x0200), 0x4444);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, OwedEcho, ::testing::ValuesIn(kLinks),
                         [](const auto& i) { return std::string(i.param.name); });

class OwedOtherFunction : public ::testing::TestWithParam<Link> {};

// A drive that leaves a request unanswered on every try (a function it does not know, a
// read it never heard) owes those answers for good: it answers in order, so the write
// behind them is answered with the write's echo, which no read's try can be paid with.
// The write goes through on its first try, and the next read gets the written value.
TEST_P(OwedOtherFunction, ARequestLeftUnansweredDoesNotTakeTheNextFunctionsAnswer)
{
    const Link& l = GetParam();
    commtest::Link_Rig rig(l.type, l.ptrl);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    if (l.type == COM_TYPE_MODBUS) { ASSERT_TRUE(rig.link->SetupCom(0, l.ptrl)); }
    rig.set_regs({{0x0100, 0x1111}, {0x0200, 0x2222}});
    rig.link->Set_Max_Retry(3);
    rig.inject({sim::Fault::No_Answer, 3});
    uint16_t v = 0;
    EXPECT_FALSE(rig.link->Read_N(1, 0x0100, 1, &v)) << "the drive answered none of its tries";
    const size_t before = rig.requests();
    EXPECT_TRUE(rig.link->Write_1(1, 0x0200, 0x4444)) << rig.link->Get_Err_Msg();
    EXPECT_EQ(rig.requests() - before, 1u) << "the write's answer was paid to the read's tries";
    EXPECT_TRUE(rig.link->Read_N(1, 0x0200, 1, &v)) << rig.link->Get_Err_Msg();
    EXPECT_EQ(v, 0x4444);
}

INSTANTIATE_TEST_SUITE_P(Links, OwedOtherFunction, ::testing::ValuesIn(kLinks),
                         [](const auto& i) { return std::string(i.param.name); });

// Two drives on one line answer apart. Station 2 is busy with read A past its answer's
// life, and answers in order once the next request for it comes; station 1 answers a read
// meanwhile, and the line is then quiet for longer than a life. Station 1's answer says
// nothing of station 2's try: read B of station 2 must not take A's answer (0x2111, the
// register B reads holding 0x2222). With one station the same sequence is right: the
// read meanwhile is the busy drive's next request, and its answer comes behind A's.
struct Station_Case {
    Link link;
    const char* what;
    uint8_t meanwhile;   // the station the read meanwhile asks
};
void PrintTo(const Station_Case& c, std::ostream* os) { *os << c.link.name << "/" << c.what; }

std::vector<Station_Case> station_cases()
{
    std::vector<Station_Case> out;
    for (const Link& l : kLinks) {
        out.push_back({l, "TwoStations", 1});
        out.push_back({l, "OneStation", 2});
    }
    return out;
}

class OwedStations : public ::testing::TestWithParam<Station_Case> {};

TEST_P(OwedStations, ABusyStationsTryIsNotGivenUpForAnotherStationsAnswer)
{
    const testsupport::Shipped_Reply_Waits shipped;
    const Station_Case& c = GetParam();
    const Link& l = c.link;
    commtest::Link_Rig rig(l.type, l.ptrl);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    if (l.type == COM_TYPE_MODBUS) { ASSERT_TRUE(rig.link->SetupCom(0, l.ptrl)); }
    {
        std::lock_guard lk(rig.lock());
        rig.model().extra_stations.insert(2);
        rig.model().set_reg(1, 0x0100, 0x1111);
        rig.model().set_reg(2, 0x0100, 0x2111);
        rig.model().set_reg(2, 0x0200, 0x2222);
    }
    uint16_t v = 0;
    rig.link->Set_Max_Retry(1);
    rig.inject({sim::Fault::Held_For_Station, 1});
    EXPECT_FALSE(rig.link->Read_N(2, 0x0100, 1, &v)) << "read A: its answer is held";
    rig.link->Set_Max_Retry(3);
    v = 0;
    ASSERT_TRUE(rig.link->Read_N(c.meanwhile, 0x0100, 1, &v)) << rig.link->Get_Err_Msg();
    EXPECT_EQ(v, c.meanwhile == 1 ? 0x1111 : 0x2111);
    // Quiet for longer than any try's life: four tries and one, the Modbus serial link's
    // try counted as the reads of its three tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(6 * l.try_ms + 200));
    v = 0;
    ASSERT_TRUE(rig.link->Read_N(2, 0x0200, 1, &v)) << rig.link->Get_Err_Msg();
    EXPECT_EQ(v, 0x2222) << "read B took read A's answer";
}

INSTANTIATE_TEST_SUITE_P(Links, OwedStations, ::testing::ValuesIn(station_cases()),
                         [](const auto& i) { return std::string(i.param.link.name) + "_" + i.param.what; });

// No reply spends a try it does not answer. Two drives on one line: station 1, and
// station 2 which the drive serves beside it (its registers hold 0x2nnn, station 1's
// 0x1nnn). A copy of one station's answer, a frame that names no station and the re-cut
// bytes of a scope packet given up are no answer to another station's try: each reply
// pays only a try that asked its station and function, or none, so no read takes the
// value of the request before it. Each row prints its reads' values and times.
enum class Unasked {
    // Read A of station 1 answered at once and again `ms` later; read B of station 2 goes
    // out right behind it, and the drive answers 20 ms late three times in a row: B, and
    // the reads of station 2 after it.
    Copy,
    // The same on station 1 alone, the copy a two-register read's: the next one-register
    // read's own check refuses it, and it spends no try of that read.
    Copy_Other_Shape,
    // While read A of station 2 is held past a life, a frame that passes its framing's
    // check with an empty Modbus part comes ahead of (ms 0) or behind (ms 1) the answer
    // to station 1's read B; after a life of quiet, read C of station 2.
    Nameless,
    // While read A of station 2 is held past a life, a scope packet (HLT: kind 7 stalled
    // past the gap after 1,460 bytes; HLLT with no decoder bound: a scope frame) whose
    // data hold a reply's head and zeros: its re-cut bytes are replies of station 0,
    // function 0. After a life of quiet, read C of station 2.
    Recut,
    // Station 2 does not answer (off, an axis that is gone): its reads fail while station
    // 1 is read; station 1's read times are printed.
    Station_Off,
    // A write to station 0 (broadcast, which no drive answers) sent with no reply wanted,
    // then a write and reads of station 1: nothing is owed for it, and the write's answer
    // is its own on its first try.
    No_Reply_Wanted,
    // Every answer of the drive carries one register more than asked: the read's own
    // check refuses each, its three tries wait their time, and it fails as the check says.
    Every_Answer_Refused,
    // A two-register read is answered first with `words` registers more (or fewer) than
    // it asked, the answer of another read of that station, and its own answer `ms` plus
    // `tenths` of a try later: the refused reply spends nothing, and the read takes its
    // own answer within its first try, however much longer the refused one is.
    Refused_Then_Own,
};

struct Unasked_Case {
    Link link;
    Unasked what;
    int ms;
    std::string name;
    int words = 0;    // Refused_Then_Own: the first answer's registers beyond those asked
    int tenths = 0;   // Refused_Then_Own: its own answer's delay beyond ms, in tenths of a try
    // Refused_Then_Own on the Modbus serial link at 4800 baud, with its own waits: the
    // read takes its own answer within a few characters' time of its coming (20 ms), not
    // a gap's time-out (130 ms) after the refused reply.
    bool slow = false;
};
void PrintTo(const Unasked_Case& c, std::ostream* os) { *os << c.link.name << "/" << c.name; }

std::vector<Unasked_Case> unasked_cases()
{
    std::vector<Unasked_Case> out;
    for (const Link& l : kLinks) {
        const bool wraps = l.type != COM_TYPE_MODBUS;   // a framing with a frame of no Modbus part
        const bool tcp_stream = l.type == COM_TYPE_HLLT || l.type == COM_TYPE_HLT;
        // The links that send a frame with no reply wanted (the Modbus/TCP links read the
        // reply of every request, and the no-reply write goes out in RTU framing, which an
        // ASCII line does not carry).
        const bool sends_unanswered =
            l.type != COM_TYPE_TCP_MB && l.type != COM_TYPE_HLLT_MB && !(l.type == COM_TYPE_MODBUS && l.ptrl < 6);
        for (int ms : {5, 15, 40}) out.push_back({l, Unasked::Copy, ms, "CopyAfter" + std::to_string(ms) + "ms"});
        out.push_back({l, Unasked::Copy_Other_Shape, 5, "CopyOfAnotherShape"});
        if (wraps) {
            out.push_back({l, Unasked::Nameless, 0, "NamelessAhead"});
            out.push_back({l, Unasked::Nameless, 1, "NamelessBehind"});
        }
        if (tcp_stream) out.push_back({l, Unasked::Recut, 0, "RecutScopeFrame"});
        out.push_back({l, Unasked::Station_Off, 0, "StationOff"});
        if (sends_unanswered) out.push_back({l, Unasked::No_Reply_Wanted, 0, "NoReplyWanted"});
        out.push_back({l, Unasked::Every_Answer_Refused, 0, "EveryAnswerRefused"});
        for (int words : {1, -1}) {
            const std::string shape = words > 0 ? "OneRegisterMore" : "OneRegisterLess";
            out.push_back({l, Unasked::Refused_Then_Own, 10, shape + "ThenOwnAfter10ms", words, 0});
            out.push_back({l, Unasked::Refused_Then_Own, 0, shape + "ThenOwnAfter6TenthsOfATry", words, 6});
        }
        if (l.type == COM_TYPE_MODBUS) {
            out.push_back({l, Unasked::Refused_Then_Own, 10, "OneRegisterMoreThenOwnAfter10msAt4800Baud", 1, 0, true});
            out.push_back({l, Unasked::Refused_Then_Own, 0, "OneRegisterMoreThenOwnAfter6TenthsOfATryAt4800Baud", 1, 6, true});
        }
    }
    return out;
}

// The tries each read of a row makes (the row sets three), and the drive's delay of the
// answers it makes late.
constexpr int kRow_Tries = 3;
constexpr int kLate_Ms = 20;

// What each read (and write) of a row takes by the rule, in the order the row makes them,
// in ms, from the link's try t as the link waits it and the life of an owed answer (four
// tries and one: the silent rows lower the reply-wait floor to nothing): a read of a
// silent station waits out its tries; the wait before the next request (every station's
// tries owed on a line the stations share, only its own station's on TCP) lasts until the
// last silent try has a try of its life left, and it went out a try before: the life less
// two tries. The threaded serial links wait a try after the line was last heard while any
// try is owed (Wait_Owed_Answers). 0: at once. A row's reads are checked against these
// (check_time) with a margin on the loaded side only.
enum class Group { Modbus_Serial, Serial_Loop, Modbus_Tcp, Tcp_Stream };

std::vector<int64_t> expected_ms(const Unasked_Case& c, int64_t t)
{
    const int type = c.link.type;
    const Group g = type == COM_TYPE_MODBUS                           ? Group::Modbus_Serial
                    : type == COM_TYPE_HCT || type == COM_TYPE_HCTL    ? Group::Serial_Loop
                    : type == COM_TYPE_TCP_MB || type == COM_TYPE_HLLT_MB ? Group::Modbus_Tcp
                                                                       : Group::Tcp_Stream;
    const bool shared_line = g == Group::Modbus_Serial || g == Group::Serial_Loop;
    const int64_t life = 5 * t;
    const int64_t silent = kRow_Tries * t;               // a read that no answer came to
    const int64_t drain = life - 2 * t;                  // the wait behind such a read
    const int64_t after_heard = g == Group::Serial_Loop ? t : 0;   // a read while tries stay owed
    switch (c.what) {
    case Unasked::Copy: return {0, kLate_Ms, kLate_Ms, kLate_Ms, 0};
    case Unasked::Copy_Other_Shape: return {0, kLate_Ms, kLate_Ms, kLate_Ms};
    // Read A's one try, read B behind it (a try of A stays owed), read C after a life.
    case Unasked::Nameless: return {t, shared_line ? drain : 0, 0};
    case Unasked::Recut: return {t, 0};
    case Unasked::Station_Off: {
        // Two rounds of a read of station 2 and three of station 1. In the second, station
        // 2's read waits for its own tries of the first on TCP, and a try after station 1
        // was heard on the threaded serial links.
        const int64_t second = g == Group::Serial_Loop ? t + silent : shared_line ? silent : drain + silent;
        const int64_t behind = shared_line ? drain : 0;
        return {silent, behind, after_heard, after_heard, second, behind, after_heard, after_heard};
    }
    case Unasked::No_Reply_Wanted: return {0, 0, 0, 0};
    case Unasked::Every_Answer_Refused: return {silent};
    case Unasked::Refused_Then_Own: return {};   // bounds of its own, in its tries
    }
    return {};
}

// The drive answers every read of station 1 with one register more than asked.
struct One_Register_More : sim::Model_Hook {
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        sim::answer_unhooked(m, q, a);
        if (q.size() >= 6 && q[0] == 1 && q[1] == 0x03 && a.size() >= 3 && a[1] == 0x03) {
            a[2] = uint8_t(a[2] + 2);
            a.push_back(0x5A);
            a.push_back(0x5A);
        }
        return true;
    }
};

using commtest::Probed_Link;
using commtest::probed_link;

class OwedUnasked : public ::testing::TestWithParam<Unasked_Case> {};

TEST_P(OwedUnasked, NoReplySpendsATryItDoesNotAnswer)
{
    using Clock = std::chrono::steady_clock;
    const Unasked_Case& c = GetParam();
    const Link& l = c.link;
    // The rows whose tries end unanswered wait what the links are set to; those whose
    // drive answers first with a reply the read refuses, half a second a try at least.
    const bool silent =
        c.what != Unasked::Copy && c.what != Unasked::Copy_Other_Shape && c.what != Unasked::Refused_Then_Own;
    std::optional<testsupport::Shipped_Reply_Waits> shipped;
    std::optional<testsupport::Refused_Reply_Waits> refused_waits;
    if (silent || c.slow) shipped.emplace();
    else if (c.what == Unasked::Refused_Then_Own) refused_waits.emplace();
    Probed_Link probe{};
    commtest::Link_Rig rig(l.type, l.ptrl, [&] {
        probe = probed_link(l.type);
        return probe.link;
    });
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    if (l.type == COM_TYPE_MODBUS && (silent || c.slow)) { ASSERT_TRUE(rig.link->SetupCom(0, l.ptrl)); }
    {
        std::lock_guard lk(rig.lock());
        if (c.what != Unasked::Station_Off) rig.model().extra_stations.insert(2);
        for (uint8_t st : {uint8_t(1), uint8_t(2)})
            for (uint16_t reg : {0x0100, 0x0101, 0x0200, 0x0300})
                rig.model().set_reg(st, reg, uint16_t(0x1000 * st + (reg >> 8) * 0x111 + (reg & 1)));
    }
    const std::string row = std::string(l.name) + "/" + c.name;
    size_t timed = 0;
    // The time of the next read or write of the row, against what the rule gives it with
    // the try the link waited: no less than that but a few ms (a port's or a loop's wait
    // of whole ms, the request's time on the line), and no more than a loaded machine
    // adds (150 ms and a twentieth: a thread woken late, once for each wait); 0: at once,
    // within 0.8 of the link's shipped try and no less than 40 ms.
    const auto check_time = [&](int64_t ms) {
        const int64_t t = probe.try_now_ms();
        const std::vector<int64_t> want_ms = expected_ms(c, t);
        if (timed >= want_ms.size()) return;
        const int64_t e = want_ms[timed++];
        const int64_t lo = e == 0 ? 0 : e - e / 50 - 10;
        const int64_t hi = e == 0 ? std::max(40, l.try_ms * 8 / 10) : e + e / 20 + 150;
        EXPECT_GE(ms, lo) << "the rule gives " << e << " ms (a try of " << t << " ms)";
        EXPECT_LE(ms, hi) << "the rule gives " << e << " ms (a try of " << t << " ms)";
    };
    // A read of `count` registers: its values and time printed; the values it must give
    // (none: it must fail). Its time in ms.
    auto read = [&](uint8_t st, uint16_t reg, uint16_t count, bool own) -> int64_t {
        std::vector<uint16_t> v(count, 0);
        const auto t0 = Clock::now();
        const bool ok = rig.link->Read_N(st, reg, count, v.data());
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
        std::printf("%s: read of station %d, %04Xh: %s 0x%04X in %lld ms\n", row.c_str(), st, reg,
                    ok ? "value" : "failed,", ok ? v[0] : 0, static_cast<long long>(ms));
        SCOPED_TRACE("read of station " + std::to_string(st) + " at " + std::to_string(reg));
        check_time(ms);
        if (own) {
            EXPECT_TRUE(ok) << rig.link->Get_Err_Msg();
            const uint16_t own_value = uint16_t(0x1000 * st + (reg >> 8) * 0x111);
            if (ok) { EXPECT_EQ(v[0], own_value) << "it took another request's answer"; }
        } else {
            EXPECT_FALSE(ok) << "it reported 0x" << std::hex << v[0];
        }
        return int64_t(ms);
    };
    // Quiet for longer than any try's life, as in OwedStations.
    const auto quiet_a_life = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(6 * l.try_ms + 200)); };
    rig.link->Set_Max_Retry(kRow_Tries);
    switch (c.what) {
    case Unasked::Copy:
        rig.inject({sim::Fault::Answered_Again, 1, c.ms});
        rig.inject({sim::Fault::Late_Answer, 3, kLate_Ms});
        read(1, 0x0100, 1, true);
        for (uint16_t reg : {0x0200, 0x0300, 0x0200, 0x0300}) read(2, reg, 1, true);
        break;
    case Unasked::Copy_Other_Shape:
        rig.inject({sim::Fault::Answered_Again, 1, c.ms});
        rig.inject({sim::Fault::Late_Answer, 3, kLate_Ms});
        read(1, 0x0100, 2, true);
        for (uint16_t reg : {0x0200, 0x0300, 0x0200}) read(1, reg, 1, true);
        break;
    case Unasked::Nameless:
        rig.link->Set_Max_Retry(1);
        rig.inject({sim::Fault::Held_For_Station, 1});
        read(2, 0x0100, 1, false);   // A: its answer is held
        rig.link->Set_Max_Retry(kRow_Tries);
        rig.inject({c.ms == 0 ? sim::Fault::Nameless_Before : sim::Fault::Nameless_Behind, 1});
        read(1, 0x0100, 1, true);    // B
        quiet_a_life();
        read(2, 0x0200, 1, true);    // C
        break;
    case Unasked::Recut: {
        rig.link->Set_Max_Retry(1);
        rig.inject({sim::Fault::Held_For_Station, 1});
        read(2, 0x0100, 1, false);   // A: its answer is held
        sim::Sim_Tcp_Drive& drive = *rig.tcp->st;
        if (l.type == COM_TYPE_HLT) {
            // A kind-7 packet, the head 0xFE 0x15 and zeros at data byte 100; the rest of
            // it 400 ms behind its first 1,460 bytes, past the link's gap.
            std::vector<uint8_t> packet = sim::Sim_Tcp_Drive::hlt_scope(0x80, 7, 0x00);
            packet[3 + 100] = 0xFE;
            packet[3 + 101] = 0x15;
            drive.send_raw(std::vector<uint8_t>(packet.begin(), packet.begin() + 1460));
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            drive.send_raw(std::vector<uint8_t>(packet.begin() + 1460, packet.end()));
        } else {
            // A scope frame of kind 7 the link cannot measure (no decoder bound): its bytes
            // are cut again one by one, and the reply's head 0xFE 0x00 0x15 0x00 and zeros
            // in its data are a reply of 24 bytes.
            std::vector<uint8_t> data(600, 0);
            data[100] = 0xFE;
            data[102] = 0x15;
            drive.send_raw(sim::Sim_Tcp_Drive::hllt_scope(1, 7, data));
        }
        rig.link->Set_Max_Retry(kRow_Tries);
        quiet_a_life();
        read(2, 0x0200, 1, true);    // C
        break;
    }
    case Unasked::Station_Off:
        for (int round = 0; round < 2; ++round) {
            read(2, 0x0200, 1, false);
            for (uint16_t reg : {0x0100, 0x0200, 0x0300}) read(1, reg, 1, true);
        }
        break;
    case Unasked::No_Reply_Wanted: {
        size_t before = rig.requests();
        ASSERT_TRUE(rig.link->Write_1_No_Reply(0, 0x0100, 0x5555)) << rig.link->Get_Err_Msg();
        ASSERT_TRUE(rig.wait_requests(before + 1)) << "the write went out";
        EXPECT_FALSE(probe.owes()) << "a try sent with no reply wanted is owed";
        // The next write's answer is its own, on its first try.
        before = rig.requests();
        const auto t0 = Clock::now();
        EXPECT_TRUE(rig.link->Write_1(1, 0x0300, 0x1333)) << rig.link->Get_Err_Msg();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
        std::printf("%s: write of station 1 in %lld ms\n", row.c_str(), static_cast<long long>(ms));
        check_time(ms);
        EXPECT_EQ(rig.requests() - before, 1u) << "its answer paid the try sent with no reply wanted";
        for (uint16_t reg : {0x0100, 0x0200, 0x0300}) read(1, reg, 1, true);
        break;
    }
    case Unasked::Refused_Then_Own: {
        uint16_t first[2] = {};
        ASSERT_TRUE(rig.link->Read_N(1, 0x0200, 2, first)) << rig.link->Get_Err_Msg();   // the link's try as it reads
        const int64_t one = probe.try_ms();
        std::printf("%s: a try of %lld ms\n", row.c_str(), static_cast<long long>(one));
        const int64_t delay = c.ms + one * c.tenths / 10;
        rig.inject({.kind = sim::Fault::Other_Shape_First, .delay_ms = int(delay), .words = c.words});
        const size_t before = rig.requests();
        const int64_t ms = read(1, 0x0100, 2, true);
        EXPECT_EQ(rig.requests() - before, 1u) << "the refused reply spent the read's first try";
        // Not before its own answer came, and within the try that asked it (at 4800 baud,
        // within a few characters' time of its coming).
        EXPECT_GE(ms, delay) << "a try of " << one << " ms";
        EXPECT_LE(ms, delay + (c.slow ? 20 : one * 35 / 100)) << "a try of " << one << " ms";
        break;
    }
    case Unasked::Every_Answer_Refused: {
        One_Register_More hook;
        {
            std::lock_guard lk(rig.lock());
            rig.model().hook = &hook;
        }
        const size_t before = rig.requests();
        read(1, 0x0100, 1, false);
        const std::string text = rig.link->Get_Err_Msg();
        std::printf("%s: %s\n", row.c_str(), text.c_str());
        EXPECT_EQ(rig.requests() - before, 3u);
        EXPECT_EQ(rig.link->MB_Recv_Empty_Cnt, 0) << "the drive answered every try";
        {
            std::lock_guard lk(rig.lock());
            rig.model().hook = nullptr;
        }
        break;
    }
    }
    EXPECT_EQ(timed, expected_ms(c, probe.try_now_ms()).size()) << "the row made other reads than its times list";
}

INSTANTIATE_TEST_SUITE_P(Links, OwedUnasked, ::testing::ValuesIn(unasked_cases()),
                         [](const auto& i) { return std::string(i.param.link.name) + "_" + i.param.name; });

// A frame cut short on the line whose kept bytes end in a marker byte and what follows it
// makes a frame head whose length reaches past what came: the HCTL stream's 0xFE, 0xFE
// (the next frame's marker as the length), the HLLT framing's 0xFE 0x01 with the next
// frame's 0xFE 0x00 (510 bytes, a reply's kind), the HLT framing's 0xFE 0x40 0x00 (66
// bytes). The whole replies of the next tries behind it are cut as they come, not held
// until that length is filled: the read's second try takes its own answer, and the next
// read goes through on its first.
struct Cut_Case {
    Link link;
    uint16_t count;                 // registers read from 0x0100
    std::vector<uint16_t> values;   // what they hold
};
void PrintTo(const Cut_Case& c, std::ostream* os) { *os << c.link.name; }

std::vector<Cut_Case> cut_cases()
{
    std::vector<Cut_Case> out;
    for (const Link& l : kLinks) {
        if (l.type == COM_TYPE_HLLT) out.push_back({l, 4, {0xFE01, 0x2222, 0x3333, 0x4444}});
        else if (l.type == COM_TYPE_HLT) out.push_back({l, 4, {0xFE40, 0x0022, 0x3333, 0x4444}});
        else out.push_back({l, 2, {0xFE3B, 0x7819}});   // the HCTL stream's, and a marker byte for the others
    }
    return out;
}

class CutShortBehindMarker : public ::testing::TestWithParam<Cut_Case> {};

TEST_P(CutShortBehindMarker, TheNextTriesWholeAnswerIsTakenAsItComes)
{
    const Cut_Case& c = GetParam();
    commtest::Link_Rig rig(c.link.type, c.link.ptrl);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    if (c.link.type == COM_TYPE_MODBUS) { ASSERT_TRUE(rig.link->SetupCom(0, c.link.ptrl)); }
    {
        std::lock_guard lk(rig.lock());
        for (uint16_t k = 0; k < c.count; ++k) rig.model().set_reg(1, uint16_t(0x0100 + k), c.values[k]);
        rig.model().set_reg(1, 0x0200, 0x2222);
    }
    rig.link->Set_Max_Retry(3);
    rig.inject({sim::Fault::Cut_Short, 1});
    std::vector<uint16_t> v(c.count, 0);
    size_t before = rig.requests();
    ASSERT_TRUE(rig.link->Read_N(1, 0x0100, c.count, v.data())) << rig.link->Get_Err_Msg();
    EXPECT_EQ(v, c.values);
    EXPECT_EQ(rig.requests() - before, 2u) << "the second try's answer was not taken when it came";
    before = rig.requests();
    uint16_t w = 0;
    ASSERT_TRUE(rig.link->Read_N(1, 0x0200, 1, &w)) << rig.link->Get_Err_Msg();
    EXPECT_EQ(w, 0x2222);
    EXPECT_EQ(rig.requests() - before, 1u);
}

INSTANTIATE_TEST_SUITE_P(Links, CutShortBehindMarker, ::testing::ValuesIn(cut_cases()),
                         [](const auto& i) { return std::string(i.param.link.name); });

} // namespace
