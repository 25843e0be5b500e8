// The setting helper's group-5 page without a window: every served parameter's value split
// into its lists, radio groups, check boxes and edits and composed back; the homing
// choices that disable P5.004's Y and Z; P5.059's U digit that its box cannot show; the
// refused numbers of the U and CBA edits; and the bits no control stands for carried
// through any control state.
#include "param/Helper_Page_G5_Rules.h"

#include <gtest/gtest.h>

#include <random>

using namespace helper_g5;

TEST(HelperPageG5Rules, P503ListsShowTheAcEntriesAndComposeEveryDigit)
{
    EXPECT_EQ(P503_Item_Text(3, 200, "P5.023"), "AC 3 : 200 (P5.023)");
    EXPECT_EQ(P503_Item_Text(15, -7, "P5.035"), "AC15 : -7 (P5.035)");
    EXPECT_EQ(Split_P503(0x76543210), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Split_P503(0xFEDCBA98), (std::array<int, 8>{8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(Compose_P503(0x76543210, {7, 1, 2, 3, 4, 5, 6, 15}), 0xF6543217u);
    EXPECT_EQ(Compose_P503(0x76543210, {-1, -1, -1, -1, -1, -1, -1, -1}), 0x76543210u);
}

TEST(HelperPageG5Rules, P504HomingChoicesDisableAndZeroYAndZ)
{
    struct Case {
        const char* what;
        uint32_t shown;
        P504_Lists before;   // the lists as the user left them (x the new choice)
        P504_Lists after;    // once the handler followed X
        uint32_t composed;
    };
    const Case cases[] = {
        {"item 8 disables and clears Y and Z", 0x0123, {8, 2, 1}, {8, -1, -1, false, false}, 0x0008},
        {"item 4 with Z unselected takes Z item 0", 0x0008, {4, -1, -1, false, false}, {4, -1, 0, false, true},
         0x0004},
        {"item 2 offers both again, each from item 0", 0x0008, {2, -1, -1, false, false}, {2, 0, 0, true, true},
         0x0002},
        {"item 0 keeps Y, drops Z", 0x0112, {0, 1, 1}, {0, 1, -1, true, false}, 0x0010},
        {"item 5 keeps Z, drops Y", 0x0112, {5, 1, 1}, {5, -1, 1, false, true}, 0x0105},
        // A shown Y of 7 has no item: it keeps showing nothing and keeps its bits.
        {"a Y without an item is kept", 0x0072, {3, -1, 0}, {3, -1, 0, true, true}, 0x0073},
        // ... but a method that needs no Y writes 0 for it.
        {"a Y without an item becomes 0 for item 8", 0x0072, {8, -1, 0}, {8, -1, -1, false, false}, 0x0008},
        // Bits above Z are carried.
        {"upper bits are carried", 0xABC01002, {9, 1, 1}, {9, 1, 1, true, true}, 0xABC01119},
    };
    for (const Case& c : cases) {
        const P504_Lists a = Follow_P504(c.shown, c.before);
        EXPECT_EQ(a.x, c.after.x) << c.what;
        EXPECT_EQ(a.y, c.after.y) << c.what;
        EXPECT_EQ(a.z, c.after.z) << c.what;
        EXPECT_EQ(a.y_enabled, c.after.y_enabled) << c.what;
        EXPECT_EQ(a.z_enabled, c.after.z_enabled) << c.what;
        EXPECT_EQ(Compose_P504(c.shown, a), c.composed) << c.what;
    }
    // The split leaves the enabled states as the last change set them.
    const P504_Lists s = Split_P504(0x0123, {-1, -1, -1, false, true});
    EXPECT_EQ(s.x, 3);
    EXPECT_EQ(s.y, 2);
    EXPECT_EQ(s.z, 1);
    EXPECT_FALSE(s.y_enabled);
    EXPECT_TRUE(s.z_enabled);
    EXPECT_EQ(Split_P504(0x055B, {}).x, -1);
}

TEST(HelperPageG5Rules, P515AndP598ComposeTheirChoices)
{
    EXPECT_EQ(Split_P515(0x10).x, 0);
    EXPECT_EQ(Split_P515(0x10).y, 1);
    EXPECT_EQ(Split_P515(0x25).x, -1);
    EXPECT_EQ(Compose_P515(0x10, {1, 0}), 0x01u);
    EXPECT_EQ(Compose_P515(0xFF25, {-1, 1}), 0xFF15u);

    EXPECT_EQ(Split_P598(0xEDA0), (std::array<int, 4>{0, 10, 13, -1}));
    EXPECT_EQ(Compose_P598(0xEDA0, {1, 10, 13, -1}), 0xEDA1u);
    EXPECT_EQ(Compose_P598(0x12340000, {13, 12, 11, 1}), 0x12341BCDu);
}

TEST(HelperPageG5Rules, P539UEditRefusesNumbersBeyondItsDigit)
{
    const P539_Controls s = Split_P539(0x9215);
    EXPECT_EQ(s.x, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(s.y, 1);
    EXPECT_EQ(s.z, -1);   // Z = 2 has no item
    EXPECT_EQ(s.u, "9");

    struct Case {
        const char* u;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"3", 0x3215u}, {"15", 0xF215u}, {" 0 ", 0x0215u}, {"16", std::nullopt}, {"-1", std::nullopt},
        {"", std::nullopt}, {"x", std::nullopt},
    };
    for (const Case& c : cases) {
        P539_Controls k = s;
        k.u = c.u;
        const Edit_Composed r = Compose_P539(0x9215, k);
        EXPECT_EQ(r.value, c.value) << c.u;
        EXPECT_EQ(r.refused, !c.value) << c.u;
    }
    P539_Controls k = s;
    k.x = {false, true, true, true};
    k.y = 3;
    EXPECT_EQ(Compose_P539(0xABCD9215, k).value, 0xABCD923Eu);
}

TEST(HelperPageG5Rules, P559KeepsAUAboveOneUntilItsBoxChangesAndRefusesCbaBeyond12Bits)
{
    const P559_Controls s = Split_P559(0x0FFF3521);
    EXPECT_EQ(s.x, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(s.y, 2);
    EXPECT_EQ(s.z, -1);
    EXPECT_TRUE(s.u1);
    EXPECT_TRUE(s.u_kept);
    EXPECT_EQ(s.cba, "4095");
    // Composed unchanged: U = 3 survives.
    EXPECT_EQ(Compose_P559(0x0FFF3521, s).value, 0x0FFF3521u);
    // The user unchecks the box: U = 0; checks it again: U = 1.
    P559_Controls k = s;
    k.u_kept = false;
    k.u1 = false;
    EXPECT_EQ(Compose_P559(0x0FFF3521, k).value, 0x0FFF0521u);
    k.u1 = true;
    EXPECT_EQ(Compose_P559(0x0FFF3521, k).value, 0x0FFF1521u);

    EXPECT_FALSE(Split_P559(0x1000).u_kept);
    EXPECT_FALSE(Split_P559(0x0000).u1);

    struct Case {
        const char* cba;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"1", 0xF0013521u}, {"4095", 0xFFFF3521u}, {"0", 0xF0003521u}, {"4096", std::nullopt},
        {"65536", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        P559_Controls m = Split_P559(0xF0053521);
        m.cba = c.cba;
        const Edit_Composed r = Compose_P559(0xF0053521, m);
        EXPECT_EQ(r.value, c.value) << c.cba;   // bits 28-31 are carried
        EXPECT_EQ(r.refused, !c.value) << c.cba;
    }
}

TEST(HelperPageG5Rules, P588DisengageBoxesAndPrPathList)
{
    const int ba8 = P588_BA_Items(8);
    EXPECT_EQ(ba8, 9);
    EXPECT_EQ(P588_BA_Items(0), 1);
    EXPECT_EQ(P588_BA_Items(-5), 1);
    EXPECT_EQ(P588_BA_Items(1000), 256);   // no item beyond what bits 16-23 hold

    struct Case {
        uint32_t value;
        bool u0, u1, u2, u8;
        int u2_item;
        int ba;
    };
    const Case cases[] = {
        {0x36000, false, false, true, false, 2, 3},
        {0x5000, false, true, true, false, 1, 0},
        {0x0000, true, false, false, false, -1, 0},
        {0x8000, false, false, false, true, -1, 0},
        {0xF000, false, true, true, true, 2, 0},
        {0x92000, false, false, true, false, 0, -1},   // PR path 9 of 8: nothing shown
    };
    for (const Case& c : cases) {
        P588_Controls k = Split_P588(c.value, ba8);
        EXPECT_EQ(k.u0, c.u0) << std::hex << c.value;
        EXPECT_EQ(k.u1, c.u1) << std::hex << c.value;
        EXPECT_EQ(k.u2, c.u2) << std::hex << c.value;
        EXPECT_EQ(k.u8, c.u8) << std::hex << c.value;
        EXPECT_EQ(k.u2_item, c.u2_item) << std::hex << c.value;
        EXPECT_EQ(k.ba, c.ba) << std::hex << c.value;
        Enable_P588(k);
        EXPECT_EQ(Compose_P588(c.value, k, ba8), c.value) << std::hex << c.value;
    }

    // "Do not disengage" clears and disables the others; the offset box its choice.
    P588_Controls k = Split_P588(0xF000, ba8);
    k.u0 = true;
    P588_Enabled e = Enable_P588(k);
    EXPECT_FALSE(e.u_boxes);
    EXPECT_FALSE(e.u2_group);
    EXPECT_FALSE(k.u1 || k.u2 || k.u8);
    EXPECT_EQ(k.u2_item, -1);
    EXPECT_EQ(Compose_P588(0xF000, k, ba8), 0x0000u);
    k.u0 = false;
    k.u2 = true;   // checked again, no choice yet: adds nothing
    e = Enable_P588(k);
    EXPECT_TRUE(e.u_boxes);
    EXPECT_TRUE(e.u2_group);
    EXPECT_EQ(Compose_P588(0xF000, k, ba8), 0x0000u);
    k.u2_item = 1;
    k.u8 = true;
    EXPECT_EQ(Compose_P588(0xF000, k, ba8), 0xC000u);

    // Bit 3 and bits 24-31 have no control; X0-X2, Y, Z and the path list their own.
    P588_Controls m = Split_P588(0xAB036F8F, ba8);
    m.x = {0, 0, 1};
    m.y = 6;
    m.z = 2;
    m.ba = 8;
    EXPECT_EQ(Compose_P588(0xAB036F8F, m, ba8), 0xAB08626Cu);
}

TEST(HelperPageG5Rules, ShowingAndComposingUnchangedGivesTheShownValueAndUntouchedBitsSurvive)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> word;
    std::uniform_int_distribution<int> pos(-2, 17);
    std::bernoulli_distribution coin;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = word(rng);
        EXPECT_EQ(Compose_P503(v, Split_P503(v)), v);
        const P504_Lists l = Split_P504(v, {});
        EXPECT_EQ(Compose_P504(v, l) & 0xFFFFF000u, v & 0xFFFFF000u);
        EXPECT_EQ(Compose_P504(v, {pos(rng), pos(rng), pos(rng)}) & 0xFFFFF000u, v & 0xFFFFF000u);
        EXPECT_EQ(Compose_P515(v, Split_P515(v)), v);
        EXPECT_EQ(Compose_P515(v, {pos(rng), pos(rng)}) & 0xFFFFFF00u, v & 0xFFFFFF00u);
        EXPECT_EQ(Compose_P539(v, Split_P539(v)).value, v);
        EXPECT_EQ(Compose_P559(v, Split_P559(v)).value, v);
        P559_Controls c = Split_P559(v);
        c.x = {coin(rng), coin(rng), coin(rng), coin(rng)};
        c.u1 = coin(rng);
        c.u_kept = coin(rng);
        c.y = pos(rng);
        EXPECT_EQ(*Compose_P559(v, c).value & 0xF0000000u, v & 0xF0000000u);
        for (int paths : {0, 8, 99, 255, 300}) {
            const int n = P588_BA_Items(paths);
            P588_Controls k = Split_P588(v, n);
            Enable_P588(k);
            EXPECT_EQ(Compose_P588(v, k, n), v) << std::hex << v << " " << paths;
            k.x = {pos(rng), pos(rng), pos(rng)};
            k.ba = pos(rng) * 20;
            k.u0 = coin(rng);
            k.u2_item = pos(rng);
            EXPECT_EQ(Compose_P588(v, k, n) & 0xFF000008u, v & 0xFF000008u);
        }
        EXPECT_EQ(Compose_P598(v, Split_P598(v)), v);
        EXPECT_EQ(Compose_P598(v, {pos(rng), pos(rng), pos(rng), pos(rng)}) & 0xFFFF0000u, v & 0xFFFF0000u);
    }
}
