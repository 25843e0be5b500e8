// The gain-tune page's rules: radio items of a drive mode, the inputs a mode enables, the
// two-dimensional control hint, the level marker (against Python's trunc of the same
// formula) and the parsers, which must refuse anything that is no 32-bit number.
#include "Dashboard/GainTune_Rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace gaintune;

// In both groups -1 means that no item is selected. Only mode 0 selects one in each group; modes 1
// to 3 belong to the normal group, 5 and 6 to the band group, and 4, 7 and -1 to neither.
TEST(GainTuneRules, DriveModeSelectsTheItemsOfBothGroups)
{
    struct Case {
        int mode, normal, band;
    };
    const Case cases[] = {{0, 0, 0},  {1, 1, -1},  {2, 2, -1}, {3, 3, -1}, {4, -1, -1},
                          {5, -1, 1}, {6, -1, 2}, {7, -1, -1}, {-1, -1, -1}};
    for (const Case& c : cases) {
        const Mode_Items m = Items_For_Drive_Mode(c.mode);
        EXPECT_EQ(m.normal, c.normal) << c.mode;
        EXPECT_EQ(m.band, c.band) << c.mode;
    }
    // The way back from a band item to its mode: mode 5 gives band item 1 above, and item 1 gives
    // 5 here. -1 stays -1, so "no item" never turns into a mode.
    EXPECT_EQ(Band_Item_Index(0), 0);
    EXPECT_EQ(Band_Item_Index(1), 5);
    EXPECT_EQ(Band_Item_Index(2), 6);
    EXPECT_EQ(Band_Item_Index(-1), -1);
}

