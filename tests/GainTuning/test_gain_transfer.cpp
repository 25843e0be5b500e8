// The gain panels' drive transfers on the in-process drive: which requests each read
// makes (notch count, gain-mode support from P2.032's configuration record), where the
// values land, the response-level limit that may be refused, the download's order and
// skips, the U digit of P2.094 and the same-drive check.
#include "GainTuning/C_GAINJOG.h"
#include "param/CParaM_Item.h"
#include "tests/GainTuning/gaintuning_test_util.h"
#include "tests/device/device_test_util.h"

#include <gtest/gtest.h>

using gaintuning_test::Tuning_Device_Test;
using V = std::vector<std::string>;

namespace {

class GainTransfer : public Tuning_Device_Test {
protected:
    // P2_032_Max stores its record through dev.link, so the base set-up runs first. The default
    // maximum of 5 makes modes five and six supported unless a test lowers it.
    void SetUp() override
    {
        Tuning_Device_Test::SetUp();
        dev.Cfg_Fmt_Ver = 3;
        jog.Set_Device(&dev);
        P2_032_Max(5);
    }
    // The configuration record of P2.032 with the given maximum.
    void P2_032_Max(int64_t max)
    {
        // The record is built by CParaM_Item itself, so its layout matches what the model decodes.
        // The key 0x0220 is group 2 in the high byte and parameter 32 (0x20) in the low byte.
        CParaM_Item item;
        const uint16_t zero[16] = {};
        item.Set_Config(2, 32, 3, zero);
        item.Update_Cofig(max, 0, 0);
        const uint16_t* w = item.Get_sConfig();
        dev.link->cmds.cfg[0x0220] = std::vector<uint16_t>(w, w + 16);
    }
    C_GAINJOG jog;
};

} // namespace

// The read fetches neighbouring parameters in blocks and keeps only those that have a slot, so the
// test checks the request list as well as where the values land.
TEST_F(GainTransfer, DrivePanelReadGathersBlocksAndSkipsNotchesFourAndFiveOnThreeNotchModels)
{
    for (int i = 0; i <= 6; ++i) set(2, i, 10 + i);
    for (int i = 98; i <= 102; ++i) set(2, i, i * 10);
    set(2, 47, 0x31);
    set(2, 49, 7);
    set(1, 37, 45);
    for (int notches : {5, 3}) {
        // The low hex digit carries the notch count; the other digits are non-zero so that using
        // the whole word as the count would show.
        dev.Spec_Tune.Notch_Size = 0x550 | notches;
        // The marker -1 tells a slot that was skipped from one that was read as 0.
        for (int s : {21, 22, 23, 24}) jog.Set_Drive_Panel_Para_Value(0, s, -1);
        ASSERT_TRUE(jog.Read_Paras_For_Drive_Panel(0)) << jog.Get_Err_Msg();
        const V notch45 = notches > 3 ? V{"R 2.098x5"} : V{};
        V expected = {"R 1.037", "R 2.000x5", "R 2.005x2", "R 2.023x4", "R 2.043x4"};
        expected.insert(expected.end(), notch45.begin(), notch45.end());
        for (const char* r : {"R 2.031", "R 2.094", "R 2.047x3", "R 2.089"}) expected.push_back(r);
        EXPECT_EQ(requests(), expected) << notches;
        EXPECT_EQ(jog.nDrivePanel[0][0].load(), 10);
        EXPECT_EQ(jog.nDrivePanel[0][1].load(), 0);   // the odd indexes are dropped
        EXPECT_EQ(jog.nDrivePanel[0][6].load(), 16);
        EXPECT_EQ(jog.nDrivePanel[0][11].load(), 45);
        EXPECT_EQ(jog.nDrivePanel[0][18].load(), 0x31);
        EXPECT_EQ(jog.nDrivePanel[0][16].load(), 7);
        // P2.098 to P2.102 hold ten times their index, so 1010 is P2.101 and the 990 below is
        // P2.099. P2.100 is in the block as well but has no slot.
        EXPECT_EQ(jog.nDrivePanel[0][23].load(), notches > 3 ? 1010 : -1);
        EXPECT_EQ(jog.nDrivePanel[0][22].load(), notches > 3 ? 990 : -1);
    }
}

