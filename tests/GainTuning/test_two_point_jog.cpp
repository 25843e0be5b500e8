// The two-point jog on the in-process drive: the factory and the base's records, and the
// general variant's sequences (enter, leave, speed settings, jog, checks, run start and
// stop, monitor) compared with write logs transcribed from their step tables, their
// waits on the test's clock, each step's refusal and the mended cases (a second entry
// keeps its backup, a leave always closes the hidden groups, a stale completion is not
// taken for the run's, a zero divisor is a failure).
#include "GainTuning/CGAIN_JOG_2_POINT_GTav.h"
#include "GainTuning/CGAIN_JOG_2_POINT_GVel.h"
#include "GainTuning/CGAIN_JOG_2_POINT_WikB.h"
#include "device/DEVICE_CMD_Settings.h"
#include "param/CParaM_Item.h"
#include "tests/GainTuning/gaintuning_test_util.h"
#include "tests/device/device_test_util.h"

#include <gtest/gtest.h>

#include <functional>

using gaintuning_test::reg;
using gaintuning_test::Tuning_Device_Test;
using V = std::vector<std::string>;

namespace {

// Taken from DEVICE_CMD_Settings rather than spelled out, so the expected write logs follow the
// switch code if it changes.
const std::string kSwitch = std::to_string(DEVICE_CMD_Settings::Switch_Code());

// Fixture for the jog tests. SetUp gives many of the parameters that entering changes a
// recognisable value, so a leave that restores a wrong or shifted value shows up in kept_values().
class TwoPointJog : public Tuning_Device_Test {
protected:
    void SetUp() override
    {
        Tuning_Device_Test::SetUp();
        jog.pDevice = &dev;
        // 4.005's configuration supplies the jog speed range of -5000 to 5000 that an entry reads.
        // The maximum of 3.006, 0x1FFF, has 13 bits set, and the input masks expected below are
        // this value with the bits of inputs in use cleared.
        Config(4, 5, 5000, -5000);
        Config(3, 6, 0x1FFF, 0);
        set(1, 1, 0x0102);
        set(0, 46, 2);
        set(2, 10, 0x0001);
        set(2, 11, 0x0022);
        for (int i = 0; i < 6; ++i) set(6, 2 + i, 100 + i);
        set(5, 20, 31);
        set(5, 21, 32);
        set(1, 34, 41);
        set(1, 35, 42);
        set(1, 36, 43);
        set(5, 40, 51);
        set(5, 43, 54);
        set(0, 18, 2);
        set(0, 19, 3);
        set(3, 6, 77);
        set(3, 3, 0);
        set(4, 5, 9);
    }
    void Config(int group, int index, int64_t max, int64_t min)
    {
        CParaM_Item item;
        const uint16_t zero[16] = {};
        item.Set_Config(group, index, 2, zero);
        item.Update_Cofig(max, min, 0);
        const uint16_t* w = item.Get_sConfig();
        // The link answers with raw configuration words under a key of group * 256 + index, so
        // 4.005 sits at 1029. The words are copied since item ends with this function.
        dev.link->cmds.cfg[uint16_t(group * 256 + index)] = std::vector<uint16_t>(w, w + 16);
    }
    // The write of group.index (with the value, when given) gets no answer.
    void Refuse(int group, int index, std::optional<int32_t> value = {})
    {
        const uint16_t r = reg(group, index);
        // Matches the first address of a write, unlike Silence, which also hits a block covering
        // the register. The address and value are captured by copy because the link calls this
        // after Refuse has returned.
        dev.link->fail_when = [r, value](const device_test::Req& q) {
            return q.kind == 'W' && q.addr == r && (!value || q.value() == *value);
        };
    }
    void Take_Points(int32_t a, int32_t b)
    {
        jog.nPt1Pos = a;
        jog.nPt2Pos = b;
        jog.bPt1Set = jog.bPt2Set = true;
    }
    // The drive's parameters that entering changes, to compare after a leave.
    std::vector<int32_t> kept_values()
    {
        std::vector<int32_t> v;
        for (auto [g, i] : {std::pair{1, 1}, {6, 0}, {3, 6}, {4, 5}, {1, 34}, {1, 35}, {1, 36}, {5, 20}, {5, 21},
                            {5, 40}, {5, 43}, {5, 60}, {0, 18}, {0, 19}, {0, 20}, {6, 2}, {6, 7}})
            v.push_back(get(g, i));
        return v;
    }
    CGAIN_JOG_2_POINT_GVel jog;
};

const V kEnterWrites = {"W 2.030=5",  "W 6.000=0",       "W 1.001=257",     "W 2.008=" + kSwitch, "W 5.001=0",
                        "W 5.001=1",  "W 5.040=0",       "W 3.006=8188",    "W 0.001=0",         "W 6.002=1052675",
                        "W 6.004=1052675", "W 6.006=7",  "W 6.007=1",       "W 0.018=0",         "W 0.019=15",
                        "W 0.020=41", "W 3.003=1",       "W 2.030=-5"};

} // namespace

TEST(TwoPointJogBase, FactoryAndRecordsOfTheGeneralVariant)
{
    struct Case {
        int dev1, dev2;
        char variant;   // W WikB, T GTav, V GVel
    };
    // The choice needs both numbers: 0x10 gives the WikB variant with 3 but the general one with
    // 4, and 3/7 falls to the general one too.
    for (const Case& c : {Case{0x10, 3, 'W'}, Case{0x18, 3, 'T'}, Case{0x10, 4, 'V'}, Case{3, 7, 'V'}}) {
        DEV_INF inf;
        inf.nDev1 = int16_t(c.dev1);
        inf.nDev2 = int16_t(c.dev2);
        std::unique_ptr<CGAIN_JOG_2_POINT_BASE> j = CGAIN_JOG_2_POINT_BASE::Create_By_Device(inf);
        const char got = dynamic_cast<CGAIN_JOG_2_POINT_WikB*>(j.get())   ? 'W'
                         : dynamic_cast<CGAIN_JOG_2_POINT_GTav*>(j.get()) ? 'T'
                         : dynamic_cast<CGAIN_JOG_2_POINT_GVel*>(j.get()) ? 'V'
                                                                          : '?';
        EXPECT_EQ(got, c.variant) << c.dev1 << "/" << c.dev2;
    }
    // None of the calls on this object needs a device: pDevice was not set.
    CGAIN_JOG_2_POINT_GVel j;
    // Motor type -1 already answers with the rpm texts; type 2 switches to 0.01mm/s, where the
    // suggested 20000 is 200 mm/s.
    EXPECT_EQ(j.nMotorType, -1);
    EXPECT_EQ(j.Get_Jog_Speed_Unit_Text(), "rpm");
    EXPECT_EQ(j.Get_Speed_Unit_Text(), "rpm (1~5000)");
    EXPECT_EQ(j.Get_AccDec_Unit_Text(), "ms (1~5000)");
    EXPECT_EQ(j.Get_SCurve_Unit_Text(), "ms (0~5000)");
    int a = 0, b = 0, c = 0;
    j.Get_Default_Values(&a, &b, &c);
    EXPECT_EQ(std::tie(a, b, c), std::make_tuple(20, 200, 0));
    j.nMotorType = 2;
    EXPECT_EQ(j.Get_Speed_Unit_Text(), "0.01mm/s (1~200000)");
    j.Get_Suggest_Values(&a, &b, &c);
    EXPECT_EQ(std::tie(a, b, c), std::make_tuple(20000, 200, 50));
    EXPECT_TRUE(j.Get_State_Flag());
    EXPECT_TRUE(j.Has_Complete_Flag());
    EXPECT_FALSE(j.Is_Drive_Switched());
}

