// The analysis' scope capture against the simulated Vel drive's scope on the streaming
// serial link (a pseudo-terminal): the channel set-up of 504, the start with the active
// line's run code, the channel queues filled with the drive's 32-bit pairs, the stop
// that takes decoder and queues away from the link, and a refused stop.
#include "tests/analysis/sysdist_stream_rig.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

using namespace analysis_test;

namespace {

TEST_F(SysDistCapture, SweepSignalsArriveAsPairedChannelsUntilTheStop)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Scope_Setup_CH(4, kQueue)) << w.strErrMsg;
    EXPECT_EQ(w.ScpWorker_SysDist.ScpType, 504);
    ASSERT_TRUE(w.Assign_Scp_HWND_MSG(target.handle(), WM_COMM_SCOPE_MSG));
    drive.clear_log();
    ASSERT_TRUE(w.Scope_To_Run()) << w.strErrMsg;
    EXPECT_TRUE(w.bScopeRunning);
    EXPECT_EQ(dev.Get_Comm()->nNotifyCnt.load(), 256);
    EXPECT_EQ(w.BodeA.nCH1_idx, 0x7A);
    EXPECT_EQ(w.BodeA.nCH2_idx, 0x79);
    ASSERT_NO_FATAL_FAILURE(wait_samples(3000));
    ASSERT_TRUE(w.Scope_To_Stop()) << w.strErrMsg;
    EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), nullptr);
    EXPECT_EQ(p308_writes(), (std::vector<int32_t>{5, 0}));
    ASSERT_TRUE(scope->wait_idle());

    // Channel 0 carries the drive's 32-bit value of the first signal's selector, channel
    // 1 that of the second, sample after sample from the drive's first one on: a round
    // drops no packet at its start.
    const std::vector<int32_t> sel = scope->selector_values();
    ASSERT_GE(sel.size(), 4u);
    EXPECT_EQ(sel[0], sel[1]);
    EXPECT_EQ(sel[2], sel[3]);
    EXPECT_NE(sel[0], sel[2]);
    const CQueue_Short& q0 = *w.ScpWorker_SysDist.Get_CH(0)->DataQue;
    const CQueue_Short& q1 = *w.ScpWorker_SysDist.Get_CH(1)->DataQue;
    const int n = q0.nCount.load();
    ASSERT_GE(n, 3000);
    ASSERT_EQ(q1.nCount.load(), n);
    double v0 = 0;
    uint8_t tag = 0;
    q0.Get_At(0, v0, tag);
    int64_t first = -1;
    for (int64_t k = 0; k < 4096 && first < 0; ++k)
        if (double(sim::serial_scope_long(sel[0], k)) == v0) first = k;
    ASSERT_GE(first, 0) << "channel 0 does not start on a drive sample";
    EXPECT_EQ(first, 0) << "the round lost the drive's first samples";
    int wrong = 0;
    for (int i = 0; i < n; ++i) {
        double a = 0, b = 0;
        q0.Get_At(i, a, tag);
        q1.Get_At(i, b, tag);
        if ((a != double(sim::serial_scope_long(sel[0], first + i)) ||
             b != double(sim::serial_scope_long(sel[2], first + i))) && wrong++ < 3)
            ADD_FAILURE() << "sample " << i << ": " << a << ", " << b;
    }
    EXPECT_EQ(wrong, 0);
    // Nothing loads the queues after the stop.
    EXPECT_EQ(q0.nCount.load(), n);
}

TEST_F(SysDistCapture, RefusedStopFailsWithTheDriveTextAndStillUnbinds)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Scope_Setup_CH(4, kQueue)) << w.strErrMsg;
    ASSERT_TRUE(w.Assign_Scp_HWND_MSG(target.handle(), WM_COMM_SCOPE_MSG));
    ASSERT_TRUE(w.Scope_To_Run()) << w.strErrMsg;
    drive.inject({sim::Fault::Refuse_Write, 1, 0, 3, 3, 8});
    EXPECT_FALSE(w.Scope_To_Stop());
    EXPECT_EQ(w.strErrMsg, "[Error]:Stop scope running failed! :" + dev.Get_Last_Error());
    EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), nullptr);
    dev.CMD_write_scope_run_cmd(0, 0);
}

