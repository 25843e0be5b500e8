// Runs of parameters between the drive and the device's data set, over the in-process
// simulated drive: what the data set holds afterwards (value and modified mark), which
// requests went to the drive, the failure texts and records, and the message-pane
// diagnostic of a write the drive refuses.
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_ds_util.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;

// Format 3 record: AW1 (bits 0-2 width code, 1 = 32 bits; bit 3 unsigned; bits 4-6
// decimal places), AW2 (bit 2 read-only, bit 3 may not change while the servo is on).
void cfg3(CParaM_Item* it, uint16_t aw1, uint16_t aw2, int64_t max, int64_t min, int64_t def)
{
    // A failed ASSERT leaves this helper but not the test that called it, so the test would go on
    // with an item that isn't configured.
    ASSERT_NE(it, nullptr);
    it->nConfigVer = 3;
    // Both attribute words are in place before Update_Cofig is called, so that it sees the
    // finished record along with the limits.
    it->sConfig[6] = aw1;
    it->sConfig[7] = aw2;
    ASSERT_TRUE(it->Update_Cofig(max, min, def));
}

// Picks the captured records that name one operation of the device. The space after the name keeps
// an operation from matching a longer one that begins with the same letters.
std::vector<std::string> error_records(const Log_Capture& log, const std::string& op)
{
    std::vector<std::string> out;
    for (const auto& e : log.entries_starting({"(400)"}))
        if (e.find("DEVICE_MODULE::" + op + " ") != std::string::npos) out.push_back(e);
    return out;
}

// Searches for a part of a line, since a pane line carries a prefix in front of the message.
bool pane_has(testsupport::Recording_Ui& ui, const std::string& text)
{
    for (const auto& l : ui.pane_lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Gives each test a fresh device with one unit, a simulated drive behind it and a recorder for the
// message pane. Tests compare three places: the item in the data set, the parameter in the drive
// model and the list of requests sent.
class ParaSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Station 0 gets group 0 with 3 items, group 1 with 80, group 2 with 12 and group -1 with
        // 4. The expected capacity errors depend on these sizes.
        unit = dev.Add_Unit(0, {3, 80, 12}, {4});
        // The refusing hook is put in front of the link's command handler and passes on to it
        // through next. Without that second step the commands would no longer be reached through
        // the hook.
        dev.link->model.hook = &missing;
        missing.next = &dev.link->cmds;
    }
    CParaM_Item* item(int g, int i) { return unit->Get_Para_By_GPID(g, i); }
    // Looks straight into the drive model, so it adds no request to the list. Station 0 of the
    // device is number 1 in the model.
    int32_t drive(int g, int i) { return dev.link->model.param(1, g, i); }
    // Counts the requests of one kind, 'R' for reads and 'W' for writes, since the list was last
    // cleared.
    size_t count(char kind) { return dev.link->of_kind(kind).size(); }
    // Puts the whole group into a known state, so that a mark changed by the run stands out
    // against its neighbours.
    void mark_all(int g, bool m)
    {
        for (int i = 0; i < unit->Get_Group_Capacity_by_GID(g); ++i) item(g, i)->Set_Modified(m);
    }

    DS_Device dev;
    CParaM_MUnit* unit = nullptr;
    sim::Sim_Missing missing;
    testsupport::Recording_Ui ui;
};

