// The group-0 page's rules.
#include "param/Helper_Page_G0_Rules.h"

#include <cstdio>

namespace helper_g0 {

using helper_page::Compose;
using helper_page::Digit;
using helper_page::Field;
using helper_page::Fits;
using helper_page::Get;
using helper_page::Part;

namespace {

// Two layouts of the same 32 bits: two words for a mapped value, four bytes for a mapping. Each
// layout covers the register without gaps or overlap.
constexpr Field High_Word = helper_page::Bits(16, 31);
constexpr Field Low_Word = helper_page::Bits(0, 15);
constexpr Field High_Group = helper_page::Bits(24, 31);
constexpr Field High_Index = helper_page::Bits(16, 23);
constexpr Field Low_Group = helper_page::Bits(8, 15);
constexpr Field Low_Index = helper_page::Bits(0, 7);

// A chosen number as the field's part: none stays none; a number that does not fit the
// field makes the whole composition fail.
bool part_of(const std::optional<int64_t>& chosen, Field f, std::optional<uint32_t>& out)
{
    // Cleared first, so a refused number cannot leave an earlier part behind in out.
    out.reset();
    if (!chosen) return true;
    // The range test has to precede the cast, which would silently drop the upper bits of a 64-bit
    // number.
    if (!Fits(f, *chosen)) return false;
    out = uint32_t(*chosen);
    return true;
}

} // namespace

Served Serves(int32_t group, int32_t index)
{
    // Group and index are both needed: the same index in another group is not served. The gaps
    // between the ranges below, such as 14 to 16, fall through to None.
    if (group != 0) return Served::None;
    if (index == 1) return Served::Alarm;
    if (index == 2) return Served::Monitor_Item;
    if (index == 3) return Served::Channels;
    if (index >= 9 && index <= 13) return Served::Monitor_Set;
    if (index >= 17 && index <= 21) return Served::Monitor_Choice;
    if (index >= 25 && index <= 32) return Served::Mapped_Value;
    if (index >= 35 && index <= 42) return Served::Mapping;
    if (index == 46) return Served::Bit_Table;
    if (index == 50) return Served::Abs_Status;
    return Served::None;
}

Sheet Sheet_Of(Served s)
{
    // The switch has no default, so a compiler can warn when a new Served value is not given a
    // sheet.
    switch (s) {
    case Served::Alarm:
    case Served::Monitor_Item:
    case Served::Channels:
    case Served::Monitor_Set:
    case Served::Monitor_Choice: return Sheet::Monitor;
    case Served::Mapped_Value:
    case Served::Mapping: return Sheet::Mapping;
    case Served::Bit_Table: return Sheet::Bit_Table;
    case Served::Abs_Status: return Sheet::Abs_Status;
    case Served::None: break;
    }
    return Sheet::None;
}

int32_t Monitor_Target(int32_t index)
{
    if (index >= 9 && index <= 13) return index + 8;
    if (index >= 17 && index <= 21) return index;
    // Callers need to test for -1 before building a caption, since Set_Button_Caption does not
    // check its argument and would give "Set P0--1".
    return -1;
}

std::string Set_Button_Caption(int32_t target_index) { return "Set P0-" + std::to_string(target_index); }

int Position_Of(const std::vector<int64_t>& numbers, int64_t value)
{
    // With duplicate numbers the first position wins.
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] == value) return int(i);
    return -1;
}

Channels Split_P003(uint32_t value)
{
    // The initialisers follow the member order of Channels, where channel 2's item comes first.
    // 0x1234 gives item 4 for channel 2, item 3 for channel 1, then axes 2 and 1; reordering the
    // struct would swap them silently.
    return {Get(value, Digit(0)), Get(value, Digit(1)), Get(value, Digit(2)), Get(value, Digit(3))};
}

std::optional<uint32_t> Compose_P003(uint32_t shown, const Channel_Choice& choice)
{
    std::optional<uint32_t> x, y, z, u;
    // All four choices are tested before anything is composed, so one bad number refuses the whole
    // value. With only ch1_item chosen as 7, a shown 0x1234 becomes 0x1274.
    if (!part_of(choice.ch2_item, Digit(0), x) || !part_of(choice.ch1_item, Digit(1), y) ||
        !part_of(choice.ch1_axis, Digit(2), z) || !part_of(choice.ch2_axis, Digit(3), u))
        return std::nullopt;
    return Compose(shown, {Part{Digit(0), x}, Part{Digit(1), y}, Part{Digit(2), z}, Part{Digit(3), u}});
}

