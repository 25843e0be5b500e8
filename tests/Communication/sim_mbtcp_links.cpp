// The two Modbus/TCP links against the simulated drive on loopback: the Modbus/TCP link
// on the MBAP framing, the multi-axis Ethernet link on the RTU-over-TCP framing.
#include "Communication/COMM_MBTCP.h"
#include "Communication/COMM_MBTCP_HLLT.h"
#include "app/ErrMsg.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <thread>

using sim::Fault;
using sim::Fault_Spec;
using sim::Mbtcp_Framing;
using sim::Sim_Mbtcp_Drive;
using Bytes = std::vector<uint8_t>;

namespace {

template <class Link>
struct Rig {
    commtest::Log_Env log;
    Sim_Mbtcp_Drive drive;
    Link link;
    explicit Rig(Mbtcp_Framing f) : drive(f, 1)
    {
        EXPECT_TRUE(drive.start());
        EXPECT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port()));
        EXPECT_TRUE(drive.wait_client());
    }
    Bytes last_frame()
    {
        auto f = drive.frames();
        return f.empty() ? Bytes{} : f.back();
    }
};

struct Mbtcp : Rig<COMM_MBTCP> {
    Mbtcp() : Rig(Mbtcp_Framing::MBAP) {}
};
struct RtuTcp : Rig<COMM_MBTCP_HLLT> {
    RtuTcp() : Rig(Mbtcp_Framing::RTU_TCP) {}
};

Bytes with_crc(Bytes b)
{
    const uint16_t c = sim::crc16(b.data(), b.size());
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
    return b;
}

