// The parameter editor's caption readers as tables: the station of an axis-list button and
// the page a group caption selects.
#include "param/ParaM_Editor_Rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(ParaEditorRules, AxisListCaptionsNameTheirStation)
{
    struct Case {
        const char* caption;
        bool ok;
        int32_t station;
    };
    const Case cases[] = {
        {"CM, LID=0X0101", true, 200},
        {"PM, LID=0X0201", true, 100},
        {"AXIS[12] , LID=0X000C", true, 12},
        {"X PM AXIS[3]", true, 100},   // "PM" anywhere
        {"AXIS[3] CM", true, 200},
        {"AXIS[] , LID=0X000C", false, 0},
        {"AXIS 12", false, 0},
        {"AXIS[2147483647]", true, 2147483647},
        {"AXIS[2147483648]", false, 0},
        {"AXIS[99999999999]", false, 0},
        {"Axis[3] , LID=0x0003", true, 3},
        {"cm", false, 0},   // case-sensitive: the editor passes upper case
    };
    for (const Case& c : cases) {
        int32_t s = -9;
        std::string reason;
        EXPECT_EQ(para_editor::Parse_MUnit_Station(c.caption, s, &reason), c.ok) << c.caption;
        if (c.ok) EXPECT_EQ(s, c.station) << c.caption;
        else EXPECT_TRUE(s == -9 && !reason.empty()) << c.caption;
    }
}

TEST(ParaEditorRules, GroupCaptionsSelectThePageOfTheUnitsGroupOrder)
{
    struct Case {
        const char* caption;
        std::optional<int32_t> normal;
        const char* reason;   // null: accepted
        int32_t page;
    };
    const std::optional<int32_t> ten = 10, none;
    const Case cases[] = {
        {"  P3.XXX  ", ten, nullptr, 3},
        {"P3.017", none, nullptr, 3},   // a normal group needs no unit
        {"  PM.XXX  ", ten, nullptr, 12},
        {"PM.005", ten, nullptr, 12},
        {"XPM", ten, nullptr, 12},
        {"  H1.XXX  ", ten, nullptr, 10},
        {"H2.005", ten, nullptr, 11},
        {"  H1.XXX  ", none, "No module unit is shown!", 0},
        {"PM.XXX", none, "No module unit is shown!", 0},
        {"P3", ten, "is not a valid integer value", 0},
        {"P.XXX", ten, "is not a valid integer value", 0},
        {"P99999999999.XXX", ten, "is not a valid integer value", 0},
        {"CP1.XXX", ten, "Unknown Group", 0},
        {"VP1.XXX", ten, "Unknown Group", 0},
        {"p3.xxx", ten, "Unknown Group", 0},
        {"", ten, "Unknown Group", 0},
        {"H-2147483648.XXX", std::optional<int32_t>(0), "Unknown Group", 0},   // no int wrap
    };
    for (const Case& c : cases) {
        int32_t page = -9;
        std::string reason;
        const bool ok = para_editor::Group_Caption_Page(c.caption, c.normal, page, &reason);
        EXPECT_EQ(ok, c.reason == nullptr) << c.caption;
        if (ok) EXPECT_EQ(page, c.page) << c.caption;
        else EXPECT_NE(reason.find(c.reason), std::string::npos) << c.caption << ": " << reason;
    }
}

TEST(ParaEditorRules, GotoTextsNameGroupAndIndex)
{
    struct Case {
        const char* text;
        const char* reason;   // null: accepted
        int32_t group, index;
    };
    const Case cases[] = {
        {"1.5", nullptr, 1, 5},
        {" 3 . 9999 ", nullptr, 3, 9999},
        {"M.3", nullptr, -3, 3},
        {"PM.3", nullptr, -3, 3},
        {"pm.3", nullptr, -3, 3},   // read in upper case
        {"XM7.3", nullptr, -3, 3},  // "M" anywhere: the motor group
        {"P1.005", nullptr, 1, 5},  // as the grid's name parser reads it
        {"H1.005", nullptr, -1, 5},
        {"p2.010", nullptr, 2, 10},
        {"CP1.002", nullptr, 1, 2},
        {"-2.4", nullptr, -2, 4},
        {"15", "not correct name!", 0, 0},   // an index alone names no group
        {"Search", "'SEARCH' is not a valid integer value", 0, 0},
        {"", "is not a valid integer value", 0, 0},
        {"1.", "is not a valid integer value", 0, 0},
        {".5", "is not a valid integer value", 0, 0},
        {"1.5.6", "'5.6' is not a valid integer value", 0, 0},
        {"XH1.5", "not correct name!", 0, 0},   // a name the grid parser refuses
        {"X1.5", "'X1' is not a valid integer value", 0, 0},
        {"1.99999999999", "is not a valid integer value", 0, 0},
        {"99999999999.1", "is not a valid integer value", 0, 0},
        {"4294967297.1", "is not a valid integer value", 0, 0},   // no 32-bit wrap to 1
        {"1.2147483647", nullptr, 1, 2147483647},
    };
    for (const Case& c : cases) {
        int32_t g = -99, i = -98;
        std::string reason;
        const bool ok = para_editor::Parse_Goto_Text(c.text, g, i, &reason);
        EXPECT_EQ(ok, c.reason == nullptr) << c.text << ": " << reason;
        if (ok) {
            EXPECT_EQ(g, c.group) << c.text;
            EXPECT_EQ(i, c.index) << c.text;
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text << ": " << reason;
            EXPECT_TRUE(g == -99 && i == -98) << c.text;
        }
    }
}
