// The capture controller frees, re-sizes and empties its channel queues, and deletes its
// decoder, while a drive goes on streaming into them: the serial drive of a running
// capture (link type 4), the threaded serial link's stream (type 2), the Ethernet
// drive's stream through the worker's decoder (HLLT), and the low-rate poller filling the
// first channels from its own thread. Whatever fills a queue must have let go of it before
// it changes: nothing may touch freed memory (address sanitizer) or race (thread
// sanitizer), the link holds none of the worker's queues afterwards, and a link that held
// the worker's decoder holds the device's own again. A capture that binds its queues while
// the drive streams starts all its channels with the same packet.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "stream/CScope_Decoder.h"
#include "Scope/Scope_HLT_ScopeConfig.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/TLowScopeThread.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

// Waits (bounded, only as a safety net) until cond holds.
bool wait_until(const std::function<bool()>& cond)
{
    for (int i = 0; i < 20000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

int64_t count_of(const CSCOPE_WORKER& w, int slot) { return w.Get_CH(slot)->DataQue->nCount.load(); }

// Binds the worker's first eight queues to the link in one hold, as the run's decoder
// reset does.
void bind_queues(BASE_COMM& link, CSCOPE_WORKER& w)
{
    CQueue_Short* q[8];
    for (int i = 0; i < 8; ++i) q[i] = w.Get_CH(i)->DataQue.get();
    link.Set_CH_Que(q);
}

// How many of the link's queue slots are bound (read under the link's binding lock).
int bound_queues(BASE_COMM& link)
{
    int n = 0;
    link.With_Scope_Lock([&] {
        for (CQueue_Short* q : link.pCH_Que) n += q != nullptr;
    });
    return n;
}

// What the worker does to its queues while the drive streams on.
struct Queue_Op {
    const char* name;
    std::function<void(std::unique_ptr<CSCOPE_WORKER>&)> run;
};

const std::vector<Queue_Op>& queue_ops()
{
    static const std::vector<Queue_Op> ops = {
        {"InitScp", [](auto& w) { ASSERT_TRUE(w->InitScp(w->DevInf_Scp, 504, -1)) << w->asLastErr; }},
        {"Setup_Sec_Factor", [](auto& w) { ASSERT_TRUE(w->Setup_Sec_Factor(2)) << w->asLastErr; }},
        {"Reset_All_CH_View", [](auto& w) { ASSERT_TRUE(w->Reset_All_CH_View(false)); }},
        {"InitCH", [](auto& w) { ASSERT_TRUE(w->InitCH(8)); }},
        {"T30 import",
         [](auto& w) {
             // Two channels at their own rates: the items are replaced and sized anew.
             Scope_HLT_ScopeConfig t;
             for (const char* line : {"2,2,0x30,16", "1,MON,1,0x7A,int16,2", "2,MON,1,0x79,int32,1"})
                 t.load_one_line_string(line);
             DEV_INF inf;
             inf.Set_Dev_ID(3, 0x12, 0);
             ASSERT_TRUE(w->Init_From_MyScopeConfig(&inf, &t)) << w->asLastErr;
             ASSERT_EQ(w->TotChNo, 2);
         }},
        {"destructor", [](auto& w) { w.reset(); }},
    };
    return ops;
}

// ------------------------------------------------------------------ type 4: a running capture

constexpr int kSerialPort = 973;

class Unbind_On_Serial_Drive : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kSerialPort, drive.path());
        dev.ComInf.nCOMM_Type = 4;
        dev.ComInf.nPort = kSerialPort;
        dev.ComInf.nBaud = 5;
        dev.ComInf.nPtrl = 6;
        dev.ComInf.nStat = 1;
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        // A drive that never takes the stop: it streams on until the next run command.
        scope->late_packets = 1 << 30;
        scope->start();
    }
    void TearDown() override
    {
        scope.reset();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kSerialPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }

    std::unique_ptr<CSCOPE_WORKER> capture()
    {
        auto w = std::make_unique<CSCOPE_WORKER>();
        w->pDevice = &dev;
        w->DevInf_Scp = dev.DevInf;
        w->pScpSpec = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(4);
        if (!w->InitScp(dev.DevInf, 503, -1)) return nullptr;
        for (int i = 0; i < 8; ++i) w->Get_CH(i)->Setup_Mon_Item_Short(0, 0, 0x11 + i);
        // The layout of the device's sample record, written while the link may load.
        if (!w->Process_CH_Merged()) return nullptr;
        return w;
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
};

