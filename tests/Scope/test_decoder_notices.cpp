// The decoder's notices and point counting, the serial kinds through the value readers,
// the stop condition, the scope type table and the controller's channel array.
#include "Scope/CSCOPE_MANAGER.h"
#include "stream/CSCOPE_PACKET_PARSER.h"
#include "stream/CSCOPE_STOP_CONDITION_V2.h"
#include "tests/Scope/decoder_rig.h"

#include <climits>
#include <thread>

using dectest::Bytes;
using dectest::Rig;
using dectest::tags;
using dectest::values;

// Each block builds its own Rig, so message counts and queues start fresh; SCOPED_TRACE names the
// block when a check inside it fails.
TEST(DecoderNotices, PointsRepliesAndRefusals)
{
    {
        SCOPED_TRACE("160-row frames with nDataSize 300: a notice after every second frame");
        Rig r;
        ASSERT_TRUE(r.hllt(827, {"int16"}, {20}, 160));
        // The points add up over the frames until they reach the size: 160 is below 300, 320 is
        // not, so frames 2 and 4 give a notice. Each notice carries 320, which shows that the
        // count restarts from 0 and does not keep the 20 points above 300.
        r.dec().Set_Data_Size(300);
        // 160 rows of one int16 channel make 320 bytes.
        const std::vector<uint8_t> f(320, 0);
        for (int s = 0; s < 4; ++s) ASSERT_TRUE(r.hlt(s, 0x20, f));
        const auto m = r.msgs();
        EXPECT_EQ(Rig::count_of(m, SCP_DEC_DATA), 2);
        EXPECT_EQ(Rig::count_of(m, SCP_DEC_DATA, 320), 2);
    }
    {
        SCOPED_TRACE("nDataSize 0: a notice after every packet");
        Rig r;
        ASSERT_TRUE(r.hllt(827, {"int16"}, {20}, 2));
        // With a size of 0 the points of any packet are enough, so three packets of 2 rows give
        // three notices of 2 points.
        r.dec().Set_Data_Size(0);
        for (int s = 0; s < 3; ++s) ASSERT_TRUE(r.hlt(s, 0x20, std::vector<uint8_t>(4, 0)));
        EXPECT_EQ(Rig::count_of(r.msgs(), SCP_DEC_DATA, 2), 3);
    }
    {
        SCOPED_TRACE("a reply on link type 2 while running; kind 16 before it announces no loss");
        Rig r;
        r.channels(4);
        r.w.ScpType = 505;
        ASSERT_TRUE(r.dec().resetScpDecoder(&r.w));
        // Marks the scope as running, the state in which a reply also raises
        // SCP_DEC_REPLY_WHILE_RUN.
        r.dec().nScopeRun = 1;
        const std::vector<uint8_t> rep{1, 3, 2, 0, 5};
        dectest::Exact e(rep);
        ASSERT_TRUE(r.dec().Decode(2, 8, 0, 0, e.p.get(), 5, r.reply, r.count));
        EXPECT_EQ(r.count, 5);
        EXPECT_EQ(r.dec().Interp.nLostPktNum, 1);
        // Cleared by hand, so that the check after the second reply shows whether that reply
        // counted a loss of its own.
        r.dec().Interp.nLostPktNum = 0;
        Bytes lscp;
        // The words stand in the order of channels 0, 2, 1, 3, so channel 2 reads 2 and channel 1
        // reads 3. The last byte follows the four channel words and goes into none of the queues
        // checked below.
        lscp.put<int16_t>(1).put<int16_t>(2).put<int16_t>(3).put<int16_t>(4).put<uint8_t>(9);
        ASSERT_TRUE(r.serial(0, 16, lscp.b));
        ASSERT_TRUE(r.dec().Decode(2, 8, 0, 0, e.p.get(), 5, r.reply, r.count));
        EXPECT_EQ(r.dec().Interp.nLostPktNum, 0);
        const auto m = r.msgs();
        // Both replies are announced: the kind 16 packet stops only the loss count, not the
        // notice.
        EXPECT_EQ(Rig::count_of(m, SCP_DEC_REPLY_WHILE_RUN, 1), 2);
        EXPECT_EQ(Rig::count_of(m, SCP_DEC_KIND16, 16), 1);
        // Channel values of the label packet, in the pair-word layout.
        EXPECT_EQ(values(r.q(0)), std::vector<double>{1});
        EXPECT_EQ(values(r.q(2)), std::vector<double>{2});
        EXPECT_EQ(values(r.q(1)), std::vector<double>{3});
    }
    {
        SCOPED_TRACE("a scope packet before binding, and after the controller's channels go");
        Rig r;
        r.channels(2);
        ASSERT_FALSE(r.hlt(0, 0x20, std::vector<uint8_t>(4, 0)));
        ASSERT_TRUE(r.hllt(827, {"int16", "int16"}, {20, 20}, 1));
        ASSERT_TRUE(r.hlt(0, 0x20, std::vector<uint8_t>(4, 0)));
        ASSERT_TRUE(r.w.InitCH(3));   // frees the items the decoder was bound to
        // The decoder must let go of its queue pointers together with the channels, or the next
        // packet would be written into freed queues.
        EXPECT_FALSE(r.dec().bReady);
        EXPECT_TRUE(r.dec().pCH_Que.empty());
        ASSERT_FALSE(r.hlt(1, 0x20, std::vector<uint8_t>(4, 0)));
        // One notice for the packet before binding and one for the packet after InitCH, each
        // carrying the refused kind 0x20.
        EXPECT_EQ(Rig::count_of(r.msgs(), SCP_DEC_NOT_READY, 0x20), 2);
        ASSERT_TRUE(r.w.Free_CH());
        EXPECT_EQ(r.w.Get_CH_Count(), 0);
        EXPECT_EQ(r.w.Get_CH(0), nullptr);
    }
    {
        SCOPED_TRACE("HLT scope types have no rate: the reset fails and refuses packets");
        Rig r;
        r.channels(2);
        // Type 908 has no row in the scope type table, so no rate can be found for it.
        r.w.ScpType = 908;
        EXPECT_FALSE(r.dec().resetScpDecoder(&r.w));
        EXPECT_EQ(r.dec().Get_Err_Msg(), "Get scope rate HZ failed!");
        EXPECT_FALSE(r.dec().bReady);
    }
}

