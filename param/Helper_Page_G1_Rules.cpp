// The group-1 helper page's splits, compositions, control-mode lists and gear checks.
#include "param/Helper_Page_G1_Rules.h"

#include <cmath>
#include <cstdio>

namespace helper_g1 {

using helper_page::Digit;
using helper_page::Get;
using helper_page::Part;

namespace {

constexpr helper_page::Field X = Digit(0), Y = Digit(1), Z = Digit(2), U = Digit(3);

bool is_hux(int32_t dev01_code) { return dev01_code == Dev_Hux; }

} // namespace

std::optional<int> Item_Of(uint32_t value, int count)
{
    // The shared lookup reports no item as a negative number; here that becomes none, so it cannot
    // be used as a position by mistake.
    const int item = helper_page::Item_Of(value, count);
    return item < 0 ? std::nullopt : std::optional<int>(item);
}

// ---- P1.000 ----

P100_Split Split_P100(uint32_t value)
{
    P100_Split s;
    // A button stands for the digits X and Z together, so Y and U are masked out before comparing:
    // 0x2130 is looked up as 0x0100.
    const uint32_t xz = value & 0x0F0Fu;
    for (size_t i = 0; i < P100_Codes.size(); ++i)
        if (P100_Codes[i] == xz) s.button = int(i);
    s.y = Get(value, Y);
    // U is given as a list item and may be none, whereas y above is the raw digit and needs its
    // own check against the list length.
    s.u = Item_Of(Get(value, U), P100_U_Items);
    return s;
}

// The filter list has entries only for U 0 and 1; any other U gives an empty list.
int P100_Filter_Count(int u) { return u == 0 || u == 1 ? 15 : 0; }

uint32_t Compose_P100(uint32_t shown, int button, int y_position, int y_count, int u_position)
{
    uint32_t v = shown;
    // X and Z are replaced as a pair from the button's code. A button outside the table, such as
    // -1, keeps both digits as shown.
    if (button >= 0 && button < int(P100_Codes.size())) {
        const uint32_t code = P100_Codes[size_t(button)];
        v = helper_page::Compose(v, {{X, Get(code, X)}, {Z, Get(code, Z)}});
    }
    // U has to be composed before Y, because the next test reads U from the new value and not from
    // the list. A U of 2 that was merely kept therefore clears Y as well: with no button and no U
    // chosen, 0x2030 becomes 0x2000.
    const std::optional<uint32_t> u = Chosen(u_position, P100_U_Items);
    v = helper_page::Compose(v, {{U, u}});
    // U = 2 has no filter: its Y is 0 whatever the list held.
    if (Get(v, U) == 2) return helper_page::Put(v, Y, 0);
    return helper_page::Compose(v, {{Y, Chosen(y_position, y_count)}});
}

// ---- P1.001 ----

Mode_List P101_Mode_List(int32_t dev01_code)
{
    // Gives the text-list name and its entry count as a pair, so a change to one needs the other.
    // Codes without a case of their own get the Vel list.
    switch (dev01_code) {
    case Dev_Hux: return {"Hux_P101_Control_Mode", 11};
    case Dev_Tav:
    case Dev_Vez:
    case Dev_Jor:
    case Dev_Fen: return {"Tav_P101_Control_Mode", 16};
    default: return {"Vel_P101_Control_Mode", 16};
    }
}

std::optional<uint32_t> P101_Code(std::string_view text)
{
    const std::optional<int64_t> n = helper_page::Bracket_Number(text);
    // The number in the text's brackets is the code itself, limited to the eight bits it occupies
    // in the parameter.
    if (!n || !helper_page::Fits(helper_page::Bits(0, 7), *n)) return std::nullopt;
    return uint32_t(*n);
}

std::optional<int> P101_Item_Of(const std::vector<std::string>& texts, uint32_t value)
{
    const uint32_t code = value & 0xFFu;
    // The list position is not the code, so every text is parsed again. An entry without a usable
    // number yields none, which never equals a code, and is passed over.
    for (size_t i = 0; i < texts.size(); ++i)
        if (P101_Code(texts[i]) == code) return int(i);
    return std::nullopt;
}

uint32_t Compose_P101(uint32_t shown, std::optional<uint32_t> code, int z_button, int u_position, bool hux)
{
    // z stays none unless a button really changes the digit. With button 1 a shown Z of 0 becomes
    // 1 while a shown 3 stays 3; button 0 writes 0 in either case.
    std::optional<uint32_t> z;
    if (z_button == 0)
        z = 0;
    else if (z_button == 1 && Get(shown, Z) == 0)
        z = 1;   // a non-zero Z the value was shown with is what button 1 shows
    std::optional<uint32_t> c;
    // A code wider than a byte is dropped, which leaves the low byte as it was shown.
    if (code && *code <= 0xFFu) c = code;
    // For hux the U position is ignored and the digit keeps its shown bits.
    return helper_page::Compose(shown, {{helper_page::Bits(0, 7), c},
                                        {Z, z},
                                        {U, hux ? std::nullopt : Chosen(u_position, P101_U_Items)}});
}

// ---- P1.002, P1.003, P1.048 ----

uint32_t Compose_XY(uint32_t shown, int x_position, int x_count, int y_position, int y_count, bool shown_groups)
{
    // Without the groups on display their positions mean nothing, so the value goes back
    // untouched.
    if (!shown_groups) return shown;
    return helper_page::Compose(shown, {{X, Chosen(x_position, x_count)}, {Y, Chosen(y_position, y_count)}});
}

// ---- P1.032 ----

uint32_t Compose_P132(uint32_t shown, int x_position, int y_position, int bit6_position, bool hux)
{
    // X is composed for hux only, the reverse of U in Compose_P101. Elsewhere its shown bits
    // survive whatever position is passed in.
    return helper_page::Compose(shown, {{X, hux ? Chosen(x_position, P132_X_Items) : std::nullopt},
                                        {P132_Y, Chosen(y_position, P132_Y_Items)},
                                        {P132_Bit6, Chosen(bit6_position, P132_Bit6_Items)}});
}

// ---- P1.074 ----

std::optional<int> P174_Y_Item(uint32_t y)
{
    // List positions and digit values differ, so the table is searched by value. A digit that is
    // not in it selects nothing, and Compose_P174 maps the other way through the same table.
    for (size_t i = 0; i < P174_Y_Values.size(); ++i)
        if (P174_Y_Values[i] == y) return int(i);
    return std::nullopt;
}

bool P174_U_Composed(int32_t dev01_code) { return dev01_code == Dev_Vel || dev01_code == Dev_Wik; }

uint32_t Compose_P174(uint32_t shown, int x_position, int y_position, int z_position, int u_position,
                      int32_t dev01_code)
{
    uint32_t v = shown;
    // The two device tests are independent: this one guards X, Y and Z, the later one guards U. A
    // digit whose test fails keeps its shown bits.
    if (!is_hux(dev01_code)) {
        std::optional<uint32_t> y;
        // The position is translated to its digit value; composing the position itself would write
        // the wrong setting wherever the two differ. Without a selection y stays none.
        if (const auto item = Chosen(y_position, P174_Y_Items)) y = P174_Y_Values[*item];
        v = helper_page::Compose(v, {{X, Chosen(x_position, P174_X_Items)}, {Y, y}, {Z, Chosen(z_position, P174_Z_Items)}});
    }
    if (P174_U_Composed(dev01_code)) v = helper_page::Compose(v, {{U, Chosen(u_position, P174_U_Items)}});
    return v;
}

// ---- the electronic gear ----

std::optional<int64_t> Gear_Number(std::string_view text) { return helper_page::Parse_Number(text); }

std::string Ratio_Text(double ratio)
{
    char buf[64];
    // Fifteen significant digits hide binary rounding noise, so 0.1 reads "=0.1" and 16777216 /
    // 10000 reads "=1677.7216".
    std::snprintf(buf, sizeof buf, "%.15G", ratio);
    // The general format writes its exponent as E followed by the sign only when negative
    // and no leading zeros ("1E20", "4.5E-10").
    std::string s = buf;
    const size_t e = s.find('E');
    if (e != std::string::npos) {
        // For "1E+20" the mantissa is "1" and the exponent "+20"; the plus is dropped and the
        // parts rejoin as "1E20".
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        std::string sign;
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
            if (exp[0] == '-') sign = "-";
            exp.erase(0, 1);
        }
        while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
        s = mant + "E" + sign + exp;
    }
    // The equals sign is part of the result, and Check_Gear_Set cuts it off again with substr(1);
    // changing the prefix length would damage its messages.
    return "=" + s;
}