// The capture runs (a stop would let go of the queues itself): the link loads every packet
// into the bound queues until the worker's operation unbinds them.
TEST_F(Unbind_On_Serial_Drive, PacketsOfARunningCaptureNeverReachAChangedQueue)
{
    BASE_COMM& link = *dev.Get_Comm();
    for (const Queue_Op& op : queue_ops()) {
        SCOPED_TRACE(op.name);
        auto w = capture();
        ASSERT_NE(w, nullptr);
        bind_queues(link, *w);
        link.Set_Scope_Run(1);
        ASSERT_TRUE(dev.CMD_write_para(0, 3, 8, 4)) << dev.Get_Last_Error();   // 503's run command
        ASSERT_TRUE(wait_until([&] { return count_of(*w, 0) > 0; }));
        // The record's layout written again while the link loads every sample into it.
        ASSERT_TRUE(w->Process_CH_Merged());

        op.run(w);
        EXPECT_EQ(bound_queues(link), 0);
        EXPECT_FALSE(link.bQueSet.load());
        // The drive goes on; nothing more lands in the worker's queues.
        const int64_t made = scope->made();
        if (w) {
            const int64_t n = count_of(*w, 0);
            ASSERT_TRUE(scope->wait_made(made + 5));
            EXPECT_EQ(count_of(*w, 0), n);
        } else {
            ASSERT_TRUE(scope->wait_made(made + 5));
        }
    }
}

// A worker that never bound the link's queues leaves another capture's queues bound.
TEST_F(Unbind_On_Serial_Drive, QueuesOfAnotherCaptureStayBound)
{
    BASE_COMM& link = *dev.Get_Comm();
    auto bound = capture();
    auto other = capture();
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(other, nullptr);
    bind_queues(link, *bound);
    ASSERT_TRUE(other->Setup_Sec_Factor(2));
    ASSERT_TRUE(other->Reset_All_CH_View(true));
    other.reset();
    EXPECT_EQ(bound_queues(link), 8);
    bound.reset();
    EXPECT_EQ(bound_queues(link), 0);
}

// ------------------------------------------------------------------ type 2: the threaded serial link

constexpr int kThreadedPort = 974;

// A device on the threaded serial link whose drive streams eight channels all along: the
// test starts the stream, and nothing stops it.
class Unbind_On_Threaded_Serial_Link : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kThreadedPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(COM_TYPE_HCT));
        link = dev.Get_Comm();
        link->ComInf.nPort = kThreadedPort;
        link->Set_Port_Check(false);
        link->nNotifyCnt = 1 << 30;
        ASSERT_TRUE(link->InitCom(kThreadedPort, 401, 6)) << ErrMsg::Last_Msg_Text.get();
        link->ignorePktNum = 0;
        player.hold_writes = [this](const std::function<void()>& fn) { drive.with_writes_held(fn); };
        player.period_us = 200;
        player.start();
    }
    void TearDown() override
    {
        player.stop();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kThreadedPort);
    }

    // A capture of type 503 on the device, its parser chosen for the device's record.
    std::unique_ptr<CSCOPE_WORKER> capture()
    {
        auto w = std::make_unique<CSCOPE_WORKER>();
        w->pDevice = &dev;
        if (!w->InitScp(w->DevInf_Scp, 503, -1) || !w->Decide_Decoder_Parser(dev.Scope_Sample_DS())) return nullptr;
        return w;
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Drive drive{sim::Mode::HCT, 1};
    sim::Serial_Source src{*sim::serial_kind(8, true)};
    sim::Stream_Player player{src, [this](const std::vector<uint8_t>& b) { drive.send_raw(b); }, nullptr};
    Device dev;
    BASE_COMM* link = nullptr;
};

