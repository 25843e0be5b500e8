// The analysis drive commands and the worker's backup and firmware check against the
// simulated drive: the write orders and pauses of the control-mode switch by command set,
// the sweep settings and their refusal half-way, the resonance suppression by generation,
// the barcode cut, the firmware limits of Tav and Hux and the backup by notch counts.
#include "tests/analysis/sysdist_rig.h"

#include <gtest/gtest.h>

namespace {

using analysis_test::Link;
using analysis_test::Para_Write;
using analysis_test::SysDist_Rig;

// Each TEST_P below runs once per link type, with a fresh `rig` that does nothing for a test until
// its start() call picks the drive profile. Tests that walk through several profiles build their
// own SysDist_Rig inside the loop instead, so writes and parameter values of one case cannot leak
// into the next.
class SysDistCommands : public ::testing::TestWithParam<Link> {
protected:
    SysDist_Rig rig;
    // Goes through rig.worker at each call, and the tests use it only after rig.start().
    CSysDist_Module_Function& fn() { return rig.worker->Module_Function; }
};

const int32_t kSwitch = DEVICE_CMD_Settings::Switch_Code();

TEST_P(SysDistCommands, ControlModeSwitchWritesTheSequenceOfTheCommandSet)
{
    struct Case {
        const char* name;
        sim::Profile profile;
        int32_t version;
        int32_t run;                       // the second P5-01 value
        // The recorded sleeps in order; both the values and their number must match.
        std::vector<uint32_t> pauses;
    };
    // The two Tav rows sit on either side of a version step: 1037 ends with P5-01 = 1, while 1038
    // ends with 12. Hux and Vel share the first three pauses and differ only in the last one, 15
    // against 600.
    const Case cases[] = {
        {"Tav 1037", sim::Profile::Tav, 1037, 1, {5, 5, 5, 600}},
        {"Tav 1038", sim::Profile::Tav, 1038, 12, {5, 5, 5, 600}},
        {"Hux", sim::Profile::Hux, 1105, 1, {15, 15, 25, 15}},
        {"Vel", sim::Profile::Vel, 0, 1, {15, 15, 25, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysDist_Rig r;
        ASSERT_NO_FATAL_FAILURE(r.start(c.profile, GetParam(), c.version));
        // Created after start(), so that clock.sleeps holds the pauses of the switch alone.
        testsupport::Step_Clock clock;
        ASSERT_TRUE(r.worker->Module_Function.Switch_Control_Mode_SW(4, 0x1230))
            << r.worker->Module_Function.Get_Last_Error();
        // The new mode replaces the low byte of the old P1-01 value and the high byte stays: mode
        // 4 on 0x1230 gives 0x1204. P5-01 is written twice, first 0 and then the run value, so the
        // order of the list matters as much as its content.
        const std::vector<Para_Write> want = {{1, 1, 0x1204}, {2, 8, kSwitch}, {5, 1, 0}, {5, 1, c.run}};
        EXPECT_EQ(r.writes(), want);
        EXPECT_EQ(clock.sleeps, c.pauses);
        EXPECT_EQ(r.param(1, 1), 0x1204);
    }
}

TEST_P(SysDistCommands, ControlModeSwitchWritesNothingForMode11AndRefusesAnUnknownSet)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    // The low byte 0x0B is mode 11, for which the switch reports success without touching the
    // drive.
    EXPECT_TRUE(fn().Switch_Control_Mode_SW(4, 0x010B));
    EXPECT_TRUE(rig.writes().empty());

    // The old value used next, 0x0100, has low byte 0 and so misses the mode 11 shortcut. The call
    // therefore reaches the choice of command set, and an unknown set has to fail before the first
    // write goes out.
    rig.dev.nSpec_ID_SWCMW = 200199;
    EXPECT_FALSE(fn().Switch_Control_Mode_SW(4, 0x0100));
    EXPECT_EQ(fn().Get_Last_Error(), "Unknown control-mode switch set: 200199");
    EXPECT_TRUE(rig.writes().empty());
}

TEST_P(SysDistCommands, ControlModeSwitchStopsAtTheFirstRefusedWrite)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    rig.refuse_write(5, 1);
    testsupport::Step_Clock clock;
    EXPECT_FALSE(fn().Switch_Control_Mode_SW(4, 0));
    EXPECT_EQ(fn().Get_Last_Error(), "Write P5.001 Failed!");
    // A refused write is still logged, so {5, 1, 0} closes the list. The second P5-01 write is
    // missing because the sequence ended there.
    const std::vector<Para_Write> want = {{1, 1, 4}, {2, 8, kSwitch}, {5, 1, 0}};
    EXPECT_EQ(rig.writes(), want);
}

TEST_P(SysDistCommands, SweepSettingsAreWrittenInOrderAndStopAtARefusal)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    ASSERT_TRUE(rig.dev.CMD_enable_hidden_par(0));
    // Drops whatever opening the hidden groups has logged, leaving only the six settings to
    // compare.
    rig.clear_log();
    ASSERT_TRUE(fn().Write_SysDist_Settings(50, 2, 10, 2500, 8192, 3)) << fn().Get_Last_Error();
    // Group H2 is addressed as -2, and the six arguments land on H2-29 to H2-34 in call order.
    const std::vector<Para_Write> all = {{-2, 29, 50},   {-2, 30, 2},    {-2, 31, 10},
                                         {-2, 32, 2500}, {-2, 33, 8192}, {-2, 34, 3}};
    EXPECT_EQ(rig.writes(), all);
    EXPECT_EQ(rig.param(-2, 32), 2500);

