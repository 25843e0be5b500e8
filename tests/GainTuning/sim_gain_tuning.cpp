// The tuning core over a real link (Modbus RTU on a pseudo-terminal) against the
// simulated drive with its tuning hook, the test's clock installed: a whole tuning run
// from the backup to the kept or restored result, a refused write at each step of the
// tuning commands, the gain panels' reads on drives of three and five notches, and the
// gain monitor thread with the user-interface side changing its settings while cycles run.
#include "Communication/BASE_COMM.h"
#include "GainTuning/CGAIN_TUNE_AUTO.h"
#include "GainTuning/C_GAINJOG.h"
#include "GainTuning/GainTuning_Messages.h"
#include "GainTuning/TGainMonThrd.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/GainTuning/gaintuning_test_util.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using V = std::vector<std::string>;
constexpr int kPort = 958;

// The request's write as "W group.index=value" (P2.008's codes by name), or "" for others.
std::string write_text(const sim::Logged_Request& r)
{
    if (r.function != 0x10 || r.pdu.size() < 11) return "";
    device_test::Req q;
    q.kind = 'W';
    q.addr = uint16_t(r.pdu[2] << 8 | r.pdu[3]);
    q.count = uint16_t(r.pdu[4] << 8 | r.pdu[5]);
    for (size_t i = 7; i + 1 < r.pdu.size(); i += 2) q.words.push_back(uint16_t(r.pdu[i] << 8 | r.pdu[i + 1]));
    return gaintuning_test::req_text(q);
}

class SimTuning : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        clock_in_use.emplace(clock);
        {
            std::lock_guard lk(drive.lock());
            tuning.next = &cmds;
            drive.model().hook = &tuning;
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kPort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kPort, 5, 6));
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        clock_in_use.reset();
    }
    void set(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, group, index, v);
    }
    int32_t get(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }
    // The writes the drive took since the last call, as texts; only those of the given
    // parameters when a filter is given.
    V writes(const std::set<std::string>& only = {})
    {
        V out;
        for (const auto& r : drive.requests()) {
            const std::string t = write_text(r);
            if (t.empty()) continue;
            if (only.empty() || only.count(t.substr(0, t.find('=')))) out.push_back(t);
        }
        drive.clear_log();
        return out;
    }

    platform::ManualClock clock{5000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    Device dev;
};

// The gain and notch values the drive holds before a run and the ones the run leaves.
const std::vector<std::pair<std::pair<int, int>, std::pair<int32_t, int32_t>>> kRunValues = {
    {{2, 31}, {10, 22}}, {{2, 32}, {1, 1}}, {{2, 0}, {100, 190}}, {{2, 4}, {600, 850}},
    {{1, 37}, {40, 55}}, {{2, 23}, {1000, 620}}, {{2, 24}, {0, 12}}, {{2, 49}, {5, 9}},
};

} // namespace

