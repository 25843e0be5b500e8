#include "app/Str_Utils.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <cstdarg>
#include <cstdio>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <limits>
#include <locale.h>
#include <wctype.h>

namespace {

// The "C" locale as an object, for number texts that must not follow the process locale
// (the UI toolkit sets the user's locale for the whole process).
locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Case mapping of Unicode independent of the process locale.
wint_t to_upper_char(wint_t c)
{
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc ? towupper_l(c, loc) : towupper(c);
}

bool is_blank_or_control(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && is_blank_or_control(s[b])) ++b;
    while (e > b && is_blank_or_control(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void throw_not_integer(const std::string& text)
{
    throw platform::app_error("'" + text + "' is not a valid integer value");
}

// Reads the text with `sep` as the decimal separator: an optional sign, digits with at
// most one separator (at least one digit), an optional exponent. No blanks inside.
bool parse_float(const std::string& s, char sep, double& out)
{
    std::string norm;   // the same number with "." as separator, for strtod_l
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) { norm += s[i++]; ++digits; }
    if (i < s.size() && s[i] == sep) {
        norm += '.';
        ++i;
        while (i < s.size() && is_digit(s[i])) { norm += s[i++]; ++digits; }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        norm += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
        size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) { norm += s[i++]; ++exp_digits; }
        if (exp_digits == 0) return false;
    }
    if (i != s.size()) return false;
    errno = 0;
    double v = strtod_l(norm.c_str(), nullptr, c_locale());
    if (errno == ERANGE && std::isinf(v)) return false;   // overflow; underflow reads as tiny
    out = v;
    return true;
}

bool is_utf8_code_page(std::string cp)
{
    std::transform(cp.begin(), cp.end(), cp.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return cp == "utf-8" || cp == "utf8";
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one well-formed UTF-8 sequence at s[i]; its length, or 0 when the bytes there
// are not one.
size_t decode_utf8(const std::string& s, size_t i, char32_t& c)
{
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; min = 0x10000; }
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

// Upper-cases UTF-8 text character by character; bytes that are not well-formed UTF-8
// stay as they are.
std::string upper_utf8(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += (b >= 'a' && b <= 'z') ? static_cast<char>(b - 'a' + 'A') : static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c;
        size_t len = decode_utf8(s, i, c);
        if (len == 0) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        wint_t u = to_upper_char(static_cast<wint_t>(c));
        if (u == static_cast<wint_t>(c)) out.append(s, i, len);
        else append_utf8(out, static_cast<char32_t>(u));
        i += len;
    }
    return out;
}

// Upper-cases text in a legacy code page through Unicode, keeping every character whose
// upper-case form the code page has no place for.
std::string upper_code_page(const std::string& bytes, const std::string& cp)
{
    std::wstring w = platform::utf8_to_wide(platform::to_utf8(bytes, cp));
    for (wchar_t& ch : w) {
        wint_t u = to_upper_char(static_cast<wint_t>(ch));
        if (u == static_cast<wint_t>(ch)) continue;
        if (ch >= 0x80) {
            std::string u8 = platform::wide_to_utf8(std::wstring(1, static_cast<wchar_t>(u)));
            if (platform::to_utf8(platform::from_utf8(u8, cp), cp) != u8) continue;
        }
        ch = static_cast<wchar_t>(u);
    }
    return platform::from_utf8(platform::wide_to_utf8(w), cp);
}

// A directory at `path` that only `uid` can use: created with mode 0700 when missing;
// an existing one must be a real directory (not a link) owned by uid, and its mode is
// narrowed to 0700 when it is wider. An existing private directory is not touched.
bool ensure_private_dir(const std::string& path, uid_t uid)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return false;
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (lstat(path.c_str(), &st) != 0) return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid) return false;
    if ((st.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

bool is_own_dir(const char* path, uid_t uid)
{
    struct stat st;
    return path && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
}

// A printf format with exactly one floating-point conversion (flags, width, precision
// and an "l" allowed; no "*"), plus any "%%".
bool is_one_float_format(const char* f)
{
    int conversions = 0;
    for (const char* p = f; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (is_digit(*p)) ++p;
        if (*p == '.') {
            ++p;
            while (is_digit(*p)) ++p;
        }
        if (*p == 'l') ++p;
        if (!*p || !std::strchr("fFeEgGaA", *p)) return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

// ---- numbers from text ----

double MyStrToFloat(const std::string& text)
{
    std::string s = text;
    const bool comma = IniCfg::Is_Decimal_Comma();
    if (comma) std::replace(s.begin(), s.end(), '.', ',');
    double v;
    if (!parse_float(trim(s), comma ? ',' : '.', v)) {
        Add_Msg_Time("MyStrToFloat() Exception in MotorProfile!");
        throw platform::app_error("Input error! " + s);
    }
    return v;
}

int MyStrToInt(const std::string& text, int def)
{
    int v;
    return platform::parse_int_text(trim(text), v) ? v : def;
}

namespace {

int int_piece(const std::u16string& piece)
{
    std::string s = platform::utf16_to_utf8(piece);
    int v;
    if (!platform::parse_int_text(s, v)) throw_not_integer(s);
    return v;
}

// A decimal piece of a long number: only digits (the first piece may begin with blanks,
// as the integer rule allows). A sign or a hex prefix inside a long number would
// otherwise be folded into a wrong value.
uint64_t digits_piece(const std::u16string& piece, bool first)
{
    size_t i = 0;
    if (first)
        while (i < piece.size() && (piece[i] == u' ' || piece[i] == u'\t')) ++i;
    if (i == piece.size()) throw_not_integer(platform::utf16_to_utf8(piece));
    uint64_t v = 0;
    for (; i < piece.size(); ++i) {
        if (piece[i] < u'0' || piece[i] > u'9') throw_not_integer(platform::utf16_to_utf8(piece));
        v = v * 10 + static_cast<uint64_t>(piece[i] - u'0');
    }
    return v;
}

} // namespace

int64_t MyStrToInt64(const std::string& text)
{
    std::u16string s = platform::utf8_to_utf16(text);   // lengths count UTF-16 units
    if (s.find(u"0x") != std::u16string::npos) {
        const size_t len = s.size();
        if (len >= 19) return 0;
        if (len >= 11) {
            int low = int_piece(u"0x" + s.substr(len - 8));
            int high = int_piece(s.substr(0, len - 8));
            return static_cast<int64_t>(high) * 4294967296LL + static_cast<uint32_t>(low);
        }
        return static_cast<uint32_t>(int_piece(s));
    }

    bool neg = false;
    if (!s.empty() && s[0] == u'-') {
        neg = true;
        s.erase(0, 1);
    }
    size_t dot = s.find(u'.');
    if (dot != std::u16string::npos) s.resize(dot);
    const size_t len = s.size();
    if (len >= 20) return 0;
    if (len < 10) {
        int64_t v = int_piece(s);
        return neg ? -v : v;
    }
    uint64_t v;
    if (len <= 18) {
        v = digits_piece(s.substr(0, len - 9), true) * 1000000000ULL + digits_piece(s.substr(len - 9), false);
    } else {
        v = digits_piece(s.substr(0, 1), true) * 1000000000000000000ULL +
            digits_piece(s.substr(1, 9), false) * 1000000000ULL + digits_piece(s.substr(10, 9), false);
        const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (neg ? 1 : 0);
        if (v > limit) throw_not_integer(text);
    }
    // Negated in unsigned arithmetic so that the lowest 64-bit value comes out exactly.
    return neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

int StdStr_To_Int(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';

    if (text.find("0x") == std::string::npos) {
        // As atol reads it, clamped to the 32-bit range.
        int64_t v = 0;
        for (; i < text.size() && is_digit(text[i]); ++i)
            v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{1} << 31);
        if (neg) v = -v;
        return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    // A hex number from the start; a number wider than 32 bits cannot be read (0).
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (is_digit(c)) d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFULL) return 0;
    }
    uint32_t u = static_cast<uint32_t>(v);
    if (neg) u = 0u - u;
    return static_cast<int32_t>(u);
}

int Get_Int_In_Brackets(const std::string& text, const std::string& pair)
{
    if (pair != "[]" && pair != "()") return -1;
    const size_t open = text.find(pair[0]);
    const size_t close = text.find(pair[1]);
    if (open == std::string::npos || close == std::string::npos || close < open) return -1;
    int v;
    return platform::parse_int_text(text.substr(open + 1, close - open - 1), v) ? v : -1;
}

bool Is_NonNeg_Equal(int a, int b)
{
    return a >= 0 && a == b;
}

// ---- string kinds ----

std::string StdStr_To_UStr(const std::string& bytes)
{
    return platform::to_utf8(bytes, platform::ansi_code_page());
}

std::string UStr_To_StdStr(const std::string& text)
{
    return platform::from_utf8(text, platform::ansi_code_page());
}

std::wstring StdStr_To_WStr(const std::string& bytes)
{
    return platform::utf8_to_wide(StdStr_To_UStr(bytes));
}

std::string WStr_To_StdStr(const std::wstring& text)
{
    return UStr_To_StdStr(platform::wide_to_utf8(text));
}

std::string StdStr_To_Upper(std::string bytes)
{
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    if (bytes.empty()) return bytes;
    const std::string cp = platform::ansi_code_page();
    return is_utf8_code_page(cp) ? upper_utf8(bytes) : upper_code_page(bytes, cp);
}

// ---- frame buffers ----

std::string Copy_Sub_Str(std::string_view src, int pos, int count)
{
    if (pos < 0 || count <= 0 || static_cast<size_t>(pos) >= src.size()) return {};
    return std::string(src.substr(static_cast<size_t>(pos), static_cast<size_t>(count)));
}

size_t Copy_Sub_Str(char* dest, size_t dest_size, std::string_view src, int pos, int count)
{
    if (!dest || dest_size == 0) return 0;
    const std::string part = Copy_Sub_Str(src, pos, count);
    const size_t n = std::min(part.size(), dest_size - 1);
    std::memcpy(dest, part.data(), n);
    dest[n] = '\0';
    return n;
}

std::string& Str_Replace_Char(std::string& text, char c, std::string_view repl)
{
    if (text.find(c) == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + repl.size() * 2);
    for (char ch : text) {
        if (ch == c) out.append(repl);
        else out += ch;
    }
    text.swap(out);
    return text;
}

bool Str_Replace_Char(char* buf, size_t buf_size, char c, std::string_view repl)
{
    if (!buf) return false;
    const size_t len = strnlen(buf, buf_size);
    if (len == buf_size) return false;
    std::string s(buf, len);
    Str_Replace_Char(s, c, repl);
    if (s.size() + 1 > buf_size) return false;
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return true;
}

// ---- formatting and environment ----

std::string Float_To_AnsiStr(const char* format, double value)
{
    const char* f = format ? format : "%10.0f";
    if (!is_one_float_format(f)) return {};
    char buf[128];
    locale_t old = uselocale(c_locale());
    const int n = std::snprintf(buf, sizeof buf, f, value);
    uselocale(old);
    if (n < 0) return {};
    return std::string(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

std::string Get_Zip_Temp_Dir()
{
    const uid_t uid = geteuid();
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (is_own_dir(xdg, uid)) {
        base = xdg;
    } else {
        // A shared temporary folder: our own sub-folder in it first, so that no other
        // user can plant or read the archives.
        std::error_code ec;
        std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        if (ec || tmp.empty()) tmp = "/tmp";
        base = (tmp / ("Vadoz_Soft-" + std::to_string(uid))).lexically_normal();
        if (!ensure_private_dir(base.string(), uid)) return {};
    }
    const std::string dir = (base / "KvrZIP").lexically_normal().string();
    if (!ensure_private_dir(dir, uid)) return {};
    return dir + "/";
}

std::string Get_Local_IP()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &res) != 0 || !res) return {};
    std::string ip;
    char text[INET_ADDRSTRLEN];
    const auto* sa = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
    if (inet_ntop(AF_INET, &sa->sin_addr, text, sizeof text)) ip = text;
    freeaddrinfo(res);
    return ip;
}

std::string Str_Printf(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    va_list again;
    va_copy(again, ap);
    const int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(size_t(n));
    }
    va_end(again);
    return out;
}
