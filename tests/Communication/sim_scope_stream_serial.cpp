// The simulated drive's serial scope streams through the two serial links on a
// pseudo-terminal into the channel queues, with faults on the way and requests answered
// while the stream runs; and the streaming link's packet loading against a sample-by-sample
// model of the device's sample record for the layouts a capture can set up.
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "stream/CQueue_Short.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

using sim::Stream_Fault;

struct Sample {
    double v;
    uint8_t tag;
    bool operator==(const Sample& o) const { return v == o.v && tag == o.tag; }
};
std::ostream& operator<<(std::ostream& o, const Sample& s) { return o << s.v << "/" << int(s.tag); }

std::vector<Sample> queue_of(const CQueue_Short& q)
{
    std::vector<Sample> out;
    const int n = q.nCount.load();
    for (int i = 0; i < n; ++i) {
        Sample s{};
        q.Get_At(i, s.v, s.tag);
        out.push_back(s);
    }
    return out;
}

// Waits (bounded, as a safety net) until a queue holds n samples.
bool wait_count(const CQueue_Short& q, int n)
{
    for (int i = 0; i < 1000; ++i) {
        if (q.nCount.load() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// What a channel's queue must hold after a stream of `packets` with faults: lost packets
// are filled with zeros tagged 0 before the next good one when the link counts sequence
// numbers; a repeated packet is loaded twice.
std::vector<Sample> expected_serial(const sim::Serial_Kind& k, int ch, int packets,
                                    const std::map<int64_t, Stream_Fault>& faults, bool fills)
{
    std::vector<Sample> out;
    const int code = k.width == 4 ? sim::DC_INT32 : sim::DC_INT16;
    int lost = 0;
    for (int p = 0; p < packets; ++p) {
        const auto it = faults.find(p);
        const Stream_Fault f = it == faults.end() ? Stream_Fault::None : it->second;
        if (f == Stream_Fault::Skip || f == Stream_Fault::Corrupt) {
            ++lost;
            continue;
        }
        if (fills && lost > 0)
            for (int i = 0; i < lost * k.samples; ++i) out.push_back({0.0, 0});
        lost = 0;
        for (int copy = 0; copy < (f == Stream_Fault::Repeat ? 2 : 1); ++copy)
            for (int i = 0; i < k.samples; ++i) {
                const double v = sim::serial_carries(k, ch) ? sim::scope_value(code, ch, int64_t(p) * k.samples + i) : 0.0;
                out.push_back({v, 1});
            }
    }
    return out;
}

const std::map<int64_t, Stream_Fault> kFaults = {
    {2, Stream_Fault::Junk_Before}, {3, Stream_Fault::Skip},  {5, Stream_Fault::Repeat},
    {7, Stream_Fault::Corrupt},     {8, Stream_Fault::Split}, {9, Stream_Fault::Junk_Before},
};
constexpr int kPackets = 12;

void place_channels(SCOPE_SAMPLE_DS& ds, const sim::Serial_Kind& k)
{
    for (int c = 0; c < 8; ++c) ds.Set_Channel(c + 1, sim::serial_place(k, c), k.width == 4);
}

// ---------------------------------------------------------------- streaming serial link
class StreamingSerial : public ::testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        link.hMainWnd = main_w.handle();
        link.nMainMsg = WM_COMM_MAIN_MSG;
        link.hScopeWnd = scope_w.handle();
        link.nScopeMsg = WM_COMM_SCOPE_MSG;
        link.pSampleDS = &ds;
        link.ComInf.nPort = kPort;
        link.Set_Port_Check(false);
        for (auto& q : queues) q.Create_Buffer(4096);
        link.Set_CH_Que_1_4(&queues[0], &queues[1], &queues[2], &queues[3]);
        link.Set_CH_Que_5_8(&queues[4], &queues[5], &queues[6], &queues[7]);
        link.nNotifyCnt = 1 << 30;
        // The sample record is laid out before the receive thread starts, as a capture does
        // before its run command goes through the link.
        if (const auto* k = sim::serial_kind(GetParam(), false)) place_channels(ds, *k);
        ASSERT_TRUE(link.InitCom(kPort, 501, 6)) << ErrMsg::Last_Msg_Text.get();
        link.ignorePktNum = 0;
    }
    void TearDown() override
    {
        link.CloseCom();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    static constexpr int kPort = 905;
    commtest::Log_Env log;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    CHCTL_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short queues[8];
    platform::QueueTarget main_w, scope_w;
};

TEST_P(StreamingSerial, StreamWithFaultsFillsTheQueuesAsTheDriveSentThem)
{
    const auto* k = sim::serial_kind(GetParam(), false);
    ASSERT_NE(k, nullptr);
    sim::Serial_Source src(*k);
    sim::Stream_Player player(src, [&](const std::vector<uint8_t>& b) { drive.send_raw(b); }, nullptr);
    player.limit = kPackets;
    player.hold_writes = [&](const std::function<void()>& fn) { drive.with_writes_held(fn); };
    player.faults = kFaults;
    player.period_us = 1500;
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_reg(1, 0x0300, 0x1234);
    }
    player.start();
    // Requests while the stream runs are answered in between the scope packets.
    for (int i = 0; i < 5; ++i) {
        uint16_t v = 0;
        ASSERT_TRUE(link.Read_N(1, 0x0300, 1, &v)) << i;
        EXPECT_EQ(v, 0x1234);
    }
    ASSERT_TRUE(player.wait_made(kPackets));
    for (int c = 0; c < k->channels; ++c) {
        SCOPED_TRACE(c);
        const auto want = expected_serial(*k, c, kPackets, kFaults, true);
        ASSERT_TRUE(wait_count(queues[c], int(want.size())));
        EXPECT_EQ(queue_of(queues[c]), want);
    }
    EXPECT_EQ(link.Get_Total_Lost_Pkt_Num(), 2);
    for (int c = k->channels; c < 8; ++c) EXPECT_EQ(queues[c].nCount.load(), 0) << c;
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamingSerial, ::testing::Values(11, 12, 13, 14, 15, 25, 26, 27, 28));

TEST(StreamingSerialSequence, WrapsAfter254WithoutALoss)
{
    commtest::Log_Env log;
    CHCTL_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short q[4];
    for (auto& x : q) x.Create_Buffer(1 << 14);
    link.pSampleDS = &ds;
    link.Set_CH_Que_1_4(&q[0], &q[1], &q[2], &q[3]);
    link.ignorePktNum = 0;
    link.nNotifyCnt = 1 << 30;
    const auto* k = sim::serial_kind(12, false);
    place_channels(ds, *k);
    sim::Serial_Source src(*k);
    std::vector<uint8_t> stream;
    for (int p = 0; p < 300; ++p) {
        const auto f = src.next();
        stream.insert(stream.end(), f.begin(), f.end());
    }
    EXPECT_EQ(link.Parse_Stream(stream.data(), int(stream.size())), int(stream.size()));
    EXPECT_EQ(link.Get_Total_Lost_Pkt_Num(), 0);
    ASSERT_EQ(q[0].nCount.load(), 300 * k->samples);
    double v;
    uint8_t tag;
    q[3].Get_At(299 * k->samples + 5, v, tag);
    EXPECT_EQ(v, sim::scope_value(sim::DC_INT16, 3, 299 * k->samples + 5));
}

TEST(StreamingSerialClose, AFrameCutByTheDriveGoingAwayIsNotLoaded)
{
    commtest::Log_Env log;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    ASSERT_TRUE(drive.start());
    constexpr int kPort = 906;
    platform::register_port_path(kPort, drive.path());
    CHCTL_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short q[8];
    for (auto& x : q) x.Create_Buffer(1024);
    link.pSampleDS = &ds;
    link.Set_CH_Que_1_4(&q[0], &q[1], &q[2], &q[3]);
    link.Set_CH_Que_5_8(&q[4], &q[5], &q[6], &q[7]);
    link.nNotifyCnt = 1 << 30;
    link.Set_Port_Check(false);
    link.ComInf.nPort = kPort;
    const auto* k = sim::serial_kind(11, false);
    place_channels(ds, *k);
    ASSERT_TRUE(link.InitCom(kPort, 501, 6));
    link.ignorePktNum = 0;
    sim::Serial_Source src(*k);
    // The drive goes away once the link has the four whole frames: a hang-up drops what the
    // terminal holds unread, which would take whole frames with it under load.
    sim::Stream_Player player(src, [&](const std::vector<uint8_t>& b) { drive.send_raw(b); }, [&] {
        wait_count(q[0], 4 * k->samples);
        drive.hang_up();
    });
    player.limit = 5;
    player.hold_writes = [&](const std::function<void()>& fn) { drive.with_writes_held(fn); };
    player.faults = {{4, Stream_Fault::Close_Mid}};
    player.start();
    ASSERT_TRUE(player.wait_made(5));
    ASSERT_TRUE(wait_count(q[0], 4 * k->samples));
    for (int i = 0; i < 100 && link.Is_Open(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(q[0].nCount.load(), 4 * k->samples);
    EXPECT_EQ(queue_of(q[7]), expected_serial(*k, 7, 4, {}, true));
    player.stop();
    link.CloseCom();
    drive.stop();
    platform::unregister_port_path(kPort);
}

// ---------------------------------------------------------------- threaded serial link
class ThreadedSerial : public ::testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        link.hMainWnd = main_w.handle();
        link.nMainMsg = WM_COMM_MAIN_MSG;
        link.hScopeWnd = scope_w.handle();
        link.nScopeMsg = WM_COMM_SCOPE_MSG;
        link.pSampleDS = &ds;
        for (auto& q : queues) q.Create_Buffer(4096);
        link.Set_CH_Que_1_4(&queues[0], &queues[1], &queues[2], &queues[3]);
        link.Set_CH_Que_5_8(&queues[4], &queues[5], &queues[6], &queues[7]);
        link.nNotifyCnt = 1 << 30;
        if (const auto* k = sim::serial_kind(GetParam(), true)) place_channels(ds, *k);
        ASSERT_TRUE(link.InitCom(kPort, 401, 6)) << ErrMsg::Last_Msg_Text.get();
    }
    void TearDown() override
    {
        link.CloseCom();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    static constexpr int kPort = 907;
    commtest::Log_Env log;
    sim::Sim_Drive drive{sim::Mode::HCT, 1};
    CHCT_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short queues[8];
    platform::QueueTarget main_w, scope_w;
};

TEST_P(ThreadedSerial, StreamWithFaultsFillsTheQueuesAsTheDriveSentThem)
{
    const auto* k = sim::serial_kind(GetParam(), true);
    ASSERT_NE(k, nullptr);
    sim::Serial_Source src(*k);
    sim::Stream_Player player(src, [&](const std::vector<uint8_t>& b) { drive.send_raw(b); }, nullptr);
    player.limit = kPackets;
    player.hold_writes = [&](const std::function<void()>& fn) { drive.with_writes_held(fn); };
    player.faults = kFaults;
    player.period_us = 1500;
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_reg(1, 0x0300, 0x4321);
    }
    player.start();
    for (int i = 0; i < 5; ++i) {
        uint16_t v = 0;
        ASSERT_TRUE(link.Read_N(1, 0x0300, 1, &v)) << i;
        EXPECT_EQ(v, 0x4321);
    }
    ASSERT_TRUE(player.wait_made(kPackets));
    // This link counts no sequence: lost packets leave no gap.
    for (int c = 0; c < k->channels; ++c) {
        SCOPED_TRACE(c);
        const auto want = expected_serial(*k, c, kPackets, kFaults, false);
        ASSERT_TRUE(wait_count(queues[c], int(want.size())));
        EXPECT_EQ(queue_of(queues[c]), want);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ThreadedSerial, ::testing::Values(7, 8, 9, 10));

// ---------------------------------------------------------------- loading by layout
// The device's sample record read one sample at a time, as the capture describes it.
struct Record_Model {
    uint8_t bytes[SCOPE_SAMPLE_DS::BYTES] = {};
    int pos[8];
    int width[8];
    double value(int c) const
    {
        const uint8_t* p = bytes + 1 + pos[c];
        if (width[c] == 2) return double(int16_t(uint16_t(p[0] | p[1] << 8)));
        return double(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
    }
};

struct Layout_Case {
    const char* name;
    uint8_t kind;
    std::vector<std::pair<int, int>> channels;   // (byte offset, width) of channels 1..n
    bool reset_gap_start;                         // the gap's start is unknown when the loss is seen
};

const Layout_Case kLayouts[] = {
    {"capture word layout", 13, {{0, 2}, {4, 2}, {2, 2}, {6, 2}, {8, 2}, {12, 2}, {10, 2}, {14, 2}}, false},
    {"32-bit pairs", 11, {{0, 4}, {4, 2}, {8, 4}, {6, 2}, {12, 4}, {2, 2}, {10, 2}, {14, 2}}, false},
    {"beyond the set bytes", 12, {{0, 2}, {10, 2}, {2, 2}, {30, 4}}, false},
    {"straddling the set end", 12, {{0, 2}, {6, 4}, {2, 2}, {4, 2}}, false},
    {"two slots, 32-bit first", 26, {{0, 4}, {4, 2}, {2, 2}, {6, 2}}, false},
    {"gap start unknown", 14, {{0, 2}, {4, 2}, {2, 2}, {6, 2}}, true},
    {"gap start unknown, 8 channels", 11, {{0, 2}, {4, 2}, {2, 2}, {6, 2}, {8, 2}, {12, 2}, {10, 2}, {14, 2}}, true},
};

TEST(StreamingSerialLayouts, QueuesMatchTheRecordReadSampleBySample)
{
    commtest::Log_Env log;
    for (const auto& lc : kLayouts) {
        SCOPED_TRACE(lc.name);
        const auto* k = sim::serial_kind(lc.kind, false);
        ASSERT_NE(k, nullptr);
        CHCTL_COMM link;
        SCOPE_SAMPLE_DS ds;
        CQueue_Short q[8];
        for (auto& x : q) x.Create_Buffer(1 << 12);
        link.pSampleDS = &ds;
        link.Set_CH_Que_1_4(&q[0], &q[1], &q[2], &q[3]);
        link.Set_CH_Que_5_8(&q[4], &q[5], &q[6], &q[7]);
        link.ignorePktNum = 0;
        link.nNotifyCnt = 1 << 30;
        Record_Model m;
        // Bytes the sets never reach keep what the record held before.
        for (int i = 0; i < SCOPE_SAMPLE_DS::BYTES; ++i) ds.Bytes[i] = m.bytes[i] = uint8_t(0x30 + 7 * i);
        for (size_t c = 0; c < lc.channels.size(); ++c) {
            ASSERT_TRUE(ds.Set_Channel(int(c) + 1, lc.channels[c].first, lc.channels[c].second == 4));
            m.pos[c] = lc.channels[c].first;
            m.width[c] = lc.channels[c].second;
        }
        sim::Serial_Source src(*k);
        std::vector<std::vector<Sample>> want(size_t(k->channels));
        const int n = k->samples;
        for (int p = 0; p < 6; ++p) {
            auto f = src.next();
            if (p == 3) continue;   // lost on the way
            if (p == 4 && lc.reset_gap_start) link.Interp.Reset(8);
            const bool gap = p == 4;
            for (int i = 0; i < n; ++i) {
                std::memcpy(m.bytes + 1, f.data() + 4 + i * k->set_bytes, size_t(k->set_bytes));
                // The zeros go in before the first set, or before the last one when the
                // gap's start was not known.
                if (gap && i == (lc.reset_gap_start ? n - 1 : 0))
                    for (auto& w : want)
                        for (int z = 0; z < n; ++z) w.push_back({0.0, 0});
                for (int c = 0; c < k->channels; ++c)
                    want[size_t(c)].push_back({k->two_slot && (c == 1 || c == 3) ? 0.0 : m.value(c), 1});
            }
            EXPECT_EQ(link.Parse_Stream(f.data(), int(f.size())), int(f.size()));
        }
        for (int c = 0; c < k->channels; ++c) EXPECT_EQ(queue_of(q[c]), want[size_t(c)]) << "channel " << c;
        EXPECT_EQ(std::memcmp(ds.Bytes, m.bytes, sizeof m.bytes), 0);
        EXPECT_EQ(link.nSampleCnt.load(), 6 * n);   // five packets and one filled in
    }
}

} // namespace
