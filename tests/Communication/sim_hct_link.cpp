// The threaded serial link against the simulated drive's wrapped replies and scope
// frames on a pseudo-terminal.
#include "Communication/CHCT_COMM.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "stream/CQueue_Short.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Held_Thread_Clock.h"
#include "tests/support/Reply_Wait_Floor.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr int kPort = 902;

class HctLink : public ::testing::Test {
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
        ASSERT_TRUE(link.InitCom(kPort, 401, 6)) << ErrMsg::Last_Msg_Text.get();
        ASSERT_TRUE(link.Is_Open());
        link.nRead_Timeout = 150;   // short waits for the failure cases
    }
    void TearDown() override
    {
        link.CloseCom();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    void set_queues()
    {
        for (auto& q : queues) q.Create_Buffer(256);
        link.Set_CH_Que_1_4(&queues[0], &queues[1], &queues[2], &queues[3]);
        link.Set_CH_Que_5_8(&queues[4], &queues[5], &queues[6], &queues[7]);
    }
    // Waits (bounded) for a notice on a target.
    static bool wait_msg(platform::QueueTarget& q, platform::WPARAM w, platform::LPARAM* l = nullptr)
    {
        platform::Message m;
        while (q.take(m, 2000)) {
            if (m.wparam == w) {
                if (l) *l = m.lparam;
                return true;
            }
        }
        return false;
    }

    commtest::Log_Env log;
    sim::Sim_Drive drive{sim::Mode::HCT, 1};
    CHCT_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short queues[8];
    platform::QueueTarget main_w, scope_w;
};

