// The channel item's samples and texts: reading the queue (float view, ranges, queues
// without buffer), the value, relative and hexadecimal texts with checked formats, copy
// assignment and the debug dump.
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scopemonitems.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Returns the bit pattern of a float as a number, the way a raw 32-bit sample arrives: 1.5f is
// 0x3FC00000, so the result is 1069547520. A double holds any 32-bit integer exactly, so no bit is
// lost. The memcpy reads the pattern without breaking the aliasing rules.
double bits_of(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return double(u);
}

// A queue of the given capacity holding the samples (value, tag) in order.
void fill(CSCP_CHITEM_II& ch, int capacity, const std::vector<std::pair<double, uint8_t>>& samples)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on. ASSERT macros also
    // need a function that returns void.
    ASSERT_TRUE(ch.DataQue->Create_Buffer(capacity));
    // The pairs are (value, tag), but Push_With_Tag takes the tag first. Both are numbers, so
    // swapped arguments would still compile.
    for (const auto& [v, t] : samples) ch.DataQue->Push_With_Tag(t, v);
}

TEST(Chitem_Samples, NewItemDefaults)
{
    CSCP_CHITEM_II ch;
    EXPECT_EQ(ch.nDataType, 1001);
    EXPECT_EQ(ch.asFormat, "%10.0f");
    EXPECT_TRUE(ch.Show);
    EXPECT_FALSE(ch.Used);
    EXPECT_EQ(ch.Scaler, 1.0);
    EXPECT_EQ(ch.nSampleHZK, -1);
    EXPECT_EQ(ch.dHZ_Tms, -1.0);
    EXPECT_EQ(ch.nColor, 0);
    EXPECT_EQ(ch.Max, 0.0);
    EXPECT_EQ(ch.min, 0.0);
    ASSERT_NE(ch.DataQue, nullptr);
    EXPECT_FALSE(ch.Is_Data_Exist());
    EXPECT_EQ(ch.Get_Current_Value_Text(), "");
    EXPECT_EQ(ch.Get_Value_Text(), "");
    EXPECT_EQ(ch.Get_Current_Value_Hex_Text(), "");
    // Reading an unused channel is not free of side effects: Get_Current_Value returns 0 and also
    // resets the stored 5.0 to 0.
    ch.dCurValue = 5.0;
    EXPECT_EQ(ch.Get_Current_Value(), 0);
    EXPECT_EQ(ch.dCurValue, 0.0);
}

TEST(Chitem_Samples, QueueWithoutBufferGivesZeroInvalidAndNoRange)
{
    // A new item already owns a queue object, but that queue has no storage until Create_Buffer is
    // called.
    CSCP_CHITEM_II ch;
    bool valid = true;
    EXPECT_EQ(ch.Get_Next_Data(valid), 0.0);
    EXPECT_FALSE(valid);
    valid = true;
    EXPECT_EQ(ch.Get_Next_Scaled_Data(valid), 0.0);
    EXPECT_FALSE(valid);
    // The odd start values show that a failed search leaves both outputs as they were.
    double lo = 7, hi = 8;
    EXPECT_FALSE(ch.Find_Max_Min(true, lo, hi));
    EXPECT_FALSE(ch.Find_Max_Min(false, lo, hi));
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 8);
    // Without any queue the out flag is left alone.
    ch.DataQue.reset();
    valid = true;
    EXPECT_EQ(ch.Get_Next_Data(valid), 0.0);
    EXPECT_TRUE(valid);
    EXPECT_FALSE(ch.Find_Max_Min(true, lo, hi));
}

TEST(Chitem_Samples, CursorOnASlotThatHoldsNoSampleReadsNothing)
{
    CSCP_CHITEM_II ch;
    fill(ch, 8, {{10, 1}, {20, 0}, {30, 1}});
    // A stale slot beyond the samples held.
    ch.DataQue->pData[3] = 99;
    // The slot gets a valid tag as well, so only the sample count can keep it from being read. If
    // it were read, the fourth result would be 198 and valid.
    ch.DataQue->pTag[3] = 1;
    ch.Scaler = 2;
    ch.DataQue->Seek(0);
    // With a scaler of 2 the samples 10, 20 and 30 read as 20, 40 and 60. The tag 0 on the second
    // clears the valid flag but not the value. Past the third sample each read gives 0 and
    // invalid, and the cursor does not wrap to the start.
    const std::vector<std::pair<double, bool>> expected = {{20, true}, {40, false}, {60, true}, {0, false}, {0, false}};
    for (const auto& [v, ok] : expected) {
        // Starts as the opposite of the expected flag, so the check passes only if the call writes
        // it.
        bool valid = !ok;
        EXPECT_EQ(ch.Get_Next_Scaled_Data(valid), v);
        EXPECT_EQ(valid, ok);
    }
}

