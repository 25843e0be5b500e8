// The auto-tuning command layer on the in-process drive: the saved sets and their order,
// the restore that collects its failures, the tuning command between the hidden groups'
// opening and closing, the stop and the close (with and without the PR stop), the
// emergency stop that tries everything, and the texts of each failure.
#include "GainTuning/CGAIN_TUNE_AUTO.h"
#include "app/ErrMsg.h"
#include "tests/GainTuning/gaintuning_test_util.h"
#include "tests/device/device_test_util.h"

#include <gtest/gtest.h>

using gaintuning_test::Tuning_Device_Test;
using V = std::vector<std::string>;

namespace {

// Log text for opening the hidden groups: two writes to 2.008, access first. Whole write lists are
// compared, so a swapped or extra write fails a test.
const V kOpenHidden = {"W 2.008=access", "W 2.008=hidden"};
// Closing differs from opening in its first value alone, 0 in place of access. Stop and close send
// one more lone 2.008=0 after this pair.
const V kCloseHidden = {"W 2.008=0", "W 2.008=hidden"};

// Joins the parts in the given order. An empty part adds nothing, so one expression serves cases
// with and without the PR stop: 2 + 0 + 1 + 2 + 1 = 6 writes without it, 7 with it.
V cat(std::initializer_list<V> parts)
{
    V out;
    for (const V& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class GainTuneAuto : public Tuning_Device_Test {
protected:
    void SetUp() override
    {
        Tuning_Device_Test::SetUp();
        tune.pDevice = &dev;
        tune.Set_Active_AxisStation(0);
    }
    CGAIN_TUNE_AUTO tune;
};

} // namespace

TEST_F(GainTuneAuto, BacksUpTheGainThenTheNotchBedsInTheirOrder)
{
    set(2, 31, 17);
    set(2, 32, 3);
    set(2, 103, 77);
    ASSERT_TRUE(tune.Read_Paras_Backup()) << tune.strLastErr;
    EXPECT_EQ(requests(), (V{"R 2.031x2", "R 2.089", "R 1.037", "R 2.000", "R 2.002", "R 2.004", "R 2.006", "R 2.026",
                             "R 1.025x4", "R 2.023x2", "R 2.043x4", "R 2.098x2", "R 2.101x2", "R 2.025", "R 2.049",
                             "R 2.084", "R 1.061x3", "R 2.095x3", "R 2.100", "R 2.103"}));
    // The read log above adds up to these counts: one bed of 2 and seven single values are 9 gain
    // parameters, and the notch beds' sizes sum to 25.
    EXPECT_EQ(tune.Gain_Backup.Get_Para_Count(), 9);
    EXPECT_EQ(tune.Notch_Backup.Get_Para_Count(), 25);
    // 2.032 has no bed of its own; it is the second value of the bed starting at 2.031.
    EXPECT_EQ(*tune.Gain_Backup.Find_Value(2, 32), 3);
    EXPECT_EQ(*tune.Notch_Backup.Find_Value(2, 103), 77);
    // The result sets have the same beds and are read apart.
    ASSERT_TRUE(tune.Read_Paras_Result());
    EXPECT_EQ(*tune.Gain_Result.Find_Value(2, 31), 17);
}

TEST_F(GainTuneAuto, AFailedSetReadNamesTheSetAndStopsThere)
{
    struct Case {
        int group, index;
        const char* text;
        bool notch_read;
    };
    // 2.089 is the second gain bed, so its failure comes before any notch read. 2.084 lies inside
    // the notch set, so that set's first request, 1.025x4, is already in the log.
    const Case cases[] = {
        {2, 89, "Failed to read all Gain parameters before auto turning!", false},
        {2, 84, "Failed to read all Notch parameters before auto turning!", true},
    };
    for (const Case& c : cases) {
        Silence(c.group, c.index, 'R');
        testsupport::Log_Capture log;
        EXPECT_FALSE(tune.Read_Paras_Backup());
        EXPECT_EQ(tune.strLastErr, c.text);
        EXPECT_TRUE(log.has(std::string("(400): ") + c.text));
        EXPECT_TRUE(log.has("CGAIN_TUNE_AUTO::Read_Paras_Backup in"));
        // requests() hands over the log and empties it, so each case sees just its own reads.
        const V r = requests();
        EXPECT_EQ(std::find(r.begin(), r.end(), "R 1.025x4") != r.end(), c.notch_read) << c.text;
        dev.link->fail_when = nullptr;
    }
}

TEST_F(GainTuneAuto, RestoreWritesTheGainModeAloneFirstAndCollectsEveryFailure)
{
    ASSERT_TRUE(tune.Read_Paras_Backup());
    *tune.Gain_Backup.Find_Value(2, 32) = 2;
    requests();
    testsupport::Log_Capture log;
    ASSERT_TRUE(tune.Write_Paras_Backup()) << tune.strLastErr;
    EXPECT_TRUE(log.has("Enter CGAIN_TUNE_AUTO::Write_Paras_Backup()"));
    const V w = writes();
    // One lone write of 2.032, then eight gain beds and twelve notch beds with one write each;
    // index 9 is therefore the first notch bed.
    ASSERT_EQ(w.size(), 1u + 8u + 12u);
    EXPECT_EQ(w[0], "W 2.032=2");
    EXPECT_EQ(w[1], "W 2.031=0,2");   // written once more in its bed
    EXPECT_EQ(w[9], "W 1.025=0,0,0,0");

    // Both P2.032 writes fail; the notch set is still written.
    Silence(2, 32);
    // The second failure comes from the two-value write starting at 2.031, since Silence also hits
    // a block that covers 2.032. The texts of one call are strung together.
    EXPECT_FALSE(tune.Write_Paras_Backup());
    EXPECT_EQ(tune.strLastErr, "Restor P2-32 failed!Failed to restore all Gain parameters before auto turning!");
    const V after = writes();
    // 2.103 is the last notch bed, so finding it once shows that the notch pass ran to its end.
    EXPECT_EQ(std::count(after.begin(), after.end(), "W 2.103=0"), 1);
}

TEST_F(GainTuneAuto, GearRatioReadsBothAndTakesAZeroDivisorAsOne)
{
    set(1, 44, 0);
    set(1, 45, 7);
    ASSERT_TRUE(tune.Read_GearRatio());
    EXPECT_DOUBLE_EQ(tune.Get_GearRatio(), 7.0);
    EXPECT_EQ(tune.nP1_44, 1);
    requests();
    Silence(1, 44, 'R');
    EXPECT_FALSE(tune.Read_GearRatio());
    EXPECT_EQ(tune.strLastErr, "Read P1-44 failed!");
    EXPECT_EQ(requests(), (V{"R 1.044"}));
}

TEST_F(GainTuneAuto, TuningCommandIsWrittenBetweenOpeningAndClosingTheHiddenGroups)
{
    const uint32_t t0 = clock.tick_count();
    ASSERT_TRUE(tune.Write_AutoTunePara_Cmd(1)) << tune.strLastErr;
    // Group -2 in the log is the hidden group H2, which is why the command needs the opening
    // writes before it.
    EXPECT_EQ(writes(), cat({kOpenHidden, {"W -2.045=1"}, kCloseHidden}));
    EXPECT_GE(clock.tick_count() - t0, 1u);   // the pause after the opening

    dev.bSW_Protect_Lock = true;
    EXPECT_FALSE(tune.Write_AutoTunePara_Cmd(2));
    EXPECT_EQ(tune.strLastErr, "Write Auto Tune Parameter CMD failed!");
    dev.bSW_Protect_Lock = false;
    requests();
    Silence(2, 8);
    EXPECT_FALSE(tune.Write_AutoTunePara_Cmd(2));
    EXPECT_EQ(tune.strLastErr, "Enable hidden parameters failed!");
}

TEST_F(GainTuneAuto, StopAndCloseStopThePrPathOnlyOnTheSelfServoPathOfAPrDrive)
{
    struct Case {
        bool pr, controller;
        V pr_stop;
    };
    // The PR stop 5.007=1000 is expected when the drive supports PR mode and bCtrlServoOn is
    // false; each other row changes one of the two conditions.
    const Case cases[] = {
        {true, false, {"W 5.007=1000"}},
        {true, true, {}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        dev.PR_Mode_Support = c.pr;
        tune.bCtrlServoOn = c.controller;
        ASSERT_TRUE(tune.Write_AutoTune_Stop()) << tune.strLastErr;
        EXPECT_EQ(writes(), cat({kOpenHidden, c.pr_stop, {"W -2.045=4"}, kCloseHidden, {"W 2.008=0"}})) << c.pr;
        ASSERT_TRUE(tune.Do_AutoTune_Close_With_Restore_Paras()) << tune.strLastErr;
        const V w = writes();
        ASSERT_GT(w.size(), 5u + c.pr_stop.size());
        EXPECT_EQ(V(w.begin(), w.begin() + 3 + long(c.pr_stop.size())), cat({kOpenHidden, c.pr_stop, {"W -2.045=0"}}));
        // No backup was read in this test, so the restore sends the zeros that new beds hold.
        EXPECT_EQ(w[3 + c.pr_stop.size()], "W 2.032=0");   // the restore, while the hidden groups are open
        EXPECT_EQ(V(w.end() - 3, w.end()), cat({kCloseHidden, {"W 2.008=0"}}));
    }
}

TEST_F(GainTuneAuto, CloseAfterAFailedRestoreStillClosesButFails)
{
    Silence(2, 89);
    testsupport::Log_Capture log;
    EXPECT_FALSE(tune.Do_AutoTune_Close_With_Restore_Paras());
    EXPECT_EQ(tune.strLastErr, "Failed to restore all Gain parameters before auto turning!");
    const V w = writes();
    EXPECT_EQ(V(w.end() - 3, w.end()), cat({kCloseHidden, {"W 2.008=0"}}));
    EXPECT_TRUE(log.has("CGAIN_TUNE_AUTO::Do_AutoTune_Close_With_Restore_Paras"));
}

TEST_F(GainTuneAuto, CloseOfflineSendsNothing)
{
    // The offline check comes before the first request, so not even the opening of the hidden
    // groups is tried.
    dev.Go_Offline();
    EXPECT_FALSE(tune.Do_AutoTune_Close_With_Restore_Paras());
    EXPECT_EQ(tune.strLastErr, "It's offline!");
    EXPECT_TRUE(requests().empty());
}

TEST_F(GainTuneAuto, EmergencyStopTriesEveryStepAndReportsThemTogether)
{
    dev.PR_Mode_Support = true;
    ASSERT_TRUE(tune.Do_Emergecy_Stop()) << tune.strLastErr;
    EXPECT_EQ(writes(), (V{"W 2.030=-1", "W 5.007=1000"}));

    // Servo-off refused three times, the private configuration unreachable (no data
    // set): the PR stop is still tried and every failure is in the message.
    Silence(2, 30);
    dev.Set_ParaM_Worker(nullptr);
    testsupport::Log_Capture log;
    EXPECT_FALSE(tune.Do_Emergecy_Stop());
    EXPECT_EQ(writes(), (V{"W 2.030=-1", "W 2.030=-1", "W 2.030=-1", "W 5.007=1000"}));
    // rfind with position 0 tests for a prefix: the servo-off failure comes first in the message,
    // and the private configuration's text is searched for anywhere in it.
    EXPECT_EQ(tune.strLastErr.rfind("Write P2-30=-1 Failed! :", 0), 0u) << tune.strLastErr;
    EXPECT_NE(tune.strLastErr.find("Enable Private Cfg failed! :ParaM_Module is NULL!"), std::string::npos)
        << tune.strLastErr;
    EXPECT_TRUE(log.has("CGAIN_TUNE_AUTO::Do_Emergecy_Stop() Error! :Write P2-30=-1 Failed! :"));
}

TEST_F(GainTuneAuto, ServoStateReadFailureIsFalseWithItsText)
{
    set(0, 46, 2);
    EXPECT_TRUE(tune.Is_Now_Servo_On());
    Silence(0, 46, 'R');
    // A failed read and a servo that is off both return false; the text in strLastErr tells them
    // apart.
    EXPECT_FALSE(tune.Is_Now_Servo_On());
    EXPECT_EQ(tune.strLastErr, "Read if the Servo ON failed!");
}