TEST_F(SysDistCapture, RefusedRunCommandLeavesTheCaptureStopped)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Scope_Setup_CH(4, kQueue)) << w.strErrMsg;
    drive.inject({sim::Fault::Refuse_Write, 1, 0, 3, 3, 8});
    EXPECT_FALSE(w.Scope_To_Run());
    EXPECT_EQ(w.strErrMsg.rfind("Write P3-08 CMD failed!: ", 0), 0u) << w.strErrMsg;
    EXPECT_FALSE(w.bScopeRunning);
}

// The parameter writes of axis 0 the drive took, as (group, index, value), without the
// command register's protected-mode codes.
TEST_F(SysDistRun, PlainSweepPreparesEntersAndStartsInTheFixedOrder)
{
    CSysDist_Worker& w = *worker;
    w.nType = 2;
    w.nRatedCurrent = 80;
    w.bAllowMoveMac = true;
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    // Spec type 300, rate type 0, no prediction: 1..5000 Hz over 2^15 points.
    EXPECT_EQ(std::make_tuple(w.HzRange.nHzS, w.HzRange.nHzE, w.HzRange.nHzInc, w.HzRange.nPower),
              std::make_tuple(1, 5000, 32768, 15));
    EXPECT_EQ(w.BodeA.nCatchPoints, 32768);
    EXPECT_EQ(w.BodeA.nP137, 137);
    EXPECT_EQ(w.BodeA.nP2103, 603);
    EXPECT_EQ(std::make_tuple(w.BodeA.nH105, w.BodeA.nH107), std::make_tuple(340, 330));
    EXPECT_EQ(w.BodeA.nH100, 1000);
    EXPECT_EQ(w.BodeA.TotChNo, 8);
    EXPECT_EQ(w.BodeA.nQueSize, kQueue);
    EXPECT_FALSE(w.BodeA.timeText.empty());
    EXPECT_EQ(w.Backup.P1_001, 0x0102);

    // The step dialog switches the servo on after the user's confirmation.
    ASSERT_TRUE(dev.CMD_set_servo_on(0)) << dev.Get_Last_Error();
    drive.clear_log();
    ASSERT_TRUE(w.Do_Start_SysDist_Scan(1)) << w.Get_Axis_Error_Text();
    EXPECT_EQ(w.strErrMsg, " axis=0");
    using W = std::tuple<int, int, int32_t>;
    const std::vector<W> want = {{-2, 28, 1},  {-2, 29, 80},   {-2, 30, 2},    {-2, 31, 1}, {-2, 32, 5000},
                                 {-2, 33, 32768}, {-2, 34, 100}, {-2, 28, 7}};
    auto got = para_writes(drive);
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<W>(got.begin(), got.begin() + long(want.size())), want);
    EXPECT_EQ(got.back(), W(3, 8, 5));
    ASSERT_NO_FATAL_FAILURE(wait_samples(4000));
    ASSERT_TRUE(w.Scope_To_Stop()) << w.strErrMsg;
    EXPECT_GE(w.ScpWorker_SysDist.Get_CH(1)->DataQue->nCount.load(), 4000);
}

TEST_F(SysDistRun, EnteringWritesRamOnlySuppressionOffServoOffAndModeFour)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Setup_Round1());
    drive.clear_log();
    ASSERT_TRUE(w.Do_Enter_SysDist_Mode()) << w.Get_Axis_Error_Text();
    using W = std::tuple<int, int, int32_t>;
    const std::vector<W> want = {{2, 30, 5}, {2, 47, 0x0010}, {2, 30, dev.cmd_Servo_Off}, {1, 1, 0x0104},
                                 {2, 8, DEVICE_CMD_Settings::Switch_Code()}, {5, 1, 0}, {5, 1, 1}};
    EXPECT_EQ(para_writes(drive), want);
}