TEST(Chitem_Samples, LargestAndSmallestOverRanges)
{
    // The first sample of a range seeds both results whatever its tag; later samples count only
    // when valid. Range 1..4 therefore sees 3, 9 and 7 and skips -2, while 3..3 gives -2 twice.
    // Both ends must lie within the samples held: 2..5 fails although sample 2 exists.
    struct Case {
        bool whole;
        int start, end;
        bool ok;
        double lo, hi;
    };
    // Samples 5 (invalid), 3, 9, -2 (invalid), 7.
    const Case cases[] = {
        {true, 0, 0, true, 3, 9},       // an invalid first sample still counts for both
        {false, 1, 4, true, 3, 9},      // the invalid -2 is skipped
        {false, 0, 0, true, 5, 5},
        {false, 3, 3, true, -2, -2},
        {false, 2, 1, true, 9, 9},      // start after end: sample start alone
        {false, 4, 4, true, 7, 7},
        {false, 5, 5, false, 0, 0},     // beyond the samples held
        {false, 2, 5, false, 0, 0},
        {false, -1, 2, false, 0, 0},
    };
    for (const auto& c : cases) {
        CSCP_CHITEM_II ch;
        fill(ch, 8, {{5, 0}, {3, 1}, {9, 1}, {-2, 0}, {7, 1}});
        // Set for the whole-queue case too, where they must have no effect: with 0..0 that case
        // still finds 3 and 9 instead of 5 alone.
        ch.start = c.start;
        ch.end = c.end;
        // These values must survive a failed search, which is why the failing rows are compared
        // with 111 and 222.
        double lo = 111, hi = 222;
        EXPECT_EQ(ch.Find_Max_Min(c.whole, lo, hi), c.ok) << c.start << ".." << c.end;
        EXPECT_EQ(lo, c.ok ? c.lo : 111) << c.start << ".." << c.end;
        EXPECT_EQ(hi, c.ok ? c.hi : 222) << c.start << ".." << c.end;
    }
}

TEST(Chitem_Samples, RangesCountFromTheOldestOfAWrappedQueue)
{
    CSCP_CHITEM_II ch;
    // Six pushes into four slots overwrite 1 and 2, leaving 3, 4, 5, 6. Index 0 now means the 3,
    // wherever it lies in the storage.
    fill(ch, 4, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
    double lo = 0, hi = 0;
    EXPECT_TRUE(ch.Find_Max_Min(true, lo, hi));
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 6);
    // Counted from the oldest sample, 1..2 covers 4 and 5. Raw storage positions would give other
    // samples.
    ch.start = 1;
    ch.end = 2;
    EXPECT_TRUE(ch.Find_Max_Min(false, lo, hi));
    EXPECT_EQ(lo, 4);
    EXPECT_EQ(hi, 5);
    // An empty queue with a buffer has no range.
    CSCP_CHITEM_II empty;
    ASSERT_TRUE(empty.DataQue->Create_Buffer(4));
    EXPECT_FALSE(empty.Find_Max_Min(true, lo, hi));
}

TEST(Chitem_Samples, FloatViewTakesTheLow32BitsAsASingle)
{
    CSCP_CHITEM_II ch;
    ch.FloatType = true;
    ch.Scaler = 2;
    // The third sample is the pattern of 0.25f plus 2 to the power 32, which sets a bit just above
    // the float's own. The sum is still exact in a double.
    fill(ch, 8, {{bits_of(1.5f), 1}, {bits_of(-2.0f), 1}, {bits_of(0.25f) + 4294967296.0, 1}});
    double lo = 0, hi = 0;
    EXPECT_TRUE(ch.Find_Max_Min(true, lo, hi));
    // The range is in unscaled units: the scaler of 2 would have made it -4 and 3.
    EXPECT_EQ(lo, -2.0);
    EXPECT_EQ(hi, 1.5);
    // The search and the sequential reads are checked separately, so the cursor is put back on the
    // oldest sample first.
    ch.DataQue->Seek(0);
    bool valid = false;
    EXPECT_EQ(ch.Get_Next_Data(valid), 1.5);
    EXPECT_EQ(ch.Get_Next_Scaled_Data(valid), -4.0);
    EXPECT_EQ(ch.Get_Next_Data(valid), 0.25);   // bits above the low 32 are dropped
}

