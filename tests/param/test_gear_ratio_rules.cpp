// The electronic-gear page's rules without a window: the ratio labels and their range
// message at and beyond the model's limits, the reasons shown instead of a ratio, the
// check before "Write all item in this page" writes, and the calculator's proposals with
// exact 64-bit arithmetic and its refusals.
#include "param/Gear_Ratio_Rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <string>

using namespace gear_page;

namespace {

const Ratio_Limits Limits{1.0, 262144.0};
// P1.044, P2.060, P2.061, P2.062 and P1.045 as the drives' data sets give them.
const std::array<Value_Range, 5> Ranges = {{{1, 536870911}, {1, 536870911}, {1, 536870911}, {1, 536870911}, {1, 2147483647}}};

} // namespace

TEST(GearRatioRules, RangeMessageAndBoundsInclusive)
{
    EXPECT_EQ(Range_Message(Limits), "Out of range! (1<= N/M <=262144)");
    EXPECT_EQ(Range_Message({0.5, 1.23456789e9}), "Out of range! (0.5<= N/M <=1.234568E9)");

    struct Case {
        double r;
        bool in;
    } cases[] = {{1.0, true}, {262144.0, true}, {0.999999, false}, {262144.0001, false},
                 {-1.0, false}, {std::nan(""), false}, {HUGE_VAL, false}};
    for (const Case& c : cases) {
        std::string message = "kept";
        EXPECT_EQ(Check_Gear_Ratio_Range(c.r, Limits, message), c.in) << c.r;
        EXPECT_EQ(message, c.in ? "kept" : "Out of range! (1<= N/M <=262144)") << c.r;
    }
}

TEST(GearRatioRules, RatioLabelShowsNumberRangeMessageOrReason)
{
    struct Case {
        const char *n, *m;
        std::string text;
        bool is_ratio;
    } cases[] = {
        {"1048576", "625", "1677.72", true},
        {"625", "625", "1.00", true},                        // exactly the minimum
        {"262144", "1", "262144.00", true},                  // exactly the maximum
        {"624", "625", "Out of range! (1<= N/M <=262144)", false},
        {"262145", "1", "Out of range! (1<= N/M <=262144)", false},
        {" 3 ", "\t2", "1.50", true},                        // blanks around the digits
        {"5", "0", Zero_Denominator_Text, false},            // N/0 is never a ratio
        {"0", "0", Zero_Denominator_Text, false},
        {"5", "", "Input error! ", false},                   // an emptied edit
        {"", "5", "Input error! ", false},
        {"5", "---", "Input error! ---", false},             // a parameter missing from the data set
        {"abc", "5", "Input error! abc", false},
        {"inf", "1", "Input error! inf", false},
        {"nan", "1", "Input error! nan", false},
        {"1e400", "1", "Input error! 1e400", false},         // beyond the double range
        {"0x10", "1", "Input error! 0x10", false},
    };
    for (const Case& c : cases) {
        const Ratio_Label l = Gear_Ratio_Label(c.n, c.m, Limits);
        EXPECT_EQ(l.text, c.text) << c.n << " / " << c.m;
        EXPECT_EQ(l.is_ratio, c.is_ratio) << c.n << " / " << c.m;
    }
}

TEST(GearRatioRules, EveryGearGetsItsLabelEvenAfterAFailingOne)
{
    const auto labels = Gear_Ratio_Labels({"1250", "", "x", "2500"}, "1250", Limits);
    EXPECT_EQ(labels[0].text, "1.00");
    EXPECT_EQ(labels[1].text, "Input error! ");
    EXPECT_EQ(labels[2].text, "Input error! x");
    EXPECT_EQ(labels[3].text, "2.00");
    // A bad denominator gives every gear the reason.
    for (const Ratio_Label& l : Gear_Ratio_Labels({"1", "2", "3", "4"}, "0", Limits))
        EXPECT_EQ(l.text, Zero_Denominator_Text);
}

TEST(GearRatioRules, WriteAllCheckNamesTheFirstFailureInWriteOrder)
{
    struct Case {
        std::array<std::string, 5> texts;   // P1.044, P2.060, P2.061, P2.062, P1.045
        std::optional<int> failed;
        std::string error;
    } cases[] = {
        {{"1048576", "10485760", "625", "1250", "625"}, std::nullopt, ""},
        {{"", "1", "1", "1", "1"}, 0, "P1.044 : '' is not a valid integer value"},
        {{"1", "1", "1", "536870912", "1"}, 3, "P2.062 : Value Exceeds Min or Max Limit ! (1 ~ 536870911)"},
        {{"1", "1", "1", "1", "0"}, 4, "P1.045 : Value Exceeds Min or Max Limit ! (1 ~ 2147483647)"},
        // Values before ratios: the bad denominator is found before gear 1's bad ratio.
        {{"1", "1", "1", "1", "x"}, 4, "P1.045 : 'x' is not a valid integer value"},
        // Every value in range, gear 3's ratio below 1 and gear 4's too: gear 3 first.
        {{"625", "625", "624", "1", "625"}, 2, "P2.061 : Out of range! (1<= N/M <=262144)"},
    };
    for (const Case& c : cases) {
        const Write_Check w = Check_Write_All(c.texts, Ranges, Limits);
        EXPECT_EQ(w.failed, c.failed) << c.error;
        EXPECT_EQ(w.error, c.error);
        if (!c.failed) {
            EXPECT_EQ(w.values, (std::array<int64_t, 5>{1048576, 10485760, 625, 1250, 625}));
        }
    }
    // A denominator range that admits 0 still never divides by it.
    auto zero_ok = Ranges;
    zero_ok[Write_M].min = 0;
    const Write_Check w = Check_Write_All({"1", "1", "1", "1", "0"}, zero_ok, Limits);
    EXPECT_EQ(w.failed, Write_M);
    EXPECT_EQ(w.error, "P1.045 : No ratio: the denominator P1.045 is 0");
}