TEST_F(TwoPointJog, RepowerIsRequiredOnlyForMode11OfTheTavSubType7)
{
    struct Case {
        int dev1, dev2;
        uint8_t mode;
        bool required;
    };
    // Mode 11 (0x0B), type 4 and sub type 7 must come together; the false rows break the mode,
    // then the sub type, then both device numbers.
    for (const Case& c : {Case{4, 7, 11, true}, Case{4, 7, 0x0B, true}, Case{4, 7, 10, false}, Case{4, 6, 11, false},
                          Case{7, 0, 11, false}}) {
        dev.DevInf.nDev1 = int16_t(c.dev1);
        dev.DevInf.nDev2 = int16_t(c.dev2);
        EXPECT_EQ(jog.Is_Repower_Required(c.mode), c.required) << c.dev1 << "/" << c.dev2 << "/" << int(c.mode);
    }
}

TEST_F(TwoPointJog, EnterSwitchesToPrControlAndLeaveRestoresEverything)
{
    const std::vector<int32_t> before = kept_values();
    const uint32_t t0 = clock.tick_count();
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    // The waits run on the test's clock, so this is the least sum of the entry's pauses. Unsigned
    // subtraction keeps the difference right even if the tick count wraps.
    EXPECT_GE(clock.tick_count() - t0, 170u);
    EXPECT_EQ(writes(), kEnterWrites);
    EXPECT_TRUE(jog.bInMode);
    // bInMode and Is_Drive_Switched() are separate states: the first is set by an entry attempt,
    // the second once a first write to the drive was tried. The second is the one that says there
    // is something to restore.
    EXPECT_TRUE(jog.Is_Drive_Switched());
    EXPECT_EQ(jog.stCfgRotary.dJogSpd_Max, 5000.0);
    EXPECT_EQ(jog.stCfgRotary.dJogSpd_Min, -5000.0);
    EXPECT_EQ(jog.Get_Monitor_Value(2, 107), 0);

    set(2, 8, 0);
    const uint32_t t1 = clock.tick_count();
    ASSERT_TRUE(jog.Leave_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    EXPECT_GE(clock.tick_count() - t1, 2115u);
    const V w = writes();
    // The servo was on: nothing switched off; the PR stop, then the restore.
    ASSERT_GE(w.size(), 6u);
    // Leaving repeats the switch with the saved value: 258 is 0x0102, the 1.001 from SetUp,
    // followed by the same 2.008 and 5.001 writes as at entry.
    EXPECT_EQ(V(w.begin(), w.begin() + 6),
              (V{"W 5.007=1000", "W 2.030=-5", "W 1.001=258", "W 2.008=" + kSwitch, "W 5.001=0", "W 5.001=1"}));
    EXPECT_EQ(V(w.end() - 5, w.end()), (V{"W 3.003=0", "W 3.004=0", "W 3.003=0", "W 2.008=0", "W 2.008=hidden"}));
    EXPECT_EQ(kept_values(), before);
    EXPECT_FALSE(jog.bInMode);
    EXPECT_FALSE(jog.Is_Drive_Switched());
}

TEST_F(TwoPointJog, EnterOnAKipDriveSkipsTheSwitchPulseAndMasksTakenInputs)
{
    // DI1 0x0121 and DI9 0x0001 are taken by the drive; DI2 0x0102 is not.
    set(2, 10, 0x0121);
    set(2, 11, 0x0102);
    set(2, 36, 0x0001);
    dev.Make_Kip();
    dev.Add_Unit(1, {10, 10, 10, 10, 10, 10});   // the station's data set
    jog.nAxis = 1;                               // the station
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    const V w = writes();
    for (const auto& s : w) {
        EXPECT_EQ(s.rfind("W 2.008", 0), std::string::npos) << s;
        // The prefix W 5.0 rules out both the 5.001 pulse and the 5.040 write of the ordinary
        // entry.
        EXPECT_EQ(s.rfind("W 5.0", 0), std::string::npos) << s;
    }
    // The low byte decides: 0x21 and 0x01 are taken, 0x02 is not. Input n owns bit n - 1, so DI1
    // and DI9 clear bits 0 and 8: 0x1FFF - 0x0001 - 0x0100 = 0x1EFE, 7934.
    EXPECT_NE(std::find(w.begin(), w.end(), "W 3.006=7934"), w.end());   // 0x1EFE
    EXPECT_NE(std::find(w.begin(), w.end(), "W 1.001=257"), w.end());
}

TEST_F(TwoPointJog, FullClosedLoopRefusesBeforeAnyWriteAndLeavesNothingToRestore)
{
    set(1, 74, 0x0011);
    EXPECT_FALSE(jog.Enter_Gain_Jog_2_Point_Mode());
    EXPECT_EQ(jog.sErrText, "If you want to use this function you have to disable the function of full-closed loop!");
    // A refused entry still sets the mode flag, so bInMode alone does not mean that the drive was
    // changed; Is_Drive_Switched() tells that.
    EXPECT_TRUE(jog.bInMode);
    EXPECT_FALSE(jog.bPt1Set);
    EXPECT_FALSE(jog.Is_Drive_Switched());
    EXPECT_TRUE(writes().empty());
}

TEST_F(TwoPointJog, AnEntryThatFailsBeforeItsFirstWriteHasNothingToRestore)
{
    struct Case {
        int group, index;
        const char* text;
    };
    // 1.001 belongs to the backup and 2.105 to the status; both are read before the first write.
    for (const Case& c : {Case{1, 1, "Read backup paras failed!"}, Case{2, 105, "Read status paras failed!"}}) {
        CGAIN_JOG_2_POINT_GVel j;
        j.pDevice = &dev;
        Silence(c.group, c.index, 'R');
        EXPECT_FALSE(j.Enter_Gain_Jog_2_Point_Mode());
        dev.link->fail_when = nullptr;
        EXPECT_EQ(j.sErrText, c.text);
        EXPECT_TRUE(j.bInMode);
        EXPECT_FALSE(j.Is_Drive_Switched());
        EXPECT_TRUE(writes().empty());
        if (c.index == 105) {
            EXPECT_EQ(j.Get_Monitor_Value(2, 105), 11);
            EXPECT_EQ(j.Get_Monitor_Value(2, 106), 2000);
        }
    }
}

TEST_F(TwoPointJog, ASecondEntryKeepsTheFirstBackup)
{
    const std::vector<int32_t> before = kept_values();
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode());
    requests();
    testsupport::Log_Capture log;
    // By now the drive holds the jog's values. A new backup here would replace the user's values
    // with them, and the leave would then restore the wrong set.
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    EXPECT_TRUE(log.has("backup kept"));
    // R 6.002x4 is a request of the backup, so its absence shows that no new one was taken.
    for (const auto& r : requests()) EXPECT_NE(r, "R 6.002x4") << "no second backup";
    ASSERT_TRUE(jog.Leave_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    EXPECT_EQ(kept_values(), before);
}

TEST_F(TwoPointJog, ARefusedWriteEndsTheEntryWithItsStepsText)
{
    struct Case {
        int group, index;
        int32_t value;
        const char* text;
    };
    // The rows follow the order of the entry's writes. The value is part of the match because
    // 2.030 and 5.001 are written twice, with 5 and -5 and with 0 and 1; without it the later of
    // the two steps could not be reached.
    const Case cases[] = {
        {2, 30, 5, "Write P2-30=5 failed! :"},     {6, 0, 0, "Write P6-00=0 failed!:"},
        {1, 1, 257, "Write P1-01=257 failed!: "},   {2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!: "},
        {5, 1, 0, "Write P5-01=0 failed!: "},      {5, 1, 1, "Write P5-01=1 failed!:"},
        {5, 40, 0, "Write P5-40=0 failed!: "},     {3, 6, 8188, "Write P3-06= failed! : "},
        {0, 1, 0, "Write P0-01=0 failed!"},        {6, 2, 0x00101003, "Write P6-02=0x00101003 failed!: "},
        {6, 4, 0x00101003, "Write P6-04=0x00101003 failed!: "}, {6, 6, 7, "Write P6-06=0x00000007 failed!: "},
        {6, 7, 1, "Write P6-07=1 failed!: "},      {0, 18, 0, "Write P0-18=0 failed!: "},
        {0, 19, 15, "Write P0-19=15 failed!: "},   {0, 20, 41, "Write P0-20=41 failed!: "},
        {3, 3, 1, "Write P3-03=1 failed!: "},      {2, 30, -5, "Write P2-30=-5 failed!: "},
    };
    for (const Case& c : cases) {
        // A new object for each case, since a second entry on the same one would keep its backup
        // and start out as switched.
        CGAIN_JOG_2_POINT_GVel j;
        j.pDevice = &dev;
        Refuse(c.group, c.index, c.value);
        EXPECT_FALSE(j.Enter_Gain_Jog_2_Point_Mode()) << c.text;
        EXPECT_EQ(j.sErrText.rfind(c.text, 0), 0u) << c.text << " / " << j.sErrText;
        EXPECT_TRUE(j.Is_Drive_Switched());   // the first write was tried: a leave must restore
        const V w = writes();
        char last[40];
        std::snprintf(last, sizeof last, "W %d.%03d=%d", c.group, c.index, c.value);
        if (c.group != 2 || c.index != 8) {
            ASSERT_FALSE(w.empty());
            EXPECT_EQ(w.back(), last) << "nothing after the refused write";
        }
        dev.link->fail_when = nullptr;
    }
}

TEST_F(TwoPointJog, ARefusedWriteEndsTheRestoreWithItsStepsText)
{
    struct Case {
        int group, index;
        int32_t value;
        const char* text;
    };
    // For block writes the value is the first of the block: 100 is 6.002's from SetUp, and the [6]
    // in the text is the block length, 6.002 to 6.007.
    const Case cases[] = {
        {2, 30, -5, "Write P2-30=-5 failed!"}, {1, 1, 0x0102, "Write P1-01 failed!"},
        {2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!"},
        {5, 1, 0, "Write P5-01=0 failed!"},   {5, 1, 1, "Write P5-01=1 failed!"},
        {3, 6, 77, "Write P3-06 failed!"},    {6, 0, 55, "Write P6-00 failed!"},
        {6, 2, 100, "Write P6.02[6] failed!"}, {5, 20, 31, "Write P5.20[2] failed!"},
        {0, 18, 2, "Write P0.18[3] failed!"}, {4, 5, 9, "Write P4-05 failed!"},
        {1, 34, 41, "Write P1.34[3] failed!"}, {5, 40, 51, "Write P5.40[2] failed!"},
        {3, 4, 0, "Write P3-04=0 failed!"},
    };
    set(6, 0, 55);
    for (const Case& c : cases) {
        CGAIN_JOG_2_POINT_GVel j;
        j.pDevice = &dev;
        // Backup and restore are called without an entry, so the parameter values written back are
        // the ones the drive already holds.
        ASSERT_TRUE(j.Read_Backup_Paras());
        writes();
        // A block write is refused by its first value.
        const uint16_t r = reg(c.group, c.index);
        const int32_t v = c.value;
        dev.link->fail_when = [r, v](const device_test::Req& q) { return q.kind == 'W' && q.addr == r && q.value() == v; };
        EXPECT_FALSE(j.Restore_Bacup_Paras()) << c.text;
        dev.link->fail_when = nullptr;
        EXPECT_EQ(j.sErrText, c.text);
        const V w = writes();
        ASSERT_FALSE(w.empty());
        char last[40];
        std::snprintf(last, sizeof last, "W %d.%03d=%d", c.group, c.index, c.value);
        // A block is logged with all its values, W 6.002=100,101 and so on, so the comparison
        // stops after the first one.
        EXPECT_EQ(w.back().rfind(last, 0), 0u) << c.text << ": nothing after it, got " << w.back();
    }
}

TEST_F(TwoPointJog, ALeaveThatCannotCloseThePrivateConfigurationSaysNothingWasRestored)
{
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode());
    writes();
    dev.Set_ParaM_Worker(nullptr);
    EXPECT_FALSE(jog.Leave_Gain_Jog_2_Point_Mode());
    EXPECT_EQ(jog.sErrText, "Disable Private Cfg failed! :ParaM_Module is NULL!, Restore Mode and Parameters Failed !");
    EXPECT_EQ(writes(), (V{"W 5.007=1000", "W 2.008=0", "W 2.008=hidden"}));   // hidden groups closed all the same
    EXPECT_TRUE(jog.bInMode);
}

TEST_F(TwoPointJog, ALeaveOnADriveThatNeedsARepowerRestoresNothing)
{
    set(1, 1, 0x010B);
    set(0, 46, 0);   // servo off before: switched off again
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode());
    writes();
    // The device type changes after the entry, so the entry itself runs as on an ordinary drive
    // and just the leave meets the rule for type 4, sub type 7. The saved 1.001 is 0x010B, whose
    // low byte is mode 11.
    dev.DevInf.nDev1 = 4;
    dev.DevInf.nDev2 = 7;
    EXPECT_FALSE(jog.Leave_Gain_Jog_2_Point_Mode());
    EXPECT_EQ(jog.sErrText.rfind("The parameter setting has been changed while Enable Gain Control Panel.", 0), 0u)
        << jog.sErrText;
    // The servo-off 2.030=-1 appears because 0.046 read 0 at the entry; with the servo on before,
    // as in the full enter and leave test, the log starts at 5.007. No saved parameter is written
    // back.
    EXPECT_EQ(writes(), (V{"W 2.030=-1", "W 5.007=1000", "W 2.008=0", "W 2.008=hidden"}));
}

TEST_F(TwoPointJog, SpeedSettingsJogAndStopWriteTheirParameters)
{
    const uint32_t t0 = clock.tick_count();
    ASSERT_TRUE(jog.Write_Velocity(20, 200, 0));
    // The acceleration time 200 goes to 1.034 and 1.035 and the S-curve 0 to 1.036, between the 5
    // and -5 of 2.030 that frame the parameter writes.
    EXPECT_EQ(writes(), (V{"W 2.030=5", "W 5.020=200,200", "W 1.034=200", "W 1.035=200", "W 1.036=0", "W 5.060=200,200",
                           "W 2.030=-5"}));
    EXPECT_EQ(clock.tick_count(), t0);
    ASSERT_TRUE(jog.Write_CW_Run(50));
    EXPECT_EQ(clock.tick_count() - t0, 15u);
    ASSERT_TRUE(jog.Write_CW_Stop());
    ASSERT_TRUE(jog.Write_CCW_Run(60));
    // The speed goes to 4.005 first, then the same register takes the direction: 4999 for CW and
    // 4998 for CCW. A stop writes 0 there before it resets 3.004.
    EXPECT_EQ(writes(), (V{"W 3.004=20", "W 4.005=50", "W 4.005=4999", "W 4.005=0", "W 3.004=0", "W 3.004=20",
                           "W 4.005=60", "W 4.005=4998"}));
    // The value picks the second write to 4.005; the speed 50 still passes.
    Refuse(4, 5, 4999);
    EXPECT_FALSE(jog.Write_CW_Run(50));
    EXPECT_EQ(jog.sErrText, "Write P4-05=4999 failed!");
}

TEST_F(TwoPointJog, RangeChecksWarnAndFailOnAZeroDivisor)
{
    set(1, 44, 1);
    set(1, 45, 1);
    set(-3, 4, 1);
    set(-3, 45, 1);
    struct Case {
        int motor;
        int32_t pt2, speed, acc;
        std::vector<const char*> warnings;   // parts in order; none: accepted
    };
    // The rows sit on the limits and one step outside them. With a gear ratio of 1:1 a rotary move
    // needs 16777216 PUU and a linear one 1000; speeds below 200 or 20000 and times above 200 draw
    // a warning. The limit itself is accepted.
    const Case cases[] = {
        {0, 16777216, 200, 200, {}},
        {0, 16777215, 200, 200, {"<br><br>", "16777216PUU"}},
        {0, 16777216, 199, 201, {"<br><br><br>Jog Speed is small!", "<br><br><br>Acc/Dec time is big!"}},
        {2, 1000, 20000, 200, {}},
        {2, 999, 20000, 200, {"1000"}},
        {2, 1000, 19999, 201, {"<br><br>#Jog speed is small!", "<br><br><br>Acc/Dec time is big!"}},
    };
    for (const Case& c : cases) {
        jog.nMotorType = c.motor;
        Take_Points(0, c.pt2);
        jog.nEstiSpd = c.speed;
        jog.nAccDec = c.acc;
        const bool ok = jog.Check_Input_Range();
        EXPECT_EQ(ok, c.warnings.empty()) << c.motor << "/" << c.pt2 << ": " << jog.sErrText;
        size_t at = 0;
        for (const char* part : c.warnings) {
            // The search position moves on to each hit, so the parts must appear in this order. A
            // missing part leaves it at npos, and the next search then fails too.
            at = jog.sErrText.find(part, at);
            EXPECT_NE(at, std::string::npos) << part << " in " << jog.sErrText;
        }
        if (c.motor == 2 && !c.warnings.empty() && std::string(c.warnings[0]) == "1000") {
            EXPECT_EQ(jog.sErrText.substr(jog.sErrText.size() - 4), "1000");   // no unit after it
        }
    }
    jog.bPt2Set = false;
    EXPECT_FALSE(jog.Check_Input_Range());
    EXPECT_EQ(jog.sErrText, "The positions of 2 point are not set !");

    const char* kNoDivisor = "P1-44, P1-45 or PM-04 is 0: the stroke limit cannot be computed!";
    Take_Points(0, 1);
    // The rotary motor is tried with 1.044 at 0, type 2 with -3.004, the PM-04 of the text, and
    // with 1.045. The divisors are put back to 1 first, so one at a time is 0.
    for (auto [motor, g, i] : {std::tuple{0, 1, 44}, std::tuple{2, -3, 4}, std::tuple{2, 1, 45}}) {
        set(1, 44, 1);
        set(1, 45, 1);
        set(-3, 4, 1);
        set(g, i, 0);
        jog.nMotorType = motor;
        EXPECT_FALSE(jog.Check_Input_Range());
        EXPECT_EQ(jog.sErrText, kNoDivisor) << g << "." << i;
    }
}

TEST_F(TwoPointJog, RunStartClearsTheJogResultAndTheMonitorTakesItWhileRunning)
{
    set(-2, 81, 3);
    // The positions are checked before the first request, so a start without points does not
    // disturb the drive.
    EXPECT_FALSE(jog.Write_Gain_Jog_2_Point_Start(1000));
    EXPECT_EQ(jog.sErrText, "Position in PR mode has not been setup yet!");
    EXPECT_TRUE(requests().empty());

    Take_Points(-100, 200);
    const uint32_t t0 = clock.tick_count();
    ASSERT_TRUE(jog.Write_Gain_Jog_2_Point_Start(1000)) << jog.sErrText;
    EXPECT_LT(clock.tick_count() - t0, 1000u);   // the delay is the drive's, not a wait here
    // H2.081 held 3 and is written back as 2: bit 0, the completion, is cleared and bit 1 is kept.
    // This comes before 5.007=1 starts the run, since a completion left over from earlier would
    // look like this run's. The delay goes to 5.041 for the drive to time.
    EXPECT_EQ(writes(), (V{"W 2.030=5", "W 3.004=20", "W 6.003=-100", "W 6.005=200", "W 5.041=1000",
                           "W 2.008=access", "W 2.008=hidden", "W -2.081=2", "W 5.007=1", "W 2.030=-5"}));
    EXPECT_TRUE(jog.bRunning);

    set(0, 10, 1234);
    set(0, 11, 45);
    set(0, 18, 0);
    set(0, 19, 14);
    set(0, 20, 41);
    set(-2, 81, 1);
    ASSERT_TRUE(jog.Read_Monitor_Paras()) << jog.sErrText;
    EXPECT_EQ(jog.nMonFlags, 8);
    EXPECT_EQ(jog.nCurPos, 1234);
    EXPECT_EQ(jog.nJL_x10, 45);
    EXPECT_TRUE(jog.Is_Estimate_Complete());

    ASSERT_TRUE(jog.Write_Gain_Jog_2_Point_Stop());
    EXPECT_FALSE(jog.bRunning);
    writes();
    set(-2, 81, 0);
    ASSERT_TRUE(jog.Read_Monitor_Paras());
    EXPECT_TRUE(jog.Is_Estimate_Complete());   // no run: the last estimate stays

    // Tuning-level mode: no hidden-group command, H2.081 left alone.
    jog.bTuneLevelMode = true;
    set(-2, 81, 3);
    ASSERT_TRUE(jog.Write_Gain_Jog_2_Point_Start(10));
    for (const auto& w : writes()) EXPECT_EQ(w.find("2.008"), std::string::npos) << w;
    EXPECT_EQ(get(-2, 81), 3);
}

TEST_F(TwoPointJog, AnUnclearedEarlierCompletionIsNotTakenForTheRunsEstimate)
{
    Take_Points(0, 100);
    set(-2, 81, 1);   // the last run's completion
    Refuse(-2, 81);
    testsupport::Log_Capture log;
    // The failed reset is logged and does not fail the start, so the object has to remember that
    // the old completion may still be on the drive.
    ASSERT_TRUE(jog.Write_Gain_Jog_2_Point_Start(10)) << jog.sErrText;   // the run starts all the same
    EXPECT_TRUE(log.has("Write_Gain_Jog_2_Point_Start() error: Write H2-81=0 failed!"));
    dev.link->fail_when = nullptr;
    ASSERT_TRUE(jog.Read_Monitor_Paras());
    // H2.081 still reads 1 from the last run. A 1 counts once a read during the run has seen 0, so
    // the monitor must be polled between the two changes: the old 1 is ignored, 0 arms it, the
    // next 1 completes.
    EXPECT_FALSE(jog.Is_Estimate_Complete());
    set(-2, 81, 0);   // the drive starts this run's estimate
    ASSERT_TRUE(jog.Read_Monitor_Paras());
    set(-2, 81, 1);   // and completes it
    ASSERT_TRUE(jog.Read_Monitor_Paras());
    EXPECT_TRUE(jog.Is_Estimate_Complete());
}

TEST_F(TwoPointJog, RefusedRunStartAndStopStepsGiveTheirTexts)
{
    struct Case {
        bool start;
        int group, index;
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {true, 2, 30, 5, "Write P2-30=5 failed!"},    {true, 3, 4, 20, "Write P3-04=20 failed!"},
        {true, 6, 3, 0, "Write P6-03=0 failed!"},     {true, 6, 5, 100, "Write P6-05=100 failed!"},
        {true, 5, 41, 10, "Write P5-41=Delay_MS failed!"}, {true, 5, 7, 1, "Write P5-07=1 failed!"},
        {true, 2, 30, -5, "Write P2-30=-5 failed!"},  {false, 5, 7, 1000, "Write P5-07=1000 failed! "},
        {false, 3, 4, 0, "Write P3-04=0 failed! "},
    };
    for (const Case& c : cases) {
        Take_Points(0, 100);
        // This mode leaves out the hidden-group writes of a start, so the log holds just the steps
        // listed in the table.
        jog.bTuneLevelMode = true;
        Refuse(c.group, c.index, c.value);
        EXPECT_FALSE(c.start ? jog.Write_Gain_Jog_2_Point_Start(10) : jog.Write_Gain_Jog_2_Point_Stop());
        EXPECT_EQ(jog.sErrText.rfind(c.text, 0), 0u) << c.text << " / " << jog.sErrText;
        const V w = writes();
        char last[40];
        std::snprintf(last, sizeof last, "W %d.%03d=%d", c.group, c.index, c.value);
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w.back(), last);
        dev.link->fail_when = nullptr;
    }
}

