/*
 * Turns gear texts and digital-input values into display texts, checked numbers or a reason,
 * keeping no state between calls. A typed number takes one of two routes: the labels read it as
 * floating point, while the check before writing and the calculator go through the integer parser
 * of helper_page. Label and write check meet in the same ratio test, so both word a range failure
 * alike. The calculator works backwards, from wanted units per revolution to numerators over one
 * shared denominator. Failures are returned as text, and the first one found ends the work.
 */
#include "param/Gear_Ratio_Rules.h"

#include "param/Helper_Page_Rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace gear_page {

namespace {

// Strips spaces and tabs only, so a line break stays and makes Read_Number refuse the text. The
// result is a view into the caller's characters and lives no longer than they do.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// General format with `digits` significant digits; the exponent as "E", its sign only
// when negative, no leading zeros ("1E20", "4.5E-10").
std::string general(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    std::string s = buf;
    const size_t e = s.find('E');
    if (e == std::string::npos) return s;
    std::string mant = s.substr(0, e), exp = s.substr(e + 1), sign;
    // printf writes a sign and at least two exponent digits, so "1E+20" becomes "1E20" and
    // "4.5E-05" becomes "4.5E-5". The loop below stops at one digit, so an exponent is never
    // emptied.
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
        if (exp[0] == '-') sign = "-";
        exp.erase(0, 1);
    }
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    return mant + "E" + sign + exp;
}

std::string range_text(const Value_Range& r) { return std::to_string(r.min) + " ~ " + std::to_string(r.max); }

// a × b when it fits 64 bits.
std::optional<int64_t> mul(int64_t a, int64_t b)
{
    int64_t r = 0;
    // The builtin reports the overflow instead of performing it; a plain signed multiplication
    // that overflows would be undefined behaviour.
    if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
    return r;
}

std::string gear_name(size_t k) { return "Gear " + std::to_string(k + 1) + " (" + Write_Order[k] + ")"; }

} // namespace

std::optional<double> Read_Number(std::string_view text)
{
    std::string_view s = trim(text);
    // from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Only digits, a point, a sign and an exponent: no "inf", "nan" or hexadecimal.
    if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole text must be consumed: for "1.5E" the conversion stops before the E and the text
    // is refused. A number too large for a double, such as "1E999", comes back as an error code.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Input_Error_Text(std::string_view text) { return "Input error! " + std::string(text); }

std::string Range_Message(const Ratio_Limits& limits)
{
    return "Out of range! (" + general(limits.min, 7) + "<= N/M <=" + general(limits.max, 7) + ")";
}

bool Check_Gear_Ratio_Range(double r, const Ratio_Limits& limits, std::string& message)
{
    // On success the message is left as it was, so it means something only after a false result.
    if (std::isfinite(r) && r >= limits.min && r <= limits.max) return true;
    message = Range_Message(limits);
    return false;
}

std::string Ratio_Number_Text(double r)
{
    // The longest double in fixed notation has 309 digits before the point; with sign, point, two
    // decimals and the terminator it still fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    return buf;
}

Ratio_Label Gear_Ratio_Label(std::string_view n_text, std::string_view m_text, const Ratio_Limits& limits)
{
    // The denominator is read first, so when both texts are bad the label names the denominator's.
    const std::optional<double> m = Read_Number(m_text);
    if (!m) return {Input_Error_Text(m_text), false};
    const std::optional<double> n = Read_Number(n_text);
    if (!n) return {Input_Error_Text(n_text), false};
    // Tested before the division, which would otherwise give an infinity or NaN and show the range
    // message instead of this reason.
    if (*m == 0.0) return {Zero_Denominator_Text, false};
    const double r = *n / *m;
    std::string message;
    if (!Check_Gear_Ratio_Range(r, limits, message)) return {message, false};
    return {Ratio_Number_Text(r), true};
}

std::array<Ratio_Label, 4> Gear_Ratio_Labels(const std::array<std::string, 4>& n_texts, std::string_view m_text,
                                             const Ratio_Limits& limits)
{
    std::array<Ratio_Label, 4> r;
    for (size_t k = 0; k < r.size(); ++k) r[k] = Gear_Ratio_Label(n_texts[k], m_text, limits);
    return r;
}

Write_Check Check_Write_All(const std::array<std::string, 5>& texts, const std::array<Value_Range, 5>& ranges,
                            const Ratio_Limits& limits)
{
    Write_Check c;
    // Records the place and the prefixed reason in c, then returns a copy, so a failing result
    // still carries the values accepted before it.
    auto fail = [&c](int place, const std::string& reason) {
        c.failed = place;
        c.error = std::string(Write_Order[size_t(place)]) + " : " + reason;
        return c;
    };
    // First pass, each value on its own. The ratios have to wait for a second pass because the
    // denominator is the last of the five.
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::optional<int64_t> v = helper_page::Parse_Number(texts[i]);
        if (!v) return fail(int(i), helper_page::Not_Integer_Text(texts[i]));
        if (*v < ranges[i].min || *v > ranges[i].max)
            return fail(int(i), "Value Exceeds Min or Max Limit ! (" + range_text(ranges[i]) + ")");
        c.values[i] = *v;
    }
    const int64_t m = c.values[Write_M];
    // A parameter range may itself admit 0 or negative values, so passing it does not make the
    // division below valid.
    if (m <= 0) return fail(Write_M, Zero_Denominator_Text);
    for (int k = 0; k < 4; ++k) {
        std::string message;
        if (!Check_Gear_Ratio_Range(double(c.values[size_t(k)]) / double(m), limits, message)) return fail(k, message);
    }
    return c;
}

