#include "param/Drive_Setting_Page_Rules.h"

#include <charconv>
#include <cstdlib>

namespace di_rows {

namespace {

const Row_Def kRows[] = {
    {Function::SPDLM, 0x10, "SPDLM", "cmbSPDLMDI", "gbxSPDLMab", "rbSpdlmA", "rbSpdlmB", "btnClear_SPDLM",
     "Clear SPDLM", "lbSPDLMDI", true},
    {Function::SPD0, 0x14, "SPD0", "cmbSPD0DI", "gbxSpd0ab", "rbSpd0A", "rbSpd0B", "btnClear_SPD0", "Clear SPD0",
     "lbSPD0DI", true},
    {Function::SPD1, 0x15, "SPD1", "cmbSPD1DI", "gbxSpd1ab", "rbSpd1A", "rbSpd1B", "btnClear_SPD1", "Clear SPD1",
     "lbSPD1DI", true},
    {Function::TRQLM, 0x09, "TRQLM", "cmbTRQLMDI", "gbxTRQLMab", "rbTrqlmA", "rbTrqlmB", "btnClear_TRGLM",
     "Clear TRGLM", "lbTRQLMDI", false},
    {Function::TCM0, 0x16, "TCM0", "cmbTCM0DI", "gbxTcm0ab", "rbTcm0A", "rbTcm0B", "btnClear_TCM0", "Clear TCM0",
     "lbTCM0DI", false},
    {Function::TCM1, 0x17, "TCM1", "cmbTCM1DI", "gbxTcm1ab", "rbTcm1A", "rbTcm1B", "btnClear_TCM1", "Clear TCM1",
     "lbTCM1DI", false},
};

} // namespace

const Row_Def& Row(Function f) { return kRows[int(f)]; }

int32_t Row_Value(int32_t held, uint8_t code, bool contact_a)
{
    const uint32_t upper = uint32_t(held) & ~uint32_t(0x1FF);
    return int32_t(upper | code | (contact_a ? 0x100u : 0u));
}

std::string Default_Function_Text(int32_t value)
{
    return std::to_string(Code_Of(value)) + (Contact_A(value) ? "(A)" : "(B)");
}

std::string Input_Item_Text(const char* prefix, int n, const std::string& function_text)
{
    return std::string(prefix) + std::to_string(n + 1) + ": " + function_text;
}

Row_State State_Of(const std::vector<std::optional<int32_t>>& values, uint8_t code)
{
    Row_State s;
    for (size_t n = 0; n < values.size(); ++n) {
        if (!values[n] || Code_Of(*values[n]) != code) continue;
        s.position = int(n) + 1;
        s.contact_a = Contact_A(*values[n]);
    }
    return s;
}

std::vector<int> Other_Carriers(const std::vector<std::optional<int32_t>>& values, int target, uint8_t code)
{
    std::vector<int> out;
    if (code == 0) return out;
    for (size_t n = 0; n < values.size(); ++n)
        if (int(n) != target && values[n] && Code_Of(*values[n]) == code) out.push_back(int(n));
    return out;
}

std::string Duplicate_Question(const char* prefix, const std::string& function_name, const std::vector<int>& others,
                               int target)
{
    std::string list;
    for (int n : others) list += (list.empty() ? "" : ", ") + std::string(prefix) + std::to_string(n + 1);
    const std::string to = std::string(prefix) + std::to_string(target + 1);
    return function_name + " is also set on " + list + ".<br><br>Yes: take it off " + list + " and write " + to +
           ".<br>No: write " + to + " and leave " + list + " as they are.";
}

} // namespace di_rows

