// The setting dialog's rules without a window: the version texts of the configuration and
// version-change pages, the value typed for a converted parameter, the regenerative
// resistor check and the electronic gear of the rotary index page.
#include "param/CParaM_Item.h"
#include "param/ParaM_Form_Rules.h"
#include "param_test_util.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <optional>

using namespace para_form;

namespace {

// A format-3 item with the given range; aw1 carries width, sign, decimal places and display.
CParaM_Item item(int64_t max, int64_t min, uint16_t aw1)
{
    CParaM_Item it;
    param_test::Record r = param_test::record23(uint32_t(max), uint32_t(min), uint32_t(min), aw1);
    EXPECT_TRUE(it.Set_Config(1, 52, 3, r.data()));
    return it;
}
constexpr uint16_t W32 = 0x0001, UNSIGNED = 0x0008, HEX = 0x0080;
constexpr uint16_t places(int d) { return uint16_t(d << 4); }

} // namespace

TEST(ParaFormRules, VersionTextsAsBothPagesReadThem)
{
    const int32_t keep = -77;
    struct Case {
        const char* text;
        // nullopt: the reading raises a conversion error
        std::optional<std::pair<int32_t, int32_t>> cfg;   // {keep, keep}: unchanged, false
        std::optional<std::pair<int32_t, int32_t>> chg;
    };
    const Case cases[] = {
        {"1000-Sub3", std::pair(1000, 3), std::pair(1000, 3)},
        {" 1001 - Sub 12 ", std::pair(1001, 12), std::pair(1001, 12)},
        {"1.02", std::pair(keep, keep), std::pair(102, 0)},
        {"7", std::pair(keep, keep), std::pair(7, 0)},
        {"0x10", std::pair(keep, keep), std::pair(16, 0)},
        {"", std::pair(keep, keep), std::nullopt},
        {"1.x2", std::pair(keep, keep), std::nullopt},
        {"abc-Sub1", std::nullopt, std::nullopt},
        {"1000-3", std::nullopt, std::nullopt},   // no "b": no sub-version text
    };
    for (const Case& c : cases) {
        int32_t v = keep, s = keep;
        if (c.cfg) {
            const bool dash = std::string(c.text).find('-') != std::string::npos;
            EXPECT_EQ(Parse_Cfg_Version(c.text, v, s), dash) << c.text;
            EXPECT_EQ(std::pair(v, s), *c.cfg) << c.text;
        } else {
            EXPECT_THROW(Parse_Cfg_Version(c.text, v, s), platform::app_error) << c.text;
        }
        v = s = keep;
        if (c.chg) {
            Parse_Chg_Version(c.text, v, s);
            EXPECT_EQ(std::pair(v, s), *c.chg) << c.text;
        } else {
            EXPECT_THROW(Parse_Chg_Version(c.text, v, s), platform::app_error) << c.text;
        }
    }
}

