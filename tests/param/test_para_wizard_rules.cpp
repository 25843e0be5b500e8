// The setting pages' rules without a window: a control's name to its parameter, an entry
// of the station selector to its station, and the warning's texts and component names.
#include "param/Para_Wizard_Rules.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

using namespace para_wizard;

TEST(ParaWizardRules, ControlNamesGiveTheirGroupAndIndexAndFailWithoutChangingWhatFollows)
{
    struct Case {
        const char* name;
        bool ok;
        std::optional<int32_t> group, index;   // empty: left as it was (-1)
    };
    const Case cases[] = {
        {"edP2_025", true, 2, 25},
        {"edP1_25", true, 1, 25},
        {"gbxP1_003", true, 1, 3},
        {"edP0_000", true, 0, 0},
        {"edP-1_007", true, -1, 7},    // a hidden group
        {"edP+4_2", true, 4, 2},
        {"lbP2_025_modify", false, 2, {}},   // the group is stored before the index fails
        {"edP2_025_bit0", false, 2, {}},
        {"edP2_", false, 2, {}},
        {"edGear1", false, {}, {}},          // neither "P" nor "_"
        {"gbx_025", false, {}, {}},          // no "P" before the "_": the group text is "gbx"
        {"ed_P2", false, {}, {}},            // the "P" after the "_": no group text
        {"edP_1", false, {}, {}},            // nothing between "P" and "_"
        {"edPx_1", false, {}, {}},
        {"edP2147483647_2147483647", true, INT32_MAX, INT32_MAX},
        {"edP-2147483648_0", true, INT32_MIN, 0},
        {"edP2147483648_1", false, {}, {}},  // beyond 32 bits
        {"edP1_99999999999", false, 1, {}},
        {"edP 1_2", false, {}, {}},          // blanks are no digits
        {"edP1_ 2", false, 1, {}},
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        int32_t group = -1, index = -1;
        bool ok = true;
        try {
            Parse_GPID(c.name, group, index);
        } catch (const platform::app_error&) {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(group, c.group.value_or(-1)) << c.name;
        EXPECT_EQ(index, c.index.value_or(-1)) << c.name;
    }
}

TEST(ParaWizardRules, AStationIsTheIntegerBetweenTheFirstBrackets)
{
    struct Case {
        const char* text;
        std::optional<int32_t> station;   // empty: refused
    };
    const Case cases[] = {
        {"Axis[3] ", 3},
        {"Axis[3]    AL021", 3},
        {"Axis[12]    ?", 12},
        {"Axis[ 7 ] ", 7},
        {"Axis[0] ", 0},
        {"Axis[3] [5]", 3},
        {"Axis[-2] ", -2},
        {"Axis[CM] ", {}},
        {"Axis[] ", {}},
        {"Axis 3", {}},
        {"Axis]3[", {}},
        {"Axis[3", {}},
        {"", {}},
        {"Axis[4294967296] ", {}},
    };
    for (const Case& c : cases) {
        std::optional<int32_t> got;
        try {
            got = Parse_Station_Text(c.text);
        } catch (const platform::app_error& e) {
            EXPECT_NE(std::string(e.what()), "") << c.text;
        }
        EXPECT_EQ(got, c.station) << c.text;
    }
}

TEST(ParaWizardRules, WarningTextAndComponentNames)
{
    EXPECT_EQ(Range_Balloon_Text("the input value is out of bound!!", "value range :", "0 ~ 1000"),
              "the input value is out of bound!!\nvalue range :0 ~ 1000\n");
    EXPECT_EQ(Modify_Label_Name(2, 25), "lbP2_025_modify");
    EXPECT_EQ(Modify_Label_Name(1, 1234), "lbP1_1234_modify");
    EXPECT_EQ(Modify_Label_Name(-1, 7), "lbP-1_007_modify");
    EXPECT_EQ(Shape_Name_Of("gbxP2_025"), "shpP2_025");
    EXPECT_EQ(Shape_Name_Of("gbxGear"), "shpGear");
    EXPECT_EQ(Shape_Name_Of("xgbxA"), "shpA");
    EXPECT_EQ(Shape_Name_Of("GroupBox1"), "");
}