TEST_F(SysDistRun, RefusalsBeforeTheDriveIsChanged)
{
    CSysDist_Worker& w = *worker;
    // An alarm: refused before any write, the line stamped all the same.
    ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 0, 1, 0x21);
    }
    drive.clear_log();
    EXPECT_FALSE(w.Do_Enter_SysDist_Mode());
    EXPECT_EQ(w.strErrMsg, "There is Alarm occurred! Please clear alarm and then execute this function!");
    EXPECT_TRUE(para_writes(drive).empty());
    EXPECT_FALSE(w.BodeA.timeText.empty());

    // The servo never comes on: given up once 3000 ms have passed on the clock.
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 0, 1, 0);
        drive.model().set_param(1, 0, 46, 0);
    }
    drive.clear_log();
    testsupport::Clock_Scope racing(Racing_Tick_Clock::For_This_Thread());
    EXPECT_FALSE(w.Do_Start_SysDist_Scan(1));
    racing.put_back();
    EXPECT_EQ(w.strErrMsg, "Axis0 : Servo is Off! Please set Servo On to execute this function!");
    EXPECT_FALSE(w.bScopeRunning);
    EXPECT_TRUE(para_writes(drive).empty());
}

TEST_F(SysDistRun, PreparationRefusesARunningScope)
{
    CSysDist_Worker& w = *worker;
    w.HzRange.nHzE = 1234;
    dev.Get_Comm()->Set_Scope_Run(1);
    drive.clear_log();
    EXPECT_FALSE(w.Do_Prepare_Setup());
    dev.Get_Comm()->Set_Scope_Run(0);
    EXPECT_EQ(w.strErrMsg, "Scope is running!");
    EXPECT_TRUE(drive.requests().empty());
    EXPECT_EQ(w.HzRange.nHzE, 1234);
}

TEST_F(SysDistRun, DefaultRangeBySpecTypeAndAManualRangeKept)
{
    CSysDist_Worker& w = *worker;
    struct Row {
        int spec;
        bool prediction;
        int rate_type;
        int hz_e, power;
    };
    const Row rows[] = {{301, true, 0, 10000, 16}, {301, true, 1, 8000, 16}, {300, false, 1, 4000, 15},
                        {302, false, 0, 2000, 14}, {303, false, 0, 2000, 12}, {200, false, 0, 2000, 12}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spec);
        dev.Spec_Tune.nSysDist_Spec_ID = r.spec;
        w.bPredictionMode = r.prediction;
        {
            std::lock_guard lk(drive.lock());
            cmds.monitor[-143] = r.rate_type;
            cmds.station_monitor[1][-143] = r.rate_type;
        }
        ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
        EXPECT_EQ(w.nScpRateType, r.rate_type);
        EXPECT_EQ(std::make_tuple(w.HzRange.nHzS, w.HzRange.nHzE, w.HzRange.nHzInc, w.HzRange.nCatchPoint,
                                  w.HzRange.nPower, w.HzRange.nHzOffset, w.HzRange.bManual),
                  std::make_tuple(1, r.hz_e, 1 << r.power, 1 << r.power, r.power, 100, false));
    }
    w.HzRange = {true, 3, 777, 1000, 7, 9, 512};
    ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
    EXPECT_EQ(std::make_tuple(w.HzRange.nHzS, w.HzRange.nHzE, w.HzRange.nHzInc, w.HzRange.nCatchPoint),
              std::make_tuple(3, 777, 1000, 512));
}

TEST_F(SysDistRun, LinearMotorConversionValuesWithTheirDefaults)
{
    CSysDist_Worker& w = *worker;
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, -3, 0, 3);
        drive.model().set_param(1, -3, 68, 40);
        drive.model().set_param(1, -3, 76, 50);
        drive.model().set_param(1, -3, 77, 100);
        drive.model().set_param(1, -3, 78, 200);
        drive.model().set_param(1, -3, 73, 73);
    }
    ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
    EXPECT_EQ(std::make_tuple(w.BodeA.nH105, w.BodeA.nH107), std::make_tuple(73, 80));
    EXPECT_EQ(w.Prediction_Bridge.stCalPara.estimate_mode, 3);

    // The five extra reads refused: their defaults give 0 and 0.
    sim::Sim_Missing missing(&cmds);
    for (int i : {68, 73, 76, 77, 78}) missing.refuse(-1, -3, i, sim::Sim_Missing::Read);
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = &missing;
    }
    // (The refusals go first; everything else on to the command hook.)
    const bool ok = w.Do_Prepare_Setup();
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = &cmds;
    }
    ASSERT_TRUE(ok) << w.Get_Axis_Error_Text();
    EXPECT_EQ(std::make_tuple(w.BodeA.nH105, w.BodeA.nH107, w.BodeA.nPM68, w.BodeA.nPM76),
              std::make_tuple(0, 0, 4, 10));
}

