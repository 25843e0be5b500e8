// The group-1 helper page's rules without a window: every served parameter split into
// what its controls show and composed back, the controls that keep their field's bits
// (hidden, no item, a button standing for several values), the choices that clear a
// field, the control-mode lists by series, and the gear set's checks.
#include "param/Helper_Page_G1_Rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace helper_g1;

namespace {

constexpr int32_t Dev_Tav_ = Dev_Tav, Dev_Other = 0x30012;   // a Kip drive: every other series

} // namespace

// The two helpers are inverse guards. Item_Of turns a field value into an item position if it is
// below the count; Chosen turns a position into a field value if it lies in 0 to count - 1. The
// extremes matter: 0xFFFFFFFF must not wrap to position -1, and INT32_MIN must not pass as a large
// unsigned choice.
TEST(HelperG1Rules, ItemOfAndChosenStayWithinTheItems)
{
    EXPECT_EQ(Item_Of(0, 2), 0);
    EXPECT_EQ(Item_Of(1, 2), 1);
    EXPECT_EQ(Item_Of(2, 2), std::nullopt);
    EXPECT_EQ(Item_Of(0, 0), std::nullopt);
    EXPECT_EQ(Item_Of(0xFFFFFFFFu, 3), std::nullopt);
    EXPECT_EQ(Chosen(-1, 3), std::nullopt);
    EXPECT_EQ(Chosen(3, 3), std::nullopt);
    EXPECT_EQ(Chosen(2, 3), 2u);
    EXPECT_EQ(Chosen(INT32_MIN, 3), std::nullopt);
}

// The digits, from the lowest, are X, Y, Z and U. The button stands for X and Z together: 0x1131
// has X 1 and Z 1 and gives button 4, while 0x3001 has X 1 and Z 0 and gives button 1. An X and Z
// pair outside the six codes leaves the button empty, yet Y and U are still reported.
TEST(HelperG1Rules, P100SplitsIntoButtonFilterAndU)
{
    struct Case {
        uint32_t value;
        std::optional<int> button;
        uint32_t y;
        std::optional<int> u;
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0},
        {0x1131, 4, 3, 1},
        {0x2102, 5, 0, 2},
        {0x0100, 3, 0, 0},
        {0x1023, std::nullopt, 2, 1},   // X = 3: none of the six codes
        {0x0E01, std::nullopt, 0, 0},   // Z = 14
        {0x3001, 1, 0, std::nullopt},   // U = 3 has no item
        {0xFFFF0102, 5, 0, 0},          // bits above 15 are no digit of the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const P100_Split s = Split_P100(c.value);
        EXPECT_EQ(s.button, c.button);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.u, c.u);
    }
}

// Compose_P100 starts from the value the page was shown with and replaces a digit only where a
// control holds a valid choice, so -1 or a position past the count means "keep". U equal to 2
// overrides this for Y, which is then cleared whether that 2 was chosen or merely kept.
TEST(HelperG1Rules, P100ComposesFromTheShownValue)
{
    struct Case {
        const char* what;
        uint32_t shown;
        int button, y, y_count, u;
        uint32_t composed;
    };
    // In the first row button 4 gives X 1 and Z 1, so filter 3 and U 1 complete 0x1131. The two
    // rows starting from 0x00F0 differ in the filter count: with 15 items Y = F has no item and
    // survives because it is kept, with 16 items it survives because position 15 is selected.
    const Case cases[] = {
        {"button 5, filter 3, U 1", 0x0000, 4, 3, 15, 1, 0x1131},
        {"then U 2: no filter", 0x1131, 4, 3, 0, 2, 0x2101},
        {"U 2 clears a Y the list never showed", 0x2051, 4, -1, 0, 2, 0x2101},
        {"none of the six codes keeps X and Z", 0x1023, -1, 2, 15, 1, 0x1023},
        {"button 1 clears X and Z", 0x0F0F, 0, -1, 15, 0, 0x0000},
        {"a Y with no item keeps its bits", 0x00F0, 0, -1, 15, 0, 0x00F0},
        {"U without an item keeps U", 0x3021, 2, 5, 15, -1, 0x3052},
        {"U kept at 2 clears Y", 0x2000, 0, 7, 15, -1, 0x2000},
        {"upper half kept", 0xABCD0000, 5, 1, 15, 0, 0xABCD0112},
        {"the initial 16-item list shows F", 0x00F0, 0, 15, 16, 0, 0x00F0},
        {"a button out of range is none", 0x0E0E, 6, 0, 15, 0, 0x0E0E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compose_P100(c.shown, c.button, c.y, c.y_count, c.u), c.composed);
    }
}

