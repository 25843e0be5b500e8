// Number texts of PR operands: decimal values (constants, element indexes, parameter
// groups and indexes, PR numbers) and hexadecimal ones (jump words, "0x" constants).
#pragma once
#include <charconv>
#include <cstdint>
#include <string>

namespace pr_text {

// A 32-bit signed decimal number: an optional sign and digits, nothing else.
inline bool parse_decimal(const std::string& text, int32_t& out)
{
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') {
        ++b;
        if (b != e && (*b == '-' || *b == '+')) return false;
    }
    if (b == e) return false;
    int32_t v = 0;
    auto r = std::from_chars(b, e, v, 10);
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = v;
    return true;
}

// One to eight hexadecimal digits, read as a 32-bit pattern ("FFFFFFFF" is -1).
inline bool parse_hex(const std::string& text, int32_t& out)
{
    if (text.empty() || text.size() > 8) return false;
    uint32_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

} // namespace pr_text