TEST(GearRatioRules, CalculatorProposesNumeratorsAndDenominator)
{
    auto gears = [](std::initializer_list<std::pair<int, const char*>> taken) {
        std::array<Calc_Gear, 4> g{};
        for (auto [k, text] : taken) g[size_t(k)] = {true, text};
        return g;
    };
    Calc_Result r = Calculate(gears({{0, "10000"}}), Ranges);
    ASSERT_TRUE(r.ran);
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.numerators[0], 1048576);
    EXPECT_EQ(r.denominator, 625);
    EXPECT_EQ(r.text, "P1-44: 1048576\nP1-45: 625");

    r = Calculate(gears({{0, "10000"}, {1, "1000"}}), Ranges);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.numerators[0], 1048576);
    EXPECT_EQ(r.numerators[1], 10485760);
    EXPECT_EQ(r.denominator, 625);

    // Gears 2 and 4 fill only their numerators and the denominator.
    r = Calculate(gears({{1, "10000"}, {3, " 1000 "}}), Ranges);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.numerators[0], std::nullopt);
    EXPECT_EQ(r.numerators[2], std::nullopt);
    EXPECT_EQ(r.text, "P2-60: 1048576\nP2-62: 10485760\nP1-45: 625");

    // A PUU that is a power of two divides K: the ratio is an integer over 1.
    r = Calculate(gears({{2, "131072"}}), Ranges);
    EXPECT_EQ(r.numerators[2], 128);
    EXPECT_EQ(r.denominator, 1);

    // Unchecked gears are not read, not even a bad text.
    std::array<Calc_Gear, 4> g{};
    g[1].puu_text = "garbage";
    r = Calculate(g, Ranges);
    EXPECT_FALSE(r.ran);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.text, "");
}

TEST(GearRatioRules, CalculatorRefusesAndFillsNothing)
{
    struct Case {
        std::array<Calc_Gear, 4> gears;
        std::string error;
    } cases[] = {
        {{{{true, "10000"}, {true, "abc"}}}, "Gear 2 (P2.060) : 'abc' is not a valid integer value"},
        {{{{false, ""}, {false, ""}, {true, "12.5"}}}, "Gear 3 (P2.061) : '12.5' is not a valid integer value"},
        {{{{true, ""}}}, "Gear 1 (P1.044) : '' is not a valid integer value"},
        {{{{true, "0"}}}, "Gear 1 (P1.044) : the PUU per revolution must be above 0"},
        {{{{true, "100"}, {false, ""}, {false, ""}, {true, "-100"}}},
         "Gear 4 (P2.062) : the PUU per revolution must be above 0"},
        // 10000 and 9999 share no factor beyond 1 after K's twos are taken out: M becomes
        // 625 × 9999 = 6249375 and N1 = 2^20 × 9999, beyond 32 bits and P1.044's range
        // (the 32-bit arithmetic would have kept 1894776832 and proposed a wrong ratio).
        {{{{true, "10000"}, {true, "9999"}}},
         "Gear 1 (P1.044) : the numerator 10484711424 is outside its range (1 ~ 536870911)"},
        // A PUU above K: K / P is below 1, so N = 1 and M = P fits, unless M exceeds
        // P1.045's range.
        {{{{true, "4294967297"}}}, "P1.045 : the denominator 4294967297 is outside its range (1 ~ 2147483647)"},
        // Large coprime PUU values: their least common multiple does not fit 64 bits.
        {{{{true, "4294967291"}, {true, "4294967279"}, {true, "4294967231"}}},
         "The denominator P1.045 does not fit a 64-bit integer"},
        // M = 3 × (2^61 - 1) fits, but N1 = 2^24 × (2^61 - 1) does not.
        {{{{true, "3"}, {true, "2305843009213693951"}}}, "Gear 1 (P1.044) : the numerator does not fit a 64-bit integer"},
        {{{{true, "9223372036854775807"}, {true, "9223372036854775806"}}},
         "The denominator P1.045 does not fit a 64-bit integer"},
    };
    for (const Case& c : cases) {
        const Calc_Result r = Calculate(c.gears, Ranges);
        EXPECT_TRUE(r.ran);
        ASSERT_TRUE(r.error) << c.error;
        EXPECT_EQ(*r.error, c.error);
        EXPECT_EQ(r.text, "");
        EXPECT_EQ(r.denominator, 0);
        for (const auto& n : r.numerators) EXPECT_EQ(n, std::nullopt);
    }
}