TEST(HelperG1Rules, P100SplitAndComposeGiveTheValueBack)
{
    // Every 16-bit value whose digits the controls can show composes back to itself,
    // except that U = 2 has no filter.
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        // This follows the page's path: split the value, find the filter item for Y, then compose
        // over the same value. A digit that no control can show travels as -1 and comes back from
        // the shown value.
        const P100_Split s = Split_P100(v);
        const int u = s.u ? *s.u : -1;
        // The filter count depends on U, so U has to be split first. A U without an item uses the
        // 16-item list, in which every Y digit has a position.
        const int count = s.u ? P100_Filter_Count(*s.u) : 16;
        const auto y = Item_Of(s.y, count);
        const uint32_t back = Compose_P100(v, s.button ? *s.button : -1, y ? *y : -1, count, u);
        // For 0x2051 the Y digit 5 is dropped and 0x2001 is expected; for 0x3051 the value returns
        // unchanged.
        const uint32_t expected = (v >> 12) == 2 ? (v & ~0x00F0u) : v;
        // The assertion stops at the first value that differs, since a broken digit would
        // otherwise be reported thousands of times.
        ASSERT_EQ(back, expected) << std::hex << v;
    }
}

// Codes without a list of their own, including 0, get the Vel list, so an unknown series still has
// a usable section. The count is checked beside the section because the Hux list has 11 items and
// the other two have 16.
TEST(HelperG1Rules, P101ListsBySeries)
{
    struct Case {
        int32_t code;
        const char* section;
        int count;
    };
    const Case cases[] = {
        {Dev_Hux, "Hux_P101_Control_Mode", 11}, {Dev_Tav_, "Tav_P101_Control_Mode", 16},
        {Dev_Vez, "Tav_P101_Control_Mode", 16}, {Dev_Jor, "Tav_P101_Control_Mode", 16},
        {Dev_Fen, "Tav_P101_Control_Mode", 16}, {Dev_Vel, "Vel_P101_Control_Mode", 16},
        {Dev_Wik, "Vel_P101_Control_Mode", 16}, {Dev_Other, "Vel_P101_Control_Mode", 16},
        {0, "Vel_P101_Control_Mode", 16},
    };
    for (const Case& c : cases) {
        // EXPECT_STREQ compares the characters of the section names; EXPECT_EQ would compare the
        // pointers.
        EXPECT_STREQ(P101_Mode_List(c.code).section, c.section) << std::hex << c.code;
        EXPECT_EQ(P101_Mode_List(c.code).count, c.count) << std::hex << c.code;
    }
}

