// The simulated drive's scope on its streaming serial framing, read with a plain reader of
// the port (its own CRC-16 for the requests, its own CRC-32 for the frames), not with the
// program's link: the run command starts the stream, 0 stops it, the words follow the
// selectors with the pair rule, the late stop sends its count, a refusal hits one
// parameter's writes, and each logged request carries its receive time.
#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Serial_Scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

uint16_t crc16_modbus(const uint8_t* p, size_t n)
{
    uint16_t c = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int b = 0; b < 8; ++b) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
    }
    return c;
}

uint32_t crc32_iso(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int b = 0; b < 8; ++b) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

struct Frame {
    uint8_t kind = 0;
    uint8_t S = 0;
    std::vector<uint8_t> payload;
};

// The master's side of the port: RTU requests out, the drive's CRC-32 frames in.
class Plain_Reader {
public:
    explicit Plain_Reader(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~Plain_Reader()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    void send(std::vector<uint8_t> pdu)
    {
        const uint16_t c = crc16_modbus(pdu.data(), pdu.size());
        pdu.push_back(uint8_t(c));
        pdu.push_back(uint8_t(c >> 8));
        size_t done = 0;
        while (done < pdu.size()) {
            const ssize_t k = ::write(fd_, pdu.data() + done, pdu.size() - done);
            if (k > 0) done += size_t(k);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A parameter written as a block of two registers, low word first.
    void write_param(int group, int index, int32_t v)
    {
        const uint16_t a = uint16_t(group * 256 + index * 2);
        const uint32_t u = uint32_t(v);
        send({1, 0x10, uint8_t(a >> 8), uint8_t(a), 0, 2, 4, uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24),
              uint8_t(u >> 16)});
    }
    void read_regs(uint16_t a, uint16_t n) { send({1, 0x03, uint8_t(a >> 8), uint8_t(a), uint8_t(n >> 8), uint8_t(n)}); }

    // The next good frame (bounded wait as a safety net); false on time-out.
    bool next(Frame& f, int timeout_ms = 3000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            if (cut(f)) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            uint8_t b[1024];
            const ssize_t k = ::read(fd_, b, sizeof b);
            if (k > 0) in_.insert(in_.end(), b, b + k);
        }
    }
    // Frames up to and including the next answer (kind 0): the scope packets before it
    // go to `before`.
    bool answer(Frame& a, std::vector<Frame>* before = nullptr)
    {
        Frame f;
        while (next(f)) {
            if (f.kind == 0) {
                a = f;
                return true;
            }
            if (before) before->push_back(f);
        }
        return false;
    }
    int bad_frames = 0;

private:
    bool cut(Frame& f)
    {
        for (;;) {
            const auto fe = std::find(in_.begin(), in_.end(), uint8_t(0xFE));
            in_.erase(in_.begin(), fe);
            if (in_.size() < 2) return false;
            const size_t L = in_[1];
            if (L < 6) {
                in_.erase(in_.begin());
                continue;
            }
            if (in_.size() < L + 2) return false;
            const uint32_t want = crc32_iso(in_.data(), L - 2);
            const uint32_t got = uint32_t(in_[L - 2]) | uint32_t(in_[L - 1]) << 8 | uint32_t(in_[L]) << 16 |
                                 uint32_t(in_[L + 1]) << 24;
            if (want != got) {
                ++bad_frames;
                in_.erase(in_.begin());
                continue;
            }
            f.kind = in_[2];
            f.S = in_[3];
            f.payload.assign(in_.begin() + 4, in_.begin() + long(L - 2));
            in_.erase(in_.begin(), in_.begin() + long(L + 2));
            return true;
        }
    }
    int fd_ = -1;
    std::vector<uint8_t> in_;
};

// The RTU reply inside an answer frame: station, function, data (check code removed).
std::vector<uint8_t> reply_pdu(const Frame& a)
{
    if (a.payload.size() < 4) return {};
    return {a.payload.begin(), a.payload.end() - 2};
}

struct Rig {
    explicit Rig(sim::Profile family = sim::Profile::Vel) : scope(drive, sim::serial_scope_family(family)) {}
    bool start()
    {
        if (!drive.start()) return false;
        scope.start();
        reader = std::make_unique<Plain_Reader>(drive.path());
        return reader->ok();
    }
    void set_selectors(const std::vector<int32_t>& v)
    {
        std::lock_guard lk(drive.lock());
        const auto sel = sim::serial_scope_selectors();
        for (size_t w = 0; w < v.size(); ++w) drive.model().set_param(1, sel[w].group, sel[w].index, v[w]);
    }
    ~Rig()
    {
        scope.stop();
        reader.reset();
        drive.stop();
    }
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    sim::Sim_Serial_Scope scope;
    std::unique_ptr<Plain_Reader> reader;
};

// Each word of a packet as the drive's model gives it: a pair of words whose selectors
// hold one value reads as one 32-bit value (low word first), any other word as the 16-bit
// value of its own selector.
void expect_words(const Frame& f, const sim::Serial_Kind& k, const std::vector<int32_t>& sel, int64_t packet)
{
    ASSERT_EQ(f.payload.size(), size_t(k.samples * k.set_bytes));
    const int words = k.set_bytes / 2;
    const auto sel_of = [&](int w) { return size_t(w) < sel.size() ? sel[size_t(w)] : 0; };
    for (int i = 0; i < k.samples; ++i) {
        const int64_t sample = packet * k.samples + i;
        const auto word = [&](int w) {
            const size_t at = size_t(i * k.set_bytes + 2 * w);
            return uint16_t(f.payload[at] | f.payload[at + 1] << 8);
        };
        for (int w = 0; w < words; w += 2) {
            if (sel_of(w) == sel_of(w + 1)) {
                const int32_t v = int32_t(uint32_t(word(w)) | uint32_t(word(w + 1)) << 16);
                ASSERT_EQ(v, sim::serial_scope_long(sel_of(w), sample)) << "sample " << sample << " pair " << w / 2;
                continue;
            }
            for (int h = w; h < w + 2; ++h)
                ASSERT_EQ(int16_t(word(h)), sim::serial_scope_word(sel_of(h), sample)) << "sample " << sample << " word " << h;
        }
    }
}

TEST(SimSerialScope, TheDrivesTableAgreesWithTheProgramsScopeTypes)
{
    for (const auto& r : sim::serial_scope_types()) {
        SCOPED_TRACE(r.scope_type);
        const auto* p = CSCOPE_MANAGER::Get_Rate_Type_Item(r.scope_type);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->P308_CMD, r.run_cmd);
        EXPECT_EQ(p->Rate_HZ, r.rate_hz);
        EXPECT_EQ(p->Support_CH_Size, r.channels);
        EXPECT_EQ(Is_Low_Rate_Scope_Type(r.scope_type), r.low_rate);
        const auto* k = sim::serial_kind(r.kind, false);
        ASSERT_NE(k, nullptr);
        if (!r.low_rate) {
            EXPECT_EQ(k->scope_type, r.scope_type);
            EXPECT_EQ(k->rate_hz, r.rate_hz);
        }
    }
    for (auto fam : {sim::Profile::Vel, sim::Profile::Tav}) {
        std::set<int> cmds;
        for (int t : sim::serial_scope_family(fam)) {
            const auto* r = sim::serial_scope_type(t);
            ASSERT_NE(r, nullptr) << t;
            EXPECT_TRUE(cmds.insert(r->run_cmd).second) << "run command " << r->run_cmd << " twice in a family";
        }
    }
}

