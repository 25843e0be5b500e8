// Answers that come after their request gave up, on every link type against the
// simulated drive: none of the framings tags an answer with its request, so an answer
// owed to a try of a request that timed out can arrive while the next request of the
// same shape waits for its own. The link must not take it for that request. An answer
// that comes late but in its request's time lengthens the link's turn wait.
#include "tests/Communication/link_rig.h"
#include "app/ErrMsg.h"
#include "Communication/COMM_HLLT.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ios>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Late_Case = commtest::Rig_Link;

class LateAnswer : public ::testing::TestWithParam<Late_Case> {};

// Another station's answer carries the values asked for, so nothing but the station tells
// it from the request's own: it is never taken, on any link type, and the request fails at
// its link's step of a reply of another station; neither is the drive's exception reply
// taken for anything but a failure with its code. Another station's answer pays no try of
// station 1, whose tries then stay owed: the next read pays them with its first answer and
// takes its own on a later try.
TEST_P(LateAnswer, AnotherStationsAnswerIsNeverTakenAndAnExceptionEndsTheRequest)
{
    const Late_Case& c = GetParam();
    commtest::Link_Rig rig(c.type, c.ptrl);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    auto inject = [&](const sim::Fault_Spec& f) {
        if (rig.serial) rig.serial->inject(f);
        else rig.tcp->inject(f);
    };
    auto requests = [&] { return rig.serial ? rig.serial->requests().size() : rig.tcp->requests().size(); };
    // The step of a reply of another station: 10 on the Modbus serial link, 210 on the
    // others; the Ethernet drive's link numbers none and says so in words.
    auto another_station = [&] {
        if (c.type == COM_TYPE_HLLT_MB)
            return ErrMsg::Last_Msg_Text.get_own().find("Reply of another station!") != std::string::npos;
        const int n = rig.link->nErr_COM;
        return c.type == COM_TYPE_MODBUS ? n % 100 == 10 : n % 1000 == 210;
    };
    uint16_t v[2] = {};
    const uint16_t w[2] = {0x0102, 0x0304};
    rig.link->Set_Max_Retry(3);
    for (uint8_t code : {uint8_t(2), uint8_t(4)}) {
        inject({sim::Fault::Exception, 3, 0, code});
        const size_t before = requests();
        EXPECT_FALSE(rig.link->Read_N(1, 0x0100, 2, v));
        EXPECT_EQ(rig.link->MB_Funt_Err, code);
        EXPECT_EQ(requests() - before, 1u) << "an exception reply is not tried again";
        if (rig.serial) rig.serial->clear_faults();
        else rig.tcp->clear_faults();
    }
    rig.link->Set_Max_Retry(1);
    inject({sim::Fault::Wrong_Station, 1});
    EXPECT_FALSE(rig.link->Read_N(1, 0x0100, 2, v)) << "read";
    EXPECT_TRUE(another_station()) << "read: " << rig.link->Get_Err_Msg();
    inject({sim::Fault::Wrong_Station, 1});
    EXPECT_FALSE(rig.link->Write_N(1, 0x0100, 2, w)) << "write";
    EXPECT_TRUE(another_station()) << "write: " << rig.link->Get_Err_Msg();
    rig.link->Set_Max_Retry(3);
    ASSERT_TRUE(rig.link->Read_N(1, 0x0100, 2, v)) << rig.link->Get_Err_Msg();
    EXPECT_EQ(v[0], 0x0102);
}

// An answer later than the wait for it on the serial stream links: the request after the
// one that gave up sends its own with that try still owed; the late answer comes first and
// pays it, and the request's own right behind it. The request takes its own, and no read
// after it is one answer behind (each would otherwise take its predecessor's answer).
class LateAnswerStream : public ::testing::TestWithParam<Late_Case> {};