TEST_F(Unbind_On_Threaded_Serial_Link, AStreamingLinkLetsGoBeforeTheQueuesChange)
{
    for (const Queue_Op& op : queue_ops()) {
        SCOPED_TRACE(op.name);
        auto w = capture();
        ASSERT_NE(w, nullptr) << ErrMsg::Last_Msg_Text.get();
        bind_queues(*link, *w);
        ASSERT_TRUE(wait_until([&] { return count_of(*w, 0) > 0; }));
        ASSERT_TRUE(w->Decide_Decoder_Parser(dev.Scope_Sample_DS()));
        op.run(w);
        EXPECT_EQ(bound_queues(*link), 0);
        const int64_t made = player.made();
        if (w) {
            const int64_t n = count_of(*w, 0);
            ASSERT_TRUE(player.wait_made(made + 5));
            EXPECT_EQ(count_of(*w, 0), n);
        } else {
            ASSERT_TRUE(player.wait_made(made + 5));
        }
    }
}

// The start of a capture binds its eight queues while the drive streams. Each time a
// binding is set the link lets the drive's next packet in before the start goes on: bound
// in one hold, the eight take that packet, and every other, all together or not at all, so
// each channel holds as many samples as the first when the link lets go of them again.
using Bind_On_Threaded_Serial_Link = Unbind_On_Threaded_Serial_Link;

TEST_F(Bind_On_Threaded_Serial_Link, APacketThatComesWhileACaptureBindsReachesAllItsChannelsOrNone)
{
    auto w = capture();
    ASSERT_NE(w, nullptr) << ErrMsg::Last_Msg_Text.get();
    int binds = 0;
    link->After_CH_Que_Bound = [&] {
        ++binds;
        // A packet is loaded under the binding lock, so a setter after this one waits
        // until the receive thread is done with it.
        const int32_t seen = link->nSampleCnt.load();
        EXPECT_TRUE(wait_until([&] { return link->nSampleCnt.load() > seen; }));
    };
    ASSERT_TRUE(w->Reset_Decoder()) << w->asLastErr;
    link->After_CH_Que_Bound = nullptr;
    link->Unbind_CH_Que();
    EXPECT_GE(binds, 1);
    const int64_t first = count_of(*w, 0);
    EXPECT_GT(first, 0);
    for (int c = 1; c < 8; ++c) EXPECT_EQ(count_of(*w, c), first) << "channel " << c + 1;
}

// ------------------------------------------------------------------ HLLT: the worker's decoder on the link

TEST(Unbind_On_Hllt_Stream, AWorkerDestroyedMidStreamGivesTheLinkTheDevicesDecoder)
{
    testsupport::Recording_Ui ui;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT};
    ASSERT_TRUE(drive.start());
    const auto cfg = sim::Hllt_Config::of_code(0x20, {{sim::DC_INT16}, {sim::DC_INT16}});
    sim::Tcp_Scope scope(drive);
    scope.kip = cfg;
    scope.period_us = 300;
    scope.start();
    Device dev;
    ASSERT_TRUE(dev.CreateComm(COM_TYPE_HLLT));
    BASE_COMM& link = *dev.Get_Comm();
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port())) << ErrMsg::Last_Msg_Text.get();
    ASSERT_EQ(link.Get_Scope_Decoder(), &dev.Scope_Converter());
    link.Set_Scope_Run(1);
    const uint16_t run[2] = {0xFFFF, 0};
    ASSERT_TRUE(link.Write_N(1, 0x0310, 2, run));

    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        auto w = worker_rig::hllt_capture(cfg, &dev);
        ASSERT_NE(w, nullptr);
        link.Set_Scope_Decoder(w->pDecoder);
        ASSERT_TRUE(wait_until([&] { return count_of(*w, 0) > 0; }));
        // Mid-stream, with the link's flag up and the decoder bound.
        w.reset();
        EXPECT_EQ(link.Get_Scope_Decoder(), &dev.Scope_Converter());
        const int64_t made = scope.made();
        ASSERT_TRUE(scope.wait_made(made + 5));
    }
    // A worker whose decoder the link does not hold leaves the link's decoder alone.
    {
        auto w = worker_rig::hllt_capture(cfg, &dev);
        ASSERT_NE(w, nullptr);
        CScope_Decoder other;
        link.Set_Scope_Decoder(&other);
        w.reset();
        EXPECT_EQ(link.Get_Scope_Decoder(), &other);
        link.Set_Scope_Decoder(&dev.Scope_Converter());
    }
    link.Set_Scope_Run(0);
    const uint16_t stop[2] = {0, 0};
    EXPECT_TRUE(link.Write_N(1, 0x0310, 2, stop));
    link.CloseCom();
    scope.stop();
}

