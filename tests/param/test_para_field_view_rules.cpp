// The Parameter Helper window's rules without a window: the names of docked views and
// field frames, the frame of each editor kind, the attribute texts and badges, the
// developer bar's stepping, and the storing of a value through the data layer with the
// duplicate question of the digital inputs and the refusals.
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/Para_Field_View_Rules.h"
#include "platform/Error.h"
// The command layer's in-process link; its device fixtures are not used here.
#ifndef VADOZ_TEST_SOURCE_DIR
#define VADOZ_TEST_SOURCE_DIR ""
#endif
#include "tests/device/device_ds_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace para_view;

TEST(ParaFieldViewRules, ViewAndFrameNamesCarryTheParameter)
{
    struct Case {
        int32_t axis, group, index;
        const char* view;
        const char* frames;
    };
    const Case cases[] = {
        {0, 3, 1, "PFVF_AX0_G3_P1", "PF_P3_1_"},
        {0, 1, 3, "PFVF_AX0_G1_P3", "PF_P1_3_"},
        {2, 1, 3, "PFVF_AX2_G1_P3", "PF_P1_3_"},   // the axis tells views apart
        {0, -2, 10, "PFVF_AX0_G-2_P10", "PF_H2_10_"},
        {200, -1, 7, "PFVF_AX200_G-1_P7", "PF_H1_7_"},
        {0, INT32_MIN, 0, "PFVF_AX0_G-2147483648_P0", "PF_H2147483648_0_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(View_Name(c.axis, c.group, c.index), c.view);
        EXPECT_EQ(Frame_Name_Prefix(c.group, c.index), c.frames);
    }
}

TEST(ParaFieldViewRules, EditorKindsAreComparedExactlyAndTheMappingPageInAnyCase)
{
    EXPECT_EQ(Frame_Kind_Of("Edit_Can"), Frame_Kind::Edit);
    EXPECT_EQ(Frame_Kind_Of("RadioGroup"), Frame_Kind::RadioGroup);
    EXPECT_EQ(Frame_Kind_Of("CheckBox_Group"), Frame_Kind::CheckBoxGroup);
    EXPECT_EQ(Frame_Kind_Of("ComboBox"), Frame_Kind::ComboBox);
    EXPECT_EQ(Frame_Kind_Of("StatusGroup"), Frame_Kind::Status);
    for (const char* other : {"", "edit_can", "ComboBox ", "Label", "CheckBoxGroup"})
        EXPECT_EQ(Frame_Kind_Of(other), Frame_Kind::None) << other;

    for (const char* map : {"MAP_VCL", "map_vcl", "Map_Vcl"}) EXPECT_TRUE(Is_Map_Page(map)) << map;
    for (const char* other : {"", "MAP", "MAP_VCL ", "XMAP_VCL", "TBL_VCL"}) EXPECT_FALSE(Is_Map_Page(other)) << other;
}

TEST(ParaFieldViewRules, FormatAndBadgesFollowTheItemsRecord)
{
    // Format 3: AW1 (word 6) bits 0-2 the width (1: 32 bits), bit 7 hexadecimal, bit 9
    // volatile; AW2 (word 7) bit 2 read-only, 3 not while the servo is on, 4 after a power
    // cycle, 6 not written in batch.
    struct Case {
        uint16_t aw1, aw2;
        const char* format;
        Badges badges;
    };
    const Case cases[] = {
        {0x0000, 0x0000, "16-bit DEC", {false, false, false, false, false}},
        {0x0001, 0x0000, "32-bit DEC", {false, false, false, false, false}},
        {0x0080, 0x0000, "16-bit HEX", {false, false, false, false, false}},
        {0x0081, 0x0000, "32-bit HEX", {false, false, false, false, false}},
        {0x0000, 0x0004, "16-bit DEC", {true, false, false, false, true}},   // read-only is never batch-written
        {0x0000, 0x0008, "16-bit DEC", {false, true, false, false, false}},
        {0x0000, 0x0010, "16-bit DEC", {false, false, true, false, false}},
        {0x0200, 0x0000, "16-bit DEC", {false, false, false, true, false}},
        {0x0000, 0x0040, "16-bit DEC", {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        CParaM_Item item;
        item.nConfigVer = 3;
        item.sConfig[6] = c.aw1;
        item.sConfig[7] = c.aw2;
        EXPECT_EQ(Format_Text(item), c.format) << std::hex << c.aw1 << " " << c.aw2;
        const Badges b = Badges_Of(item);
        EXPECT_EQ(b.read_only, c.badges.read_only) << std::hex << c.aw2;
        EXPECT_EQ(b.servo_off, c.badges.servo_off) << std::hex << c.aw2;
        EXPECT_EQ(b.reboot, c.badges.reboot) << std::hex << c.aw2;
        EXPECT_EQ(b.volatile_ram, c.badges.volatile_ram) << std::hex << c.aw1;
        EXPECT_EQ(b.not_write_all, c.badges.not_write_all) << std::hex << c.aw2;
    }
}

TEST(ParaFieldViewRules, SteppingStopsAtZeroDownAndOnlyAtTheLargestIndexUp)
{
    EXPECT_EQ(Previous_Index(5), 4);
    EXPECT_EQ(Previous_Index(1), 0);
    EXPECT_EQ(Previous_Index(0), 0);
    EXPECT_EQ(Previous_Index(-7), 0);
    EXPECT_EQ(Next_Index(0), 1);
    EXPECT_EQ(Next_Index(999), 1000);
    EXPECT_EQ(Next_Index(INT32_MAX), INT32_MAX);
    EXPECT_EQ(Write_Ok_Text("Para_Field_View_F", "12"), "GGED2 Write OK!   :Para_Field_View_F: Val=12");
}

namespace {

// A device on the in-process link with DI 1 and DI 2 in P2.010 and P2.011 and a plain
// parameter P1.020 of range -100 ... 100.
class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit = dev.Add_Unit(0, {3, 30, 30});
        for (int g = 0; g < 3; ++g)
            for (int i = 0; i < unit->Get_Group_Capacity_by_GID(g); ++i) {
                CParaM_Item* it = unit->Get_Para_By_GPID(g, i);
                it->Set_GPID(g, i);
                it->nConfigVer = 3;
                it->sConfig[6] = 0x0081;   // 32 bits, hexadecimal
                it->Update_Cofig(0xFFFF, 0, 0);
            }
        CParaM_Item* plain = unit->Get_Para_By_GPID(1, 20);
        plain->sConfig[6] = 0x0001;
        plain->Update_Cofig(100, -100, 0);
        dev.DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}};
        unit->Get_Para_By_GPID(2, 10)->Set_Value(0x0114);
    }
    int32_t value(int g, int i) { return int32_t(unit->Get_Para_By_GPID(g, i)->Get_Value()); }
    Store_Result store(int g, int i, const std::string& text, bool to_drive, int answer, int* asked = nullptr)
    {
        return Store_Value_Text(
            [this]() -> DEVICE_MODULE* { return &dev; }, 0, g, i, text, to_drive,
            [answer, asked](const std::string& main, const std::string& detail) {
                if (asked) {
                    ++*asked;
                    EXPECT_EQ(main, "The new setting is same with others!<br>Do you still want to write?");
                    EXPECT_EQ(detail, "DI#2 and DI#1 are the same settings. <br>");
                }
                return answer;
            },
            error);
    }

    testsupport::Recording_Ui ui;
    device_test::DS_Device dev;
    CParaM_MUnit* unit = nullptr;
    std::string error;
};

} // namespace