TEST_P(LateAnswerStream, AnAnswerPastItsLifeIsNotTakenAndLeavesNoReadOneBehind)
{
    const testsupport::Shipped_Reply_Waits shipped;
    commtest::Link_Rig rig(GetParam().type, GetParam().ptrl);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    sim::Drive_Model& m = rig.serial->model();
    {
        std::lock_guard lk(rig.serial->lock());
        m.set_reg(1, 0x0100, 0x1111);
        m.set_reg(1, 0x0200, 0x2222);
        m.set_reg(1, 0x0300, 0x3333);
    }
    rig.link->Set_Max_Retry(1);
    // The first read's answer is held until the next request's bytes come: past the wait
    // for it, whatever the machine's speed, and a quarter of a try ahead of that request's
    // own.
    rig.serial->inject({sim::Fault::Held_For_Next, 1});
    rig.serial->inject({sim::Fault::Late_Answer, 1, 100});
    uint16_t v = 0;
    EXPECT_FALSE(rig.link->Read_N(1, 0x0100, 1, &v)) << "the first read gave up";
    v = 0;
    ASSERT_TRUE(rig.link->Read_N(1, 0x0200, 1, &v)) << rig.link->Get_Err_Msg();
    EXPECT_EQ(v, 0x2222) << "the answer given up on was taken";
    rig.link->Set_Max_Retry(3);
    for (const auto& [reg, want] : {std::pair{0x0300, 0x3333}, std::pair{0x0100, 0x1111}, std::pair{0x0200, 0x2222}}) {
        v = 0;
        ASSERT_TRUE(rig.link->Read_N(1, uint16_t(reg), 1, &v)) << rig.link->Get_Err_Msg();
        EXPECT_EQ(v, want) << "a read one answer behind";
    }
}

