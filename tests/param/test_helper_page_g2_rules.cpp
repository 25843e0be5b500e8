// The group-2 page's rules without a window: the sheet of each parameter, the split and
// composition of a digital input's or output's value, the bit lists and choice sheets,
// the numbers read from language texts, and the bits a composition keeps.
#include "param/Helper_Page_G2_Rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace helper_g2;

// Sheet_Of maps a parameter index to its sheet and Show_State maps the sheet to a state: 2 for an
// index that is not served, 3 for the Notch sheet and 1 for the others. The last row holds gaps
// between served indexes as well as values outside the group, such as -1 and 1000, which must also
// come back as Not_Served.
TEST(HelperG2Rules, EachParameterHasItsSheetAndState)
{
    struct Case {
        std::vector<int> indexes;
        Sheet sheet;
        int32_t state;
    } cases[] = {
        {{10, 11, 12, 13, 14, 15, 16, 17, 36, 37, 38, 39, 40}, Sheet::DI, 1},
        {{18, 19, 20, 21, 22, 41}, Sheet::DO, 1},
        {{25, 26, 28, 49}, Sheet::Note, 1},
        {{27}, Sheet::P227, 1},
        {{23, 24, 43, 44, 45, 46, 47, 95, 96, 99, 103}, Sheet::Notch, 3},
        {{30, 32, 33, 50}, Sheet::P232, 1},
        {{31, 48}, Sheet::Just_Inf, 1},
        {{65}, Sheet::P265, 1},
        {{66}, Sheet::P266, 1},
        {{70}, Sheet::P270, 1},
        {{94}, Sheet::P294, 1},
        {{-1, 0, 9, 29, 34, 35, 42, 51, 60, 64, 67, 71, 93, 104, 1000}, Sheet::Not_Served, 2},
    };
    for (const Case& c : cases)
        for (int i : c.indexes) {
            // Records the index in a failure message, since one row covers many of them.
            SCOPED_TRACE(i);
            EXPECT_EQ(Sheet_Of(i), c.sheet);
            EXPECT_EQ(Show_State(Sheet_Of(i)), c.state);
        }
}