// Serial kinds: sets through the value readers, skipped first packets, dropped packets,
// lost counts with interpolation and their notice.
TEST(DecoderSerial, KindsThroughReaders)
{
    // One rig serves all kinds in turn, so the sample counts below build on each other: channel 0
    // goes from 8 to 32, channel 1 from 8 through 32 to 48. A packet added in between shifts every
    // later count and sequence number.
    Rig r;
    r.channels(4);
    r.w.ScpType = 505;
    ASSERT_TRUE(r.dec().resetScpDecoder(&r.w));
    // Far more points than this test sends, so no data notice mixes with the messages checked
    // below.
    r.dec().Set_Data_Size(100000);
    // Kind 9: 8 sets of 8 bytes, channels 0 to 3 at bytes 0, 4, 2, 6.
    Bytes k9;
    // Written in byte order, which is channel 0, 2, 1, 3. The last set (s = 7) therefore gives 7,
    // 27, -7 and 37.
    for (int s = 0; s < 8; ++s) k9.put<int16_t>(int16_t(s)).put<int16_t>(int16_t(20 + s)).put<int16_t>(-s).put<int16_t>(int16_t(30 + s));
    ASSERT_TRUE(r.serial(0, 9, k9.b));
    EXPECT_EQ(values(r.q(0))[7], 7);
    EXPECT_EQ(values(r.q(2))[7], 27);
    EXPECT_EQ(values(r.q(1))[7], -7);
    EXPECT_EQ(values(r.q(3))[7], 37);
    EXPECT_EQ(r.dec().nPoints, 8);

    // Kind 25: the first three after a reset are skipped; then sequence 5 → 7 loses one.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.serial(i, 25, k9.b));
    EXPECT_EQ(r.q(0).nCount, 8);
    // The first packet taken after the skipped ones starts the sequence: the step from 2 to 5 is
    // neither filled nor reported as lost.
    ASSERT_TRUE(r.serial(5, 25, k9.b));
    ASSERT_TRUE(r.serial(7, 25, k9.b));
    EXPECT_EQ(r.q(0).nCount, 8 + 8 + 8 + 8);   // 8 filled (zeros, mode 0)
    // Index 16 is the first filled sample, after 8 of kind 9 and 8 of sequence 5. Tag 0 marks a
    // filled sample, tag 1 a received one.
    EXPECT_EQ(tags(r.q(0))[16], 0);
    EXPECT_EQ(Rig::count_of(r.msgs(), SCP_DEC_LOST, 1), 1);

    // Kind 26: channels 1 and 3 get 0.0 once per set.
    Bytes k26;
    // A set is only two words here, for channels 0 and 2, so 16 sets fit in 64 bytes.
    for (int s = 0; s < 16; ++s) k26.put<int16_t>(5).put<int16_t>(6);
    ASSERT_TRUE(r.serial(8, 26, k26.b));
    // Sequence 8 follows 7 directly, so nothing is filled and only the 16 sets are added to the 32
    // samples held.
    EXPECT_EQ(r.q(1).nCount, 32 + 16);
    EXPECT_EQ(values(r.q(1)).back(), 0.0);
    EXPECT_EQ(values(r.q(2)).back(), 6.0);

    // A dropped packet vanishes without a notice.
    r.dec().nDropPktNum = 1;
    ASSERT_TRUE(r.serial(9, 26, k26.b));
    EXPECT_EQ(r.q(1).nCount, 48);
    // Reading the messages also takes them out, so the lost notice read above is no longer here.
    EXPECT_TRUE(r.msgs().empty());
}

