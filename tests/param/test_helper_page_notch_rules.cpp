// The notch-filter page's rules without a window: the layout word, the notches'
// parameters and the order the page applies them in, and P2.047 taken apart and put
// together with the bits no shown control stands for kept.
#include "param/Helper_Page_Notch_Rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace helper_notch;

// The word is read as hex digits: bits 0-3 give the notches, 4-7 the manual boxes and 8-11 the
// widths. 0x135 therefore means 5 notches, 3 manual and 1 width. Each count is limited to five
// separately, not to the number of notches: 0x321 keeps 3 widths beside 1 notch.
TEST(HelperNotchRules, LayoutWordGivesTheCountsLimitedToFiveNotches)
{
    struct Case {
        int64_t word;
        int notches, manual, width;
    };
    const Case cases[] = {
        {0x555, 5, 5, 5},
        {0x003, 3, 0, 0},
        {0x000, 0, 0, 0},
        {0x135, 5, 3, 1},
        {0x214, 4, 1, 2},
        {0xFFF, 5, 5, 5},             // counts beyond the page's notches
        {0x7A9, 5, 5, 5},
        {0xFFFFF000 | 0x321, 1, 2, 3},  // bits above 11 mean nothing
        {-1, 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const Layout l = Layout_Of(c.word);
        EXPECT_EQ(l.notches, c.notches);
        EXPECT_EQ(l.manual, c.manual);
        EXPECT_EQ(l.width, c.width);
    }
}

// The parameter numbers follow no single step from notch to notch, so each is checked by its own
// row. The manual bit does: notch k has bit k + 3, from bit 4 for notch 1 to bit 8 for notch 5.
TEST(HelperNotchRules, EachNotchHasItsFrequencyDepthWidthAndManualBit)
{
    struct Case {
        int k, frequency, depth, width, bit;
    };
    const Case cases[] = {
        {1, 23, 24, 95, 4}, {2, 43, 44, 96, 5}, {3, 45, 46, 97, 6}, {4, 98, 99, 100, 7}, {5, 101, 102, 103, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const auto n = Notch_Of(c.k);
        // Stops the test here when a notch is missing, since the lines below read through the
        // optional.
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->frequency, c.frequency);
        EXPECT_EQ(n->depth, c.depth);
        EXPECT_EQ(n->width, c.width);
        EXPECT_EQ(Manual_Bit(c.k), c.bit);
    }
    // Notches count from 1, so 0 is as much out of range as 6. The bit is then -1, which must not
    // be used as a shift count.
    for (int k : {0, 6, -1, 1000}) {
        EXPECT_FALSE(Notch_Of(k).has_value()) << k;
        EXPECT_EQ(Manual_Bit(k), -1) << k;
    }
}

// The order is part of the expectation, as whole vectors are compared. Notch 1 has its width (95)
// ahead of its frequency and depth, while the other notches have theirs last. A width appears only
// for a notch within both counts: 0x203 has 3 notches and 2 widths, so 95 and 96 are listed but 97
// is not.
TEST(HelperNotchRules, AppliedParametersFollowThePagesEditOrder)
{
    struct Case {
        int64_t word;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {0x555, {95, 23, 24, 43, 44, 96, 45, 46, 97, 98, 99, 100, 101, 102, 103}},
        {0x003, {23, 24, 43, 44, 45, 46}},
        {0x000, {}},
        {0x203, {95, 23, 24, 43, 44, 96, 45, 46}},
        {0x101, {95, 23, 24}},
        {0x504, {95, 23, 24, 43, 44, 96, 45, 46, 97, 98, 99, 100}},   // no width beyond the notches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(Applied_Indices(Layout_Of(c.word)), c.indices);
    }
}

// X is bits 0-3, the manual flags are bits 4-8 and U is bits 12-15. 0x21F1 gives X 1, all five
// flags and U 2. A digit of 3 or more has no item and reads as nullopt, which differs from item 0.
TEST(HelperNotchRules, P247SplitsIntoItemsAndManualBits)
{
    struct Case {
        uint32_t value;
        std::optional<int> x, u;
        std::array<bool, 5> manual;
    };
    const Case cases[] = {
        {0x0000, 0, 0, {false, false, false, false, false}},
        {0x0012, 2, 0, {true, false, false, false, false}},
        {0x21F1, 1, 2, {true, true, true, true, true}},
        {0x1E40, 0, 1, {false, false, true, false, false}},   // bits 9-11 belong to no control
        {0x0105, std::nullopt, 0, {false, false, false, false, true}},   // X 5: no item
        {0x3003, std::nullopt, std::nullopt, {false, false, false, false, false}},
        {0xFFFFFFFF, std::nullopt, std::nullopt, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const P247_Fields f = Split_P247(c.value);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.u, c.u);
        EXPECT_EQ(f.manual, c.manual);
    }
}

TEST(HelperNotchRules, P247ComposesOnlyTheShownControlsThatShowAValue)
{
    // An empty optional is a box that is not shown, and its bit stays as held. A shown box holding
    // false clears its bit. With 0x0180 held, boxes 1 and 2 set bits 4 and 5, box 3 clears bit 6,
    // and hidden boxes 4 and 5 leave bits 7 and 8, giving 0x01B0.
    const std::optional<bool> hidden;
    struct Case {
        const char* what;
        uint32_t held;
        P247_Controls controls;
        uint32_t expected;
    };
    const Case cases[] = {
        {"all five boxes, X and U", 0x0000, {{true, false, true, false, true}, 2, 2}, 0x2152},
        {"bits 9-11 kept", 0x0E00, {{false, false, false, false, false}, 0, 0}, 0x0E00},
        {"bits above 15 kept", 0xABCD0000u, {{true, true, true, true, true}, 1, 1}, 0xABCD11F1u},
        {"boxes cleared", 0x01F0, {{false, false, false, false, false}, 0, std::nullopt}, 0x0000},
        // Three notches and no "Manual" box: every notch's bit stays as held.
        {"hidden boxes keep their bits", 0x0150, {{hidden, hidden, hidden, hidden, hidden}, 1, std::nullopt}, 0x0151},
        {"hidden boxes 4 and 5", 0x0180, {{true, true, false, hidden, hidden}, 0, std::nullopt}, 0x01B0},
        // No U digit on the model: U is none and bits 12-15 pass through.
        {"no U digit", 0x3000, {{false, false, false, false, false}, 2, std::nullopt}, 0x3002},
        {"U chosen", 0x3000, {{false, false, false, false, false}, 0, 2}, 0x2000},
        // A digit no item stands for keeps its value until an item is chosen.
        {"X without an item", 0x0007, {{false, false, false, false, false}, std::nullopt, std::nullopt}, 0x0007},
        {"X chosen over 7", 0x0007, {{false, false, false, false, false}, 1, std::nullopt}, 0x0001},
        // Items outside the groups' items never reach the neighbouring bits.
        {"X item 3", 0x0000, {{false, false, false, false, false}, 3, std::nullopt}, 0x0000},
        {"X item 16", 0x0009, {{false, false, false, false, false}, 16, std::nullopt}, 0x0009},
        {"U item -1", 0x2000, {{false, false, false, false, false}, 0, -1}, 0x2000},
        {"U item 17", 0x1000, {{false, false, false, false, false}, 0, 17}, 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compose_P247(c.held, c.controls), c.expected);
    }
}

TEST(HelperNotchRules, SplitThenComposeGivesTheValueBack)
{
    // The values include digits without an item (0x0105, 0x3003) and set bits outside the controls
    // (0x1E40, 0x80000E92), which come back only if composing starts from the held value.
    for (uint32_t v : {0x0000u, 0x0012u, 0x21F1u, 0x1E40u, 0x0105u, 0x3003u, 0xFFFFFFFFu, 0x80000E92u}) {
        const P247_Fields f = Split_P247(v);
        P247_Controls c;
        for (int k = 0; k < Notch_Count; ++k) c.manual[size_t(k)] = f.manual[size_t(k)];
        c.x = f.x;
        c.u = f.u;
        EXPECT_EQ(Compose_P247(v, c), v) << std::hex << v;
    }
}

TEST(HelperNotchRules, RandomControlStatesKeepTheBitsNoControlStandsFor)
{
    // The fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(47);
    std::uniform_int_distribution<uint32_t> any;
    // Items run past both ends of the lists, so refused choices are drawn as well as valid ones. A
    // state is 0 for cleared, 1 for checked and 2 for hidden or not chosen.
    std::uniform_int_distribution<int> item(-3, 20), state(0, 2);
    for (int n = 0; n < 5000; ++n) {
        const uint32_t held = any(rng);
        P247_Controls c;
        // Collects the bits that this control state may change; all others must equal the held
        // value.
        uint32_t touched = 0;
        for (int k = 1; k <= Notch_Count; ++k) {
            const int s = state(rng);
            if (s == 2) continue;   // hidden box
            c.manual[size_t(k - 1)] = s == 1;
            touched |= 1u << Manual_Bit(k);
        }
        if (state(rng) != 2) c.x = item(rng);
        if (state(rng) != 2) c.u = item(rng);
        // An item outside its list is not counted as touched, so the mask check below then demands
        // that its digit is unchanged.
        if (c.x && *c.x >= 0 && *c.x < X_Items) touched |= 0x000F;
        if (c.u && *c.u >= 0 && *c.u < U_Items) touched |= 0xF000;
        const uint32_t v = Compose_P247(held, c);
        ASSERT_EQ(v & ~touched, held & ~touched) << std::hex << held;
        for (int k = 1; k <= Notch_Count; ++k)
            if (c.manual[size_t(k - 1)]) {
                ASSERT_EQ((v >> Manual_Bit(k)) & 1u, *c.manual[size_t(k - 1)] ? 1u : 0u);
            }
        // The mask has these bits only when X held a valid item, so the optional has a value here.
        // The same goes for U below.
        if (touched & 0x000F) {
            ASSERT_EQ(v & 0xFu, uint32_t(*c.x));
        }
        if (touched & 0xF000) {
            ASSERT_EQ((v >> 12) & 0xFu, uint32_t(*c.u));
        }
    }
}