TEST_F(ParaSync, LookupCountsAndModelInformation)
{
    // A device without a data set fails earlier than one that merely lacks the axis, and the two
    // cases have different texts.
    DS_Device bare;
    Log_Capture log;
    EXPECT_EQ(bare.PARA_Get_Para_ByGPID(0, 0, 0), nullptr);
    EXPECT_EQ(bare.Get_Last_Error(), "ParaM_Module is NULL!");
    EXPECT_EQ(bare.Get_ParaM_Worker_Model_Info(), nullptr);
    EXPECT_EQ(bare.PARA_Get_Group_Count(0), 0);
    EXPECT_EQ(bare.PARA_Get_Group_Capacity(0, 1), 0);
    EXPECT_EQ(bare.Get_Last_Error(), "The Parameter Unit is NULL!");
    // One record is expected because the log is open over all the calls above and just one of them
    // asks for a capacity.
    EXPECT_EQ(error_records(log, "PARA_Get_Group_Capacity").size(), 1u);

    EXPECT_EQ(dev.Get_ParaM_Worker_Model_Info(), &dev.DS().ModelInfo);
    EXPECT_EQ(dev.Get_ParaM_Worker_Model_Info(), dev.Get_ParaM_Worker_Group_Table());
    // The count takes in the groups 0 to 2 and leaves out group -1, although its capacity can be
    // asked for.
    EXPECT_EQ(dev.PARA_Get_Group_Count(0), 3);
    EXPECT_EQ(dev.PARA_Get_Group_Capacity(0, 1), 80);
    EXPECT_EQ(dev.PARA_Get_Group_Capacity(0, -1), 4);
    // The data set is there but has no unit for station 5, so the text names the axis and not the
    // module.
    EXPECT_EQ(dev.PARA_Get_Para_ByGPID(5, 0, 0), nullptr);
    EXPECT_EQ(dev.Get_Last_Error(), "The axis doesn't exist!");
    // An item the unit lacks is named in place of what an earlier operation left, and the
    // probe is not logged as a fault.
    {
        Log_Capture probe_log;
        // Index 80 is the first one past the end, as group 1 has the items 0 to 79.
        EXPECT_EQ(dev.PARA_Get_Para_ByGPID(0, 1, 80), nullptr);
        EXPECT_EQ(dev.Get_Last_Error(), dev.Get_Para_Name_Text(1, 80) + " the parameter doesn't exist!");
        EXPECT_TRUE(error_records(probe_log, "PARA_Get_Para_ByGPID").empty());
    }

    // Negative groups stay out of reach while the software protection is on.
    dev.bSW_Protect_Lock = true;
    // The lock turns on the sign of the group alone: the same call finds the item again once the
    // lock is off.
    EXPECT_EQ(dev.PARA_Get_Para_ByGPID(0, -1, 0), nullptr);
    EXPECT_NE(dev.PARA_Get_Para_ByGPID(0, 1, 0), nullptr);
    dev.bSW_Protect_Lock = false;
    EXPECT_EQ(dev.PARA_Get_Para_ByGPID(0, -1, 0), item(-1, 0));
}

TEST_F(ParaSync, SetAndGetRunsInTheDataSet)
{
    // Starting at item 1, 11 and -22 land on the items 1 and 2, while 33 and 44 would need the
    // items 3 and 4, which group 0 lacks.
    const std::vector<int32_t> v{11, -22, 33, 44};
    // A run that crosses the end of group 0 (three items) sets what exists.
    EXPECT_FALSE(dev.PARA_Set_Value_N_Sync_DS(0, 0, 1, 4, v.data(), true));
    // Each missing item adds its own text with a closing break, so the caller gets the full list
    // and not just the first failure.
    EXPECT_EQ(dev.Get_Last_Error(), dev.Get_Para_Name_Text(0, 3) + " the parameter is not existed! <br>" +
                                        dev.Get_Para_Name_Text(0, 4) + " the parameter is not existed! <br>");
    EXPECT_EQ(item(0, 1)->Get_Value_Int(), 11);
    EXPECT_EQ(item(0, 2)->Get_Value_Int(), -22);
    EXPECT_TRUE(item(0, 2)->Is_Modified());

    std::vector<int32_t> out(3, 0);
    std::vector<char> mod(3, 0);
    // A plain array is used because a std::vector<bool> can't hand out a pointer to bool.
    bool m[3] = {};
    // Start 0 plus 3 values equals the capacity of 3 and is still allowed. Start 1 plus 3 gives 4
    // and is refused as a whole, unlike the set, which stores what fits.
    EXPECT_TRUE(dev.PARA_Get_Value_N_Sync_DS(0, 0, 0, 3, out.data(), m));   // up to the capacity
    EXPECT_EQ(out, (std::vector<int32_t>{0, 11, -22}));
    EXPECT_FALSE(m[0]);
    EXPECT_TRUE(m[1]);
    EXPECT_FALSE(dev.PARA_Get_Value_N_Sync_DS(0, 0, 1, 3, out.data(), nullptr));
    EXPECT_EQ(dev.Get_Last_Error(), "The size is out of the group capacity!");
    // The text about the size replaces the one about the missing unit that the capacity query
    // would leave.
    EXPECT_FALSE(dev.PARA_Get_Value_N_Sync_DS(7, 0, 0, 1, out.data(), nullptr));   // no unit: capacity 0
    EXPECT_EQ(dev.Get_Last_Error(), "The size is out of the group capacity!");

    // A count below 0 reads and writes nothing.
    out.assign(3, 99);
    EXPECT_TRUE(dev.PARA_Get_Value_N_Sync_DS(0, 0, 0, -2, out.data(), nullptr));
    EXPECT_EQ(out, (std::vector<int32_t>{99, 99, 99}));
    EXPECT_TRUE(dev.PARA_Set_Value_N_Sync_DS(0, 0, 0, -2, v.data(), true));
    EXPECT_EQ(item(0, 0)->Get_Value_Int(), 0);
}

