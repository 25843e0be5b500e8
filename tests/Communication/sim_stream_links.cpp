// The streaming serial link against the simulated drive on a pseudo-terminal, and the two
// TCP stream links against the simulated Ethernet drive on loopback.
#include "Communication/CHCTL_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "Communication/SerialPortInfo.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "stream/CQueue_Short.h"
#include "stream/CScope_Decoder.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Held_Thread_Clock.h"
#include "tests/support/Reply_Wait_Floor.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kPort = 904;

bool wait_msg(platform::QueueTarget& q, platform::WPARAM w, platform::LPARAM* l = nullptr)
{
    platform::Message m;
    while (q.take(m, 3000))
        if (m.wparam == w) {
            if (l) *l = m.lparam;
            return true;
        }
    return false;
}

class HctlLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        set_present({drive.path()});
        SerialPortInfo::Set_Enumerator([this](std::vector<SerialPortInfo::Port_Desc>& out) {
            std::lock_guard lk(present_m);   // asked from the link's receive loop
            for (const auto& p : present) out.push_back({p, "sim", false, 0, 0});
            return true;
        });
        link.hMainWnd = main_w.handle();
        link.nMainMsg = WM_COMM_MAIN_MSG;
        link.hScopeWnd = scope_w.handle();
        link.nScopeMsg = WM_COMM_SCOPE_MSG;
        link.pSampleDS = &ds;
        link.ComInf.nPort = kPort;
    }
    void open()
    {
        ASSERT_TRUE(link.InitCom(kPort, 501, 6)) << ErrMsg::Last_Msg_Text.get();
        ASSERT_TRUE(link.Is_Open());
        link.nRead_Timeout = 150;   // short waits for the failure cases
    }
    void TearDown() override
    {
        link.CloseCom();
        drive.stop();
        SerialPortInfo::Set_Enumerator({});
        platform::unregister_port_path(kPort);
    }
    commtest::Log_Env log;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    CHCTL_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short queues[8];
    platform::QueueTarget main_w, scope_w;
    void set_present(std::vector<std::string> list)
    {
        std::lock_guard lk(present_m);
        present = std::move(list);
    }
    std::mutex present_m;
    std::vector<std::string> present;   // the ports the system lists, under present_m
};

// The newer drives pad a reply's stream frame to whole four-byte words; the payload
// beyond the reply's own length (S) is padding the link must skip.
TEST_F(HctlLink, PaddedRepliesAreTaken)
{
    drive.hctl_pad = true;
    open();
    for (uint16_t n : {1, 2, 3, 4}) {   // reply lengths 7, 9, 11 and 13: 1, 3, 1 and 3 padding bytes
        std::vector<uint16_t> w(n);
        for (uint16_t i = 0; i < n; ++i) w[i] = uint16_t(0x1100 + i);
        ASSERT_TRUE(link.Write_N(1, 0x0302, n, w.data())) << link.Get_Err_Msg();
        uint16_t r[16] = {};
        ASSERT_TRUE(link.Read_N(1, 0x0302, n, r)) << "count " << n << ": " << link.Get_Err_Msg();
        for (uint16_t i = 0; i < n; ++i) EXPECT_EQ(r[i], w[i]) << "count " << n;
    }
}