// One round from the preparation to the recovery: the stop ends the sweep, the recovery
// puts every changed parameter back and closes the hidden groups.
TEST_F(SysDistRun, StopAndRecoveryPutEveryChangedParameterBack)
{
    CSysDist_Worker& w = *worker;
    std::map<std::pair<int, int>, int32_t> before;
    {
        std::lock_guard lk(drive.lock());
        for (auto [g, i] : std::vector<std::pair<int, int>>{{1, 1}, {2, 47}, {2, 23}, {2, 24}, {2, 43}, {2, 46},
                                                            {2, 95}, {2, 99}, {2, 103}})
            before[{g, i}] = drive.model().param(1, g, i);
    }
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    ASSERT_TRUE(dev.CMD_set_servo_on(0));
    ASSERT_TRUE(w.Do_Start_SysDist_Scan(1)) << w.Get_Axis_Error_Text();
    ASSERT_NO_FATAL_FAILURE(wait_samples(2000));
    {
        // What the run changed on the drive meanwhile.
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 2, 23, 1);
        drive.model().set_param(1, 2, 103, 2);
    }
    drive.clear_log();
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    EXPECT_FALSE(w.bScopeRunning);
    using W = std::tuple<int, int, int32_t>;
    EXPECT_EQ(para_writes(drive), (std::vector<W>{{3, 8, 0}, {-2, 28, 8}, {2, 30, -1}}));
    drive.clear_log();
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
    auto got = para_writes(drive);
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(got[0], W(2, 30, -5));
    EXPECT_EQ(got[1], W(2, 47, before[{2, 47}]));
    EXPECT_EQ(got[2], W(2, 23, before[{2, 23}]));   // the block of two
    EXPECT_EQ(got[3], W(2, 43, before[{2, 43}]));   // the block of four
    EXPECT_EQ(got[4], W(2, 95, before[{2, 95}]));   // the block of nine
    EXPECT_NE(std::find(got.begin() + 5, got.end(), W(1, 1, before[{1, 1}])), got.end());
    EXPECT_EQ(got.back(), W(-2, 28, 0));
    std::lock_guard lk(drive.lock());
    for (auto& [k, v] : before) EXPECT_EQ(drive.model().param(1, k.first, k.second), v) << k.first << "-" << k.second;
    EXPECT_FALSE(cmds.stations[1].hidden_open);
}

TEST_F(SysDistRun, RecoveryWritesOnlyWhatTheBackupRead)
{
    CSysDist_Worker& w = *worker;
    using Row = std::tuple<int, int, std::vector<int>>;
    // Spec code 303: no third block; three notches with three widths: the three alone.
    for (const auto& [spec, notch, singles] :
         {Row{303, 0x555, {}}, Row{300, 0x303, {95, 96, 97}}}) {
        SCOPED_TRACE(spec);
        dev.Spec_Tune.nSysDist_Spec_ID = spec;
        dev.Spec_Tune.Notch_Size = notch;
        ASSERT_TRUE(w.Read_Backup_Paras()) << w.strErrMsg;
        ASSERT_TRUE(dev.CMD_enable_hidden_par(0));   // as the analysis mode left them
        drive.clear_log();
        ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
        std::vector<int> third;
        for (const auto& [g, i, v] : para_writes(drive))
            if (g == 2 && i >= 95 && i <= 103) third.push_back(i);
        EXPECT_EQ(third, singles);
    }
}