// A try whose answer never comes, and then a line that never falls quiet (stray bytes a
// few milliseconds apart, as from a chattering peer): bytes on the line may be the owed
// answer arriving, but they must not hold the next request for as long as they come. The
// next request ends (with its answer or without) while the bytes still come, and once they
// stop the link reads right again.
TEST_P(LateAnswerStream, ALineThatNeverFallsQuietDoesNotHoldTheNextRequest)
{
    const testsupport::Shipped_Reply_Waits shipped;
    commtest::Link_Rig rig(GetParam().type, GetParam().ptrl);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    {
        std::lock_guard lk(rig.serial->lock());
        rig.serial->model().set_reg(1, 0x0100, 0x1111);
    }
    rig.link->Set_Max_Retry(1);
    rig.serial->inject({sim::Fault::No_Answer, 1});
    uint16_t v = 0;
    EXPECT_FALSE(rig.link->Read_N(1, 0x0100, 1, &v)) << "the first try has no answer";

    std::atomic<bool> stop{false}, chattering{true};
    std::thread chatter([&] {
        // Far longer than any wait the link may make for an owed answer.
        for (int i = 0; i < 6000 && !stop; ++i) {
            rig.serial->send_raw({0x55, 0x55, 0x55, 0x55}, stop);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        chattering = false;
    });
    v = 0;
    (void)rig.link->Read_N(1, 0x0100, 1, &v);   // the stray bytes may spoil its answer
    const bool ended_while_chattering = chattering;
    stop = true;
    chatter.join();
    EXPECT_TRUE(ended_while_chattering) << "the request waited until the line fell quiet";
    rig.link->Set_Max_Retry(3);
    v = 0;
    ASSERT_TRUE(rig.link->Read_N(1, 0x0100, 1, &v)) << rig.link->Get_Err_Msg();
    EXPECT_EQ(v, 0x1111);
}

// An answer later than the wait for it on the TCP stream links: the first read (one try)
// gives up, the second waits the first one's answer out for four tries and sends with that
// try still owed; the first answer comes after that, and the second's own a little later.
// Whether both come in one read of the socket or apart, the second read gets its own value
// or fails, and the read after it gets its own.
class LateAnswerTcpStream : public ::testing::TestWithParam<Late_Case> {};

TEST_P(LateAnswerTcpStream, AnAnswerPastItsLifeIsNotTakenForTheNextRead)
{
    const testsupport::Shipped_Reply_Waits shipped;
    struct Lateness {
        int first_ms, second_ms;   // the wait before the second read is four tries (4,000 ms)
    };
    for (const Lateness& late : {Lateness{4600, 300}, Lateness{4300, 500}}) {
        SCOPED_TRACE(std::to_string(late.first_ms) + " + " + std::to_string(late.second_ms) + " ms");
        commtest::Link_Rig rig(GetParam().type, GetParam().ptrl);
        ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
        {
            std::lock_guard lk(rig.tcp->lock());
            rig.tcp->model().set_reg(1, 0x0100, 0x1111);
            rig.tcp->model().set_reg(1, 0x0200, 0x2222);
            rig.tcp->model().set_reg(1, 0x0300, 0x3333);
        }
        rig.link->Set_Max_Retry(1);
        rig.tcp->inject({sim::Fault::Late_Answer, 1, late.first_ms});
        rig.tcp->inject({sim::Fault::Late_Answer, 1, late.second_ms});
        uint16_t v = 0;
        EXPECT_FALSE(rig.link->Read_N(1, 0x0100, 1, &v)) << "the first read gave up";
        v = 0;
        if (rig.link->Read_N(1, 0x0200, 1, &v)) { EXPECT_EQ(v, 0x2222) << "the answer given up on was taken"; }
        rig.link->Set_Max_Retry(3);
        v = 0;
        ASSERT_TRUE(rig.link->Read_N(1, 0x0300, 1, &v)) << rig.link->Get_Err_Msg();
        EXPECT_EQ(v, 0x3333) << "a read one answer behind";
    }
}

// A scope stream the drive goes on sending while no decoder is bound (the capture was let
// go of, the run command still standing): the link skips its frames byte by byte, and
// frames that hold the frame marker, or go on in the next read of the socket, are no
// replies still coming. After a read given up the reads that follow get their own values,
// though the stream goes on: the first of them may pay the try given up with its first
// answer (nothing tells it from one the drive held), and takes its own on its next. Two
// streams: every row holds FE 00 00 00, the head of a reply frame too short to check; and
// every sample is 0x00FE, the head of a reply frame 254 bytes long, whose end a stream
// that stops never brings (the stop's own answer comes behind it).
TEST(LateAnswerUnboundStream, ReadsAfterAnAnswerGivenUpGetTheirOwnValuesWhileTheStreamRuns)
{
    struct Stream {
        const char* name;
        int64_t first, second;   // the samples of the two channels
    };
    for (const Stream& st : {Stream{"short reply heads", 0x00FE, 0}, Stream{"long reply heads", 0x00FE, 0x00FE}}) {
        SCOPED_TRACE(st.name);
        commtest::Log_Env log;
        sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT};
        ASSERT_TRUE(drive.start());
        const std::pair<uint16_t, uint16_t> regs[] = {{0x0200, 0x2222}, {0x0300, 0x3333}, {0x0100, 0x1111}};
        {
            std::lock_guard lk(drive.lock());
            for (const auto& [reg, value] : regs) drive.model().set_reg(1, reg, value);
        }
        sim::Tcp_Scope scope(drive);
        scope.kip = sim::Hllt_Config::of_code(0x20, {{sim::DC_INT16, 0, 0x0101}, {sim::DC_INT16, 0, 0x0102}});
        scope.sample_hook = [&st](int32_t item, int64_t, int, int64_t& v) {
            v = item == 0x0101 ? st.first : st.second;
            return true;
        };
        scope.period_us = 2000;
        scope.start();
        COMM_HLLT link;
        ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port()));
        link.Set_Scope_Run(1);
        const uint16_t run[2] = {0xFFFF, 0};
        ASSERT_TRUE(link.Write_N(1, 0x0310, 2, run)) << link.Get_Err_Msg();
        ASSERT_TRUE(scope.wait_made(scope.made() + 20)) << "the drive does not stream";

        link.Set_Max_Retry(1);
        drive.inject({sim::Fault::No_Answer, 1});
        uint16_t v = 0;
        EXPECT_FALSE(link.Read_N(1, 0x0100, 1, &v)) << "the first read gave up";
        link.Set_Max_Retry(3);
        for (const auto& [reg, want] : regs) {
            ASSERT_TRUE(scope.wait_made(scope.made() + 3)) << "the stream stopped";
            v = 0;
            EXPECT_TRUE(link.Read_N(1, reg, 1, &v)) << "read of 0x" << std::hex << reg << ": " << link.Get_Err_Msg();
            EXPECT_EQ(v, want);
        }
        const uint16_t stop[2] = {0, 0};
        EXPECT_TRUE(link.Write_N(1, 0x0310, 2, stop)) << link.Get_Err_Msg();
        v = 0;
        EXPECT_TRUE(link.Read_N(1, 0x0200, 1, &v)) << "the read after the stream: " << link.Get_Err_Msg();
        EXPECT_EQ(v, 0x2222);
        link.CloseCom();
        scope.stop();
    }
}