// ---------------- Modbus/TCP ----------------
TEST(MbtcpLink, RequestFramesOnTheWire)
{
    Mbtcp r;
    uint16_t w[16] = {};
    r.drive.model().set_reg(1, 0x0300, 0x1234);
    ASSERT_TRUE(r.link.Read_N(255, 0x0300, 2, w)) << r.link.Get_Err_Msg();
    EXPECT_EQ(r.last_frame(), (Bytes{0, 0, 0, 0, 0, 6, 0xFF, 0x03, 0x03, 0x00, 0x00, 0x02}));
    EXPECT_EQ(w[0], 0x1234);
    EXPECT_EQ(r.link.TX_MB_Size, 6);
    EXPECT_EQ(r.link.TX_OG_Size, 12);
    const uint16_t three[3] = {1, 2, 0x0300};
    ASSERT_TRUE(r.link.Write_N(1, 0x10, 3, three));
    EXPECT_EQ(r.last_frame(), (Bytes{0, 0, 0, 0, 0, 13, 1, 0x10, 0, 0x10, 0, 3, 6, 0, 1, 0, 2, 3, 0}));
    ASSERT_TRUE(r.link.Read_CFG(1, 0x0105, 4, w));
    EXPECT_EQ(r.last_frame(), (Bytes{0, 0, 0, 0, 0, 6, 1, 0xF0, 0x01, 0x05, 0x00, 0x10}));
    const uint16_t blk[2] = {0x1234, 0xABCD};
    ASSERT_TRUE(r.link.DownLoad(1, 0x6E, 0x0010, 2, blk));
    EXPECT_EQ(r.last_frame(), (Bytes{0, 0, 0, 0, 0, 0x0A, 1, 0xF5, 7, 0x6E, 0, 0x10, 0x12, 0x34, 0xAB, 0xCD}));
    ASSERT_TRUE(r.link.UpLoad(1, 0x6E, 0x0010, 2, w));
    EXPECT_EQ(r.last_frame(), (Bytes{0, 0, 0, 0, 0, 7, 1, 0xF6, 4, 0x6E, 0, 0x10, 2}));
    EXPECT_EQ(w[0], 0x1234);
    EXPECT_EQ(w[1], 0xABCD);
    uint16_t a, b, c;
    ASSERT_TRUE(r.link.Read_DeviceID(1, a, b, c));
    EXPECT_EQ(r.last_frame(), (Bytes{0, 0, 0, 0, 0, 6, 1, 0x67, 0x00, 0x12, 0x00, 0x03}));
    EXPECT_EQ(a, r.drive.model().id_words[0]);
    EXPECT_EQ(c, 0x0190);   // a low byte of 0x80 or more leaves the high byte alone
    const uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    uint8_t back[512] = {};
    int n = 512;
    ASSERT_TRUE(r.link.QIP_4707_Forward(1, 3, data, n, back)) << r.link.Get_Err_Msg();
    EXPECT_EQ(r.last_frame(), (Bytes{0, 0, 0, 0, 0, 9, 1, 0x47, 1, 7, 0, 3, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(back[2], 0xCC);
    // Every frame carries transaction identifier 0.
    for (const auto& f : r.drive.frames()) EXPECT_EQ(f[0] | f[1], 0);
}

TEST(MbtcpLink, FunctionsAgainstTheDrive)
{
    Mbtcp r;
    auto& m = r.drive.model();
    m.file_records[3][5] = {0xA1, 0xB2, 0xC3};
    m.id_objects = {{0, "Vendor"}, {1, "Model-7"}, {0x80, "private"}};
    for (uint16_t i = 0; i < 16; ++i) m.set_reg(1, uint16_t(0x0105 + i), uint16_t(0x100 + i));
    uint16_t w[120] = {};
    ASSERT_TRUE(r.link.Read_File_Record(1, 3, 5, 3, w)) << r.link.Get_Err_Msg();
    EXPECT_EQ(w[2], 0xC3);
    ASSERT_TRUE(r.link.Read_CFG(1, 0x0105, 4, w));
    EXPECT_EQ(w[3], 0x103);
    std::string text;
    ASSERT_TRUE(r.link.Read_2B0E(1, 1, 1, text)) << r.link.Get_Err_Msg();
    EXPECT_EQ(text, "Model-7");
    ASSERT_TRUE(r.link.Read_2B0E(1, 3, 0x80, text)) << r.link.Get_Err_Msg();
    EXPECT_EQ(text, "private");
    ASSERT_TRUE(r.link.Read_2B0E(1, 1, 0x55, text));
    EXPECT_EQ(text, "");
    // The PLC bit-write probe: the drive answers its 0x67 reply either way.
    r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 0x67, 0x00, 0x97, 0x00}));
    EXPECT_TRUE(r.link.IsSupportPLC_WriteBitRTU(1));
    r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 0x67, 0x00, 0x98, 0x00}));
    EXPECT_FALSE(r.link.IsSupportPLC_WriteBitRTU(1));
    EXPECT_EQ(r.link.nErr_COM, 7103513);
}

