// The stream links' readers of drive bytes, without a port or socket: frame cutting and
// checking of the streaming serial link, its scope loaders and lost-packet counting, the
// TCP stream links' raw packet queue and parsers, and the scope decoder's reply path.
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "Communication/Comm_Check_Codes.h"
#include "stream/CQueue_Short.h"
#include "stream/CScope_Decoder.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using sim::Sim_Drive;
using sim::Sim_Tcp_Drive;

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A reply frame of the streaming link carrying these Modbus bytes.
Bytes reply(const Bytes& mb, bool good = true, bool bz = false) { return Sim_Drive::hctl_frame(0, uint8_t(mb.size()), mb, good, bz); }

// The parsers file a reply only while a request waits for one and its try is owed, as
// Write_Modbus leaves the link: here every feed stands for such a request, a new one (its
// receive frame emptied) once the last one's try has been paid.
struct Asking : CHCTL_COMM {
    static void want_reply(CHCTL_COMM& l)
    {
        (l.*(&Asking::Want_Reply))(true);
        if ((l.*(&Asking::Ledger)).Owes()) return;
        l.RX_MB_Size = 0;
        uint32_t& request = l.*(&Asking::nRequest_Number);
        (l.*(&Asking::Try_Sent))(++request, Owed_Ledger::Clock::now(), 0);
    }
};

class StreamLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        link.hMainWnd = main_w.handle();
        link.nMainMsg = WM_COMM_MAIN_MSG;
        link.hScopeWnd = scope_w.handle();
        link.nScopeMsg = WM_COMM_SCOPE_MSG;
        link.pSampleDS = &ds;
        link.ignorePktNum = 0;
        link.nNotifyCnt = 1000000;
        for (auto& q : queues) q.Create_Buffer(4096);
    }
    void attach()
    {
        link.Set_CH_Que_1_4(&queues[0], &queues[1], &queues[2], &queues[3]);
        link.Set_CH_Que_5_8(&queues[4], &queues[5], &queues[6], &queues[7]);
    }
    // Feeds the bytes in chunks as the receive loop would, while one request waits:
    // unparsed bytes stay in front.
    void feed(const Bytes& bytes, size_t chunk)
    {
        Asking::want_reply(link);
        for (size_t i = 0; i < bytes.size(); i += chunk) {
            buf.insert(buf.end(), bytes.begin() + long(i), bytes.begin() + long(std::min(bytes.size(), i + chunk)));
            const int used = link.Parse_Stream(buf.data(), int(buf.size()));
            ASSERT_GE(used, 0);
            ASSERT_LE(size_t(used), buf.size());
            buf.erase(buf.begin(), buf.begin() + used);
        }
    }
    Bytes rx() const { return Bytes(link.RX_MB_Frame, link.RX_MB_Frame + link.RX_MB_Size); }

    commtest::Log_Env log;
    CHCTL_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short queues[8];
    platform::QueueTarget main_w, scope_w;
    Bytes buf;
};

TEST_F(StreamLink, FrameCuttingTable)
{
    const Bytes mb{0x01, 0x03, 0x02, 0x12, 0x34};
    const Bytes mb2{0x01, 0x06, 0x00, 0x10, 0x00, 0x05};
    struct Case {
        const char* name;
        Bytes stream;
        Bytes want;   // the reply that must stand in the receive frame
        size_t last = 0;   // the size of the last reply frame received, when not want's
    };
    const Case cases[] = {
        {"junk before", cat({{0x00, 0x13, 0x55}, reply(mb)}), mb},
        {"bad check then good", cat({reply(mb2, false), reply(mb)}), mb},
        {"0xFE in junk starts a wrong frame", cat({{0xFE, 0x07, 0x01, 0x02}, reply(mb)}), mb},
        {"length below 6", cat({{0xFE, 0x03, 0x00, 0x00, 0x00}, reply(mb)}), mb},
        // The first answers the try; the one behind it answers nothing asked.
        {"two frames: the first is the reply", cat({reply(mb2), reply(mb)}), mb2, reply(mb).size()},
        {"scope packet before the reply", cat({Sim_Drive::hctl_scope_packet(12, 1), reply(mb)}), mb},
    };
    for (const auto& c : cases)
        for (size_t chunk : {size_t(1), size_t(3), size_t(1000)}) {
            SCOPED_TRACE(std::string(c.name) + " chunk " + std::to_string(chunk));
            link.RX_MB_Size = 0;
            buf.clear();
            feed(c.stream, chunk);
            EXPECT_EQ(rx(), c.want);
            EXPECT_EQ(link.RX_OG_Size, c.last ? int(c.last) : int(c.want.size()) + 8);
            EXPECT_LT(buf.size(), size_t(2));   // nothing complete is left behind
        }
}