    rig.clear_log();
    rig.refuse_write(-2, 31);
    EXPECT_FALSE(fn().Write_SysDist_Settings(1, 2, 3, 4, 5, 6));
    // The third write is refused, so H2-32 to H2-34 are never sent. Nothing is written back
    // either: H2-29 and H2-30 keep the new values 1 and 2.
    const std::vector<Para_Write> part = {{-2, 29, 1}, {-2, 30, 2}, {-2, 31, 3}};
    EXPECT_EQ(rig.writes(), part);
    EXPECT_EQ(fn().Get_Last_Error(), "Write H2-31 failed! :" + rig.dev.Get_Last_Error());
    // Without this check the comparison above would also pass if the drive's error text were
    // empty.
    EXPECT_NE(rig.dev.Get_Last_Error(), "");

    // A later success keeps the failure text.
    ASSERT_TRUE(fn().Write_SysDist_Cmd_H228(1));
    EXPECT_EQ(fn().Get_Last_Error(), "Write H2-31 failed! :" + rig.dev.Get_Last_Error());
}

TEST_P(SysDistCommands, SweepCommandNeedsTheHiddenGroupsOpen)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    EXPECT_FALSE(fn().Write_SysDist_Cmd_H228(7));
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(fn().Get_Last_Error().rfind("Write H2-28 8=7 Exception! : ", 0), 0u) << fn().Get_Last_Error();
    ASSERT_TRUE(rig.dev.CMD_enable_hidden_par(0));
    ASSERT_TRUE(fn().Write_SysDist_Cmd_H228(7)) << fn().Get_Last_Error();
    EXPECT_EQ(rig.param(-2, 28), 7);
}

TEST_P(SysDistCommands, ResonanceSuppressionOffByGeneration)
{
    struct Case {
        sim::Profile profile;
        uint32_t saved;
        int32_t written;
    };
    // Tav gets a plain 0 whatever was saved. Vel clears only the lowest hex digit of the saved
    // value, so 0x1234 becomes 0x1230.
    for (const Case& c : {Case{sim::Profile::Tav, 0x1234, 0}, Case{sim::Profile::Vel, 0, 0},
                          Case{sim::Profile::Vel, 0x1234, 0x1230}}) {
        SysDist_Rig r;
        ASSERT_NO_FATAL_FAILURE(r.start(c.profile, GetParam(), c.profile == sim::Profile::Tav ? 1038 : 0));
        // The drive holds a value different from the saved one. Had the command started from the
        // drive's own P2-47, Vel would write 0x7770 and the comparison would fail.
        r.set_param(2, 47, 0x7777);
        r.worker->Module_Function.nSaved_P247 = c.saved;
        ASSERT_TRUE(r.worker->Module_Function.Switch_Resonance_Suppression_Off());
        const std::vector<Para_Write> want = {{2, 47, c.written}};
        EXPECT_EQ(r.writes(), want);
    }
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    rig.refuse_write(2, 47);
    EXPECT_FALSE(fn().Switch_Resonance_Suppression_Off());
    EXPECT_EQ(fn().Get_Last_Error(), "Write P2.047.X=0 Failed!");
}

