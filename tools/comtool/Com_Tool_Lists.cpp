#include "tools/comtool/Com_Tool_Lists.h"

#include <cctype>
#include <stdexcept>

namespace com_tool {

namespace {

std::string com_list_trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

} // namespace

long long Parse_Number(const std::string& text)
{
    const std::string t = com_list_trim(text);
    size_t at = 0;
    int base = 10;
    bool neg = false;
    if (at < t.size() && (t[at] == '-' || t[at] == '+')) neg = t[at++] == '-';
    if (t.size() - at > 2 && t[at] == '0' && (t[at + 1] == 'x' || t[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at >= t.size()) throw std::invalid_argument("'" + text + "' is not a valid integer value");
    long long v = 0;
    for (; at < t.size(); ++at) {
        const char c = t[at];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) d = std::tolower(c) - 'a' + 10;
        // Far beyond every 32-bit value: stop before the sum could overflow.
        if (d < 0 || v > (1LL << 40)) throw std::invalid_argument("'" + text + "' is not a valid integer value");
        v = v * base + d;
    }
    return neg ? -v : v;
}

std::vector<std::string> Split_List(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        const size_t len = comma == std::string::npos ? std::string::npos : comma - from;
        const std::string piece = com_list_trim(text.substr(from, len));
        if (piece.empty()) {
            out.emplace_back();
        } else {
            size_t i = 0;
            while (i < piece.size()) {
                size_t j = i;
                while (j < piece.size() && !std::isspace(static_cast<unsigned char>(piece[j]))) ++j;
                out.push_back(piece.substr(i, j - i));
                while (j < piece.size() && std::isspace(static_cast<unsigned char>(piece[j]))) ++j;
                i = j;
            }
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

} // namespace com_tool
