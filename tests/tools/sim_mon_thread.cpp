// The status monitor's model and thread over a real link (Modbus RTU on a pseudo-terminal)
// against the simulated drive: the mapping and status readers and the group capacities,
// the thread's item steps on one and three axes with their posts, failures and the stop
// at the eleventh, a closed link, the selection path of older Tav firmware, the thread
// under the window's changes; and the keep-alive's heartbeat and its restart while a pause
// is still pending.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Test_Sync.h"
#include "device/CMONINF.h"
#include "device/TMonThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kPort = 966;
using Msgs = std::vector<std::string>;

// In front of the drive's command hook: refuses (exception 4) the requests a test names.
struct Refuse_Hook : sim::Model_Hook {
    sim::Model_Hook* next = nullptr;
    std::function<bool(const std::vector<uint8_t>&)> refuse;
    int refused = 0;
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        if (refuse && q.size() >= 2 && refuse(q)) {
            ++refused;
            a = sim::Drive_Model::exception_for(q[0] == 255 ? m.own_station : q[0], q[1], 4);
            return true;
        }
        return next && next->answer(m, q, a);
    }
};

uint16_t start_reg(const std::vector<uint8_t>& q) { return uint16_t(q[2] << 8 | q[3]); }
bool is_read_of(const std::vector<uint8_t>& q, uint16_t low13) { return q[1] == 0x03 && (start_reg(q) & 0x1FFF) == low13; }

// A posted monitor message as text: "item a<axis> p<position>=<value>", "er p<position> t<type>", "stop".
std::string msg_text(const platform::Message& m)
{
    const int kind = int(m.wparam >> 16);
    if (kind == MON_WH_STOP) return "stop";
    if (kind == MON_WH_ITEM)
        return "item a" + std::to_string((m.wparam >> 8) & 0xFF) + " p" + std::to_string(m.wparam & 0xFF) + "=" +
               std::to_string(int32_t(m.lparam));
    if (kind == MON_WH_ITEM_ER)
        return "er p" + std::to_string(m.wparam & 0xFF) + " t" + std::to_string(int32_t(m.lparam) >> 16);
    return "kind " + std::to_string(kind);
}

class SimMonitor : public ::testing::Test {
protected:
    void Attach(sim::Profile profile, int32_t version = 0)
    {
        device_test::temp_root();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, profile, 1);
            if (version) drive.model().set_param(1, 0, 0, version);
            refuse.next = &cmds;
            drive.model().hook = &refuse;
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kPort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kPort, 5, 6));
        DEV_INF inf;
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
        dev.DevInf = inf;
        ASSERT_TRUE(mon.Setup_By_Device(&dev, false)) << ErrMsg::Last_Msg_Text.get();
    }
    void TearDown() override
    {
        if (auto* t = dev.Get_Mon_Thread()) {
            t->Set_Run_State(0);
            t->wait_idle(5000);
        }
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        for (auto& e : Mon_Item_Table()) e.bUsed = false;
        mon.Reset_Selection();
    }
    // The hook's rule and count are the drive thread's: both only under the drive's lock.
    void refuse_when(std::function<bool(const std::vector<uint8_t>&)> rule)
    {
        std::lock_guard lk(drive.lock());
        refuse.refuse = std::move(rule);
    }
    int refused()
    {
        std::lock_guard lk(drive.lock());
        return refuse.refused;
    }
    void select_only(std::initializer_list<int> positions)
    {
        for (auto& e : Mon_Item_Table()) e.bUsed = false;
        for (int p : positions) Mon_Item_Table()[size_t(p)].bUsed = true;
    }
    void set_axis(int axis, int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, axis, group, index, v);
    }
    TMonThread& start_thread(int round_ms = 0, int item_ms = 0)
    {
        TMonThread& t = *dev.Get_Mon_Thread();
        t.Bind_Model(std::shared_ptr<CMONINF>(std::shared_ptr<void>(), &mon));   // the fixture owns it
        t.hNotifyWnd = target.handle();
        t.Set_Round_Interval(round_ms);
        t.Set_Item_Interval(item_ms);
        t.Set_Run_State(TMonThread::kRun);
        t.resume();
        return t;
    }
    // The next n posts, as texts.
    Msgs take(size_t n)
    {
        Msgs out;
        platform::Message m;
        while (out.size() < n && target.take(m, 20000)) {
            EXPECT_EQ(m.msg, WM_MON_THREAD);
            out.push_back(msg_text(m));
        }
        return out;
    }
    // Posts until the thread's stop notice (that included).
    Msgs until_stop()
    {
        Msgs out;
        platform::Message m;
        while (target.take(m, 20000)) {
            out.push_back(msg_text(m));
            if (out.back() == "stop") break;
        }
        return out;
    }
    // The drive's requests since the last call as "R 0.044", "W 0.045=7" (axis bits dropped).
    Msgs wire()
    {
        Msgs out;
        for (const auto& r : drive.requests()) {
            if (r.pdu.size() < 6) continue;
            const uint16_t a = uint16_t(r.pdu[2] << 8 | r.pdu[3]) & 0x1FFF;
            char name[32];
            std::snprintf(name, sizeof name, "%d.%03d", int(int8_t(uint8_t(a >> 8) << 3) >> 3), (a & 0xFF) / 2);
            if (r.function == 0x03) out.push_back(std::string("R ") + name);
            else if (r.function == 0x10 && r.pdu.size() >= 11)
                out.push_back(std::string("W ") + name + "=" +
                              std::to_string(int32_t(uint32_t(r.pdu[7] << 8 | r.pdu[8]) | uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16)));
        }
        drive.clear_log();
        return out;
    }

    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    Refuse_Hook refuse;
    Device dev;
    CMONINF mon;
    platform::QueueTarget target;
};

} // namespace