TEST(GainTuneRules, ModeIndexEnablesItsInputs)
{
    // jr_edit, jr_write, compute, level, cmd, p126
    struct Case {
        int index;
        bool tav, editable;
        Mode_Enables e;
    };
    // The braces fill Mode_Enables by position, so its field order matters here. The two rows of
    // index 3 differ only in editable, which switches cmd_response alone. With tav set, index 2
    // loses jr_write and level_steps but keeps jr_edit.
    const Case cases[] = {
        {0, false, true, {true, false, true, false, false, false}},
        {1, false, true, {false, false, false, true, false, false}},
        {2, false, true, {true, true, false, true, false, false}},
        {3, false, true, {true, true, false, true, true, false}},
        {3, false, false, {true, true, false, true, false, false}},
        {5, false, true, {false, false, false, false, false, true}},
        {6, false, true, {true, true, false, false, false, true}},
        {0, true, false, {true, false, true, false, false, false}},
        {2, true, false, {true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const Mode_Enables e = Enables_For_Mode(c.index, c.tav, c.editable);
        SCOPED_TRACE(std::to_string(c.index) + (c.tav ? " tav" : " vel"));
        EXPECT_EQ(e.jr_edit, c.e.jr_edit);
        EXPECT_EQ(e.jr_write, c.e.jr_write);
        EXPECT_EQ(e.compute, c.e.compute);
        EXPECT_EQ(e.level_steps, c.e.level_steps);
        EXPECT_EQ(e.cmd_response, c.e.cmd_response);
        EXPECT_EQ(e.p2_126, c.e.p2_126);
    }
}

TEST(GainTuneRules, HintOnlyForModesTwoAndThreeWithoutTwoDimControlOnTheLevelTab)
{
    EXPECT_TRUE(Two_Dim_Hint_Shown(true, 2, 0x10002, true));
    EXPECT_TRUE(Two_Dim_Hint_Shown(true, 3, 0x10002, true));
    // Each refusal changes one argument of a call that shows the hint, so every condition is
    // proved necessary by itself.
    EXPECT_FALSE(Two_Dim_Hint_Shown(true, 1, 0x10002, true));
    EXPECT_FALSE(Two_Dim_Hint_Shown(false, 3, 0x10002, true));
    EXPECT_FALSE(Two_Dim_Hint_Shown(true, 3, 0x100003, true)) << "the Dov-L model";
    EXPECT_FALSE(Two_Dim_Hint_Shown(true, 3, 0x10002, false)) << "bandwidth tab";
}

TEST(GainTuneRules, MarkerPositionAgreesWithPythonTrunc)
{
    // Worked by hand: 200 * 25 / 50 + 10 - 1 = 109.
    EXPECT_EQ(Level_Marker_Left(200, 25, 10), 109);
    // The numbers are matched by position only, so these loops must nest and run in the same order
    // as the C++ loops below. Truncation goes toward zero: w=1, l=1, left=0 gives 0.02 - 1 = -0.98
    // and so 0, where rounding down would give -1.
    const std::string cmd = "python3 -c \"import math\nfor w in (1,37,200,333,1000):\n"
                            " for l in range(0,51):\n  for left in (0,3,10):\n"
                            "   print(math.trunc(w*l/50+left-1))\"";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    int n = 0;
    for (int w : {1, 37, 200, 333, 1000})
        for (int l = 0; l <= 50; ++l)
            for (int left : {0, 3, 10}) {
                int want = 0;
                // popen returns a stream even when the shell finds no python3; that case shows up
                // here, as a read that yields no number.
                ASSERT_EQ(std::fscanf(p, "%d", &want), 1);
                EXPECT_EQ(Level_Marker_Left(w, l, left), want) << w << " " << l << " " << left;
                ++n;
            }
    pclose(p);
    EXPECT_EQ(n, 5 * 51 * 3);
}

TEST(GainTuneRules, AReadingBeyondItsBarIsItsNumberMarkedWithTheBarAtItsEnd)
{
    struct Case {
        int value, lo, hi;
        const char* unit;
        int position;
        bool in_range;
        const char* text;
    };
    // Both limits count as in range. Beyond them the position stops at the nearer end while the
    // text keeps the real value: 150 of 0 to 100 puts the bar at 100 and reads "150% (out of
    // range)", the unit before the note.
    const Case cases[] = {
        {20, 1, 50, "", 20, true, "20"},           {1, 1, 50, "", 1, true, "1"},
        {50, 1, 50, "", 50, true, "50"},           {231, 1, 50, "", 50, false, "231 (out of range)"},
        {0, 0, 50, "", 0, true, "0"},          {-5, 0, 50, "", 0, false, "-5 (out of range)"},
        {100, 0, 100, "%", 100, true, "100%"},     {150, 0, 100, "%", 100, false, "150% (out of range)"},
    };
    for (const Case& c : cases) {
        const Bar_Reading r = Bar_Of(c.value, c.lo, c.hi, c.unit);
        EXPECT_EQ(r.position, c.position) << c.value;
        EXPECT_EQ(r.in_range, c.in_range) << c.value;
        EXPECT_EQ(r.text, c.text);
    }
}

TEST(GainTuneRules, AModeWithoutAnItemIsNamedUnknown)
{
    // These are the modes that Items_For_Drive_Mode gives an item in at least one group; an empty
    // text means there is nothing to report.
    for (int known : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(Unknown_Mode_Text(known), "") << known;
    EXPECT_EQ(Unknown_Mode_Text(232), "P2.032: 232 (unknown)");
    EXPECT_EQ(Unknown_Mode_Text(4), "P2.032: 4 (unknown)");
    EXPECT_EQ(Unknown_Mode_Text(-1), "P2.032: -1 (unknown)");
}

TEST(GainTuneRules, ParsersRefuseTextsBeyond32Bits)
{
    struct Case {
        const char* text;
        std::optional<int32_t> station;
    };
    // The number stands between the brackets, with spaces and a minus sign allowed. 2147483647 is
    // the largest int32_t, so one more is refused rather than wrapped. "]3[" has both brackets,
    // but in the wrong order.
    const Case cases[] = {
        {"[5] Axis", 5},
        {"[ 12 ]", 12},
        {"Axis [-1]", -1},
        {"[2147483647]", 2147483647},
        {"[2147483648]", std::nullopt},
        {"[-2147483649]", std::nullopt},
        {"[99999999999999999999999]", std::nullopt},
        {"[]", std::nullopt},
        {"[x1]", std::nullopt},
        {"5]", std::nullopt},
        {"]3[", std::nullopt},
        {"no bracket", std::nullopt},
    };
    // An empty optional equals only another empty one, so a refused text cannot pass as station 0.
    for (const Case& c : cases) EXPECT_EQ(Station_Of_Axis_Text(c.text), c.station) << c.text;
    EXPECT_EQ(Parse_Int32(" 16 "), 16);
    EXPECT_EQ(Parse_Int32(""), std::nullopt);
    // The whole text must be a number; the leading 1 is not taken by itself.
    EXPECT_EQ(Parse_Int32("1.5"), std::nullopt);
    EXPECT_EQ(Parse_Int32("-"), std::nullopt);
    EXPECT_EQ(Parse_Int32("-2147483648"), std::numeric_limits<int32_t>::min());
}

TEST(GainTuneRules, InertiaRatioLimits)
{
    struct Case {
        double x;
        std::optional<int32_t> tenths;
    };
    // The result is the ratio times ten, rounded to nearest: 0.04 gives 0 and 0.05 gives 1. -0.01
    // is refused although it would round to 0, so the sign counts before rounding. NaN compares
    // false with everything, so it must not slip through a range check.
    const Case cases[] = {{200, 2000}, {200.05, std::nullopt}, {0.04, 0},   {0.05, 1},
                          {-0.01, std::nullopt}, {std::nan(""), std::nullopt},
                          {std::numeric_limits<double>::infinity(), std::nullopt}, {3.7, 37}};
    for (const Case& c : cases) EXPECT_EQ(JR_Write_Tenths(c.x), c.tenths) << c.x;
    // The flag decides for the same 1000, and even with it set there is an upper limit below
    // 6553.6.
    EXPECT_TRUE(JR_Compute_In_Range(1000, true));
    EXPECT_FALSE(JR_Compute_In_Range(1000, false));
    EXPECT_FALSE(JR_Compute_In_Range(6553.6, true));
    EXPECT_FALSE(JR_Compute_In_Range(std::nan(""), true));
    // The range is 1 to 1300 with both ends included.
    EXPECT_FALSE(Bandwidth_In_Range(0));
    EXPECT_TRUE(Bandwidth_In_Range(1));
    EXPECT_TRUE(Bandwidth_In_Range(1300));
    EXPECT_FALSE(Bandwidth_In_Range(1301));
}