int32_t Mapped_Value_Index(int32_t index)
{
    if (index >= 25 && index <= 32) return index;
    if (index >= 35 && index <= 42) return index - 10;
    return -1;
}

int32_t Mapping_Index(int32_t index)
{
    // Going through the value index lets either half of a pair be passed: 25 and 35 both give 35.
    const int32_t v = Mapped_Value_Index(index);
    return v < 0 ? -1 : v + 10;
}

Words Split_Words(uint32_t value) { return {Get(value, High_Word), Get(value, Low_Word)}; }

std::optional<uint32_t> Value_Pattern(std::string_view text)
{
    const std::optional<int64_t> n = helper_page::Parse_Number(text);
    // The accepted range joins signed and unsigned 32-bit notation, so -1 and 4294967295 name the
    // same pattern, 0xFFFFFFFF.
    if (!n || *n < INT32_MIN || *n > int64_t(UINT32_MAX)) return std::nullopt;
    return helper_page::Low32(*n);
}

Words_Result Compose_Words(std::string_view high_text, std::string_view low_text)
{
    Words_Result r;
    const std::optional<int64_t> high = helper_page::Parse_Number(high_text);
    const std::optional<int64_t> low = helper_page::Parse_Number(low_text);
    // The three flags are set independently, so one call can report both edits. Text that is no
    // number sets only not_integer, while 65536 sets the refused flag of its own word.
    r.not_integer = !high || !low;
    r.high_refused = high && !Fits(High_Word, *high);
    r.low_refused = low && !Fits(Low_Word, *low);
    if (r.not_integer || r.high_refused || r.low_refused) return r;
    // Starting from 0 loses nothing because the two words cover all 32 bits: high 1 and low 2 give
    // 0x00010002.
    r.value = Compose(0, {Part{High_Word, uint32_t(*high)}, Part{Low_Word, uint32_t(*low)}});
    return r;
}

std::string Hex8_Text(uint32_t value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(value));
    return buf;
}

Mapping_Fields Split_Mapping(uint32_t value)
{
    return {Get(value, High_Group), Get(value, High_Index), Get(value, Low_Group), Get(value, Low_Index)};
}

Mapping_Fields Shown_Mapping(uint32_t value, int32_t normal_groups, const std::function<int32_t(int32_t)>& capacity)
{
    Mapping_Fields m = Split_Mapping(value);
    // Widened to 64 bits, because comparing the unsigned field with a signed limit directly would
    // turn a negative limit into a huge one.
    if (int64_t(m.high_group) >= normal_groups) m.high_group = 0;
    if (int64_t(m.low_group) >= normal_groups) m.low_group = 0;
    // The groups must be settled first, since the capacity asked for is that of the group shown.
    // An index under a replaced group is kept if group 0 has room for it. The capacity function
    // must not be empty, as calling an empty std::function throws.
    if (int64_t(m.high_index) >= capacity(int32_t(m.high_group))) m.high_index = 0;
    if (int64_t(m.low_index) >= capacity(int32_t(m.low_group))) m.low_index = 0;
    return m;
}

std::optional<uint32_t> Compose_Mapping(uint32_t shown, const Mapping_Choice& choice)
{
    std::optional<uint32_t> hg, hi, lg, li;
    // Only the byte width is tested here; group and index are not checked against the unit's
    // groups or capacities.
    if (!part_of(choice.high_group, High_Group, hg) || !part_of(choice.high_index, High_Index, hi) ||
        !part_of(choice.low_group, Low_Group, lg) || !part_of(choice.low_index, Low_Index, li))
        return std::nullopt;
    return Compose(shown, {Part{High_Group, hg}, Part{High_Index, hi}, Part{Low_Group, lg}, Part{Low_Index, li}});
}

std::vector<int> Bit_Values(uint32_t value, int count)
{
    std::vector<int> bits;
    // The lowest bit comes first. A count of 0 or less gives an empty list, and the bound of 32
    // keeps the bit number inside the value.
    for (int n = 0; n < count && n < 32; ++n) bits.push_back(helper_page::Bit_At(value, n));
    return bits;
}

} // namespace helper_g0
