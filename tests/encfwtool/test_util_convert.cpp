// ConvertTool's text readers: the decimal readers give 0 for no number or one outside the
// 32-bit range (a 64-bit long must not widen it), the hex and plain readers clamp.
#include "public/general/ConvertTool.h"

#include <gtest/gtest.h>

namespace {

struct DecCase {
    const char* text;
    int32_t expected;
};

TEST(ConvertTool, DecimalReadersTakeTheLeadingNumberAndGiveZeroOutsideTheRange)
{
    const DecCase cases[] = {
        {"  42abc", 42},          {"-7", -7},
        {"+15", 15},              {"\t\n 8", 8},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", 0},        {"-2147483649", 0},   // one beyond: no value
        {"99999999999", 0},       {"abc", 0},
        {"", 0},                  {"-", 0},
        {"0x1F", 0},              {"12 34", 12},
    };
    ConvertTool t;
    for (const auto& c : cases) {
        EXPECT_EQ(t.TextToLong(c.text), c.expected) << "TextToLong \"" << c.text << '"';
        EXPECT_EQ(t.TextToInt(c.text), c.expected) << "TextToInt \"" << c.text << '"';
    }
}

TEST(ConvertTool, HexTextIsReadWithOrWithoutPrefixAndClamped)
{
    const DecCase cases[] = {
        {"1F", 31},         {"0x1F", 31},       {"1f", 31},        {"0X1f", 31},
        {"zz", 0},          {"", 0},            {"  -10", -16},    {"7fffffff", INT32_MAX},
        {"80000000", INT32_MAX},   {"-80000001", INT32_MIN},   {"FFFFFFFFFFFFFFFFFF", INT32_MAX},
        {"12g4", 0x12},
    };
    ConvertTool t;
    for (const auto& c : cases) EXPECT_EQ(t.HexTextToInt(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(t.HexTextToInt(nullptr), 0);
}

TEST(ConvertTool, PlainDecimalTextIsClamped)
{
    const DecCase cases[] = {
        {"-7", -7},     {"", 0},        {" 12x", 12},   {"x12", 0},
        {"3000000000", INT32_MAX},      {"-3000000000", INT32_MIN},
        {"99999999999999999999999", INT32_MAX},
    };
    ConvertTool t;
    for (const auto& c : cases) EXPECT_EQ(t.CStringToInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ConvertTool, JoinTextAppendsTheSecondText)
{
    ConvertTool t;
    EXPECT_EQ(t.JoinText("ab", "cd"), "abcd");
    EXPECT_EQ(t.JoinText("", ""), "");
    EXPECT_EQ(t.JoinText("\xC3\xA9", "x"), "\xC3\xA9x");
}

} // namespace