TEST_F(SysDistRun, StopReportsAnAlarmAfterEndingTheSweep)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 0, 1, 0x22);
    }
    drive.clear_log();
    EXPECT_FALSE(w.Do_Stop_SysDist_Scan());
    EXPECT_EQ(w.strErrMsg, "\n[Error]: Got alarm during identify. Alarm code: AL022");
    using W = std::tuple<int, int, int32_t>;
    EXPECT_EQ(para_writes(drive), (std::vector<W>{{3, 8, 0}, {-2, 28, 8}, {2, 30, -1}}));
}

TEST_F(SysDistRun, EmergencyStopRunsEveryStepAndCollectsTheFailures)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
    drive.clear_log();
    ASSERT_TRUE(w.Emergecy_Stop()) << w.strErrMsg;
    using W = std::tuple<int, int, int32_t>;
    EXPECT_EQ(para_writes(drive), (std::vector<W>{{2, 30, dev.cmd_Servo_Off}, {-2, 28, 8}, {-2, 28, 0}, {3, 8, 0},
                                                  {3, 8, 0}, {2, 30, -7}}));

    // Every command refused: six texts run together in step order.
    sim::Sim_Missing missing(&cmds);
    for (auto [g, i] : std::vector<std::pair<int, int>>{{2, 30}, {-2, 28}, {3, 8}})
        missing.refuse(-1, g, i, sim::Sim_Missing::Write);
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = &missing;
    }
    const bool ok = w.Emergecy_Stop();
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = &cmds;
    }
    EXPECT_FALSE(ok);
    std::vector<size_t> at;
    for (const char* t : {"Write P2-30=-1 Failed! :", "Wrtie H2-28 failed! :", "H2-28 Disable System Analysis Failed! :",
                          "Wrtie P3-08 failed! :", "Wrtie P3-08 failed! :[Error]:Stop scope running failed! :",
                          "Wrtie P2-30 failed! :"}) {
        const size_t from = at.empty() ? 0 : at.back() + 1;
        at.push_back(w.strErrMsg.find(t, from));
        EXPECT_NE(at.back(), std::string::npos) << t << " in " << w.strErrMsg;
    }
    EXPECT_EQ(at.front(), 0u);
}

TEST_F(SysDistRun, StopOfADisconnectedDeviceWritesNothing)
{
    CSysDist_Worker& w = *worker;
    dev.FreeComm();
    EXPECT_FALSE(w.Do_Stop_SysDist_Scan());
    EXPECT_EQ(w.strErrMsg, "The device is disconnected!");
}

// The round as the window drives it: prepare, enter, servo on, start 1, data notices
// until channel 0 holds the catch points, stop, completion, recovery.
TEST_F(SysDistRun, PlainRoundCompletesIntoLineA)
{
    CSysDist_Worker& w = *worker;
    w.HzRange = {true, 1, 2000, 4096, 100, 12, 4096};
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    ASSERT_TRUE(dev.CMD_set_servo_on(0));
    ASSERT_TRUE(w.Do_Start_SysDist_Scan(1)) << w.Get_Axis_Error_Text();
    ASSERT_NO_FATAL_FAILURE(wait_samples(w.BodeA.nCatchPoints));
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Process_Dist_Normal_Done()) << w.Get_Axis_Error_Text();
    EXPECT_TRUE(w.BodeA.bReady);
    EXPECT_EQ(w.BodeA.nSampleFrq, 20000);
    EXPECT_GT(w.BodeA.nSize, 0);
    EXPECT_TRUE(w.BodeA.normalFreqData.bReady || w.BodeA.operationData.nSize > 0);
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();

    // The line saved as a .dit file and opened into line B gives the same curve.
    const auto file = platform::AppPaths::user_path("sysdist_run") / "round.dit";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(w.Save_SysDist(file.string(), 1)) << w.strErrMsg;
    ASSERT_TRUE(w.Open_SysDist(file.string(), 2)) << w.strErrMsg;
    ASSERT_EQ(w.BodeB.nSize, w.BodeA.nSize);
    // A one-round file shows up to a quarter of its sampling frequency.
    EXPECT_EQ(w.BodeB.nHzE, 5000);
    EXPECT_TRUE(w.BodeB.bReady);
    int differ = 0;
    for (int i = w.BodeA.nS; i <= w.BodeA.nE && i < w.BodeA.nSize; ++i)
        if (!(std::fabs(w.BodeB.sys_mag[i] - w.BodeA.sys_mag[i]) <= 1e-9 * (1 + std::fabs(w.BodeA.sys_mag[i]))))
            ++differ;
    EXPECT_EQ(differ, 0);
}