// A failure's record names the variant's class and the failing method, also for a method
// the variants share, and the line of the failing call.
TEST_F(TwoPointJog, AFailureRecordNamesTheVariantAndTheMethod)
{
    // A second object of another variant. Both fail in Check_Input_Range because their points are
    // not set, so the records can be told apart by the class name.
    CGAIN_JOG_2_POINT_GTav tav;
    tav.pDevice = &dev;
    struct Case {
        CGAIN_JOG_2_POINT_BASE* variant;
        std::function<bool()> fail;
        const char* name;
    };
    const Case cases[] = {
        {&jog, [&] { return jog.Check_Input_Range(); }, "CGAIN_JOG_2_POINT_GVel::Check_Input_Range"},
        {&tav, [&] { return tav.Check_Input_Range(); }, "CGAIN_JOG_2_POINT_GTav::Check_Input_Range"},
        {&jog,
         [&] {
             Take_Points(0, 100);
             Refuse(3, 4, 0);
             return jog.Write_Gain_Jog_2_Point_Stop();
         },
         "CGAIN_JOG_2_POINT_GVel::Write_Gain_Jog_2_Point_Stop"},
    };
    for (const Case& c : cases) {
        testsupport::Log_Capture log;
        EXPECT_FALSE(c.fail());
        dev.link->fail_when = nullptr;
        const V records = log.entries_starting({"(404)"});
        // One failing call must leave one record, not one for each level it passes through.
        ASSERT_EQ(records.size(), 1u) << c.name;
        const std::string head = "(404): " + c.variant->sErrText + " ::" + c.name + " in #L";
        ASSERT_EQ(records[0].rfind(head, 0), 0u) << records[0];
        // The line number is checked for its form, not its value, as that changes with edits to
        // the source.
        const std::string line = records[0].substr(head.size());
        EXPECT_TRUE(!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) << records[0];
    }
}