// A code is the integer between the brackets, with spaces around it and text after it allowed, and
// it must fit bits 0-7. Hence 255 is read while 256, -1 and a number too long for an integer give
// no code.
TEST(HelperG1Rules, P101CodesComeFromTheBrackets)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> code;
    };
    const Case cases[] = {
        {"[5]", 5u},         {"[12] PT-S", 12u},  {" [ 7 ]x", 7u},    {"[255]", 255u},  {"[256]", std::nullopt},
        {"[-1]", std::nullopt}, {"5", std::nullopt}, {"[x]", std::nullopt}, {"[3", std::nullopt}, {"", std::nullopt},
        {"[99999999999999999999]", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(P101_Code(c.text), c.code) << c.text;

    // The list has a line without a code and a repeated code on purpose: "junk" still takes up
    // position 1, so code 10 is found at position 4, and code 2 resolves to the earlier of its two
    // items.
    const std::vector<std::string> list = {"[0] PT", "junk", "[2] S", "[2] again", "[10] T"};
    // Only bits 0-7 are looked up: 0x1100 searches for code 0 and ignores the Z and U digits.
    EXPECT_EQ(P101_Item_Of(list, 0x1100), 0);
    EXPECT_EQ(P101_Item_Of(list, 0x0102), 2);   // the first item of the code
    EXPECT_EQ(P101_Item_Of(list, 0x000A), 4);   // an item found by its code, not its place
    EXPECT_EQ(P101_Item_Of(list, 0x0001), std::nullopt);
    EXPECT_EQ(P101_Item_Of({}, 0), std::nullopt);
}

// The code fills bits 0-7, Z bits 8-11 and U bits 12-15. Z has two buttons for sixteen values, so
// button 1 means "not zero": over 0x0505 it keeps the 5, over a Z of 0 it writes 1, and button 0
// clears the digit. U is kept on Hux whatever its button says.
TEST(HelperG1Rules, P101ComposesCodeZAndU)
{
    struct Case {
        const char* what;
        uint32_t shown;
        std::optional<uint32_t> code;
        int z, u;
        bool hux;
        uint32_t composed;
    };
    const Case cases[] = {
        {"Vel 0x1105 shown back", 0x1105, 5u, 1, 1, false, 0x1105},
        {"code, Z 1 over 0, U 0", 0x0000, 3u, 1, 0, false, 0x0103},
        {"Z button 0", 0x1105, 5u, 0, 1, false, 0x1005},
        {"Z above 1 kept by button 1", 0x0505, 6u, 1, 0, false, 0x0506},
        {"Z above 1 cleared by button 0", 0x0505, 6u, 0, 0, false, 0x0006},
        {"no Z button keeps Z", 0x0305, 5u, -1, 0, false, 0x0305},
        {"no code keeps bits 0-7", 0x00AB, std::nullopt, 0, 0, false, 0x00AB},
        {"a code beyond bits 0-7 keeps them", 0x00AB, 0x100u, 0, 0, false, 0x00AB},
        {"U above 1 kept", 0x7002, 2u, 0, -1, false, 0x7002},
        {"U off Hux", 0x0002, 2u, 0, 1, false, 0x1002},
        {"Hux keeps U", 0x3002, 4u, 0, 0, true, 0x3004},
        {"upper bits kept", 0xFFFF0000, 1u, 1, 1, false, 0xFFFF1101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compose_P101(c.shown, c.code, c.z, c.u, c.hux), c.composed);
    }
}

// X is bits 0-3 and Y bits 4-7, each replaced only by a position inside its own count. The last
// argument tells whether the groups are visible; when they are hidden their positions mean
// nothing, so 0x0021 stays as it is although both groups hold 0, which would otherwise compose
// 0x0000.
TEST(HelperG1Rules, XYGroupsComposeTheirDigitsOnly)
{
    struct Case {
        const char* what;
        uint32_t shown;
        int x, x_count, y, y_count;
        bool shown_groups;
        uint32_t composed;
    };
    const Case cases[] = {
        {"P1.002 both", 0x0000, 1, P102_X_Items, 1, P102_Y_Items, true, 0x0011},
        {"P1.003 X 3, Y 0", 0x0011, 3, P103_X_Items, 0, P103_Y_Items, true, 0x0003},
        {"X beyond the items keeps X", 0x0007, -1, P103_X_Items, 1, P103_Y_Items, true, 0x0017},
        {"Y beyond the items keeps Y", 0x0050, 0, P148_X_Items, -1, P148_Y_Items, true, 0x0050},
        {"other digits kept", 0xBEEF1234, 1, P102_X_Items, 0, P102_Y_Items, true, 0xBEEF1201},
        {"hidden groups keep all (P1.048 on Hux)", 0x0021, 0, P148_X_Items, 0, P148_Y_Items, false, 0x0021},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compose_XY(c.shown, c.x, c.x_count, c.y, c.y_count, c.shown_groups), c.composed);
    }
}