TEST_P(SysDistCommands, BarcodeIsCutTo23CharactersAndMayBeMissing)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    // Room for 23 characters and the terminating zero.
    char buf[24];
    // Filled without any zero byte, so the string comparison holds only if Read_Barcode writes the
    // terminator itself.
    std::memset(buf, 'x', sizeof buf);
    rig.dev.barcode = std::string(30, 'B');
    ASSERT_TRUE(fn().Read_Barcode(buf, 0));
    EXPECT_EQ(std::string(buf), std::string(23, 'B'));
    // A drive without a barcode is no error: the call succeeds and must replace the 23 characters
    // left from the first read with an empty string.
    rig.dev.barcode.reset();
    ASSERT_TRUE(fn().Read_Barcode(buf, 0));
    EXPECT_EQ(std::string(buf), "");
}

TEST_P(SysDistCommands, FirmwareCheckRefusesOldTavAndHux)
{
    struct Case {
        sim::Profile profile;
        int32_t version;
        bool accepted;
    };
    // The lowest accepted versions are 1038 for Tav and 1009 for Hux, each tested with the version
    // just below it. Vel passes even with 900.
    for (const Case& c : {Case{sim::Profile::Tav, 1037, false}, Case{sim::Profile::Tav, 1038, true},
                          Case{sim::Profile::Hux, 1008, false}, Case{sim::Profile::Hux, 1009, true},
                          Case{sim::Profile::Vel, 900, true}}) {
        SCOPED_TRACE(c.version);
        SysDist_Rig r;
        ASSERT_NO_FATAL_FAILURE(r.start(c.profile, GetParam(), c.version));
        // Set beforehand, so that a check which clears the flag can be told from one which leaves
        // it alone.
        r.worker->bPktLost = true;
        EXPECT_EQ(r.worker->Read_Check_Dev_FW_Support(), c.accepted);
        // The version is stored even when the drive is refused.
        EXPECT_EQ(r.worker->DevInf.nVer, c.version);
        if (!c.accepted) {
            EXPECT_EQ(r.worker->strErrMsg, "Don't support System Analysis for the FW version!");
        }
        // Only drives outside the listed series clear the lost-packet flag.
        EXPECT_EQ(r.worker->bPktLost, c.profile != sim::Profile::Vel);
    }
}

TEST_P(SysDistCommands, FirmwareCheckOfAKipDriveReadsNothing)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Kip, GetParam()));
    ASSERT_TRUE(rig.worker->Read_Check_Dev_FW_Support());
    // The check succeeds without a single request, so the device code below cannot come from a
    // read made by this call.
    EXPECT_TRUE(rig.requests().empty());
    EXPECT_EQ(rig.worker->DevInf.Get_Dev01_Code(), 0x30012);
    EXPECT_EQ(rig.worker->DevInf.nDev2, 0);
}

// The reads of the backup as (group, index, count), from the drive's request log.
std::vector<std::tuple<int, int, int>> reads(SysDist_Rig& r)
{
    std::vector<std::tuple<int, int, int>> out;
    for (const auto& q : r.requests()) {
        // Keeps only register reads (function 0x03); the size test protects the byte accesses up
        // to pdu[5].
        if (q.function != 0x03 || q.pdu.size() < 6) continue;
        // The address is big-endian, with the group in the high byte and twice the index in the
        // low byte, as a parameter takes two 16-bit registers. For example 0x025E is group 2,
        // index 0x5E / 2 = 47. The cast to int8_t turns 0xFE back into group -2, and the register
        // count is halved for the same reason as the index.
        const uint16_t addr = uint16_t(q.pdu[2] << 8 | q.pdu[3]);
        out.emplace_back(int8_t(addr >> 8), (addr & 0xFF) / 2, uint16_t(q.pdu[4] << 8 | q.pdu[5]) / 2);
    }
    return out;
}

