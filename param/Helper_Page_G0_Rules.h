// The rules of the setting helper's group-0 page (monitor and status parameters), apart
// from its window: which parameters the page serves and on which sheet, how a value is
// split into what its lists, edits and boxes show, and how the user's choices make the
// value text the window applies.
//
// Every composition starts from the value the page was shown with and replaces only the
// fields whose control shows a value (param/Helper_Page_Rules); a number that does not fit
// its field is refused, never carried into the neighbouring bits.
#pragma once
#include "param/Helper_Page_Rules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helper_g0 {

// The sheets of the page.
enum class Sheet { None, Monitor, Mapping, Bit_Table, Abs_Status };
// What the page does with a group-0 parameter.
enum class Served {
    None,           // not served: the window's plain page
    Alarm,          // P0.001: the alarm list
    Monitor_Item,   // P0.002: the monitor item list
    Channels,       // P0.003: the two channel item lists (and axis lists)
    Monitor_Set,    // P0.009 .. P0.013: a read-out whose monitor item is set in P0.017 .. P0.021
    Monitor_Choice, // P0.017 .. P0.021: the monitor item list
    Mapped_Value,   // P0.025 .. P0.032: a 32-bit value in two words
    Mapping,        // P0.035 .. P0.042: the mapping of a value parameter
    Bit_Table,      // P0.046: sixteen bit rows
    Abs_Status,     // P0.050: five status bits
};
Served Serves(int32_t group, int32_t index);
Sheet Sheet_Of(Served s);

// Monitor items numbered above 199 are not listed.
constexpr bool Monitor_Item_Listed(int64_t number) { return number <= 199; }

// P0.009 .. P0.013 set P0.017 .. P0.021 (eight above); P0.017 .. P0.021 are their own
// target; -1 for any other index.
int32_t Monitor_Target(int32_t index);
// The set button's caption for a target index: "Set P0-17".
std::string Set_Button_Caption(int32_t target_index);

// The position of the item whose number is `value` in a list of item numbers; -1 when no
// item has it.
int Position_Of(const std::vector<int64_t>& numbers, int64_t value);

// ---- P0.003: bits 0-3 X (channel 2's item), 4-7 Y (channel 1's item), 8-11 Z (channel
// 1's axis), 12-15 U (channel 2's axis) ----
struct Channels {
    uint32_t ch2_item = 0;   // X
    uint32_t ch1_item = 0;   // Y
    uint32_t ch1_axis = 0;   // Z
    uint32_t ch2_axis = 0;   // U
};
Channels Split_P003(uint32_t value);
// The numbers the controls show; none for a list without a selection or a hidden one (the
// axis lists off the multi-axis family), whose digit keeps its bits.
struct Channel_Choice {
    std::optional<int64_t> ch1_item, ch2_item, ch1_axis, ch2_axis;
};
// The composed value; none when a chosen number does not fit its digit (0 to 15).
std::optional<uint32_t> Compose_P003(uint32_t shown, const Channel_Choice& choice);

// ---- P0.025 .. P0.032 and their mappings P0.035 .. P0.042 ----
// The value parameter of a mapping-sheet index (25..32 itself, 35..42 ten below) and its
// mapping parameter (ten above the value parameter); -1 outside.
int32_t Mapped_Value_Index(int32_t index);
int32_t Mapping_Index(int32_t index);

// A 32-bit value's high word (bits 16-31) and low word (bits 0-15).
struct Words {
    uint32_t high = 0, low = 0;
};
Words Split_Words(uint32_t value);
// The number of the value edit as a 32-bit register pattern (-2^31 .. 2^32 - 1, decimal
// or "0x"); none for anything else.
std::optional<uint32_t> Value_Pattern(std::string_view text);
// The value of the two word edits: each must be a whole number from 0 to 65535.
struct Words_Result {
    std::optional<uint32_t> value;   // none when either edit is refused
    bool high_refused = false;       // a whole number outside 0 .. 65535
    bool low_refused = false;
    bool not_integer = false;        // either edit holds no whole number
};
Words_Result Compose_Words(std::string_view high_text, std::string_view low_text);
// "0x%08X".
std::string Hex8_Text(uint32_t value);

// A mapping: bits 24-31 the group of the high word's parameter, 16-23 its index, 8-15 the
// group of the low word's parameter, 0-7 its index. Groups count the unit's groups from 0.
struct Mapping_Fields {
    uint32_t high_group = 0, high_index = 0, low_group = 0, low_index = 0;
};
Mapping_Fields Split_Mapping(uint32_t value);
// What the four lists select for a mapping, given the unit's number of normal groups and
// the capacity of a group by its position: a group outside the normal groups shows group
// 0, an index beyond its group's capacity shows 0.
Mapping_Fields Shown_Mapping(uint32_t value, int32_t normal_groups, const std::function<int32_t(int32_t)>& capacity);
// The numbers the four lists show; none for a list without a selection.
struct Mapping_Choice {
    std::optional<int64_t> high_group, high_index, low_group, low_index;
};
// The composed mapping; none when a number does not fit its byte.
std::optional<uint32_t> Compose_Mapping(uint32_t shown, const Mapping_Choice& choice);

// ---- P0.046 and P0.050: bits shown one by one ----
// Bits 0 .. count - 1 of the value as 0 or 1 (at most the value's 32).
std::vector<int> Bit_Values(uint32_t value, int count);

} // namespace helper_g0