TEST_F(GainTransfer, StatusReadAsksForModesFiveAndSixOnlyWhenP2_032AllowsThem)
{
    set(2, 126, 11);
    set(2, 125, 12);
    const V common = {"R 2.032", "R 2.094", "R 1.001", "R 2.047", "R 2.031", "R 2.089", "R 1.037", "C 2.032"};
    struct Case {
        int64_t max;
        bool cfg_fails;
        bool mode56;
    };
    // Both a maximum of 4 and a failed configuration read mean no support, and P2.126 and P2.125
    // are then not requested. The failed read is not fatal: the call still returns true and only
    // leaves its message.
    const Case cases[] = {{5, false, true}, {4, false, false}, {5, true, false}};
    for (const Case& c : cases) {
        P2_032_Max(c.max);
        if (c.cfg_fails) dev.link->fail_when = [](const device_test::Req& r) { return r.kind == 'C'; };
        ASSERT_TRUE(jog.Read_Paras_For_Status(0)) << jog.Get_Err_Msg();
        V expected = common;
        if (c.mode56) expected.insert(expected.end(), {"R 2.126", "R 2.125"});
        EXPECT_EQ(requests(), expected) << c.max << c.cfg_fails;
        EXPECT_EQ(jog.Is_Support_Mode_5_6(), c.mode56);
        if (c.cfg_fails) {
            EXPECT_EQ(jog.Get_Err_Msg(), "Reading P2-32 Configuration failed!");
        }
        // The hook stays on the link until it is removed, and would also fail the configuration
        // read of the part after the loop.
        dev.link->fail_when = nullptr;
    }
    // Only the first case read P2.126, so the 11 also shows that the later cases left the slot
    // alone. It gives the failing read below a non-zero value to clear.
    EXPECT_EQ(jog.nDrivePanel[0][28].load(), 11);

    // A failing P2.126 read zeroes its slot and ends the read.
    P2_032_Max(5);
    Silence(2, 126, 'R');
    EXPECT_FALSE(jog.Read_Paras_For_Status(0));
    EXPECT_EQ(jog.nDrivePanel[0][28].load(), 0);
    // P2.126 is the last request, so P2.125 was not tried after the failure.
    EXPECT_EQ(requests().back(), "R 2.126");
}

TEST_F(GainTransfer, ResponseLevelReadKeepsGoingWithoutTheLimit)
{
    set(2, 31, 19);
    // The limit is fetched through the monitor pair: -127 is written to P0.045 as the selector,
    // then P0.044 returns the value. Axis 0 is station 1 on the link.
    dev.link->cmds.station_monitor[1][-127] = 25;
    ASSERT_TRUE(jog.Read_Frequency_Response_Status(0));
    EXPECT_EQ(jog.nDrivePanel[0][17].load(), 19);
    EXPECT_EQ(jog.Get_Gain_Up_Limit(), 25);
    EXPECT_TRUE(jog.Has_Gain_Up_Limit());
    EXPECT_EQ(requests(), (V{"R 2.031", "W 0.045=-127", "R 0.044"}));

    // A refused limit must not leave the earlier 25 behind. The limit falls back to 0 and is
    // marked as absent, while the read as a whole still succeeds.
    tuning.refuse_level_limit = true;
    testsupport::Log_Capture log;
    ASSERT_TRUE(jog.Read_Frequency_Response_Status(0));
    EXPECT_EQ(jog.Get_Gain_Up_Limit(), 0);
    EXPECT_FALSE(jog.Has_Gain_Up_Limit());
    EXPECT_TRUE(log.has("Read Gain Up Limit failed! defaul value=0"));
    // The lock is free again for the page.
    EXPECT_TRUE(jog.csLock.try_lock());
    jog.csLock.unlock();
}

TEST_F(GainTransfer, ReadsOnAClosedLinkDoNothingAndSayNothing)
{
    // The text "before" shows that a closed link leaves even the last error message untouched.
    jog.sErrMsg.exchange("before");
    dev.Go_Offline();
    testsupport::Log_Capture log;
    EXPECT_FALSE(jog.Read_Paras_For_Drive_Panel(0));
    EXPECT_FALSE(jog.Read_Paras_For_Status(0));
    EXPECT_FALSE(jog.Read_Frequency_Response_Status(0));
    EXPECT_EQ(jog.Get_Err_Msg(), "before");
    EXPECT_FALSE(log.has("C_GAINJOG::"));
    EXPECT_TRUE(requests().empty());
}

TEST_F(GainTransfer, TransfersRefuseStationsBeyondTheSixteenAxes)
{
    for (int axis : {16, 200, -1}) {
        int32_t v = 0;
        EXPECT_FALSE(jog.Read_Paras_For_Drive_Panel(axis));
        EXPECT_FALSE(jog.Read_Paras_For_Status(axis));
        EXPECT_FALSE(jog.Read_Frequency_Response_Status(axis));
        EXPECT_FALSE(jog.Write_User_Panel_Paras_To_Servo(axis));
        EXPECT_FALSE(jog.Read_Para_Of_User_Panel_From_Servo(axis, 2, 32, v));
        EXPECT_FALSE(jog.Write_P294_U_Value(axis, 1));
        EXPECT_EQ(jog.Get_Err_Msg(), "The axis isn't existed !");
    }
    // The axis check comes before any traffic, so not one of these calls reaches the drive.
    EXPECT_TRUE(requests().empty());
}

