// Helpers of the E-CAM units: checked arithmetic and number texts in the "C" locale.
#include "device/Ecam_util.h"

#include "platform/Error.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <vector>

namespace ecam {

const char* const kFpDivZero = "Floating point division by zero";
const char* const kFpInvalid = "Invalid floating point operation";
const char* const kFpOverflow = "Floating point overflow";
const char* const kIntDivZero = "Division by zero";

void Raise(const std::string& text) { throw platform::app_error(text); }

double Fchk(double v)
{
    if (std::isnan(v)) Raise(kFpInvalid);
    if (std::isinf(v)) Raise(kFpOverflow);
    return v;
}

double Fdiv(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) Raise(kFpInvalid);
    if (b == 0.0) Raise(a == 0.0 ? kFpInvalid : kFpDivZero);
    return Fchk(a / b);
}

int32_t Idiv(int32_t a, int32_t b)
{
    if (b == 0) Raise(kIntDivZero);
    if (a == std::numeric_limits<int32_t>::min() && b == -1) Raise("Integer overflow");
    return a / b;
}

int32_t Imod(int32_t a, int32_t b)
{
    if (b == 0) Raise(kIntDivZero);
    if (b == -1) return 0;
    return a % b;
}

int32_t Trunc32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0)) Raise(kFpInvalid);
    return int32_t(v);
}

namespace {
locale_t c_loc()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool vformat(std::string& out, size_t limit, const char* fmt, va_list ap)
{
    va_list ap2;
    va_copy(ap2, ap);
    locale_t old = uselocale(c_loc());
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    if (n >= 0 && size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
    } else if (n >= 0) {
        std::vector<char> big(size_t(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, ap2);
        out.assign(big.data(), size_t(n));
    }
    uselocale(old);
    va_end(ap2);
    if (n < 0) return false;
    return limit == 0 || size_t(n) < limit;
}
} // namespace

bool C_Format(std::string& out, size_t limit, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const bool ok = vformat(out, limit, fmt, ap);
    va_end(ap);
    return ok;
}

std::string C_Fmt(const char* fmt, ...)
{
    std::string out;
    va_list ap;
    va_start(ap, fmt);
    vformat(out, 0, fmt, ap);
    va_end(ap);
    return out;
}

std::string Real_Text(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

bool Parse_Real(const std::string& text, double& out)
{
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    std::string s = text.substr(b, e - b + 1);
    for (char& c : s)
        if (c == ',') c = '.';
    const char* first = s.c_str();
    if (*first == '+') ++first;
    double v = 0;
    auto r = std::from_chars(first, s.c_str() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

} // namespace ecam