// Two rounds: round 1 as a plain round, then recovery, analysis mode again, round 2
// with the model's first command 65 at half rate, and the join at 100 Hz.
TEST_F(SysDistRun, LowFrequencyRunJoinsRoundTwoAt100Hz)
{
    CSysDist_Worker& w = *worker;
    w.bLowFreq = true;
    w.HzRange = {true, 1, 2000, 4096, 100, 12, 4096};
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    ASSERT_TRUE(dev.CMD_set_servo_on(0));
    ASSERT_TRUE(w.Do_Start_SysDist_Scan(1)) << w.Get_Axis_Error_Text();
    ASSERT_NO_FATAL_FAILURE(wait_samples(w.BodeA.nCatchPoints + w.SpecSysDist.nLowFreqSkip));
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Is_Round1_Of_LowFreq());
    drive.clear_log();
    ASSERT_TRUE(w.Process_Round1_Done_of_LowFreq()) << w.Get_Axis_Error_Text();
    EXPECT_TRUE(w.Is_Round2_Of_LowFreq());
    EXPECT_EQ(w.Get_Active_Bode(), &w.bode_2nd);
    EXPECT_EQ(w.bode_2nd.nCatchPoints, 8192);   // twice the hand-entered catch points
    EXPECT_TRUE(w.bode_2nd.bHalfRate);
    EXPECT_EQ(w.bode_2nd.nSampleFrq, 10000);
    // Round 2's sweep opens with the model's command 65.
    std::vector<int32_t> h228;
    for (const auto& [g, i, v] : para_writes(drive))
        if (g == -2 && i == 28) h228.push_back(v);
    EXPECT_EQ(h228, (std::vector<int32_t>{0, 65, 3}));   // recovery's 0, then the sweep
    ASSERT_NO_FATAL_FAILURE(wait_samples(w.bode_2nd.nCatchPoints + w.SpecSysDist.nLowFreqSkip));
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    const int normal_size = w.BodeA.nSize;
    ASSERT_TRUE(w.Process_Round2_Done_of_LowFreq()) << w.Get_Axis_Error_Text();
    EXPECT_EQ(w.Get_Active_Bode(), &w.BodeA);
    EXPECT_TRUE(w.BodeA.bReady);
    EXPECT_EQ(w.BodeA.lowFreqData.nSize, 4096);   // half of round 2's samples
    EXPECT_GT(w.BodeA.nSize, 0);
    EXPECT_NE(w.BodeA.nSize, normal_size);
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
}

// Round 2 starts only when the queue it fills holds it (one made anew for round 2 may
// hold less than round 1's): a round one sample too large is refused before the servo is
// switched on or a sweep starts; a round that just fits starts.
TEST_F(SysDistRun, SecondRoundLargerThanItsQueueIsRefusedBeforeItStarts)
{
    CSysDist_Worker& w = *worker;
    w.bLowFreq = true;
    w.HzRange = {true, 1, 2000, 4096, 100, 12, 4096};
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    const int32_t skip = w.SpecSysDist.nLowFreqSkip;
    ASSERT_GT(skip, 0);
    w.bode_2nd.Copy(w.BodeA);
    w.Set_Active_Bode(&w.bode_2nd);
    w.bode_2nd.nCatchPoints = kQueue - skip + 1;
    drive.clear_log();
    EXPECT_FALSE(w.Do_Second_Run());
    EXPECT_NE(w.strErrMsg.find("The sweep needs " + std::to_string(kQueue + 1) + " samples per channel, the capture holds " +
                               std::to_string(kQueue) + "!"),
              std::string::npos)
        << w.strErrMsg;
    EXPECT_TRUE(para_writes(drive).empty());
    EXPECT_FALSE(w.bScopeRunning);

    w.bode_2nd.nCatchPoints = kQueue - skip;
    ASSERT_TRUE(w.Do_Second_Run()) << w.Get_Axis_Error_Text();
    EXPECT_TRUE(w.Is_Round2_Of_LowFreq());
    EXPECT_FALSE(para_writes(drive).empty());
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
}

