// The digital-I/O sets of every axis over the in-process simulated drive: loading one set
// per axis, the within-axis function-code check and the physical input/output check
// across the axes, their headers and lines, and the failures with their texts.
#include "HWconfig/HWconfig_Worker.h"
#include "device/C_DIO_DS_CAN.h"
#include "tests/device/device_ds_util.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;

const std::string kHdr = "The following items are duplicated!";
const std::string kPhyDi = "The following physic DI items are duplicated!";
const std::string kPhyDo = "The following physic DO items are duplicated!";

std::vector<sim::Dio_Param> list_of(int first, int count)
{
    std::vector<sim::Dio_Param> l;
    for (int n = 0; n < count; ++n) l.push_back({2, first + n});
    return l;
}

std::unique_ptr<Module_Base> drive_module(std::vector<int> stations)
{
    auto m = std::make_unique<Module_Base>();
    m->moduleID = 3;
    m->modelName = "KD3";
    m->unitCount = int32_t(stations.size());
    m->InitialUnitList(uint32_t(stations.size()));
    for (size_t i = 0; i < stations.size(); ++i) {
        m->unitList[i]->stationID = stations[i];
        m->unitList[i]->tableID = int(i);
    }
    return m;
}

// A Kip drive with three drive-module axes (stations 1-3), six DI (P2.010-) and six DO
// (P2.020-) each.
class DioCan : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 0; n < 6; ++n) {
            dev.DI_Para_List.push_back({n, 2, 10 + n, "DI"});
            dev.DO_Para_List.push_back({n, 2, 20 + n, "DO"});
        }
        dev.Make_Kip();
        dev.HWC().moduleList.push_back(drive_module({1, 2, 3}));
        missing.next = &dev.link->cmds;
        dev.link->model.hook = &missing;
        for (int a = 1; a <= 3; ++a) {
            sim::set_dio_settings(dev.link->model, uint8_t(a), 0, list_of(10, 6), {0x101, 0x102, 0x103, 0x104, 0x105, 0x106});
            sim::set_dio_settings(dev.link->model, uint8_t(a), 0, list_of(20, 6), {0x201, 0x202, 0x203, 0x204, 0x205, 0x206});
        }
    }
    void di(int axis, int n, int32_t v) { dev.link->model.set_param(uint8_t(axis), 2, 10 + n, v); }
    void dout(int axis, int n, int32_t v) { dev.link->model.set_param(uint8_t(axis), 2, 20 + n, v); }

    DS_Device dev;
    sim::Sim_Missing missing;
    C_DIO_DS_CAN can;
    testsupport::Recording_Ui ui;
};

