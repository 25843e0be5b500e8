#include "device/IP_Text.h"

#include "platform/IniFile.h"

namespace {

bool is_blank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= ' ';
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

} // namespace

std::vector<std::string> Split_Delimited_Text(const std::string& text, char delimiter)
{
    std::vector<std::string> parts;
    // A NUL ends the text, as it ends the string the list was always read from. (The
    // compensation table file's splitter, cogging_csv::Split_Line, keeps a NUL instead:
    // there it is a byte of a file's line, whose damage must show, not cut the line short.)
    const std::string t = text.substr(0, text.find('\0'));
    const size_t n = t.size();
    size_t p = 0;
    while (p < n && is_blank(t[p])) ++p;
    while (p < n) {
        std::string part;
        if (t[p] == '"') {
            ++p;
            while (p < n) {
                if (t[p] == '"') {
                    if (p + 1 < n && t[p + 1] == '"') {
                        part += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                part += t[p++];
            }
        } else {
            const size_t b = p;
            while (p < n && static_cast<unsigned char>(t[p]) > ' ' && t[p] != delimiter) ++p;
            part = t.substr(b, p - b);
        }
        parts.push_back(std::move(part));
        while (p < n && is_blank(t[p])) ++p;
        if (p < n && t[p] == delimiter) {
            if (p + 1 == n) parts.emplace_back();
            do ++p;
            while (p < n && is_blank(t[p]));
        }
    }
    return parts;
}

bool Parse_IP_Text(const std::string& text, std::array<int32_t, 4>& numbers, std::string& error)
{
    const std::vector<std::string> parts = Split_Delimited_Text(text, '.');
    if (parts.size() != 4) {
        error = "IP input error!";
        return false;
    }
    std::array<int32_t, 4> got{};
    for (size_t i = 0; i < 4; ++i) {
        const std::string part = trimmed(parts[i]);
        int v = 0;
        if (!platform::parse_int_text(part, v)) {
            error = "'" + part + "' is not a valid integer value";
            return false;
        }
        got[i] = v;
    }
    numbers = got;
    return true;
}