TEST_F(HctlLink, RequestsRoundTrip)
{
    open();
    EXPECT_EQ(link.nWrite_Timeout, 800);
    const uint16_t w[2] = {0x0034, 0x0012};
    ASSERT_TRUE(link.Write_N(1, 0x0302, 2, w)) << link.Get_Err_Msg();
    uint16_t r[16] = {};
    ASSERT_TRUE(link.Read_N(1, 0x0302, 2, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 0x0034);
    EXPECT_EQ(r[1], 0x0012);
    ASSERT_TRUE(link.Write_1(1, 0x0210, 5));
    ASSERT_TRUE(link.Read_FE(1, 0x0210, 1, r));
    EXPECT_EQ(r[0], 5);
    uint16_t a, b, c;
    ASSERT_TRUE(link.Read_DeviceID(1, a, b, c));
    EXPECT_EQ(c, 0xFF90);   // second byte 0x90 read as a signed byte
    ASSERT_TRUE(link.Read_CFG(1, 0x0302, 4, r));
    EXPECT_EQ(r[1], 0x0012);
    const uint16_t blk[3] = {7, 8, 9};
    ASSERT_TRUE(link.DownLoad(1, 2, 0x10, 3, blk)) << link.Get_Err_Msg();
    ASSERT_TRUE(link.UpLoad(1, 2, 0x10, 3, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[2], 9);
    std::string text;
    ASSERT_TRUE(link.Read_2B0E(1, 4, 0x01, text)) << link.Get_Err_Msg();
    EXPECT_EQ(text, "SIM-DRIVE");
    EXPECT_EQ(link.nRead_Timeout, 150);   // its own longer wait is given back
    // Nothing is sent for a configuration read of more than 16 words.
    drive.clear_log();
    EXPECT_FALSE(link.Read_CFG_RTU(1, 0, 17, r));
    EXPECT_EQ(link.nErr_COM, 4240211);
    EXPECT_TRUE(drive.requests().empty());
}

TEST_F(HctlLink, DriveFaults)
{
    open();
    uint16_t r[2];
    struct Case {
        sim::Fault kind;
        bool ok;
        int err;
    };
    const Case cases[] = {
        {sim::Fault::Junk_Before, true, 0},
        {sim::Fault::Split, true, 0},
        {sim::Fault::Bad_Frame_Check, false, 4003203},   // the stream frame is dropped: no reply
        {sim::Fault::Bad_Check, false, 4003212},
        {sim::Fault::No_Answer, false, 4003203},
        {sim::Fault::Exception, false, 4003208},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        drive.inject({c.kind, 1, 20, 2});
        link.MB_Recv_Empty_Cnt = 0;
        std::optional<testsupport::Shipped_Reply_Waits> shipped;   // no reply comes
        if (c.kind == sim::Fault::No_Answer || c.kind == sim::Fault::Bad_Frame_Check) shipped.emplace();
        EXPECT_EQ(link.Read_N_RTU(1, 0, 2, r), c.ok);
        if (!c.ok) {
            EXPECT_EQ(link.nErr_COM, c.err);
        }
        if (c.kind == sim::Fault::No_Answer) {
            EXPECT_EQ(link.MB_Recv_Empty_Cnt, 1);
        }
        if (c.kind == sim::Fault::Exception) {
            EXPECT_EQ(link.MB_Funt_Err, 2);
        }
    }
}

TEST_F(HctlLink, ScopeStreamBesideReplies)
{
    open();
    for (auto& q : queues) q.Create_Buffer(4096);
    link.Reset_Scope_Stream();
    link.Set_CH_Que_1_4(&queues[0], &queues[1], &queues[2], &queues[3]);
    link.Set_CH_Que_5_8(&queues[4], &queues[5], &queues[6], &queues[7]);
    link.ignorePktNum = 3;
    link.nNotifyCnt = 16;
    // Three skipped, then 252, 253, 254, 0 (wrap), 0 again (repeat), a bad CRC, 2 (1 lost).
    Bytes s;
    auto add = [&](uint8_t seq, bool good = true) {
        const Bytes p = sim::Sim_Drive::hctl_scope_packet(12, seq, 0, good);
        s.insert(s.end(), p.begin(), p.end());
    };
    for (uint8_t q : {1, 2, 3}) add(q);
    for (uint8_t q : {252, 253, 254, 0, 0}) add(q);
    add(1, false);
    add(2);
    drive.send_raw(s);
    uint16_t r[2];
    ASSERT_TRUE(link.Read_N(1, 0, 2, r)) << link.Get_Err_Msg();
    platform::LPARAM lost = 0;
    ASSERT_TRUE(wait_msg(scope_w, COMM_SCOPE_LOST, &lost));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(link.Get_Total_Lost_Pkt_Num(), 1);
    // 6 packets of 16 samples and 16 fillers for the lost one.
    EXPECT_EQ(queues[0].nCount.load(), 7 * 16);
}

TEST_F(HctlLink, SilenceWhileTheScopeRunsIsNoticed)
{
    open();
    platform::ManualClock clk(platform::tick_count());
    testsupport::Clock_Scope clock_in_use(clk);
    link.Set_Scope_Run(1);
    clk.advance(3001);   // three seconds without a byte from the drive
    EXPECT_TRUE(wait_msg(scope_w, COMM_SCOPE_NO_DATA));
    link.Set_Scope_Run(0);
    link.CloseCom();   // the loop reads the clock: stop it before the clock goes
}

TEST_F(HctlLink, Bzip2CheckForModel100)
{
    link.ComInf.nSP_ID = 100;
    drive.bzip2 = true;
    open();
    EXPECT_EQ(link.pChk_crc32, &BASE_COMM::Chk_crc32_DovL);
    uint16_t r[1];
    EXPECT_TRUE(link.Read_N(1, 0, 1, r)) << link.Get_Err_Msg();
}

TEST_F(HctlLink, AdapterRemovedClosesTheLink)
{
    open();
    drive.hang_up();
    platform::LPARAM l = 0;
    ASSERT_TRUE(wait_msg(main_w, COMM_MAIN_DISCONNECTED, &l));
    EXPECT_EQ(l, 4303401);
    EXPECT_FALSE(link.Is_Open());
    EXPECT_TRUE(link.Is_Com_Failed());
    uint16_t r[1];
    EXPECT_FALSE(link.Read_N(1, 0, 1, r));
    EXPECT_TRUE(link.CloseCom());   // only frees the thread
}

// The adapter goes while the loop's write waits on a full port (a stalled adapter then
// pulled): the write fails with the removed-adapter error and the loop ends on that
// (4302401), not on its read check (4303401, as when the port goes while idle).
TEST_F(HctlLink, PortLostDuringAWriteIsFatal)
{
    open();
    drive.stall_reads = true;
    // Fill the port: raw sends until one cannot go out whole within the write wait. The
    // pseudo-terminal makes a little room again after a while, so smaller sends follow
    // until not even one byte goes within the wait.
    const std::vector<uint8_t> fill(1024, 0x55);
    int sends = 0;
    for (int chunk : {1024, 64, 1}) {
        while (link.Send_Raw_Data(chunk, fill.data())) ASSERT_LT(++sends, 2000);
        EXPECT_EQ(link.nErr_COM, 4300202);
    }
    EXPECT_TRUE(link.Is_Open()) << "a write that times out is no lost port";
    commtest::drain(main_w);
    // The loop's own write of the request, not merely a holder of the port's lock: the
    // requesting thread takes that lock too, to look for input, before it hands over.
    auto began = std::make_shared<std::promise<void>>();
    auto once = std::make_shared<std::atomic<bool>>(false);
    std::future<void> writing = began->get_future();
    link.On_Handed_Write_Begins = [began, once] {
        if (!once->exchange(true)) began->set_value();
    };
    bool result = true;
    std::thread request([&] { result = link.Write_1(1, 0x0210, 5); });
    if (writing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        request.join();
        FAIL() << "the loop never started the write: " << link.nErr_COM;
    }
    drive.hang_up();
    platform::LPARAM l = 0;
    const bool disconnected = wait_msg(main_w, COMM_MAIN_DISCONNECTED, &l);
    request.join();
    ASSERT_TRUE(disconnected);
    EXPECT_EQ(l, 4302401);
    EXPECT_FALSE(result);
    EXPECT_FALSE(link.Is_Open());
    const std::string text = log.text();
    EXPECT_NE(text.find("WriteFile() Failed in HCTL! : GetLastError()=(31)"), std::string::npos);
    EXPECT_NE(text.find("(444) HCTL FatalError 4302401 occurs"), std::string::npos);
    EXPECT_TRUE(link.CloseCom());
}

// The hand-over lock between a request and the receive loop.
struct Hand_Lock : CHCTL_COMM {
    static std::mutex CHCTL_COMM::*member() { return &Hand_Lock::hand_m_; }
    static bool CHCTL_COMM::*reply_wanted() { return &Hand_Lock::bReplyWanted_; }
};

// The held request records whether it had raised its write when the clock stopped it.
class Held_Request_Clock : public testsupport::Held_Thread_Clock {
public:
    explicit Held_Request_Clock(CHCTL_COMM& link) : link_(link) {}
    bool write_was_raised() const { return write_raised_; }

protected:
    void on_hold() override
    {
        // The timer's start takes no lock, so this cannot deadlock the request.
        std::lock_guard hl(link_.*Hand_Lock::member());
        write_raised_ = link_.*Hand_Lock::reply_wanted();   // raised with the write
    }

private:
    CHCTL_COMM& link_;
    bool write_raised_ = false;
};

// A drive that takes a reboot answers it and hangs up at once. On a busy machine the
// receive loop writes the request, takes the answer and sees the port go before the
// requesting thread wakes: the answer that came in is still the answer. A drive that hangs
// up without answering fails the request as it always did, on the write's step (202),
// since the request thread finds the port gone and no reply.
TEST_F(HctlLink, AnAnswerTakenBeforeTheHangUpIsStillTheAnswer)
{
    struct Case {
        const char* what;
        bool answered;
    } cases[] = {{"answered, then hung up", true}, {"hung up without answering", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Sim_Commands cmds;
        cmds.reboot_answer = 1;
        cmds.reboot_drops_link = true;
        {
            std::lock_guard lk(drive.lock());
            drive.model().hook = &cmds;
        }
        if (!c.answered) drive.inject({sim::Fault::No_Answer});
        open();
        commtest::drain(main_w);
        Held_Request_Clock clk(link);
        testsupport::Clock_Scope clock_in_use(clk);
        bool ok = false;
        uint16_t reply = 0;
        std::promise<void> go;
        std::thread request([&, started = go.get_future()]() mutable {
            started.wait();   // the clock knows this thread before it asks for the time
            ok = link.Send_SW_Reboot_RTU(1, 1, reply);
        });
        clk.hold(request.get_id());
        go.set_value();
        const bool held = clk.wait_held();
        platform::LPARAM l = 0;
        const bool disconnected = held && wait_msg(main_w, COMM_MAIN_DISCONNECTED, &l);
        clk.release();
        request.join();
        clock_in_use.put_back();
        ASSERT_TRUE(held) << "the request never started its wait";
        EXPECT_TRUE(clk.write_was_raised()) << "held before it raised its write";
        ASSERT_TRUE(disconnected) << "the drive kept the port";
        EXPECT_EQ(l, 4303401);
        {
            std::lock_guard lk(drive.lock());   // the drive's thread counts under it
            EXPECT_EQ(cmds.reboots, 1);
        }
        if (c.answered) {
            EXPECT_TRUE(ok) << link.nErr_COM << " " << link.Get_Err_Msg();
            EXPECT_EQ(reply, 1);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(link.nErr_COM, 4112202);
        }
        EXPECT_FALSE(link.Is_Open());
        link.CloseCom();
        drive.stop();
        {
            std::lock_guard lk(drive.lock());
            drive.model().hook = nullptr;
        }
        drive.clear_faults();
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        set_present({drive.path()});
    }
}

TEST_F(HctlLink, PortMissingFromTheListClosesTheLink)
{
    struct Case {
        std::vector<std::string> list;
        int fatal;
    };
    const Case cases[] = {{{"/dev/ttyS7"}, 4303401}, {{}, 4302401}};
    for (const auto& c : cases) {
        open();
        set_present(c.list);
        platform::LPARAM l = 0;
        ASSERT_TRUE(wait_msg(main_w, COMM_MAIN_DISCONNECTED, &l));
        EXPECT_EQ(l, c.fatal);
        link.CloseCom();
        set_present({drive.path()});
    }
}

TEST_F(HctlLink, InitComOnAnOpenPortFails)
{
    open();
    EXPECT_FALSE(link.InitCom(kPort, 501, 6));
    EXPECT_EQ(link.nErr_COM, 4511365);
    EXPECT_FALSE(link.hCom.is_open());
    EXPECT_FALSE(link.Is_Open());
}

// ---------------- TCP stream links ----------------
class TcpLink : public ::testing::Test {
protected:
    template <class Link>
    void wire(Link& l)
    {
        l.hMainWnd = main_w.handle();
        l.nMainMsg = WM_COMM_MAIN_MSG;
        l.hScopeWnd = scope_w.handle();
        l.nScopeMsg = WM_COMM_SCOPE_MSG;
    }
    commtest::Log_Env log;
    platform::QueueTarget main_w, scope_w;
};

TEST_F(TcpLink, HlltRequestsWithScopeFramesInterleaved)
{
    sim::Sim_Tcp_Drive drive(sim::Tcp_Framing::HLLT);
    ASSERT_TRUE(drive.start());
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_reg(1, 0x0100, 0x4321);
        drive.model().file_records[3][2] = {10, 20, 30};
    }
    COMM_HLLT link;
    wire(link);
    EXPECT_FALSE(link.InitCom(1, 5, 6));
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port())) << link.nErr_COM;
    ASSERT_TRUE(link.Is_Open());
    ASSERT_TRUE(drive.wait_client());
    // Scope frames without a decoder: their bytes are skipped, the reply behind is found.
    const Bytes scope = sim::Sim_Tcp_Drive::hllt_scope(1, 0x21, Bytes(58, 0x33));
    drive.send_raw(scope);
    uint16_t r[3] = {};
    ASSERT_TRUE(link.Read_N(1, 0x0100, 1, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 0x4321);
    ASSERT_TRUE(link.Write_1(1, 0x0101, 7)) << link.Get_Err_Msg();
    ASSERT_TRUE(link.Read_File_Record(1, 3, 2, 3, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[2], 30);
    uint16_t echo = 0;
    ASSERT_TRUE(link.Send_SW_Reboot(1, 0x0102, echo)) << link.Get_Err_Msg();
    EXPECT_EQ(echo, 0x0102);
    // With a decoder whose queues are not bound, a running scope's frames are refused and
    // the replies still arrive.
    CScope_Decoder dec;
    dec.Parser.StreamInfo.nFrameDataSize = 58;
    link.Set_Scope_Decoder(&dec);
    link.Set_Scope_Run(1);
    drive.send_raw(scope);
    drive.inject({sim::Fault::Junk_Before});
    ASSERT_TRUE(link.Read_N(1, 0x0101, 1, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 7);
    link.Set_Scope_Run(0);
    link.Set_Scope_Decoder(nullptr);
    // A broken reply frame is dropped: the request waits for nothing.
    drive.inject({sim::Fault::Bad_Frame_Check});
    {
        const testsupport::Shipped_Reply_Waits shipped;
        EXPECT_FALSE(link.Read_N_RTU(1, 0x0100, 1, r));
    }
    EXPECT_EQ(link.nErr_COM, 4003203);
    EXPECT_EQ(link.MB_Recv_Empty_Cnt, 1);
    link.nErr_COM = 0;
    EXPECT_FALSE(link.Write_Modbus(0));
    EXPECT_EQ(link.nErr_COM, 5303302);
    EXPECT_TRUE(link.CloseCom());
    EXPECT_FALSE(link.Is_Open());
}

// The two function 0x48 requests end to end. The drive answers from its table by the
// request words as they arrive, each low byte first (Drive_Model::qip_4820), so the
// table's keys also show each request's byte order on the wire.
TEST_F(TcpLink, HlltFunction48Requests)
{
    sim::Sim_Tcp_Drive drive(sim::Tcp_Framing::HLLT);
    ASSERT_TRUE(drive.start());
    {
        std::lock_guard lk(drive.lock());
        auto& t = drive.model().qip_4820;
        t[{0x1234, 0x5678, 0x9ABC}] = {0x00000100, 0x0180};   // with CRC: every word low byte first
        t[{0x1234, 0x7856, 0x9ABC}] = {0, 0x0007};            // without: nWord2 goes high byte first
        t[{0x1234, 0x7856, 0x0000}] = {0x01000000, 0xBEEF};   // without nWord3
    }
    COMM_HLLT link;
    wire(link);
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port()));
    ASSERT_TRUE(drive.wait_client());
    QIP_4820_REQ_DS req;
    req.nWord1 = 0x1234;
    req.nWord2 = 0x5678;
    req.nWord3 = 0x9ABC;
    QIP_4820_RESULT_DS res;

    // With CRC, 12 bytes; the reply comes behind a scope frame.
    drive.send_raw(sim::Sim_Tcp_Drive::hllt_scope(1, 0x21, Bytes(58, 0x33)));
    ASSERT_TRUE(link.QIP_4820_Read_RTU(1, req, res)) << link.nErr_COM;
    EXPECT_EQ(res.nFlag, 1);
    EXPECT_EQ(res.nValue, 0x0180);   // reply bytes 8 and 9: 0x80, 0x01
    Bytes rtu{0x01, 0x48, 0x01, 0x20, 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A};
    const uint16_t crc = sim::crc16(rtu.data(), rtu.size());
    rtu.push_back(uint8_t(crc));
    rtu.push_back(uint8_t(crc >> 8));
    ASSERT_FALSE(drive.frames().empty());
    EXPECT_EQ(drive.frames().back(), rtu);
    EXPECT_EQ(link.TX_OG_Size, 12);
    EXPECT_EQ(link.Get_RX_MB_Size(), 12);   // 10 reply bytes and the drive's CRC

    // Without CRC: 10 bytes with nWord3, 8 without; to station 1.
    req.bWord3 = 1;
    ASSERT_TRUE(link.QIP_4820_Read(req, res)) << link.nErr_COM;
    EXPECT_EQ(res.nFlag, 0);
    EXPECT_EQ(res.nValue, 7);
    EXPECT_EQ(drive.frames().back(), (Bytes{0x01, 0x48, 0x01, 0x20, 0x34, 0x12, 0x56, 0x78, 0xBC, 0x9A}));
    req.bWord3 = 0;
    ASSERT_TRUE(link.QIP_4820_Read(req, res)) << link.nErr_COM;
    EXPECT_EQ(res.nFlag, 1);   // only byte 7 set
    EXPECT_EQ(res.nValue, 0xBEEF);
    EXPECT_EQ(drive.frames().back(), (Bytes{0x01, 0x48, 0x01, 0x20, 0x34, 0x12, 0x56, 0x78}));

    // The reply's own CRC and station are not looked at: the link takes the reply as the drive sends it.
    drive.inject({sim::Fault::Bad_Check});
    EXPECT_TRUE(link.QIP_4820_Read(req, res)) << link.nErr_COM;
    drive.inject({sim::Fault::Wrong_Station});
    EXPECT_TRUE(link.QIP_4820_Read_RTU(1, req, res)) << link.nErr_COM;

    // Malformed and refused replies, to both requests. A failure leaves the result alone
    // and is not retried: each call puts exactly one frame on the wire.
    using Hllt = sim::Sim_Tcp_Drive;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int step;
        int8_t code;
        bool silent = false;   // no reply reaches the request
    };
    const Case cases[] = {
        {"exception reply", [&] { drive.inject({sim::Fault::Exception, 1, 0, 4}); }, 8, 4},
        {"reply too short for its fields",
         [&] { drive.script(Hllt::hllt_reply({1, 0x48, 0x01, 0x20, 0, 0, 0, 0, 0x80})); }, 4, 0},
        // A reply frame with no Modbus part names no station: it pays no try, and the
        // request's own answer does not come.
        {"empty reply", [&] { drive.script(Hllt::hllt_reply({})); }, 3, 0, true},
        // After the exception above the frame still holds 0xC8 0x04: a 2-byte reply is
        // short, not an exception with a code left from the earlier reply.
        {"bit 7 but no exception code", [&] { drive.script(Hllt::hllt_reply({1, 0xC8})); }, 4, 0},
        {"broken reply frame", [&] { drive.inject({sim::Fault::Bad_Frame_Check}); }, 3, 0, true},
    };
    struct Request {
        const char* name;
        int base;
        uint16_t value;   // the answer when it goes through
        std::function<bool()> call;
    };
    const Request requests[] = {
        {"QIP_4820_Read_RTU", 5072200, 0x0180, [&] { return link.QIP_4820_Read_RTU(1, req, res); }},
        {"QIP_4820_Read", 5072500, 0xBEEF, [&] { return link.QIP_4820_Read(req, res); }},
    };
    for (const auto& q : requests) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(q.name) + ": " + c.what);
            const size_t before = drive.frames().size();
            const size_t taken = drive.requests().size();
            c.arrange();
            link.MB_Funt_Err = 0;
            res.nFlag = 77;
            res.nValue = 77;
            std::optional<testsupport::Shipped_Reply_Waits> shipped;
            if (c.silent) shipped.emplace();
            EXPECT_FALSE(q.call());
            // No reply reaches the link, so it may give up before the drive took the request.
            if (c.silent) { EXPECT_TRUE(drive.wait_requests(taken + 1)); }
            EXPECT_EQ(link.nErr_COM, q.base + c.step);
            EXPECT_EQ(link.MB_Funt_Err, c.code);
            EXPECT_EQ(res.nFlag, 77);
            EXPECT_EQ(res.nValue, 77);
            EXPECT_EQ(drive.frames().size(), before + 1);
        }
        ASSERT_TRUE(q.call()) << q.name << " after the failures: " << link.nErr_COM;
        EXPECT_EQ(res.nValue, q.value);
    }
    EXPECT_TRUE(link.CloseCom());
}

