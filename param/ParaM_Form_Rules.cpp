#include "param/ParaM_Form_Rules.h"

#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "param/CParaM_Item.h"
#include "param/IPARA_ITEM.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace para_form {

namespace {

bool blank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string Trimmed(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

int32_t Text_To_Int(const std::string& text)
{
    const std::string t = Trimmed(text);
    int v = 0;
    if (!platform::parse_int_text(t, v)) throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}

bool Parse_Cfg_Version(const std::string& text, int32_t& version, int32_t& sub_version)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    version = Text_To_Int(text.substr(0, dash));
    const size_t b = text.find('b');
    sub_version = Text_To_Int(b == std::string::npos ? std::string() : text.substr(b + 1));
    return true;
}

void Parse_Chg_Version(const std::string& text, int32_t& version, int32_t& sub_version)
{
    if (Parse_Cfg_Version(text, version, sub_version)) return;
    const size_t dot = text.find('.');
    if (dot != std::string::npos)
        version = Text_To_Int(text.substr(0, dot) + text.substr(dot + 1));
    else
        version = Text_To_Int(text);
    sub_version = 0;
}

std::string Range_Refusal(const IPARA_ITEM& item, int64_t value)
{
    if (value < item.Get_Min())
        return IniCfg::Get_Msg("ParaList_F", 0, "Value Exceeds Min Limit !") + "\n\n" +
               IniCfg::Get_Msg("ParaList_F", 1, "Min Value is ") + item.Get_Min_Text();
    if (value > item.Get_Max())
        return IniCfg::Get_Msg("ParaList_F", 2, "Value Exceeds Max Limit !") + "\n\n" +
               IniCfg::Get_Msg("ParaList_F", 3, "Max Value is ") + item.Get_Max_Text();
    return {};
}

bool Cvt_User_Value(const CParaM_Item& item, const std::string& text, int64_t& value, std::string& refusal)
{
    try {
        int64_t v = 0;
        const int32_t places = item.Get_Decimal_Places();
        if (item.Is_Hex_Display()) {
            v = Hex_Entry_Value(item, uint32_t(Text_To_Int(text)));
        } else if (places <= 0) {
            v = Text_To_Int(text);
        } else {
            long double real = (long double)MyStrToFloat(text) * std::pow(10.0L, places);
            // Beyond 64 bits (or not a number at all) the truncation would be undefined:
            // such a value cannot be any parameter's.
            if (!std::isfinite(real) || real >= 9223372036854775808.0L || real <= -9223372036854775809.0L)
                throw platform::app_error("Input error! " + text);
            // A decimal text is seldom exact in binary (5.01 is 5.00999...): a product that
            // misses a whole number by rounding noise only is that number, so what was typed
            // is what is stored; digits beyond the places are cut off.
            const long double whole = std::nearbyint(real);
            if (std::fabs(real - whole) <= 1e-9L * std::max(1.0L, std::fabs(real))) real = whole;
            v = int64_t(real);
        }
        refusal = item.Width_Refusal(v, item.Get_Name_Text(true, 3));
        if (refusal.empty()) refusal = Range_Refusal(item, v);
        if (!refusal.empty()) return false;
        value = v;
        return true;
    } catch (const platform::app_error& e) {
        refusal = e.what();
        return false;
    }
}

std::string Check_Resistor(const Resistor_Input& in)
{
    const std::string wrong = "Please input the right value!";
    if (Trimmed(in.resistance).empty() || Trimmed(in.power).empty()) return wrong;
    try {
        const int32_t r = Text_To_Int(in.resistance);
        int32_t w = 0;
        try {
            w = Text_To_Int(in.power);
        } catch (const platform::app_error&) {
            return wrong;
        }
        // The minimum is written between the entry's brackets ("1.0kW: [30] Ohm (minimal)").
        std::string min_text;
        const size_t open = in.min_entry.find('[');
        const size_t close = in.min_entry.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open)
            min_text = in.min_entry.substr(open + 1, close - open - 1);
        const int32_t minimum = Text_To_Int(min_text);
        if (r < minimum) return in.caption + " must be >= " + std::to_string(minimum);
        if (in.p152) {
            std::string t = Range_Refusal(*in.p152, r);
            if (!t.empty()) return t;
        }
        if (in.p153) {
            std::string t = Range_Refusal(*in.p153, w);
            if (!t.empty()) return t;
        }
        return {};
    } catch (const platform::app_error& e) {
        return e.what();
    }
}

bool Pr_Index_Gear(int64_t resolution, int64_t p252, int64_t gear_a, int64_t gear_b, int64_t max_p144,
                   int64_t max_p145, int64_t& p144, int64_t& p145)
{
    // The inputs are 32-bit numbers, so neither product can overflow 64 bits; a zero or
    // negative factor would give a ratio the drive cannot hold.
    if (p252 < 1 || gear_a < 1 || gear_b < 1 || resolution < 1) return false;
    if (p252 > INT32_MAX || gear_a > INT32_MAX || gear_b > INT32_MAX || resolution > INT32_MAX) return false;
    const int64_t n = resolution * gear_b;
    const int64_t d = p252 * gear_a;
    const int64_t g = std::gcd(n, d);
    const int64_t a = n / g, b = d / g;
    if (a > max_p144 || b > max_p145) return false;
    p144 = a;
    p145 = b;
    return true;
}

bool Pr_Index_Gear_Text(int64_t resolution, const std::string& p252, const std::string& gear_a,
                        const std::string& gear_b, int64_t max_p144, int64_t max_p145, int64_t& p144, int64_t& p145)
{
    try {
        const int32_t p = Text_To_Int(p252);
        const int32_t a = Text_To_Int(gear_a);
        const int32_t b = Text_To_Int(gear_b);
        return Pr_Index_Gear(resolution, p, a, b, max_p144, max_p145, p144, p145);
    } catch (const platform::app_error&) {
        return false;
    }
}

} // namespace para_form