TEST_F(StreamLink, ReplyEdgeFrames)
{
    // L = 6, kind 0: an empty reply and the whole 8-byte frame in the raw copy.
    feed(Sim_Drive::hctl_frame(0, 0, {}), 100);
    EXPECT_EQ(link.RX_MB_Size, 0);
    EXPECT_EQ(link.RX_OG_Size, 8);
    // S claims more reply bytes than the frame holds: bounded to the payload.
    feed(Sim_Drive::hctl_frame(0, 200, {1, 2, 3}), 100);
    EXPECT_EQ(rx(), (Bytes{1, 2, 3}));
    // An incomplete frame waits for its rest.
    const Bytes f = reply({9, 8, 7, 6});
    feed(Bytes(f.begin(), f.end() - 1), 100);
    EXPECT_EQ(buf.size(), f.size() - 1);
    feed(Bytes(f.end() - 1, f.end()), 100);
    EXPECT_EQ(rx(), (Bytes{9, 8, 7, 6}));
}

TEST_F(StreamLink, CrcVariantFollowsTheModel)
{
    const Bytes mb{0x01, 0x06, 0x00, 0x01, 0x00, 0x02};
    link.pChk_crc32 = &BASE_COMM::Chk_crc32_DovL;
    feed(reply(mb, true, false), 100);
    EXPECT_EQ(link.RX_MB_Size, 0) << "an ISO-HDLC frame must fail the BZIP2 check";
    feed(reply(mb, true, true), 100);
    EXPECT_EQ(rx(), mb);
    link.RX_MB_Size = 0;
    link.pChk_crc32 = &BASE_COMM::Chk_crc32;
    feed(reply(mb, true, true), 100);
    EXPECT_EQ(link.RX_MB_Size, 0);
}

TEST_F(StreamLink, LostPacketCounting)
{
    attach();
    struct Case {
        int prev, next, lost;
    };
    const Case cases[] = {{9, 10, 0}, {9, 12, 2}, {254, 0, 0}, {255, 0, 0}, {7, 7, 0}, {200, 5, 59}, {3, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.prev) + " -> " + std::to_string(c.next));
        link.Reset_Scope_Stream();
        commtest::drain(scope_w);
        feed(cat({Sim_Drive::hctl_scope_packet(12, uint8_t(c.prev)), Sim_Drive::hctl_scope_packet(12, uint8_t(c.next))}),
             4096);
        EXPECT_EQ(link.Get_Total_Lost_Pkt_Num(), c.lost);
        EXPECT_EQ(link.Get_Lost_Pkt_Total(), c.lost);
        EXPECT_EQ(link.Is_Pkt_Lost(), c.lost > 0);
        const auto msgs = commtest::drain(scope_w);
        EXPECT_EQ(commtest::has_msg(msgs, WM_COMM_SCOPE_MSG, COMM_SCOPE_LOST, c.lost), c.lost > 0);
    }
    link.Reset_Scope_Stream();
    EXPECT_FALSE(link.Is_Pkt_Lost());
}

TEST_F(StreamLink, FirstThreeSkippedThenSamplesWithValues)
{
    attach();
    link.Reset_Scope_Stream();
    link.ignorePktNum = 3;
    for (int s = 0; s < 3; ++s) feed(Sim_Drive::hctl_scope_packet(12, uint8_t(40 + 7 * s)), 4096);
    EXPECT_EQ(queues[0].nCount.load(), 0);
    const std::string text = log.text();
    for (int n : {3, 2, 1})
        EXPECT_NE(text.find("before Vel_16K ignore  ignorePktNum=" + std::to_string(n)), std::string::npos) << n;
    // The fourth is loaded whatever its sequence number, with no loss.
    feed(Sim_Drive::hctl_scope_packet(12, 200, 1000), 4096);
    EXPECT_EQ(link.Get_Total_Lost_Pkt_Num(), 0);
    for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(queues[ch].nCount.load(), 16) << ch;
    // Words of sample i: CH1, CH3, CH2, CH4.
    for (int i = 0; i < 16; ++i) {
        double v;
        uint8_t tag;
        ASSERT_TRUE(queues[0].Get_At_Slot(i, v, tag));
        EXPECT_EQ(v, 1000 + 16 * i);
        EXPECT_EQ(tag, 1);
        ASSERT_TRUE(queues[1].Get_At_Slot(i, v, tag));
        EXPECT_EQ(v, 1000 + 16 * i + 2);
        ASSERT_TRUE(queues[2].Get_At_Slot(i, v, tag));
        EXPECT_EQ(v, 1000 + 16 * i + 1);
    }
}