TEST_F(SimMonitor, MappingAndStatusReadersOnThreeAxes)
{
    Attach(sim::Profile::Vez);
    ASSERT_EQ(mon.nAxis, 3);
    for (int a = 0; a < 3; ++a) {
        for (int k = 0; k < MON_MAP_COUNT; ++k) set_axis(a, 0, 35 + k, 0x01000100 * (a + 1) + k);
        for (int k = 0; k < MON_STATUS_COUNT; ++k) set_axis(a, 0, 17 + k, 10 * a + k);
    }
    ASSERT_TRUE(mon.Read_MapPara_Values()) << ErrMsg::Last_Msg_Text.get();
    ASSERT_TRUE(mon.Read_MonPara_Values()) << ErrMsg::Last_Msg_Text.get();
    for (int a = 0; a < 3; ++a) {
        for (int k = 0; k < MON_MAP_COUNT; ++k) EXPECT_EQ(mon.pMapTarget[size_t(a)][size_t(k)], 0x01000100 * (a + 1) + k);
        for (int k = 0; k < MON_STATUS_COUNT; ++k) EXPECT_EQ(mon.pMonSelect[size_t(a)][size_t(k)], 10 * a + k);
    }
    // A refused read of axis 2's selections leaves every axis's selections zero.
    refuse_when([](const std::vector<uint8_t>& q) { return is_read_of(q, 0x22) && (start_reg(q) >> 13) == 2; });
    EXPECT_FALSE(mon.Read_MonPara_Values());
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get().rfind("CMONINF::Read_MonPara_Values() failed! \n", 0), 0u);
    for (const auto& a : mon.pMonSelect) EXPECT_EQ(a, (std::array<int32_t, MON_STATUS_COUNT>{}));
    EXPECT_EQ(mon.pMapTarget[2][0], 0x03000300);   // the other reader's values stay
}

TEST_F(SimMonitor, GroupCapacitiesCloseTheHiddenGroupsOnEveryWayOut)
{
    Attach(sim::Profile::Tav);
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, -2, 1, 0x0304);   // four visible groups
        cmds.group_capacity = {{0, 90}, {1, 80}, {2, 70}, {3, 60}};
    }
    ASSERT_TRUE(mon.Read_Group_Capacity()) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(mon.nGroupCount, 4);
    EXPECT_EQ(mon.pGroupCapacity, (std::vector<int32_t>{90, 80, 70, 60}));
    {
        std::lock_guard lk(drive.lock());
        EXPECT_FALSE(cmds.stations[1].hidden_open);
    }
    // The capacity of group 2 is refused: the hidden groups are closed again all the same.
    refuse_when([this](const std::vector<uint8_t>& q) {
        return is_read_of(q, 0x1E06) && cmds.stations[1].hidden_open && drive.model().param(1, -2, 2) == 2;
    });
    EXPECT_FALSE(mon.Read_Group_Capacity());
    EXPECT_GT(refused(), 0);
    EXPECT_EQ(mon.nGroupCount, 0);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get().rfind("CMONINF::Read_Group_Capacity() failed! \n", 0), 0u);
    std::lock_guard lk(drive.lock());
    EXPECT_FALSE(cmds.stations[1].hidden_open);
}