TEST(SimSerialScope, RunCommandStartsTheStreamAndZeroStopsIt)
{
    Rig rig;
    const std::vector<int32_t> sel{10, 11, 12, 12, 20, 21, 30, 31};
    rig.set_selectors(sel);
    rig.scope.speed = 4;
    ASSERT_TRUE(rig.start());
    const auto* k = sim::serial_kind(13, false);

    // Nothing streams before the run command: the answer to a read comes alone.
    Frame a;
    std::vector<Frame> before;
    rig.reader->read_regs(0x0310, 2);
    ASSERT_TRUE(rig.reader->answer(a, &before));
    EXPECT_TRUE(before.empty());

    rig.reader->write_param(3, 8, 4);
    ASSERT_TRUE(rig.reader->answer(a, &before));
    EXPECT_TRUE(before.empty()) << "a packet before the run command's answer";
    EXPECT_EQ(reply_pdu(a), (std::vector<uint8_t>{1, 0x10, 0x03, 0x10, 0, 2}));

    // 300 packets: the sequence numbers wrap from 254 to 0, none lost.
    for (int64_t p = 0; p < 300; ++p) {
        Frame f;
        ASSERT_TRUE(rig.reader->next(f)) << p;
        ASSERT_EQ(f.kind, 13);
        ASSERT_EQ(f.S, uint8_t(p % 255)) << p;
        expect_words(f, *k, sel, p);
    }
    EXPECT_EQ(rig.scope.scope_type(), 503);
    EXPECT_EQ(rig.scope.selector_values(), sel);

    rig.reader->write_param(3, 8, 0);
    ASSERT_TRUE(rig.reader->answer(a));
    // After the stop's answer nothing but the next answer.
    rig.reader->read_regs(0x0310, 2);
    before.clear();
    ASSERT_TRUE(rig.reader->answer(a, &before));
    EXPECT_TRUE(before.empty()) << before.size() << " packets after the stop";
    EXPECT_TRUE(rig.scope.wait_idle());
    EXPECT_EQ(rig.scope.runs(), 1);
    EXPECT_EQ(rig.reader->bad_frames, 0);
}