TEST_F(GainTransfer, DownloadWritesInOrderSkippingDisabledSlotsAndUnsetNotches)
{
    // Slot s holds 100 + s, so each written value names its source: "W 2.025=109" comes from slot
    // 9.
    for (int s = 0; s < 31; ++s) jog.Set_User_Panel_Para_Value(0, s, 100 + s);
    struct Case {
        bool tav;
        int32_t manual;
        bool enabled;
        V tail;
    };
    // Bits 4 to 8 of P2.047 each let one notch pair through. 0x11 has only bit 4, so just P2.023
    // and P2.024 follow; 0x1F0 has all five and writes ten notch values; 0 writes none. Disabling
    // slots 2, 10 and 19 drops P2.002, P2.026 and P2.089, and the Tav variant omits P2.089 even
    // when slot 19 is enabled.
    const Case cases[] = {
        {false, 0x11, true, {"W 2.089=119", "W 2.047=17", "W 2.023=107", "W 2.024=108"}},
        {false, 0x00, true, {"W 2.089=119", "W 2.047=0"}},
        {false, 0x1F0, false, {"W 2.047=496", "W 2.023=107", "W 2.024=108", "W 2.043=112", "W 2.044=113",
                               "W 2.045=114", "W 2.046=115", "W 2.098=121", "W 2.099=122", "W 2.101=123",
                               "W 2.102=124"}},
        {true, 0x00, true, {"W 2.047=0"}},
    };
    for (const Case& c : cases) {
        dev.Spec_Tune.nGain_Spec_ID = c.tav ? 110120 : 110130;
        jog.Set_User_Panel_Para_Value(0, 18, c.manual);
        for (int s : {2, 10, 19}) jog.Set_User_Panel_Para_Enable(0, s, c.enabled);
        ASSERT_TRUE(jog.Write_User_Panel_Paras_To_Servo(0)) << jog.Get_Err_Msg();
        V expected = {"W 1.037=111", "W 2.000=100"};
        if (c.enabled) expected.push_back("W 2.002=102");
        expected.insert(expected.end(), {"W 2.004=104", "W 2.006=106", "W 2.025=109"});
        if (c.enabled) expected.push_back("W 2.026=110");
        expected.push_back("W 2.049=116");
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(requests(), expected) << c.manual;
    }
    // The third write fails: the first two stay in the drive.
    Silence(2, 2);
    // P2.002 is written only because the last case left slot 2 enabled. It comes third, after
    // P1.037 and P2.000, and there is no rollback of those two.
    EXPECT_FALSE(jog.Write_User_Panel_Paras_To_Servo(0));
    EXPECT_EQ(get(1, 37), 111);
    EXPECT_EQ(get(2, 0), 100);
    EXPECT_EQ(jog.Get_Err_Msg(), dev.Get_Last_Error());
    EXPECT_FALSE(jog.Get_Err_Msg().empty());
}

TEST_F(GainTransfer, UDigitReplacesOnlyTheTopDigitOfP2_094)
{
    // Only the low four bits of the digit are used: 0x1F becomes 0xF, and 0x0123 turns into 0xF123
    // with its lower three digits intact.
    for (auto [digit, written] : {std::pair{1, 0x1123}, std::pair{0, 0x0123}, std::pair{0x1F, 0xF123}}) {
        set(2, 94, 0x0123);
        ASSERT_TRUE(jog.Write_P294_U_Value(0, digit));
        EXPECT_EQ(get(2, 94), written);
    }
    EXPECT_EQ(jog.nDrivePanel[0][25].load(), 0);   // the next status read brings it in
    // The write depends on the word read just before it, so a failed read ends the call with its
    // own message. The rfind at position 0 tests only the start of the text, leaving the rest free
    // to vary.
    Silence(2, 94, 'R');
    EXPECT_FALSE(jog.Write_P294_U_Value(0, 1));
    EXPECT_EQ(jog.Get_Err_Msg().rfind("Read P2.094 Error", 0), 0u);
    Silence(2, 94, 'W');
    EXPECT_FALSE(jog.Write_P294_U_Value(0, 1));
    EXPECT_EQ(jog.Get_Err_Msg().rfind("Write P2.094 Error", 0), 0u);
}

TEST_F(GainTransfer, SameDriveMeansSameSeriesAndSubTypeWhateverTheFirmware)
{
    DEV_INF first;
    ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, first)) << dev.Get_Last_Error();
    DEV_INF expected = first;
    // A different firmware version alone still counts as the same drive; the change to nDev2 below
    // is what makes the check fail.
    expected.nVer += 7;
    EXPECT_TRUE(jog.Check_Connected_Servo_Same(expected));
    expected.nDev2 = int16_t(expected.nDev2 + 1);
    EXPECT_FALSE(jog.Check_Connected_Servo_Same(expected));
}