TEST_P(SysDistCommands, BackupReadsByTheNotchCounts)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    // The lowest digit is the number of notches and the third digit the number of widths, five of
    // each here. The expected reads depend on both.
    ASSERT_EQ(rig.dev.Spec_Tune.Notch_Size & 0xF0F, 0x505);
    const int idx[] = {1, 47, 23, 24, 43, 44, 45, 46, 95, 96, 97, 98, 99, 100, 101, 102, 103};
    // Each parameter holds 1000 plus its index, so a value stored in the wrong field shows where
    // it came from.
    for (int i : idx) rig.set_param(i == 1 ? 1 : 2, i, 1000 + i);
    ASSERT_TRUE(rig.worker->Read_Backup_Paras()) << rig.worker->strErrMsg;
    const std::vector<std::tuple<int, int, int>> want = {{1, 1, 1},  {2, 47, 1}, {2, 23, 2},  {2, 43, 4},
                                                         {2, 98, 2}, {2, 101, 2}, {2, 95, 1}, {2, 96, 1},
                                                         {2, 97, 1}, {2, 100, 1}, {2, 103, 1}};
    EXPECT_EQ(reads(rig), want);
    const ST_SYSDIST_BACKUP& b = rig.worker->Backup;
    EXPECT_EQ(b.P1_001, 1001);
    EXPECT_EQ(b.P2_047, 1047);
    // The backup also fills the saved value from which Switch_Resonance_Suppression_Off builds its
    // write on this drive, so the backup has to run before that command.
    EXPECT_EQ(rig.worker->Module_Function.nSaved_P247, 1047u);
    EXPECT_EQ(b.P2_023[1], 1024);
    EXPECT_EQ(b.P2_043[3], 1046);
    EXPECT_EQ(b.P2_098[1], 1099);
    EXPECT_EQ(b.P2_101[0], 1101);
    EXPECT_EQ(b.P2_095, 1095);
    EXPECT_EQ(b.P2_100, 1100);
    EXPECT_EQ(b.P2_103, 1103);
    EXPECT_EQ(rig.worker->nBackup_Widths_Read, 5);
}

TEST_P(SysDistCommands, BackupOfThreeNotchesWithoutWidthsKeepsTheWidths)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::CavL, GetParam()));
    ASSERT_EQ(rig.dev.Spec_Tune.Notch_Size & 0xF0F, 3);
    // Both fields start with leftovers to show the difference: without a fourth notch P2_098 is
    // reset to 0, while the unread width P2_095 keeps its 77. The zero in nBackup_Widths_Read is
    // what marks the widths as not read.
    rig.worker->Backup.P2_098[0] = 5;
    rig.worker->Backup.P2_095 = 77;
    ASSERT_TRUE(rig.worker->Read_Backup_Paras()) << rig.worker->strErrMsg;
    EXPECT_EQ(reads(rig).size(), 4u);
    EXPECT_EQ(rig.worker->Backup.P2_098[0], 0);
    EXPECT_EQ(rig.worker->Backup.P2_095, 77);
    EXPECT_EQ(rig.worker->nBackup_Widths_Read, 0);
}

TEST_P(SysDistCommands, BackupStopsAtAFailedRead)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    rig.set_param(2, 24, 24);
    rig.with_drive([&](sim::Drive_Model&) { rig.missing.refuse(-1, 2, 43, sim::Sim_Missing::Read); });
    EXPECT_FALSE(rig.worker->Read_Backup_Paras());
    EXPECT_EQ(rig.worker->strErrMsg, "Read Backup P2.043[4] failed!");
    // Values read before the failure are already stored, so a failed backup leaves the structure
    // partly updated. The refused read counts as the fourth request, after P1-01, P2-47 and P2-23.
    EXPECT_EQ(rig.worker->Backup.P2_023[1], 24);
    EXPECT_EQ(reads(rig).size(), 4u);
}