// ------------------------------------------------------------------ the low-rate poller

constexpr int kRtuPort = 975;

// Takes the poller's posts; nothing is looked at.
class Post_Sink : public platform::MessageTarget {
public:
    ~Post_Sink() override { unregister(); }
    void enqueue(const platform::Message&) override {}
    intptr_t dispatch(const platform::Message&) override { return 0; }
};

TEST(Unbind_Low_Rate_Poller, ThePollerIsParkedWhileTheWorkerChangesItsQueues)
{
    testsupport::Recording_Ui ui;
    Post_Sink sink;
    sim::Low_Scope_Source source;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    drive.model().low_scope_source = &source;
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kRtuPort, drive.path());
    DEVICE_CMD dev;
    ASSERT_TRUE(dev.CreateComm(1));
    dev.Set_Station(1);
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(link->InitCom(kRtuPort, 5, 6));
    // A loaded machine may answer late; a late answer only makes a poll fail.
    link->Timeouts.read_total_constant = 60000;
    link->hCom.set_timeouts(link->Timeouts);
    auto requests = [&] {
        std::lock_guard lk(drive.lock());
        return source.requests();
    };

    // The drive answers the poll only while a run command stands in P3.008.
    ASSERT_TRUE(dev.CMD_write_para(0, 3, 8, 6 + 16)) << dev.Get_Last_Error();
    auto w = std::make_unique<CSCOPE_WORKER>();
    ASSERT_TRUE(w->InitScp(w->DevInf_Scp, 504, -1)) << w->asLastErr;
    auto poller = std::make_unique<TLowScopeThread>(true);
    poller->hWin = sink.handle();
    poller->dev = &dev;
    poller->ScpInf = w.get();
    poller->Set_State(TLowScopeThread::Run);
    poller->resume();

    const std::vector<Queue_Op> ops = {
        {"Setup_Sec_Factor", [](auto& x) { ASSERT_TRUE(x->Setup_Sec_Factor(2)) << x->asLastErr; }},
        {"Reset_All_CH_View", [](auto& x) { ASSERT_TRUE(x->Reset_All_CH_View(false)); }},
        {"InitScp", [](auto& x) { ASSERT_TRUE(x->InitScp(x->DevInf_Scp, 504, -1)) << x->asLastErr; }},
        {"InitCH", [](auto& x) {
             ASSERT_TRUE(x->InitCH(8));
             ASSERT_TRUE(x->InitScp(x->DevInf_Scp, 504, -1)) << x->asLastErr;
         }},
    };
    for (const Queue_Op& op : ops) {
        SCOPED_TRACE(op.name);
        ASSERT_TRUE(wait_until([&] { return count_of(*w, 0) > 0; }));
        op.run(w);
        // It was parked, not stopped: it polls on into the new queues.
        EXPECT_EQ(poller->Get_State(), TLowScopeThread::Run);
        const int taken = requests();
        ASSERT_TRUE(wait_until([&] { return requests() > taken + 1; }));
    }

    // The worker goes while the poller runs: the poller stays parked and forgets it.
    ASSERT_TRUE(wait_until([&] { return count_of(*w, 0) > 0; }));
    w.reset();
    EXPECT_TRUE(poller->suspended());
    EXPECT_EQ(poller->ScpInf, nullptr);
    // Resumed anyway, it finds no worker and parks again.
    poller->Set_State(TLowScopeThread::Run);
    poller->resume();
    ASSERT_TRUE(poller->wait_idle(60000));
    poller->Set_State(TLowScopeThread::End);
    poller->join();
    EXPECT_TRUE(poller->finished());

    poller.reset();
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kRtuPort);
}

} // namespace