// ---------------- the Dov-L model's variant ----------------

namespace {

class TwoPointJogWikB : public TwoPointJog {
protected:
    void SetUp() override
    {
        TwoPointJog::SetUp();
        dev.DevInf.nDev1 = 0x10;
        dev.DevInf.nDev2 = 3;
        wikb.pDevice = &dev;
        set(2, 11, 0x0000);
        set(2, 36, 0x0022);   // DI9: keeps its terminal
        set(1, 68, 60);
        for (int i = 0; i < 5; ++i) set(-1, 4 + i, 70 + i);
    }
    CGAIN_JOG_2_POINT_WikB wikb;
};

// The hidden groups are opened first because this variant also writes group -1, and no closing
// pair follows within the entry. 1.001 goes to 0x0100, 256: the low byte becomes 0. DI1 (0x0001)
// and DI9 (0x0022) are in use, so the mask is 0x1EFE, 7934. Group 6 is not written.
const V kWikBEnter = {"W 2.008=access", "W 2.008=hidden", "W 2.030=5", "W 1.001=256", "W 2.008=" + kSwitch, "W 5.001=0", "W 5.001=1", "W -1.008=1",
                      "W 3.006=7934", "W 0.001=0", "W 0.018=0", "W 0.019=15", "W 0.020=41", "W 3.003=1", "W 2.030=-5"};

} // namespace