TEST_F(HctLink, RequestsRoundTrip)
{
    EXPECT_EQ(link.nWrite_Timeout, 2400);
    const uint16_t w[2] = {0x0034, 0x0012};
    ASSERT_TRUE(link.Write_N(1, 0x0302, 2, w)) << link.Get_Err_Msg();
    uint16_t r[2] = {};
    ASSERT_TRUE(link.Read_N(255, 0x0302, 2, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[1], 0x0012);
    ASSERT_TRUE(link.Write_1(1, 0x0210, 5));
    ASSERT_TRUE(link.Read_FE(1, 0x0210, 1, r));
    EXPECT_EQ(r[0], 5);
    uint16_t a, b, c;
    ASSERT_TRUE(link.Read_DeviceID(1, a, b, c));
    EXPECT_EQ(c, 0x0190);
    const uint16_t blk[2] = {7, 8};
    ASSERT_TRUE(link.DownLoad(1, 0x72, 4, 2, blk)) << link.Get_Err_Msg();
    uint16_t up[2] = {};
    ASSERT_TRUE(link.UpLoad(1, 0x72, 4, 2, up)) << link.Get_Err_Msg();
    EXPECT_EQ(up[1], 8);
    uint16_t cfg[16];
    EXPECT_FALSE(link.Read_CFG(1, 0, 17, cfg));
    EXPECT_EQ(link.nErr_COM, 3240298);
    ASSERT_TRUE(link.Read_CFG(1, 0x0300, 2, cfg));
    // 47 registers need a reply longer than one frame can carry: the drive stays silent.
    uint16_t many[47];
    const testsupport::Shipped_Reply_Waits shipped;
    EXPECT_FALSE(link.Read_N(1, 0, 47, many));
    EXPECT_EQ(link.nErr_COM, 3003203);
}

TEST_F(HctLink, FaultTable)
{
    struct Case {
        const char* name;
        sim::Fault_Spec f;
        bool ok;
        int err;
    };
    const Case cases[] = {
        {"junk_is_skipped", {sim::Fault::Junk_Before, 1}, true, 0},
        {"split", {sim::Fault::Split, 1, 5}, true, 0},
        {"exception", {sim::Fault::Exception, 1, 0, 3}, false, 3003208},
        {"bad_crc", {sim::Fault::Bad_Check, 3}, false, 3003212},
        {"silence", {sim::Fault::No_Answer, 3}, false, 3003203},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drive.clear_faults();
        drive.inject(c.f);
        std::optional<testsupport::Shipped_Reply_Waits> shipped;   // the silent drive only
        if (c.f.kind == sim::Fault::No_Answer) shipped.emplace();
        uint16_t v[1];
        EXPECT_EQ(link.Read_N(1, 0, 1, v), c.ok) << link.Get_Err_Msg();
        if (!c.ok) {
            EXPECT_EQ(link.nErr_COM, c.err);
            EXPECT_NE(ErrMsg::Last_Msg_Text.get().find("HCT #" + std::to_string(c.err) + "  MB_Funt_Err="),
                      std::string::npos);
        }
    }
    drive.clear_faults();
}

TEST_F(HctLink, FrameScanner)
{
    set_queues();
    link.nNotifyCnt = 1;
    std::vector<uint8_t> payload(9, 0);
    payload[0] = 0x11;   // channel 1 low byte
    // Junk, a doubled start marker, a too-long length and a bad check before a good frame.
    drive.send_raw({0x00, 0x42, 0xFE, 0xFE});
    drive.send_raw({0xFE, 0xC8, 0x00});
    drive.send_hct_frame(16, payload, false);
    drive.send_hct_frame(16, payload);
    platform::LPARAM n = 0;
    ASSERT_TRUE(wait_msg(scope_w, COMM_SCOPE_SAMPLES, &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(queues[0].nCount, 1);
    double v;
    uint8_t tag;
    queues[0].Get_At(0, v, tag);
    EXPECT_EQ(v, 0x11);
}

TEST_F(HctLink, ScopeKinds)
{
    // Sample frames before the queues exist are dropped with a notice.
    drive.send_hct_frame(9, std::vector<uint8_t>(64, 1));
    ASSERT_TRUE(wait_msg(main_w, COMM_MAIN_LOG_ONLY));

    set_queues();
    link.nNotifyCnt = 8;
    std::vector<uint8_t> k9(64);
    for (int s = 0; s < 8; ++s) k9[size_t(8 * s)] = uint8_t(s + 1);   // channel 1 of sample s
    drive.send_hct_frame(9, k9);
    platform::LPARAM n = 0;
    ASSERT_TRUE(wait_msg(scope_w, COMM_SCOPE_SAMPLES, &n));
    EXPECT_EQ(n, 8);
    EXPECT_EQ(queues[0].nCount, 8);
    EXPECT_EQ(queues[4].nCount, 0);

    link.nNotifyCnt = 16;
    std::vector<uint8_t> k10(64, 0);
    for (int s = 0; s < 16; ++s) {
        k10[size_t(4 * s)] = 5;       // channel 1
        k10[size_t(4 * s + 2)] = 6;   // channel 3
    }
    drive.send_hct_frame(10, k10);
    ASSERT_TRUE(wait_msg(scope_w, COMM_SCOPE_SAMPLES, &n));
    EXPECT_EQ(n, 16);
    double v;
    uint8_t tag;
    queues[1].Get_At(queues[1].nCount - 1, v, tag);
    EXPECT_EQ(v, 0.0);
    queues[2].Get_At(queues[2].nCount - 1, v, tag);
    EXPECT_EQ(v, 6.0);

    link.nNotifyCnt = 2;
    drive.send_hct_frame(7, std::vector<uint8_t>(64, 0));
    ASSERT_TRUE(wait_msg(scope_w, COMM_SCOPE_SAMPLES, &n));
    EXPECT_EQ(queues[7].nCount, 2);

    // A kind-10 frame that is short is dropped whole.
    link.nNotifyCnt = 1;
    const int before = queues[0].nCount;
    drive.send_hct_frame(10, std::vector<uint8_t>(20, 0));
    drive.send_hct_frame(16, std::vector<uint8_t>(9, 0));
    ASSERT_TRUE(wait_msg(scope_w, COMM_SCOPE_SAMPLES, &n));
    EXPECT_EQ(queues[0].nCount, before + 1);
}

TEST_F(HctLink, StopAndStartTheThread)
{
    link.nThreadCmd = COM_TH_CMD_STOP;
    // The loop leaves within one read time-out and the thread suspends itself.
    EXPECT_TRUE(testsupport::eventually([&] { return link.pTH->suspended() && !link.bComThreadRunning; }));
    ASSERT_TRUE(link.pTH->suspended());
    EXPECT_FALSE(link.Is_Open());
    ASSERT_TRUE(link.THRD_Run());
    ASSERT_TRUE(link.Is_Open());
    uint16_t v[1];
    EXPECT_TRUE(link.Read_N(1, 0, 1, v)) << link.Get_Err_Msg();
}

TEST_F(HctLink, RemovedAdapterEndsTheLink)
{
    drive.hang_up();
    platform::LPARAM caller = 0;
    ASSERT_TRUE(wait_msg(main_w, COMM_MAIN_DISCONNECTED, &caller));
    EXPECT_EQ(caller, 3303401);
    EXPECT_TRUE(link.Is_Com_Failed());
    uint16_t v[1];
    EXPECT_FALSE(link.Read_N(1, 0, 1, v));
    link.CloseCom();
    EXPECT_NE(log.text().find("DCG24_TT.16   Leave TComThrd::Execute() thrd_status=2000"), std::string::npos);
}

// A drive that answers a write of one register and hangs up at once, as a drive does
// that a written command restarts or whose power goes right after it answered.
struct Answer_Then_Hang_Up : sim::Model_Hook {
    static constexpr uint16_t kReg = 0x0210;
    int taken = 0;   // under the drive's lock
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>&) override
    {
        if (q.size() >= 6 && q[1] == 0x06 && (q[2] << 8 | q[3]) == kReg) {
            ++taken;
            m.drop_link_after_answer = true;
        }
        return false;   // the register model answers
    }
};

// The receive loop writes the request, takes the answer and sees the port go; on a busy
// machine all of it before the requesting thread wakes. The answer that came in is still
// the answer. A drive that hangs up without answering fails the request as it always did.
TEST_F(HctLink, AnAnswerTakenBeforeTheHangUpIsStillTheAnswer)
{
    struct Case {
        const char* what;
        bool answered;
        int err;   // of the request that got no answer
    } cases[] = {{"answered, then hung up", true, 0}, {"hung up without answering", false, 3006202}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer_Then_Hang_Up hook;
        {
            std::lock_guard lk(drive.lock());
            drive.model().hook = &hook;
        }
        if (!c.answered) drive.inject({sim::Fault::No_Answer});
        commtest::drain(main_w);
        testsupport::Held_Thread_Clock clk;
        testsupport::Clock_Scope clock_in_use(clk);
        bool ok = false;
        std::promise<void> go;
        std::thread request([&, started = go.get_future()]() mutable {
            started.wait();   // the clock knows this thread before it asks for the time
            ok = link.Write_1(1, Answer_Then_Hang_Up::kReg, 7);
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
        ASSERT_TRUE(disconnected) << "the drive kept the port";
        EXPECT_EQ(l, 3303401);
        {
            std::lock_guard lk(drive.lock());   // the drive's thread counts under it
            EXPECT_EQ(hook.taken, 1);
        }
        if (c.answered) {
            EXPECT_TRUE(ok) << link.nErr_COM << " " << link.Get_Err_Msg();
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(link.nErr_COM, c.err);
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
        ASSERT_TRUE(link.InitCom(kPort, 401, 6)) << ErrMsg::Last_Msg_Text.get();
        link.nRead_Timeout = 150;
    }
}

TEST_F(HctLink, ScopeSilenceIsReported)
{
    // The last scope data came more than 3 s ago while the scope runs.
    link.nLastDataTick = platform::tick_count() - 3001;
    link.Set_Scope_Run(1);
    EXPECT_TRUE(wait_msg(scope_w, COMM_SCOPE_NO_DATA));
    link.Set_Scope_Run(0);
}

TEST_F(HctLink, TraceMasksThePassword)
{
    link.bEnableLogTxRx = true;
    ASSERT_TRUE(link.Write_1(1, 0x05C0, 0x4D2F));
    const std::string t = log.text();
    EXPECT_EQ(t.find("4D 2F"), std::string::npos);
    EXPECT_NE(t.find("05 C0 ** **"), std::string::npos);
}

} // namespace