namespace command_source_page {

std::optional<Grid> Grid_Of(int32_t value)
{
    const uint32_t v = uint32_t(value);
    const int x = int(v & 0xF), z = int((v >> 8) & 0xF);
    if (x > 2 || z > 1) return std::nullopt;
    return Grid{x, z};
}

int32_t Compose_ZX(int32_t held, std::optional<Grid> checked)
{
    if (!checked || checked->x < 0 || checked->x > 2 || checked->z < 0 || checked->z > 1) return held;
    const uint32_t v = uint32_t(held) & ~uint32_t(0xF0F);
    return int32_t(v | uint32_t(checked->x) | uint32_t(checked->z) << 8);
}

int32_t Compose_Y(int32_t held, int position)
{
    if (position < 0 || position > 15) return held;
    return int32_t((uint32_t(held) & ~uint32_t(0xF0)) | uint32_t(position) << 4);
}

int32_t Compose_YU(int32_t held, int u_item, int y_position)
{
    int32_t v = Compose_Y(held, y_position);
    if (u_item >= 0 && u_item <= 15) v = int32_t((uint32_t(v) & ~uint32_t(0xF000)) | uint32_t(u_item) << 12);
    return v;
}

} // namespace command_source_page

namespace limit_page {

int32_t Compose_P1_002(int32_t held, bool speed_on, bool torque_on)
{
    uint32_t v = uint32_t(held) & ~uint32_t(0x1F);
    if (speed_on) v |= 0x1;
    if (torque_on) v |= 0x10;
    return int32_t(v);
}

std::string Tenths_Text(int32_t raw)
{
    // In integers: a float would round large values, and -0.5 must keep its sign.
    const int64_t v = raw;
    const int64_t a = v < 0 ? -v : v;
    return (v < 0 ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
}

Tabs Tabs_For(bool pt_group, bool pr_group, bool s_group, bool sz, bool t_group, bool tz)
{
    Tabs t;
    t.speed = t_group || tz || s_group || sz;
    t.torque = pt_group || pr_group || s_group || sz;
    return t;
}

} // namespace limit_page

namespace general_page {

int32_t Compose_Rotation(int32_t held, bool reverse)
{
    return int32_t((uint32_t(held) & ~uint32_t(0xF00)) | (reverse ? 0x100u : 0u));
}

int32_t Brake_Value(int32_t held, bool contact_b)
{
    return di_rows::Row_Value(held, Brake_Code, !contact_b);
}

} // namespace general_page

namespace pulse_page {

int32_t Compose_P1_003_Y(int32_t held, bool reverse)
{
    return int32_t((uint32_t(held) & ~uint32_t(0xF0)) | (reverse ? 0x10u : 0u));
}

int32_t Compose_P1_074_Y(int32_t held, int item)
{
    if (item < 0 || item > 15) return held;
    return int32_t((uint32_t(held) & ~uint32_t(0xF0)) | uint32_t(item) << 4);
}

std::optional<Logic_Choice> Logic_For_Source(int item, Logic current)
{
    if (item < 0) return std::nullopt;
    Logic_Choice c;
    c.logic = current;
    if (item == 0) {
        c.bypass_enabled = false;
        if (current == Logic::ByPass) c.logic = Logic::Dual;
    } else {
        c.single_enabled = false;
        if (current == Logic::Single) c.logic = Logic::Dual;
    }
    return c;
}

std::optional<Logic> Logic_Of_P1_097(int32_t p1_097)
{
    if (p1_097 == 1) return Logic::Dual;
    if (p1_097 == 0) return Logic::Single;
    return std::nullopt;
}

Pulse_Values Calc_Output_Pulse(std::string_view wanted, Logic logic)
{
    Pulse_Values out;
    size_t b = 0, e = wanted.size();
    while (b < e && (wanted[b] == ' ' || wanted[b] == '\t')) ++b;
    while (e > b && (wanted[e - 1] == ' ' || wanted[e - 1] == '\t')) --e;
    const std::string_view t = wanted.substr(b, e - b);
    int32_t n = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (!t.empty() && *first == '+') ++first;
    const auto r = std::from_chars(first, last, n);
    const bool signs = first != t.data() && first != last && *first == '-';
    if (t.empty() || signs || r.ec != std::errc() || r.ptr != last) {
        out.error = "'" + std::string(wanted) + "' is not a valid integer value";
        return out;
    }
    if (logic == Logic::ByPass) return out;
    out.p1_046 = n;
    out.p1_097 = logic == Logic::Dual ? 1 : 0;
    return out;
}

} // namespace pulse_page