TEST_F(SimTuning, TuningRunKeepsItsResultOnStopAndPutsTheBackupBackOnClose)
{
    const std::set<std::string> cmd_paras = {"W 2.008", "W -2.045", "W 5.007"};
    for (bool keep : {true, false}) {
        {
            std::lock_guard lk(drive.lock());
            tuning.tuned.clear();
            tuning.tune_cmds.clear();
            tuning.run_ms = 3000;
            for (const auto& [gi, v] : kRunValues) {
                drive.model().set_param(1, gi.first, gi.second, v.first);
                tuning.tuned[gi] = v.second;
            }
        }
        CGAIN_TUNE_AUTO tune;
        tune.pDevice = &dev;
        tune.Set_Active_AxisStation(0);
        CGainMonItem mon;
        mon.Set_Device(&dev);
        mon.bReadTuneStatus = true;

        ASSERT_TRUE(tune.Read_Paras_Backup()) << tune.strLastErr;
        ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(8)) << tune.strLastErr;
        platform::sleep_ms(2);
        ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(2)) << tune.strLastErr;
        ASSERT_TRUE(tune.Read_GearRatio());
        ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(1)) << tune.strLastErr;
        std::vector<int32_t> progress;
        for (int step = 0; step < 3; ++step) {
            ASSERT_TRUE(mon.ReadMonItem());
            progress.push_back(mon.nTuneProgress);
            clock.advance(1500);
        }
        EXPECT_EQ(progress, (std::vector<int32_t>{0, 50, 100}));
        ASSERT_TRUE(tune.Read_Paras_Result()) << tune.strLastErr;
        for (const auto& [gi, v] : kRunValues) {
            int32_t after = 0, before = 0;
            ASSERT_TRUE(tune.Gain_Result.Get_Value(gi.first, gi.second, after) ||
                        tune.Notch_Result.Get_Value(gi.first, gi.second, after));
            ASSERT_TRUE(tune.Gain_Backup.Get_Value(gi.first, gi.second, before) ||
                        tune.Notch_Backup.Get_Value(gi.first, gi.second, before));
            EXPECT_EQ(after, v.second) << gi.first << "." << gi.second;
            EXPECT_EQ(before, v.first);
        }
        const V open = {"W 2.008=access", "W 2.008=hidden"}, close = {"W 2.008=0", "W 2.008=hidden"};
        auto cmd = [&](int v) {
            V s = open;
            s.push_back("W -2.045=" + std::to_string(v));
            s.insert(s.end(), close.begin(), close.end());
            return s;
        };
        V expected;
        for (int v : {8, 2, 1}) {
            V c = cmd(v);
            expected.insert(expected.end(), c.begin(), c.end());
        }
        EXPECT_EQ(writes(cmd_paras), expected);

        if (keep) {
            ASSERT_TRUE(tune.Write_AutoTune_Stop()) << tune.strLastErr;
            EXPECT_EQ(writes(cmd_paras), (V{"W 2.008=access", "W 2.008=hidden", "W -2.045=4", "W 2.008=0",
                                            "W 2.008=hidden", "W 2.008=0"}));
        } else {
            ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(0));
            ASSERT_TRUE(tune.Do_AutoTune_Close_With_Restore_Paras()) << tune.strLastErr;
            V c = cmd(0);
            c.insert(c.end(), {"W 2.008=access", "W 2.008=hidden", "W -2.045=0", "W 2.008=0", "W 2.008=hidden",
                               "W 2.008=0"});
            EXPECT_EQ(writes(cmd_paras), c);
        }
        for (const auto& [gi, v] : kRunValues) EXPECT_EQ(get(gi.first, gi.second), keep ? v.second : v.first);
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(tuning.tune_cmds, keep ? (std::vector<int32_t>{8, 2, 1, 4}) : (std::vector<int32_t>{8, 2, 1, 0, 0}));
    }
}

TEST_F(SimTuning, ProgressFollowsTheDrivesStallJumpAndAlarm)
{
    struct Case {
        bool stall, jump, alarm;
        int32_t last;
        int32_t alarm_code;
    };
    const Case cases[] = {
        {true, false, false, 99, 0},
        {false, true, false, 101, 0},
        {false, false, true, 50, sim::Sim_Tuning::kRunAlarm},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard lk(drive.lock());
            tuning.stall_at_99 = c.stall;
            tuning.jump_to_101 = c.jump;
            tuning.alarm_mid_run = c.alarm;
            drive.model().set_param(1, 0, 1, 0);
        }
        CGAIN_TUNE_AUTO tune;
        tune.pDevice = &dev;
        CGainMonItem mon;
        mon.Set_Device(&dev);
        mon.bReadTuneStatus = true;
        ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(2));
        ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(1));
        clock.advance(10000);
        ASSERT_TRUE(mon.ReadMonItem());
        EXPECT_EQ(mon.nTuneProgress.load(), c.last);
        int32_t alarm = -1;
        ASSERT_TRUE(dev.CMD_read_alarm_code(0, alarm));
        EXPECT_EQ(alarm, c.alarm_code);
    }
}

TEST_F(SimTuning, ARefusedWriteEndsEachCommandWithItsText)
{
    struct Case {
        const char* op;
        int group, index, count;
        const char* text;     // the failure text's start
        const char* last;     // the last write the drive took ("" : the refused one is last)
    };
    const Case cases[] = {
        {"cmd", 2, 8, 1, "Enable hidden parameters failed!", ""},
        {"cmd", -2, 45, 1, "Write Auto Tune Parameter CMD failed!", ""},
        {"stop", -2, 45, 1, "Write Auto Tune Parameter CMD failed!", ""},
        {"close", -2, 45, 1, "Write Auto Tune Parameter CMD failed!", ""},
        {"close", 2, 89, 1, "Failed to restore all Gain parameters before auto turning!", "W 2.008=0"},
        {"emergency", 2, 30, 3, "Write P2-30=-1 Failed! :", ""},
    };
    for (const Case& c : cases) {
        CGAIN_TUNE_AUTO tune;
        tune.pDevice = &dev;
        drive.clear_log();
        drive.inject({sim::Fault::Refuse_Write, c.count, 0, 2, c.group, c.index});
        const std::string op = c.op;
        const bool ok = op == "cmd"    ? tune.Write_AutoTunePara_Cmd(1)
                        : op == "stop" ? tune.Write_AutoTune_Stop()
                        : op == "close" ? tune.Do_AutoTune_Close_With_Restore_Paras()
                                        : tune.Do_Emergecy_Stop();
        drive.clear_faults();
        EXPECT_FALSE(ok) << c.op;
        EXPECT_EQ(tune.strLastErr.rfind(c.text, 0), 0u) << c.op << ": " << tune.strLastErr;
        const V w = writes();
        ASSERT_FALSE(w.empty());
        char refused[32];
        std::snprintf(refused, sizeof refused, "W %d.%03d=", c.group, c.index);
        if (*c.last) EXPECT_EQ(w.back(), c.last) << c.op;
        else EXPECT_EQ(w.back().rfind(refused, 0), 0u) << c.op << ": nothing after " << refused << ", got " << w.back();
    }
}