TEST_F(StreamLink, GapIsFilledBeforeThePacketThatRevealsIt)
{
    attach();
    link.Reset_Scope_Stream();
    link.nNotifyCnt = 64;
    feed(cat({Sim_Drive::hctl_scope_packet(12, 1), Sim_Drive::hctl_scope_packet(12, 4)}), 4096);
    EXPECT_EQ(link.Get_Total_Lost_Pkt_Num(), 2);
    for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(queues[ch].nCount.load(), 16 + 32 + 16) << ch;
    double v;
    uint8_t tag;
    ASSERT_TRUE(queues[0].Get_At_Slot(16, v, tag));
    EXPECT_EQ(tag, 0);   // filler
    ASSERT_TRUE(queues[0].Get_At_Slot(47, v, tag));
    EXPECT_EQ(tag, 0);
    ASSERT_TRUE(queues[0].Get_At_Slot(48, v, tag));
    EXPECT_EQ(tag, 1);
    // 64 samples (fillers included) reach the notice threshold once.
    const auto msgs = commtest::drain(scope_w);
    EXPECT_TRUE(commtest::has_msg(msgs, WM_COMM_SCOPE_MSG, COMM_SCOPE_SAMPLES, 64));
}

TEST_F(StreamLink, TwoSlotKindsAndFirstPacketNotice)
{
    attach();
    for (uint8_t kind : {uint8_t(26), uint8_t(28)}) {
        SCOPED_TRACE(int(kind));
        for (auto& q : queues) q.Reset();
        link.Reset_Scope_Stream();
        commtest::drain(scope_w);
        feed(Sim_Drive::hctl_scope_packet(kind, 9, 500), 4096);
        for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(queues[ch].nCount.load(), 16) << ch;
        double v;
        uint8_t tag;
        ASSERT_TRUE(queues[1].Get_At_Slot(3, v, tag));
        EXPECT_EQ(v, 0.0);
        ASSERT_TRUE(queues[3].Get_At_Slot(3, v, tag));
        EXPECT_EQ(v, 0.0);
        ASSERT_TRUE(queues[0].Get_At_Slot(3, v, tag));
        EXPECT_EQ(v, 500 + 48);
        ASSERT_TRUE(queues[2].Get_At_Slot(3, v, tag));
        EXPECT_EQ(v, 500 + 48 + 1);
        EXPECT_TRUE(commtest::has_msg(commtest::drain(scope_w), WM_COMM_SCOPE_MSG, COMM_SCOPE_FIRST_PKT, kind));
    }
}

TEST_F(StreamLink, PacketsWithoutQueuesAreCountedPerLoader)
{
    CHCTL_COMM::nNoQue_4CH = 0;
    const Bytes pkt = Sim_Drive::hctl_scope_packet(12, 0);
    for (int i = 0; i < 8000; ++i) link.Parse_Stream(pkt.data(), int(pkt.size()));
    EXPECT_TRUE(commtest::drain(main_w).empty());
    link.Parse_Stream(pkt.data(), int(pkt.size()));
    auto msgs = commtest::drain(main_w);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(commtest::has_msg(msgs, WM_COMM_MAIN_MSG, COMM_MAIN_LOG_ONLY, 12));
    for (int i = 0; i < 8001; ++i) link.Parse_Stream(pkt.data(), int(pkt.size()));
    EXPECT_EQ(commtest::drain(main_w).size(), 1u);
    EXPECT_EQ(queues[0].nCount.load(), 0);
}

TEST_F(StreamLink, ShortScopePayloadIsNotRead)
{
    attach();
    link.Reset_Scope_Stream();
    // A kind-12 frame with a payload one sample short: refused before the loader.
    feed(Sim_Drive::hctl_frame(12, 1, Bytes(120, 0x11)), 4096);
    EXPECT_EQ(queues[0].nCount.load(), 0);
}

// ---------------- TCP stream links ----------------
class HlltParse : public ::testing::Test {
protected:
    int push(const Bytes& b)
    {
        EXPECT_TRUE(link.RawPackQueue.push_data(b.data(), int(b.size())));
        Asking::want_reply(link);
        return link.Decode_Raw_Data();
    }
    Bytes rx() { return Bytes(link.RX_MB_Frame, link.RX_MB_Frame + link.Get_RX_MB_Size()); }
    commtest::Log_Env log;
    COMM_HLLT link;
};

