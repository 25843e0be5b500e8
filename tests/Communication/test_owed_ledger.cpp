// The ledger of the answers owed, on its own: whose answer a reply is, and which tries
// the wait before a request gives up.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Reply_Check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

namespace {

struct Probe : BASE_COMM {
    using BASE_COMM::Owed_Ledger;
};
using Ledger = Probe::Owed_Ledger;
using Whose = Ledger::Whose;
using ms = std::chrono::milliseconds;

// Time in ms from an arbitrary start; a try's life is 500 ms, one try 100 ms.
const Ledger::Clock::time_point t0 = Ledger::Clock::now();
Ledger::Clock::time_point at(int t) { return t0 + ms(t); }
constexpr ms kLife{500}, kTry{100};

std::vector<uint32_t> requests(const Ledger& l)
{
    std::vector<uint32_t> v;
    for (const auto& t : l.tries) v.push_back(t.request);
    return v;
}

// The tries here say nothing of what they asked (as raw frames do): each takes any reply
// that names a station.
TEST(OwedLedger, AReplyPaysTheOldestTryThatWentOutBeforeIt)
{
    const uint32_t rd = Comm_Key(1, 0x03);
    Ledger l;
    EXPECT_EQ(l.Paid(at(0), rd), Whose::Nobody) << "nothing asked";
    l.Sent(1, at(0), kLife);
    l.Sent(2, at(100), kLife);
    l.Sent(2, at(200), kLife);
    l.Sent(2, at(300), kLife);
    EXPECT_TRUE(l.Owes_Others(2));
    EXPECT_EQ(l.Paid(at(310), rd), Whose::Other) << "request 1's try is paid first";
    EXPECT_FALSE(l.Owes_Others(2));
    EXPECT_EQ(l.Paid(at(320), rd), Whose::Own_Earlier) << "an earlier try of the waiting request";
    EXPECT_EQ(l.Paid(at(330), rd), Whose::Own_Earlier);
    EXPECT_EQ(l.Paid(at(340), rd), Whose::Own) << "the waiting try";
    EXPECT_EQ(l.Paid(at(350), rd), Whose::Nobody) << "a reply nobody waits for";

    l.Sent(3, at(400), kLife);
    EXPECT_EQ(l.Paid(at(390), rd), Whose::Nobody) << "read before the try went out: no answer to it";
    EXPECT_EQ(requests(l), std::vector<uint32_t>{3});
    l.Unsent(3);
    EXPECT_FALSE(l.Owes());
}

// A reply names its station and function: it pays the oldest try that asked them, and a
// drive answering in order has dropped the tries of its station ahead of that one.
TEST(OwedLedger, AReplyPaysOnlyATryThatAskedItsStationAndFunction)
{
    const uint32_t id1 = Comm_Key(1, 0x67), rd1 = Comm_Key(1, 0x03), wr1 = Comm_Key(1, 0x10), rd2 = Comm_Key(2, 0x03);
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> sent;   // request, key
        uint32_t reply;
        Whose whose;
        std::vector<uint32_t> left;   // the requests still owed after it
    };
    const Case cases[] = {
        {"a write behind an identity read left unanswered", {{1, id1}, {1, id1}, {2, wr1}}, wr1, Whose::Own, {}},
        {"the same function: the oldest, as without keys", {{1, rd1}, {2, rd1}}, rd1, Whose::Other, {2}},
        {"another function's try owed ahead: its own", {{1, rd1}, {2, wr1}}, rd1, Whose::Other, {2}},
        {"another station's try stays owed", {{1, rd2}, {2, rd1}}, rd1, Whose::Own, {1}},
        {"a try to station 255 takes any station's", {{1, Comm_Key(255, 0x03)}, {2, wr1}}, rd2, Whose::Other, {2}},
        {"a reply that names no station pays none", {{1, id1}, {2, wr1}}, 0, Whose::Unasked, {1, 2}},
        {"a try that says nothing takes any", {{1, 0}, {2, wr1}}, wr1, Whose::Other, {2}},
        {"a reply of a station no try asked pays none", {{1, id1}, {2, wr1}}, Comm_Key(9, 0x03), Whose::Unasked, {1, 2}},
        {"a reply of a function no try asked pays none", {{1, id1}, {2, wr1}}, rd1, Whose::Unasked, {1, 2}},
        {"a try to station 0 waiting for its reply is owed", {{1, rd1}, {2, Comm_Key(0, 0x03)}}, Comm_Key(0, 0x03),
         Whose::Own, {1}},
        {"an earlier try of the waiting request", {{1, id1}, {2, wr1}, {2, wr1}}, wr1, Whose::Own_Earlier, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger l;
        int t = 0;
        for (const auto& [request, key] : c.sent) l.Sent(request, at(t += 10), kLife, key);
        EXPECT_EQ(l.Paid(at(t + 5), c.reply), c.whose);
        EXPECT_EQ(requests(l), c.left);
    }
    // The exception form shares the function's key: bit 7, or for the drives' own 0xF0,
    // 0xF5 and 0xF6 (answered as 0x70, 0x75, 0x76) bit 7 clear.
    EXPECT_EQ(Comm_Key(1, 0x83), rd1);
    EXPECT_EQ(Comm_Key(1, 0x75), Comm_Key(1, 0xF5));
    EXPECT_NE(Comm_Key(1, 0x06), Comm_Key(1, 0x10));
}

// At the end of the wait before a request (Drain_End, then Give_Up): what stays owed.
TEST(OwedLedger, TheWaitBeforeARequestGivesUpWhatMayNoLongerCome)
{
    struct Case {
        const char* what;
        int replies_at;            // a reply came (paying nothing owed here) at this time; -1: none
        bool broken, answered;     // how request 1's tries ended
        int end;                   // when the wait ends
        std::vector<uint32_t> owed;   // after Give_Up then
    };
    // Request 1 sent three tries at 0, 100 and 200 ms; the wait ends a try before the
    // newest one's life does, at 600 ms, or a life after a reply that left tries behind.
    const Case cases[] = {
        {"the drive said nothing since: all stay, it may be busy", -1, false, false, 600, {1, 1, 1}},
        {"answered since: a life of silence after it, then all go", 250, false, false, 750, {}},
        {"answered before the later two went out: they stay", 50, false, false, 600, {1, 1}},
        {"came broken: none goes along", 250, true, false, 600, {}},
        {"its request took an answer: none goes along", 250, false, true, 600, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger l;
        for (int t : {0, 100, 200}) {
            l.Sent(1, at(t), kLife);
            if (c.broken) l.Broken();
        }
        if (c.answered) l.Answered(1);
        if (c.replies_at >= 0) l.stations[Ledger::kUnknown_Station].heard = at(c.replies_at);
        ASSERT_EQ(l.Drain_End(kTry, kLife), at(c.end));
        EXPECT_EQ(l.Give_Up(at(c.end), kTry, kLife), int(3 - c.owed.size()));
        EXPECT_EQ(requests(l), c.owed);
    }
    // The newest try that heard nothing goes out owed with the next request (a drive may
    // hold its answer until it hears that one), and is given up at the next wait.
    Ledger l;
    l.Sent(1, at(0), kLife);
    l.stations[Ledger::kUnknown_Station].heard = at(10);
    ASSERT_EQ(l.Drain_End(kTry, kLife), at(400));
    EXPECT_EQ(l.Give_Up(at(400), kTry, kLife), 0);
    EXPECT_EQ(l.Give_Up(at(510), kTry, kLife), 1);
}

// The times of the cases below, from a start well in the past: a reply is heard no later
// than now.
struct Past {
    Ledger::Clock::time_point base = Ledger::Clock::now() - std::chrono::seconds(60);
    Ledger::Clock::time_point operator()(int t) const { return base + ms(t); }
};

std::vector<uint32_t> requests_of(const Ledger& l, uint32_t key)
{
    std::vector<uint32_t> v;
    for (const auto& t : l.tries)
        if (t.key == key) v.push_back(t.request);
    return v;
}

// Two drives on one line answer apart: what one station said tells nothing of another's
// tries. A reply is heard for the station it names, broken bytes and a reply that names
// none for the station of the try they may answer.
TEST(OwedLedger, EachStationsTriesAreKeptApart)
{
    const Past when;
    const uint32_t rd1 = Comm_Key(1, 0x03), rd2 = Comm_Key(2, 0x03);
    struct Case {
        const char* what;
        uint32_t reply;   // what came at 50 ms: a whole reply with this key
        bool broken;      // or bytes that are no whole reply, while station 1's try waited
        std::vector<uint32_t> owed;   // station 2's tries after the wait at 700 ms, a life on
    };
    // Request 1 asked station 2 at 0 ms (its answer never came), request 2 station 1 at 10.
    const Case cases[] = {
        {"station 1's answer leaves station 2's try owed", rd1, false, {1}},
        {"station 2 heard: its try is given up after a life", rd2, false, {}},
        {"broken bytes for station 1 say nothing of station 2", 0, true, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger l;
        l.Sent(1, when(0), kLife, rd2);
        l.Sent(2, when(10), kLife, rd1);
        if (c.broken) l.Broken();
        else l.Paid(when(50), c.reply);
        l.Answered(2);
        l.Give_Up(when(700), kTry, kLife);
        EXPECT_EQ(requests_of(l, rd2), c.owed);
        EXPECT_EQ(requests_of(l, rd1), std::vector<uint32_t>{});
    }
    // A reply that names no station pays no try and is heard for the station of the
    // newest try, the one waiting, alone; one naming a station no try asked is heard for
    // that station and pays none either.
    Ledger l;
    l.Sent(1, when(0), kLife, rd2);
    l.Sent(2, when(10), kLife, rd1);
    EXPECT_EQ(l.Paid(when(15), 0), Whose::Unasked);
    EXPECT_EQ(l.stations[1].heard, Ledger::Clock::time_point{}) << "no try waits: heard for none";
    EXPECT_EQ(l.Paid(when(20), 0, 2), Whose::Unasked);
    EXPECT_EQ(l.stations[1].heard, when(20));
    EXPECT_EQ(l.stations[2].heard, Ledger::Clock::time_point{});
    EXPECT_EQ(l.Paid(when(30), Comm_Key(3, 0x03)), Whose::Unasked);
    EXPECT_EQ(l.stations[3].heard, when(30));
    EXPECT_EQ(l.stations[2].heard, Ledger::Clock::time_point{});
    EXPECT_EQ(requests(l), (std::vector<uint32_t>{1, 2}));
}

// A reply that answers a try of the waiting request but that its own check refuses (the
// answer of another request of that station and function) spends nothing: the tries are
// as they were, the station heard. The check is asked only for the waiting request's tries.
TEST(OwedLedger, AReplyTheWaitingRequestRefusesSpendsNothing)
{
    const Past when;
    const uint32_t rd1 = Comm_Key(1, 0x03);
    struct Case {
        const char* what;
        std::vector<uint32_t> sent;   // the request of each try, all asking rd1
        bool takes;                   // what the waiting request's check says
        Whose whose;
        std::vector<uint32_t> left;
        int asked;                    // the check asked: 1 for the newest try, 2 an earlier one, 0 not
    };
    const Case cases[] = {
        {"refused by the waiting try", {2}, false, Whose::Refused, {2}, 1},
        {"refused by an earlier try of it: the tries ahead stay", {2, 2}, false, Whose::Refused, {2, 2}, 2},
        {"taken", {2}, true, Whose::Own, {}, 1},
        {"another request's try: not asked", {1, 2}, false, Whose::Other, {2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger l;
        int t = 0;
        for (uint32_t r : c.sent) l.Sent(r, when(t += 10), kLife, rd1);
        int asked = 0;
        EXPECT_EQ(l.Paid(when(t + 5), rd1, c.sent.back(),
                         [&](bool earlier) {
                             asked = earlier ? 2 : 1;
                             return c.takes;
                         }),
                  c.whose);
        EXPECT_EQ(requests(l), c.left);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(l.stations[1].heard, when(t + 5)) << "heard all the same";
    }
}

// The wait before a request reads only the tries whose answers that request could take
// where each frame comes apart (a TCP link): a station that does not answer costs a
// request to another station nothing. On a line the stations share (station -1) it waits
// for every try, and a request to station 255, or a try of a station not known, is
// waited for by all.
TEST(OwedLedger, TheWaitBeforeARequestReadsTheTriesItCouldMeet)
{
    const Past when;
    struct Case {
        const char* what;
        uint32_t owed;   // the key of the try owed, sent at 0 ms
        int station;     // the next request's
        bool waits;
    };
    const Case cases[] = {
        {"another station's try", Comm_Key(2, 0x03), 1, false},
        {"its own station's try, another function", Comm_Key(1, 0x10), 1, true},
        {"a line the stations share", Comm_Key(2, 0x03), -1, true},
        {"a request to station 255", Comm_Key(2, 0x03), 255, true},
        {"a try to station 255", Comm_Key(255, 0x03), 1, true},
        {"a try whose station is not known", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger l;
        l.Sent(1, when(0), kLife, c.owed);
        EXPECT_EQ(l.Owes_For(c.station), c.waits);
        EXPECT_EQ(l.Drain_End(kTry, kLife, c.station), c.waits ? when(400) : Ledger::Clock::time_point{});
    }
}

// A drive busy with a request answers its tries late, in order, whenever it is done: an
// answer that comes at once after a try of the next request, the station quiet before,
// may as well be the late answer of an earlier one, and nothing on the line tells the
// two apart. So the timing of a reply never makes it the next request's own: it pays the
// oldest try owed, and the other tries of a request answered on a later try are waited
// for their life.
TEST(OwedLedger, NoTimingOfAReplyMakesItTheNextRequestsOwn)
{
    const Past when;
    const uint32_t rd1 = Comm_Key(1, 0x03);
    {
        SCOPED_TRACE("two tries of the next request in a row answered at once");
        // Read X's tries at 0, 100 and 200 ms go unanswered, the station quiet: all stay
        // owed past the wait, which ends a try before the newest one's life does.
        Ledger l;
        for (int t : {0, 100, 200}) l.Sent(1, when(t), kLife, rd1);
        ASSERT_EQ(l.Drain_End(kTry, kLife), when(600));
        EXPECT_EQ(l.Give_Up(when(600), kTry, kLife), 0);
        // X1's answer comes at once after read Y's first try, X2's (the drive busy for a
        // try again) at once after Y's second.
        l.Sent(2, when(600), kLife, rd1);
        EXPECT_EQ(l.Paid(when(610), rd1), Whose::Other) << "X1's answer";
        l.Sent(2, when(700), kLife, rd1);
        EXPECT_EQ(l.Paid(when(710), rd1), Whose::Other) << "X2's answer, not Y's own";
        EXPECT_EQ(requests(l), (std::vector<uint32_t>{1, 2, 2}));
        EXPECT_EQ(l.Paid(when(720), rd1), Whose::Other) << "X3's answer";
        EXPECT_EQ(l.Paid(when(730), rd1), Whose::Own_Earlier) << "Y1's own, behind them";
    }
    {
        SCOPED_TRACE("the answer to a request's second try more than a try behind its first");
        // X's first try at 0 ms is answered at once after its second went out, at 100.
        Ledger l;
        l.Sent(1, when(0), kLife, rd1);
        l.Sent(1, when(100), kLife, rd1);
        EXPECT_EQ(l.Paid(when(110), rd1), Whose::Own_Earlier);
        l.Answered(1);
        // The answer to X's second try may come at any time in its life: the wait before
        // the next request lasts that long (a try after X's answer would end at 210).
        ASSERT_EQ(l.Drain_End(kTry, kLife), when(500));
        EXPECT_EQ(l.Give_Up(when(210), kTry, kLife), 0);
        l.Paid(when(260), rd1);
        EXPECT_EQ(requests(l), std::vector<uint32_t>{}) << "it paid X's second try, during the wait";
        l.Sent(2, when(500), kLife, rd1);
        EXPECT_EQ(l.Paid(when(510), rd1), Whose::Own) << "Y takes its own";
    }
}

} // namespace