// The interpolation fills a gap of more samples than a queue holds without writing past
// its ring: the queue keeps its capacity of the gap.
TEST(DecoderSerial, InterpolationGapCapped)
{
    Rig r;
    // Queues of 32 samples, far fewer than the 189 × 16 = 3024 samples of the gap below.
    r.channels(4, 32);
    r.w.ScpType = 505;
    ASSERT_TRUE(r.dec().resetScpDecoder(&r.w));
    // Mode 1 fills with the given value, 42 here, which differs from the packet's own samples
    // (bytes 01 01, so 257).
    r.dec().Setup_Interpolation(true, 1, 42);
    std::vector<uint8_t> k12(16 * 8, 1);
    // These three are the skipped first packets; sequence 10 is then the first one stored.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.serial(i, 12, k12));
    ASSERT_TRUE(r.serial(10, 12, k12));
    ASSERT_TRUE(r.serial(200, 12, k12));   // 189 lost × 16 sets
    ASSERT_EQ(r.q(0).nCount, 32);
    const auto t = tags(r.q(0));
    const auto v = values(r.q(0));
    // The last packet's 16 sets push out the older half of the full queue, leaving the newest 16
    // filled samples in front of them.
    for (int i = 0; i < 16; ++i) {   // the end of the fill, then the packet's sets
        EXPECT_EQ(t[size_t(i)], 0);
        EXPECT_EQ(v[size_t(i)], 42.0);
        EXPECT_EQ(t[size_t(16 + i)], 1);
    }
}

