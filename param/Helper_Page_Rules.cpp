// Numbers read from edits and language texts, and the composing of packed values.
#include "param/Helper_Page_Rules.h"

#include <charconv>

namespace helper_page {

namespace {

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole text as a decimal number (optional sign), nothing left over.
std::optional<int64_t> decimal(std::string_view s)
{
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

std::optional<int64_t> Parse_Number(std::string_view text)
{
    std::string_view s = trim(text);
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        uint64_t v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
        if (ec != std::errc() || end != s.data() + s.size() || v > uint64_t(INT64_MAX)) return std::nullopt;
        return int64_t(v);
    }
    return decimal(s);
}

std::optional<int64_t> Bracket_Number(std::string_view text)
{
    std::string_view s = trim(text);
    if (s.empty() || s.front() != '[') return std::nullopt;
    const size_t close = s.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return decimal(trim(s.substr(1, close - 1)));
}

std::optional<int64_t> Colon_Number(std::string_view text)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return decimal(trim(text.substr(0, colon)));
}

std::optional<uint32_t> Field_Number(std::string_view text, Field f)
{
    const std::optional<int64_t> n = Parse_Number(text);
    if (!n || !Fits(f, *n)) return std::nullopt;
    return uint32_t(*n);
}

std::string Not_Integer_Text(std::string_view text) { return "'" + std::string(text) + "' is not a valid integer value"; }

uint32_t Compose(uint32_t shown, std::initializer_list<Part> parts)
{
    uint32_t v = shown;
    for (const Part& p : parts)
        if (p.value) v = Put(v, p.field, *p.value);
    return v;
}

} // namespace helper_page