TEST_F(TwoPointJogWikB, FactoryEnterAndLeaveFollowTheirStepTables)
{
    DEV_INF inf;
    inf.nDev1 = 0x10;
    inf.nDev2 = 3;
    EXPECT_NE(dynamic_cast<CGAIN_JOG_2_POINT_WikB*>(CGAIN_JOG_2_POINT_BASE::Create_By_Device(inf).get()), nullptr);
    EXPECT_EQ(wikb.Get_AccDec_Unit_Text(), "  (1~100)");
    EXPECT_EQ(wikb.Get_Monitor_Value(2, 105), 11);
    EXPECT_EQ(wikb.Get_Monitor_Value(2, 106), 2000);
    EXPECT_FALSE(wikb.Get_State_Flag());

    set(-1, 8, 2);
    // -1.008 is left out: it held 2 before, and the leave sets it to 0 instead of putting the 2
    // back.
    const std::vector<int32_t> h1_before = {get(-1, 4), get(-1, 5), get(-1, 6), get(-1, 7)};
    const uint32_t t0 = clock.tick_count();
    ASSERT_TRUE(wikb.Enter_Gain_Jog_2_Point_Mode()) << wikb.sErrText;
    EXPECT_GE(clock.tick_count() - t0, 115u);
    EXPECT_EQ(writes(), kWikBEnter);
    EXPECT_TRUE(wikb.Is_Drive_Switched());

    ASSERT_TRUE(wikb.Leave_Gain_Jog_2_Point_Mode()) << wikb.sErrText;
    // The hidden groups are opened before -1.004 and again before -1.008, then closed at the end.
    // Unlike the general variant, this leave sends no 5.007 stop.
    EXPECT_EQ(writes(), (V{"W 2.030=-5", "W 1.001=258", "W 2.008=" + kSwitch, "W 5.001=0", "W 5.001=1", "W 3.006=77",
                           "W 4.005=9", "W 1.034=41,42,43", "W 1.068=60", "W 2.008=access", "W 2.008=hidden",
                           "W -1.004=70,71,72,73", "W 3.003=0", "W 3.004=0", "W 2.008=access", "W 2.008=hidden",
                           "W -1.008=0", "W 2.008=0", "W 2.008=hidden"}));
    EXPECT_EQ((std::vector<int32_t>{get(-1, 4), get(-1, 5), get(-1, 6), get(-1, 7)}), h1_before);
    EXPECT_FALSE(wikb.bInMode);
    EXPECT_FALSE(wikb.Is_Drive_Switched());
}

