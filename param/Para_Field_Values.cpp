#include "param/Para_Field_Values.h"

#include <cmath>
#include <cstdio>

namespace para_field {

namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;

bool is_all(const CPARA_FIELD_ITEM& f) { return f.name == "ALL"; }

// Bits lo..hi (0 <= lo <= hi <= 31) set.
uint32_t span(int32_t lo, int32_t hi)
{
    const uint64_t width_bits = (uint64_t(1) << (hi - lo + 1)) - 1;
    return static_cast<uint32_t>(width_bits << lo);
}

std::string num(int64_t v) { return std::to_string(v); }

std::string hex(uint32_t v)
{
    char t[16];
    std::snprintf(t, sizeof t, "0x%X", v);
    return t;
}

} // namespace

bool Valid_Bits(const CPARA_FIELD_ITEM& f)
{
    if (is_all(f) || f.is_BitMask) return true;
    return 0 <= f.BitS && f.BitS <= f.BitE && f.BitE <= 31;
}

uint32_t Edit_Mask(const CPARA_FIELD_ITEM& f)
{
    if (is_all(f)) return kAll;
    if (f.vcl_type == "StatusGroup") return 0;
    if (f.vcl_type == "CheckBox_Group") {
        uint32_t m = 0;
        for (int32_t entry : f.Item_List) {
            const int64_t bit = int64_t(f.BitS) + entry;
            if (bit >= 0 && bit <= 31) m |= uint32_t(1) << bit;
        }
        return m;
    }
    if (f.is_BitMask) return static_cast<uint32_t>(f.BitMask);
    return Valid_Bits(f) ? span(f.BitS, f.BitE) : 0;
}

bool Take(const CPARA_FIELD_ITEM& f, uint32_t word, uint32_t& value)
{
    if (is_all(f)) {
        value = word;
        return true;
    }
    if (f.is_BitMask) {
        value = word & static_cast<uint32_t>(f.BitMask);
        return true;
    }
    if (!Valid_Bits(f)) return false;
    value = (word & span(f.BitS, f.BitE)) >> f.BitS;
    return true;
}

bool Place(const CPARA_FIELD_ITEM& f, int64_t number, uint32_t& bits, std::string& why)
{
    const std::string field = "Field " + f.name + ": ";
    if (is_all(f)) {
        if (number < INT32_MIN || number > int64_t(UINT32_MAX)) {
            why = field + num(number) + " does not fit 32 bits";
            return false;
        }
        bits = static_cast<uint32_t>(number);
        return true;
    }
    if (!(f.min == 0 && f.max == 0) && (number < f.min || number > f.max)) {
        why = field + num(number) + " is outside " + num(f.min) + " ~ " + num(f.max);
        return false;
    }
    if (f.is_BitMask) {
        const uint32_t mask = static_cast<uint32_t>(f.BitMask);
        if (number < INT32_MIN || number > int64_t(UINT32_MAX) || (static_cast<uint32_t>(number) & ~mask) != 0) {
            why = field + num(number) + " has bits outside the mask " + hex(mask);
            return false;
        }
        bits = static_cast<uint32_t>(number);
        return true;
    }
    if (!Valid_Bits(f)) {
        why = field + "no valid bit range (" + num(f.BitS) + " ~ " + num(f.BitE) + ")";
        return false;
    }
    const int width = f.BitE - f.BitS + 1;
    if (number < 0 || number >= (int64_t(1) << width)) {
        why = field + num(number) + " does not fit bits " + num(f.BitS) + " ~ " + num(f.BitE);
        return false;
    }
    bits = static_cast<uint32_t>(static_cast<uint64_t>(number) << f.BitS);
    return true;
}

bool Compose(uint32_t held, const std::vector<Part>& parts, uint32_t& word, std::string& why)
{
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (parts[i].edits & parts[j].edits) {
                why = "Fields " + parts[i].name + " and " + parts[j].name + " edit the same bits " +
                      hex(parts[i].edits & parts[j].edits);
                return false;
            }
    uint32_t w = held;
    for (const Part& p : parts) w = (w & ~p.edits) | (p.bits & p.edits);
    word = w;
    return true;
}

int Radio_Lines(int longest_bytes, double font_points, double scale, int width)
{
    // A group not laid out yet (no room beside its frame) counts one line a text.
    if (width <= 20) return 1;
    const double longest = longest_bytes < 40 ? 40.0 : double(longest_bytes);
    const double lines = longest * font_points * scale / double(width - 20) + 1.0;
    if (!(lines >= 1.0)) return 1;   // also NaN from a broken font size or scale
    if (lines >= 1000.0) return 1000;
    return static_cast<int>(lines);
}

std::string Hex_Text(const CPARA_FIELD_ITEM& f, uint32_t value)
{
    // Bits out of order or beyond the word (a broken description) still give a number.
    int64_t digits = (int64_t(f.BitE) - f.BitS + 1) / 4 + 1;
    if (digits < 1) digits = 1;
    if (digits > 9) digits = 9;
    char t[32];
    std::snprintf(t, sizeof t, "0x%0*X", static_cast<int>(digits), value);
    return t;
}

bool Unfinished_Number(const CPARA_FIELD_ITEM& f, const std::string& text)
{
    // The whole value takes any number (its range is checked when it is stored), and a
    // field's part is never negative: only a field's own range can make a text wait.
    if (is_all(f) || (f.min == 0 && f.max == 0)) return false;
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    const size_t e = text.find_last_not_of(" \t");
    const std::string digits = text.substr(b, e - b + 1);
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    int64_t n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    if (f.min <= n && n <= f.max) return false;
    // The numbers that k more digits make: n * 10^k up to n * 10^k + 10^k - 1, for as many
    // digits as a 32-bit number holds.
    int64_t scale = 1;
    for (size_t k = 1; digits.size() + k <= 10; ++k) {
        scale *= 10;
        if (n * scale <= f.max && f.min <= n * scale + scale - 1) return true;
    }
    return false;
}

} // namespace para_field