TEST_F(ParaSync, SetByOption)
{
    struct Case {
        int32_t option;
        bool was_modified;
        int32_t value;   // the stored value is 5
        bool expect;
    };
    // Option 1 sets the mark and option 2 clears it. Option 3 sets it when the value differs from
    // the stored 5 and otherwise keeps it, so 5 over 5 stays unmarked and 6 over 5 becomes marked.
    // With 7 and 0 the mark stays as it was.
    const Case cases[] = {
        {1, false, 5, true},  {2, true, 6, false}, {3, false, 5, false}, {3, false, 6, true},
        {3, true, 5, true},   {7, true, 6, true},  {7, false, 6, false}, {0, false, 6, false},
    };
    for (const auto& c : cases) {
        item(1, 7)->Set_Value(5);
        // The mark is set after the value, so the case starts from this mark whatever storing the
        // value does to it.
        item(1, 7)->Set_Modified(c.was_modified);
        EXPECT_TRUE(dev.PARA_Set_Value_Sync_DS_By_Opt(0, 1, 7, c.value, c.option)) << c.option;
        EXPECT_EQ(item(1, 7)->Get_Value_Int(), c.value) << c.option;
        EXPECT_EQ(item(1, 7)->Is_Modified(), c.expect) << c.option << " " << c.was_modified << " " << c.value;
    }
    Log_Capture log;
    EXPECT_FALSE(dev.PARA_Set_Value_Sync_DS_By_Opt(0, 1, 80, 9, 1));
    EXPECT_EQ(dev.Get_Last_Error(), dev.Get_Para_Name_Text(1, 80) + " the parameter doesn't exist!");
    EXPECT_EQ(error_records(log, "PARA_Set_Value_Sync_DS_By_Opt").size(), 1u);
}

