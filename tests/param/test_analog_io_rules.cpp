// The analog I/O page's rules without a window: the two MON digits of P0.003 with every
// other bit kept and the positions that do not fit refused, the monitor calculator's
// maximum and unit by item, and the calculator's proposal with its failures.
#include "param/Analog_IO_Rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace analog_page;

// P0.003 carries two selections in its low byte: bits 4 to 7 are MON1 and bits 0 to 3 are MON2, so
// 0x1234 gives 3 and 4 and the upper digits play no part. Position_Of then turns an item number
// into its place in the list, which need not equal the number: 7 in {5, 2, 7} is at position 2.
TEST(AnalogIORules, P003SplitsIntoMonDigits)
{
    const Mon_Items m = Split_P003(0x1234);
    EXPECT_EQ(m.mon1, 3u);
    EXPECT_EQ(m.mon2, 4u);
    const std::vector<int> items = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(Position_Of(items, 3), 3);
    EXPECT_EQ(Position_Of(items, 9), std::nullopt);   // no entry: the list shows nothing
    EXPECT_EQ(Position_Of({5, 2, 7}, 7), 2);
    // Converted to unsigned, -1 equals 0xFFFFFFFF, so a plain mixed-sign comparison would report
    // position 0 here. The lookup has to tell the two apart.
    EXPECT_EQ(Position_Of({-1}, 0xFFFFFFFFu), std::nullopt);
}

