#include "param/Control_Mode_Page_Rules.h"

#include <cstdint>

namespace control_mode_page {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::optional<int32_t> Mode_Code_Of(const std::string& text)
{
    const size_t open = text.find('[');
    const size_t close = text.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    size_t b = open + 1, e = close;
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    if (b == e) return std::nullopt;
    const bool negative = text[b] == '-';
    if (text[b] == '-' || text[b] == '+') ++b;
    if (b == e) return std::nullopt;
    int64_t v = 0;
    for (size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
        if (v > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

int Index_Of_Code(const std::vector<std::string>& items, int32_t code)
{
    int found = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (const auto c = Mode_Code_Of(items[i]); c && *c == code) found = int(i);
    return found;
}

Diagram Diagram_Of(int32_t code, int p1_074_item)
{
    switch (code & 0xFF) {
    case 2:
    case 4:
    case 10: return Diagram::Speed;
    case 3:
    case 5: return Diagram::Torque;
    default: return p1_074_item == 1 ? Diagram::Full_Closed_Position : Diagram::Position;
    }
}

std::optional<uint32_t> Compose_P1_001(uint32_t held, int32_t code)
{
    if (code < 0 || code > Max_Mode_Code) return std::nullopt;
    return (held & ~0xFFu) | uint32_t(code);
}

std::optional<uint32_t> Compose_P1_074(uint32_t held, int item)
{
    if (item < -1 || item > 15) return std::nullopt;
    if (item == -1) return held;
    return (held & ~0xFu) | uint32_t(item);
}

} // namespace control_mode_page
