// The full-closed loop and fieldbus pages' rules without a window: digits composed with
// every other bit held, a control without a choice (-1) keeping its digit, and what a
// drive word shows.
#include "param/Fieldbus_Page_Rules.h"
#include "param/Full_Closed_Loop_Rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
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

// ---- the fieldbus page ----
namespace fb = fieldbus_page;

TEST(FieldbusRules, P3001AndP5003ComposeTheirDigitsAndP3001DropsTheHighWord)
{
    struct Case {
        uint32_t value;
        int x, z;
        bool canopen;
        uint32_t expected;
    };
    for (const Case& c : {Case{0x12345203u, 1, 4, true, 0x00005401u}, Case{0x12345203u, 1, 4, false, 0x00005201u},
                          Case{0xFFFFFFFFu, 0, 0, true, 0x0000F0F0u}, Case{0xFFFFFFFFu, 0, 0, false, 0x0000FFF0u},
                          // Without a choice a digit keeps its bits; the high word still goes.
                          Case{0xABCD5203u, -1, 2, true, 0x00005203u}, Case{0xABCD5203u, 5, -1, true, 0x00005205u}})
        EXPECT_EQ(fb::Compose_P3001(c.value, c.x, c.z, c.canopen), c.expected) << std::hex << c.value;
    EXPECT_EQ(fb::Compose_P5003_B(0xFFFFFFFFu, 2), 0xFF2FFFFFu);
    EXPECT_EQ(fb::Compose_P5003_B(0x00000000u, 15), 0x00F00000u);
    EXPECT_EQ(fb::Compose_P5003_B(0x12A45678u, -1), 0x12A45678u);
}

TEST(FieldbusRules, WholeValuesWithoutAChoiceAreRefused)
{
    EXPECT_EQ(fb::Whole_Value(-1), std::nullopt);
    EXPECT_EQ(fb::Whole_Value(0), 0);
    EXPECT_EQ(fb::Whole_Value(8), 8);
    EXPECT_EQ(fb::No_Choice_Text("P3.049"), "P3.049 : no item is chosen");
    EXPECT_EQ(fb::Shown_Item(0x12345203u, 0, 6), 3);
    EXPECT_EQ(fb::Shown_Item(0x12345263u, 8, 5), 2);
    EXPECT_EQ(fb::Shown_Item(0x0000000Cu, 0, 9), -1);
    EXPECT_EQ(fb::Shown_Item(0x00F00000u, 20, 16), 15);
    EXPECT_TRUE(fb::Shows_Stop(0x0002));
    EXPECT_FALSE(fb::Shows_Stop(0x0010));
}

TEST(FieldbusRules, CardStatusAndListTexts)
{
    EXPECT_EQ(fb::Card_Status_Text(0), "[0] No error!");
    EXPECT_FALSE(fb::Card_Status_Is_Error(0));
    EXPECT_EQ(fb::Card_Status_Text(83), "[83][ECrF] Reset Mk7-CM to default setting ");
    EXPECT_EQ(fb::Card_Status_Text(86),
              "[86][ECiP] IP configuration error:\t- Default Gateway address must match subnet of IP address or be set "
              "to 0.0.0.0\t- no IP or IP duplicate.");
    EXPECT_EQ(fb::Card_Status_Text(82), "[82] unknown code!");
    EXPECT_EQ(fb::Card_Status_Text(-1), "[-1] unknown code!");
    EXPECT_TRUE(fb::Card_Status_Is_Error(82));
    EXPECT_EQ(fb::P5003_Item_Text(5, "600", "P5.025"), "AC05 : 600(P5.025)");
    EXPECT_EQ(fb::P5003_Item_Text(15, "1", "P5.035"), "AC15 : 1(P5.035)");
}

TEST(FieldbusRules, OctetsAreCheckedWholeWithTheFirstFailureNamed)
{
    std::array<std::string, 12> t = {"192", "168", "1", "1", "255", "255", "255", "0", "0", "0", "0", "0"};
    fb::Octet_Check c = fb::Check_Octets(t);
    ASSERT_TRUE(c.values);
    EXPECT_EQ((*c.values)[1], 168);
    struct Bad {
        size_t at;
        const char* text;
        const char* error;
    };
    for (const Bad& b : {Bad{0, "256", "IP Address range : 0~255"}, Bad{3, "-1", "IP Address range : 0~255"},
                         Bad{4, "300", "Net Mask range : 0~255"}, Bad{11, "1000", "Gateway range : 0~255"}}) {
        auto bad = t;
        bad[b.at] = b.text;
        c = fb::Check_Octets(bad);
        EXPECT_FALSE(c.values);
        EXPECT_EQ(c.error, b.error);
    }
    auto empty = t;
    empty[7] = "";
    c = fb::Check_Octets(empty);
    EXPECT_FALSE(c.values);
    EXPECT_FALSE(c.error.empty());
    const fb::Int_Check i = fb::Check_Int(" 800 ", 0, 65535, "P3.067");
    EXPECT_EQ(i.value, 800);
    EXPECT_EQ(fb::Check_Int("70000", 0, 65535, "P3.067").error, "P3.067 : Out of range! (0 ~ 65535)");
    EXPECT_FALSE(fb::Check_Int("", 0, 65535, "P3.067").value);
}