// Exception replies: the 3-byte standard form is reported with the operation's exception
// step and code (no retry); a 3-byte reply that fails the operation's own exception test
// is never a success.
TEST(MbtcpLink, ExceptionReplies)
{
    Mbtcp r;
    const testsupport::Refused_Reply_Waits refused_waits;
    uint16_t w[16] = {};
    struct Case {
        const char* what;
        Bytes reply;   // unit and PDU
        std::function<bool()> call;
        int err;
        int funt;
        int attempts;
    };
    std::string text;
    uint8_t back[512];
    int n = 512;
    const uint16_t one[1] = {5};
    const std::vector<Case> cases = {
        {"read, standard", {1, 0x83, 2}, [&] { return r.link.Read_N(1, 0, 1, w); }, 7003208, 2, 1},
        {"read, long form", {1, 0x83, 4, 0, 0}, [&] { return r.link.Read_N(1, 0, 1, w); }, 7003208, 4, 1},
        // Another station's exception is no answer to this request.
        {"read, other station", {9, 0x83, 2}, [&] { return r.link.Read_N(1, 0, 1, w); }, 7003210, 0, 3},
        // The answer to another function pays no try of this request: it fails as one of
        // another station does.
        {"write 1, other function", {1, 0x90, 2}, [&] { return r.link.Write_1(1, 0, 1); }, 7006210, 0, 3},
        {"write 1", {1, 0x86, 3}, [&] { return r.link.Write_1(1, 0, 1); }, 7006208, 3, 1},
        {"write n", {1, 0x90, 2}, [&] { return r.link.Write_N(1, 0, 1, one); }, 7016208, 2, 1},
        {"file record", {1, 0x94, 2}, [&] { return r.link.Read_File_Record(1, 1, 1, 1, w); }, 7020508, 2, 1},
        {"identification", {1, 0xAB, 2}, [&] { return r.link.Read_2B0E(1, 1, 0, text); }, 7043208, 2, 1},
        {"identity", {1, 0xE7, 1}, [&] { return r.link.Read_DeviceID(1, w[0], w[1], w[2]); }, 7103208, 1, 1},
        {"config, bit 7 clear", {1, 0x70, 2}, [&] { return r.link.Read_CFG(1, 0, 1, w); }, 7240208, 2, 1},
        {"config, another function's exception", {1, 0x83, 2}, [&] { return r.link.Read_CFG(1, 0, 1, w); }, 7240210, 0,
         3},
        {"download, bit 7 clear", {1, 0x75, 3}, [&] { return r.link.DownLoad(1, 0x6E, 0, 1, one); }, 7245208, 3, 1},
        {"upload, bit 7 clear", {1, 0x76, 3}, [&] { return r.link.UpLoad(1, 0x6E, 0, 1, w); }, 7246208, 3, 1},
        {"forward", {1, 0xC7, 4}, [&] { return r.link.QIP_4707_Forward(1, 1, back, n, back); }, 7071208, 4, 3},
        // A standard peer's exception to an unknown function keeps bit 7: not the block
        // transfer's exception form, and too short to be its reply.
        {"download, peer form", {1, 0xF5, 1}, [&] { return r.link.DownLoad(1, 0x6E, 0, 1, one); }, 7245204, 0, 3},
        {"config, peer form", {1, 0xF0, 1}, [&] { return r.link.Read_CFG(1, 0, 1, w); }, 7240204, 0, 3},
        {"read, short", {1, 0x03}, [&] { return r.link.Read_N(1, 0, 1, w); }, 7003204, 0, 3},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.attempts; ++i) r.drive.script(Sim_Mbtcp_Drive::mbap(7, 0, c.reply));
        const size_t before = r.drive.requests().size();
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(r.link.nErr_COM, c.err) << c.what;
        EXPECT_EQ(r.link.MB_Funt_Err, c.funt) << c.what;
        EXPECT_EQ(r.drive.requests().size() - before, size_t(c.attempts)) << c.what;
        EXPECT_TRUE(r.link.bOpen) << c.what;
    }
    EXPECT_EQ(back[0], 4);
}

