// The setting helper's group-0 page without a window: which parameters it serves, the
// channel digits of P0.003, the monitor set button's target, the words of P0.025 to
// P0.032 and the mappings of P0.035 to P0.042, each split and put together again with the
// bits no control shows kept and a number beyond its field refused.
#include "param/Helper_Page_G0_Rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace helper_g0;

TEST(HelperG0Rules, ServesItsParametersOnTheirSheetsAndNothingElse)
{
    struct Case {
        int group, index;
        Served served;
        Sheet sheet;
    };
    // Ranges are checked at their ends and just outside: 9 to 13 against 8 and 14, 17 to 21
    // against 16 and 22. A parameter that is not served must also get no sheet.
    const Case cases[] = {
        {0, 1, Served::Alarm, Sheet::Monitor},
        {0, 2, Served::Monitor_Item, Sheet::Monitor},
        {0, 3, Served::Channels, Sheet::Monitor},
        {0, 9, Served::Monitor_Set, Sheet::Monitor},
        {0, 13, Served::Monitor_Set, Sheet::Monitor},
        {0, 17, Served::Monitor_Choice, Sheet::Monitor},
        {0, 21, Served::Monitor_Choice, Sheet::Monitor},
        {0, 25, Served::Mapped_Value, Sheet::Mapping},
        {0, 32, Served::Mapped_Value, Sheet::Mapping},
        {0, 35, Served::Mapping, Sheet::Mapping},
        {0, 42, Served::Mapping, Sheet::Mapping},
        {0, 46, Served::Bit_Table, Sheet::Bit_Table},
        {0, 50, Served::Abs_Status, Sheet::Abs_Status},
        {0, 0, Served::None, Sheet::None},
        {0, 4, Served::None, Sheet::None},
        {0, 8, Served::None, Sheet::None},
        {0, 14, Served::None, Sheet::None},
        {0, 16, Served::None, Sheet::None},
        {0, 22, Served::None, Sheet::None},
        {0, 33, Served::None, Sheet::None},
        {0, 34, Served::None, Sheet::None},
        {0, 43, Served::None, Sheet::None},
        {0, 47, Served::None, Sheet::None},
        {0, -1, Served::None, Sheet::None},
        {1, 1, Served::None, Sheet::None},   // only group 0
        {-1, 3, Served::None, Sheet::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P" << c.group << "." << c.index);
        EXPECT_EQ(Serves(c.group, c.index), c.served);
        // The sheet is looked up from the result of Serves, not from the index, so a newly served
        // kind needs an entry in both functions.
        EXPECT_EQ(Sheet_Of(Serves(c.group, c.index)), c.sheet);
    }
}

TEST(HelperG0Rules, MonitorReadOutsSetTheParameterEightAboveWithTheirButton)
{
    // Indexes 9 to 13 lead to the one eight above, 13 giving 21, while 17 to 21 are their own
    // target. Elsewhere the answer is -1, which is no parameter index.
    const std::pair<int, int> cases[] = {{9, 17},  {10, 18}, {13, 21}, {17, 17}, {21, 21},
                                         {8, -1},  {14, -1}, {16, -1}, {22, -1}, {2, -1}};
    for (auto [index, target] : cases) EXPECT_EQ(Monitor_Target(index), target) << index;
    EXPECT_EQ(Set_Button_Caption(17), "Set P0-17");
    EXPECT_EQ(Set_Button_Caption(21), "Set P0-21");
    EXPECT_TRUE(Monitor_Item_Listed(0));
    EXPECT_TRUE(Monitor_Item_Listed(199));
    EXPECT_FALSE(Monitor_Item_Listed(200));
    // The limit has to be tested on the full 64 bits: cut to 32 bits, INT64_MAX would become -1
    // and slip under an upper bound.
    EXPECT_FALSE(Monitor_Item_Listed(INT64_MAX));
}

TEST(HelperG0Rules, ItemsAreFoundByTheirNumberNotTheirPlace)
{
    // The numbers have gaps and a repeat, so place and number differ: 12 stands at position 4. A
    // number that is absent, or an empty list, gives -1.
    const std::vector<int64_t> numbers = {0, 1, 2, 7, 12, 7};
    EXPECT_EQ(Position_Of(numbers, 0), 0);
    EXPECT_EQ(Position_Of(numbers, 12), 4);
    EXPECT_EQ(Position_Of(numbers, 7), 3);   // the first of two
    EXPECT_EQ(Position_Of(numbers, 5), -1);
    EXPECT_EQ(Position_Of({}, 0), -1);
}

TEST(HelperG0Rules, ChannelDigitsSplitAndComposeKeepingWhatNoListShows)
{
    struct Case {
        const char* what;
        uint32_t shown;
        Channel_Choice choice;
        std::optional<uint32_t> composed;
    };
    // A choice lists CH1's item, CH2's item, CH1's axis and CH2's axis, but in the value CH2's
    // item is the lowest digit and CH1's item the next. So {7, 8, 9, 10} on 0xABCD2135 gives the
    // digits A, 9, 7, 8 from the top, and 0xABCDA978.
    const Case cases[] = {
        // Every list shows its digit: the value comes back unchanged.
        {"round trip", 0x2135, {3, 5, 1, 2}, 0x2135},
        // The edge case of a multi-axis drive: CH1's item at 4 gives 0x2145.
        {"CH1 item changed", 0x2135, {4, 5, 1, 2}, 0x2145},
        {"CH2 item changed", 0x2135, {3, 0xF, 1, 2}, 0x213F},
        {"axes changed", 0x2135, {3, 5, 2, 1}, 0x1235},
        // Off the multi-axis family the axis lists are hidden: Z and U keep their bits.
        {"axis lists hidden", 0x2135, {4, 5, {}, {}}, 0x2145},
        {"axis lists hidden, all set", 0xFF00, {0, 0, {}, {}}, 0xFF00},
        // A list without a selection keeps its digit.
        {"CH2 item not shown", 0x2135, {4, {}, 1, 2}, 0x2145},
        {"nothing shown", 0x2135, {}, 0x2135},
        // Bits above the four digits are never touched.
        {"high bits kept", 0xABCD2135u, {7, 8, 9, 10}, 0xABCDA978u},
        // A number beyond a digit is refused, never carried.
        {"item 16", 0x2135, {16, 5, 1, 2}, std::nullopt},
        {"axis 16", 0x2135, {3, 5, 1, 16}, std::nullopt},
        {"negative", 0x2135, {-1, 5, 1, 2}, std::nullopt},
        {"huge", 0x2135, {3, INT64_MAX, {}, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compose_P003(c.shown, c.choice), c.composed);
    }
    // The same value split: 5 is digit 0, 3 digit 1, 1 digit 2 and 2 digit 3. Swapping the two
    // item fields in either function would break the round trip.
    const Channels ch = Split_P003(0x2135);
    EXPECT_EQ(ch.ch2_item, 5u);
    EXPECT_EQ(ch.ch1_item, 3u);
    EXPECT_EQ(ch.ch1_axis, 1u);
    EXPECT_EQ(ch.ch2_axis, 2u);
}

TEST(HelperG0Rules, RandomChannelValuesComeBackFromTheirDigitsAndUntouchedDigitsStay)
{
    // The fixed seed makes a failing value come up again on the next run.
    std::mt19937 rng(20470);
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = rng();
        const Channels c = Split_P003(v);
        // The generator fills all 32 bits, so this also proves that the upper half, which no field
        // of Channels holds, is taken over from the shown value.
        EXPECT_EQ(Compose_P003(v, {c.ch1_item, c.ch2_item, c.ch1_axis, c.ch2_axis}), v);
        // A random subset of lists shows a random digit: only those digits change.
        Channel_Choice choice;
        // The expected value is built by masking single digits, apart from the code under test,
        // and begins as the unchanged value.
        uint32_t expect = v;
        auto maybe = [&](std::optional<int64_t>& slot, int digit) {
            // About half the slots stay empty, which stands for a list without a selection; its
            // digit must then survive in the expected value.
            if (rng() & 1) return;
            const uint32_t d = rng() & 0xF;
            slot = d;
            // For digit 2 the mask is 0xF00: the old digit is cleared first, since OR alone would
            // mix its bits with the new ones.
            expect = (expect & ~(0xFu << (4 * digit))) | d << (4 * digit);
        };
        maybe(choice.ch2_item, 0);
        maybe(choice.ch1_item, 1);
        maybe(choice.ch1_axis, 2);
        maybe(choice.ch2_axis, 3);
        // ASSERT ends the test at the first mismatch, which keeps one error from being reported up
        // to 2000 times.
        ASSERT_EQ(Compose_P003(v, choice), expect) << std::hex << v;
    }
}

TEST(HelperG0Rules, MappingSheetPairsEachValueWithTheMappingTenAbove)
{
    // Either index of a pair leads to the same two: 25 and 35 both give value 25 and mapping 35.
    // 33 and 34 lie between the ranges and belong to neither, so both functions return -1.
    const std::tuple<int, int, int> cases[] = {{25, 25, 35}, {32, 32, 42}, {35, 25, 35}, {42, 32, 42},
                                               {30, 30, 40}, {24, -1, -1}, {33, -1, -1}, {34, -1, -1},
                                               {43, -1, -1}, {0, -1, -1}};
    for (auto [index, value, mapping] : cases) {
        EXPECT_EQ(Mapped_Value_Index(index), value) << index;
        EXPECT_EQ(Mapping_Index(index), mapping) << index;
    }
}

TEST(HelperG0Rules, ValueEditNumbersAreRegisterPatterns)
{
    // Signed and unsigned spellings are both taken, from -2147483648 to 4294967295, so "-1" and
    // "4294967295" give the same pattern. A text with anything left over after the number is
    // refused as a whole.
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        {"65538", 65538u},
        {" 0x00120034 ", 0x00120034u},
        {"0X1f", 0x1Fu},
        {"-1", 0xFFFFFFFFu},
        {"-2147483648", 0x80000000u},
        {"4294967295", 0xFFFFFFFFu},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"4294967296", std::nullopt},   // beyond 32 bits
        {"0x100000000", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"0x", std::nullopt},
        {"1.5", std::nullopt},
        {"Error!", std::nullopt},
    };
    for (auto [text, pattern] : cases) EXPECT_EQ(Value_Pattern(text), pattern) << text;
    // 0x0012 is 18 and 0x0034 is 52; below, 65538 is 1 × 65536 + 2.
    const Words w = Split_Words(0x00120034);
    EXPECT_EQ(w.high, 18u);
    EXPECT_EQ(w.low, 52u);
    const Words w2 = Split_Words(65538);
    EXPECT_EQ(w2.high, 1u);
    EXPECT_EQ(w2.low, 2u);
    EXPECT_EQ(Hex8_Text(0x00120034), "0x00120034");
    EXPECT_EQ(Hex8_Text(0xFFFFFFFF), "0xFFFFFFFF");
}