// The second digit is shared: Y is bits 4-5, a separate choice is bit 6, and bit 7 has no control.
// So 0x52 reads as X 2, Y 1 and bit 6 set. Choosing Y 2 and bit 6 clear off Hux gives 0x22, with X
// still 2 although the group holds 1.
TEST(HelperG1Rules, P132KeepsXOffHuxAndBit7)
{
    struct Case {
        const char* what;
        uint32_t shown;
        int x, y, bit6;
        bool hux;
        uint32_t composed;
    };
    const Case cases[] = {
        {"0x52 off Hux stays 0x52", 0x52, 0, 1, 1, false, 0x52},
        {"off Hux X kept whatever the group", 0x52, 1, 2, 0, false, 0x22},
        {"on Hux X composed", 0x52, 1, 1, 1, true, 0x51},
        {"on Hux X with no item kept", 0x52, -1, 0, 0, true, 0x02},
        {"Y 3 has no item: kept", 0x30, 0, -1, 1, true, 0x70},
        {"bit 7 and upper digits kept", 0xF0F0, 0, 0, 0, false, 0xF080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compose_P132(c.shown, c.x, c.y, c.bit6, c.hux), c.composed);
    }
}

// Item positions are not field values here: the third item means 3, and 2 has no item.
// Compose_P174 must apply the reverse mapping, or showing 0x0030 and composing it again would
// yield 0x0020.
TEST(HelperG1Rules, P174YItemsStandForZeroOneAndThree)
{
    EXPECT_EQ(P174_Y_Item(0), 0);
    EXPECT_EQ(P174_Y_Item(1), 1);
    EXPECT_EQ(P174_Y_Item(3), 2);
    EXPECT_EQ(P174_Y_Item(2), std::nullopt);
    EXPECT_EQ(P174_Y_Item(15), std::nullopt);
}

// The digits from the lowest are X, Y, Z and U, but the series decides which are written. Vel and
// Wik compose all four, Tav leaves U alone, and Hux returns the shown value unchanged. For Tav,
// 0x7000 with X 1, Y item 0, Z 1 and U 5 gives 0x7101, the 7 being kept.
TEST(HelperG1Rules, P174ComposesUOnVelAndWikOnly)
{
    struct Case {
        const char* what;
        uint32_t shown;
        int x, y, z, u;
        int32_t series;
        uint32_t composed;
    };
    const Case cases[] = {
        {"Wik with U 5", 0x0000, 2, 1, 1, 5, Dev_Wik, 0x5112},
        {"Vel with U F", 0x0000, 0, 2, 0, 15, Dev_Vel, 0xF030},
        {"the third Y item composes 3", 0x0010, 0, 2, 0, 0, Dev_Vel, 0x0030},
        {"Tav keeps U", 0x7000, 1, 0, 1, 5, Dev_Tav_, 0x7101},
        {"Y 2 has no item: kept", 0x0020, 1, -1, 0, 0, Dev_Vel, 0x0021},
        {"Hux keeps X, Y, Z and U", 0x4321, 0, 0, 0, 0, Dev_Hux, 0x4321},
        {"Z 2 has no item: kept", 0x0200, 0, 0, -1, 0, Dev_Wik, 0x0200},
        {"upper half kept", 0x12340000, 1, 1, 1, 1, Dev_Vel, 0x12341111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compose_P174(c.shown, c.x, c.y, c.z, c.u, c.series), c.composed);
    }
}