// Odd replies: identifiers are not compared, length fields are checked against the bytes
// received, two replies in one read, wrong data counts.
TEST(MbtcpLink, ReplyLengthsAndCounts)
{
    Mbtcp r;
    const testsupport::Refused_Reply_Waits refused_waits;
    uint16_t w[16] = {0xEEEE, 0xEEEE, 0xEEEE};
    // Any transaction and protocol identifier is taken; the unit identifier must be the
    // station's (any for station 255).
    r.drive.script({0x12, 0x34, 0x56, 0x78, 0, 7, 0x01, 0x03, 4, 0x12, 0x34, 0x56, 0x78});
    ASSERT_TRUE(r.link.Read_N(1, 0, 2, w));
    EXPECT_EQ(w[1], 0x5678);
    r.drive.script({0, 0, 0, 0, 0, 7, 0x09, 0x03, 4, 0x12, 0x34, 0x56, 0x79});
    ASSERT_TRUE(r.link.Read_N(255, 0, 2, w));
    EXPECT_EQ(w[1], 0x5679);
    // Two replies in one read: the first counts.
    Bytes two = Sim_Mbtcp_Drive::mbap(0, 0, {1, 3, 2, 0, 5});
    Bytes second = Sim_Mbtcp_Drive::mbap(0, 0, {1, 3, 2, 0, 6});
    two.insert(two.end(), second.begin(), second.end());
    r.drive.script(two);
    ASSERT_TRUE(r.link.Read_N(1, 0, 1, w));
    EXPECT_EQ(w[0], 5);
    // A length field beyond the bytes received is no reply; the destination stays.
    w[0] = 0xEEEE;
    r.link.Set_Max_Retry(1);
    r.drive.script({0, 0, 0, 0, 0, 200, 1, 3, 2, 0, 5});
    EXPECT_FALSE(r.link.Read_N(1, 0, 1, w));
    EXPECT_EQ(r.link.nErr_COM, 7003203);
    EXPECT_EQ(r.link.RX_MB_Size, 0);
    EXPECT_EQ(w[0], 0xEEEE);
    // A byte count that announces more words than the reply carries.
    r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 3, 4, 0, 5}));
    EXPECT_FALSE(r.link.Read_N(1, 0, 2, w));
    EXPECT_EQ(r.link.nErr_COM, 7003206);
    // Count 3 takes only a byte count of 6 in a reply of that length: 7 or 8, another
    // station's reply or the answer to another function are refused (the last two pay no
    // try: both fail as a reply of another station does).
    struct Odd {
        Bytes reply;
        int err;
    };
    for (const Odd& o : {Odd{{1, 3, 7, 0, 1, 0, 2, 0, 3, 0}, 7003207}, Odd{{1, 3, 8, 0, 1, 0, 2, 0, 3, 0, 4}, 7003207},
                         Odd{{1, 3, 6, 0, 1, 0, 2, 0, 3, 0}, 7003206}, Odd{{2, 3, 6, 0, 1, 0, 2, 0, 3}, 7003210},
                         Odd{{1, 4, 6, 0, 1, 0, 2, 0, 3}, 7003210}}) {
        r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, o.reply));
        EXPECT_FALSE(r.link.Read_N(1, 0, 3, w));
        EXPECT_EQ(r.link.nErr_COM, o.err);
    }
    r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 3, 6, 0, 1, 0, 2, 0, 3}));
    EXPECT_TRUE(r.link.Read_N(1, 0, 3, w));
    // Upload: odd byte counts from 5 up, no more words than asked for, all present.
    for (uint8_t N : {6, 1, 2}) {
        r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 0xF6, N, 0x72, 0, 0, 0, 1, 0, 2}));
        EXPECT_FALSE(r.link.UpLoad(1, 0x72, 0, 2, w)) << int(N);
        EXPECT_EQ(r.link.nErr_COM, 7246206) << int(N);
    }
    r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 0xF6, 9, 0x72, 0, 0, 0, 1, 0, 2, 0, 3}));
    EXPECT_FALSE(r.link.UpLoad(1, 0x72, 0, 2, w));   // three words for a destination of two
    r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 0xF6, 7, 0x72, 0, 0, 0, 1, 0, 2}));
    ASSERT_TRUE(r.link.UpLoad(1, 0x72, 0, 2, w));
    EXPECT_EQ(w[1], 2);
    // Forwarding: announced beyond the capacity, or beyond the bytes there. The refused
    // length is not handed back: nothing was written.
    uint8_t back[512] = {};
    int n = 10;
    r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 0x47, 1, 7, 0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(r.link.QIP_4707_Forward(1, 1, back, n, back));
    EXPECT_EQ(r.link.nErr_COM, 7071214);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(back[0], 0);
    n = 512;
    r.drive.script(Sim_Mbtcp_Drive::mbap(0, 0, {1, 0x47, 1, 7, 0x01, 0x00, 1, 2}));
    EXPECT_FALSE(r.link.QIP_4707_Forward(1, 1, back, n, back));
    EXPECT_EQ(r.link.nErr_COM, 7071206);
    // Limits refused before sending.
    const size_t before = r.drive.requests().size();
    EXPECT_FALSE(r.link.Read_N(1, 0, 11, w));
    EXPECT_EQ(r.link.nErr_COM, 7003298);
    EXPECT_FALSE(r.link.Read_CFG(1, 0, 17, w));
    EXPECT_FALSE(r.link.Read_File_Record(1, 1, 1, 121, w));
    EXPECT_EQ(r.link.nErr_COM, 7103598);
    EXPECT_EQ(r.drive.requests().size(), before);
}