TEST_F(HlltParse, RawQueueBounds)
{
    CRAW_DATA_PACK_QUEUE q;
    Bytes big(RAW_QUEUE_SIZE - 1000, 1), two(2000, 2);
    ASSERT_TRUE(q.push_data(big.data(), int(big.size())));
    ASSERT_TRUE(q.push_data(two.data(), 2000));
    EXPECT_EQ(q.nDataLen, 2000);
    EXPECT_EQ(q.DataBuf[0], 2);
    EXPECT_FALSE(q.push_data(two.data(), -1));
    EXPECT_FALSE(q.push_data(two.data(), RAW_QUEUE_SIZE + 1));
    q.pop_data(0);
    EXPECT_EQ(q.nDataLen, 2000);
    q.pop_data(1999);
    EXPECT_EQ(q.nDataLen, 1);
    q.pop_data(5);
    EXPECT_EQ(q.nDataLen, 0);
}

TEST_F(HlltParse, ReplyFrames)
{
    const Bytes mb{0x01, 0x03, 0x02, 0xAB, 0xCD, 0x11, 0x22};
    EXPECT_EQ(push(Sim_Tcp_Drive::hllt_reply(mb)), 1);
    EXPECT_EQ(rx(), mb);
    EXPECT_EQ(link.RX_OG_Size, int(mb.size()) + 6);
    EXPECT_EQ(link.Read_Cmd_Event.wait(0), platform::WAIT_OBJECT_0);
    EXPECT_EQ(link.RawPackQueue.nDataLen, 0);

    // A wrong check byte: logged, kept in the raw copy, and the parser finds the next one.
    const Bytes bad = Sim_Tcp_Drive::hllt_reply({0x01, 0x06, 0x00, 0x01}, false);
    EXPECT_EQ(push(cat({bad, Sim_Tcp_Drive::hllt_reply(mb)})), 1);
    EXPECT_NE(log.text().find("HLLT Guesss MB Pack, but LRC failed!"), std::string::npos);
    EXPECT_EQ(rx(), mb);

    // L = 3: an empty reply; L = 1025 is skipped byte by byte.
    EXPECT_EQ(push(Sim_Tcp_Drive::hllt_reply({})), 1);
    EXPECT_EQ(link.Get_RX_MB_Size(), 0);
    EXPECT_EQ(link.RX_OG_Size, 6);
    Bytes huge{0xFE, 0x04, 0x01, 0x00};
    EXPECT_EQ(push(cat({huge, Sim_Tcp_Drive::hllt_reply(mb)})), 1);
    EXPECT_EQ(rx(), mb);

    // Split across two reads: handled once complete.
    const Bytes f = Sim_Tcp_Drive::hllt_reply(mb);
    EXPECT_EQ(push(Bytes(f.begin(), f.begin() + 5)), 0);
    EXPECT_EQ(push(Bytes(f.begin() + 5, f.end())), 1);
}

TEST_F(HlltParse, ScopeFramesWithAndWithoutDecoder)
{
    const Bytes mb{0x01, 0x06, 0x00, 0x01, 0x00, 0x02, 0x33, 0x44};
    const Bytes scope = Sim_Tcp_Drive::hllt_scope(7, 0x20, Bytes(26, 0x5A));
    // No decoder: the scope frame's bytes are skipped and the reply behind it is found.
    EXPECT_EQ(push(cat({scope, Sim_Tcp_Drive::hllt_reply(mb)})), 1);
    EXPECT_EQ(rx(), mb);

    CScope_Decoder dec;
    dec.Parser.StreamInfo.nFrameDataSize = 26;
    EXPECT_EQ(dec.Get_HLT_Frame_Size(), 32);
    platform::QueueTarget data_w;
    dec.pNotify->Set_Data_Notify_Window(data_w.handle(), WM_COMM_SCOPE_MSG);
    link.Set_Scope_Decoder(&dec);
    // The scope does not run: frames are consumed, dropped and count as accepted.
    EXPECT_EQ(push(cat({scope, scope, Sim_Tcp_Drive::hllt_reply(mb)})), 3);
    // The scope runs but the decoder's queues are not bound: refused with its text.
    link.Set_Scope_Run(1);
    EXPECT_EQ(push(cat({scope, Sim_Tcp_Drive::hllt_reply(mb)})), 1);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(),
              "pScopeDecoder->Decode() failed! :Data Queue is not setup!  Got SCP packet but CH queue is not read! ");
    EXPECT_TRUE(commtest::has_msg(commtest::drain(data_w), WM_COMM_SCOPE_MSG, SCP_DEC_NOT_READY, 0x20));
    EXPECT_EQ(rx(), mb);
    // A scope header with a wrong trailer costs one byte.
    Bytes broken = scope;
    broken.back() = 0x01;
    EXPECT_EQ(push(cat({broken, Sim_Tcp_Drive::hllt_reply(mb)})), 1);
    // An incomplete scope frame waits.
    EXPECT_EQ(push(Bytes(scope.begin(), scope.begin() + 10)), 0);
    EXPECT_EQ(link.RawPackQueue.nDataLen, 10);
    link.Set_Scope_Decoder(nullptr);
}