// Each gear needs N / M = Calc_K / PUU with one M for all. For PUU 10000 and 36000 the gcds with
// 2^24 are 16 and 32, leaving 625 and 1125; their least common multiple 5625 is M. The numerators
// are then 1048576 * 9 = 9437184 and 524288 * 5 = 2621440.
Calc_Result Calculate(const std::array<Calc_Gear, 4>& gears, const std::array<Value_Range, 5>& ranges)
{
    Calc_Result r;
    std::array<int64_t, 4> g{}, p_reduced{};
    for (size_t k = 0; k < gears.size(); ++k) {
        if (!gears[k].taken) continue;
        r.ran = true;
        const std::optional<int64_t> p = helper_page::Parse_Number(gears[k].puu_text);
        if (!p) {
            r.error = gear_name(k) + " : " + helper_page::Not_Integer_Text(gears[k].puu_text);
            return r;
        }
        // Zero must stop here: its reduced value would be 0 and the later division m / p_reduced
        // would divide by zero.
        if (*p <= 0) {
            r.error = gear_name(k) + " : the PUU per revolution must be above 0";
            return r;
        }
        g[k] = std::gcd(Calc_K, *p);
        p_reduced[k] = *p / g[k];
    }
    if (!r.ran) return r;

    // The least common multiple of the reduced PUU values, each step checked.
    int64_t m = 1;
    for (size_t k = 0; k < gears.size(); ++k) {
        if (!gears[k].taken) continue;
        // Dividing by the gcd before multiplying keeps every intermediate no larger than the
        // multiple itself, so an overflow means that the result really does not fit.
        const std::optional<int64_t> l = mul(m / std::gcd(m, p_reduced[k]), p_reduced[k]);
        if (!l) {
            r.error = "The denominator P1.045 does not fit a 64-bit integer";
            return r;
        }
        m = *l;
    }
    std::array<int64_t, 4> n{};
    for (size_t k = 0; k < gears.size(); ++k) {
        if (!gears[k].taken) continue;
        // Both divisions are exact: g divides Calc_K, and m is a multiple of every taken gear's
        // reduced PUU.
        const std::optional<int64_t> v = mul(Calc_K / g[k], m / p_reduced[k]);
        if (!v) {
            r.error = gear_name(k) + " : the numerator does not fit a 64-bit integer";
            return r;
        }
        if (*v < ranges[k].min || *v > ranges[k].max) {
            r.error = gear_name(k) + " : the numerator " + std::to_string(*v) + " is outside its range (" +
                      range_text(ranges[k]) + ")";
            return r;
        }
        n[k] = *v;
    }
    // Tested after the numerators, so when both are out of range the message names the gear.
    if (m < ranges[Write_M].min || m > ranges[Write_M].max) {
        r.error = "P1.045 : the denominator " + std::to_string(m) + " is outside its range (" +
                  range_text(ranges[Write_M]) + ")";
        return r;
    }
    // The result is filled only once every test has passed; an error therefore leaves the
    // numerators unset and the text empty.
    for (size_t k = 0; k < gears.size(); ++k) {
        if (!gears[k].taken) continue;
        r.numerators[k] = n[k];
        r.text += std::string(Calc_Line_Names[k]) + std::to_string(n[k]) + "\n";
    }
    r.denominator = m;
    r.text += std::string(Calc_M_Line_Name) + std::to_string(m);
    return r;
}

Gnum_Shown Gnum_State(const std::vector<int32_t>& di_values, int32_t code)
{
    Gnum_Shown shown;
    // There is no early exit, so a later input overwrites an earlier match. With values {0x43,
    // 0x143} and code 0x43 the result is position 2 with contact A.
    for (size_t n = 0; n < di_values.size(); ++n)
        if ((di_values[n] & 0xFF) == code) shown = {int(n) + 1, (di_values[n] & 0x100) != 0};
    return shown;
}

// The sum sets bit 8 only while the code stays within the low eight bits: 0x43 becomes 0x143.
int32_t Gnum_Value(int32_t code, bool contact_a) { return contact_a ? code + 0x100 : code; }

std::vector<int> Other_Inputs_With(const std::vector<int32_t>& di_values, int32_t code, int except)
{
    // Results are in ascending input order. An `except` that matches no input, such as -1, leaves
    // none out.
    std::vector<int> out;
    for (size_t n = 0; n < di_values.size(); ++n)
        if (int(n) != except && (di_values[n] & 0xFF) == code) out.push_back(int(n));
    return out;
}

std::string DI_Item_Text(int n, const std::string& function_name)
{
    return "DI" + std::to_string(n + 1) + ": " + function_name;
}

std::string DI_Function_Default(int32_t value)
{
    return std::to_string(value & 0xFF) + ((value & 0x100) ? "(A)" : "(B)");
}

std::string Duplicate_Question(const char* function, const std::vector<int>& other_inputs, int target)
{
    std::string list;
    // Inputs are counted from 0 here and shown from 1, so {0, 2} reads "DI1, DI3"; target is
    // shifted in the same way.
    for (int n : other_inputs) list += (list.empty() ? "DI" : ", DI") + std::to_string(n + 1);
    return std::string(function) + " is also assigned to " + list + ". Clear it there before writing it to DI" +
           std::to_string(target + 1) + "?\n(No: write it to DI" + std::to_string(target + 1) +
           " and leave the other inputs as they are.)";
}

} // namespace gear_page