TEST(MbtcpLink, SilenceLossAndRefusals)
{
    Mbtcp r;
    uint16_t w[4] = {};
    // No answer: each attempt fails on the receive and the link stays open.
    r.drive.inject({Fault::No_Answer, 3});
    {
        const testsupport::Shipped_Reply_Waits shipped;
        EXPECT_FALSE(r.link.Read_N(1, 0, 1, w));
    }
    EXPECT_EQ(r.link.nErr_COM, 7003203);
    EXPECT_TRUE(r.drive.wait_requests(3));   // the silent drive may take them after the link gave up
    EXPECT_EQ(r.drive.requests().size(), 3u);
    EXPECT_TRUE(r.link.bOpen);
    // Requests that need a receive loop are refused before anything is sent.
    uint16_t reply = 0;
    EXPECT_FALSE(r.link.Send_SW_Reboot(1, 0x55AA, reply));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Not supported on this link");
    EXPECT_FALSE(r.link.Read_FE(1, 0, 1, w));
    EXPECT_EQ(r.drive.requests().size(), 3u);
    // The drive closes in the middle of a reply: that attempt fails, the next one finds
    // the connection lost and closes the link; later requests fail at once.
    r.drive.close_mid_reply(8);
    EXPECT_FALSE(r.link.Read_N(1, 0, 2, w));
    EXPECT_FALSE(r.link.bOpen);
    EXPECT_FALSE(r.link.Write_1(1, 0, 1));
    EXPECT_EQ(r.link.nErr_COM, 7006202);
    // Reopened, it works again.
    ASSERT_TRUE(r.link.InitCom_TCP("127.0.0.1", r.drive.port()));
    EXPECT_TRUE(r.link.Read_N(1, 0, 1, w)) << r.link.Get_Err_Msg();
}

TEST(MbtcpLink, RawExchange)
{
    Mbtcp r;
    const uint8_t q[12] = {0, 0, 0, 0, 0, 6, 1, 3, 0, 0, 0, 1};
    ASSERT_TRUE(r.link.Send_Raw_Data(12, q));
    EXPECT_EQ(r.link.TX_MB_Size, 12);
    ASSERT_TRUE(r.drive.wait_requests(1));
    EXPECT_EQ(r.drive.frames()[0], Bytes(q, q + 12));
    uint8_t buf[2000] = {};
    int got = -1;
    // Each receive waits 50 ms: go on until the answer is there (bounded, a safety net).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got <= 0 && std::chrono::steady_clock::now() < limit) ASSERT_TRUE(r.link.Recv_Raw_Data(2000, buf, got));
    EXPECT_EQ(got, 11);
    EXPECT_EQ(r.link.RX_MB_Size, 5);
    EXPECT_EQ(r.link.RX_MB_Frame[1], 3);
    // Nothing there: true with 0 bytes. A closed link refuses without a record.
    ASSERT_TRUE(r.link.Recv_Raw_Data(2000, buf, got));
    EXPECT_EQ(got, 0);
    r.link.CloseCom();
    r.link.nErr_COM = 1;
    EXPECT_FALSE(r.link.Send_Raw_Data(3, q));
    EXPECT_EQ(r.link.nErr_COM, 1);
}

