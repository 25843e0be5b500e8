// The full-closed loop and fieldbus pages' rules without a window: digits composed with
// every other bit held, a control without a choice (-1) keeping its digit, and what a
// drive word shows.
#include "param/Full_Closed_Loop_Rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace full_close_page;

TEST(FullClosedLoopRules, DigitsAndBitFiveReplaceOnlyTheirBits)
{
    struct Case {
        uint32_t (*compose)(uint32_t, int);
        uint32_t value;
        int choice;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {Compose_P1074_X, 0xFFFFF2F0u, 1, 0xFFFFF2F1u}, {Compose_P1074_X, 0x00000012u, 0, 0x00000010u},
        {Compose_P1074_X, 0x00000012u, -1, 0x00000012u}, {Compose_P1074_X, 0x00000012u, 16, 0x00000012u},
        {Compose_P1074_Z, 0xFFFFF2FFu, 1, 0xFFFFF1FFu}, {Compose_P1074_Z, 0x00000101u, 0, 0x00000001u},
        {Compose_P1074_Z, 0x00000201u, -1, 0x00000201u}, {Compose_P1074_Z, 0x00000201u, 2, 0x00000201u},
        {Compose_P2066_Bit5, 0xFFFFFFDFu, 1, 0xFFFFFFFFu}, {Compose_P2066_Bit5, 0x00000021u, 0, 0x00000001u},
        {Compose_P2066_Bit5, 0x00000021u, -1, 0x00000021u},
    };
    for (const Case& c : cases) EXPECT_EQ(c.compose(c.value, c.choice), c.expected) << std::hex << c.value << " " << c.choice;
}

TEST(FullClosedLoopRules, OnlyDigitsZeroAndOneShowAPolarity)
{
    EXPECT_EQ(Shown_Polarity(0x0000), 0);
    EXPECT_EQ(Shown_Polarity(0xF0FF), 0);
    EXPECT_EQ(Shown_Polarity(0x0100), 1);
    EXPECT_EQ(Shown_Polarity(0x0200), std::nullopt);
    EXPECT_EQ(Shown_Polarity(0x0F00), std::nullopt);
}
