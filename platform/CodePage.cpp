#include "platform/CodePage.h"

#include "platform/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

std::mutex g_cp_m;
std::string g_ansi = "UTF-8";

bool same_as_utf8(const std::string& cp)
{
    return cp == "UTF-8" || cp == "utf-8" || cp == "UTF8" || cp == "utf8";
}

// The files convert field by field, and opening a converter costs far more than a short
// field's conversion: each thread keeps the converters it opened, by their two names, and
// puts one back in its initial state before each use.
class Converters {
public:
    ~Converters()
    {
        for (auto& e : open_) iconv_close(e.cd);
    }
    iconv_t get(const char* to, const char* from)
    {
        for (auto& e : open_)
            if (e.to == to && e.from == from) {
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw platform::app_error(std::string("Unknown code page: ") + from + " -> " + to);
        // A handful of pairs is all a program uses; past that the oldest is closed.
        if (open_.size() >= 8) {
            iconv_close(open_.front().cd);
            open_.erase(open_.begin());
        }
        open_.push_back({to, from, cd});
        return cd;
    }

private:
    struct Entry {
        std::string to, from;
        iconv_t cd;
    };
    std::vector<Entry> open_;
};

bool is_ascii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Runs iconv over the whole input. `bad` is what replaces an input sequence that cannot
// be converted (skipping `bad_in` bytes of input).
std::string convert(const std::string& in, const char* to, const char* from,
                    const std::string& bad, size_t bad_in)
{
    // ASCII is UTF-8 unchanged: most fields are, and need no converter at all.
    if (std::strcmp(to, "UTF-8") == 0 && std::strcmp(from, "UTF-8") == 0 && is_ascii(in)) return in;
    thread_local Converters converters;
    iconv_t cd = converters.get(to, from);
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    size_t used = 0;
    while (src_left > 0) {
        char* dst = out.data() + used;
        size_t dst_left = out.size() - used;
        size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        used = out.size() - dst_left;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {   // EILSEQ or EINVAL (truncated sequence at the end)
            if (out.size() - used < bad.size() + 8) out.resize(out.size() * 2 + bad.size());
            out.replace(used, bad.size(), bad);
            used += bad.size();
            size_t skip = std::min(bad_in, src_left);
            src += skip;
            src_left -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // flush any shift state
    char* dst = out.data() + used;
    size_t dst_left = out.size() - used;
    iconv(cd, nullptr, nullptr, &dst, &dst_left);
    used = out.size() - dst_left;
    out.resize(used);
    return out;
}

} // namespace

std::string ansi_code_page()
{
    std::lock_guard lk(g_cp_m);
    return g_ansi;
}

void set_ansi_code_page(const std::string& name)
{
    std::lock_guard lk(g_cp_m);
    g_ansi = name.empty() ? "UTF-8" : name;
}

std::string to_utf8(const std::string& bytes, const std::string& code_page)
{
    return convert(bytes, "UTF-8", same_as_utf8(code_page) ? "UTF-8" : code_page.c_str(), "\xEF\xBF\xBD", 1);
}

std::string from_utf8(const std::string& text, const std::string& code_page)
{
    const char* cp = same_as_utf8(code_page) ? "UTF-8" : code_page.c_str();
    // Runs of ASCII convert at once; every other character alone, so that one the code
    // page cannot hold becomes a single '?' however many bytes it took in UTF-8.
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80) ++j;
        if (j == i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            j = std::min(text.size(), i + len);
            out += convert(text.substr(i, j - i), cp, "UTF-8", "?", j - i);
        } else {
            out += convert(text.substr(i, j - i), cp, "UTF-8", "?", 1);
        }
        i = j;
    }
    return out;
}

std::string from_utf8_cut(const std::string& text, const std::string& code_page, size_t max_bytes)
{
    const char* cp = same_as_utf8(code_page) ? "UTF-8" : code_page.c_str();
    // Character by character (ASCII runs at once, cut anywhere since each byte is one
    // character), so that the cut never splits a multi-byte character.
    std::string out;
    size_t i = 0;
    while (i < text.size() && out.size() < max_bytes) {
        size_t j = i;
        while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80) ++j;
        if (j > i) {
            const std::string run = convert(text.substr(i, j - i), cp, "UTF-8", "?", 1);
            out += run.substr(0, std::min(run.size(), max_bytes - out.size()));
            i = j;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        j = std::min(text.size(), i + len);
        const std::string ch = convert(text.substr(i, j - i), cp, "UTF-8", "?", j - i);
        if (out.size() + ch.size() > max_bytes) break;
        out += ch;
        i = j;
    }
    return out;
}

std::string utf16le_bytes_to_utf8(const std::string& bytes)
{
    return convert(bytes, "UTF-8", "UTF-16LE", "\xEF\xBF\xBD", 2);
}

std::string utf8_to_utf16le_bytes(const std::string& text)
{
    return convert(text, "UTF-16LE", "UTF-8", std::string("\xFD\xFF", 2), 1);
}

std::u16string utf8_to_utf16(const std::string& text)
{
    std::string b = utf8_to_utf16le_bytes(text);
    std::u16string out(b.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(b[2 * i]) |
                                       (static_cast<unsigned char>(b[2 * i + 1]) << 8));
    return out;
}

std::string utf16_to_utf8(const std::u16string& text)
{
    std::string b(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        b[2 * i] = static_cast<char>(text[i] & 0xFF);
        b[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return utf16le_bytes_to_utf8(b);
}

std::wstring utf8_to_wide(const std::string& text)
{
    std::string b = convert(text, "WCHAR_T", "UTF-8", std::string(sizeof(wchar_t), '\0'), 1);
    std::wstring out(b.size() / sizeof(wchar_t), L'\0');
    std::memcpy(out.data(), b.data(), out.size() * sizeof(wchar_t));
    for (auto& c : out) if (c == 0) c = 0xFFFD;
    return out;
}

std::string wide_to_utf8(const std::wstring& text)
{
    std::string b(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return convert(b, "UTF-8", "WCHAR_T", "\xEF\xBF\xBD", sizeof(wchar_t));
}

} // namespace platform