// The code is bits 0-7, the contact bits 8-11, the axis bits 12-15 and the terminal bits 16-23.
// 0xAB302122 therefore gives 0x22, 1, 2 and 0x30; its top byte 0xAB belongs to no field and is not
// reported.
TEST(HelperG2Rules, ADigitalIoValueSplitsIntoItsFields)
{
    struct Case {
        uint32_t value;
        Dio_Split want;
    } cases[] = {
        {0x107, {7, 1, 0, 0}},
        {0x00000000, {0, 0, 0, 0}},
        {0xAB302122, {0x22, 1, 2, 0x30}},
        {0xFFFFFFFF, {0xFF, 0xF, 0xF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Dio_Split s = Split_Dio(c.value);
        EXPECT_EQ(s.code, c.want.code);
        EXPECT_EQ(s.contact, c.want.contact);
        EXPECT_EQ(s.axis, c.want.axis);
        EXPECT_EQ(s.terminal, c.want.terminal);
    }
}

// When a code is repeated the last entry wins, so 7 selects position 4 and not 2. Entries without
// a readable number must match nothing: if "[] empty" counted as 0, the last-entry rule would
// select position 6 for code 0. The result is -1 for a code not found or an empty list.
TEST(HelperG2Rules, TheFunctionListSelectsTheLastEntryOfTheCode)
{
    const std::vector<std::string> list{"[0] Off", "[1] Servo On", "[7] Capture", "no number", "[7] Capture again",
                                        "[0x22] Hex", "[] empty", "]3[ crossed"};
    struct Case {
        uint32_t code;
        int want;
    } cases[] = {{0, 0}, {1, 1}, {7, 4}, {0x22, 5}, {3, -1}, {99, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Function_Index(list, c.code), c.want);
    }
    EXPECT_EQ(Function_Index({}, 0), -1);
}

// Function_Code skips the first character and reads up to the closing bracket; Axis_Number reads
// up to the colon. If the delimiter is absent the number is empty, which explains the '' in the
// refusals of "Capture" and "Axis 2".
TEST(HelperG2Rules, NumbersOfLanguageTextsAreReadOrRefused)
{
    struct Case {
        const char* text;
        bool axis;
        std::optional<uint32_t> want;
        std::string error;   // the start of the refusal
    } cases[] = {
        {"[7] Capture", false, 7, ""},
        {"[ 12 ]x", false, 12, ""},
        {"[0x1F] hex", false, 0x1F, ""},
        {"[$20] hex", false, 0x20, ""},
        {"{7] odd", false, 7, ""},   // the first character is skipped, whatever it is
        {"[255]", false, 255, ""},
        {"[256] too wide", false, std::nullopt, "Value Exceeds Min or Max Limit !"},
        {"[-1] negative", false, std::nullopt, "Value Exceeds Min or Max Limit !"},
        {"Capture", false, std::nullopt, "'' is not a valid integer value"},
        {"[7x] Capture", false, std::nullopt, "'7x' is not a valid integer value"},
        {"[99999999999]", false, std::nullopt, "'99999999999' is not a valid integer value"},
        {"]", false, std::nullopt, "'' is not a valid integer value"},
        {"", false, std::nullopt, "'' is not a valid integer value"},
        {"2: Axis 2", true, 2, ""},
        {" 15 :last", true, 15, ""},
        {"16: Axis 16", true, std::nullopt, "Value Exceeds Min or Max Limit !"},
        {"Axis 2", true, std::nullopt, "'' is not a valid integer value"},
        {"A: Axis", true, std::nullopt, "'A' is not a valid integer value"},
    };
    // Two kinds of refusal are told apart: text that is no integer is quoted back, while an
    // integer that does not fit its field, above 255 for a code or 15 for an axis, gives the limit
    // message. 99999999999 falls in the first kind because it is too large to be read as an
    // integer at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = c.axis ? Axis_Number(c.text) : Function_Code(c.text);
        EXPECT_EQ(r.value, c.want);
        EXPECT_EQ(r.error, c.error);
    }
    // The bounds are carried in detail, apart from the error text, with a break tag between the
    // two lines.
    EXPECT_EQ(Function_Code("[256]").detail, "Min Value is : 0<br>Max Value is : 255");
}

// Compose_Dio overwrites a field only when its control is both visible and chosen. The axis and
// terminal carry a shown flag for this, so a leftover choice in a hidden control must not reach
// the value. Bits 24-31 have no control and pass through.
TEST(HelperG2Rules, ADigitalIoCompositionReplacesOnlyTheFieldsOfShownChoices)
{
    const uint32_t shown = 0xAB5C3207;   // bits 24-31 0xAB, terminal 0x5C, axis 3, contact 2, code 7
    // Starts from default controls, which choose nothing, so a case changes only the fields it
    // names.
    auto with = [](auto f) {
        Dio_Controls c;
        f(c);
        return c;
    };
    struct Case {
        const char* name;
        Dio_Controls controls;
        uint32_t want;
    } cases[] = {
        {"nothing chosen keeps every bit", Dio_Controls{}, shown},
        {"a function replaces the code",
         with([](Dio_Controls& c) { c.function = "[33] Home"; }), 0xAB5C3221},
        // The contact type alone keeps the code, the axis, the terminal and bits 24-31.
        {"the contact type alone", with([](Dio_Controls& c) { c.contact = 1; }), 0xAB5C3107},
        {"a hidden axis selector keeps the axis",
         with([](Dio_Controls& c) { c.axis_text = "1: Axis 1"; }), shown},
        {"an axis selector without a choice keeps the axis",
         with([](Dio_Controls& c) { c.axis_shown = true; }), shown},
        {"a chosen axis", with([](Dio_Controls& c) {
             c.axis_shown = true;
             c.axis_text = "2: Axis 2";
         }),
         0xAB5C2207},
        {"a hidden terminal box keeps the terminal", with([](Dio_Controls& c) { c.terminal = 4; }), shown},
        {"a terminal box without a choice", with([](Dio_Controls& c) { c.terminal_shown = true; }), shown},
        {"a chosen terminal", with([](Dio_Controls& c) {
             c.terminal_shown = true;
             c.terminal = 48;
         }),
         0xAB303207},
        {"every control", with([](Dio_Controls& c) {
             c.function = "[1] Servo On";
             c.contact = 0;
             c.axis_shown = true;
             c.axis_text = "0: Axis 0";
             c.terminal_shown = true;
             c.terminal = 0;
         }),
         0xAB000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Compose_Dio(shown, c.controls);
        // A refused result has no value, so the test must stop here before it is dereferenced
        // below.
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(*r.value, c.want);
    }
}

// One bad choice refuses the whole composition, so no partly composed value can be written. A
// terminal of 256 or a contact of 16 does not fit its 8 or 4 bits and would otherwise spill into
// the neighbouring field.
TEST(HelperG2Rules, ADigitalIoCompositionWithAnUnreadableOrTooWideChoiceIsRefused)
{
    auto refused = [](Dio_Controls c, const std::string& error) {
        const Result r = Compose_Dio(0x107, c);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, error);
    };
    Dio_Controls c;
    c.function = "Capture";
    refused(c, "'' is not a valid integer value");
    // The controls are reset between the cases; the unreadable function left from the previous one
    // could otherwise cause the refusal and hide what this case tests.
    c = {};
    c.function = "[300] wide";
    refused(c, "Value Exceeds Min or Max Limit !");
    c = {};
    c.axis_shown = true;
    c.axis_text = "Axis";
    refused(c, "'' is not a valid integer value");
    c = {};
    c.terminal_shown = true;
    c.terminal = 256;
    refused(c, "Value Exceeds Min or Max Limit !");
    c = {};
    c.contact = 16;
    refused(c, "Value Exceeds Min or Max Limit !");
}

// In this group Item_Of reports "no item" as -1, the position of an empty selection, and Choice
// turns -1 back into no value on the way to a composition. An oversized field value such as
// 0xFFFFFFFF is refused by the count.
TEST(HelperG2Rules, ItemsShowFieldValuesWithinTheirCount)
{
    EXPECT_EQ(Item_Of(0, 2), 0);
    EXPECT_EQ(Item_Of(1, 2), 1);
    EXPECT_EQ(Item_Of(2, 2), -1);
    EXPECT_EQ(Item_Of(0xFFFFFFFF, 5), -1);
    EXPECT_EQ(Item_Of(0, 0), -1);
    EXPECT_EQ(Choice(-1), std::nullopt);
    EXPECT_EQ(Choice(3), 3u);
}

// X is the low digit with items 0 to 8, and Y the next digit with items 0 and 1. A position
// outside its list keeps the digit: 0xF9 with X -1 and Y 0 becomes 0x09, and with the positions 9
// and 2 it stays 0xF9.
TEST(HelperG2Rules, P227ComposesItsDigitsAndKeepsTheOthers)
{
    struct Case {
        uint32_t shown;
        int x, y;
        uint32_t want;
    } cases[] = {
        {0x00, 3, 1, 0x13},
        {0x13, 8, 0, 0x08},
        {0xABCD0019, 5, -1, 0xABCD0015},   // Y of 1 chosen nowhere: kept
        {0x000000F9, -1, 0, 0x00000009},   // X of 9 has no item: kept
        {0x000000F9, 9, 2, 0x000000F9},    // no items beyond the lists
        {0xFFFFFF00, 0, 0, 0xFFFFFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Compose_P227(c.shown, c.x, c.y), c.want);
    }
}

// These sheets replace the whole value and do not merge with the shown one. The P2.030 choices are
// not in numeric order, so the value is read from the bracketed text and not from the position:
// "[-5]" gives the 32-bit pattern of -5, 0xFFFFFFFB.
TEST(HelperG2Rules, ChoiceSheetsGiveTheWholeValue)
{
    EXPECT_EQ(P230_Choices(), (std::vector<int32_t>{0, 1, -1, 5, -5, 6, -6, 8, -8}));
    struct Case {
        const char* text;
        std::optional<uint32_t> want;
        std::string error;
    } cases[] = {
        {"[-5] : backwards", uint32_t(-5), ""},
        {"[8]", 8u, ""},
        {"[0]", 0u, ""},
        {"-5", std::nullopt, "'' is not a valid integer value"},   // the default text of a missing message
        {"[five]", std::nullopt, "'five' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = P230_Value(c.text);
        EXPECT_EQ(r.value, c.want);
        EXPECT_EQ(r.error, c.error);
    }
    EXPECT_EQ(Whole_Value_Of_Item(3).value, 3u);
    EXPECT_EQ(Whole_Value_Of_Item(0).value, 0u);
    // No selection fails with an empty error text, which lets a caller tell "nothing chosen" from
    // a choice that could not be read.
    const Result none = Whole_Value_Of_Item(-1);
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.error.empty());
}

// Box i stands for bit i, so 0x8001 ticks boxes 0 and 15. The number of boxes sets how many bits
// are composed, and an empty list changes nothing.
TEST(HelperG2Rules, BoxListsComposeTheirBitsAndKeepTheRest)
{
    std::vector<bool> boxes(16, false);
    boxes[0] = boxes[15] = true;
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(Box_Checked(0x8001, i), i == 0 || i == 15) << i;
    // Positions of 32 and more have no bit in the value. They must be answered before shifting,
    // since shifting a 32-bit value by 32 or more is undefined in C++.
    EXPECT_FALSE(Box_Checked(0xFFFFFFFF, 32));
    EXPECT_FALSE(Box_Checked(0xFFFFFFFF, 1000));
    EXPECT_EQ(Compose_Boxes(0x8001, boxes), 0x8001u);
    boxes[0] = false;
    EXPECT_EQ(Compose_Boxes(0x8001, boxes), 0x8000u);
    // Bits beyond the boxes keep what the value was shown with.
    EXPECT_EQ(Compose_Boxes(0x12348001, boxes), 0x12348000u);
    EXPECT_EQ(Compose_Boxes(0x12340000, {}), 0x12340000u);
    // With 40 boxes the surplus eight are ignored, for the same reason.
    EXPECT_EQ(Compose_Boxes(0, std::vector<bool>(40, true)), 0xFFFFFFFFu);
}

// A group is a bit number and a choice: 0 clears the bit, 1 sets it and anything else leaves it.
// In "one change", bits 4 and 9 add 0x210 to the kept bit 0 and upper half, giving 0xFFFF0211. A
// bit number below 0 or above 31 is skipped.
TEST(HelperG2Rules, BitGroupsComposeTheirBitsAndKeepTheRest)
{
    struct Case {
        const char* name;
        uint32_t shown;
        std::vector<Bit_Choice> groups;
        uint32_t want;
    } cases[] = {
        {"P2.066 as shown", 0x1044, {{2, 1}, {4, 0}, {5, 0}, {6, 1}, {9, 0}, {12, 1}}, 0x1044},
        {"P2.066 keeps bit 0", 0x1045, {{2, 1}, {4, 0}, {5, 0}, {6, 1}, {9, 0}, {12, 1}}, 0x1045},
        {"P2.066 one change", 0xFFFF0001, {{2, 0}, {4, 1}, {5, 0}, {6, 0}, {9, 1}, {12, 0}}, 0xFFFF0211},
        {"P2.070", 0xF0, {{0, 1}, {1, 0}, {2, 1}}, 0xF5},
        {"no selection keeps", 0x7, {{0, -1}, {1, 0}, {2, -1}}, 0x5},
        {"no bits beyond the value", 0x1, {{32, 1}, {-1, 1}, {40, 0}}, 0x1},
        {"no items beyond two", 0x1, {{0, 2}, {3, 7}}, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compose_Bits(c.shown, c.groups), c.want);
    }
}

TEST(HelperG2Rules, AnyControlStateKeepsTheBitsItHasNoControlFor)
{
    std::mt19937 rng(47);
    std::uniform_int_distribution<uint32_t> any;
    for (int n = 0; n < 2000; ++n) {
        const uint32_t shown = any(rng);
        // The ranges start at -1 for no selection and run past the lists: X up to 10, Y up to 2
        // and the terminal up to 298, so the refusal of a wide terminal is reached as well.
        const int a = int(any(rng) % 12) - 1, b = int(any(rng) % 4) - 1, t = int(any(rng) % 300) - 1;
        EXPECT_EQ(Compose_P227(shown, a, b) & 0xFFFFFF00u, shown & 0xFFFFFF00u);
        std::vector<Bit_Choice> groups;
        for (int bit : P266_Bits) groups.push_back({bit, int(any(rng) % 3) - 1});
        // 0x1274 is bits 2, 4, 5, 6, 9 and 12, the positions in P266_Bits; the mask has to follow
        // if that list changes.
        EXPECT_EQ(Compose_Bits(shown, groups) & ~0x1274u, shown & ~0x1274u);
        std::vector<bool> boxes(16);
        for (size_t i = 0; i < 16; ++i) boxes[i] = any(rng) & 1;
        EXPECT_EQ(Compose_Boxes(shown, boxes) >> 16, shown >> 16);
        Dio_Controls c;
        // The code stays within 0 to 255, so the function text never causes a refusal and the
        // check below can blame the terminal alone.
        c.function = "[" + std::to_string(any(rng) % 256) + "]";
        c.contact = b;
        c.terminal_shown = true;
        c.terminal = t;
        const Result r = Compose_Dio(shown, c);
        // A refusal is accepted only when the terminal does not fit its 8 bits.
        ASSERT_TRUE(r.ok() || t > 255) << r.error;
        if (r.ok()) {
            // The axis bits 12-15 are in the kept mask because axis_shown is never set here, and
            // bits 24-31 because no control owns them.
            EXPECT_EQ(*r.value & 0xFF00F000u, shown & 0xFF00F000u);
        }
    }
}

// The wrapping threshold is exclusive: a caption of 120 stays on one line with a box height of 17,
// and 121 wraps and needs 22. The pane line reports the length and eight times the length, so 130
// gives 1040.
TEST(HelperG2Rules, WideCaptionsAndInformationSheets)
{
    EXPECT_FALSE(P294_Caption_Wraps(120));
    EXPECT_TRUE(P294_Caption_Wraps(121));
    EXPECT_EQ(P294_Box_Height(0), 17);
    EXPECT_EQ(P294_Box_Height(120), 17);
    EXPECT_EQ(P294_Box_Height(121), 22);
    EXPECT_EQ(P294_Wrap_Pane_Line(130), "nStrCap.Length()=130, nStrCap.Length()*8=1040");

    // Parameters 31 and 48 share the Just_Inf sheet, so these two predicates decide what it shows:
    // the stiffness list for 31 unless the series is Vel or Wik, the sensitivity note for 48.
    EXPECT_TRUE(Shows_Stiffness_List(31, 0x30004));
    EXPECT_FALSE(Shows_Stiffness_List(31, 0x30007));   // Vel
    EXPECT_FALSE(Shows_Stiffness_List(31, 0x3000B));   // Wik
    EXPECT_FALSE(Shows_Stiffness_List(48, 0x30004));
    EXPECT_TRUE(Shows_Sensitivity_Note(48));
    EXPECT_FALSE(Shows_Sensitivity_Note(31));
    for (int i : {25, 26, 28}) EXPECT_TRUE(Shows_Note(i));
    // 49 has the same Note sheet as 25, 26 and 28 but shows no note, so the sheet alone does not
    // decide it.
    EXPECT_FALSE(Shows_Note(49));
}
