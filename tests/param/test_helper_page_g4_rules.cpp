// The setting helper's group-4 page without a window: the alarm list of P4.000 to P4.004
// read from the alarm sections, their codes and the words they name, the jog choices of
// P4.005, the bit rows of P4.007 to P4.009 and the choices of P4.010.
#include "param/Helper_Page_G4_Rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

using namespace helper_g4;

TEST(HelperG4Rules, ServesItsParametersAndNothingElse)
{
    const std::pair<int, Served> cases[] = {
        {0, Served::Alarm}, {4, Served::Alarm},   {5, Served::Jog},     {6, Served::None},
        {7, Served::DI_Row}, {8, Served::Keys},   {9, Served::DO_Row},  {10, Served::Choice},
        {11, Served::None}, {-1, Served::None},  {100, Served::None},
    };
    for (auto [index, served] : cases) EXPECT_EQ(Serves(4, index), served) << index;
    EXPECT_EQ(Serves(0, 5), Served::None);
    EXPECT_EQ(Serves(3, 0), Served::None);
}

TEST(HelperG4Rules, AlarmCodesAreTheThreeHexDigitsFromTheThirdCharacter)
{
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        {"AL009", 9u},
        {"AL00C", 0xCu},
        {"AL3A1", 0x3A1u},
        {"al3a1", 0x3A1u},
        {"AL001", 1u},
        {"ALFFF", 0xFFFu},
        {"AL0123", 0x012u},   // three characters only
        {"AL1", 1u},          // fewer when the value is shorter
        {"AL", std::nullopt},
        {"A", std::nullopt},
        {"", std::nullopt},
        {"ALXYZ", std::nullopt},
        {"AL 12", std::nullopt},
        {"AL-12", std::nullopt},
        {"[]", std::nullopt},
        {"AL0x1", std::nullopt},
    };
    for (auto [hex, code] : cases) EXPECT_EQ(Alarm_Code(hex), code) << hex;
}

namespace {

// An alarm file's sections as a map: section -> (HEX, Name); a missing HEX reads as the
// reader's defaults.
std::function<Alarm_Texts(const std::string&)> reader(const std::map<std::string, std::pair<std::string, std::string>>& m)
{
    return [m](const std::string& section) {
        const auto it = m.find(section);
        if (it == m.end() || it->second.first.empty()) return Alarm_Texts{"[]", "AL001", it == m.end() ? "" : it->second.second};
        return Alarm_Texts{it->second.first, it->second.first, it->second.second};
    };
}

} // namespace

TEST(HelperG4Rules, AlarmListTakesTheModelsSectionsInFileOrder)
{
    const std::vector<std::string> sections = {"Main", "ALARM_GVel_009", "ALARM_GWik_009", "ALARM_GVel_00C",
                                               "ALARM_GVel_3A1", "XALARM_GVel_X"};
    const auto read = reader({{"ALARM_GVel_009", {"AL009", "Overvoltage"}},
                              {"ALARM_GWik_009", {"AL009", "Other model"}},
                              {"ALARM_GVel_00C", {"AL00C", "Overcurrent"}},
                              {"ALARM_GVel_3A1", {"AL3A1", "Network"}},
                              {"XALARM_GVel_X", {"", "No HEX"}}});
    const Alarm_List list = Build_Alarm_List(sections, "ALARM_GVel", read);
    ASSERT_FALSE(list.failed_section);
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[0].text, "[AL009]Overvoltage");
    EXPECT_EQ(list.entries[0].code, 9u);
    EXPECT_EQ(list.entries[1].code, 0xCu);
    EXPECT_EQ(list.entries[2].code, 0x3A1u);
    // A section without "HEX": its text shows the default, its code is the default's 1.
    EXPECT_EQ(list.entries[3].text, "[[]]No HEX");
    EXPECT_EQ(list.entries[3].code, 1u);

    // No model section name: no alarms at all.
    EXPECT_TRUE(Build_Alarm_List(sections, "", read).entries.empty());
    EXPECT_TRUE(Build_Alarm_List({}, "ALARM_GVel", read).entries.empty());
}

TEST(HelperG4Rules, AnAlarmWhoseHexIsNoNumberFailsTheList)
{
    const auto read = reader({{"ALARM_GVel_009", {"AL009", "Overvoltage"}}, {"ALARM_GVel_bad", {"ALXYZ", "Bad"}},
                              {"ALARM_GVel_00C", {"AL00C", "Overcurrent"}}});
    const Alarm_List list = Build_Alarm_List({"ALARM_GVel_009", "ALARM_GVel_bad", "ALARM_GVel_00C"}, "ALARM_GVel", read);
    ASSERT_TRUE(list.failed_section);
    EXPECT_EQ(*list.failed_section, "ALARM_GVel_bad");
}