TEST(MbtcpLink, OpenFailsWhereNothingListens)
{
    commtest::Log_Env log;
    Sim_Mbtcp_Drive d;
    ASSERT_TRUE(d.start());
    const uint16_t port = d.port();
    d.stop();
    COMM_MBTCP link;
    EXPECT_FALSE(link.InitCom_TCP("127.0.0.1", port));
    EXPECT_FALSE(link.bOpen);
    COMM_MBTCP_HLLT link2;
    EXPECT_FALSE(link2.InitCom_TCP("127.0.0.1", port));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "InitCom() failed! :int TCP socket failed!");
}

// ---------------- RTU over TCP ----------------
TEST(RtuTcpLink, FunctionsAndFrames)
{
    RtuTcp r;
    auto& m = r.drive.model();
    m.set_reg(1, 0x0300, 0x0196);
    m.file_records[2][0] = std::vector<uint16_t>(70, 0x4242);
    uint16_t w[120] = {};
    ASSERT_TRUE(r.link.Read_N(255, 0x0300, 2, w)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(r.last_frame(), with_crc({0xFF, 0x03, 0x03, 0x00, 0x00, 0x02}));
    EXPECT_EQ(w[0], 0x0196);
    ASSERT_TRUE(r.link.Write_1(1, 7, 0x8001));
    ASSERT_TRUE(r.link.Read_N(1, 7, 1, w));
    EXPECT_EQ(w[0], 0x8001);
    // A reply longer than 128 bytes: the length field read unsigned.
    ASSERT_TRUE(r.link.Read_File_Record(1, 2, 0, 70, w)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(w[69], 0x4242);
    ASSERT_TRUE(r.link.Read_CFG(1, 0x0300, 4, w));
    EXPECT_EQ(w[0], 0x0196);
    const uint16_t blk[2] = {0x1111, 0x2222};
    ASSERT_TRUE(r.link.DownLoad(1, 0x6E, 0, 2, blk));
    ASSERT_TRUE(r.link.UpLoad(1, 0x6E, 0, 2, w));
    EXPECT_EQ(r.last_frame().size(), 9u);
    EXPECT_EQ(w[1], 0x2222);
    uint16_t a, b, c;
    ASSERT_TRUE(r.link.Read_DeviceID(1, a, b, c));
    EXPECT_EQ(b, m.id_words[1]);
    // Refused before sending: nothing reaches the drive.
    const size_t before = r.drive.requests().size();
    std::string text;
    uint8_t back[512];
    int n = 512;
    uint16_t reply = 0;
    EXPECT_FALSE(r.link.Read_2B0E(1, 1, 0, text));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Not supported on this link");
    EXPECT_FALSE(r.link.QIP_4707_Forward(1, 1, back, n, back));
    EXPECT_FALSE(r.link.Send_SW_Reboot(1, 1, reply));
    EXPECT_FALSE(r.link.Read_FE(1, 0, 1, w));
    EXPECT_FALSE(r.link.Read_N(1, 0, 11, w));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "COMM_MBTCP_HLLT::Read_N_RTU() failed! : Read Exceeds MAX Data no. !");
    EXPECT_EQ(r.drive.requests().size(), before);
}

TEST(RtuTcpLink, FailuresAndRetries)
{
    RtuTcp r;
    const testsupport::Refused_Reply_Waits refused_waits;
    uint16_t w[4] = {};
    // A bad check byte fails the attempt; the dispatcher's next one succeeds.
    r.drive.inject({Fault::Bad_Frame_Check, 1});
    ASSERT_TRUE(r.link.Read_N(1, 0, 1, w));
    EXPECT_EQ(r.drive.requests().size(), 2u);
    // The drive's exception reply ends a register request at once with its code, as on
    // the other links: one request, no retry, the code in the text.
    struct Refusal {
        const char* what;
        std::function<bool()> call;
        const char* text;
    };
    const uint16_t vals[2] = {7, 8};
    for (const Refusal& c : {Refusal{"read", [&] { return r.link.Read_N(1, 0, 1, w); },
                                     "COMM_MBTCP_HLLT::Read_N_RTU() failed! : Exception reply, code 3!"},
                             Refusal{"write 1", [&] { return r.link.Write_1(1, 0, 1); },
                                     "COMM_MBTCP_HLLT::Write_1_RTU() failed! : Exception reply, code 3!"},
                             Refusal{"write n", [&] { return r.link.Write_N(1, 0, 2, vals); },
                                     "COMM_MBTCP_HLLT::Write_N_RTU() failed! : Exception reply, code 3!"}}) {
        r.drive.inject({Fault::Exception, 3, 0, 3});
        const size_t before = r.drive.requests().size();
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), c.text) << c.what;
        EXPECT_EQ(r.link.MB_Funt_Err, 3) << c.what;
        EXPECT_EQ(r.drive.requests().size() - before, 1u) << c.what;
        r.drive.clear_faults();
    }
    // Another station's exception, or one to another function, is no answer to this
    // request: it is tried again.
    for (const Bytes& other : {Bytes{2, 0x83, 2}, Bytes{1, 0x86, 2}}) {
        r.drive.script(Sim_Mbtcp_Drive::rtu_tcp_reply(other));
        const size_t before = r.drive.requests().size();
        ASSERT_TRUE(r.link.Read_N(1, 0, 1, w));
        EXPECT_EQ(r.drive.requests().size() - before, 2u);
        EXPECT_EQ(r.link.MB_Funt_Err, 0);
    }
    // A longer exception form fails with an empty text after the prefix.
    r.link.Set_Max_Retry(1);
    r.drive.script(Sim_Mbtcp_Drive::rtu_tcp_reply({1, 0x75, 2, 0, 0}));
    const uint16_t one[1] = {1};
    EXPECT_FALSE(r.link.DownLoad(1, 0x6E, 0, 1, one));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "COMM_MBTCP_HLLT::DownLoad_RTU() failed! :");
    // Length fields beyond the bytes received, or too small, are refused.
    for (const Bytes& bad : {Bytes{0xFE, 0x00, 0x40, 0, 1, 3, 2, 0, 5, 1, 1}, Bytes{0xFE, 0, 2, 0, 1, 3, 2}}) {
        r.drive.script(bad);
        EXPECT_FALSE(r.link.Read_N(1, 0, 1, w));
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "COMM_MBTCP_HLLT::Read_N_RTU() failed! :  Comm port Sending Failed !");
    }
    // Upload byte counts.
    for (uint8_t N : {1, 3, 4, 6}) {
        r.drive.script(Sim_Mbtcp_Drive::rtu_tcp_reply({1, 0xF6, N, 0x72, 0, 0, 0, 1, 0, 2}));
        EXPECT_FALSE(r.link.UpLoad(1, 0x72, 0, 2, w)) << int(N);
    }
    // The drive goes: the link closes and tells the device once, as every link does; no
    // reconnect by itself.
    platform::QueueTarget main_w;
    r.link.hMainWnd = main_w.handle();
    r.link.nMainMsg = WM_COMM_MAIN_MSG;
    r.drive.close_client();
    EXPECT_FALSE(r.link.Read_N(1, 0, 1, w));
    EXPECT_FALSE(r.link.Read_N(1, 0, 1, w));
    EXPECT_FALSE(r.link.Write_1(1, 0, 1));
    EXPECT_FALSE(r.link.bOpen);
    const auto m = commtest::drain(main_w);
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [](const platform::Message& x) { return x.wparam == COMM_MAIN_DISCONNECTED; }),
              1);
    std::string why;
    ASSERT_TRUE(r.link.Take_Link_Lost(why));
    EXPECT_EQ(why.rfind("The drive closed or reset the connection", 0), 0u) << why;
    EXPECT_EQ(r.drive.connections(), 1u);
}

} // namespace