// Exact reference: every proposal keeps N / M = K / P for each taken gear (checked by
// cross-multiplying in 128 bits) with M the least common denominator of the reduced
// fractions K / P, computed here in 128 bits; a set is refused exactly when that M or a
// numerator does not fit 64 bits.
TEST(GearRatioRules, CalculatorAgreesWithExactFractions)
{
    using i128 = __int128;
    auto gcd128 = [](i128 a, i128 b) {
        while (b != 0) {
            const i128 t = a % b;
            a = b;
            b = t;
        }
        return a;
    };
    std::mt19937_64 rng(51);
    const std::array<Value_Range, 5> wide = {{{1, INT64_MAX}, {1, INT64_MAX}, {1, INT64_MAX}, {1, INT64_MAX}, {1, INT64_MAX}}};
    int refused = 0, proposed = 0;
    for (int i = 0; i < 3000; ++i) {
        std::array<Calc_Gear, 4> g{};
        std::array<int64_t, 4> p{};
        const int mask = int(rng() % 15) + 1;
        for (int k = 0; k < 4; ++k) {
            if (!(mask >> k & 1)) continue;
            // Round PUU values, small ones and large awkward ones mixed.
            const int kind = int(rng() % 3);
            const int64_t v = kind == 0 ? int64_t(rng() % 100 + 1) * 1000
                              : kind == 1 ? int64_t(rng() % 20000 + 1)
                                          : int64_t(rng() % 20000000 + 1);
            p[size_t(k)] = v;
            g[size_t(k)] = {true, std::to_string(v)};
        }
        i128 m = 1;
        for (int64_t v : p)
            if (v) {
                const i128 d = v / std::gcd(Calc_K, v);
                m = m / gcd128(m, d) * d;
            }
        bool fits = m <= INT64_MAX;
        for (int64_t v : p)
            if (v && i128(Calc_K) * m / v > INT64_MAX) fits = false;
        const Calc_Result r = Calculate(g, wide);
        if (!fits) {
            ++refused;
            EXPECT_TRUE(r.error) << "M = " << double(m);
            continue;
        }
        ++proposed;
        ASSERT_FALSE(r.error) << *r.error;
        EXPECT_EQ(i128(r.denominator), m);
        for (int k = 0; k < 4; ++k) {
            if (!p[size_t(k)]) continue;
            ASSERT_TRUE(r.numerators[size_t(k)]);
            EXPECT_EQ(i128(*r.numerators[size_t(k)]) * p[size_t(k)], i128(Calc_K) * r.denominator);
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(proposed, 0);
}

// The GNUM inputs: the highest-numbered input carrying a function is the one shown, its
// contact from bit 8; the value written is the code alone for contact B and the code plus
// 0x100 for contact A; other inputs carrying it are found whatever their contact bit.
TEST(GearRatioRules, GnumInputsShownWrittenAndFoundOnOtherInputs)
{
    struct Case {
        std::vector<int32_t> values;
        int32_t code;
        int position;
        bool contact_a;
        int except;
        std::vector<int> others;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, Gnum0_Code, 0, false, -1, {}},
        {{0x143, 0, 0x043}, Gnum0_Code, 3, false, 2, {0}},
        {{0x043, 0x144, 0x143}, Gnum0_Code, 3, true, 1, {0, 2}},
        {{0x043, 0x144, 0x143}, Gnum1_Code, 2, true, 1, {}},
        // Bits above 8 are no part of the function code.
        {{0x1244, 0x0344}, Gnum1_Code, 2, true, 0, {1}},
        {{0x0243}, Gnum1_Code, 0, false, -1, {}},
    };
    for (const Case& c : cases) {
        const Gnum_Shown s = Gnum_State(c.values, c.code);
        EXPECT_EQ(s.position, c.position);
        EXPECT_EQ(s.contact_a, c.contact_a);
        EXPECT_EQ(Other_Inputs_With(c.values, c.code, c.except), c.others);
    }
    EXPECT_EQ(Gnum_Value(Gnum0_Code, false), 0x43);
    EXPECT_EQ(Gnum_Value(Gnum0_Code, true), 0x143);
    EXPECT_EQ(Gnum_Value(Gnum1_Code, true), 0x144);
    EXPECT_EQ(DI_Function_Default(0x143), "67(A)");
    EXPECT_EQ(DI_Function_Default(0x2044), "68(B)");
    EXPECT_EQ(DI_Item_Text(0, "GNUM0"), "DI1: GNUM0");
    const std::string q = Duplicate_Question("GNUM1", {0, 4}, 2);
    EXPECT_EQ(q.rfind("GNUM1 is also assigned to DI1, DI5. ", 0), 0u) << q;
    EXPECT_NE(q.find("DI3"), std::string::npos);
}
