// The value rules of parameter fields: which bits of the parameter word a field edits,
// how its part is taken out of the word, how a number typed or chosen for it becomes bits
// in position, and how the parts of all fields become the new word. One module, shared
// by the editor frames, the field container, the Parameter Helper view and a fuzz target,
// so every owner composes alike: a field only ever changes its own bits, bits no field
// edits keep the parameter's held value, and two fields that edit a common bit are
// refused instead of being added into each other.
#pragma once
#include "param/CPARA_FIELD.h"

#include <cstdint>
#include <string>
#include <vector>

namespace para_field {

// The bits of the parameter word that a field edits:
//   "ALL" field: every bit (0xFFFFFFFF);
//   vcl_type "StatusGroup": none (0) - a status grid only shows;
//   vcl_type "CheckBox_Group": the bits BitS + entry of its Item_List entries (entries
//       that fall outside 0..31 add nothing);
//   mask field (is_BitMask): BitMask;
//   range field: bits BitS..BitE; 0 when not 0 <= BitS <= BitE <= 31.
uint32_t Edit_Mask(const CPARA_FIELD_ITEM& f);
// Range field: 0 <= BitS <= BitE <= 31; every other field true.
bool Valid_Bits(const CPARA_FIELD_ITEM& f);
// Reading: range field (word AND its bits) >> BitS, unsigned; mask field word AND BitMask,
// unshifted; "ALL" the word. False for a range field whose bits are not valid.
bool Take(const CPARA_FIELD_ITEM& f, uint32_t word, uint32_t& value);
// Writing one number typed or chosen for the field: the bits it stands for, in position.
// Range field: 0 <= number < 2^(BitE-BitS+1), then shifted by BitS; mask field: the number
// unshifted, no bit outside BitMask; "ALL": any number that fits 32 bits (signed or
// unsigned), as its low 32 bits (the parameter's own range is checked when it is stored).
// Range and mask fields also need min <= number <= max (the number before shifting) when
// min and max are not both 0. False with a reason text naming the field otherwise.
bool Place(const CPARA_FIELD_ITEM& f, int64_t number, uint32_t& bits, std::string& why);

// One frame's contribution to the word.
struct Part {
    std::string name;     // the field's name, for messages
    uint32_t edits = 0;   // Edit_Mask of the field (0: the frame edits nothing)
    uint32_t bits = 0;    // the new content of those bits, in position (subset of edits)
};
// The new parameter word: the held word with each part's edited bits replaced by the
// part's bits; bits no part edits keep their held value. False, with a text naming both
// fields, when two parts edit a common bit ("ALL" beside any other editing field included).
bool Compose(uint32_t held, const std::vector<Part>& parts, uint32_t& word, std::string& why);

// The radio-group frame's line count: integer part of
// (longest_bytes * font_points * scale / (width - 20) + 1), longest_bytes starting at 40;
// at least 1, and safe for width <= 20.
int Radio_Lines(int longest_bytes, double font_points, double scale, int width);
// The edit frame's hexadecimal text: "0x%0NX", N = (BitE - BitS + 1) / 4 + 1 (a 4-bit field
// two digits, a 16-bit field five).
std::string Hex_Text(const CPARA_FIELD_ITEM& f, uint32_t value);

// Whether a decimal text typed into a field with a range (not the whole value) is a
// number on its way into the range rather than a wrong one: outside min..max, yet more
// digits typed after it can still bring it inside ("1" or "2" on the way to 15 in a field
// of 10 ~ 200). An edit frame waits for more typing before it tells its owner, as it waits
// after a lone "-": each refusal would bring a box.
bool Unfinished_Number(const CPARA_FIELD_ITEM& f, const std::string& text);

} // namespace para_field