// The stop condition: reported once, nCountLimit samples after the trigger.
TEST(StopCondition, Table)
{
    struct Step {
        int ch;
        double v;
        bool report;
    };
    struct Case {
        const char* name;
        int op;
        double threshold, last_ms, khz;
        std::vector<Step> steps;
    };
    // Op 0 triggers at or above the threshold, op 1 on the exact value, op 2 on a value below it.
    // The wait is last_ms × khz samples: 0.3 ms at 10 kHz is 3, so the third 50 on channel 0 after
    // the trigger reports, although 50 itself does not meet the condition.
    const Case cases[] = {
        {"last 0: at the trigger", 0, 5, 0, 10, {{0, 4, false}, {0, 5, true}, {0, 9, false}}},
        {"equal never near", 1, 100, 0, 1, {{0, 99.5, false}, {0, 100.5, false}, {0, 100, true}}},
        {"other channels neither trigger nor count", 2, 0, 0.3, 10,
         {{1, -5, false}, {0, -1, false}, {1, 0, false}, {0, 50, false}, {0, 50, false}, {0, 50, true}}},
        {"not a number never matches", 0, 0, 0, 1, {{0, std::nan(""), false}, {0, 1, true}}},
        {"unknown op", 7, 0, 0, 1, {{0, 0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new condition for each case, as a trigger or a report already made would carry over
        // into the next one.
        CSCOPE_STOP_CONDITION_V2 s;
        s.Setup(true, 0, c.op, c.threshold, c.last_ms);
        s.Set_Rate(c.khz);
        for (const auto& st : c.steps) EXPECT_EQ(s.Check_Stop(st.ch, st.v), st.report) << st.v;
    }
    CSCOPE_STOP_CONDITION_V2 s;
    s.Setup(true, 0, 0, 1, 2000);
    s.Set_Rate(10);
    EXPECT_EQ(s.nCountLimit, 20000);
    // The 848 rate (99,999.999 kHz) with a long lasting time stays within 32 bits.
    s.Setup(true, 0, 0, 1, 30000);
    s.Set_Rate(99999999 / 1000.0);
    // 30000 ms × 99,999.999 kHz is about 3.0e9 samples, above INT_MAX (2,147,483,647), so the
    // limit is held at the end of the range instead of wrapping.
    EXPECT_EQ(s.nCountLimit, INT_MAX);
    s.Setup(true, 0, 0, 1, -30000);
    s.Set_Rate(99999999 / 1000.0);
    EXPECT_EQ(s.nCountLimit, INT_MIN);
}

// A change made through Get_Stop_Condition during a run applies from the next sample.
TEST(StopCondition, ChangeDuringRun)
{
    Rig r;
    r.channels(4);
    r.w.ScpType = 505;
    // Set up but switched off: the first packet's samples of 200 pass the threshold of 100 and
    // still report nothing.
    r.dec().Get_Stop_Condition().Setup(false, 0, 0, 100, 0);
    ASSERT_TRUE(r.dec().resetScpDecoder(&r.w));
    Bytes k9;
    for (int s = 0; s < 8; ++s) k9.put<int16_t>(int16_t(200)).put<int16_t>(0).put<int16_t>(0).put<int16_t>(0);
    ASSERT_TRUE(r.serial(0, 9, k9.b));
    EXPECT_EQ(Rig::count_of(r.msgs(), SCP_DEC_STOP_REACHED), 0);
    r.dec().Get_Stop_Condition().Setup(true, 0, 0, 100, 0);
    ASSERT_TRUE(r.serial(0, 9, k9.b));
    ASSERT_TRUE(r.serial(0, 9, k9.b));
    // Sixteen samples meet the condition after the change, yet only the first one reports.
    EXPECT_EQ(Rig::count_of(r.msgs(), SCP_DEC_STOP_REACHED, 0), 1);
}

TEST(ScopeTypeTable, Rows)
{
    struct Row {
        int type, rate, chs, cmd;
        const char* name;
    };
    // Rates are in Hz. Types 503 and 826 share rate and name but not channel count, and 201 and
    // 202 differ only in name, so a row can be told only by its type.
    const Row rows[] = {{503, 10000, 8, 4, "10K"},   {848, 99999999, 16, 65535, "DK"}, {820, 500, 16, 65535, "0.5K"},
                        {826, 10000, 16, 65535, "10K"}, {827, 20000, 16, 65535, "20K"}, {201, 8000, 4, 2, "OLD8K"},
                        {202, 8000, 4, 2, "8K"},     {552, 4000, 2, 3, "4K"},          {562, 16000, 2, 3, "16K"},
                        {507, 25000, 4, 1, "25K"},   {404, 4000, 8, 4, "4K"},          {411, 1000, 4, 1, "LOW"}};
    for (const auto& w : rows) {
        SCOPED_TRACE(w.type);
        int32_t rate = 0, chs = 0, cmd = 0;
        // Text already in the string must be replaced, not added to.
        std::string name = "old text";
        ASSERT_TRUE(CSCOPE_MANAGER::Spec_Rate_HZ(w.type, rate));
        ASSERT_TRUE(CSCOPE_MANAGER::Spec_Support_CH_Size(w.type, chs));
        ASSERT_TRUE(CSCOPE_MANAGER::Spec_P308_CMD(w.type, cmd));
        ASSERT_TRUE(CSCOPE_MANAGER::Spec_Name(w.type, name));
        EXPECT_EQ(rate, w.rate);
        EXPECT_EQ(chs, w.chs);
        EXPECT_EQ(cmd, w.cmd);
        EXPECT_EQ(name, w.name);
    }
    commtest::Log_Env log;
    // Taken before the failing look-ups and compared after them: a row must stay at its address,
    // since callers hold the pointer.
    const SCOPE_RATE_TYPE_ITEM* kept = CSCOPE_MANAGER::Get_Rate_Type_Item(503);
    for (int t : {0, -1, 908, 910, 920, 925}) {
        // A failed look-up must leave the caller's value alone; 77 would show a write.
        int32_t v = 77;
        EXPECT_FALSE(CSCOPE_MANAGER::Spec_Rate_HZ(t, v));
        EXPECT_EQ(v, 77);
        EXPECT_EQ(CSCOPE_MANAGER::Get_Rate_Type_Item(t), nullptr);
    }
    EXPECT_NE(log.text().find("CSCOPE_MANAGER::Spec_Rate_HZ"), std::string::npos);
    EXPECT_EQ(CSCOPE_MANAGER::Row_Count(), 34);
    EXPECT_EQ(CSCOPE_MANAGER::Get_Rate_Type_Item(503), kept);
    EXPECT_EQ(kept->Rate_HZ, 10000);
}

// Two threads asking first: the table is filled once (checked under the thread sanitizer).
TEST(ScopeTypeTable, FirstUseFromTwoThreads)
{
    const SCOPE_RATE_TYPE_ITEM* a = nullptr;
    const SCOPE_RATE_TYPE_ITEM* b = nullptr;
    std::thread t1([&] { a = CSCOPE_MANAGER::Get_Rate_Type_Item(411); });
    std::thread t2([&] { b = CSCOPE_MANAGER::Get_Rate_Type_Item(411); });
    // Both results are read only after the joins, so the plain pointers need no lock.
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(CSCOPE_MANAGER::Row_Count(), 34);
}

// The packet parser's pair-word layout.
TEST(PacketParser, PairWords)
{
    CSCOPE_PACKET_PARSER p;
    ASSERT_TRUE(p.initAllocation(9));
    p.Clear_Buffer();
    for (int i = 0; i < 4; ++i) p.Decide_CH_Get_Func(i, false);
    // Little-endian words 0x1234, 0x5678, 0x9ABC and 0xDEF0, for channels 0, 2, 1 and 3. Values
    // are signed: 0x9ABC is 39612 - 65536 = -25924.
    const uint8_t set[8] = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE};
    p.Copy_Packet_8(set);
    EXPECT_EQ(p.Get_CH_Value(0), 0x1234);
    EXPECT_EQ(p.Get_CH_Value(2), 0x5678);
    EXPECT_EQ(p.Get_CH_Value(1), -25924);
    EXPECT_EQ(p.Get_CH_Value(3), -8464);
    // As a 32-bit channel, 0 also takes the word after its own, which is channel 2's, as the high
    // half. The new width applies to the set already copied.
    p.Decide_CH_Get_Func(0, true);
    EXPECT_EQ(p.Get_CH_Value(0), 0x56781234);
    // In the HLT layout channel 6 reads from the same position as channel 2.
    p.Decide_CH_Get_Func_HLT(6, false);
    EXPECT_EQ(p.pValuePos[6], p.pValuePos[2]);
    p.Decide_CH_Get_Func(8, true);   // no ninth position: reads 0
    EXPECT_EQ(p.Get_CH_Value(8), 0);
    const uint8_t four[4] = {1, 0, 2, 0};
    p.Copy_Packet_4(four);
    EXPECT_EQ(p.Get_CH_Value(1), -25924);   // bytes 4 to 7 kept
}