TEST(HltParse, PacketTable)
{
    commtest::Log_Env log;
    COMM_HLT link;
    const Bytes mb{0x01, 0x03, 0x02, 0x00, 0x07, 0x11, 0x22};
    const Bytes good = Sim_Tcp_Drive::hlt_reply(mb);
    auto run = [&](const Bytes& b) {
        link.RawPackQueue.nDataLen = 0;
        link.Read_Cmd_Event.reset();
        link.RawPackQueue.push_data(b.data(), int(b.size()));
        Asking::want_reply(link);
        return link.Parse_HLT_Packet_V2();
    };
    EXPECT_EQ(run(good), 1);
    EXPECT_EQ(Bytes(link.RX_MB_Frame, link.RX_MB_Frame + link.Get_RX_MB_Size()), mb);
    EXPECT_EQ(link.Read_Cmd_Event.wait(0), platform::WAIT_OBJECT_0);
    EXPECT_EQ(link.RawPackQueue.nDataLen, 0);

    Bytes bad2 = good;
    bad2.back() ^= 1;
    EXPECT_EQ(run(bad2), 0);
    EXPECT_NE(link.Read_Cmd_Event.wait(0), platform::WAIT_OBJECT_0);
    EXPECT_EQ(link.RawPackQueue.nDataLen, 2);

    EXPECT_EQ(run(Bytes(good.begin(), good.end() - 3)), 0);
    EXPECT_EQ(link.RawPackQueue.nDataLen, int(good.size()) - 3);

    const Bytes scope = Sim_Tcp_Drive::hlt_scope(0x81, 7);
    EXPECT_EQ(run(cat({{0x01, 0x02, 0x03}, scope})), 1);
    Bytes wrong_trailer = scope;
    wrong_trailer[4099] = 0;
    EXPECT_EQ(run(cat({wrong_trailer, good})), 1);
    EXPECT_EQ(run(cat({{0xFE, 0x10, 0x07}, {0xFE, 0x90, 0x03}, {0xFE, 0x01, 0x00}, good})), 1);
    EXPECT_EQ(run(cat({scope, good})), 2);
}

// ---------------- what follows an answer taken while another was owed ----------------
// The frames the streaming USB link saw in the fault soak (seed 2561890638475, lane 1)
// when a read of P0.003 was given P4.005's value. Exchange 833 read P4.005; the answer to
// its first try came 851 ms late, and the answers to its other two tries right behind
// it (FE 0F 00 09 01 03 04 EA FF 66 F5 ..., three times), so its third try took the first
// and the last one came in only after exchange 834's first try had gone out. That try
// took it (833's answer has the shape of 834's own: station 1, function 3, four bytes).
// What came behind was 834's own answer cut short by its fault, FE 0F 00 09 01 03 04 AC,
// and nothing more. With the ledger, 833's tries stay owed behind the answer it took
// (the next request waits for them), a whole reply behind pays one of them, and bytes
// behind it that may be (part of) a reply pay nothing but push the wait on, on every
// stream framing; a scope frame does neither.
struct Ledger_Probe : CHCTL_COMM {
    static Owed_Ledger& ledger(CHCTL_COMM& l) { return l.*(&Ledger_Probe::Ledger); }
    static Owed_Ledger::Clock::time_point heard(CHCTL_COMM& l) { return l.*(&Ledger_Probe::heard_); }
    static bool owed_taken(CHCTL_COMM& l) { return l.Reply_Was_Owed(); }
};

Bytes with_crc16(Bytes pdu)
{
    const uint16_t c = Comm_CRC16(pdu.data(), pdu.size());
    pdu.push_back(uint8_t(c));
    pdu.push_back(uint8_t(c >> 8));
    return pdu;
}