TEST_F(Store, ADuplicateFunctionIsAskedAboutAndStoredOnlyOnYes)
{
    int asked = 0;
    EXPECT_EQ(store(2, 11, "0x0114", false, 7, &asked), Store_Result::Declined);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(value(2, 11), 0);
    EXPECT_FALSE(unit->Get_Para_By_GPID(2, 11)->Is_Modified());

    EXPECT_EQ(store(2, 11, "0x0114", false, 6, &asked), Store_Result::Stored);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(value(2, 11), 0x0114);
    EXPECT_TRUE(unit->Get_Para_By_GPID(2, 11)->Is_Modified());   // changed: marked
    EXPECT_TRUE(dev.link->of_kind('W').empty());                 // Update: the data set only

    // Still a duplicate: asked again, declined again. A function nobody else has is not
    // asked about; a value stored unchanged stays unmarked.
    EXPECT_EQ(store(2, 11, "0x0114", false, 7, &asked), Store_Result::Declined);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(store(2, 11, "0x0115", false, 0), Store_Result::Stored);
    EXPECT_EQ(value(2, 11), 0x0115);
    EXPECT_EQ(store(1, 20, "0", false, 0), Store_Result::Stored);
    EXPECT_FALSE(unit->Get_Para_By_GPID(1, 20)->Is_Modified());
}

TEST_F(Store, RefusalsStoreNothingAndSayWhy)
{
    struct Case {
        const char* name;
        int group, index;
        const char* text;
        bool to_drive;
        bool offline;
        const char* error_part;
    };
    const Case cases[] = {
        {"beyond the maximum", 1, 20, "101", false, false, "Value Exceeds Min or Max Limit !"},
        {"below the minimum", 1, 20, "-101", false, false, "Value Exceeds Min or Max Limit !"},
        {"beyond the maximum, written", 1, 20, "101", true, false, "Value Exceeds Min or Max Limit !"},
        {"no number", 1, 20, "abc", false, false, "P1.020"},
        {"no such parameter", 1, 40, "1", false, false, "doesn't exist"},
        {"off-line", 1, 20, "5", true, true, "It's Off-Line now! Please Set it On-Line!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.offline) dev.Go_Offline();
        const int32_t before = c.index < 30 ? value(c.group, c.index) : 0;
        EXPECT_EQ(store(c.group, c.index, c.text, c.to_drive, 0), Store_Result::Failed);
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
        if (c.index < 30) {
            EXPECT_EQ(value(c.group, c.index), before);
        }
        EXPECT_TRUE(dev.link->of_kind('W').empty());
    }
}

TEST_F(Store, AGoneDeviceStoresNothing)
{
    // The device is gone: its finder raises, and that is what the caller sees.
    EXPECT_THROW(Store_Value_Text([]() -> DEVICE_MODULE* { throw platform::app_error("gone"); }, 0, 1, 20, "5",
                                  false, nullptr, error),
                 platform::app_error);
    EXPECT_EQ(value(1, 20), 0);
    // Gone while the question was open: nothing is stored after Yes.
    bool gone = false;
    EXPECT_THROW(Store_Value_Text(
                     [&]() -> DEVICE_MODULE* {
                         if (gone) throw platform::app_error("gone");
                         return &dev;
                     },
                     0, 2, 11, "0x0114", false,
                     [&](const std::string&, const std::string&) {
                         gone = true;
                         return 6;
                     },
                     error),
                 platform::app_error);
    EXPECT_EQ(value(2, 11), 0);
}