TEST(HelperG1Rules, RandomControlStatesKeepUntouchedBits)
{
    // Whatever the controls hold, a composition changes only the fields its controls own.
    std::mt19937 rng(47);
    // The range runs past both ends of the lists, so missing selections, valid positions and
    // positions beyond the count are mixed in one composition. The order in which function
    // arguments are evaluated is unspecified in C++, so which control receives which draw can
    // differ between compilers.
    std::uniform_int_distribution<int> pos(-3, 20);
    const int32_t series[] = {Dev_Vel, Dev_Wik, Dev_Hux, Dev_Tav, Dev_Other};
    for (int i = 0; i < 20000; ++i) {
        const uint32_t shown = rng();
        const int32_t s = series[size_t(i) % 5];
        const bool hux = s == Dev_Hux;
        // Both values are compared with the owned bits masked out; the check says nothing about
        // what was written inside the owned fields, which the tables above cover.
        const auto untouched = [&](uint32_t v, uint32_t owned) { return (v & ~owned) == (shown & ~owned); };
        ASSERT_TRUE(untouched(Compose_P100(shown, pos(rng), pos(rng), pos(rng), pos(rng)), 0xFFFF));
        // Codes up to 299 are drawn so that some exceed bits 0-7 and must be ignored instead of
        // spilling into Z.
        const uint32_t p101 = Compose_P101(shown, uint32_t(rng()) % 300, pos(rng), pos(rng), hux);
        // On Hux the U digit belongs to the untouched bits, so the owned mask shrinks from 0xFFFF
        // to 0x0FFF.
        ASSERT_TRUE(untouched(p101, hux ? 0x0FFF : 0xFFFF));
        ASSERT_TRUE(untouched(Compose_XY(shown, pos(rng), 4, pos(rng), 2), 0xFF));
        // Off Hux the X digit is not owned, leaving bits 4-6. Bit 7 is outside the mask for both
        // kinds of series.
        ASSERT_TRUE(untouched(Compose_P132(shown, pos(rng), pos(rng), pos(rng), hux), hux ? 0x7F : 0x70));
        const uint32_t p174 = Compose_P174(shown, pos(rng), pos(rng), pos(rng), pos(rng), s);
        // For Hux the mask loses X, Y and Z; U is added only where P174_U_Composed says the page
        // writes it.
        const uint32_t owned = (hux ? 0u : 0x0FFFu) | (P174_U_Composed(s) ? 0xF000u : 0u);
        ASSERT_TRUE(untouched(p174, owned));
    }
}