TEST(OwedAnswer, WhatComesBehindAnAnswerTakenOnARetryOnEveryStreamFraming)
{
    commtest::Log_Env log;
    // 833's answer: P4.005 = 0x66F5EAFF, low word first; 834's: P0.003 = 0x6034AC42.
    const Bytes answer_833 = with_crc16({0x01, 0x03, 0x04, 0xEA, 0xFF, 0x66, 0xF5});
    const Bytes answer_834 = with_crc16({0x01, 0x03, 0x04, 0xAC, 0x42, 0x60, 0x34});
    ASSERT_EQ(Sim_Drive::hctl_frame(0, 9, answer_834, true, false),
              (Bytes{0xFE, 0x0F, 0x00, 0x09, 0x01, 0x03, 0x04, 0xAC, 0x42, 0x60, 0x34, 0x52, 0xA0, 0x64, 0x6C, 0xC4, 0x06}));
    struct Framing {
        const char* name;
        std::function<Bytes(const Bytes&, bool)> frame;   // a reply frame, its check good or not
    };
    const Framing framings[] = {
        {"HCTL", [](const Bytes& mb, bool good) { return Sim_Drive::hctl_frame(0, uint8_t(mb.size()), mb, good, false); }},
        {"HLLT", [](const Bytes& mb, bool good) { return Sim_Tcp_Drive::hllt_reply(mb, good); }},
        {"HLT", [](const Bytes& mb, bool good) { return Sim_Tcp_Drive::hlt_reply(mb, good); }},
    };
    struct Behind {
        const char* what;
        std::function<Bytes(const Framing&)> bytes;
        size_t owed;   // of 833's three tries, still owed after it
        bool heard;    // the wait for them goes on behind it
    };
    const Behind behinds[] = {
        {"nothing", [](const Framing&) { return Bytes{}; }, 2, false},
        {"the answer to its second try", [&](const Framing& f) { return f.frame(answer_833, true); }, 1, true},
        {"834's own answer, cut short",
         [&](const Framing& f) {
             Bytes b = f.frame(answer_834, true);
             b.resize(b.size() / 2);
             return b;
         },
         2, true},
        {"stray bytes", [](const Framing&) { return Bytes{0x00, 0x55, 0x13}; }, 2, true},
        {"a reply failing its check", [&](const Framing& f) { return f.frame(answer_833, false); }, 2, true},
    };
    for (const Framing& f : framings)
        for (const Behind& b : behinds) {
            SCOPED_TRACE(std::string(f.name) + ", behind the answer: " + b.what);
            std::unique_ptr<CHCTL_COMM> link;
            std::function<void(const Bytes&)> feed;
            Bytes buf;
            if (std::string(f.name) == "HCTL") {
                link = std::make_unique<CHCTL_COMM>();
                feed = [&](const Bytes& bytes) {
                    buf.insert(buf.end(), bytes.begin(), bytes.end());
                    const int used = link->Parse_Stream(buf.data(), int(buf.size()));
                    buf.erase(buf.begin(), buf.begin() + used);
                };
            } else {
                const bool hlt = std::string(f.name) == "HLT";
                link = hlt ? std::unique_ptr<CHCTL_COMM>(std::make_unique<COMM_HLT>()) : std::make_unique<COMM_HLLT>();
                feed = [&, hlt](const Bytes& bytes) {
                    auto& l = static_cast<COMM_HLLT&>(*link);
                    ASSERT_TRUE(l.RawPackQueue.push_data(bytes.data(), int(bytes.size())));
                    if (hlt) static_cast<COMM_HLT&>(l).Parse_HLT_Packet_V2();
                    else l.Decode_Raw_Data();
                };
            }
            // 833's three tries went out; its third waits.
            Asking::want_reply(*link);
            auto& ledger = Ledger_Probe::ledger(*link);
            const uint32_t request = ledger.tries.back().request;
            const auto t0 = std::chrono::steady_clock::now();
            ledger.Sent(request, t0, std::chrono::seconds(5));
            ledger.Sent(request, t0, std::chrono::seconds(5));
            feed(f.frame(answer_833, true));
            ASSERT_EQ(Bytes(link->RX_MB_Frame, link->RX_MB_Frame + link->RX_MB_Size), answer_833);
            EXPECT_TRUE(Ledger_Probe::owed_taken(*link)) << "the answer of its first try";
            ledger.Answered(request);
            const auto heard_before = Ledger_Probe::heard(*link);
            const Bytes more = b.bytes(f);
            if (!more.empty()) feed(more);
            EXPECT_EQ(ledger.tries.size(), b.owed);
            EXPECT_EQ(Ledger_Probe::heard(*link) != heard_before, b.heard);
            EXPECT_EQ(Bytes(link->RX_MB_Frame, link->RX_MB_Frame + link->RX_MB_Size), answer_833)
                << "what came behind replaced the answer taken";
        }
    // A scope packet behind the answer is no answer: the wait is not pushed on.
    CHCTL_COMM link;
    Asking::want_reply(link);
    Bytes buf = reply(answer_833);
    link.Parse_Stream(buf.data(), int(buf.size()));
    const auto heard_before = Ledger_Probe::heard(link);
    buf = Sim_Drive::hctl_scope_packet(12, 1);
    link.Parse_Stream(buf.data(), int(buf.size()));
    EXPECT_EQ(Ledger_Probe::heard(link), heard_before);
}

