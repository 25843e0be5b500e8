// What the setting helper's pages share: numbers read from edits and language texts, and
// packed values taken apart and put together without touching the fields nobody changed.
#include "param/Helper_Page_Rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

using namespace helper_page;

TEST(HelperPageRules, NumbersFromEditsAndLanguageTexts)
{
    struct Case {
        const char* text;
        std::optional<int64_t> number, bracket, colon;
    };
    const Case cases[] = {
        {"12", 12, std::nullopt, std::nullopt},
        {"  -7 ", -7, std::nullopt, std::nullopt},
        {"+5", 5, std::nullopt, std::nullopt},
        {"0x1A", 26, std::nullopt, std::nullopt},
        {" 0XffFF ", 65535, std::nullopt, std::nullopt},
        {"0x", std::nullopt, std::nullopt, std::nullopt},
        {"0x1G", std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt, std::nullopt},
        {"0xFFFFFFFFFFFFFFFF", std::nullopt, std::nullopt, std::nullopt},
        {"[12] Speed", std::nullopt, 12, std::nullopt},
        {" [ 3 ]:b", std::nullopt, 3, std::nullopt},
        {"[-5] reverse", std::nullopt, -5, std::nullopt},
        {"[x] none", std::nullopt, std::nullopt, std::nullopt},
        {"[12 no close", std::nullopt, std::nullopt, std::nullopt},
        {"Bit3 [1]", std::nullopt, std::nullopt, std::nullopt},
        {"3: Axis 3", std::nullopt, std::nullopt, 3},
        {"[]", std::nullopt, std::nullopt, std::nullopt},
        {":", std::nullopt, std::nullopt, std::nullopt},
        {"A: 1.1 us", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse_Number(c.text), c.number);
        EXPECT_EQ(Bracket_Number(c.text), c.bracket);
        EXPECT_EQ(Colon_Number(c.text), c.colon);
    }
}

TEST(HelperPageRules, FieldsAreTakenAndPutWithoutSpill)
{
    EXPECT_EQ(Get(0x4321, Digit(0)), 0x1u);
    EXPECT_EQ(Get(0x4321, Digit(3)), 0x4u);
    EXPECT_EQ(Get(0x80000000u, Bit(31)), 1u);
    EXPECT_EQ(Get(0xFFFFFFFFu, Bits(0, 31)), 0xFFFFFFFFu);
    EXPECT_EQ(Put(0x4321, Digit(1), 0xA), 0x43A1u);
    // A number beyond the field's width never reaches its neighbours.
    EXPECT_EQ(Put(0x4321, Digit(1), 0x1F), 0x43F1u);
    EXPECT_EQ(Put(0, Bit(31), 1), 0x80000000u);
    EXPECT_EQ(Put(0x12345678, Bits(0, 31), 7), 7u);
    EXPECT_TRUE(Fits(Digit(0), 15));
    EXPECT_FALSE(Fits(Digit(0), 16));
    EXPECT_FALSE(Fits(Digit(0), -1));
    EXPECT_TRUE(Fits(Bits(0, 31), 0xFFFFFFFFLL));
    EXPECT_FALSE(Fits(Bits(0, 31), 0x100000000LL));
    EXPECT_EQ(Low32(-1), 0xFFFFFFFFu);
}

// A composition replaces only the fields whose control shows a value: for any shown value
// and any choice of fields, the untouched bits are the shown ones.
TEST(HelperPageRules, ACompositionKeepsTheBitsOfFieldsWithoutAValue)
{
    EXPECT_EQ(Compose(0xABCD, {{Digit(0), 3u}, {Digit(2), std::nullopt}}), 0xABC3u);
    EXPECT_EQ(Compose(0xABCD, {}), 0xABCDu);
    std::mt19937 rng(47);
    for (int n = 0; n < 2000; ++n) {
        const uint32_t shown = rng();
        const std::optional<uint32_t> x = rng() % 2 ? std::optional<uint32_t>(rng() % 16) : std::nullopt;
        const std::optional<uint32_t> b = rng() % 2 ? std::optional<uint32_t>(rng() % 2) : std::nullopt;
        const uint32_t v = Compose(shown, {{Digit(0), x}, {Bit(12), b}});
        const uint32_t touched = (x ? 0xFu : 0u) | (b ? 0x1000u : 0u);
        EXPECT_EQ(v & ~touched, shown & ~touched);
        if (x) {
            EXPECT_EQ(Get(v, Digit(0)), *x);
        }
        if (b) {
            EXPECT_EQ(Get(v, Bit(12)), *b);
        }
    }
}