// The text has at most 15 significant digits, no trailing zeros and an exponent without padding. 1
// / 2147483647 is about 4.656612875245797E-10; rounded to 15 digits it ends in 580, and the final
// zero is dropped.
TEST(HelperG1Rules, RatioTextIsTheGeneralFormat)
{
    struct Case {
        double ratio;
        const char* text;
    };
    const Case cases[] = {
        {1.5, "=1.5"},
        {1.0, "=1"},
        {1.0 / 3.0, "=0.333333333333333"},
        {262144.0, "=262144"},
        {2147483647.0, "=2147483647"},
        {1.0 / 2147483647.0, "=4.6566128752458E-10"},
        {1e20, "=1E20"},
        {0.02, "=0.02"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ratio_Text(c.ratio), c.text);
}

// The texts are parsed as integers, with surrounding spaces and a 0x prefix accepted, and the
// denominator must also be above zero. A parse failure quotes the offending text; a denominator of
// 0 or -2 gives the input error, before anything could divide by it.
TEST(HelperG1Rules, GearEditsAreIntegersWithAPositiveDenominator)
{
    struct Case {
        std::array<std::string, 5> texts;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {{"3", "2", "1", "1", "1"}, std::nullopt},
        {{" 3 ", "0x10", "1", "1", "1"}, std::nullopt},
        {{"3", "0", "1", "1", "1"}, "P1-45 Input Error!"},
        {{"3", "-2", "1", "1", "1"}, "P1-45 Input Error!"},
        {{"3", "2", "1.5", "1", "1"}, "'1.5' is not a valid integer value"},
        {{"", "2", "1", "1", "1"}, "'' is not a valid integer value"},
        {{"3", "x", "1", "1", "1"}, "'x' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        const Gear_Edits r = Read_Gear_Edits(c.texts);
        EXPECT_EQ(r.error, c.error) << c.texts[0] << "/" << c.texts[1];
    }
    const Gear_Edits ok = Read_Gear_Edits({"3", "2", "4", "5", "6"});
    EXPECT_EQ(ok.values, (std::array<int64_t, 5>{3, 2, 4, 5, 6}));
    // The positions go through Gear_N and Gear_M: the first numerator is entry 0 and the shared
    // denominator is entry 1, so 3 / 2 is 1.5.
    EXPECT_DOUBLE_EQ(double(ok.values[Gear_N[0]]) / double(ok.values[Gear_M]), 1.5);
}

// Check_Gear_Set returns either one error or the parsed values, so a caller can refuse the whole
// set before writing part of it. An entry must be an integer, lie in its own range, and, for a
// numerator, give a ratio to M inside the limits.
TEST(HelperG1Rules, GearSetIsCheckedWholeBeforeAnyWrite)
{
    // Builds five entries sharing the range 1 to 536870911; the flags mark which entries are
    // applied, and an entry that is not applied is neither parsed nor checked.
    const auto set = [](std::array<std::string, 5> t, std::array<bool, 5> applied = {true, true, true, true, true}) {
        std::array<Gear_Entry, 5> e;
        for (size_t i = 0; i < 5; ++i) e[i] = {t[i], 1, 536870911, applied[i]};
        // The denominator has a wider range than the numerators, which the refusal text for M of 0
        // shows.
        e[Gear_M].max = 2147483647;
        return e;
    };
    struct Case {
        const char* what;
        std::array<Gear_Entry, 5> entries;
        std::optional<std::string> error;
    };
    // The ratio rows pass the range checks first: 16 / 100 is 0.16, below 1, and 300000 / 1 is
    // above 262144. In the last row 1 / 10 would fail too, but that numerator is not applied.
    const Case cases[] = {
        {"a good set", set({"16", "10", "20", "30", "40"}), std::nullopt},
        {"not an integer names its parameter", set({"16", "10", "20", "3.5", "40"}),
         "P2.061 : '3.5' is not a valid integer value"},
        {"out of its range", set({"0", "10", "20", "30", "40"}),
         "P1.044 : Value Exceeds Min or Max Limit ! (1 ~ 536870911)"},
        {"M of 0 is out of its range", set({"16", "0", "20", "30", "40"}),
         "P1.045 : Value Exceeds Min or Max Limit ! (1 ~ 2147483647)"},
        {"a ratio below the limit", set({"16", "100", "20", "30", "40"}), "P1.044 : the gear ratio 0.16 is outside 1 ~ 262144"},
        {"a ratio above the limit", set({"300000", "1", "1", "1", "1"}),
         "P1.044 : the gear ratio 300000 is outside 1 ~ 262144"},
        {"the last numerator's ratio", set({"16", "10", "20", "30", "5"}), "P2.062 : the gear ratio 0.5 is outside 1 ~ 262144"},
        {"a read-only numerator is not checked", set({"16", "10", "20", "30", "bad"}, {true, true, true, true, false}),
         std::nullopt},
        {"nor its ratio", set({"16", "10", "1", "30", "40"}, {true, true, false, true, true}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check_Gear_Set(c.entries, 1.0, 262144.0).error, c.error);
    }
    std::array<Gear_Entry, 5> m0 = set({"16", "0", "20", "30", "40"});
    // With the range starting at -5, the 0 passes the range check, so the separate denominator
    // check has to refuse it before a ratio is formed.
    m0[Gear_M].min = -5;   // a denominator whose range lets 0 through
    EXPECT_EQ(Check_Gear_Set(m0, 1.0, 262144.0).error, "P1-45 Input Error!");
    // The hexadecimal text 0x28 comes back as 40, so the values are the parsed numbers in entry
    // order.
    const Gear_Check ok = Check_Gear_Set(set({"16", "10", "20", "30", "0x28"}), 1.0, 262144.0);
    EXPECT_EQ(ok.values, (std::array<int64_t, 5>{16, 10, 20, 30, 40}));
    // Limits of another series.
    EXPECT_EQ(Check_Gear_Set(set({"1", "50", "1", "1", "1"}), 0.02, 25600.0).error, std::nullopt);
    // The limits are inclusive: 1 / 50 equals the lower limit 0.02 and is accepted.
    EXPECT_TRUE(Ratio_In_Limits(0.02, 0.02, 25600.0));
    // NaN compares false with everything, so a check written as "below the minimum or above the
    // maximum" would let it through; it must count as outside.
    EXPECT_FALSE(Ratio_In_Limits(std::nan(""), 0.0, 1e300));
}