// Packets that come after the stop change nothing the completion and the saves read,
// while they arrive (the ThreadSanitizer stage runs this with the link's receive thread).
TEST_F(SysDistRun, LatePacketsAfterTheStopLoadNothing)
{
    scope->stop();
    scope->late_packets = 200;
    scope->speed = 0.25;
    scope->start();
    CSysDist_Worker& w = *worker;
    w.HzRange = {true, 1, 2000, 4096, 100, 12, 4096};
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    ASSERT_TRUE(dev.CMD_set_servo_on(0));
    ASSERT_TRUE(w.Do_Start_SysDist_Scan(1)) << w.Get_Axis_Error_Text();
    ASSERT_NO_FATAL_FAILURE(wait_samples(w.BodeA.nCatchPoints));
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    const int held = w.ScpWorker_SysDist.Get_CH(0)->DataQue->nCount.load();
    ASSERT_TRUE(w.Process_Dist_Normal_Done()) << w.Get_Axis_Error_Text();
    const auto dir = platform::AppPaths::user_path("sysdist_late");
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(w.Save_SysDist((dir / "late.dit").string(), 1)) << w.strErrMsg;
    ASSERT_TRUE(w.Save_Scp_As_Files()) << w.strErrMsg;
    EXPECT_TRUE(scope->streaming() || scope->late_sent() > 0);
    ASSERT_TRUE(scope->wait_idle());
    EXPECT_GT(scope->late_sent(), 0);
    EXPECT_EQ(w.ScpWorker_SysDist.Get_CH(0)->DataQue->nCount.load(), held);
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
}

// The drive's sweep command takes its commands in order only: a first command, then an
// arm with the servo on; 8 ends and 0 clears from anywhere. A refused command changes
// nothing on the drive.
TEST_F(SysDistRun, DriveTakesSweepCommandsInTheirOrderOnly)
{
    using Phase = sim::Sim_SysDist::Phase;
    struct Step {
        int32_t cmd;
        bool accepted;
        Phase after;
    };
    struct Row {
        const char* name;
        bool servo_on;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"round one", true, {{1, true, Phase::Set}, {7, true, Phase::Armed}, {8, true, Phase::Ended}, {0, true, Phase::Idle}}},
        {"low-frequency round", true, {{65, true, Phase::Set}, {3, true, Phase::Armed}, {0, true, Phase::Idle}}},
        {"arm without a first command", true, {{3, false, Phase::Idle}, {7, false, Phase::Idle}}},
        {"first command while armed", true, {{1, true, Phase::Set}, {3, true, Phase::Armed}, {65, false, Phase::Armed}, {3, false, Phase::Armed}}},
        {"unknown commands", true, {{2, false, Phase::Idle}, {-1, false, Phase::Idle}, {1, true, Phase::Set}, {9, false, Phase::Set}}},
        {"servo off", false, {{1, true, Phase::Set}, {7, false, Phase::Set}}},
        {"end and clear from rest", true, {{8, true, Phase::Idle}, {0, true, Phase::Idle}}},
        {"again after the end", true, {{1, true, Phase::Set}, {7, true, Phase::Armed}, {8, true, Phase::Ended}, {1, true, Phase::Set}}},
    };
    ASSERT_TRUE(dev.CMD_enable_hidden_par(0)) << dev.Get_Last_Error();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(dev.CMD_write_para(0, -2, 28, 0));
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_param(1, 0, 46, r.servo_on ? 2 : 0);
        }
        for (const Step& st : r.steps) {
            SCOPED_TRACE(st.cmd);
            const int32_t before = param_of(-2, 28);
            EXPECT_EQ(dev.CMD_write_para(0, -2, 28, st.cmd), st.accepted);
            EXPECT_EQ(sweep.phase(), st.after);
            EXPECT_EQ(sweep.armed(), st.after == Phase::Armed);
            EXPECT_EQ(param_of(-2, 28), st.accepted ? st.cmd : before);
        }
    }
}

