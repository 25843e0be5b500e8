// The setting helper's communication page (group 3) and group-8 page without a window:
// every served parameter's value split into list, radio and edit positions and composed
// back, the drive kinds that hide fields, the refused digit edits, and the bits no
// control stands for carried through any control state.
#include "param/Helper_Page_G3_Rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace helper_g3;

namespace {

constexpr Drive_Kind Gen1{false, false}, Gen2{false, true}, Hux{true, true};

// Digits 0, 1 and 2 of P3.001 / P3.002 as masks, for the carried-bits checks.
constexpr uint32_t Dig(int n) { return 0xFu << (4 * n); }

} // namespace

TEST(HelperPageRules, SharedItemAndEditReadsRefuseWhatNoControlCanShow)
{
    using namespace helper_page;
    EXPECT_EQ(Item_Of(0, 3), 0);
    EXPECT_EQ(Item_Of(2, 3), 2);
    EXPECT_EQ(Item_Of(3, 3), -1);
    EXPECT_EQ(Item_Of(0, 0), -1);
    EXPECT_EQ(Item_Of(0xFFFFFFFFu, INT_MAX), -1);
    EXPECT_EQ(Chosen(1, 2), std::optional<uint32_t>(1));
    EXPECT_EQ(Chosen(-1, 2), std::nullopt);
    EXPECT_EQ(Chosen(2, 2), std::nullopt);
    EXPECT_EQ(Chosen(INT_MIN, 2), std::nullopt);

    struct Case {
        const char* text;
        Field field;
        std::optional<uint32_t> number;
    };
    const Case cases[] = {
        {"15", Digit(0), 15u},
        {" 7 ", Digit(3), 7u},
        {"0xF", Digit(1), 15u},
        {"16", Digit(0), std::nullopt},   // one past the digit
        {"-1", Digit(0), std::nullopt},
        {"", Digit(0), std::nullopt},
        {"1.5", Digit(0), std::nullopt},
        {"abc", Digit(0), std::nullopt},
        {"4095", Bits(16, 27), 4095u},
        {"4096", Bits(16, 27), std::nullopt},
        {"4294967295", Bits(0, 31), 0xFFFFFFFFu},
        {"4294967296", Bits(0, 31), std::nullopt},
        {"99999999999999999999999", Digit(0), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Field_Number(c.text, c.field), c.number) << c.text;
}

TEST(HelperPageG3Rules, DriveKindFollowsTheIdentity)
{
    EXPECT_TRUE(Kind_Of(0x30005, true).hux);
    EXPECT_FALSE(Kind_Of(0x30007, true).hux);
    EXPECT_FALSE(Kind_Of(0x50005, true).hux);   // another product kind of series 5
    EXPECT_TRUE(Kind_Of(0x30007, true).not_gen1);
    EXPECT_FALSE(Kind_Of(0x30002, false).not_gen1);
}

TEST(HelperPageG3Rules, P301ShownDigitsReplaceTheirOwnBitsByDriveKind)
{
    struct Case {
        uint32_t shown;
        Drive_Kind kind;
        P301_Items split;     // what the lists show
        P301_Items chosen;    // the lists after the user's change
        uint32_t composed;
    };
    const Case cases[] = {
        // "3 : 38400" and "2 : 500 Kbit/s"; choosing "5 : 115200".
        {0x0203, Gen2, {3, 0, 2}, {5, 0, 2}, 0x0205},
        {0x0203, Gen2, {3, 0, 2}, {3, 0, 4}, 0x0403},
        // Series types 1 to 3 show only X: Z is kept whatever its hidden list holds.
        {0x0203, Gen1, {3, 0, 2}, {5, 0, 0}, 0x0205},
        // A Y digit off Hux is carried.
        {0x0073, Gen2, {3, -1, 0}, {1, 4, 0}, 0x0071},
        // Hux: each digit its own bits, X + 16 * Y.
        {0x0021, Hux, {1, 2, 0}, {1, 5, 0}, 0x0051},
        {0x0021, Hux, {1, 2, 0}, {4, 2, 0}, 0x0024},
        // Digits without an item keep their bits; upper bits are carried.
        {0xABCD0F09, Gen2, {-1, 0, -1}, {-1, -1, -1}, 0xABCD0F09},
        {0xABCD0F09, Gen2, {-1, 0, -1}, {2, -1, -1}, 0xABCD0F02},
        {0xABCD0F09, Hux, {-1, 0, -1}, {-1, 3, 1}, 0xABCD0139},
    };
    for (const Case& c : cases) {
        const P301_Items s = Split_P301(c.shown);
        EXPECT_EQ(s.x, c.split.x) << std::hex << c.shown;
        EXPECT_EQ(s.y, c.split.y) << std::hex << c.shown;
        EXPECT_EQ(s.z, c.split.z) << std::hex << c.shown;
        EXPECT_EQ(Compose_P301(c.shown, c.kind, c.chosen), c.composed) << std::hex << c.shown;
    }
}

TEST(HelperPageG3Rules, P302AndP303ComposeTheirShownDigitsOnly)
{
    EXPECT_EQ(Split_P302(0x0086).x, 6);
    EXPECT_EQ(Split_P302(0x0086).y, 8);
    EXPECT_EQ(Split_P302(0x0099).x, -1);   // no ninth item
    EXPECT_EQ(Compose_P302(0x0086, Gen2, {7, 0}), 0x0087u);
    EXPECT_EQ(Compose_P302(0x0086, Gen1, {7, 0}), 0x0087u);
    EXPECT_EQ(Compose_P302(0x0086, Hux, {7, 0}), 0x0007u);
    EXPECT_EQ(Compose_P302(0xF0A9, Hux, {-1, -1}), 0xF0A9u);

    EXPECT_EQ(Split_P303(0x10), 0);
    EXPECT_EQ(Split_P303(0x11), 1);
    EXPECT_EQ(Split_P303(0x12), -1);
    EXPECT_EQ(Compose_P303(0x10, 1), 0x11u);
    EXPECT_EQ(Compose_P303(0x12, -1), 0x12u);
    EXPECT_EQ(Compose_P303(0x12, 2), 0x12u);   // no such item: nothing composed
}

TEST(HelperPageG3Rules, P309DigitsAreDecimalEditsAndRefuseWhatFourBitsCannotHold)
{
    EXPECT_EQ(Split_P309(0x4321), (std::array<std::string, 4>{"1", "2", "3", "4"}));
    EXPECT_EQ(Split_P309(0xFFFF0FA0), (std::array<std::string, 4>{"0", "10", "15", "0"}));

    struct Case {
        std::array<std::string_view, 4> texts;
        std::optional<uint32_t> value;
        std::array<bool, 4> refused;
    };
    const Case cases[] = {
        {{"1", "2", "3", "4"}, 0x4321u, {}},
        {{"15", "2", "3", "4"}, 0x432Fu, {}},
        {{" 0x5 ", "2", "3", "4"}, 0x4325u, {}},
        {{"0", "0", "0", "0"}, 0x0000u, {}},
        // 16 does not carry into D: refused, nothing composed.
        {{"16", "2", "3", "4"}, std::nullopt, {true, false, false, false}},
        {{"1", "-1", "3", "4"}, std::nullopt, {false, true, false, false}},
        {{"1", "2", "", "abc"}, std::nullopt, {false, false, true, true}},
        {{"1", "2", "3", "99999999999999999999"}, std::nullopt, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        const P309_Result r = Compose_P309(0x4321, c.texts);
        EXPECT_EQ(r.value, c.value) << c.texts[0] << "," << c.texts[1] << "," << c.texts[2] << "," << c.texts[3];
        EXPECT_EQ(r.refused, c.refused) << c.texts[0];
    }
    // Bits above the four digits are carried.
    EXPECT_EQ(Compose_P309(0x12340000, {"1", "2", "3", "4"}).value, 0x12344321u);
}

TEST(HelperPageG3Rules, P318KeepsTheReservedDigits)
{
    const P318_Items s = Split_P318(0x01010251);
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(s.z, 2);
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(s.c, 1);
    EXPECT_EQ(Compose_P318(0x01010251, {0, 2, 1, 1}), 0x01010250u);
    EXPECT_EQ(Compose_P318(0x01010251, {1, 0, 0, 0}), 0x00000051u);
    // Z = 5 has no item: kept until the user chooses one.
    EXPECT_EQ(Split_P318(0x00000500).z, -1);
    EXPECT_EQ(Compose_P318(0xF5F5F5F5, {-1, -1, -1, -1}), 0xF5F5F5F5u);
    EXPECT_EQ(Compose_P318(0xF5F5F5F5, {1, 2, 0, 1}), 0xF1F0F2F1u);
}

TEST(HelperPageG3Rules, ShowingAndComposingUnchangedGivesTheShownValueAndUntouchedBitsSurvive)
{
    std::mt19937 rng(47);
    std::uniform_int_distribution<uint32_t> word;
    std::uniform_int_distribution<int> pos(-2, 17);
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = word(rng);
        for (Drive_Kind k : {Gen1, Gen2, Hux}) {
            EXPECT_EQ(Compose_P301(v, k, Split_P301(v)), v);
            EXPECT_EQ(Compose_P302(v, k, Split_P302(v)), v);
            // Whatever the lists hold, only the shown digits change.
            const uint32_t shown_mask = Dig(0) | (k.hux ? Dig(1) : 0) | (k.not_gen1 ? Dig(2) : 0);
            EXPECT_EQ(Compose_P301(v, k, {pos(rng), pos(rng), pos(rng)}) & ~shown_mask, v & ~shown_mask);
            const uint32_t p302_mask = Dig(0) | (k.hux ? Dig(1) : 0);
            EXPECT_EQ(Compose_P302(v, k, {pos(rng), pos(rng)}) & ~p302_mask, v & ~p302_mask);
        }
        EXPECT_EQ(Compose_P303(v, Split_P303(v)), v);
        EXPECT_EQ(Compose_P303(v, pos(rng)) & ~Dig(0), v & ~Dig(0));
        const auto t = Split_P309(v);
        EXPECT_EQ(Compose_P309(v, {t[0], t[1], t[2], t[3]}).value, v);
        EXPECT_EQ(Compose_P318(v, Split_P318(v)), v);
        const uint32_t p318_mask = Dig(0) | Dig(2) | Dig(4) | Dig(6);
        EXPECT_EQ(Compose_P318(v, {pos(rng), pos(rng), pos(rng), pos(rng)}) & ~p318_mask, v & ~p318_mask);
    }
}

TEST(HelperPageG8Rules, P805StandsForTheWholeValueAndP803ComposesNothing)
{
    using namespace helper_g8;
    struct Case {
        uint32_t value;
        int item;
    };
    const Case shown[] = {{2, 0}, {4, 2}, {10, 8}, {11, 9}, {1, -1}, {0, -1}, {12, -1}, {0x1000A, -1},
                          {0xFFFFFFFF, -1}};
    for (const Case& c : shown) EXPECT_EQ(Split_P805(c.value), c.item) << c.value;
    // "[04]:16" composes 4, whatever the shown value held.
    EXPECT_EQ(Compose_P805(10, 2), 4u);
    EXPECT_EQ(Compose_P805(0x1000A, 0), 2u);
    EXPECT_EQ(Compose_P805(0x1000A, 9), 11u);
    // Nothing chosen: the shown value stands.
    EXPECT_EQ(Compose_P805(1, -1), 1u);
    EXPECT_EQ(Compose_P805(1, 10), 1u);

    EXPECT_EQ(Split_P803(0), 0);
    EXPECT_EQ(Split_P803(1), 1);
    EXPECT_EQ(Split_P803(2), -1);
    EXPECT_FALSE(P803_Shows_Sine(0));
    EXPECT_TRUE(P803_Shows_Sine(1));
    EXPECT_TRUE(P803_Shows_Sine(-1));
}
