// What every page of the parameter setting helper shares and needs no window for: how a
// number is read from an edit or a language text, and how a packed parameter value is
// taken apart into fields and put together again.
//
// The composing rule of every page: a composition starts from the value the page was
// shown with and replaces only the fields whose control shows a value. A field whose
// control is hidden, missing or cannot show the field's value keeps its bits until the
// user changes that control; a user's choice outside a field's width is refused, never
// spilled into the neighbouring bits. The pages' own rules (param/Helper_Page_G*_Rules)
// build on these.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace helper_page {

// A number typed into an edit: the text trimmed of blanks, decimal with an optional sign,
// or hexadecimal after "0x"/"0X". Empty for anything else or for a number outside the
// 64-bit range.
std::optional<int64_t> Parse_Number(std::string_view text);

// The decimal number inside a language text's leading brackets: "[12] Speed" gives 12.
// The text must begin with "[" (after blanks); the number is what lies before the first
// "]", trimmed. Empty when there is no such number.
std::optional<int64_t> Bracket_Number(std::string_view text);

// The decimal number before a text's first ":" ("3: Axis 3" gives 3), trimmed. Empty
// when there is no ":" or no number before it.
std::optional<int64_t> Colon_Number(std::string_view text);

// The message of a text that is no integer, as the number conversion gives it.
std::string Not_Integer_Text(std::string_view text);

// A field of a packed value: `width` bits from bit `shift` (width 1 to 32).
struct Field {
    int shift = 0;
    int width = 1;
    constexpr uint32_t Mask() const { return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u) << shift; }
    constexpr uint32_t Max() const { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }
};
// Hexadecimal digit n (0 X, 1 Y, 2 Z, 3 U, 4 A, 5 B, 6 C, 7 D): bits 4n to 4n + 3.
constexpr Field Digit(int n) { return {4 * n, 4}; }
// Bit n alone.
constexpr Field Bit(int n) { return {n, 1}; }
// Bits `from` to `to`, both included.
constexpr Field Bits(int from, int to) { return {from, to - from + 1}; }

// The field's value in v.
constexpr uint32_t Get(uint32_t v, Field f) { return (v & f.Mask()) >> f.shift; }
// Whether x fits the field (0 to 2^width - 1).
constexpr bool Fits(Field f, int64_t x) { return x >= 0 && uint64_t(x) <= f.Max(); }
// v with the field replaced by x; x must fit the field (its bits beyond the width are
// dropped, never carried).
constexpr uint32_t Put(uint32_t v, Field f, uint32_t x) { return (v & ~f.Mask()) | ((x << f.shift) & f.Mask()); }

// One field of a composition and what its control shows: no value keeps the field's bits.
struct Part {
    Field field;
    std::optional<uint32_t> value;
};
// The shown value with each part that has a value put in its place, in order.
uint32_t Compose(uint32_t shown, std::initializer_list<Part> parts);

// The low 32 bits of a 64-bit value as a parameter register holds them.
constexpr uint32_t Low32(int64_t v) { return uint32_t(uint64_t(v) & 0xFFFFFFFFu); }

// Bit n of a 32-bit value as 0 or 1; 0 for a position outside the value (a list of bit
// names longer than the value shows 0 beyond bit 31, never a shift past the width).
constexpr int Bit_At(uint32_t v, int n) { return n >= 0 && n < 32 ? int((v >> n) & 1u) : 0; }
// The position of the item that stands for a field value x in a list or radio group whose
// items are the values 0 to count - 1: x itself, or -1 when no item stands for it.
constexpr int Item_Of(uint32_t x, int count) { return count > 0 && x < uint32_t(count) ? int(x) : -1; }
// What a list or radio group of `count` items gives a composition: its chosen position,
// or no value (the field keeps its bits) when nothing, or nothing it has, is chosen.
constexpr std::optional<uint32_t> Chosen(int position, int count)
{
    return position >= 0 && position < count ? std::optional<uint32_t>(uint32_t(position)) : std::nullopt;
}
// A number typed into an edit that stands for a field: the number when it is one and fits
// the field; empty when it is no number or lies outside the field (refused).
std::optional<uint32_t> Field_Number(std::string_view text, Field f);

} // namespace helper_page