TEST_F(ParaSync, ReadRunFromTheDrive)
{
    for (int i = 0; i < 12; ++i) dev.link->model.set_param(1, 1, 10 + i, 1000 * i - 7);
    // With every item marked beforehand, a cleared mark shows exactly which items the read
    // touched.
    mark_all(1, true);
    std::vector<int32_t> buf(12, 0);
    ASSERT_TRUE(dev.PARA_Read_Sync_DS(0, 1, 10, buf.data(), 12)) << dev.Get_Last_Error();
    EXPECT_EQ(count('R'), 3u);   // 5 + 5 + 2 values
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(buf[size_t(i)], 1000 * i - 7);
        EXPECT_EQ(item(1, 10 + i)->Get_Value_Int(), 1000 * i - 7);
        EXPECT_FALSE(item(1, 10 + i)->Is_Modified());
    }
    // The run covers the items 10 to 21, so 9 and 22 are its direct neighbours and must keep their
    // marks.
    EXPECT_TRUE(item(1, 9)->Is_Modified());
    EXPECT_TRUE(item(1, 22)->Is_Modified());

    // An empty run, a negative count and an off-line device: false, last error untouched,
    // nothing asked.
    dev.link->reqs.clear();
    for (int n : {0, -1, -100}) {
        dev.PARA_Get_Group_Capacity(9, 0);   // leaves a known text
        EXPECT_FALSE(dev.PARA_Read_Sync_DS(0, 1, 10, buf.data(), n)) << n;
        EXPECT_EQ(dev.Get_Last_Error(), "The Parameter Unit is NULL!") << n;
    }
    dev.Go_Offline();
    // Here the count is valid, so it is the lost connection alone that makes the call fail.
    EXPECT_FALSE(dev.PARA_Read_Sync_DS(0, 1, 10, buf.data(), 3));
    EXPECT_EQ(dev.Get_Last_Error(), "The Parameter Unit is NULL!");
    EXPECT_TRUE(dev.link->reqs.empty());
}

TEST_F(ParaSync, ReadRunFailures)
{
    std::vector<int32_t> buf(4, 0);
    // Item 12 sits in the middle of the run 10 to 13, which fits into one read block, and refusing
    // it fails the whole call.
    missing.refuse(-1, 1, 12, sim::Sim_Missing::Read);
    EXPECT_FALSE(dev.PARA_Read_Sync_DS(0, 1, 10, buf.data(), 4));
    EXPECT_NE(dev.Get_Last_Error().find("exception 2"), std::string::npos) << dev.Get_Last_Error();
    // Read, but the data set lacks the last two.
    EXPECT_FALSE(dev.PARA_Read_Sync_DS(0, 0, 1, buf.data(), 4));
    // The text is searched and not compared, because the missing item 3 is reported in it as well.
    EXPECT_NE(dev.Get_Last_Error().find(dev.Get_Para_Name_Text(0, 4) + " the parameter is not existed!"),
              std::string::npos);
}

TEST_F(ParaSync, WriteRunModifiedMarks)
{
    std::vector<int32_t> v(9);
    // The values run from -50000 to -47336, all below the 16-bit range, so a write that lost the
    // upper half of a number would be noticed.
    for (int i = 0; i < 9; ++i) v[size_t(i)] = -50000 + 333 * i;
    mark_all(1, true);
    ASSERT_TRUE(dev.PARA_Write_Sync_DS(0, 1, 30, v.data(), 9, true)) << dev.Get_Last_Error();
    EXPECT_EQ(count('W'), 3u);   // 4 + 4 + 1 values
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(drive(1, 30 + i), v[size_t(i)]);
        EXPECT_EQ(item(1, 30 + i)->Get_Value_Int(), v[size_t(i)]);
        EXPECT_FALSE(item(1, 30 + i)->Is_Modified());
    }

    // Without the drive: stored, not modified, also off-line.
    dev.Go_Offline();
    dev.link->reqs.clear();
    mark_all(1, true);
    // The last argument chooses the target: false stores in the data set alone, which needs no
    // connection.
    ASSERT_TRUE(dev.PARA_Write_Sync_DS(0, 1, 50, v.data(), 2, false));
    EXPECT_EQ(item(1, 51)->Get_Value_Int(), v[1]);
    EXPECT_FALSE(item(1, 51)->Is_Modified());
    EXPECT_TRUE(dev.link->reqs.empty());

    // Off-line towards the drive, empty and negative runs: false, last error untouched.
    for (int n : {3, 0, -4}) {
        dev.PARA_Get_Group_Capacity(9, 0);
        // With 3 values the call aims at the drive and fails for being off-line. The runs of 0 and
        // -4 aim at the data set, so there it is the count that is refused.
        EXPECT_FALSE(dev.PARA_Write_Sync_DS(0, 1, 60, v.data(), n, n != 3 ? false : true)) << n;
        EXPECT_EQ(dev.Get_Last_Error(), "The Parameter Unit is NULL!") << n;
        // The mark still stems from mark_all above, which shows that the refused runs did not
        // touch item 60.
        EXPECT_TRUE(item(1, 60)->Is_Modified()) << n;
    }
    EXPECT_TRUE(dev.link->reqs.empty());
}