TEST_F(SimMonitor, ItemStepsPostEveryAxisInOrderAndStopOnRequest)
{
    Attach(sim::Profile::Vez);
    {
        std::lock_guard lk(drive.lock());
        for (int a = 0; a < 3; ++a) cmds.axis_monitor[{1, a}] = {{0, 100 + a}, {7, -7 - a}};
    }
    select_only({0});
    start_thread();
    EXPECT_EQ(take(6), (Msgs{"item a0 p0=100", "item a1 p0=101", "item a2 p0=102", "item a0 p0=100",
                             "item a1 p0=101", "item a2 p0=102"}));
    // A tick the window gives while the thread runs is seen by a later step.
    Mon_Item_Table()[7].bUsed = true;
    // (posts made before the tick may still be queued: read on until the new item shows)
    bool seen = false;
    for (Msgs next = take(1); !seen && !next.empty(); next = take(1)) seen = next[0] == "item a2 p7=-9";
    EXPECT_TRUE(seen);
    dev.Get_Mon_Thread()->Set_Run_State(TMonThread::kStop);
    const Msgs tail = until_stop();
    ASSERT_FALSE(tail.empty());
    EXPECT_EQ(tail.back(), "stop");
    EXPECT_TRUE(dev.Get_Mon_Thread()->wait_idle(5000));
    EXPECT_EQ(dev.Get_Mon_Thread()->nLastState.load(), 0);
}

TEST_F(SimMonitor, AFailureOnAxisOneEndsTheStepAndTheNextStartsTwoOn)
{
    Attach(sim::Profile::Vez);
    {
        std::lock_guard lk(drive.lock());
        for (int a = 0; a < 3; ++a) cmds.axis_monitor[{1, a}] = {{1, 10 + a}, {2, 20 + a}, {3, 30 + a}};
    }
    // Kept by the hook (the drive may still be asked after the test's body).
    auto once = std::make_shared<bool>(true);
    refuse_when([once](const std::vector<uint8_t>& q) {
        const bool hit = *once && is_read_of(q, 0x58) && (start_reg(q) >> 13) == 1;
        if (hit) *once = false;
        return hit;
    });
    select_only({1, 2, 3});
    start_thread();   // the first step starts after position 0
    EXPECT_EQ(take(5), (Msgs{"item a0 p1=10", "er p1 t0", "item a0 p3=30", "item a1 p3=31", "item a2 p3=32"}));
    const std::string failure = dev.Get_Mon_Thread()->Get_Last_Failure();
    EXPECT_EQ(failure.rfind("MonThd: nItemIdx=1, nConsecutiveErrCnt=1: ", 0), 0u) << failure;
    EXPECT_NE(failure.find(", Error Type=0"), std::string::npos) << failure;
}

TEST_F(SimMonitor, TenFailuresInARowKeepItRunningTheEleventhStopsIt)
{
    Attach(sim::Profile::Tav);
    testsupport::Recording_Ui ui;
    select_only({29});   // status register 1 (P0-09), error type 222
    refuse_when([](const std::vector<uint8_t>& q) { return is_read_of(q, 0x12); });
    start_thread();
    const Msgs got = until_stop();
    Msgs want(11, "er p29 t222");
    want.push_back("stop");
    EXPECT_EQ(got, want);
    EXPECT_EQ(refused(), 11);
    const Msgs pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), 1u);
    EXPECT_NE(pane[0].find("MonState error for too many times!"), std::string::npos);
    EXPECT_NE(dev.Get_Mon_Thread()->Get_Last_Failure().find("nConsecutiveErrCnt=11: "), std::string::npos);
    EXPECT_NE(dev.Get_Mon_Thread()->Get_Last_Failure().find(", Error Type=222"), std::string::npos);
}

TEST_F(SimMonitor, AClosedLinkStopsTheThreadWithoutAFailure)
{
    Attach(sim::Profile::Tav);
    select_only({3});
    ASSERT_TRUE(dev.Get_Comm()->CloseCom());
    drive.clear_log();
    start_thread();
    EXPECT_EQ(until_stop(), (Msgs{"stop"}));
    EXPECT_TRUE(wire().empty());
    EXPECT_EQ(dev.Get_Mon_Thread()->Get_Run_State(), TMonThread::kStop);
}