TEST_F(TwoPointJogWikB, RefusedStepsGiveTheirTextsAndNothingAfter)
{
    struct Case {
        char op;   // E enter, S start, T stop, R restore
        int group, index;
        int32_t value;
        const char* text;
    };
    // In the S rows the start puts the points into -1.004 and -1.005 and the delay into -1.007,
    // then writes -1.008=3. The stop sets -1.008 back to 1, the value the entry wrote there.
    const Case cases[] = {
        {'E', 2, 30, 5, "Write P2-30=5 failed!"},   {'E', 1, 1, 256, "Write P1-01=0 failed!"},
        {'E', 2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2-08 (switch code) failed!"},
        {'E', 5, 1, 0, "Write P5-01=0 failed!"},    {'E', 5, 1, 1, "Write P5-01=1 failed!"},
        {'E', -1, 8, 1, "Write H1-08=1 failed!"},   {'E', 3, 6, 7934, "Write P3-06= failed!"},
        {'E', 0, 1, 0, "Write P0-01=0 failed!"},    {'E', 0, 18, 0, "Write P0-18=0 failed!"},
        {'E', 0, 19, 15, "Write P0-19=15 failed!"}, {'E', 0, 20, 41, "Write P0-20=41 failed!"},
        {'E', 3, 3, 1, "Write P3-03=1 failed!"},    {'E', 2, 30, -5, "Write P2-30=-5 failed!"},
        {'S', 2, 30, 5, "Write P2-30=5 failed!"},   {'S', 3, 4, 2, "Write P3-04=2 failed!"},
        {'S', -1, 4, 0, "Write H1-04=0 failed!"},   {'S', -1, 5, 100, "Write H1-05=100 failed!"},
        {'S', -1, 7, 10, "Write H1-07=10 failed!"}, {'S', -1, 8, 3, "Write H1-08=3 failed!"},
        {'S', 2, 30, -5, "Write P2-30=-5 failed!"}, {'T', -1, 8, 1, "Write H1-08=1 failed!"},
        {'T', 3, 4, 0, "Write P3-04=0 failed!"},    {'R', 2, 30, -5, "Write P2-30=-5 failed!"},
        {'R', 1, 1, 0x0102, "Write P1-01 failed!"}, {'R', 5, 1, 1, "Write P5-01=1 failed!"},
        {'R', 3, 6, 77, "Write P3-06 failed!"},     {'R', 3, 4, 0, "Write P3-04=0 failed!"},
        {'R', -1, 8, 0, "Write H1-08=0 failed!"},
    };
    // The drive is shared by the rows, so earlier entries have changed 1.001 and 3.006; without
    // the reset at the top of the loop the R rows would back up 256 and the mask and miss their
    // expected values.
    for (const Case& c : cases) {
        set(1, 1, 0x0102);   // as the drive held them before any case
        set(3, 6, 77);
        CGAIN_JOG_2_POINT_WikB j;
        j.pDevice = &dev;
        j.nPt1Pos = 0;
        j.nPt2Pos = 100;
        j.bPt1Set = j.bPt2Set = true;
        j.bTuneLevelMode = true;
        if (c.op == 'R') {
            // A restore needs a backup to write; the other operations are tried on an object
            // straight from its constructor.
            ASSERT_TRUE(j.Read_Backup_Paras());
        }
        writes();
        Refuse(c.group, c.index, c.value);
        testsupport::Log_Capture log;
        const bool ok = c.op == 'E'   ? j.Enter_Gain_Jog_2_Point_Mode()
                        : c.op == 'S' ? j.Write_Gain_Jog_2_Point_Start(10)
                        : c.op == 'T' ? j.Write_Gain_Jog_2_Point_Stop()
                                      : j.Restore_Bacup_Paras();
        dev.link->fail_when = nullptr;
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(j.sErrText, c.text);
        EXPECT_TRUE(log.has(std::string("() Error:") + c.text)) << c.text;
        const V w = writes();
        char last[40];
        std::snprintf(last, sizeof last, "W %d.%03d=%d", c.group, c.index, c.value);
        if (c.group != 2 || c.index != 8) {
            ASSERT_FALSE(w.empty());
            EXPECT_EQ(w.back(), last) << c.op << ": nothing after the refused write";
        }
    }
}

TEST_F(TwoPointJogWikB, ChecksSpeedsAndTheJogResult)
{
    set(1, 44, 1);
    set(1, 45, 1);
    Take_Points(0, 1000000);
    // Take_Points fills the inherited jog, so wikb gets its own points and flags here.
    wikb.bPt1Set = wikb.bPt2Set = true;
    wikb.nPt2Pos = 1000000;
    wikb.nEstiSpd = 199;
    wikb.nAccDec = 201;
    EXPECT_FALSE(wikb.Check_Input_Range());
    EXPECT_EQ(wikb.sErrText, "<br><br>位移量小於一圈，容易估算失敗! 建議位移差量 >16777216PUU<br><br><br>Jog Speed is "
                             "small!<br><br>Acc/Dec time is big!");
    set(1, 44, 0);
    // A zero divisor ends the check: its text stands alone although the same small move and speed
    // are still set.
    EXPECT_FALSE(wikb.Check_Input_Range());
    EXPECT_EQ(wikb.sErrText, "P1-44, P1-45 or PM-04 is 0: the stroke limit cannot be computed!");

    ASSERT_TRUE(wikb.Write_Velocity(30, 80, 300));
    // The S-curve value stays in the object; 300 is in none of the writes below.
    EXPECT_EQ(wikb.nSCurve, 300);
    EXPECT_EQ(writes(), (V{"W 2.030=5", "W 1.068=80", "W 1.034=80,80", "W 2.008=access", "W 2.008=hidden",
                           "W -1.006=30", "W 2.030=-5"}));
    ASSERT_TRUE(wikb.Write_CCW_Run(40));
    ASSERT_TRUE(wikb.Write_CCW_Stop());
    // This variant starts a jog with 3.004=1 where the general one writes 20; the order of speed,
    // direction and stop is the same.
    EXPECT_EQ(writes(), (V{"W 3.004=1", "W 4.005=40", "W 4.005=4998", "W 4.005=0", "W 3.004=0"}));

    // A start whose jog-result reset fails: the earlier completion is not the run's.
    set(-2, 81, 1);
    Refuse(-2, 81);
    ASSERT_TRUE(wikb.Write_Gain_Jog_2_Point_Start(500)) << wikb.sErrText;
    dev.link->fail_when = nullptr;
    ASSERT_TRUE(wikb.Read_Monitor_Paras()) << wikb.sErrText;
    // Same rule as in the general variant: the old 1 is ignored until a read has seen 0.
    EXPECT_FALSE(wikb.Is_Estimate_Complete());
    set(-2, 81, 0);
    ASSERT_TRUE(wikb.Read_Monitor_Paras());
    set(-2, 81, 1);
    ASSERT_TRUE(wikb.Read_Monitor_Paras());
    EXPECT_TRUE(wikb.Is_Estimate_Complete());

    // The monitor values' read fails: the device's text alone.
    Silence(0, 10, 'R');
    EXPECT_FALSE(wikb.Read_Monitor_Paras());
    EXPECT_EQ(wikb.sErrText, dev.Get_Last_Error());
}

// ---------------- the Cav-L model's variant ----------------

TEST_F(TwoPointJog, CavLEntersWithTheFirmwaresSwitchValueAndRunsWithoutCompletionStatus)
{
    dev.DevInf.nDev1 = 0x18;
    dev.DevInf.nDev2 = 3;
    const std::vector<int32_t> before = kept_values();
    // 1037 and 1038 sit on either side of the change: from 1038 on, 5.001 is switched on with 12,
    // before that with 1.
    for (int ver : {1037, 1038}) {
        dev.DevInf.nVer = ver;
        const std::string on = ver >= 1038 ? "12" : "1";
        CGAIN_JOG_2_POINT_GTav tav;
        tav.pDevice = &dev;
        // This variant does not track completion: with -1 the estimate counts as complete from the
        // start, even when H2.081 reads 0 further down.
        EXPECT_EQ(tav.nEstState, -1);
        EXPECT_TRUE(tav.Is_Estimate_Complete());
        EXPECT_FALSE(tav.Has_Complete_Flag());
        const uint32_t t0 = clock.tick_count();
        ASSERT_TRUE(tav.Enter_Gain_Jog_2_Point_Mode()) << tav.sErrText;
        EXPECT_GE(clock.tick_count() - t0, 110u);
        // Compared with the general variant, 6.000=0 is absent; the rest is the same but for the
        // firmware's value of 5.001.
        EXPECT_EQ(writes(), (V{"W 2.030=5", "W 1.001=257", "W 2.008=" + kSwitch, "W 5.001=0", "W 5.001=" + on, "W 5.040=0",
                               "W 3.006=8188", "W 0.001=0", "W 6.002=1052675", "W 6.004=1052675", "W 6.006=7",
                               "W 6.007=1", "W 0.018=0", "W 0.019=15", "W 0.020=41", "W 3.003=1", "W 2.030=-5"}))
            << ver;
        EXPECT_EQ(tav.Get_Monitor_Value(2, 105), 0);

        tav.nMotorType = 2;
        tav.bPt1Set = tav.bPt2Set = true;
        tav.sErrText = "earlier";
        EXPECT_FALSE(tav.Check_Input_Range());   // every linear run needs the user's go-ahead
        EXPECT_EQ(tav.sErrText, "earlier");

        const uint32_t t1 = clock.tick_count();
        ASSERT_TRUE(tav.Write_Gain_Jog_2_Point_Start(1000));
        // Here the start itself waits out the delay and at least 100 ticks more, while the general
        // variant returns before the delay has passed.
        EXPECT_GE(clock.tick_count() - t1, 1100u);
        // There is no reset of H2.081 and no hidden-group write, as there is no completion to
        // track.
        EXPECT_EQ(writes(), (V{"W 2.030=5", "W 3.004=2", "W 6.003=0", "W 6.005=0", "W 5.041=1000", "W 5.007=1",
                               "W 2.030=-5"}));
        set(-2, 81, 0);
        ASSERT_TRUE(tav.Read_Monitor_Paras());
        EXPECT_TRUE(tav.Is_Estimate_Complete());
        ASSERT_TRUE(tav.Write_Gain_Jog_2_Point_Stop());
        ASSERT_TRUE(tav.Leave_Gain_Jog_2_Point_Mode()) << tav.sErrText;
        const V w = writes();
        ASSERT_GE(w.size(), 7u);
        EXPECT_EQ(V(w.begin() + 2, w.begin() + 7),
                  (V{"W 5.007=1000", "W 2.030=-5", "W 1.001=258", "W 2.008=" + kSwitch, "W 5.001=0"}));
        EXPECT_EQ(w[7], "W 5.001=" + on);
        // The second firmware pass starts from this drive, so it depends on the first leave having
        // put everything back.
        EXPECT_EQ(kept_values(), before);
    }
}

TEST_F(TwoPointJog, CavLRefusedStepsGiveTheirTexts)
{
    dev.DevInf.nDev1 = 0x18;
    dev.DevInf.nDev2 = 3;
    dev.DevInf.nVer = 1038;
    struct Case {
        int group, index;
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {2, 30, 5, "Write P2-30=5 failed! :"},  {1, 1, 257, "Write P1-01=257 failed!: "},
        {5, 1, 0, "Write P5-01=0 failed!: "},   {5, 1, 12, "Write P5-01=12 failed!:"},
        {5, 40, 0, "Write P5-40=0 failed!: "},  {3, 6, 8188, "Write P3-06= failed! : "},
        {6, 7, 1, "Write P6-07=1 failed!: "},   {3, 3, 1, "Write P3-03=1 failed!: "},
    };
    for (const Case& c : cases) {
        set(1, 1, 0x0102);
        set(3, 6, 77);
        CGAIN_JOG_2_POINT_GTav tav;
        tav.pDevice = &dev;
        Refuse(c.group, c.index, c.value);
        testsupport::Log_Capture log;
        EXPECT_FALSE(tav.Enter_Gain_Jog_2_Point_Mode());
        dev.link->fail_when = nullptr;
        EXPECT_EQ(tav.sErrText.rfind(c.text, 0), 0u) << c.text << " / " << tav.sErrText;
        EXPECT_TRUE(log.has("CGAIN_JOG_2_POINT_GTav::Enter_Gain_Jog_2_Point_Mode"));
        const V w = writes();
        char last[40];
        std::snprintf(last, sizeof last, "W %d.%03d=%d", c.group, c.index, c.value);
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w.back(), last);
    }
}