TEST(ScopeDecoder, ReplyPathAndUnboundQueues)
{
    commtest::Log_Env log;
    CScope_Decoder dec;
    uint8_t out[MB_FRAME_SIZE];
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int count = -1;
    EXPECT_TRUE(dec.Decode_HLT(10, 5, 0, 0, src, 8, out, count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(dec.Decode_HLT(10, 2, 0, 0, src, 8, out, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(dec.Decode_HLT(4, 99, 0, 6, src, 8, out, count));
    EXPECT_EQ(count, 6);
    EXPECT_FALSE(dec.Decode_HLT(10, 1027, 0, 0, src, 8, out, count));
    EXPECT_EQ(count, 0);
    EXPECT_NE(log.text().find("Fatal Error! Modbus size exceeds MAX_IN_BUFF_SIZE!"), std::string::npos);

    platform::QueueTarget data_w;
    dec.pNotify->Set_Data_Notify_Window(data_w.handle(), WM_COMM_SCOPE_MSG);
    EXPECT_FALSE(dec.Decode_HLT(10, 3, 0x22, 0, src, 8, out, count));
    EXPECT_EQ(dec.Get_Err_Msg(), "Data Queue is not setup!  Got SCP packet but CH queue is not read! ");
    EXPECT_TRUE(commtest::has_msg(commtest::drain(data_w), WM_COMM_SCOPE_MSG, SCP_DEC_NOT_READY, 0x22));
    EXPECT_EQ(dec.Get_HLT_Frame_Size(), 6);
}

// ---------------- a frame head still short of its length ----------------
// A frame cut short on the line leaves a head whose length reaches past what came: a
// sample frame or a reply of the threaded serial link, a reply of the streaming one, a
// scope frame (of the bound decoder's 1,006 bytes) or a reply on HLLT, a scope packet or a
// reply on HLT. While it may be a frame still arriving none of the bytes behind it is
// searched, so the whole reply right behind it is not cut at once; when it has been short
// for longer than its length takes on the line plus the link's gap, its marker is given
// up and the bytes behind it are cut again: the reply comes out then, and a reply that
// comes after such a pause comes out as it comes, not once the head's length is filled.
template <class Link>
struct Cut_Seen : Link {
    std::vector<Bytes> cuts;
    void Frame_Cut(const uint8_t* f, int n) override { cuts.emplace_back(f, f + n); }
};

struct Head_Case {
    const char* name;
    int link;      // 0 HCT, 1 HCTL, 2 HLLT, 3 HLT
    Bytes head;    // the frame cut short
    int size;      // the length its head gives
    Bytes reply;   // a whole reply
};
void PrintTo(const Head_Case& c, std::ostream* os) { *os << c.name; }

class HeadStillShort : public ::testing::TestWithParam<Head_Case> {
protected:
    void SetUp() override
    {
        dec.Parser.StreamInfo.nFrameDataSize = 1000;
        hllt.Set_Scope_Decoder(&dec);
    }
    void TearDown() override { hllt.Set_Scope_Decoder(nullptr); }
    // One pass of the link's receive loop with these bytes (none: a read that timed out).
    void pass(const Bytes& b)
    {
        switch (GetParam().link) {
        case 0:
            for (size_t i = 0; i < b.size() || (b.empty() && i == 0);) {
                const size_t k = std::min(b.size() - i, size_t(hct.Cut_Wanted()));
                std::copy(b.begin() + long(i), b.begin() + long(i + k), hct.Frame_Buff + hct.Cut_Have());
                hct.Cut_Read(int(k));
                i += std::max<size_t>(k, 1);
            }
            break;
        case 1: {
            buf.insert(buf.end(), b.begin(), b.end());
            const int used = hctl.Parse_Stream(buf.data(), int(buf.size()));
            buf.erase(buf.begin(), buf.begin() + used);
            break;
        }
        case 2:
            hllt.RawPackQueue.push_data(b.data(), int(b.size()));
            hllt.Decode_Raw_Data();
            break;
        default:
            hlt.RawPackQueue.push_data(b.data(), int(b.size()));
            hlt.Parse_HLT_Packet_V2();
            break;
        }
    }
    const std::vector<Bytes>& cuts() const
    {
        const int l = GetParam().link;
        return l == 0 ? hct.cuts : l == 1 ? hctl.cuts : l == 2 ? hllt.cuts : hlt.cuts;
    }
    uint32_t gap_ms() const
    {
        const int l = GetParam().link;
        return l == 0 ? HCT_HEAD_GAP_MS : l == 1 ? HCTL_HEAD_GAP_MS : HLLT_HEAD_GAP_MS;
    }
    // The longest the head may wait: the gap and the time its length takes on the line.
    uint32_t wait_ms() const
    {
        const Head_Case& c = GetParam();
        if (c.link >= 2) return HLLT_HEAD_GAP_MS;
        const platform::SerialLine& d = c.link == 0 ? hct.Dcb : hctl.Dcb;
        const uint32_t us = Comm_Serial_Byte_Us(d.baud, d.data_bits, d.parity, d.stop_bits);
        return (c.link == 0 ? HCT_HEAD_GAP_MS : HCTL_HEAD_GAP_MS) + (uint32_t(c.size) * us + 999) / 1000;
    }

    commtest::Log_Env log;
    platform::ManualClock clk{1000};
    testsupport::Clock_Scope clock_scope{clk};
    Cut_Seen<CHCT_COMM> hct;
    Cut_Seen<CHCTL_COMM> hctl;
    Cut_Seen<COMM_HLLT> hllt;
    Cut_Seen<COMM_HLT> hlt;
    CScope_Decoder dec;
    Bytes buf;
};

TEST_P(HeadStillShort, TheReplyBehindItIsCutOnceItCannotBeAFrameStillArriving)
{
    const Head_Case& c = GetParam();
    ASSERT_LT(c.head.size(), size_t(c.size));
    // Right behind the head: not searched while the head may still be arriving...
    pass(cat({c.head, c.reply}));
    EXPECT_TRUE(cuts().empty()) << "the bytes of a frame still arriving were searched";
    clk.advance(wait_ms());
    pass({});
    EXPECT_TRUE(cuts().empty()) << "the head was given up before its time";
    // ...and cut once it cannot be one any more.
    clk.advance(1);
    pass({});
    ASSERT_EQ(cuts().size(), 1u) << "the reply behind the head is still held";
    EXPECT_EQ(cuts()[0], c.reply);

    // After a pause past its time the head is given up, and the next reply comes out as it
    // comes, however long the head's length.
    pass(c.head);
    clk.advance(wait_ms() + 1);
    pass({});
    pass(c.reply);
    ASSERT_EQ(cuts().size(), 2u) << "the reply after a pause past the head's time was held";
    EXPECT_EQ(cuts()[1], c.reply);
    // And a whole frame split in reads less than the gap apart is cut whole, once.
    pass(Bytes(c.reply.begin(), c.reply.begin() + 2));
    clk.advance(gap_ms() - 1);
    pass({});
    pass(Bytes(c.reply.begin() + 2, c.reply.end()));
    ASSERT_EQ(cuts().size(), 3u);
    EXPECT_EQ(cuts()[2], c.reply);
}

Bytes hct_reply(const Bytes& mb)
{
    return Sim_Drive::hct_frame(0, mb);
}

std::vector<Head_Case> head_cases()
{
    const Bytes mb{0x01, 0x03, 0x02, 0x12, 0x34, 0xB5, 0x33};
    Bytes hct_sample = Sim_Drive::hct_frame(7, Bytes(64, 0));
    hct_sample.resize(20);
    Bytes hlt_packet = Sim_Tcp_Drive::hlt_scope(0x81, 7);
    hlt_packet.resize(1460);
    Bytes hllt_scope = Sim_Tcp_Drive::hllt_scope(0x20, 7, Bytes(1000, 0));
    hllt_scope.resize(500);
    return {
        {"HctSampleFrame", 0, hct_sample, 69, hct_reply(mb)},
        {"HctReply", 0, {0xFE, 0x64, 0x00, 0x01}, 102, hct_reply(mb)},
        {"HctlReply", 1, {0xFE, 0xFF, 0x00, 0x07}, 257, Sim_Drive::hctl_frame(0, uint8_t(mb.size()), mb)},
        {"HlltScopeFrame", 2, hllt_scope, 1006, Sim_Tcp_Drive::hllt_reply(mb)},
        {"HlltReply", 2, {0xFE, 0x03, 0xFF, 0x00, 0x01}, 1026, Sim_Tcp_Drive::hllt_reply(mb)},
        {"HltScopePacket", 3, hlt_packet, HLT_SCOPE_PACKET_SIZE, Sim_Tcp_Drive::hlt_reply(mb)},
        {"HltReply", 3, {0xFE, 0x7F, 0x00, 0x01}, 129, Sim_Tcp_Drive::hlt_reply(mb)},
    };
}

INSTANTIATE_TEST_SUITE_P(Links, HeadStillShort, ::testing::ValuesIn(head_cases()),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