// Replies are matched by order alone: a reply that comes after its request gave up must
// not be taken for the next request's.
TEST(MbtcpLink, ALateReplyIsNotTakenForTheNextRequest)
{
    Mbtcp r;
    r.drive.model().set_reg(1, 0x0100, 0x1111);
    r.drive.model().set_reg(1, 0x0200, 0x2222);
    // 500 ms: late for each 50 ms attempt even when a busy machine slows the link's three.
    r.drive.inject(Fault_Spec{Fault::Late_Answer, 3, 500});
    uint16_t v[1] = {};
    {
        const testsupport::Shipped_Reply_Waits shipped;   // late for the link's own wait
        EXPECT_FALSE(r.link.Read_N(1, 0x0100, 1, v));
    }
    // Each attempt's reply comes 500 ms late, one after the other: wait (bounded) until
    // all three are waiting on the link's connection.
    const size_t reply = Sim_Mbtcp_Drive::mbap(0, 0, {1, 3, 2, 0x11, 0x11}).size();
    int pending = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::ioctl(r.link.aTCP.m_hSocket, FIONREAD, &pending) == 0 && size_t(pending) < 3 * reply &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(size_t(pending), 3 * reply) << "the late replies did not all arrive";
    ASSERT_TRUE(r.link.Read_N(1, 0x0200, 1, v)) << r.link.Get_Err_Msg();
    EXPECT_EQ(v[0], 0x2222);
}