// The download's 20 writes: (group, first index) in their order, and where each word of
// the chosen set lands.
TEST_P(SysDistCommands, OneTouchDownloadWritesTheLevelInTheFixedOrder)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    CSysDist_Worker& w = *rig.worker;
    for (int level = 0; level < 5; ++level) {
        // Treats the set as a flat array of 39 words, so the word numbers in the table below
        // follow the member order of the structure. Word k of level n holds n * 1000 + 100 + k:
        // word 12 of level 3 is 3112, which reveals a wrong level as well as a wrong word.
        int32_t* words = reinterpret_cast<int32_t*>(&w.Prediction_Bridge.stParas.para[level]);
        for (int k = 0; k < 39; ++k) words[k] = level * 1000 + 100 + k;
    }
    w.Prediction_Bridge.stCalPara.inertia_ratio_estimate = 77;
    testsupport::Step_Clock clock;
    ASSERT_TRUE(w.Download_Parameters_For_OneTouch(3)) << w.strErrMsg;
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{1});
    std::vector<std::pair<int, int>> order;
    // A write of several parameters appears once, under its first index.
    for (const auto& [g, i, v] : rig.writes()) order.emplace_back(g, i);
    const std::vector<std::pair<int, int>> want = {{1, 37}, {2, 32}, {2, 31}, {2, 89}, {2, 26}, {2, 0},   {2, 2},
                                                   {2, 4},  {2, 6},  {2, 23}, {2, 43}, {2, 95}, {2, 99}, {2, 103},
                                                   {2, 25}, {2, 49}, {1, 89}, {1, 93}, {2, 94}, {1, 25}};
    EXPECT_EQ(order, want);
    // The inertia ratio comes from the calculated parameters, not from the chosen set.
    EXPECT_EQ(rig.param(1, 37), 77);
    // (parameter, word of the set)
    const std::vector<std::tuple<int, int, int>> lands = {
        {2, 0, 1},    {2, 2, 2},    {2, 4, 3},    {2, 6, 4},    {2, 25, 5},   {2, 49, 6},   {2, 31, 7},
        {2, 32, 8},   {2, 89, 9},   {2, 26, 11},  {2, 23, 12},  {2, 24, 13},  {2, 43, 14},  {2, 46, 17},
        {2, 98, 18},  {2, 99, 19},  {2, 101, 20}, {2, 102, 21}, {2, 95, 22},  {2, 96, 23},  {2, 97, 24},
        {2, 100, 25}, {2, 103, 26}, {2, 94, 27},  {1, 89, 28},  {1, 94, 33},  {1, 25, 34},  {1, 28, 37}};
    // Shows what the block writes carry beyond their first index. P2-96 to P2-98 start no write of
    // their own and arrive with the one at P2-95, which takes words 22, 23, 24 and 18; the one at
    // P2-99 takes 19, 25, 20 and 21. Drive order and word order therefore differ, and the download
    // has to rearrange them.
    for (const auto& [g, i, word] : lands) EXPECT_EQ(rig.param(g, i), 3100 + word) << g << "-" << i;
}

TEST_P(SysDistCommands, OneTouchDownloadStopsAtTheFirstRefusalAndRefusesABadLevel)
{
    ASSERT_NO_FATAL_FAILURE(rig.start(sim::Profile::Vel, GetParam()));
    CSysDist_Worker& w = *rig.worker;
    // Valid levels are 0 to 4; 5 and -1 are the nearest values outside, and both fail before
    // anything is written.
    EXPECT_FALSE(w.Download_Parameters_For_OneTouch(5));
    EXPECT_FALSE(w.Download_Parameters_For_OneTouch(-1));
    EXPECT_TRUE(rig.writes().empty());
    rig.refuse_write(2, 95);
    EXPECT_FALSE(w.Download_Parameters_For_OneTouch(0));
    // Here the worker passes on the drive's error text unchanged, without a prefix of its own.
    EXPECT_EQ(w.strErrMsg, rig.dev.Get_Last_Error());
    const auto got = rig.writes();
    ASSERT_EQ(got.size(), 12u);   // steps 1 to 11 and the refused step 12
    EXPECT_EQ(std::get<1>(got.back()), 95);
}

// The name function calls everything other than Rtu "Tcp". A third link needs its own name here,
// since GoogleTest rejects duplicate parameter names.
INSTANTIATE_TEST_SUITE_P(Links, SysDistCommands, ::testing::Values(Link::Rtu, Link::Tcp),
                         [](const auto& i) { return i.param == Link::Rtu ? "Rtu" : "Tcp"; });

} // namespace