TEST(Chitem_Texts, FormatsAreCheckedBeforeUse)
{
    // A usable format has exactly one conversion out of f, e, E, g and G, with flags, width and
    // precision up to 125, and any doubled percent signs as literals. The value is passed as one
    // double, so a format such as %d, %s, %*f or %f %f would make a printf-style call read
    // arguments of the wrong type or ones that were not passed.
    struct Case {
        const char* format;
        bool usable;
    };
    const Case cases[] = {
        {"%10.0f", true},        {"%f", true},           {"%e", true},          {"%E", true},
        {"%g", true},            {"%G", true},           {"%-+ #010.3f", true}, {"%.f", true},
        {"%125.125f", true},     {"%10.2f%%", true},     {"%% %g %%", true},    {"v=%8.3f mm", true},
        {"%126f", false},        {"%.126f", false},      {"%999999999f", false}, {"%99999999999999999999f", false},
        {"", false},             {"abc", false},         {"%d", false},         {"%s", false},
        {"%F", false},           {"%a", false},          {"%A", false},         {"%lf", false},
        {"%Lf", false},          {"%*f", false},         {"%.*f", false},       {"%f %f", false},
        {"%f%n", false},         {"%10.2f %", false},    {"%", false},          {"%1$f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CSCP_CHITEM_II::Is_Usable_Format(c.format), c.usable) << c.format;
    // The explicit length of 5 keeps the embedded null and the %s behind it in the string. A check
    // that stopped at the null would see a plain %f and accept it.
    EXPECT_FALSE(CSCP_CHITEM_II::Is_Usable_Format(std::string("%f\0%s", 5)));
}

TEST(Chitem_Texts, ValueRelativeAndHexTexts)
{
    // The value text shows cur times scaler, the relative text (cur - base) times scaler, and the
    // hexadecimal text the scaled value cut to 16 or 32 bits.
    struct Case {
        bool b32;
        int16_t data_type;
        double scaler;
        const char* format;
        double cur, base;
        const char* value;
        const char* relative;
        const char* hex;
    };
    // In the first row 7 * 2 gives 14.00, (7 - 4) * 2 gives 6.00, and 14 is 0x000E. Data types 9
    // and 10 ignore both scaler and format in the value text, so 1.5 stays 1.50000000, while their
    // relative text still uses them and shows 3.00. 70000 is 0x11170, and 16 bits keep 0x1170.
    const Case cases[] = {
        {false, 1001, 2, "%6.2f", 7, 4, " 14.00", "  6.00", "0x000E"},
        {true, 1001, 0.5, "%5.1f", 10, 4, "  5.0", "  3.0", "0x00000005"},
        {false, 9, 2, "%6.2f", 0.0001, 0, "1.00000000E-04", "  0.00", "0x0000"},
        {false, 10, 2, "%6.2f", 1.5, 0, "1.50000000", "  3.00", "0x0003"},
        {false, 9, 2, "%6.2f", 0, 0, "0", "  0.00", "0x0000"},
        {false, 10, 1, "%6.2f", -0.0005, 0, "-0.00050000", " -0.00", "0x0000"},
        {true, 1002, 1, "%10.0f", -1, 0, "        -1", "        -1", "0xFFFFFFFF"},
        {false, 1001, 1, "%10.0f", -1, 0, "        -1", "        -1", "0xFFFF"},
        {false, 1001, 1, "%10.0f", 70000, 0, "     70000", "     70000", "0x1170"},
        // a refused format falls back to "%10.0f"
        {false, 1001, 1, "%999999999f", 12, 0, "        12", "        12", "0x000C"},
        {false, 1001, 1, "%d", 12, 2, "        12", "        10", "0x000C"},
        {false, 1001, 1, "%10.2f%%", 12, 2, "     12.00%", "     10.00%", "0x000C"},
    };
    for (const auto& c : cases) {
        CSCP_CHITEM_II ch;
        // The value texts are empty on an unused channel, even when a current value is set.
        ch.Used = true;
        // Set_32bit can rewrite nDataType when ScpType is 1001 or 1002, so the data type of the
        // case is assigned after it.
        ch.Set_32bit(c.b32);
        ch.nDataType = c.data_type;
        ch.Scaler = c.scaler;
        ch.asFormat = c.format;
        ch.dCurValue = c.cur;
        ch.dBaseValue = c.base;
        EXPECT_EQ(ch.Get_Current_Value_Text(), c.value) << c.format << " " << c.cur;
        EXPECT_EQ(ch.Get_Value_Text(), c.relative) << c.format << " " << c.cur;
        EXPECT_EQ(ch.Get_Current_Value_Hex_Text(), c.hex) << c.format << " " << c.cur;
    }
}

TEST(Chitem_Texts, FloatViewTexts)
{
    CSCP_CHITEM_II ch;
    ch.Used = true;
    ch.FloatType = true;
    ch.dCurValue = bits_of(1.5f);
    ch.dBaseValue = bits_of(1.0f);
    // The float view brings its own layout, twelve wide with five decimals, and does not use the
    // item's default "%10.0f".
    EXPECT_EQ(ch.Get_Current_Value_Text(), "     1.50000");
    // The relative text uses the float view only on a 32-bit channel.
    ch.asFormat = "%4.0f";
    // On a 16-bit channel the raw patterns are subtracted as integers: 0x3FC00000 - 0x3F800000 =
    // 0x400000, which is 4194304. The width of 4 is a minimum and cuts nothing.
    EXPECT_EQ(ch.Get_Value_Text(), "4194304");
    ch.Set_32bit(true);
    // On a 32-bit channel both patterns are turned into floats before the subtraction: 1.5 - 1.0 =
    // 0.5.
    EXPECT_EQ(ch.Get_Value_Text(), "   0.50000");
    ch.dCurValue = bits_of(1.0001f);
    // A small difference switches to exponent form. The float nearest to 1.0001 is slightly larger
    // than that, so the difference is about 1.00017E-04, and only the leading digits and the
    // exponent are compared.
    EXPECT_EQ(ch.Get_Value_Text().substr(0, 6), "1.0001");
    EXPECT_NE(ch.Get_Value_Text().find("E-04"), std::string::npos);
    // A difference of exactly zero goes back to the fixed layout instead of the exponent form.
    ch.dCurValue = ch.dBaseValue;
    EXPECT_EQ(ch.Get_Value_Text(), "   0.00000");
}

TEST(Chitem_Texts, ValueTextsStopAt125Characters)
{
    CSCP_CHITEM_II ch;
    ch.Used = true;
    ch.asFormat = "%.125f";
    ch.dCurValue = 1.0;
    const std::string t = ch.Get_Current_Value_Text();
    // The full text would have 127 characters, "1." and 125 decimals, so the last two are cut.
    EXPECT_EQ(t.size(), 125u);
    EXPECT_EQ(t.substr(0, 4), "1.00");
    ch.asFormat = "%125.3f";
    // 1e200 has 201 digits before the point, more than the width of 125 asks for. Limiting the
    // width and precision of a format does not bound the text, so the length needs its own limit.
    ch.dCurValue = 1e200;
    EXPECT_EQ(ch.Get_Current_Value_Text().size(), 125u);
    EXPECT_EQ(ch.Get_Value_Text().size(), 125u);
    ch.nDataType = 10;
    EXPECT_EQ(ch.Get_Current_Value_Text().size(), 125u);
    // The value is clamped to the int32 range; converting a double that large directly to an
    // integer is undefined in C++.
    EXPECT_EQ(ch.Get_Current_Value(), INT32_MAX);
}

TEST(Chitem_Copy, AssignmentCopiesFieldsAndGivesAQueueOfItsOwn)
{
    ScopeItemParserDLL::SCOPE_MONITEM_SET_DS list;
    CSCP_CHITEM_II b;
    b.Used = true;
    b.Show = false;
    b.ScpType = 827;
    b.nCH_Idx = 3;
    b.Setup_Mon_Item_Short(2, 3, 0x44);
    // This call also sets the data type to 1002, which the copy is expected to carry.
    b.Set_CH_Flag(0x6);   // external, 32-bit: kind 10
    b.nMonType = 3;       // a flag word with bit 1 still makes the copy external
    b.Scaler = 0.5;
    b.asChName = "name";
    b.asFormat = "%5.1f";
    b.m_strDataType = "int32";
    b.nSampleHZK = 20;
    b.start = 1;
    b.end = 2;
    b.nCurX = 40;
    b.nCurY = 50;
    b.dCurValue = 9;
    // Only the address is shared, so the list must outlive both items. Here it is declared before
    // them and so destroyed after them.
    b.pMonItemList = &list;
    fill(b, 4, {{1, 1}, {2, 0}, {3, 1}});
    b.DataQue->Seek(1);

    CSCP_CHITEM_II a;
    a = b;
    EXPECT_TRUE(a.Used);
    EXPECT_FALSE(a.Show);
    EXPECT_EQ(a.ScpType, 827);
    EXPECT_EQ(a.nCH_Idx, 3);
    EXPECT_EQ(a.nAxis, 2);
    EXPECT_EQ(a.nMonCmdRaw, 0x44);
    // The copy's kind follows the flag word, so it differs from the 3 that b itself still holds.
    EXPECT_EQ(a.nMonType, 10);
    EXPECT_EQ(a.nDataType, 1002);
    EXPECT_EQ(a.Scaler, 0.5);
    EXPECT_EQ(a.asChName, "name");
    EXPECT_EQ(a.asFormat, "%5.1f");
    EXPECT_EQ(a.m_strDataType, "int32");
    EXPECT_EQ(a.nSampleHZK, 20);
    EXPECT_EQ(a.end, 2);
    EXPECT_EQ(a.nCurX, -1);   // view positions and the cursor value are not copied
    EXPECT_EQ(a.nCurY, -1);
    EXPECT_EQ(a.dCurValue, 0.0);
    EXPECT_EQ(a.pMonItemList, &list);

    ASSERT_NE(a.DataQue.get(), b.DataQue.get());
    EXPECT_EQ(a.DataQue->nSize, 4);
    EXPECT_EQ(a.DataQue->nCount.load(), 3);
    bool valid = true;
    EXPECT_EQ(a.Get_Next_Data(valid), 2.0);   // the cursor came along
    EXPECT_FALSE(valid);
    // Pushes on either side must not show on the other. The queue of a holds 3 of 4, so 7 fills it
    // and 8 overwrites the oldest sample, while b still has its own 4 at index 3.
    b.DataQue->Push(4);
    EXPECT_EQ(a.DataQue->nCount.load(), 3);
    a.DataQue->Push(7);
    a.DataQue->Push(8);
    EXPECT_EQ(b.DataQue->nCount.load(), 4);
    EXPECT_EQ(b.DataQue->Seek(3), 4.0);

    CSCP_CHITEM_II& self = a;
    // A copy that released the old queue before reading the source would lose the samples here.
    // The count is 4 because five samples went into four slots.
    a = self;   // keeps its samples
    EXPECT_EQ(a.DataQue->nCount.load(), 4);
}

TEST(Chitem_Debug, DumpWritesNineBoundedLines)
{
    CSCP_CHITEM_II ch;
    ch.nCH_Idx = 2;
    // Far longer than a log line may be, so that the line holding this text has to be cut, at 249
    // characters.
    ch.m_strMonItem = std::string(400, 'x');
    fill(ch, 8, {{1, 1}, {2, 1}});
    scope_test::Log_Capture log;
    ch.Show_Debug_Info();
    auto lines = log.entries();
    ASSERT_EQ(lines.size(), 9u);
    // rfind with position 0 tests for a prefix, so the rest of the line is left open. Slot index 2
    // is shown as CH[3].
    EXPECT_EQ(lines[0].rfind("CH[3]  Show=1, Used=0, nChFlag=0x0 (b32=bit2=0)", 0), 0u) << lines[0];
    EXPECT_EQ(lines[4].size(), 249u);
    EXPECT_EQ(lines[5], "    DataQue :data_size=2, Get_DataNo()=2, que size=8, ");
    EXPECT_EQ(lines[7], "    CvtType=0, dCH_Scaler=1.000000, , asFormat=%10.0f, asChName=");
    EXPECT_EQ(lines[8].rfind("    HLLT: nDataType=    CvtType=0", 0), 0u);
}

} // namespace