// Firmware before 1003 of the Tav drive has no plain monitor read (the drive refuses the
// plain selection): the item goes to P0-21 and P0-13 is read, both in one hold of the
// command lock; from 1003 on the plain read serves.
class SimMonitorTav : public SimMonitor, public ::testing::WithParamInterface<int32_t> {};

TEST_P(SimMonitorTav, PlainItemsByFirmware)
{
    const int32_t version = GetParam();
    const Msgs requests = version < 1003 ? Msgs{"W 0.021=7", "R 0.013"} : Msgs{"W 0.045=7", "R 0.044"};
    Attach(sim::Profile::Tav, version);
    {
        std::lock_guard lk(drive.lock());
        cmds.monitor_select_only = version < 1003;
        cmds.station_monitor[1][7] = 777;
    }
    select_only({7});
    wire();
    start_thread();
    EXPECT_EQ(take(2), (Msgs{"item a0 p7=777", "item a0 p7=777"}));
    dev.Get_Mon_Thread()->Set_Run_State(TMonThread::kStop);
    until_stop();
    const Msgs w = wire();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(Msgs(w.begin(), w.begin() + 4), (Msgs{requests[0], requests[1], requests[0], requests[1]}));
}
INSTANTIATE_TEST_SUITE_P(Firmware, SimMonitorTav, ::testing::Values(1002, 1003));

// The window's side changes states, intervals and ticks while the thread steps (built
// under ThreadSanitizer too): every post is a whole message of a ticked item, a stop is
// always followed by the thread's notice, a restart goes on, and an end during a wait
// ends it.
TEST_F(SimMonitor, StatesIntervalsAndTicksChangedWhileItRuns)
{
    Attach(sim::Profile::Tav);
    {
        std::lock_guard lk(drive.lock());
        for (int p = 0; p < 21; ++p) cmds.station_monitor[1][Mon_Item_Table()[size_t(p)].nIdx] = 1000 + p;
    }
    select_only({0, 1});
    TMonThread& t = start_thread(0, 0);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (int p = 0; p < 21; ++p) Mon_Item_Table()[size_t(p)].bUsed = (p + round) % 3 == 0;
        t.Set_Item_Interval(round % 2 ? 1 : 0);
        t.Set_Round_Interval(round % 3 - 1);
        for (const std::string& m : take(4)) {
            ASSERT_EQ(m.rfind("item a0 p", 0), 0u) << m;
            const int p = std::stoi(m.substr(9));
            EXPECT_EQ(m, "item a0 p" + std::to_string(p) + "=" + std::to_string(1000 + p));
        }
        t.Set_Run_State(TMonThread::kStop);
        ASSERT_EQ(until_stop().back(), "stop");
        ASSERT_TRUE(t.wait_idle(5000));
        t.Set_Run_State(TMonThread::kRun);
        t.resume();
    }
    // Nothing ticked: the thread idles at its pass wait and still sees the end.
    select_only({});
    t.Set_Round_Interval(0);
    t.Set_Run_State(TMonThread::kExit);
    t.join();
    EXPECT_TRUE(t.finished());
}

// ---------------- the keep-alive's heartbeat ----------------

// The drive's reads of the keep-alive register (P0.000) since the log was cleared.
int keep_alive_reads(sim::Sim_Drive& drive)
{
    int n = 0;
    for (const auto& r : drive.requests())
        if (r.function == 0x03 && r.pdu.size() >= 6 && (r.pdu[2] << 8 | r.pdu[3]) == 0) ++n;
    return n;
}