TEST_F(SimTuning, GainPanelsReadThreeOrFiveNotchesAndTheLevelLimitMayBeRefused)
{
    dev.Cfg_Fmt_Ver = 3;
    C_GAINJOG jog;
    jog.Set_Device(&dev);
    set(2, 98, 700);
    set(2, 31, 14);
    {
        std::lock_guard lk(drive.lock());
        cmds.station_monitor[1][-127] = 30;
    }
    for (int notches : {3, 5}) {
        dev.Spec_Tune.Notch_Size = notches;
        drive.clear_log();
        ASSERT_TRUE(jog.Read_Paras_For_Drive_Panel(0)) << jog.Get_Err_Msg();
        EXPECT_EQ(jog.nDrivePanel[0][21].load(), notches > 3 ? 700 : 0);
        ASSERT_TRUE(jog.Read_Frequency_Response_Status(0));
        EXPECT_EQ(jog.Get_Gain_Up_Limit(), 30);
        EXPECT_EQ(jog.nDrivePanel[0][17].load(), 14);
    }
    {
        std::lock_guard lk(drive.lock());
        tuning.refuse_level_limit = true;
    }
    ASSERT_TRUE(jog.Read_Frequency_Response_Status(0));
    EXPECT_FALSE(jog.Has_Gain_Up_Limit());
}

// ---------------- the gain monitor thread ----------------