TEST(HelperG0Rules, WordEditsComposeTheValueAndRefuseANumberBeyondAWord)
{
    struct Case {
        const char* high;
        const char* low;
        std::optional<uint32_t> value;
        bool high_refused, low_refused, not_integer;
    };
    // The value is high × 65536 + low, so 18 and 52 give 0x00120034. A word must lie in 0 to
    // 65535: "-1" is refused here although the whole-value edit accepts it.
    const Case cases[] = {
        {"18", "52", 0x00120034u, false, false, false},
        {"0", "0", 0u, false, false, false},
        {"65535", "65535", 0xFFFFFFFFu, false, false, false},
        {" 0x12 ", "0x34", 0x00120034u, false, false, false},
        // No spill: 65536 in the high word passed 32 bits, in the low word it was masked.
        {"65536", "0", std::nullopt, true, false, false},
        {"1", "65536", std::nullopt, false, true, false},
        {"70000", "70000", std::nullopt, true, true, false},
        {"-1", "0", std::nullopt, true, false, false},
        {"0", "-5", std::nullopt, false, true, false},
        // A text that is no whole number.
        {"abc", "0", std::nullopt, false, false, true},
        {"0", "", std::nullopt, false, false, true},
        {"99999", "x", std::nullopt, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.high << " / " << c.low);
        // Both texts are judged even when the first fails: "99999" and "x" set high_refused and
        // not_integer together. With any of the flags set there is no value.
        const Words_Result r = Compose_Words(c.high, c.low);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.high_refused, c.high_refused);
        EXPECT_EQ(r.low_refused, c.low_refused);
        EXPECT_EQ(r.not_integer, c.not_integer);
    }
}