TEST_F(SimMonitor, AStaleHeartbeatStopsTheKeepAliveReadsAndAStartWithoutOneReadsOn)
{
    Attach(sim::Profile::Tav);
    // The test's clock moves only with the keep-alive's own 1 ms pauses: a heartbeat
    // that is never stamped again goes stale after 300 passes.
    platform::ManualClock clock{50000};
    testsupport::Clock_Scope clock_in_use(clock);
    TClearTimeoutThread& k = *dev.Get_Clear_Timeout_Thread();
    drive.clear_log();
    dev.Run_Clear_Timeout_Thread_Heartbeat(platform::NO_TARGET);
    ASSERT_TRUE(testsupport::eventually([&] { return clock.tick_count() > 50000 + 2000; }));
    const int stale_reads = keep_alive_reads(drive);
    EXPECT_GT(stale_reads, 0);
    EXPECT_LE(stale_reads, int(TClearTimeoutThread::kHeartbeatMaxAgeMs) + 1);
    // A stamp lets it read again.
    dev.Stamp_Clear_Timeout_Heartbeat();
    EXPECT_TRUE(testsupport::eventually([&] { return keep_alive_reads(drive) > stale_reads; }));
    dev.Pause_Clear_Timeout_Thread();
    ASSERT_TRUE(testsupport::eventually([&] { return k.suspended(); }));

    // Started without a heartbeat it reads on as it always did.
    drive.clear_log();
    const uint32_t from = clock.tick_count();
    dev.Run_Clear_Timeout_Thread(platform::NO_TARGET);
    EXPECT_FALSE(k.Uses_Heartbeat());
    ASSERT_TRUE(testsupport::eventually([&] { return clock.tick_count() > from + 2000; }));
    EXPECT_TRUE(testsupport::eventually([&] { return keep_alive_reads(drive) > 1000; }));
    dev.Pause_Clear_Timeout_Thread();
    ASSERT_TRUE(testsupport::eventually([&] { return k.suspended(); }));
}

// A keep-alive read that the drive holds until the test lets it go: the keep-alive thread
// is then inside its pass for certain, where a pause has been asked but not yet taken.
// Every keep-alive read after the held one is counted; with `refuse_all` each is refused.
// The drive's rule shares it, so it outlives a test that ends early.
struct Held_Keep_Alive_Read {
    testsupport::Gate gate;
    bool held = false;   // these three only under the drive's lock
    int reads_after = 0;
    bool refuse_all = false;
};

std::function<bool(const std::vector<uint8_t>&)> holding_rule(std::shared_ptr<Held_Keep_Alive_Read> h)
{
    return [h](const std::vector<uint8_t>& q) {
        if (!is_read_of(q, 0)) return false;
        if (!h->held) {
            h->held = true;
            h->gate.enter_and_wait();
        } else {
            ++h->reads_after;
        }
        return h->refuse_all;
    };
}

// A quick release and press of a jog button: the press comes while the release's pause is
// still pending. The one keep-alive thread reads on, and its failures go to the window of
// the new start, none to the old one.
TEST_F(SimMonitor, AStartWhileAPauseIsPendingKeepsTheKeepAliveReadingForTheNewWindow)
{
    Attach(sim::Profile::Tav);
    TClearTimeoutThread& k = *dev.Get_Clear_Timeout_Thread();
    const uint32_t tid = k.native_tid();
    platform::QueueTarget old_wnd, new_wnd;
    refuse_when([](const std::vector<uint8_t>& q) { return is_read_of(q, 0); });
    dev.Run_Clear_Timeout_Thread(old_wnd.handle());
    ASSERT_TRUE(testsupport::eventually([&] { return old_wnd.size() > 0; }));

    auto hold = std::make_shared<Held_Keep_Alive_Read>();
    hold->refuse_all = true;
    refuse_when(holding_rule(hold));
    hold->gate.wait_inside();
    dev.Pause_Clear_Timeout_Thread();
    dev.Run_Clear_Timeout_Thread(new_wnd.handle());
    // Everything the old run posted was posted before its read was held.
    platform::Message m;
    while (old_wnd.take(m)) {
    }
    hold->gate.release();

    ASSERT_TRUE(testsupport::eventually([&] { return new_wnd.size() >= 20; })) << "no failure reached the new window";
    EXPECT_EQ(k.Get_State(), 1);
    ASSERT_TRUE(new_wnd.take(m));
    EXPECT_EQ(m.msg, WM_CLEAR_TIMEOUT_FAILED);
    EXPECT_EQ(m.wparam, 1u);
    EXPECT_EQ(old_wnd.size(), 0u) << "a failure went to the window of the paused run";

    // The drive answers again: the same thread's reads reach it.
    refuse_when(nullptr);
    drive.clear_log();
    EXPECT_TRUE(testsupport::eventually([&] { return keep_alive_reads(drive) > 100; }));
    EXPECT_EQ(k.native_tid(), tid);
    dev.Pause_Clear_Timeout_Thread();
    ASSERT_TRUE(testsupport::eventually([&] { return k.suspended(); }));
}