TEST_F(ParaSync, RefusedWriteKeepsValuesModifiedAndExplainsInThePane)
{
    cfg3(item(1, 31), 1, 0x0008, 1000, -1000, 0);   // may not change while the servo is on
    cfg3(item(1, 33), 1, 0x0008, 1000, -1000, 0);
    // The diagnostic reads the servo state from this parameter of the drive, P0.046.
    dev.link->model.set_param(1, 0, 46, 2);          // servo on
    // Item 33 is in the first block of four, 30 to 33. The refusal stays in force, so the second
    // write further down fails on it too.
    missing.refuse(-1, 1, 33, sim::Sim_Missing::Write);
    const std::vector<int32_t> v{1, 2, 3, 4, 5, 6};
    Log_Capture log;
    EXPECT_FALSE(dev.PARA_Write_Sync_DS(0, 1, 30, v.data(), 6, true));
    // The text is copied now, because later calls on the device can replace it and the second
    // write is compared with it.
    const std::string err = dev.Get_Last_Error();
    // The command's text, not the servo-state read's.
    EXPECT_NE(err.find("CMD_write_para_N"), std::string::npos) << err;
    EXPECT_NE(err.find("exception 3"), std::string::npos) << err;
    // All six values are stored and stay marked, even those before and after the refused item, so
    // the data set keeps showing them as not yet accepted.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(item(1, 30 + i)->Get_Value_Int(), v[size_t(i)]);
        EXPECT_TRUE(item(1, 30 + i)->Is_Modified()) << i;
    }
    const std::string no_fly = ":This parameter can't be written when Servo On!";
    // Items 31 and 33 are listed for their attribute bit. Item 74 lies outside the run 30 to 35
    // and is named while the servo is on.
    const std::string expect = "Wrting Failed!  <br><br>" + dev.Get_Para_Name_Text(1, 31) + no_fly + "  <br><br>" +
                               dev.Get_Para_Name_Text(1, 33) + no_fly + "  <br><br>" +
                               dev.Get_Para_Name_Text(1, 74) + no_fly;
    ASSERT_EQ(ui.pane_lines().size(), 1u);
    EXPECT_TRUE(pane_has(ui, "]:" + expect)) << ui.pane_lines()[0];
    // The refused write leaves one record, however many parameters the pane text names.
    EXPECT_EQ(error_records(log, "PARA_Write_Sync_DS").size(), 1u);

    // Servo off: the run's items only.
    dev.link->model.set_param(1, 0, 46, 0);
    EXPECT_FALSE(dev.PARA_Write_Sync_DS(0, 1, 30, v.data(), 6, true));
    EXPECT_EQ(dev.Get_Last_Error(), err);
    ASSERT_EQ(ui.pane_lines().size(), 2u);
    EXPECT_EQ(ui.pane_lines()[1].find(dev.Get_Para_Name_Text(1, 74)), std::string::npos);
}

TEST_F(ParaSync, SilentDriveGivesNoDiagnosticAndNoServoRead)
{
    dev.link->model.set_param(1, 0, 46, 2);
    cfg3(item(1, 31), 1, 0x0008, 1000, -1000, 0);
    // Reads would still be answered, so the zero count of reads at the end proves that none was
    // tried.
    dev.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W'; };
    const std::vector<int32_t> v{1, 2, 3};
    dev.link->reqs.clear();
    EXPECT_FALSE(dev.PARA_Write_Sync_DS(0, 1, 30, v.data(), 3, true));
    EXPECT_NE(dev.Get_Last_Error().find("CMD_write_para_N"), std::string::npos) << dev.Get_Last_Error();
    EXPECT_NE(dev.Get_Last_Error().find("no answer"), std::string::npos);
    // As with a refusal, a time-out leaves the items of the run marked.
    EXPECT_TRUE(item(1, 31)->Is_Modified());
    EXPECT_TRUE(ui.pane_lines().empty());
    EXPECT_EQ(count('R'), 0u);   // no servo-state read after the time-out
}

