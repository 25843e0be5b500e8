// The gain window's value rules: the download's P2.047 (started from the drive's value),
// the tenths of every text 0.0..6553.5 against Python's trunc(float(t) * 10), the Tav
// P2.049 item texts against Python's formatting, and the manual-mode switch.
#include "GainTuning/Gain_Area_Rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using namespace gainarea;

// Compose_P2_047 starts from the drive's word and replaces just the fields the window edits, so
// each case checks both what changes and what has to survive.
TEST(GainAreaRules, P2047KeepsTheBitsTheWindowDoesNotShow)
{
    struct Case {
        int32_t drive;
        int x_item;
        bool manual[5];
        bool kip;
        int u;
        int32_t want;
    };
    // In the first row U 2 gives 0x2000, the second manual flag sets bit 5 (0x20) and X item 1
    // adds 1: 0x2021 = 8225. The same input with kip false keeps the drive's U of 0 and gives 0x21
    // = 33. An x_item of -1 keeps the drive's X digit, and the last row shows that the upper 16
    // bits pass through.
    const Case cases[] = {
        {0, 1, {false, true, false, false, false}, true, 2, 8225},
        {0, 1, {false, true, false, false, false}, false, 2, 33},
        {0x2011, 1, {true, false, false, false, false}, true, 2, 0x2011},
        {0x0102, 2, {false, false, false, false, true}, false, 0, 0x0102},
        {0x0005, -1, {false, false, false, false, false}, false, 0, 0x0005},   // X of 5 kept
        {0x0E05, -1, {true, false, false, false, false}, false, 0, 0x0E15},    // bits 9..11 kept
        {0x3000, 0, {false, false, false, false, false}, false, 0, 0x3000},    // U kept off Kip
        {int32_t(0xFFFF0000u), 2, {false, false, false, false, false}, true, 0, int32_t(0xFFFF0002u)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compose_P2_047(c.drive, c.x_item, c.manual, c.kip, c.u), c.want) << std::hex << c.drive;
}

TEST(GainAreaRules, TenthsAgreeWithPythonForEveryTextUpTo6553_5)
{
    // Python prints one result per line in the order of i, so the loop below pairs each line with
    // the same text.
    FILE* p = popen("python3 -c \"import math\n"
                    "for i in range(65536):\n print(math.trunc(float('%d.%d' % (i // 10, i % 10)) * 10))\"",
                    "r");
    ASSERT_NE(p, nullptr);
    int bad = 0;
    for (int i = 0; i < 65536; ++i) {
        int want = 0;
        // popen succeeds once the shell starts, so a missing python3 shows up here as a failed
        // read.
        ASSERT_EQ(std::fscanf(p, "%d", &want), 1);
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d", i / 10, i % 10);
        const auto got = Tenths(std::strtod(text, nullptr));
        if (!got || *got != want) {
            // Only the first four mismatches are printed; the total is checked after the loop.
            if (++bad < 5) ADD_FAILURE() << text << " -> " << (got ? *got : -1) << " want " << want;
        }
    }
    pclose(p);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(Tenths(2.35), 23);
    EXPECT_EQ(Tenths(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    // Ten times this is 2147483648, one above the int32 maximum, so it is refused, while the
    // negative twin lands exactly on the minimum and is accepted.
    EXPECT_EQ(Tenths(214748364.8), std::nullopt);
    EXPECT_EQ(Tenths(-214748364.8), std::numeric_limits<int32_t>::min());
}

TEST(GainAreaRules, P2049ItemTextsAgreeWithPython)
{
    FILE* p = popen("python3 -c \"f=[2500,2250,2100,2000,1800,1600,1500,1400,1300,1200,1100,1000,950,900,850,800,"
                    "750,700,650,600,550,500,450,400,350,300,250,200,175,150,125,100]\n"
                    "for n,v in enumerate(f): print('[%02X]:%4d' % (n, v))\"",
                    "r");
    ASSERT_NE(p, nullptr);
    char line[64];
    // The Python list has 32 entries, so a larger kP249Items would run out of lines and stop at
    // the fgets check.
    for (int n = 0; n < kP249Items; ++n) {
        ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
        std::string want(line);
        want.erase(want.find_last_not_of('\n') + 1);
        EXPECT_EQ(P2_049_Item_Text(n), want);
    }
    pclose(p);
    EXPECT_EQ(P2_049_Item_Text(0), "[00]:2500");
    EXPECT_EQ(P2_049_Item_Text(31), "[1F]: 100");
}

TEST(GainAreaRules, ManualModeSwitch)
{
    struct Case {
        int32_t p232;
        bool gen1, needed;
        int32_t value;
    };
    // The target is 20 when gen1 is true and 0 otherwise; needed is false when P2.032 already
    // holds that target.
    const Case cases[] = {{21, true, true, 20}, {20, true, false, 20}, {1, false, true, 0}, {0, false, false, 0},
                          {5, false, true, 0}};
    for (const Case& c : cases) {
        const Manual_Switch s = Manual_Mode_Switch(c.p232, c.gen1);
        EXPECT_EQ(s.needed, c.needed) << c.p232;
        EXPECT_EQ(s.value, c.value) << c.p232;
    }
}