TEST_F(TcpLink, PeerThatClosesOrResets)
{
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        sim::Sim_Tcp_Drive drive(sim::Tcp_Framing::HLLT);
        ASSERT_TRUE(drive.start());
        COMM_HLLT link;
        wire(link);
        ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port()));
        ASSERT_TRUE(drive.wait_client());
        drive.close_client(reset);
        platform::LPARAM l = 0;
        ASSERT_TRUE(wait_msg(main_w, COMM_MAIN_DISCONNECTED, &l));
        EXPECT_EQ(l, 5304422);
        EXPECT_FALSE(link.Is_Open());
        uint16_t r[1];
        EXPECT_FALSE(link.Read_N(1, 0, 1, r));
        EXPECT_FALSE(link.Send_Raw_Data(1, reinterpret_cast<uint8_t*>(r)));
        EXPECT_EQ(link.nErr_COM, 4300201);
        EXPECT_TRUE(link.Link_Lock.try_lock());   // left free
        link.Link_Lock.unlock();
        EXPECT_TRUE(link.CloseCom());
        commtest::drain(main_w);
    }
}

TEST_F(TcpLink, RefusedConnect)
{
    uint16_t port;
    {
        sim::Sim_Tcp_Drive drive;
        ASSERT_TRUE(drive.start());
        port = drive.port();
    }   // nothing listens there now
    COMM_HLLT link;
    ErrMsg::Last_Msg_Text = "stale";
    EXPECT_FALSE(link.InitCom_TCP("127.0.0.1", port));
    EXPECT_EQ(link.nErr_COM, 5511301);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "");
    EXPECT_FALSE(link.Is_Open());
    EXPECT_EQ(link.Get_Thread(), nullptr);
    EXPECT_NE(link.aTCP.m_strError.find("Connect() == RET_FAIL, cost time="), std::string::npos);
}