// The same with the heartbeat: the start that cancels a pending pause brings its own
// choice, both ways. On the test's clock (it moves only with the keep-alive's 1 ms
// pauses), a heartbeat that is never stamped again stops the reads after 300 passes; a
// run without one reads on.
TEST_F(SimMonitor, AStartWhileAPauseIsPendingTakesItsOwnHeartbeatChoice)
{
    Attach(sim::Profile::Tav);
    platform::ManualClock clock{50000};
    testsupport::Clock_Scope clock_in_use(clock);
    TClearTimeoutThread& k = *dev.Get_Clear_Timeout_Thread();
    const auto start = [&](bool heartbeat) {
        if (heartbeat) dev.Run_Clear_Timeout_Thread_Heartbeat(platform::NO_TARGET);
        else dev.Run_Clear_Timeout_Thread(platform::NO_TARGET);
    };
    const struct {
        bool first, second;
    } rows[] = {{true, false}, {false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("heartbeat ") + (row.first ? "on" : "off") + " then " + (row.second ? "on" : "off"));
        auto hold = std::make_shared<Held_Keep_Alive_Read>();
        refuse_when(holding_rule(hold));
        start(row.first);
        hold->gate.wait_inside();
        dev.Pause_Clear_Timeout_Thread();
        start(row.second);
        EXPECT_EQ(k.Uses_Heartbeat(), row.second);
        const uint32_t from = clock.tick_count();
        hold->gate.release();

        ASSERT_TRUE(testsupport::eventually([&] { return clock.tick_count() > from + 2000; })) << "the keep-alive went idle";
        const auto reads_after = [&] {
            std::lock_guard lk(drive.lock());
            return hold->reads_after;
        };
        if (row.second) {
            const int n = reads_after();
            EXPECT_GT(n, 0);
            EXPECT_LE(n, int(TClearTimeoutThread::kHeartbeatMaxAgeMs) + 1);
        } else {
            EXPECT_TRUE(testsupport::eventually([&] { return reads_after() > 1000; }));
        }
        EXPECT_EQ(k.Get_State(), 1);
        dev.Pause_Clear_Timeout_Thread();
        ASSERT_TRUE(testsupport::eventually([&] { return k.suspended(); }));
        refuse_when(nullptr);
    }
}

// The status monitor closes while a step waits on the drive past the window's bounded
// waits: the window stops the thread, lets go of its model and is freed. The step goes
// on with the drive's late answer and reads the model for the next axis; the model
// lives until the step lets it go (under AddressSanitizer a freed one is a use after
// free here).
TEST_F(SimMonitor, AModelGivenUpWhileAStepWaitsOnTheDriveLivesUntilTheStepEnds)
{
    Attach(sim::Profile::Vez);
    {
        std::lock_guard lk(drive.lock());
        for (int a = 0; a < 3; ++a) cmds.axis_monitor[{1, a}] = {{0, 100 + a}};
    }
    // Allocated apart from its count, so that the watch below keeps no memory of it.
    std::shared_ptr<CMONINF> model(new CMONINF);
    ASSERT_TRUE(model->Setup_By_Device(&dev, false)) << ErrMsg::Last_Msg_Text.get();
    ASSERT_EQ(model->nAxis, 3);
    const std::weak_ptr<CMONINF> watch = model;
    // The first request into axis 1's block is held until the test lets it go; the
    // drive's rule shares the gate, so it outlives a test that ends early.
    struct Hold {
        testsupport::Gate gate;
        bool held = false;   // under the drive's lock
    };
    auto hold = std::make_shared<Hold>();
    refuse_when([hold](const std::vector<uint8_t>& q) {
        if (!hold->held && start_reg(q) < 0x8000 && (start_reg(q) >> 13) == 1) {
            hold->held = true;
            hold->gate.enter_and_wait();
        }
        return false;
    });
    select_only({0});
    TMonThread& t = *dev.Get_Mon_Thread();
    t.Bind_Model(model);
    t.hNotifyWnd = target.handle();
    t.Set_Round_Interval(0);
    t.Set_Item_Interval(0);
    t.Set_Run_State(TMonThread::kRun);
    t.resume();
    hold->gate.wait_inside();

    // The window's close: the stop is asked, the thread stays in its exchange, the window
    // lets go of the model and frees its own.
    t.Set_Run_State(TMonThread::kStop);
    EXPECT_FALSE(t.suspended());
    t.Bind_Model(nullptr);
    t.hNotifyWnd = platform::NO_TARGET;
    model.reset();
    EXPECT_FALSE(watch.expired()) << "the step under way lost its model";

    hold->gate.release();
    ASSERT_TRUE(testsupport::eventually([&] { return t.suspended(); }));
    EXPECT_TRUE(watch.expired()) << "the thread kept the model after its step";
}
