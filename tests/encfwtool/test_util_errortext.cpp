// Result-code texts: the number of texts in each group, chosen texts of each group, the
// context put in by plain substitution, and the default for every code without a text.
#include "public/general/PublicTool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text_of(int32_t code, const std::string& context = "ctx")
{
    PublicTool t;
    std::string s = "left over from before";
    EXPECT_TRUE(t.GetErrorText(code, context, s));
    return s;
}

bool has_text(int32_t code) { return text_of(code).rfind("Unknown Mistake ", 0) != 0; }

TEST(PublicToolErrorText, EachGroupHoldsItsNumberOfTexts)
{
    struct Group {
        int32_t first, last;
        int texts;
    };
    const Group groups[] = {
        {0, 0, 1},       {1, 62, 61},      {101, 161, 59},   {201, 204, 4},   {401, 458, 58},
        {600, 623, 24},  {700, 706, 7},    {1000, 1001, 2},  {1201, 1211, 11}, {2000, 2000, 1},
        {2001, 2013, 13}, {2100, 2100, 1}, {2200, 2220, 21}, {3000, 3000, 1},
    };
    int total = 0;
    for (const auto& g : groups) {
        int n = 0;
        for (int32_t c = g.first; c <= g.last; ++c) n += has_text(c) ? 1 : 0;
        EXPECT_EQ(n, g.texts) << g.first << " to " << g.last;
        total += n;
    }
    int all = 0;
    for (int32_t c = -10; c <= 3100; ++c) all += has_text(c) ? 1 : 0;
    EXPECT_EQ(all, total) << "a text outside the groups";
}

TEST(PublicToolErrorText, TextsOfEachGroup)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, "End"},
        {1, "Drive Open Error"},
        {3, "Drive Close Fail"},
        {6, "Drive Station Read Cmd Fail"},
        {13, "Drive Special Cmd Fail"},
        {34, "Drive Alarm Cmd Fail"},
        {62, "Drive Alarm Cmd Fail"},
        {30, "Read File BarCode Length Error"},
        {130, "Read File BarCode Length Error"},
        {31, "Read File BarCode Not Recognized"},
        {131, "Read File BarCode Not Recognized"},
        {53, "Clear Table Cmd Fail"},
        {153, "Clear Sin Table Cmd Fail"},
        {61, "Drive Station Set Cmd Fail"},
        {161, "Drive2 Station Set Cmd Fail"},
        {101, "Drive2 Open Error"},
        {159, "Drive2 File Motor Barcode And Motor Barcode Mismatch (Motor SN Error)"},
        {204, "PLC Node Error"},
        {407, "Read File Error"},
        {424, "Read Encoder Type Error(H216)"},
        {458, "Write File Error"},
        {600, "SF Cmd Fail"},
        {623, "Check Speed Fluctuation Calculation Error"},
        {706, "27Bit Table Error"},
        {1001, "Check CPLD Error"},
        {1211, "CMA Calibration Trigger(CCW) Result Error"},
        {2000, "Check Firmware Error"},
        {2001, "Boot Mode Cmd Error"},
        {2002, "Check Boot Mode Cmd Error"},
        {2003, "Repeat IDF0 Cmd Error"},
        {2004, "Send IDF0 Cmd Error"},
        {2005, "Send IDF0 Page Error"},
        {2006, "File Check Sum Error"},
        {2007, "Send IDF1 Cmd Error"},
        {2008, "Update Page Error"},
        {2009, "Send IDF0 Time Out"},
        {2010, "Switch Page Error"},
        {2011, "To Ram Error"},
        {2012, "Send IDF2 Cmd Error"},
        {2013, "Update Data Error"},
        {3000, "System Stop"},
        {2100, "ctx CMD Error"},
        {2200, "ctx Turn LowPass Error"},
        {2220, "ctx Thread Error"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.code), c.text) << c.code;
}

TEST(PublicToolErrorText, EveryOtherCodeGivesTheDefaultWithItsNumber)
{
    const int32_t codes[] = {14,  63,   100,  114,  160,  162,  205,  400,  459,  599,  624,  707,  999,
                             1002, 1200, 1212, 1999, 2014, 2099, 2101, 2199, 2221, 2999, 3001, -1,
                             INT32_MIN, INT32_MAX};
    for (int32_t c : codes) EXPECT_EQ(text_of(c), "Unknown Mistake " + std::to_string(c)) << c;
}

TEST(PublicToolErrorText, ContextIsPutInPlainlyAndNeverReadAsAFormat)
{
    EXPECT_EQ(text_of(2100, ""), " CMD Error");
    EXPECT_EQ(text_of(2213, "Step %s %d %n"), "Step %s %d %n Read Barcode Error");
    EXPECT_EQ(text_of(2205, "\xE6\xAD\xA5"), "\xE6\xAD\xA5 Clear Data Error");
    const std::string longContext(5000, 'x');
    EXPECT_EQ(text_of(2219, longContext), longContext + " Enc Status Error");
    EXPECT_EQ(text_of(2100, std::string("a\0b", 3)), std::string("a\0b CMD Error", 13));
    EXPECT_EQ(text_of(1, "ignored"), "Drive Open Error");   // only the step group takes it
}

} // namespace