TEST_F(TcpLink, HltRequestsAndPeerClose)
{
    sim::Sim_Tcp_Drive drive(sim::Tcp_Framing::HLT);
    ASSERT_TRUE(drive.start());
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_reg(1, 0x0200, 0x0BCD);
    }
    COMM_HLT link;
    wire(link);
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port()));
    ASSERT_TRUE(link.Is_Open()) << "the loop opens the link";
    ASSERT_TRUE(drive.wait_client());
    drive.send_raw(sim::Sim_Tcp_Drive::hlt_scope(0x80, 6));
    uint16_t r[1] = {};
    ASSERT_TRUE(link.Read_N(1, 0x0200, 1, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 0x0BCD);
    drive.close_client();
    ASSERT_TRUE(wait_msg(main_w, COMM_MAIN_OFFLINE));
    ASSERT_TRUE(wait_msg(main_w, COMM_MAIN_WRITE_ERROR));
    EXPECT_FALSE(link.Is_Open());
    EXPECT_FALSE(link.Read_N(1, 0x0200, 1, r));
    EXPECT_TRUE(link.CloseCom());   // joins and frees the ended thread
    EXPECT_EQ(link.Get_Thread(), nullptr);
}

// Every request COMM_HLT inherits, over the HLT framing (one-byte length, 4101-byte
// scope packets that take several 2000-byte reads), and the drive's faults.
TEST_F(TcpLink, HltRequestsAndDriveFaults)
{
    sim::Sim_Tcp_Drive drive(sim::Tcp_Framing::HLT);
    ASSERT_TRUE(drive.start());
    {
        std::lock_guard lk(drive.lock());
        drive.model().file_records[3][2] = {10, 20, 30};
        drive.model().qip_4820[{0x0001, 0x0002, 0x0003}] = {1, 0x0102};
        drive.model().qip_4820[{0x0001, 0x0200, 0x0000}] = {0, 0x0304};
    }
    COMM_HLT link;
    wire(link);
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port()));
    ASSERT_TRUE(drive.wait_client());
    // Two scope packets ahead of the first reply: no decoder, so they are dropped whole.
    Bytes scope = sim::Sim_Tcp_Drive::hlt_scope(0x80, 6);
    const Bytes second = sim::Sim_Tcp_Drive::hlt_scope(0x81, 7, 0xFE);
    scope.insert(scope.end(), second.begin(), second.end());
    drive.send_raw(scope);

    const uint16_t w[2] = {0x0034, 0x0012};
    ASSERT_TRUE(link.Write_N(1, 0x0302, 2, w)) << link.Get_Err_Msg();
    uint16_t r[16] = {};
    ASSERT_TRUE(link.Read_N(1, 0x0302, 2, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 0x0034);
    EXPECT_EQ(r[1], 0x0012);
    ASSERT_TRUE(link.Write_1(1, 0x0210, 5)) << link.Get_Err_Msg();
    ASSERT_TRUE(link.Read_FE(1, 0x0210, 1, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 5);
    uint16_t a, b, c;
    ASSERT_TRUE(link.Read_DeviceID(1, a, b, c)) << link.Get_Err_Msg();
    EXPECT_EQ(a, 0x0003);
    ASSERT_TRUE(link.Read_CFG(1, 0x0302, 4, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[1], 0x0012);
    const uint16_t blk[3] = {7, 8, 9};
    ASSERT_TRUE(link.DownLoad(1, 2, 0x10, 3, blk)) << link.Get_Err_Msg();
    ASSERT_TRUE(link.UpLoad(1, 2, 0x10, 3, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[2], 9);
    std::string text;
    ASSERT_TRUE(link.Read_2B0E(1, 4, 0x01, text)) << link.Get_Err_Msg();
    EXPECT_EQ(text, "SIM-DRIVE");
    ASSERT_TRUE(link.Read_File_Record(1, 3, 2, 3, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[2], 30);
    uint16_t echo = 0;
    ASSERT_TRUE(link.Send_SW_Reboot(1, 0x0102, echo)) << link.Get_Err_Msg();
    EXPECT_EQ(echo, 0x0102);
    QIP_4820_REQ_DS req;
    req.nWord1 = 1;
    req.nWord2 = 2;
    req.nWord3 = 3;
    QIP_4820_RESULT_DS res;
    ASSERT_TRUE(link.QIP_4820_Read_RTU(1, req, res)) << link.nErr_COM;
    EXPECT_EQ(res.nFlag, 1);
    EXPECT_EQ(res.nValue, 0x0102);
    ASSERT_TRUE(link.QIP_4820_Read(req, res)) << link.nErr_COM;
    EXPECT_EQ(res.nFlag, 0);
    EXPECT_EQ(res.nValue, 0x0304);
    // Raw bytes go out as they are: here a whole read request, whose answer the caller
    // waits for itself.
    uint8_t raw[8] = {0x01, 0x03, 0x03, 0x02, 0x00, 0x01};
    const uint16_t rc = sim::crc16(raw, 6);
    raw[6] = uint8_t(rc);
    raw[7] = uint8_t(rc >> 8);
    link.Read_Cmd_Event.reset();
    ASSERT_TRUE(link.Send_Raw_Data(8, raw)) << link.nErr_COM;
    ASSERT_TRUE(link.Read_Modbus()) << link.nErr_COM;
    ASSERT_EQ(link.Get_RX_MB_Size(), 7);
    EXPECT_EQ(link.RX_MB_Frame[4], 0x34);

    struct Case {
        sim::Fault kind;
        bool ok;
        int err;
    };
    const Case cases[] = {
        {sim::Fault::Junk_Before, true, 0},
        {sim::Fault::Split, true, 0},
        {sim::Fault::Bad_Frame_Check, false, 4003203},   // the packet is dropped: no reply
        {sim::Fault::Bad_Check, false, 4003212},
        {sim::Fault::No_Answer, false, 4003203},
        {sim::Fault::Exception, false, 4003208},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(int(f.kind));
        drive.inject({f.kind, 1, 20, 2});
        link.MB_Recv_Empty_Cnt = 0;
        link.MB_Funt_Err = 0;
        std::optional<testsupport::Shipped_Reply_Waits> shipped;   // no reply comes
        if (f.kind == sim::Fault::No_Answer || f.kind == sim::Fault::Bad_Frame_Check) shipped.emplace();
        EXPECT_EQ(link.Read_N_RTU(1, 0x0302, 2, r), f.ok);
        if (f.ok) {
            EXPECT_EQ(r[0], 0x0034);
        } else {
            EXPECT_EQ(link.nErr_COM, f.err);
        }
        if (f.kind == sim::Fault::No_Answer || f.kind == sim::Fault::Bad_Frame_Check) {
            EXPECT_EQ(link.MB_Recv_Empty_Cnt, 1);
        }
        if (f.kind == sim::Fault::Exception) {
            EXPECT_EQ(link.MB_Funt_Err, 2);
        }
    }
    // A scope packet and, in the same bytes right behind it, the reply: the packet spans
    // several reads and the reply is still found after it.
    const size_t before = drive.requests().size();
    drive.inject({sim::Fault::No_Answer});
    std::thread late([&] {
        if (!drive.wait_requests(before + 1)) return;
        Bytes out = sim::Sim_Tcp_Drive::hlt_scope(0x82, 5);
        Bytes reply{0x01, 0x03, 0x02, 0x00, 0x34};
        const uint16_t k = sim::crc16(reply.data(), reply.size());
        reply.push_back(uint8_t(k));
        reply.push_back(uint8_t(k >> 8));
        const Bytes framed = sim::Sim_Tcp_Drive::hlt_reply(reply);
        out.insert(out.end(), framed.begin(), framed.end());
        drive.send_raw(out);
    });
    const bool got = link.Read_N_RTU(1, 0x0302, 1, r);
    late.join();
    EXPECT_TRUE(got) << link.nErr_COM;
    EXPECT_EQ(r[0], 0x0034);
    EXPECT_TRUE(link.CloseCom());
}

TEST_F(TcpLink, TwoLinksNeverShareAReply)
{
    sim::Sim_Tcp_Drive d1, d2;
    ASSERT_TRUE(d1.start());
    ASSERT_TRUE(d2.start());
    COMM_HLLT l1, l2;
    ASSERT_TRUE(l1.InitCom_TCP("127.0.0.1", d1.port()));
    ASSERT_TRUE(l2.InitCom_TCP("127.0.0.1", d2.port()));
    ASSERT_TRUE(d2.wait_client());
    d1.inject({sim::Fault::No_Answer});
    // A reply on link 2 arrives while link 1 waits: link 1 still times out.
    d2.send_raw(sim::Sim_Tcp_Drive::hllt_reply({0x01, 0x06, 0, 0, 0, 0, 0, 0}));
    uint16_t r[1];
    const testsupport::Shipped_Reply_Waits shipped;   // drive 1 stays silent
    EXPECT_FALSE(l1.Read_N_RTU(1, 0, 1, r));
    EXPECT_EQ(l1.nErr_COM, 4003203);
}

} // namespace