TEST_F(DioCan, OneSetPerAxisWithItsAxisNumber)
{
    EXPECT_TRUE(can.Need_Reload());
    di(2, 3, 0x7777);
    ASSERT_TRUE(can.Reload_DIO(&dev)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_FALSE(can.Need_Reload());
    ASSERT_EQ(can.Get_Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(can.Get_DIO(i)->nAXID, i + 1);
    EXPECT_EQ(can.Get_DIO(1)->pDI_Value[3], 0x7777);
    EXPECT_EQ(can.Get_DIO(0)->pDI_Value[3], 0x104);
    EXPECT_EQ(can.Get_DIO(3), nullptr);

    // A single-axis drive: one set carrying axis number 0.
    DS_Device one;
    one.DI_Para_List = dev.DI_Para_List;
    ASSERT_TRUE(can.Reload_DIO(&one));
    ASSERT_EQ(can.Get_Count(), 1);
    EXPECT_EQ(can.Get_DIO(0)->nAXID, 0);

    can.Free_DIO();
    EXPECT_TRUE(can.Need_Reload());
    EXPECT_EQ(can.Get_Count(), 0);
}

TEST_F(DioCan, ClashLines)
{
    // Axis 1: DI 5 has function 0x12 too; DI 1 is changed. Axis 3: DI 5 sits on
    // physical input 4 (0x0004xxxx), axis 2 DI 2 as well; axis 1 DI 3 on input 4 with
    // another DC field.
    di(1, 4, 0x0112);
    di(3, 4, 0x00040103);
    di(2, 1, 0x00040001);
    di(1, 2, 0x01040000);
    dout(2, 5, 0x0033);
    dout(3, 0, 0x00090000);
    dout(1, 1, 0x00090000);
    struct Case {
        const char* name;
        bool is_di;
        int32_t axis, index, value;
        bool dup;
        std::vector<std::string> lines;
    } cases[] = {
        {"function only", true, 1, 0, 0x0012, true, {"Axis[1] " + kHdr, "    DI[1] VS DI[5]"}},
        {"physical on two axes", true, 1, 0, 0x00040000, true,
         {kPhyDi, "    Axis[01]-DI[1] VS Axis[02]-DI[2]", "    Axis[01]-DI[1] VS Axis[03]-DI[5]"}},
        {"both, function lines first", true, 1, 0, 0x00040012, true,
         {"Axis[1] " + kHdr, "    DI[1] VS DI[5]", kPhyDi, "    Axis[01]-DI[1] VS Axis[02]-DI[2]",
          "    Axis[01]-DI[1] VS Axis[03]-DI[5]"}},
        // Same index on another axis is compared; the item itself is not.
        {"same index elsewhere", true, 2, 1, 0x00040000, true, {kPhyDi, "    Axis[02]-DI[2] VS Axis[03]-DI[5]"}},
        {"same axis, other item", true, 3, 0, 0x01040000, true, {kPhyDi, "    Axis[03]-DI[1] VS Axis[01]-DI[3]"}},
        {"equal BA, other DC", true, 2, 0, 0x02040000, false, {}},
        {"no terminal", true, 1, 0, 0x00000101, false, {}},
        {"function 0", true, 1, 3, 0x0100, false, {}},
        {"DO within axis 2", false, 2, 2, 0x0133, true, {"Axis[2] " + kHdr, "    DO[3] VS DO[6]"}},
        {"DO across axes", false, 1, 0, 0x00090000, true,
         {kPhyDo, "    Axis[01]-DO[1] VS Axis[01]-DO[2]", "    Axis[01]-DO[1] VS Axis[03]-DO[1]"}},
        {"DO across from axis 1 item 0 to axis 3 item 4", false, 1, 0, 0x000A0000, false, {}},
    };
    ASSERT_TRUE(can.Reload_DIO(&dev));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool dup = !c.dup;
        std::vector<std::string> lines{"stale"};
        const bool ok = c.is_di ? can.Check_All_DI_Value_Duplicate(&dev, c.axis, c.index, c.value, dup, lines)
                                : can.Check_All_DO_Value_Duplicate(&dev, c.axis, c.index, c.value, dup, lines);
        EXPECT_TRUE(ok) << ErrMsg::Last_Msg_Text.get();
        EXPECT_EQ(dup, c.dup);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(DioCan, CheckReloadsWhileUnloaded)
{
    di(3, 4, 0x00010000);
    bool dup = false;
    std::vector<std::string> lines;
    EXPECT_TRUE(can.Check_All_DI_Value_Duplicate(&dev, 1, 0, 0x00010000, dup, lines));
    EXPECT_FALSE(can.Need_Reload());
    EXPECT_TRUE(dup);
    // A loaded object is not refreshed by itself.
    di(3, 4, 0);
    EXPECT_TRUE(can.Check_All_DI_Value_Duplicate(&dev, 1, 0, 0x00010000, dup, lines));
    EXPECT_TRUE(dup);
}

TEST_F(DioCan, Failures)
{
    struct Case {
        const char* name;
        bool is_di;
        int32_t axis;
        const char* text;
        const char* method;
    } cases[] = {
        {"axis 0 on a Kip drive", true, 0, "Failed to find the matched axis!", "C_DIO_DS_CAN::Check_All_DI_Value_Duplicate"},
        {"axis 4", false, 4, "Failed to find the matched axis!", "C_DIO_DS_CAN::Check_All_DO_Value_Duplicate"},
    };
    ASSERT_TRUE(can.Reload_DIO(&dev));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log_Capture log;
        bool dup = false;
        std::vector<std::string> lines;
        EXPECT_FALSE(c.is_di ? can.Check_All_DI_Value_Duplicate(&dev, c.axis, 0, 0x12, dup, lines)
                             : can.Check_All_DO_Value_Duplicate(&dev, c.axis, 0, 0x12, dup, lines));
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), c.text);
        const auto errs = log.entries_starting({"(400)"});
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_NE(errs[0].find(c.method), std::string::npos) << errs[0];
    }

    // A set whose sizes an owner put out of step breaks its checks: each names its own.
    struct Broken {
        bool is_di;
        bool physical;   // break only a set that the within-axis check does not visit
        const char* text;
    } broken[] = {{true, false, "Failed to check SW DI items!"},
                  {false, false, "Failed to check SW DO items!"},
                  {true, true, "Failed to check Phsical DI items!"},
                  {false, true, "Failed to check Phsical DO items!"}};
    for (const auto& b : broken) {
        SCOPED_TRACE(b.text);
        ASSERT_TRUE(can.Reload_DIO(&dev));
        C_DIO_DS* set = can.Get_DIO(b.physical ? 2 : 1);
        (b.is_di ? set->nDI_Size : set->nDO_Size) = 99;
        bool dup = false;
        std::vector<std::string> lines;
        EXPECT_FALSE(b.is_di ? can.Check_All_DI_Value_Duplicate(&dev, 2, 0, 0x00050012, dup, lines)
                             : can.Check_All_DO_Value_Duplicate(&dev, 2, 0, 0x00050012, dup, lines));
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), b.text);
    }
}

