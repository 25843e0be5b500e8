// Entering a parameter value as text on a device connected to the simulated drive over a
// pseudo-terminal (Modbus RTU): the guards of the drive write (off-line, servo on for a
// parameter that may not change then, the motor group and the hidden groups opened by
// their command codes and left open, a write the drive refuses), the refusal of a number
// beyond the limits before anything is stored or sent, and what the data set and the
// drive hold after each.
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_test_util.h"
#include "tests/device/sim_device_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 941;

class Sim_Text_Entry : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        missing.next = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
            drive.model().hook = &missing;
        }
        device_test::attach_rtu(dev, drive, kPort);
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();

        // A data set with one unit: P0.000-P0.049, P1.000-P1.099, H1.000-H1.019, PM.000-PM.019.
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        u->Setup_Group_Size(2, 3);
        u->Setup_Group_Capacity(0, 50);
        u->Setup_Group_Capacity(1, 100);
        for (int g = -1; g >= -3; --g) u->Setup_Group_Capacity(g, 20);
        for (int g = -3; g < 2; ++g)
            for (int i = 0; i < u->Get_Group_Capacity_by_GID(g); ++i) {
                CParaM_Item* it = u->Get_Para_By_GPID(g, i);
                it->Set_GPID(g, i);
                it->nConfigVer = 3;
                it->sConfig[6] = 0x0001;   // signed 32 bits
                it->Update_Cofig(100000, -100000, 0);
            }
        ds.ModuleList.push_back(u);
        unit = u;
        dev.Set_ParaM_Worker(&ds);
    }
    void TearDown() override
    {
        dev.Set_ParaM_Worker(nullptr);
        device_test::detach(dev, drive, kPort);
    }
    CParaM_Item* item(int g, int i) { return unit->Get_Para_By_GPID(g, i); }
    int32_t on_drive(int g, int i)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, g, i);
    }
    std::vector<int32_t> codes_seen()
    {
        std::lock_guard lk(drive.lock());
        return cmds.cmd_writes;
    }
    // The drive's thread reads the refusals: change them under its lock.
    void refuse(int group, int index, unsigned access)
    {
        std::lock_guard lk(drive.lock());
        missing.refuse(-1, group, index, access);
    }
    void set_servo(bool on)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 0, 46, on ? 2 : 0);
    }

    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    CParaM_Worker ds;
    CParaM_MUnit* unit = nullptr;
    testsupport::Recording_Ui ui;
};

TEST_F(Sim_Text_Entry, ServoOnRefusesOnlyNoFlyParametersAndKeepsTheValue)
{
    item(1, 30)->sConfig[7] = 0x0008;   // may not change while the servo is on
    set_servo(true);
    EXPECT_FALSE(dev.PARA_Set_Value_By_Text(0, 1, 30, "12", true, 2));
    EXPECT_EQ(dev.Get_Last_Error(), "This parameter cannot be changed when servo is in Servo On status. ");
    EXPECT_EQ(item(1, 30)->Get_Value(), 12);
    EXPECT_FALSE(item(1, 30)->Is_Modified());   // as the option said
    EXPECT_EQ(on_drive(1, 30), 0);

    ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, 1, 31, "-13", true, 1)) << dev.Get_Last_Error();
    EXPECT_EQ(on_drive(1, 31), -13);
    EXPECT_FALSE(item(1, 31)->Is_Modified());

    set_servo(false);
    ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, 1, 30, "14", true, 1)) << dev.Get_Last_Error();
    EXPECT_EQ(on_drive(1, 30), 14);
    EXPECT_FALSE(item(1, 30)->Is_Modified());

    // The servo state cannot be read: refused with its own text.
    refuse(0, 46, sim::Sim_Missing::Read);
    EXPECT_FALSE(dev.PARA_Set_Value_By_Text(0, 1, 30, "15", true, 1));
    EXPECT_EQ(dev.Get_Last_Error(), "Unable to check the Servo-ON status! ");
    EXPECT_EQ(on_drive(1, 30), 14);
    EXPECT_EQ(item(1, 30)->Get_Value(), 15);
    EXPECT_TRUE(item(1, 30)->Is_Modified());
}

TEST_F(Sim_Text_Entry, MotorAndHiddenGroupsAreOpenedAndLeftOpen)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    dev.PM_GROUP_SUPPORTED = true;   // a model with a motor group
    ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, -3, 5, "321", true, 1)) << dev.Get_Last_Error();
    EXPECT_EQ(on_drive(-3, 5), 321);
    EXPECT_EQ(codes_seen(), (std::vector<int32_t>{c.PM_Write}));

    ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, -1, 7, "-654", true, 1)) << dev.Get_Last_Error();
    EXPECT_EQ(on_drive(-1, 7), -654);
    EXPECT_FALSE(item(-1, 7)->Is_Modified());
    const auto seen = codes_seen();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back(), c.Hidden_Groups);
    {
        std::lock_guard lk(drive.lock());
        EXPECT_TRUE(cmds.stations[1].hidden_open);   // nothing closed them
        EXPECT_TRUE(cmds.stations[1].pm_open);
    }

    // The drive does not take the opening code: refused with the command's text, stored.
    refuse(2, 8, sim::Sim_Missing::Write);
    EXPECT_FALSE(dev.PARA_Set_Value_By_Text(0, -2, 3, "9", true, 2));
    EXPECT_NE(dev.Get_Last_Error().find("CMD_write_para():AX(0)Para(2, 8)"), std::string::npos) << dev.Get_Last_Error();
    EXPECT_EQ(item(-2, 3)->Get_Value(), 9);
    EXPECT_FALSE(item(-2, 3)->Is_Modified());
}