// The received wire frame is filed while another thread copies and dumps it (a window's
// frame log reads it while a worker's requests run): both sides hold the frame lock, so
// the reader always sees one whole reply. Run under ThreadSanitizer, this also shows the
// accesses are ordered.
TEST(MbtcpLink, TheReceivedFrameIsFiledUnderTheFrameLock)
{
    Mbtcp r;
    r.drive.model().set_reg(1, 0x0100, 0x1234);
    const Bytes reply = Sim_Mbtcp_Drive::mbap(0, 0, {1, 3, 2, 0x12, 0x34});
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        Bytes buf(OG_FRAME_SIZE);
        while (!done.load()) {
            int n = 0;
            const bool copied = r.link.Get_RX_OG_Frame(OG_FRAME_SIZE, buf.data(), n);
            if (copied && n > 0 && Bytes(buf.begin(), buf.begin() + n) != reply) ++torn;
            (void)r.link.Get_RX_OG_Text();
            std::this_thread::yield();
        }
    });
    uint16_t v[1] = {};
    int failed = 0;
    for (int i = 0; i < 50; ++i) failed += !r.link.Read_N(1, 0x0100, 1, v);
    // The raw exchange files what it receives the same way.
    const uint8_t q[12] = {0, 0, 0, 0, 0, 6, 1, 3, 1, 0, 0, 1};
    bool raw = r.link.Send_Raw_Data(12, q);
    uint8_t got[2000] = {};
    int count = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (raw && count <= 0 && std::chrono::steady_clock::now() < limit) raw = r.link.Recv_Raw_Data(2000, got, count);
    done = true;
    reader.join();
    EXPECT_EQ(failed, 0) << r.link.Get_Err_Msg();
    ASSERT_TRUE(raw);
    EXPECT_EQ(Bytes(got, got + count), reply);
    EXPECT_EQ(torn.load(), 0);
    Bytes og(OG_FRAME_SIZE);
    int n = 0;
    ASSERT_TRUE(r.link.Get_RX_OG_Frame(OG_FRAME_SIZE, og.data(), n));
    EXPECT_EQ(Bytes(og.begin(), og.begin() + n), reply);
}