TEST(HelperG0Rules, MappingsShowTheirGroupsAndIndexesWithinTheUnit)
{
    // Three normal groups of 120, 50 and 10 parameters.
    const auto capacity = [](int32_t g) { return g == 0 ? 120 : g == 1 ? 50 : g == 2 ? 10 : 0; };
    struct Case {
        uint32_t value;
        Mapping_Fields shown;
    };
    // From the top byte down the value holds high group, high index, low group and low index. The
    // group is settled first and the index then measured against that group: in 0x05100204 group 5
    // becomes 0, and 16 stays because it is below 120. Measured against group 5's own capacity of
    // 0, it would be lost.
    const Case cases[] = {
        {0x01020003, {1, 2, 0, 3}},
        {0x0231000A, {2, 0, 0, 10}},    // index 0x31 = 49 is beyond group 2's 10
        {0x01310000, {1, 49, 0, 0}},    // but within group 1's 50
        {0x05100204, {0, 16, 2, 4}},    // group 5 is no normal group: group 0, its index kept
        {0x05FF0204, {0, 0, 2, 4}},     // ... and 255 is beyond group 0's capacity
        {0xFFFFFFFF, {0, 0, 0, 0}},
        {0x00000000, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value);
        // The 3 is the number of normal groups, so groups 0 to 2 are kept and others are shown as
        // 0.
        const Mapping_Fields m = Shown_Mapping(c.value, 3, capacity);
        EXPECT_EQ(m.high_group, c.shown.high_group);
        EXPECT_EQ(m.high_index, c.shown.high_index);
        EXPECT_EQ(m.low_group, c.shown.low_group);
        EXPECT_EQ(m.low_index, c.shown.low_index);
    }
    // Split_Mapping applies no limits: group 3 comes back as 3, where Shown_Mapping with three
    // groups would give 0.
    const Mapping_Fields f = Split_Mapping(0x01020304);
    EXPECT_EQ(f.high_group, 1u);
    EXPECT_EQ(f.high_index, 2u);
    EXPECT_EQ(f.low_group, 3u);
    EXPECT_EQ(f.low_index, 4u);
}

