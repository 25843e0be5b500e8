// The gain-tune page's parsers from arbitrary text: an axis station, an integer and the
// inertia ratio, and the gain window's tenths of a typed value. Whatever they accept must
// be a 32-bit number the text really spells.
#include "Dashboard/GainTune_Rules.h"
#include "GainTuning/Gain_Area_Rules.h"
#include "app/Str_Utils.h"
#include "fuzz/fuzz_reader.h"

#include <cmath>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The decimal value of a trimmed integer text, wide enough to see anything beyond 32 bits.
bool wide_value(const std::string& text, long double& out)
{
    const auto b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const auto e = text.find_last_not_of(" \t\r\n");
    const std::string t = text.substr(b, e - b + 1);
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return false;
    long double v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    out = t[0] == '-' ? -v : v;
    return true;
}

void check_int(const std::string& text)
{
    const auto v = gaintune::Parse_Int32(text);
    long double wide = 0;
    const bool number = wide_value(text, wide);
    const bool fits = number && wide >= -2147483648.0L && wide <= 2147483647.0L;
    if (v.has_value() && (!fits || (long double)*v != wide)) std::abort();
    if (!v.has_value() && fits && text.size() <= 20) std::abort();
}

// The tenths the gain window downloads for a typed value: trunc(x * 10), and only while
// that fits 32 bits.
void check_tenths(double x)
{
    const auto t = gainarea::Tenths(x);
    const long double wide = std::isfinite(x) ? std::trunc((long double)(x * 10)) : 0;
    const bool fits = std::isfinite(x) && wide >= -2147483648.0L && wide <= 2147483647.0L;
    if (t.has_value() && (!fits || (long double)*t != wide)) std::abort();
    if (!t.has_value() && fits) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Reader in(data, size);
    const std::string a = in.text();
    check_int(a);
    const std::string axis = in.text();
    if (const auto st = gaintune::Station_Of_Axis_Text(axis)) {
        const auto open = axis.find('[');
        const auto close = axis.find(']');
        if (open == std::string::npos || close == std::string::npos || close < open) std::abort();
        if (gaintune::Parse_Int32(axis.substr(open + 1, close - open - 1)) != st) std::abort();
    }
    double x = 0;
    const uint64_t bits = in.u64();
    static_assert(sizeof x == sizeof bits);
    __builtin_memcpy(&x, &bits, sizeof x);
    if (const auto t = gaintune::JR_Write_Tenths(x)) {
        if (!(x >= 0 && x <= 200) || *t < 0 || *t > 2000) std::abort();
    }
    check_tenths(x);
    const std::string typed = in.text();
    double value = 0;
    try {
        value = MyStrToFloat(typed);
    } catch (...) {
        return 0;   // refused as no number: nothing to download
    }
    check_tenths(value);
    return 0;
}