TEST_F(ParaSync, WriteDataSetToDevice)
{
    for (int i = 0; i < 6; ++i) {
        // The values come from the data set here, not from a buffer of the caller: -3, 4, 11 and
        // so on up to 32.
        item(1, 40 + i)->Set_Value(7 * i - 3);
        item(1, 40 + i)->Set_Modified(true);
    }
    ASSERT_TRUE(dev.PARA_Write_DS_To_Device(0, 1, 40, 6)) << dev.Get_Last_Error();
    // Six values make one block of four and one of two.
    EXPECT_EQ(count('W'), 2u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(drive(1, 40 + i), 7 * i - 3);
        EXPECT_FALSE(item(1, 40 + i)->Is_Modified());
    }

    // A missing item: nothing of that station is sent, the marks stay.
    dev.link->reqs.clear();
    item(1, 78)->Set_Modified(true);
    // The run needs the items 78, 79 and 80. The last one is missing, and this is found before
    // anything is sent, so 78 and 79 don't reach the drive either.
    EXPECT_FALSE(dev.PARA_Write_DS_To_Device(0, 1, 78, 3));
    EXPECT_EQ(dev.Get_Last_Error(), dev.Get_Para_Name_Text(1, 80) + " the parameter doesn't exist!");
    EXPECT_TRUE(dev.link->reqs.empty());
    EXPECT_TRUE(item(1, 78)->Is_Modified());

    // A refused block: false with the command's text, every mark as it was.
    missing.refuse(-1, 1, 41, sim::Sim_Missing::Write);
    // The successful write above cleared this mark, so it is set again to show that the refusal
    // keeps it.
    item(1, 40)->Set_Modified(true);
    EXPECT_FALSE(dev.PARA_Write_DS_To_Device(0, 1, 40, 2));
    EXPECT_NE(dev.Get_Last_Error().find("exception 3"), std::string::npos);
    EXPECT_TRUE(item(1, 40)->Is_Modified());

    // A negative count counts as 0: nothing is allocated, read or sent.
    dev.link->reqs.clear();
    // An empty run succeeds here, whereas PARA_Write_Sync_DS returns false for one.
    EXPECT_TRUE(dev.PARA_Write_DS_To_Device(0, 1, 40, -1));
    EXPECT_TRUE(dev.PARA_Write_DS_To_Device(0, 1, 40, -2147483647));
    EXPECT_TRUE(dev.link->reqs.empty());
    EXPECT_TRUE(item(1, 40)->Is_Modified());
}