TEST_F(DioCan, AnAxisThatFailsToLoad)
{
    missing.refuse(3, 2, 12, sim::Sim_Missing::Read);   // the third axis' DI 3
    Log_Capture log;
    EXPECT_FALSE(can.Reload_DIO(&dev));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Faild to create DIO of AX#3");
    EXPECT_TRUE(can.Need_Reload());
    EXPECT_EQ(can.Get_Count(), 2);   // the sets loaded before stay until freed
    std::vector<std::string> errs;   // the command's own record aside
    for (const auto& e : log.entries_starting({"(400)"}))
        if (e.find("C_DIO_DS") != std::string::npos) errs.push_back(e);
    ASSERT_EQ(errs.size(), 2u);   // the set's own record, then the reload's
    EXPECT_NE(errs[0].find("C_DIO_DS::Read_DIO_Items"), std::string::npos) << errs[0];
    EXPECT_NE(errs[1].find("C_DIO_DS_CAN::Reload_DIO"), std::string::npos) << errs[1];

    bool dup = false;
    std::vector<std::string> lines;
    EXPECT_FALSE(can.Check_All_DI_Value_Duplicate(&dev, 1, 0, 0x12, dup, lines));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Failed to re-load all DI items!");
    EXPECT_FALSE(can.Check_All_DO_Value_Duplicate(&dev, 1, 0, 0x12, dup, lines));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Failed to re-load all DI items!");

    missing.refusals.clear();   // the next check reloads again
    EXPECT_TRUE(can.Check_All_DI_Value_Duplicate(&dev, 3, 0, 0x12, dup, lines));
    EXPECT_EQ(can.Get_Count(), 3);

    dev.Go_Offline();
    EXPECT_FALSE(can.Reload_DIO(&dev));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Faild to create DIO of AX#1");
}

TEST_F(DioCan, NoAxesLoadsAnEmptyList)
{
    dev.HWC().moduleList.clear();
    ASSERT_TRUE(can.Reload_DIO(&dev));
    EXPECT_EQ(can.Get_Count(), 0);
    bool dup = false;
    std::vector<std::string> lines;
    EXPECT_FALSE(can.Check_All_DI_Value_Duplicate(&dev, 0, 0, 0x12, dup, lines));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Failed to find the matched axis!");
}

} // namespace