// The turn wait a link states (BASE_COMM::Turn_Wait_Ms) follows its answered requests: an
// answer 30 ms late lengthens it to twice the time the request held the link, within the
// cap, and a request the drive leaves unanswered changes nothing, so a caller waits for a
// silent drive's link no longer than for the last answered request.
TEST_P(LateAnswer, TheTurnWaitFollowsTheLastAnsweredRequest)
{
    commtest::Link_Rig rig(GetParam().type, GetParam().ptrl);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    BASE_COMM& link = *rig.link;
    rig.set_regs({{0x0300, 0x1234}});
    uint16_t v = 0;
    rig.inject({sim::Fault::Late_Answer, 1, 30});
    ASSERT_TRUE(link.Read_N(1, 0x0300, 1, &v)) << link.Get_Err_Msg();
    EXPECT_EQ(v, 0x1234);
    const uint32_t after_late = link.Turn_Wait_Ms();
    EXPECT_GE(after_late, 60u);
    EXPECT_LE(after_late, BASE_COMM::kTurn_Wait_Cap_Ms);
    {
        // One try at the link's own wait: nothing can come late.
        const testsupport::Shipped_Reply_Waits shipped;
        link.Set_Max_Retry(1);
        rig.inject({sim::Fault::No_Answer, 1});
        EXPECT_FALSE(link.Read_N(1, 0x0300, 1, &v));
    }
    EXPECT_EQ(link.Turn_Wait_Ms(), after_late);
}

