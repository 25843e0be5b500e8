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
