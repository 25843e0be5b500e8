// The window-free rules of the control-mode, filter and notch-filter setting pages.
#include "param/Control_Mode_Page_Rules.h"
#include "param/Filter_Page_Rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace cm = control_mode_page;

// The text before and after the brackets plays no part, and a second pair is ignored: "[3] T [5]"
// gives 3.
TEST(ControlModePageRules, TheModeCodeIsTheNumberInTheFirstBrackets)
{
    struct Case {
        std::string text;
        // No value means that no usable number was found, which keeps that case apart from a real
        // code 0 or -1.
        std::optional<int32_t> code;
    };
    // Blanks around the number are accepted, letters beside it are not. 2147483647 is the largest
    // code taken, and one more is refused instead of wrapping to a negative number.
    const Case cases[] = {
        {"[0] PT", 0},
        {"[10] S-T", 10},
        {"Mode [ 7 ] PT-T", 7},
        {"[82] unknown code!", 82},
        {"[3] T [5]", 3},
        {"[-1] none", -1},
        {"[2147483647]", INT32_MAX},
        {"[2147483648]", std::nullopt},
        {"[99999999999999999999]", std::nullopt},
        {"[] empty", std::nullopt},
        {"[ ] blank", std::nullopt},
        {"[1a] letters", std::nullopt},
        {"[-]", std::nullopt},
        {"no brackets", std::nullopt},
        {"]3[ reversed", std::nullopt},
        {"[4 open only", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cm::Mode_Code_Of(c.text), c.code) << c.text;
}

TEST(ControlModePageRules, TheSelectedItemIsTheLastThatCarriesTheCodeNotThePosition)
{
    const std::vector<std::string> items = {"[2] S", "[0] PT", "plain", "[10] S-T", "[0] PT again"};
    // Code 2 stands at position 0, so a lookup that took the code for a position would fail at
    // once.
    EXPECT_EQ(cm::Index_Of_Code(items, 2), 0);
    EXPECT_EQ(cm::Index_Of_Code(items, 10), 3);
    // Code 0 appears at positions 1 and 4, and the later one wins.
    EXPECT_EQ(cm::Index_Of_Code(items, 0), 4);
    // The result is -1 when no item carries the code. Items without brackets, such as "plain", are
    // passed over.
    EXPECT_EQ(cm::Index_Of_Code(items, 1), -1);
    EXPECT_EQ(cm::Index_Of_Code({}, 0), -1);
}

TEST(ControlModePageRules, TheDiagramFollowsTheModeByteAndTheFullClosedItem)
{
    using D = cm::Diagram;
    struct Case {
        int32_t code;
        int item;
        D diagram;
    };
    // The lowest byte of the code decides: 0x1102 counts as 2 and gives Speed, 0x0100 counts as 0
    // and gives a position diagram. Item 1 turns a position diagram into the full-closed one but
    // does not affect speed or torque codes, and items -1 and 2 leave the plain position diagram.
    const Case cases[] = {
        {0, 0, D::Position},       {1, -1, D::Position},  {6, 0, D::Position},         {11, 2, D::Position},
        {0, 1, D::Full_Closed_Position}, {6, 1, D::Full_Closed_Position}, {2, 1, D::Speed}, {4, 0, D::Speed},
        {10, 0, D::Speed},         {3, 1, D::Torque},     {5, 0, D::Torque},           {0x1102, 0, D::Speed},
        {0x1003, 0, D::Torque},    {0x0100, 1, D::Full_Closed_Position},
    };
    for (const Case& c : cases) EXPECT_EQ(cm::Diagram_Of(c.code, c.item), c.diagram) << c.code << " " << c.item;
}

TEST(ControlModePageRules, CompositionsReplaceOnlyTheirDigitsAndRefuseWhatDoesNotFit)
{
    // The low byte is replaced and the rest kept: 0x1012 loses its 0x12 and takes 0x02, giving
    // 0x1002.
    EXPECT_EQ(cm::Compose_P1_001(0x1012, 2), 0x1002u);
    EXPECT_EQ(cm::Compose_P1_001(0xFFFF'FF00, 255), 0xFFFF'FFFFu);
    EXPECT_EQ(cm::Compose_P1_001(0x0012, 0), 0x0000u);
    // The code must fit in one byte, 0 to 255. Anything else gives no value, so it cannot spill
    // into the digits above.
    EXPECT_EQ(cm::Compose_P1_001(0x1012, 256), std::nullopt);
    EXPECT_EQ(cm::Compose_P1_001(0x1012, -1), std::nullopt);

    // Here one hex digit is replaced, so 0x0012 with item 1 becomes 0x0011 and the 1 above it
    // stays.
    EXPECT_EQ(cm::Compose_P1_074(0x0012, 1), 0x0011u);
    EXPECT_EQ(cm::Compose_P1_074(0xABCD'0120, 2), 0xABCD'0122u);
    // No item chosen keeps the held digit instead of setting every bit above it.
    EXPECT_EQ(cm::Compose_P1_074(0x0012, -1), 0x0012u);
    // One digit holds 0 to 15. 16 is refused, and so is -2, as -1 alone stands for no choice.
    EXPECT_EQ(cm::Compose_P1_074(0x0012, 16), std::nullopt);
    EXPECT_EQ(cm::Compose_P1_074(0x0012, -2), std::nullopt);
}

TEST(FilterPageRules, EachFilterActsInItsControlModes)
{
    using filter_page::Mode_Flags;
    // P1.008, P1.068, P1.006, P1.059, P1.007, P1.034, P1.035, P1.036
    struct Case {
        const char* what;
        Mode_Flags modes;
        // The flags follow the parameter order listed above the struct, so the last one belongs to
        // P1.036.
        std::array<bool, 8> enabled;
    };
    // P1.036 is enabled by PR and by both speed flags but not by position alone. P1.059 tells the
    // speed group from Sz.
    const Case cases[] = {
        {"position only", {true, false, false, false, false, false}, {1, 1, 0, 0, 0, 0, 0, 0}},
        {"PR", {true, true, false, false, false, false}, {1, 1, 0, 0, 0, 0, 0, 1}},
        {"speed group", {false, false, true, false, false, false}, {0, 0, 1, 1, 0, 1, 1, 1}},
        {"Sz", {false, false, false, true, false, false}, {0, 0, 1, 0, 0, 1, 1, 1}},
        {"torque group", {false, false, false, false, true, false}, {0, 0, 0, 0, 1, 0, 0, 0}},
        {"Tz", {false, false, false, false, false, true}, {0, 0, 0, 0, 1, 0, 0, 0}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(filter_page::Enabled_Edits(c.modes), c.enabled) << c.what;
}

TEST(NotchPageRules, TheReadOrderFollowsTheLayout)
{
    using P = std::vector<std::pair<int, int>>;
    // Layout 3 gives three pairs. Layout 0x455 gives five, the first four each followed by a third
    // word, such as P2.095 after P2.023 and P2.024. P2.047 closes each list, even the one without
    // notches.
    EXPECT_EQ(notch_page::Read_Order(helper_notch::Layout_Of(3)),
              (P{{2, 23}, {2, 24}, {2, 43}, {2, 44}, {2, 45}, {2, 46}, {2, 47}}));
    EXPECT_EQ(notch_page::Read_Order(helper_notch::Layout_Of(0x455)),
              (P{{2, 23}, {2, 24}, {2, 95}, {2, 43}, {2, 44}, {2, 96}, {2, 45}, {2, 46}, {2, 97}, {2, 98}, {2, 99},
                 {2, 100}, {2, 101}, {2, 102}, {2, 47}}));
    EXPECT_EQ(notch_page::Read_Order(helper_notch::Layout_Of(0)), (P{{2, 47}}));
}

TEST(NotchPageRules, ManualBitsReplaceOnlyTheWrittenBoxesBits)
{
    // The boxes map to bits in order, the first to bit 4 and the fifth to bit 8. Boxes 1, 3 and 5
    // add 0x010 + 0x040 + 0x100 = 0x150, which turns 0x12002 into 0x12152.
    const auto five = helper_notch::Layout_Of(0x555);
    using Boxes = std::array<std::optional<bool>, 5>;
    // Every box written: bits 4-8 from the boxes, the X and U digits and bits above kept.
    EXPECT_EQ(notch_page::Compose_Manual_Bits(0x0001'2002, five, Boxes{true, false, true, false, true}), 0x0001'2152u);
    EXPECT_EQ(notch_page::Compose_Manual_Bits(0xFFFF'FFFF, five, Boxes{false, false, false, false, false}),
              0xFFFF'FE0Fu);
    // One box written: the other notches keep what the held value says.
    EXPECT_EQ(notch_page::Compose_Manual_Bits(0x0000'10F1, five, Boxes{std::nullopt, std::nullopt, std::nullopt,
                                                                        std::nullopt, true}),
              0x0000'11F1u);
    // Boxes beyond the layout's manual count are no part of it.
    const auto two = helper_notch::Layout_Of(0x023);
    // Two boxes count here and set 0x30. Bit 6 keeps its held 0x40 although the third box says
    // false, and the last two boxes set nothing.
    EXPECT_EQ(notch_page::Compose_Manual_Bits(0x0000'0040, two, Boxes{true, true, false, true, true}), 0x0000'0070u);
    // Notches are numbered from 1. The third lies beyond the two manual ones, so its edits are
    // open without the manual flag, while the second needs it.
    EXPECT_TRUE(notch_page::Edits_Enabled(two, 3, false));
    EXPECT_FALSE(notch_page::Edits_Enabled(two, 2, false));
    EXPECT_TRUE(notch_page::Edits_Enabled(two, 2, true));
}