INSTANTIATE_TEST_SUITE_P(Links, LateAnswerTcpStream,
                         ::testing::Values(Late_Case{"HLLT", COM_TYPE_HLLT, 0, 1000},
                                           Late_Case{"HLT", COM_TYPE_HLT, 0, 1000}),
                         [](const auto& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Links, LateAnswerStream,
                         ::testing::Values(Late_Case{"HCT", COM_TYPE_HCT, 6, 400},
                                           Late_Case{"HCTL", COM_TYPE_HCTL, 6, 400}),
                         [](const auto& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Links, LateAnswer,
                         ::testing::Values(Late_Case{"RTU", COM_TYPE_MODBUS, 6, 680},
                                           Late_Case{"ASCII", COM_TYPE_MODBUS, 1, 680},
                                           Late_Case{"HCT", COM_TYPE_HCT, 6, 400},
                                           Late_Case{"HCTL", COM_TYPE_HCTL, 6, 400},
                                           Late_Case{"MBAP", COM_TYPE_TCP_MB, 0, 50},
                                           Late_Case{"RTU_TCP", COM_TYPE_HLLT_MB, 0, 50},
                                           Late_Case{"HLLT", COM_TYPE_HLLT, 0, 1000},
                                           Late_Case{"HLT", COM_TYPE_HLT, 0, 1000}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

namespace {

// The Modbus/TCP links (types 5 and 11, each reply read on the requesting thread) after a
// drive slow for longer than its answers' lives: while it works on the late answer it
// takes no request, so the reads behind it fail; once it is done it answers, one after
// the other, every try it took meanwhile, and those answers have the shape of the reads
// that go on. Reads go on through it, each getting its own
// value or failing, and once the drive has taken a request behind the late one (its log
// shows it) it answers each at once: those reads succeed with their own values.
class LateAnswerModbusTcp : public ::testing::TestWithParam<Late_Case> {};

TEST_P(LateAnswerModbusTcp, ReadsAfterADriveSlowPastItsAnswersLivesGetTheirOwnValues)
{
    const testsupport::Shipped_Reply_Waits shipped;
    const std::pair<uint16_t, uint16_t> regs[] = {{0x0200, 0x2222}, {0x0300, 0x3333}, {0x0100, 0x1111}};
    for (const int late : {1500, 3000}) {
        SCOPED_TRACE(std::to_string(late) + " ms late");
        commtest::Link_Rig rig(GetParam().type, 0);
        ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
        sim::Sim_Mbtcp_Drive& drive = *rig.tcp->mb;
        {
            std::lock_guard lk(drive.lock());
            for (const auto& [reg, value] : regs) drive.model().set_reg(1, reg, value);
        }
        rig.link->Set_Max_Retry(1);
        drive.inject({sim::Fault::Late_Answer, 1, late});
        uint16_t v = 0;
        EXPECT_FALSE(rig.link->Read_N(1, 0x0100, 1, &v)) << "the first read gave up";
        rig.link->Set_Max_Retry(3);
        size_t i = 0;
        auto read = [&](bool must) {
            const auto& [reg, want] = regs[i++ % 3];
            v = 0;
            const bool ok = rig.link->Read_N(1, reg, 1, &v);
            if (must) { EXPECT_TRUE(ok) << "read of 0x" << std::hex << reg << ": " << rig.link->Get_Err_Msg(); }
            if (ok) { EXPECT_EQ(v, want) << "the read of 0x" << std::hex << reg << " took an earlier request's answer"; }
        };
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(late) + std::chrono::seconds(30);
        while (drive.requests().size() < 2 && std::chrono::steady_clock::now() < give_up) read(false);
        ASSERT_GE(drive.requests().size(), 2u) << "the drive took no request behind the late one";
        for (int k = 0; k < 3; ++k) read(true);
    }
}

// After a read given up, an answer it was owed comes in one socket read with the next
// read's own behind it: the first frame pays the try owed and is dropped, the second is the
// read's own. A link that owes nothing takes the first frame, and drops the one behind it.
TEST_P(LateAnswerModbusTcp, AReplyBehindAnAnswerOwedInOneReadIsTheReadsOwn)
{
    const testsupport::Shipped_Reply_Waits shipped;
    using Bytes = std::vector<uint8_t>;
    auto frame = [](const Bytes& reply) {
        return GetParam().type == COM_TYPE_TCP_MB ? sim::Sim_Mbtcp_Drive::mbap(0, 0, reply)
                                                  : sim::Sim_Mbtcp_Drive::rtu_tcp_reply(reply);
    };
    Bytes two = frame({1, 0x03, 2, 0x11, 0x11});
    const Bytes own = frame({1, 0x03, 2, 0x22, 0x22});
    two.insert(two.end(), own.begin(), own.end());
    struct Case {
        const char* name;
        bool gave_up;     // a first read went unanswered and was given up
        int tries;        // of the second read
        bool answered;    // the second read succeeds...
        uint16_t value;   // ...with this value
    };
    for (const Case& c : {Case{"given up, one try", true, 1, true, 0x2222}, Case{"given up, three tries", true, 3, true, 0x2222},
                          Case{"nothing given up", false, 1, true, 0x1111}}) {
        SCOPED_TRACE(c.name);
        commtest::Link_Rig rig(GetParam().type, 0);
        ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
        sim::Sim_Mbtcp_Drive& drive = *rig.tcp->mb;
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_reg(1, 0x0200, 0x2222);
        }
        uint16_t v = 0;
        if (c.gave_up) {
            rig.link->Set_Max_Retry(1);
            drive.inject({sim::Fault::No_Answer, 1});
            EXPECT_FALSE(rig.link->Read_N(1, 0x0100, 1, &v)) << "the first read gave up";
        }
        rig.link->Set_Max_Retry(c.tries);
        drive.script(two);
        v = 0;
        const bool ok = rig.link->Read_N(1, 0x0200, 1, &v);
        EXPECT_EQ(ok, c.answered) << rig.link->Get_Err_Msg();
        if (ok) { EXPECT_EQ(v, c.value) << (c.gave_up ? "the answer owed to the first read was taken" : ""); }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, LateAnswerModbusTcp,
                         ::testing::Values(Late_Case{"MBAP", COM_TYPE_TCP_MB, 0, 50},
                                           Late_Case{"RTU_TCP", COM_TYPE_HLLT_MB, 0, 50}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