TEST(HelperG0Rules, MappingsComposeFromTheirListsAndRefuseNumbersBeyondAByte)
{
    struct Case {
        const char* what;
        uint32_t shown;
        Mapping_Choice choice;
        std::optional<uint32_t> composed;
    };
    // An empty list keeps its byte: {1, {}, 2, 4} on 0x05100204 gives 0x01100204, with 0x10 left
    // in place. Numbers are held to 0 to 255 and not to a group's capacity; an index of 256 would
    // otherwise carry into the group byte above it.
    const Case cases[] = {
        {"all four", 0, {1, 2, 3, 4}, 0x01020304u},
        {"round trip", 0x05100204, {5, 16, 2, 4}, 0x05100204u},
        {"one list changed", 0x05100204, {0, 16, 2, 4}, 0x00100204u},
        {"an index list empty", 0x05100204, {1, {}, 2, 4}, 0x01100204u},
        {"largest", 0, {255, 255, 255, 255}, 0xFFFFFFFFu},
        {"index 256", 0x01020304, {1, 256, 3, 4}, std::nullopt},
        {"group 256", 0x01020304, {256, 2, 3, 4}, std::nullopt},
        {"negative", 0x01020304, {1, 2, 3, -1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compose_Mapping(c.shown, c.choice), c.composed);
    }
}

TEST(HelperG0Rules, BitRowsShowEachBitAndNoneBeyondTheValue)
{
    EXPECT_EQ(Bit_Values(0x8001, 16), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Bit_Values(0x15, 5), (std::vector<int>{1, 0, 1, 0, 1}));
    // The five lowest bits of 0xFFFFFFE0 are 0, so the ones above the requested count must not
    // show up in the row.
    EXPECT_EQ(Bit_Values(0xFFFFFFE0, 5), (std::vector<int>{0, 0, 0, 0, 0}));
    // A count above 32 is cut to the width of the value, since shifting a 32-bit number by 32 or
    // more is undefined in C++.
    EXPECT_EQ(Bit_Values(0xFFFFFFFF, 40).size(), 32u);
    EXPECT_TRUE(Bit_Values(1, 0).empty());
    // A negative count must be caught before it turns into a size, where -3 would become a huge
    // unsigned number.
    EXPECT_TRUE(Bit_Values(1, -3).empty());
}