TEST_F(TwoPointJog, CavLRotaryCheckWarnsInBlocksAndFailsOnAZeroDivisor)
{
    CGAIN_JOG_2_POINT_GTav tav;
    tav.pDevice = &dev;
    set(1, 44, 1);
    set(1, 45, 1);
    tav.nPt1Pos = 0;
    tav.nPt2Pos = 16777215;
    tav.bPt1Set = tav.bPt2Set = true;
    // One step outside each limit: 16777215 PUU, speed 199, time 201. The exact text also pins the
    // order of the three warnings.
    tav.nEstiSpd = 199;
    tav.nAccDec = 201;
    EXPECT_FALSE(tav.Check_Input_Range());
    EXPECT_EQ(tav.sErrText, "<br><br>位移量小於一圈，容易估算失敗! 建議位移差量 >16777216PUU<br><br><br>Jog Speed is "
                            "small!<br><br><br>Acc/Dec time is big!");
    tav.nPt2Pos = 16777216;
    tav.nEstiSpd = 200;
    tav.nAccDec = 200;
    // On the limits themselves the check passes with the gear ratio 1:1.
    EXPECT_TRUE(tav.Check_Input_Range()) << tav.sErrText;
    set(1, 44, 0);
    EXPECT_FALSE(tav.Check_Input_Range());
    EXPECT_EQ(tav.sErrText, "P1-44, P1-45 or PM-04 is 0: the stroke limit cannot be computed!");
}