TEST(AnalogIORules, P003CompositionKeepsHigherBitsAndUnselectedDigits)
{
    // A row has either a value with an empty error or no value with an error naming the refused
    // output. The negative rows, down to INT32_MIN, mean no selection and keep the held digit.
    // Positions above 15 are refused and not masked: 16 shifted into the MON1 digit would spill
    // into bit 8, which belongs to the kept part.
    struct Case {
        uint32_t shown;
        int mon1, mon2;
        std::optional<uint32_t> value;
        std::string error;
    } cases[] = {
        {0x0000, 1, 0, 0x0010, ""},
        {0xABCD1234, 5, 7, 0xABCD1257, ""},         // bits above 7 kept
        {0xFFFFFFFF, 0, 0, 0xFFFFFF00, ""},
        {0x0000, 15, 15, 0x00FF, ""},
        {0x1234, -1, 9, 0x1239, ""},                // MON1 without a selection keeps its digit
        {0x1234, 2, -1, 0x1224, ""},
        {0x1234, -1, -1, 0x1234, ""},
        {0x1234, INT32_MIN, -7, 0x1234, ""},
        {0x1234, 16, 0, std::nullopt,
         "MON1: the monitor item at list position 16 does not fit P0.003 (positions 0 to 15)"},
        {0x1234, 0, 255, std::nullopt,
         "MON2: the monitor item at list position 255 does not fit P0.003 (positions 0 to 15)"},
        {0x1234, INT32_MAX, 0, std::nullopt,
         "MON1: the monitor item at list position 2147483647 does not fit P0.003 (positions 0 to 15)"},
    };
    for (const Case& c : cases) {
        const P003_Compose r = Compose_P003(c.shown, c.mon1, c.mon2);
        EXPECT_EQ(r.value, c.value) << c.mon1 << " " << c.mon2;
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(AnalogIORules, MonMaxTableByPosition)
{
    // The fixed text is filled only where the source is Fixed; the other sources name where the
    // maximum comes from and leave it empty. Position 15 fits a P0.003 digit yet has no maximum
    // here, so None must be expected even for a value that Compose_P003 accepts.
    struct Case {
        int position;
        Max_Source source;
        std::string unit, fixed;
    } cases[] = {
        {0, Max_Source::Speed, "r/min", ""},   {1, Max_Source::Torque, "%", ""},
        {2, Max_Source::Fixed, "Mpps", "4.5"}, {3, Max_Source::Speed, "r/min", ""},
        {4, Max_Source::Torque, "%", ""},      {5, Max_Source::Fixed, "V", "450"},
        {6, Max_Source::P1_101_Max, "mV", ""}, {7, Max_Source::P1_102_Max, "mV", ""},
        {8, Max_Source::None, "", ""},         {-1, Max_Source::None, "", ""},
        {15, Max_Source::None, "", ""},
    };
    for (const Case& c : cases) {
        const Mon_Max_Entry e = Mon_Max_Of(c.position);
        EXPECT_EQ(e.source, c.source) << c.position;
        EXPECT_EQ(e.unit, c.unit) << c.position;
        EXPECT_EQ(e.fixed, c.fixed) << c.position;
    }
    EXPECT_STREQ(Mon_Para_Name(true), "P1.004");
    EXPECT_STREQ(Mon_Para_Name(false), "P1.005");
}

// The smaller of the first two arguments is divided by the third, truncated, and only then
// multiplied by 100: 399 / 100 gives 3 and so 300, where multiplying first would give 399. A zero
// divisor yields 0 and no division takes place.
TEST(AnalogIORules, TorqueMaxTakesTheSmallerTruncatedQuotient)
{
    EXPECT_EQ(Torque_Max(250, 300, 100), 200);
    EXPECT_EQ(Torque_Max(300, 250, 100), 200);   // not 250
    EXPECT_EQ(Torque_Max(300, 250, 0), 0);
    EXPECT_EQ(Torque_Max(399, 500, 100), 300);   // truncated before the × 100
    // With a negative divisor it matters that the smaller argument is picked before dividing:
    // INT32_MIN is chosen over 0, although its quotient is the larger one. That quotient,
    // 2147483648, does not fit 32 bits, so both the division and the product need 64-bit
    // arithmetic.
    EXPECT_EQ(Torque_Max(INT32_MIN, 0, -1), int64_t(2147483648) * 100);
    EXPECT_EQ(Torque_Max(INT32_MAX, INT32_MAX, 1), int64_t(INT32_MAX) * 100);
}

TEST(AnalogIORules, CalculatorProposesTruncatedPercentageWithWarning)
{
    // Vmax is m * v / r, and the percentage is 8 V, or 10 V with ten_volt, over Vmax: 3000 * 6 /
    // 1500 = 12, then 8 / 12 gives 66. The percentage uses the unrounded Vmax: 4.5 * 1.5 / 100 =
    // 0.0675 is shown as 0.07, but 10 / 0.0675 gives 14814, where 0.07 would give 14285.
    // Truncation goes toward zero, so -66.7 becomes -66.
    struct Case {
        const char *r, *v, *m;
        bool ten_volt;
        std::string vmax;
        int32_t percent;
        bool warning;
    } cases[] = {
        {"1500", "6", "3000", false, "12.00", 66, false},
        {"1500", "6", "3000", true, "12.00", 83, false},   // 83.3: truncated, not rounded
        {"3000", "3", "3000", false, "3.00", 266, true},
        {"3000", "8", "3000", false, "8.00", 100, false},  // exactly 100 %: no warning
        {" 100 ", "1.5", "4.5", true, "0.07", 14814, true},
        {"-1500", "6", "3000", false, "-12.00", -66, false},
        {"4", "1", "10", false, "2.50", 320, true},
    };
    for (const Case& c : cases) {
        const Mon_Calc k = Calculate(c.r, c.v, c.m, c.ten_volt);
        ASSERT_FALSE(k.error) << *k.error;
        EXPECT_EQ(k.vmax_text, c.vmax) << c.r;
        EXPECT_EQ(k.percent, c.percent) << c.r;
        EXPECT_EQ(k.warning, c.warning) << c.r;
    }
}

TEST(AnalogIORules, CalculatorFailuresLeaveThePercentageUnchanged)
{
    // How far the calculation gets decides whether a Vmax text exists. Unreadable input and an
    // overflow leave it empty, while a zero division and an oversized proportion still show one.
    // For 1e9, 1, 1 Vmax is 1e-9, and 8 / 1e-9 * 100 is the 800000000000 in the message.
    struct Case {
        const char *r, *v, *m;
        std::optional<std::string> vmax;   // shown before the failure
        std::string error;
    } cases[] = {
        {"0", "0", "0", "0.00", "Floating point division by zero"},   // the inputs' start texts
        {"0", "6", "3000", "0.00", "Floating point division by zero"},
        {"1500", "0", "3000", "0.00", "Floating point division by zero"},
        {"1500", "6", "0", "0.00", "Floating point division by zero"},
        // Vmax so small that the proportion leaves the 32-bit range.
        {"1e9", "1", "1", "0.00", "The proportion 800000000000 does not fit a 32-bit integer"},
        {"-1e9", "1", "1", "-0.00", "The proportion -800000000000 does not fit a 32-bit integer"},
        {"1e-300", "1e300", "1e300", std::nullopt, "Floating point overflow"},
        {"", "6", "3000", std::nullopt, "Input error! "},
        {"1500", "six", "3000", std::nullopt, "Input error! six"},
        {"1500", "6", "3,000", std::nullopt, "Input error! 3,000"},
        {"1500", "6", "nan", std::nullopt, "Input error! nan"},
    };
    for (const Case& c : cases) {
        const Mon_Calc k = Calculate(c.r, c.v, c.m, false);
        ASSERT_TRUE(k.error) << c.r << " " << c.v << " " << c.m;
        EXPECT_EQ(*k.error, c.error);
        EXPECT_EQ(k.vmax_text, c.vmax) << c.error;
        EXPECT_EQ(k.percent, std::nullopt);
        EXPECT_FALSE(k.warning);
    }
    EXPECT_STREQ(Calc_Log_Place, "TAnalogIO_F::btnCalcClick");
}

// The radio groups of P1.003, P1.064 and P2.112: only their own bits change, and a group
// without a checked button (-1) keeps its bits.
TEST(AnalogIORules, RadioCompositionsReplaceOnlyTheirBits)
{
    // For P1.003 the first choice is bit 1 and the second bit 0; for P1.064 the first is the
    // lowest digit and the second the digit above it. So 0x12345678 with -1 and 1 keeps the 8 and
    // becomes 0x12345618.
    struct Case {
        uint32_t (*compose)(uint32_t, int, int);
        uint32_t value;
        int a, b;
        uint32_t expected;
    };
    // Compose_P2112 takes a single choice, so this wrapper drops the third argument. It must
    // capture nothing, or it would not convert to the plain function pointer in Case.
    const auto p2112 = [](uint32_t v, int a, int) { return Compose_P2112(v, a); };
    const std::vector<Case> cases = {
        {Compose_P1003, 0xFFFF0000u, 1, 0, 0xFFFF0002u},
        {Compose_P1003, 0x00000003u, 0, 1, 0x00000001u},
        {Compose_P1003, 0x00000003u, -1, 0, 0x00000002u},
        {Compose_P1003, 0x000000F0u, 1, 1, 0x000000F3u},
        {Compose_P1064, 0x12345678u, 1, 0, 0x12345601u},
        {Compose_P1064, 0x12345678u, 0, 1, 0x12345610u},
        {Compose_P1064, 0x12345678u, -1, 1, 0x12345618u},
        {Compose_P1064, 0xFFFFFFFFu, 0, -1, 0xFFFFFFF0u},
        {p2112, 0x00001234u, 1, 0, 0x00001235u},
        {p2112, 0x80000001u, 0, 0, 0x80000000u},
        {p2112, 0x80000001u, -1, 0, 0x80000001u},
    };
    for (const Case& c : cases) EXPECT_EQ(c.compose(c.value, c.a, c.b), c.expected) << std::hex << c.value;
}

// The live readings divide in single precision: volts with two decimals, speed and torque
// with one.
TEST(AnalogIORules, MonitorTextsDivideAndRound)
{
    EXPECT_EQ(Monitor_Text(-250, 100.0f, 2), "-2.50");
    EXPECT_EQ(Monitor_Text(1234, 100.0f, 2), "12.34");
    EXPECT_EQ(Monitor_Text(-25, 10.0f, 1), "-2.5");
    EXPECT_EQ(Monitor_Text(30005, 10.0f, 1), "3000.5");
    EXPECT_EQ(Monitor_Text(0, 10.0f, 1), "0.0");
}