bool Ratio_In_Limits(double ratio, double ratio_min, double ratio_max)
{
    // Both bounds are inclusive. The finiteness test keeps an infinite ratio out even if a limit
    // is itself infinite.
    return std::isfinite(ratio) && ratio >= ratio_min && ratio <= ratio_max;
}

Gear_Edits Read_Gear_Edits(const std::array<std::string, 5>& texts)
{
    Gear_Edits r;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::optional<int64_t> n = Gear_Number(texts[i]);
        if (!n) {
            // Reading stops at the first bad text, so values after it are not filled. The caller
            // has to look at error before using them.
            r.error = Not_Integer_Text(texts[i]);
            return r;
        }
        r.values[i] = *n;
    }
    // Unlike a bad text, a denominator of 0 or less is reported with all five values already
    // filled.
    if (r.values[Gear_M] <= 0) r.error = "P1-45 Input Error!";
    return r;
}

Gear_Check Check_Gear_Set(const std::array<Gear_Entry, 5>& entries, double ratio_min, double ratio_max)
{
    Gear_Check r;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Gear_Entry& e = entries[i];
        const char* name = Gear_Paras[i].name;
        // Skipped before its text is read, so an unreadable edit that will not be applied cannot
        // fail the check.
        if (!e.applied) continue;
        const std::optional<int64_t> n = Gear_Number(e.text);
        if (!n) {
            r.error = std::string(name) + " : " + Not_Integer_Text(e.text);
            return r;
        }
        if (*n < e.min || *n > e.max) {
            r.error = std::string(name) + " : Value Exceeds Min or Max Limit ! (" + std::to_string(e.min) + " ~ " +
                      std::to_string(e.max) + ")";
            return r;
        }
        r.values[i] = *n;
    }
    const int64_t m = r.values[Gear_M];
    // Must come before the loop below, which divides by m.
    if (m < 1) {
        r.error = "P1-45 Input Error!";
        return r;
    }
    // A second pass is needed because each ratio combines two entries that have to pass their own
    // tests first. Numerators that are not applied have no ratio to check.
    for (int k : Gear_N) {
        if (!entries[size_t(k)].applied) continue;
        const double ratio = double(r.values[size_t(k)]) / double(m);
        if (!Ratio_In_Limits(ratio, ratio_min, ratio_max)) {
            // For 1 over 2 with limits 1 and 262144 the text after the name reads "the gear ratio
            // 0.5 is outside 1 ~ 262144".
            r.error = std::string(Gear_Paras[size_t(k)].name) + " : the gear ratio " + Ratio_Text(ratio).substr(1) +
                      " is outside " + Ratio_Text(ratio_min).substr(1) + " ~ " + Ratio_Text(ratio_max).substr(1);
            return r;
        }
    }
    return r;
}

} // namespace helper_g1