// Counts the monitor thread's ended cycles, to wait on.
class Cycle_Count {
public:
    void ended()
    {
        {
            std::lock_guard lk(m_);
            ++ended_;
        }
        cv_.notify_all();
    }
    // Waits (bounded, a safety net) until n cycles have ended.
    bool wait_cycles(int n)
    {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, std::chrono::seconds(30), [&] { return ended_ >= n; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int ended_ = 0;
};

class SimGainMonitor : public SimTuning {
protected:
    void SetUp() override
    {
        SimTuning::SetUp();
        dev.Cfg_Fmt_Ver = 3;
        jog.Set_Device(&dev);
        item.Set_Device(&dev);
        {
            std::lock_guard lk(drive.lock());
            cmds.station_monitor[1][-161] = 12;
            cmds.station_monitor[1][-165] = 1 << 14;
        }
        set(1, 44, 0);
        set(1, 45, 9);
        th.cycle_end_observer = [this] { count.ended(); };
    }
    void TearDown() override
    {
        th.Stop();   // before the count it reports to goes
        SimTuning::TearDown();
    }
    // Asks for one cycle as the owner's timer does and waits for its notice.
    void Cycle(bool tune, bool servo_gear)
    {
        clock.advance(TGainMonThrd::kPacePeriodMs);   // the pace has run out: no real pause
        th.Set_Read_Items(tune, servo_gear);
        th.hNotifyWnd = q.handle();
        th.nNotifyMsg = gaintuning::WM_GAIN_JOG;
        th.nState = TGainMonThrd::kRun;
        th.Set_Read_Event();
        platform::Message m;
        ASSERT_TRUE(q.take(m, 30000)) << "no notice";   // a safety net, never measured
        EXPECT_EQ(m.msg, gaintuning::WM_GAIN_JOG);
        EXPECT_EQ(m.wparam, gaintuning::kMonCycleDone);
        ASSERT_TRUE(count.wait_cycles(++cycles));
    }
    // How many cycles the drive saw (each reads monitor item -161 once).
    size_t cycles_seen()
    {
        size_t n = 0;
        for (const auto& r : drive.requests())
            if (write_text(r) == "W 0.045=-161") ++n;
        return n;
    }

    C_GAINJOG jog;
    CGainMonItem item;
    platform::QueueTarget q;
    Cycle_Count count;
    TGainMonThrd th{false};
    int cycles = 0;
};

TEST_F(SimGainMonitor, CyclesFillTheItemAndTheModelWhileTheOwnerChangesSettings)
{
    th.pMonItem = &item;
    th.pGainJog = &jog;
    set(2, 32, 3);
    Cycle(true, false);
    EXPECT_EQ(item.nSettlingTime.load(), 12);
    EXPECT_TRUE(item.bVibrationOn.load());
    EXPECT_FALSE(item.bNotchOn.load());
    EXPECT_EQ(item.nP1_044.load(), 1);   // not read yet
    EXPECT_EQ(jog.nDrivePanel[0][27].load(), 3);
    Cycle(false, true);
    EXPECT_EQ(item.nP1_044.load(), 1);   // read as 0
    EXPECT_EQ(item.nP1_045.load(), 9);
    EXPECT_EQ(item.nGainMode.load(), 3);
    set(1, 44, 5);
    EXPECT_FALSE(item.Set_Axis(16));
    EXPECT_TRUE(item.Set_Axis(0));
    Cycle(false, true);
    EXPECT_EQ(item.nP1_044.load(), 5);
    EXPECT_EQ(cycles_seen(), 3u);
}

// The window's side writes the settings whenever its timer or the user changes them; the
// worker reads each whole (the sanitizer build watches every access).
TEST_F(SimGainMonitor, SettingsChangedWhileCyclesRunAreReadWhole)
{
    th.pMonItem = &item;
    th.pGainJog = &jog;
    std::atomic<bool> stop{false};
    std::thread ui([&] {
        for (int i = 0; !stop; ++i) {
            th.Set_Read_Items(i % 2 == 0, i % 3 == 0);
            item.Set_Axis(0);
            jog.Set_Active_Axis(0);
            th.nNotifyMsg = gaintuning::WM_GAIN_JOG;
            jog.Set_User_Panel_Para_Value(0, 4, i);
            (void)jog.Get_Drive_Panel_Para_Value(0, 17);
            (void)item.nSettlingTime.load();
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 4; ++i) Cycle(i % 2 == 0, true);
    stop = true;
    ui.join();
    EXPECT_EQ(item.nSettlingTime.load(), 12);
}

// The gain window's side while cycles run: the axis set at random (refused stations
// included), the drive-area texts and the overshoot the window draws after each notice,
// and response-level steps taken under the model's lock with their write to the drive.
// The sanitizer build watches every access; the drive ends on the last level stepped to.
TEST_F(SimGainMonitor, WindowSideReadsAndLevelStepsRaceTheCycles)
{
    set(2, 31, 20);
    th.pMonItem = &item;
    th.pGainJog = &jog;
    std::atomic<bool> stop{false};
    std::atomic<int> last_level{-1};
    std::atomic<int> steps{0};
    std::thread ui([&] {
        std::mt19937 rng(60);
        const int stations[] = {0, 0, 0, 16, -1, 99};
        for (int i = 0; !stop; ++i) {
            const int station = stations[rng() % std::size(stations)];
            EXPECT_EQ(item.Set_Axis(station), station == 0);
            th.Set_Read_Event();
            EXPECT_EQ(item.nAxis.load(), 0);
            // What the window shows after a notice.
            for (int slot = 0; slot < C_GAINJOG::kSlots; ++slot)
                (void)jog.Get_Drive_Panel_Para_Value_String(0, slot);
            (void)jog.Get_Drive_Panel_Para_Bandwith(0);
            (void)jog.Get_Drive_Panel_P294U_2_Dim_Control_Type(0);
            const int64_t overshoot =
                int64_t(item.nMaxOvershoot.load()) * item.nP1_045.load() / std::max(1, item.nP1_044.load());
            EXPECT_GE(overshoot, 0);
            (void)item.bServoOn.load();
            // A level step, as the page's buttons take it.
            if (i % 4 == 0) {
                jog.Lock();
                const int32_t level = int32_t(jog.Get_Drive_Panel_Para_Value(0, 17));
                const int32_t limit = jog.Has_Gain_Up_Limit() ? jog.Get_Gain_Up_Limit() : 50;
                const int32_t next = (i / 4) % 2 == 0 ? std::min(level + 1, limit) : std::max(level - 1, 0);
                jog.Set_Drive_Panel_Para_Value(0, 17, next);
                if (jog.Write_Para_Of_User_Panel_To_Servo(0, 2, 31, next)) last_level = next;
                else jog.Set_Drive_Panel_Para_Value(0, 17, level);
                jog.Unlock();
                ++steps;
            }
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 6; ++i) Cycle(true, i % 2 == 0);
    stop = true;
    ui.join();
    ASSERT_GT(steps.load(), 0);
    ASSERT_GE(last_level.load(), 0);
    EXPECT_EQ(get(2, 31), last_level.load());
    // A cycle after the race reads back what the last step wrote.
    Cycle(false, false);
    EXPECT_EQ(int32_t(jog.Get_Drive_Panel_Para_Value(0, 17)), last_level.load());
    EXPECT_EQ(item.nAxis.load(), 0);
}

TEST_F(SimGainMonitor, RequestsDuringACycleAreTakenByIt)
{
    th.pMonItem = &item;
    std::atomic<int> taken{0};
    // While the drive takes the cycle's first request, two more requests come.
    drive.set_on_taken([&] {
        if (taken++ == 0) {
            th.Set_Read_Event();
            th.Set_Read_Event();
        }
    });
    Cycle(false, false);
    drive.set_on_taken({});
    Cycle(false, false);
    th.Stop();
    EXPECT_EQ(cycles_seen(), 2u);
    EXPECT_EQ(q.size(), 0u);
}

TEST_F(SimGainMonitor, PausedThreadPostsZeroAndStillStops)
{
    th.pMonItem = &item;
    th.hNotifyWnd = q.handle();
    th.nNotifyMsg = gaintuning::WM_GAIN_JOG;
    th.nState = TGainMonThrd::kPause;
    th.Set_Read_Event();   // an empty cycle (no reads, no notice), then the pause
    platform::Message m;
    ASSERT_TRUE(q.take(m, 30000));
    EXPECT_EQ(m.wparam, gaintuning::kMonPaused);
    th.Stop();
    EXPECT_TRUE(th.finished());
    EXPECT_EQ(cycles_seen(), 0u);
}

TEST_F(SimGainMonitor, StateTwoEndsAtTheNextRequestWithAnEmptyCycle)
{
    th.pMonItem = &item;
    th.hNotifyWnd = q.handle();
    th.nState = TGainMonThrd::kEnd;
    th.Set_Read_Event();
    th.join();
    EXPECT_TRUE(th.finished());
    EXPECT_EQ(cycles_seen(), 0u);
    EXPECT_EQ(q.size(), 0u);
}

// The wizard's side of a tuning run, played by a plain driver: every tick it asks the
// monitor thread for one cycle of tuning status only (no gain model), takes the thread's
// notice and reads the item, until the run reports 100.
TEST_F(SimGainMonitor, AWizardDriverReadsTheRunsProgressToItsEndThroughTheThread)
{
    item.Set_Device(&dev);
    th.pMonItem = &item;
    th.pGainJog = nullptr;
    CGAIN_TUNE_AUTO tune;
    tune.pDevice = &dev;
    ASSERT_TRUE(tune.Read_Paras_Backup()) << tune.strLastErr;
    ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(8));
    ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(2));
    ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(1));
    std::vector<int32_t> progress;
    for (int i = 0; i < 20 && (progress.empty() || progress.back() < 100); ++i) {
        clock.advance(800);
        Cycle(true, false);
        progress.push_back(item.nTuneProgress.load());
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    th.nState = TGainMonThrd::kEnd;   // as the wizard does at 100 %
    EXPECT_TRUE(tune.Write_AutoTune_Stop()) << tune.strLastErr;
}

// The panel's keep-alive: started and paused again and again while the UI side uses the
// same link; no request of either side fails.
TEST_F(SimTuning, TheKeepAliveStartsAndPausesWhileTheLinkIsInUse)
{
    platform::QueueTarget panel;
    for (int round = 0; round < 5; ++round) {
        dev.Run_Clear_Timeout_Thread(panel.handle());
        for (int i = 0; i < 10; ++i) {
            int32_t v = 0;
            ASSERT_TRUE(dev.CMD_read_para(0, 2, 31, v)) << dev.Get_Last_Error();
            ASSERT_TRUE(dev.CMD_write_para(0, 4, 5, i));
        }
        dev.Pause_Clear_Timeout_Thread();
        int32_t v = 0;
        ASSERT_TRUE(dev.CMD_read_para(0, 4, 5, v));
        EXPECT_EQ(v, 9);
    }
    platform::Message m;
    EXPECT_FALSE(panel.take(m)) << "a keep-alive read failed";
}