TEST(HelperG4Rules, EachWordSelectsTheLastAlarmOfItsCode)
{
    const std::vector<Alarm_Entry> alarms = {{"a", 9}, {"b", 0xC}, {"c", 0x3A1}, {"d", 9}, {"e", 0}};
    struct Case {
        uint32_t value;
        int low, high;
    };
    const Case cases[] = {
        {0x000C0009, 4, 2},    // 9 twice: the later entry
        {0x03A1000C, 2, 3},
        {0x00000000, 5, 5},    // a zero word matches only a listed code 0
        {0x12345678, -1, -1},
        {0xFFFF0009, 4, -1},
    };
    for (const Case& c : cases) {
        const Alarm_Positions p = Match_Alarms(alarms, c.value);
        EXPECT_EQ(p.low, c.low) << std::hex << c.value;
        EXPECT_EQ(p.high, c.high) << std::hex << c.value;
    }
    const Alarm_Positions none = Match_Alarms({{"a", 9}}, 0);
    EXPECT_EQ(none.low, -1);
    EXPECT_EQ(none.high, -1);
}

TEST(HelperG4Rules, SixSeriesShowTheHighWordsAlarm)
{
    for (int32_t code : {0x30004, 0x30006, 0x30007, 0x30008, 0x30009, 0x3000B}) EXPECT_TRUE(Shows_High_Alarm(code)) << code;
    for (int32_t code : {0, 0x30005, 0x3000A, 0x30012, 0x3001A, 0x20007, 0x7}) EXPECT_FALSE(Shows_High_Alarm(code)) << code;
}

TEST(HelperG4Rules, JogChoicesStandForTheWholeValue)
{
    struct Case {
        int64_t value;
        int item;
        std::optional<int64_t> speed;
    };
    const Case cases[] = {{0, 0, {}},        {4998, 2, {}},   {4999, 3, {}},  {300, 1, 300},
                          {1, 1, 1},         {5000, 1, 5000}, {-7, 1, -7},    {65535, 1, 65535}};
    for (const Case& c : cases) {
        const Jog_Shown s = Split_P405(c.value);
        EXPECT_EQ(s.item, c.item) << c.value;
        EXPECT_EQ(s.speed, c.speed) << c.value;
    }
    EXPECT_EQ(P405_Text(0, "300"), "0");
    EXPECT_EQ(P405_Text(1, "300"), "300");
    EXPECT_EQ(P405_Text(1, "abc"), "abc");   // the window refuses it on OK
    EXPECT_EQ(P405_Text(2, "300"), "4998");
    EXPECT_EQ(P405_Text(3, "300"), "4999");
    EXPECT_EQ(P405_Text(-1, "300"), std::nullopt);
    EXPECT_EQ(P405_Text(4, "300"), std::nullopt);
}

TEST(HelperG4Rules, BitRowsPutBitZeroRightmostAndNothingBeyondBit31)
{
    EXPECT_EQ(Bit_Row(0x0105, 9), (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 0, 1}));
    // The keypad: 0x11 is SHIFT (bit 0, rightmost) and MODE (bit 4, leftmost).
    EXPECT_EQ(Key_Names(), (std::vector<std::string>{"MODE", "SET", "UP", "DOWN", "SHIFT"}));
    EXPECT_EQ(Bit_Row(0x11, 5), (std::vector<int>{1, 0, 0, 0, 1}));
    // A list of 34 names: the two leftmost columns stand beyond bit 31 and show 0.
    const std::vector<int> wide = Bit_Row(0xFFFFFFFF, 34);
    ASSERT_EQ(wide.size(), 34u);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[1], 0);
    for (size_t i = 2; i < wide.size(); ++i) EXPECT_EQ(wide[i], 1) << i;
    EXPECT_TRUE(Bit_Row(7, 0).empty());
    EXPECT_TRUE(Bit_Row(7, -5).empty());
    EXPECT_EQ(Bit_Row(7, INT_MAX).size(), 256u);   // a broken list never sizes a huge grid
}

TEST(HelperG4Rules, TheGridIsSizedForItsColumnsAndCentredOnAWideEnoughPage)
{
    struct Case {
        int count, column, page;
        Grid_Place place;
    };
    const Case cases[] = {
        {9, 35, 600, {328, 600, 136}},
        {5, 35, 600, {184, 600, 208}},
        {16, 35, 300, {580, 590, 5}},    // the page widened to the grid and its margin
        {9, 35, 337, {328, 338, 5}},     // one short of the margin
        {9, 35, 338, {328, 338, 5}},
        {1, 35, 101, {40, 101, 30}},     // the division rounds toward zero
        {0, 35, 600, {4, 600, 298}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " columns on " << c.page);
        const Grid_Place g = Place_Grid(c.count, c.column, c.page);
        EXPECT_EQ(g.grid_width, c.place.grid_width);
        EXPECT_EQ(g.page_width, c.place.page_width);
        EXPECT_EQ(g.left, c.place.left);
    }
}

TEST(HelperG4Rules, TheChoicesOfP410AreItsValues)
{
    for (int v = 0; v < 7; ++v) EXPECT_EQ(P410_Item(v), v);
    EXPECT_EQ(P410_Item(7), std::nullopt);
    EXPECT_EQ(P410_Item(-1), std::nullopt);
    EXPECT_EQ(P410_Item(INT64_MAX), std::nullopt);
}