struct Word_Case {
    const char* name;
    sim::Profile family;
    int32_t cmd;
    std::vector<int32_t> sel;   // in word order
    int scope_type;
    uint8_t kind;
    int period_ms;
};

void PrintTo(const Word_Case& c, std::ostream* o) { *o << c.name; }

class SimSerialScopeWords : public ::testing::TestWithParam<Word_Case> {};

TEST_P(SimSerialScopeWords, WordsFollowTheSelectorsAndThePairRule)
{
    const Word_Case& c = GetParam();
    Rig rig(c.family);
    rig.set_selectors(c.sel);
    rig.scope.speed = 16;
    ASSERT_TRUE(rig.start());
    rig.reader->write_param(3, 8, c.cmd);
    Frame a;
    ASSERT_TRUE(rig.reader->answer(a));
    const auto* k = sim::serial_kind(c.kind, false);
    ASSERT_NE(k, nullptr);
    for (int64_t p = 0; p < 6; ++p) {
        Frame f;
        ASSERT_TRUE(rig.reader->next(f)) << p;
        ASSERT_EQ(f.kind, c.kind);
        ASSERT_EQ(f.S, uint8_t(p));
        expect_words(f, *k, c.sel, p);
    }
    EXPECT_EQ(rig.scope.scope_type(), c.scope_type);
    EXPECT_EQ(rig.scope.period_ms(), c.period_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SimSerialScopeWords,
    ::testing::Values(
        // words 2 and 3 share a selector: one 32-bit value
        Word_Case{"Vel503", sim::Profile::Vel, 4, {10, 11, 12, 12, 20, 21, 30, 31}, 503, 13, 0},
        Word_Case{"Vel501", sim::Profile::Vel, 2, {1, 2, 3, 4, 5, 6, 9, 9}, 501, 11, 0},
        Word_Case{"Vel504", sim::Profile::Vel, 5, {7, 7, 8, 9}, 504, 14, 0},
        // selector values beyond 16 bits; words 1 and 2 share one but are no pair
        Word_Case{"Vel502", sim::Profile::Vel, 3, {0x10203, 0x10203, 5, 6}, 502, 12, 0},
        Word_Case{"Vel505Period3", sim::Profile::Vel, 1 + 16 * 3, {1, 2, 2, 3}, 505, 12, 3},
        Word_Case{"Tav202", sim::Profile::Tav, 2, {1, 2, 3, 4}, 202, 27, 0},
        Word_Case{"Tav203TwoWords", sim::Profile::Tav, 3, {5, 5}, 203, 28, 0},
        Word_Case{"Tav211Period0", sim::Profile::Tav, 1, {8, 9, 9, 9}, 211, 27, 0}),
    [](const auto& i) { return std::string(i.param.name); });

// A pair of words whose selectors name one item carries one sample of it: the sample
// source is asked once a set for the pair, so a value that changes between two asks (a
// moving position) never has its halves from two moments.
TEST(SimSerialScope, APairCarriesOneSampleOfItsItem)
{
    std::atomic<int64_t> asked{0};   // outlives the drive's scope thread, which asks it
    Rig rig;
    // Each ask answers a new value whose halves both hold the ask's number.
    rig.scope.sample_hook = [&](int32_t, int64_t, int, int64_t& v) {
        const int64_t n = ++asked & 0x7FFF;
        v = n << 16 | n;
        return true;
    };
    rig.set_selectors({10, 10, 20, 20, 30, 30, 40, 40});
    ASSERT_TRUE(rig.start());
    rig.reader->write_param(3, 8, 4);   // 503: eight words, four pairs
    Frame a;
    ASSERT_TRUE(rig.reader->answer(a));
    const auto* k = sim::serial_kind(13, false);
    for (int p = 0; p < 4; ++p) {
        Frame f;
        ASSERT_TRUE(rig.reader->next(f)) << p;
        ASSERT_EQ(f.payload.size(), size_t(k->samples * k->set_bytes));
        for (int i = 0; i < k->samples; ++i)
            for (int w = 0; w < 8; w += 2) {
                const size_t at = size_t(i * k->set_bytes + 2 * w);
                const uint16_t low = uint16_t(f.payload[at] | f.payload[at + 1] << 8);
                const uint16_t high = uint16_t(f.payload[at + 2] | f.payload[at + 3] << 8);
                ASSERT_EQ(low, high) << "packet " << p << " sample " << i << " pair " << w / 2;
            }
    }
}

TEST(SimSerialScope, AValueThatIsNoRunCommandOfTheFamilyStartsNothing)
{
    // A Vel run command on a Tav drive and a command of no family start nothing; 0x41 is
    // Tav's low-rate command 1 with a period of 4.
    for (int32_t cmd : {4, 6, 0x41}) {
        SCOPED_TRACE(cmd);
        Rig rig(sim::Profile::Tav);
        ASSERT_TRUE(rig.start());
        rig.reader->write_param(3, 8, cmd);
        Frame a;
        ASSERT_TRUE(rig.reader->answer(a));
        rig.reader->read_regs(0x0310, 2);
        std::vector<Frame> before;
        ASSERT_TRUE(rig.reader->answer(a, &before));
        if (cmd == 0x41) {
            EXPECT_EQ(rig.scope.scope_type(), 211);
            EXPECT_EQ(rig.scope.period_ms(), 4);
        } else {
            EXPECT_TRUE(before.empty());
            EXPECT_EQ(rig.scope.runs(), 0);
        }
    }
}

TEST(SimSerialScope, LateStopSendsItsCountAfterTheStopsAnswer)
{
    for (int late : {1, 5}) {
        SCOPED_TRACE(late);
        Rig rig;
        rig.set_selectors({1, 2, 3, 4});
        rig.scope.speed = 4;
        rig.scope.late_packets = late;
        ASSERT_TRUE(rig.start());
        rig.reader->write_param(3, 8, 5);
        Frame a;
        ASSERT_TRUE(rig.reader->answer(a));
        int64_t seen = 0;
        for (; seen < 20; ++seen) {
            Frame f;
            ASSERT_TRUE(rig.reader->next(f));
        }
        rig.reader->write_param(3, 8, 0);
        std::vector<Frame> before;
        ASSERT_TRUE(rig.reader->answer(a, &before));
        seen += int64_t(before.size());
        ASSERT_TRUE(rig.scope.wait_idle());
        rig.reader->read_regs(0x0310, 2);
        std::vector<Frame> after;
        ASSERT_TRUE(rig.reader->answer(a, &after));
        ASSERT_EQ(after.size(), size_t(late));
        const auto* k = sim::serial_kind(14, false);
        for (const Frame& f : after) {
            EXPECT_EQ(f.kind, 14);
            EXPECT_EQ(f.S, uint8_t(seen % 255)) << "the late packets go on with the run's sequence";
            expect_words(f, *k, {1, 2, 3, 4}, seen);
            ++seen;
        }
        EXPECT_EQ(rig.scope.late_sent(), late);
    }
}

struct Refusal_Case {
    const char* name;
    int group, index;
    bool single_high;   // refused through a one-register write of its high word
};

void PrintTo(const Refusal_Case& c, std::ostream* o) { *o << c.name; }

class SimSerialScopeRefusal : public ::testing::TestWithParam<Refusal_Case> {};

TEST_P(SimSerialScopeRefusal, OneParametersWriteIsRefusedOthersGoOn)
{
    const Refusal_Case& c = GetParam();
    Rig rig;
    ASSERT_TRUE(rig.start());
    sim::Fault_Spec f;
    f.kind = sim::Fault::Refuse_Write;
    f.group = c.group;
    f.index = c.index;
    f.code = 3;
    rig.drive.inject(f);
    const uint16_t reg = uint16_t(c.group * 256 + c.index * 2);
    Frame a;

    // A neighbour's write and a read of the parameter itself go through.
    rig.reader->write_param(c.group, c.index + 1, 77);
    ASSERT_TRUE(rig.reader->answer(a));
    EXPECT_EQ(reply_pdu(a)[1], 0x10);
    rig.reader->read_regs(reg, 2);
    ASSERT_TRUE(rig.reader->answer(a));
    EXPECT_EQ(reply_pdu(a)[1], 0x03);

    if (c.single_high) {
        rig.reader->send({1, 0x06, uint8_t((reg + 1) >> 8), uint8_t(reg + 1), 0, 1});
        ASSERT_TRUE(rig.reader->answer(a));
        EXPECT_EQ(reply_pdu(a), (std::vector<uint8_t>{1, 0x86, 3}));
    } else {
        rig.reader->write_param(c.group, c.index, 4);
        ASSERT_TRUE(rig.reader->answer(a));
        EXPECT_EQ(reply_pdu(a), (std::vector<uint8_t>{1, 0x90, 3}));
    }
    {
        std::lock_guard lk(rig.drive.lock());
        EXPECT_EQ(rig.drive.model().param(1, c.group, c.index), 0) << "a refused write changed the parameter";
    }
    // A refused run command starts nothing.
    rig.reader->read_regs(reg, 2);
    std::vector<Frame> before;
    ASSERT_TRUE(rig.reader->answer(a, &before));
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(rig.scope.runs(), 0);

    // The refusal was for one write: the next goes through.
    rig.reader->write_param(c.group, c.index, 4);
    ASSERT_TRUE(rig.reader->answer(a));
    EXPECT_EQ(reply_pdu(a)[1], 0x10);
    std::lock_guard lk(rig.drive.lock());
    EXPECT_EQ(rig.drive.model().param(1, c.group, c.index), 4);
}

INSTANTIATE_TEST_SUITE_P(Params, SimSerialScopeRefusal,
                         ::testing::Values(Refusal_Case{"Selector", 0, 5, false}, Refusal_Case{"RunCommand", 3, 8, false},
                                           Refusal_Case{"P2_030HighWord", 2, 30, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SimSerialScope, EveryLoggedRequestCarriesItsReceiveTime)
{
    Rig rig;
    ASSERT_TRUE(rig.start());
    Frame a;
    rig.reader->read_regs(0x0310, 2);
    ASSERT_TRUE(rig.reader->answer(a));
    // A wait on the master's side shows as at least that much between the receive times.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rig.reader->write_param(0, 4, 1);
    ASSERT_TRUE(rig.reader->answer(a));
    rig.reader->write_param(0, 5, 1);
    ASSERT_TRUE(rig.reader->answer(a));
    const auto log = rig.drive.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_GE(log[0].rx_ms, 0);
    EXPECT_GE(log[1].rx_ms - log[0].rx_ms, 20);
    EXPECT_GE(log[2].rx_ms, log[1].rx_ms);
}

TEST(SimSerialScope, SequenceNumbersOrderTheRequestsOfTwoDrives)
{
    // Each drive's receive times count from its own start; the sequence numbers are one
    // count for the process, so the order across drives is the order they were heard in.
    Rig a, b;
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    Frame f;
    a.reader->write_param(0, 4, 1);
    ASSERT_TRUE(a.reader->answer(f));
    b.reader->write_param(0, 4, 2);
    ASSERT_TRUE(b.reader->answer(f));
    a.reader->write_param(0, 5, 3);
    ASSERT_TRUE(a.reader->answer(f));
    const auto la = a.drive.requests();
    const auto lb = b.drive.requests();
    ASSERT_EQ(la.size(), 2u);
    ASSERT_EQ(lb.size(), 1u);
    EXPECT_LT(la[0].seq, lb[0].seq);
    EXPECT_LT(lb[0].seq, la[1].seq);
    // A copy of the log keeps the numbers it was logged with.
    EXPECT_EQ(a.drive.requests()[1].seq, la[1].seq);
}

} // namespace
