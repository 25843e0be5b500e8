// The settings record, the factory, gap filling, the notice targets, the identification
// frame, the connection worker and the scope types the links fill.
#include "Communication/CCOMINF.h"
#include "Communication/CCOMM_Worker_Thread.h"
#include "Communication/COMM_FACTORY.h"
#include "Communication/Comm_Records.h"
#include "Communication/MD_RTU_FRAME_2B0E.h"
#include "stream/CINTERPOLATION.h"
#include "stream/COMM_NOTIFY.h"
#include "stream/CQueue_Short.h"
#include "stream/CSCOPE_PACKET_PARSER.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/app/Log_Fixture.h"
#include "tests/sim/Sim_Drive.h"

#include <gtest/gtest.h>

namespace {

TEST(CCOMINF, ComTextByType)
{
    CCOMINF c;
    c.nPort = 502;
    c.tcp_ip = "192.168.1.5";
    c.nCOMM_Type = 5;
    // nPort serves both forms: it is the COM number for type 5 and the TCP port for type 10. The
    // COM text ends in a space, which the comparison includes.
    EXPECT_EQ(c.Get_Com_Text(), "COM502 ");
    c.nCOMM_Type = 10;
    EXPECT_EQ(c.Get_Com_Text(), "IP:192.168.1.5:502");
    CCOMINF copy;
    copy = c;
    const CCOMINF& self = copy;   // a self-assignment the compiler does not flag as a typo
    copy = self;
    EXPECT_EQ(copy.Get_Com_Text(), "IP:192.168.1.5:502");
    EXPECT_FALSE(c.Save_To_Properties());
    EXPECT_EQ(Comm_Type_Short_Text(4), "HCTL");
}

TEST(CCOMINF, InfoTextIsTraced)
{
    commtest::Log_Env log;
    CCOMINF c;
    c.nPort = 3;
    c.nStat = 1;
    c.nPtrl = 6;
    c.nBaud = 5;
    c.nCOMM_Type = 1;
    c.bDoComTypeSwitch = true;
    // The call both returns the text and logs it. The prefix goes to the log alone, so the
    // returned string starts straight at the record's name, and log must exist before the call.
    const std::string t = c.Get_Info_Text("pre");
    EXPECT_EQ(t, "CCOMINF nPort=3, nStat=1, nPtrl=6, nBaud=5, nCOMM_Type=1, nHW_CN_Port=0, nSP_ID=0, "
                 "bDoComTypeSwitch=1, tcp_ip=");
    EXPECT_NE(log.text().find("pre ======>>>"), std::string::npos);
}

TEST(CommRecords, PackLength)
{
    COMMGR_Pack_Header_DS h;
    h.nFunctionID = 0x0107;
    h.nDataLen = 20;
    // For function 0x0107 the length is the data plus 12: 20 + 12 = 32.
    EXPECT_TRUE(h.Calc_Pack_Length());
    EXPECT_EQ(h.nPackLen, 32);
    h.nFunctionID = 0x0105;
    // A refused function id leaves nPackLen as the previous call set it, so the 32 below is a
    // stale value and only the return value tells.
    EXPECT_FALSE(h.Calc_Pack_Length());
    EXPECT_EQ(h.nPackLen, 32);
    h.nFunctionID = 0x0100;
    // nDataLen is still 20 here, so a result of 10 shows that the length for 0x0100 does not
    // depend on it.
    EXPECT_TRUE(h.Calc_Pack_Length());
    EXPECT_EQ(h.nPackLen, 10);
}

TEST(CommFactory, TypesWithoutClassGiveNothing)
{
    commtest::Log_Env log;   // the links log their creation
    COMM_FACTORY f;
    // The ids that have a class are not one unbroken range: 3 has none, though 2 and 4 do.
    for (int t : {0, 3, 12, -1}) EXPECT_EQ(f.Create_Comm(t), nullptr) << t;
    // The two Modbus/TCP links: both report type 5, closed until opened.
    for (int t : {5, 11}) {
        BASE_COMM* s = f.Create_Comm(t);
        ASSERT_NE(s, nullptr) << t;
        // Id 11 also reports type 5, so nComType cannot be used to get back the id a link was
        // created with.
        EXPECT_EQ(s->nComType, 5) << t;
        EXPECT_EQ(s->Get_Max_Retry(), 3) << t;
        EXPECT_FALSE(s->bOpen) << t;
        EXPECT_TRUE(s->bRTU_Mode) << t;
        EXPECT_FALSE(s->InitCom(1, 0, 0)) << t;
        f.Free_Comm(s);
    }
    // The streaming serial link and the two TCP stream links.
    for (int t : {4, 9, 10}) {
        BASE_COMM* s = f.Create_Comm(t);
        ASSERT_NE(s, nullptr) << t;
        EXPECT_EQ(s->nComType, t == 9 ? 10 : t) << t;   // the HLT link keeps the stream link's type
        EXPECT_EQ(s->Get_Max_Retry(), 3) << t;
        EXPECT_TRUE(s->Is_Com_Failed()) << t;
        f.Free_Comm(s);
    }
    BASE_COMM* m = f.Create_Comm(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nComType, 1);
    EXPECT_EQ(m->Get_Max_Retry(), 1);
    BASE_COMM* h = f.Create_Comm(2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->nComType, 2);
    EXPECT_EQ(h->Get_Max_Retry(), 3);
    f.Free_Comm(m);
    f.Free_Comm(h);
    // Freeing null has to do nothing; the check is that the test survives it.
    f.Free_Comm(nullptr);
}

// Gap filling logs: its log goes to a temporary folder.
class Interpolation : public Log_Fixture {};

TEST_F(Interpolation, StraightLineFill)
{
    // Channels count from 0: queue 0 takes channel 0's values around the gap.
    CSCOPE_PACKET_PARSER parser;
    ASSERT_TRUE(parser.initAllocation(1));
    parser.Clear_Buffer();
    parser.Decide_CH_Get_Func(0, false);
    CQueue_Short q;
    ASSERT_TRUE(q.Create_Buffer(64));
    CQueue_Short* queues[1] = {&q};
    CINTERPOLATION ip;
    ip.Reset(1);
    ip.Setup(true, 2, 0);
    // Last sample before the gap: channel 0 = 0.
    EXPECT_EQ(ip.Fill_Gap_Samples(7, 1, 8, &parser, queues), 0);
    ip.Set_Lost_Pkt_Num(1);
    const uint8_t v90[4] = {90, 0, 0, 0};
    parser.Copy_Packet_4(v90);
    // Eight missing samples between 0 and 90 make nine steps of 90 / 9 = 10, so 10, 20 up to 80
    // are queued and neither end value is. Tag 0 marks them as filler.
    EXPECT_EQ(ip.Fill_Gap_Samples(0, 1, 8, &parser, queues), 8);
    ASSERT_EQ(q.nCount, 8);
    for (int i = 0; i < 8; ++i) {
        double v;
        uint8_t tag;
        q.Get_At(i, v, tag);
        EXPECT_EQ(v, 10.0 * (i + 1));
        EXPECT_EQ(tag, 0);
    }
}

TEST_F(Interpolation, ModesAndSwitches)
{
    CQueue_Short q;
    q.Create_Buffer(64);
    CQueue_Short* queues[1] = {&q};
    CINTERPOLATION ip;
    ip.Reset(1);
    ip.Setup(false, 1, 7);
    // While filling is switched off the lost count is not even stored, so the 5 cannot cause a
    // fill later.
    ip.Set_Lost_Pkt_Num(5);
    EXPECT_EQ(ip.nLostPktNum, 0);
    EXPECT_EQ(ip.Fill_Gap(0, 1, 4, nullptr, queues), 0);

    ip.Setup(true, 1, 7);
    ip.Fill_Gap(3, 1, 4, nullptr, queues);
    ip.Set_Lost_Pkt_Num(1);
    // Mode 1 repeats the third Setup argument: one lost packet of 4 samples gives four times 7.
    EXPECT_EQ(ip.Fill_Gap(0, 1, 4, nullptr, queues), 4);
    double v;
    uint8_t tag;
    q.Get_At(0, v, tag);
    EXPECT_EQ(v, 7.0);

    // Mode 2 without channel values fills zeros; a small difference gives step 0.
    ip.Setup(true, 2, 0);
    ip.Fill_Gap(3, 1, 4, nullptr, queues);
    ip.Set_Lost_Pkt_Num(2);
    EXPECT_EQ(ip.Fill_Gap(0, 1, 4, nullptr, queues), 8);
    // The 8 zeros (2 packets of 4 samples) stand behind the 4 sevens from before, so index 11 is
    // the last of 12.
    q.Get_At(11, v, tag);
    EXPECT_EQ(v, 0.0);

    ip.Reset(0);
    EXPECT_FALSE(ip.bReady);
    EXPECT_TRUE(ip.pdGapStart.empty());
    // More channels than the arrays hold never reach past them.
    ip.Set_Lost_Pkt_Num(1);
    // Eight channels are asked for while queues holds one pointer and Reset(0) left no channels.
    // The result counts samples per channel, 1 packet of 1 sample, not entries queued.
    EXPECT_EQ(ip.Fill_Gap(0, 8, 1, nullptr, queues), 1);
}

TEST(CommNotify, TargetsOnlyWhenComplete)
{
    platform::QueueTarget a, b;
    COMM_NOTIFY n;
    // A message number of 0 leaves this target incomplete, so nothing is posted to it in the whole
    // test, not even by Notify_All.
    n.Set_Notify_Window(a.handle(), 0);
    n.Set_Data_Notify_Window(b.handle(), 500);
    n.Post_Notify(1, 2);
    EXPECT_EQ(a.size(), 0u);
    n.Post_Data_18(42);
    EXPECT_TRUE(commtest::has_msg(commtest::drain(b), 500, 18, 42));
    n.Set_Data_On(false);
    n.Post_Data_883A();
    EXPECT_EQ(b.size(), 0u);
    n.Notify_All();   // the data target still gets 0x883D
    auto got = commtest::drain(b);
    EXPECT_TRUE(commtest::has_msg(got, 500, 0x883D, 0));
    EXPECT_EQ(a.size(), 0u);
}

TEST(IdFrame, ParseAndLookup)
{
    const uint8_t r[] = {1, 0x2B, 0x0E, 1, 0x83, 0, 0, 3, 0x00, 3, 'A', 'B', 'C', 0x01, 4, 'W', 'X', 'Y', 'Z',
                         0x01, 1, 'Q', 0xAA, 0xBB};
    MD_RTU_FRAME_2B0E f;
    // Byte 7 gives the number of objects, which follow from offset 8 as id, length and value.
    // Three are read, and the two bytes left over do not fail the parse.
    ASSERT_TRUE(f.Parse(r, sizeof r));
    EXPECT_EQ(f.To_String(0x01), "WXYZ");   // the first of two with that id
    EXPECT_EQ(f.To_String(0x05), "");
    EXPECT_EQ(f.nObjNum, 3);

    const uint8_t none[] = {1, 0x2B, 0x0E, 1, 0x83, 0, 0, 0};
    ASSERT_TRUE(f.Parse(none, sizeof none));
    // Id 0 was "ABC" in the frame before, so the empty text also shows that Parse drops the
    // objects of an earlier frame.
    EXPECT_EQ(f.To_String(0), "");

    const uint8_t exc[] = {1, 0xAB, 0x02};
    // 0xAB is 0x2B with bit 7 set, the exception form; the byte after it is the exception code.
    EXPECT_FALSE(f.Parse(exc, 3));
    EXPECT_EQ(f.nExcCode, 2);
    EXPECT_EQ(f.ErrText, "Modbus response error function codes! function_code=0xAB, exception_code=0x2, ");

    const uint8_t short9[] = {1, 0x2B, 0x0E, 1, 0x83, 0, 0, 1, 0x00};
    // One object is announced but the frame ends after its id, so parsing has to stop before it
    // reads a length.
    EXPECT_FALSE(f.Parse(short9, 9));
    EXPECT_EQ(f.ErrText, "object start pos >= source data size");

    std::vector<uint8_t> big = {1, 0x2B, 0x0E, 1, 0x83, 0, 0, 1, 0x00, 0xC8};
    big.resize(10 + 100, 'a');
    // The object claims 0xC8 = 200 bytes and only 100 follow. With exactly 200 the parse below
    // succeeds, so a value may end on the frame's last byte.
    EXPECT_FALSE(f.Parse(big.data(), int(big.size())));
    EXPECT_EQ(f.ErrText, "object size  >= source data size");
    big.resize(10 + 200, 'a');
    ASSERT_TRUE(f.Parse(big.data(), int(big.size())));
    EXPECT_EQ(f.To_String(0).size(), 200u);

    const uint8_t other[] = {1, 0x03, 0x02};
    EXPECT_FALSE(f.Parse(other, 3));
    EXPECT_EQ(f.ErrText, "Read Modbus response function code doesn't match! function_code=0x3 . ");
}

TEST(IdFrame, PrivateObjectsAreUnscrambled)
{
    auto scrambled = sim::Drive_Model::scramble("SERIAL-0042", 0xBEEF);
    std::vector<uint8_t> r = {1, 0x2B, 0x0E, 4, 0x83, 0, 0, 2, 0x80, uint8_t(scrambled.size())};
    r.insert(r.end(), scrambled.begin(), scrambled.end());
    // The object's length includes its two seed bytes, high byte first: 0x12, 0x34 is read as
    // 0x1234 and leaves no text.
    r.insert(r.end(), {0x81, 2, 0x12, 0x34});   // seed only
    MD_RTU_FRAME_2B0E f;
    ASSERT_TRUE(f.Parse(r.data(), int(r.size())));
    EXPECT_EQ(f.To_String(0x80), "SERIAL-0042");
    EXPECT_EQ(f.Objs[0].nSeed, 0xBEEF);
    EXPECT_EQ(f.To_String(0x81), "");
    EXPECT_EQ(f.Objs[1].nSeed, 0x1234);
    EXPECT_NE(f.Objs[1].nKey, 0);
    // One byte cannot hold a seed: an empty value, no fault.
    const uint8_t one[] = {1, 0x2B, 0x0E, 4, 0x83, 0, 0, 1, 0x90, 1, 0x55};
    ASSERT_TRUE(f.Parse(one, sizeof one));
    EXPECT_EQ(f.To_String(0x90), "");
}

TEST(WorkerThread, StopWorkIsBounded)
{
    CCOMM_Worker_Thread w;
    w.start(false);
    EXPECT_TRUE(w.Stop_Work(2000));
    EXPECT_EQ(w.nWorkState, 3);

    struct Stuck : CCOMM_Worker_Thread {
        void execute() override { Wait_Stop(60000); }   // never reports 3
    } s;
    s.start(false);
    // Stop_Work goes by the reported state, so an execute() that never sets 3 makes it return
    // false at its limit.
    EXPECT_FALSE(s.Stop_Work(50));
}

TEST(QueueShort, RingBehaviour)
{
    CQueue_Short q;
    q.Push(1.0);   // no buffer: ignored
    EXPECT_EQ(q.nCount, 0);
    ASSERT_TRUE(q.Create_Buffer(5));
    for (int i = 1; i <= 6; ++i) q.Push(i);
    EXPECT_EQ(q.nCount, 5);
    // The sixth push overwrote slot 0, so the oldest value is now 2 in slot 1. Get_At counts from
    // the oldest, Get_At_Slot from the start of the buffer.
    EXPECT_EQ(q.Get_Start_Index(), 1);
    double v;
    uint8_t t;
    q.Get_At(0, v, t);
    EXPECT_EQ(v, 2.0);

    double arr[12];
    for (int i = 0; i < 12; ++i) arr[i] = i;
    q.Reset();
    q.Push_Array(arr, 12);
    EXPECT_EQ(q.nCount, 5);
    // Of 12 values the last five, 7 to 11, remain, and the write position is 12 % 5 = 2.
    EXPECT_EQ(q.nWrite, 2);
    q.Get_At(0, v, t);
    EXPECT_EQ(v, 7.0);
    EXPECT_FALSE(q.Get_At_Slot(-1, v, t));
    EXPECT_FALSE(q.Get_At_Slot(5, v, t));
    EXPECT_EQ(q.Seek(1), 8.0);
    // Seek returned the same 8, so it places the read position on the sample without stepping past
    // it.
    EXPECT_EQ(q.Read_Next(), 8.0);
    q.nRead = 0;
    // Stepping back from slot 0 wraps to the last slot, 4.
    q.Read_Prev();
    EXPECT_EQ(q.nRead, 4);
    for (int i = 0; i < 3; ++i) q.Read_Next2_Tag();
    // The second read position moves apart from nRead: three reads and a rewind of three bring it
    // back to 0.
    q.Rewind2(3);
    EXPECT_EQ(q.nRead2, 0);
    q.nRead2 = 7 % 5;
    CQueue_Short c;
    c.Assign(q);
    // The source stands at 7 % 5 = 2, yet the copy starts at 0: Assign carries over the write
    // position but not this one.
    EXPECT_EQ(c.nRead2, 0);
    EXPECT_EQ(c.nWrite, q.nWrite);
    // With 4 and 3 the call returns true and still empties the queue, so true does not mean that
    // samples remain.
    EXPECT_TRUE(q.Sew_Data_Queue(q.nCount - 1, 3));
    EXPECT_EQ(q.nCount, 0);
    q.Push_Array(arr, 5);
    // With 0 and 3 the oldest three of the five samples stay: 0, 1 and 2.
    EXPECT_TRUE(q.Sew_Data_Queue(0, 3));
    EXPECT_EQ(q.nCount, 3);
    q.Get_At(2, v, t);
    EXPECT_EQ(v, 2.0);
}

TEST(SampleRecord, LoadersAndGetters)
{
    SCOPE_SAMPLE_DS ds;
    ds.Clear_Bytes();
    for (auto& b : ds.Bytes) b = 0xEE;
    const uint8_t nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ds.Load_Bytes_9(nine);
    // The nine bytes land in Bytes[1] to Bytes[9]; the 0xEE on both sides shows that nothing else
    // was written.
    EXPECT_EQ(ds.Bytes[0], 0xEE);
    EXPECT_EQ(ds.Bytes[9], 9);
    EXPECT_EQ(ds.Bytes[10], 0xEE);
    ds.Set_Channel(1, 0, false);
    // Offset 0 is Bytes[1], low byte first: 1, 2 gives 0x0201. With the last argument true four
    // bytes are taken instead of two.
    EXPECT_EQ(ds.Get_CH_Value(1), 0x0201);
    ds.Set_Channel(1, 0, true);
    EXPECT_EQ(ds.Get_CH_Value(1), 0x04030201);
    const uint8_t neg[4] = {0xFE, 0xFF, 0, 0};
    ds.Load_Bytes_4(neg);
    ds.Set_Channel(2, 0, false);
    // The two-byte value is signed: 0xFFFE reads as -2, not 65534.
    EXPECT_EQ(ds.Get_CH_Value(2), -2);
    EXPECT_FALSE(ds.Set_Channel(3, 47, true));
    // A channel that was never set reads as 0.
    EXPECT_EQ(ds.Get_CH_Value(9), 0);
}

} // namespace