TEST_F(Sim_Text_Entry, RefusedWriteLeavesTheValueModified)
{
    refuse(1, 40, sim::Sim_Missing::Write);
    EXPECT_FALSE(dev.PARA_Set_Value_By_Text(0, 1, 40, "77", true, 2));
    const std::string err = dev.Get_Last_Error();
    EXPECT_EQ(err.rfind("The parameter value is updated, but writing to Servo failed!! <br><br>", 0), 0u) << err;
    EXPECT_NE(err.find("CMD_write_para():AX(0)Para(1, 40)"), std::string::npos) << err;
    EXPECT_EQ(err.back(), ' ');
    EXPECT_EQ(item(1, 40)->Get_Value(), 77);
    EXPECT_TRUE(item(1, 40)->Is_Modified());
}

TEST_F(Sim_Text_Entry, OffLineStoresButDoesNotWrite)
{
    dev.DisConnect(discon_caller::Project_Tree);
    const size_t before = drive.requests().size();
    EXPECT_FALSE(dev.PARA_Set_Value_By_Text(0, 1, 50, "5", true, 2));
    EXPECT_EQ(dev.Get_Last_Error(), "It's Off-Line now! Please Set it On-Line! ");
    EXPECT_EQ(item(1, 50)->Get_Value(), 5);
    EXPECT_FALSE(item(1, 50)->Is_Modified());
    EXPECT_EQ(drive.requests().size(), before);
    // Without the drive the entry succeeds.
    EXPECT_TRUE(dev.PARA_Set_Value_By_Text(0, 1, 50, "6", false, 1));
    EXPECT_TRUE(item(1, 50)->Is_Modified());
}

TEST_F(Sim_Text_Entry, NumbersBeyondTheLimitsAreRefusedBeforeTheyAreStored)
{
    // Every item here takes -100000 to 100000.
    struct Case {
        int group, index;
        const char* text;
        bool write;
        const char* range;
    };
    const Case cases[] = {
        {1, 60, "100001", true, "P1.060:Value Exceeds Min or Max Limit !<br><br>Max Value is : 100000<br>"},
        {1, 60, "100001", false, "P1.060:Value Exceeds Min or Max Limit !<br><br>Max Value is : 100000<br>"},
        {1, 61, "-100001", true, "P1.061:Value Exceeds Min or Max Limit !<br><br>Min Value is : -100000<br>"},
        {-1, 8, "-2147483648", false, "H1.008:Value Exceeds Min or Max Limit !<br><br>Min Value is : -100000<br>"},
        {-1, 8, "2147483647", true, "H1.008:Value Exceeds Min or Max Limit !<br><br>Max Value is : 100000<br>"},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.text) + (c.write ? " written" : " stored");
        item(c.group, c.index)->Set_Value(3);
        item(c.group, c.index)->Set_Modified(false);
        const size_t requests = drive.requests().size();
        const size_t pane = ui.pane_lines().size();
        EXPECT_FALSE(dev.PARA_Set_Value_By_Text(0, c.group, c.index, c.text, c.write, 1)) << where;
        const std::string range = c.range;
        EXPECT_EQ(dev.Get_Last_Error(), range) << where;
        EXPECT_EQ(item(c.group, c.index)->Get_Value(), 3) << where;
        EXPECT_FALSE(item(c.group, c.index)->Is_Modified()) << where;
        EXPECT_EQ(drive.requests().size(), requests) << where;
        const auto lines = ui.pane_lines();
        ASSERT_EQ(lines.size(), pane + 1) << where;
        EXPECT_NE(lines.back().find("]:" + range), std::string::npos) << lines.back();
    }
    EXPECT_EQ(codes_seen(), std::vector<int32_t>{});   // no hidden group was opened

    // A parameter whose limits only warn is stored and written, the range in the pane.
    const size_t pane = ui.pane_lines().size();
    ASSERT_TRUE(dev.PARA_Set_Value_By_Text(0, 1, 37, "-100001", true, 1)) << dev.Get_Last_Error();
    EXPECT_EQ(item(1, 37)->Get_Value(), -100001);
    EXPECT_FALSE(item(1, 37)->Is_Modified());
    EXPECT_EQ(on_drive(1, 37), -100001);
    const auto lines = ui.pane_lines();
    ASSERT_EQ(lines.size(), pane + 1);
    EXPECT_NE(lines.back().find("]:P1.037:Value Exceeds Min or Max Limit !<br><br>Min Value is : -100000"),
              std::string::npos)
        << lines.back();
}

} // namespace