TEST(ParaFormRules, AFailedSubVersionKeepsTheVersionReadBeforeIt)
{
    int32_t v = 1, s = 2;
    try {
        Parse_Cfg_Version("1200-Subx", v, s);
        ADD_FAILURE() << "no conversion error";
    } catch (const platform::app_error& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
    EXPECT_EQ(v, 1200);
    EXPECT_EQ(s, 2);
}

TEST(ParaFormRules, UserValueByDisplayAndRange)
{
    struct Case {
        const char* text;
        int64_t max, min;
        uint16_t aw1;
        std::optional<int64_t> value;   // nullopt: refused
        const char* refusal_start;
    };
    const Case cases[] = {
        {"1.5", 100000, 0, W32 | places(2), 150, ""},
        {" 2.349 ", 100000, 0, W32 | places(2), 234, ""},   // truncated toward zero
        {"-0.019", 100000, -100000, W32 | places(2), -1, ""},
        // What was typed, not its binary neighbour below: 5.01 x 100 is 500.99999...
        {"5.01", 100000, 0, W32 | places(2), 501, ""},
        {"1.15", 100000, 0, W32 | places(2), 115, ""},
        {"0.3", 100000, 0, W32 | places(1), 3, ""},
        {"100", 100, -5, W32, 100, ""},                      // the maximum itself
        {"-5", 100, -5, W32, -5, ""},                        // the minimum itself
        {"101", 100, -5, W32, std::nullopt, "Value Exceeds Max Limit !\n\nMax Value is 100"},
        {"-6", 100, -5, W32, std::nullopt, "Value Exceeds Min Limit !\n\nMin Value is -5"},
        // A hexadecimal display reads the pattern by the item's sign and width: on an
        // unsigned item 0xFFFFFFFF is 4294967295; on a signed one -1 is -1 (below a
        // minimum of 0, inside -100 .. 100), and 0xFFFF on a signed 16-bit item is -1 too.
        {"0xFFFFFFFF", 0xFFFFFFFF, 0, W32 | UNSIGNED | HEX, 0xFFFFFFFFll, ""},
        {"-1", 0x7FFFFFFF, 0, W32 | HEX, std::nullopt, "Value Exceeds Min Limit !"},
        {"-1", 100, -100, W32 | HEX, -1, ""},
        {"0xFFFFFFFF", 100, -100, W32 | HEX, -1, ""},
        {"0xFFFF", 100, -100, HEX, -1, ""},
        {"0xFFFF", 100, -100, W32 | HEX, std::nullopt, "Value Exceeds Max Limit !"},
        {"0xFFFF", 0xFFFF, 0, UNSIGNED | HEX, 0xFFFF, ""},
        {"12x", 100, 0, W32, std::nullopt, "'12x' is not a valid integer value"},
        {"3000000000", 0x7FFFFFFF, 0, W32, std::nullopt, "'3000000000' is not a valid integer value"},
        {"abc", 100000, 0, W32 | places(1), std::nullopt, "Input error! abc"},
        // Not finite, or beyond 64 bits after the scaling: no value at all.
        {"1e308", 0x7FFFFFFF, 0, W32 | places(7), std::nullopt, "Input error! 1e308"},
        {"1e13", 0x7FFFFFFF, 0, W32 | places(7), std::nullopt, "Input error! 1e13"},
    };
    for (const Case& c : cases) {
        const CParaM_Item it = item(c.max, c.min, c.aw1);
        int64_t v = -999;
        std::string refusal;
        const bool ok = Cvt_User_Value(it, c.text, v, refusal);
        EXPECT_EQ(ok, c.value.has_value()) << c.text << ": " << refusal;
        if (c.value) {
            EXPECT_EQ(v, *c.value) << c.text;
        } else {
            EXPECT_EQ(v, -999) << c.text;
            EXPECT_EQ(refusal.rfind(c.refusal_start, 0), 0u) << c.text << ": " << refusal;
        }
    }
}

// A converted parameter of format 2 with 16 bits keeps only their worth: a typed number
// beyond them is refused with the width's range whatever the recorded range allows; a
// 32-bit item, and a format-3 item of 16 bits (it keeps all 32), take it.
TEST(ParaFormRules, UserValueBeyondTheItemsWidthIsRefused)
{
    constexpr uint16_t F2_W32 = 0x2000, F2_UNSIGNED = 0x0080, F2_HEX = 0x4000;
    const std::string s16 = " A 16-bit signed parameter holds -32768 ~ 32767.";
    const std::string u16 = " A 16-bit unsigned parameter holds 0 ~ 65535.";
    struct Case {
        int format;
        uint16_t aw1;
        int64_t max, min;
        const char* text;
        std::optional<int64_t> value;   // nullopt: refused with `refusal` after the name
        std::string refusal;
    };
    const Case cases[] = {
        {2, 0, 100000, -100000, "70000", std::nullopt, " is > max value!" + s16},
        {2, 0, 100000, -100000, "-40000", std::nullopt, " is < min value!" + s16},
        {2, 0, 100000, -100000, "-32768", -32768, ""},
        {2, F2_UNSIGNED, 65535, 0, "65536", std::nullopt, " is > max value!" + u16},
        {2, F2_HEX, 65535, 0, "0x10000", std::nullopt, " is > max value!" + u16},
        {2, F2_HEX, 65535, 0, "0xFFFF", 65535, ""},
        {2, F2_W32, 100000, -100000, "70000", 70000, ""},
        {3, 0, 100000, -100000, "70000", 70000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " aw1 " << c.aw1 << ": " << c.text);
        CParaM_Item it;
        const param_test::Record r = param_test::record23(uint32_t(c.max), uint32_t(c.min), 0, c.aw1);
        ASSERT_TRUE(it.Set_Config(1, 52, c.format, r.data()));
        ASSERT_EQ(it.Get_Max(), c.max);
        ASSERT_EQ(it.Get_Min(), c.min);
        int64_t v = -999;
        std::string refusal;
        EXPECT_EQ(Cvt_User_Value(it, c.text, v, refusal), c.value.has_value()) << refusal;
        EXPECT_EQ(v, c.value.value_or(-999));
        EXPECT_EQ(refusal, c.value ? "" : "P1.052" + c.refusal);
    }
}

TEST(ParaFormRules, ResistorCheck)
{
    const CParaM_Item p152 = item(750, 10, W32), p153 = item(3000, 0, W32);
    struct Case {
        const char* r;
        const char* w;
        const char* min_entry;
        bool with_items;
        const char* expect;
    };
    const Case cases[] = {
        {"20", "80", "2.0kW: [15] Ohm (minimal)", true, ""},
        {"30", "40", "1.0kW: [30] Ohm (minimal)", true, ""},   // the minimum itself
        {"10", "40", "1.0kW: [30] Ohm (minimal)", true, "Regenerative Resistor must be >= 30"},
        {" ", "40", "1.0kW: [30] Ohm (minimal)", true, "Please input the right value!"},
        {"100", "", "1.0kW: [30] Ohm (minimal)", true, "Please input the right value!"},
        {"100", "4x", "1.0kW: [30] Ohm (minimal)", true, "Please input the right value!"},
        {"1x", "40", "1.0kW: [30] Ohm (minimal)", true, "'1x' is not a valid integer value"},
        {"100", "40", "", true, "'' is not a valid integer value"},   // no minimum chosen
        {"800", "40", "1.0kW: [30] Ohm (minimal)", true, "Value Exceeds Max Limit !\n\nMax Value is 750"},
        {"100", "-1", "1.0kW: [30] Ohm (minimal)", true, "Value Exceeds Min Limit !\n\nMin Value is 0"},
        {"800", "-1", "1.0kW: [30] Ohm (minimal)", false, ""},   // no target data set to ask
    };
    for (const Case& c : cases) {
        Resistor_Input in{c.r, c.w, c.min_entry, "Regenerative Resistor", nullptr, nullptr};
        if (c.with_items) {
            in.p152 = &p152;
            in.p153 = &p153;
        }
        EXPECT_EQ(Check_Resistor(in), c.expect) << c.r << " " << c.w;
    }
}

TEST(ParaFormRules, GearInLowestTermsAndItsRefusals)
{
    constexpr int64_t M = Gear_Default_Max;
    struct Case {
        int64_t r, p, a, b, max44, max45;
        std::optional<std::pair<int64_t, int64_t>> gear;
    };
    const Case cases[] = {
        {16777216, 100000, 1, 1, M, M, std::pair(524288, 3125)},     // reduced by 32
        {16777216, 100000, 2, 3, M, M, std::pair(786432, 3125)},     // reduced by 64
        {16777216, 16777216, 1, 1, M, M, std::pair(1, 1)},
        // Products beyond 32 bits whose reduced terms fit.
        {16777216, 1000, 1, 1000, M, M, std::pair(16777216, 1)},
        {1280000, 3, 2147483647, 2147483647, M, M, std::pair(1280000, 3)},
        // Reduced terms that do not fit the parameters.
        {16777216, 7, 1, 2147483647, M, M, std::nullopt},
        {16777216, 100000, 1, 1, 524287, M, std::nullopt},
        {16777216, 100000, 1, 1, M, 3124, std::nullopt},
        {16777216, 100000, 1, 1, 524288, 3125, std::pair(524288, 3125)},
        // A zero or negative P2.052, gear or resolution.
        {16777216, 0, 1, 1, M, M, std::nullopt},
        {16777216, 100000, 0, 1, M, M, std::nullopt},
        {16777216, 100000, 1, 0, M, M, std::nullopt},
        {16777216, -100000, 1, 1, M, M, std::nullopt},
        {16777216, 100000, -1, -1, M, M, std::nullopt},
        {0, 100000, 1, 1, M, M, std::nullopt},
    };
    for (const Case& c : cases) {
        int64_t n = -5, d = -5;
        const bool ok = Pr_Index_Gear(c.r, c.p, c.a, c.b, c.max44, c.max45, n, d);
        EXPECT_EQ(ok, c.gear.has_value()) << c.r << " " << c.p << " " << c.a << " " << c.b;
        EXPECT_EQ(std::pair(n, d), c.gear.value_or(std::pair(int64_t(-5), int64_t(-5))))
            << c.r << " " << c.p << " " << c.a << " " << c.b;
    }
}

TEST(ParaFormRules, GearFromTexts)
{
    struct Case {
        const char *p, *a, *b;
        bool ok;
    };
    const Case cases[] = {
        {" 100000 ", "1", "1", true}, {"0x186A0", "1", "1", true}, {"100000", "1.5", "1", false},
        {"", "1", "1", false},        {"100000", "1", "x", false}, {"4294967296", "1", "1", false},
    };
    for (const Case& c : cases) {
        int64_t n = 0, d = 0;
        EXPECT_EQ(Pr_Index_Gear_Text(16777216, c.p, c.a, c.b, Gear_Default_Max, Gear_Default_Max, n, d), c.ok) << c.p;
        if (c.ok) {
            EXPECT_EQ(std::pair(n, d), std::pair(int64_t(524288), int64_t(3125)));
        }
    }
}