TEST_F(ParaSync, DigitalIoSettingParameters)
{
    // The two numbers before the name are group and index, so the second input is P2.011 and the
    // first output P2.001.
    dev.DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}};
    dev.DO_Para_List = {{0, 2, 1, "DO1"}};
    // Callers count from 0 but the text counts from 1, which is why -1 is reported as DI0 and 2 as
    // DI3.
    const std::vector<std::pair<int, std::string>> di_cases = {{-1, "DI0 not found!"}, {2, "DI3 not found!"}};
    int32_t v = 0;
    bool m = false;
    for (const auto& [n, text] : di_cases) {
        EXPECT_FALSE(dev.PARA_Set_DI_Value_Sync_DS(0, n, 0x101, false, false));
        EXPECT_EQ(dev.Get_Last_Error(), text);
        EXPECT_FALSE(dev.PARA_Get_DI_Value_Sync_DS(0, n, v, m));
        EXPECT_EQ(dev.Get_Last_Error(), text);
    }
    EXPECT_FALSE(dev.PARA_Set_DO_Value_Sync_DS(0, 1, 0x101, false, false));
    EXPECT_EQ(dev.Get_Last_Error(), "DO2 not found!");

    // P2.011 is beyond the unit's group 2 (12 items): index 11 exists.
    ASSERT_TRUE(dev.PARA_Set_DI_Value_Sync_DS(0, 1, 0x145, true, false));
    EXPECT_TRUE(dev.PARA_Get_DI_Value_Sync_DS(0, 1, v, m));
    EXPECT_EQ(v, 0x145);
    EXPECT_TRUE(m);
    EXPECT_TRUE(dev.link->reqs.empty());
    // Towards the drive the modified argument is not used.
    ASSERT_TRUE(dev.PARA_Set_DO_Value_Sync_DS(0, 0, 0x103, true, true));
    EXPECT_EQ(drive(2, 1), 0x103);
    EXPECT_TRUE(dev.PARA_Get_DO_Value_Sync_DS(0, 0, v, m));
    EXPECT_EQ(v, 0x103);
    // The call asked for a modified mark, yet a value the drive has accepted is stored unmarked.
    EXPECT_FALSE(m);
}

TEST_F(ParaSync, GroupVisibility)
{
    dev.Force_DM_Positive_Group_Hidden_List = {2};
    dev.Force_DM_Negative_Group_Display_List = {-1};
    struct Case {
        int series, station, group;
        bool visible;
    };
    // By default the groups from 0 upwards show and the negative ones don't, and the two lists
    // override that. For series 18 the lists count at station 1 but not at 100 and 200, so group 2
    // shows there and -1 doesn't.
    const Case cases[] = {
        {7, 0, 0, true},     {7, 0, 2, false},   {7, 0, -1, true},    {7, 0, -2, false},
        {18, 1, 2, false},   {18, 1, -1, true},  {18, 200, 2, true},  {18, 200, -1, false},
        {18, 100, 5, true},  {18, 100, -3, false}, {7, 200, 2, false}, {7, 200, -1, true},
    };
    for (const auto& c : cases) {
        dev.DevInf.nDev1 = int16_t(c.series);
        EXPECT_EQ(dev.PARA_Is_Group_Visible(c.station, c.group), c.visible)
            << c.series << " " << c.station << " " << c.group;
        bGod_Hidden = true;
        EXPECT_TRUE(dev.PARA_Is_Group_Visible(c.station, c.group));
        // The switch is global and outlives the test, so it is reset in every pass. EXPECT rather
        // than ASSERT above makes sure this line is reached.
        bGod_Hidden = false;
    }
}

TEST_F(ParaSync, PrivateParameters)
{
    // Without the extension word nothing is sent.
    EXPECT_TRUE(dev.PARA_Enable_Private_Config(0, true));
    EXPECT_TRUE(dev.link->reqs.empty());
    // Format 2 with the extension word: the command register takes the code.
    CParaM_Item* p0 = item(0, 0);
    // Item 0 of group 0 decides for the whole unit: format 2 with this bit in word 8 is what
    // Has_Ext_Config accepts.
    p0->nConfigVer = 2;
    p0->sConfig[8] = 0x0001;
    ASSERT_TRUE(p0->Has_Ext_Config());
    ASSERT_TRUE(dev.PARA_Enable_Private_Config(0, true)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.PARA_Enable_Private_Config(0, false)) << dev.Get_Last_Error();
    EXPECT_EQ(dev.link->cmd_reg_writes().size(), 2u);
    // Enabling and disabling must send different codes. The codes themselves are not fixed here.
    EXPECT_NE(dev.link->cmd_reg_writes()[0], dev.link->cmd_reg_writes()[1]);
    EXPECT_FALSE(dev.PARA_Enable_Private_Config(4, true));
    // A missing unit is reported as a missing module here, not with the axis text that the
    // parameter lookup uses.
    EXPECT_EQ(dev.Get_Last_Error(), "ParaM_Module is NULL!");
}

} // namespace