// The analysis mode takes effect on the drive (the control-mode switch of the two-point
// motion, parameter writes to RAM only) and the recovery puts both back.
TEST_F(SysDistRun, AnalysisModeTakesEffectOnTheDriveAndRecoveryUndoesIt)
{
    CSysDist_Worker& w = *worker;
    {
        std::lock_guard lk(drive.lock());
        tuning.motions[1].mode = 0x0102;
    }
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    EXPECT_EQ(drive_mode(), 0x0104);
    {
        std::lock_guard lk(drive.lock());
        EXPECT_TRUE(sweep.ram_only);
    }
    ASSERT_NO_FATAL_FAILURE(start_sweep());
    EXPECT_TRUE(sweep.armed());
    EXPECT_EQ(sweep.sweep().arm_cmd, 3);   // the machine may not move
    ASSERT_NO_FATAL_FAILURE(wait_samples(1024));
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    EXPECT_EQ(sweep.phase(), sim::Sim_SysDist::Phase::Ended);
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
    EXPECT_EQ(drive_mode(), 0x0102);
    EXPECT_EQ(sweep.phase(), sim::Sim_SysDist::Phase::Idle);
    std::lock_guard lk(drive.lock());
    EXPECT_FALSE(sweep.ram_only);
    EXPECT_EQ(sweep.refused, 0);
}

// The drive trips mid-sweep: its servo goes off, the stop reports the alarm, the short
// capture is refused by the completion instead of being read round the ring, and the
// emergency stop and the recovery still run every step.
TEST_F(SysDistRun, AlarmMidSweepFailsTheRoundWithTheAlarmAndTheShortCapture)
{
    CSysDist_Worker& w = *worker;
    w.HzRange = {true, 1, 2000, 4096, 100, 12, 4096};
    sweep.alarm_after = 2048;
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    ASSERT_NO_FATAL_FAILURE(start_sweep());
    // The data notices until the sweep has ended (the stream then falls silent).
    while (sweep.phase() != sim::Sim_SysDist::Phase::Ended) {
        platform::Message m;
        ASSERT_TRUE(target.take(m, 5000)) << "no data notice";
    }
    // The alarm shows with the next request, the servo already off (before the stop's own
    // servo-off, which would hide a trip that left it on).
    int32_t code = 0;
    ASSERT_TRUE(dev.CMD_read_alarm_code(0, code)) << dev.Get_Last_Error();
    EXPECT_EQ(code, 0x22);
    EXPECT_EQ(param_of(0, 46) & 0x0002, 0) << "the trip left the servo on (P0.046 bit 1)";
    EXPECT_FALSE(w.Do_Stop_SysDist_Scan());
    EXPECT_EQ(w.strErrMsg, "\n[Error]: Got alarm during identify. Alarm code: AL022");
    const int held = w.ScpWorker_SysDist.Get_CH(0)->DataQue->nCount.load();
    // Every sample up to the alarm (the packet it falls in ends the stream), and short.
    EXPECT_GE(held, 2048);
    EXPECT_LT(held, 4096);
    EXPECT_FALSE(w.Process_Dist_Normal_Done());
    EXPECT_NE(w.Get_Axis_Error_Text().find("The capture holds " + std::to_string(held) +
                                           " samples of channel 1, the round needs 4096!"),
              std::string::npos)
        << w.Get_Axis_Error_Text();
    EXPECT_FALSE(w.BodeA.bReady);
    ASSERT_TRUE(w.Emergecy_Stop()) << w.strErrMsg;
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
    EXPECT_EQ(sweep.phase(), sim::Sim_SysDist::Phase::Idle);
}

} // namespace
