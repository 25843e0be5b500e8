#include "tools/motor/Motor_Wizard_Rules.h"

#include "app/IniCfg.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace motor_wizard {

namespace {

std::string trimmed(const std::string& s)
{
    const char* blanks = " \t\r\n";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

std::string with_separator(std::string s)
{
    if (IniCfg::Is_Decimal_Comma()) std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// A result as the page shows it: an integer as such, anything else in its shortest form.
// False for a result that is not finite.
bool number_text(double v, std::string& out)
{
    if (!std::isfinite(v)) return false;
    char b[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(b, sizeof b, "%.0f", v);
    else std::snprintf(b, sizeof b, "%.15g", v);
    out = with_separator(b);
    return true;
}

} // namespace

int Next_Step(int step) { return step == 4 ? 6 : step + 1; }
int Prev_Step(int step) { return step == 6 ? 4 : step - 1; }

int Axis_From_Text(const std::string& text)
{
    const size_t open = text.find('[');
    const size_t close = text.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return -2;
    const std::string inner = trimmed(text.substr(open + 1, close - open - 1));
    int v = 0;
    if (inner.empty() || !platform::parse_int_text(inner, v)) return -2;
    return v;
}

double To_Stored(double typed, int unit_index, Unit_Kind kind)
{
    if (unit_index != 1) return typed;
    switch (kind) {
    case Unit_Kind::Current: return typed / std::sqrt(2.0);
    case Unit_Kind::Constant: return typed * std::sqrt(2.0);
    case Unit_Kind::Inertia: return typed * 1e4;
    }
    return typed;
}

bool Within_Drive_Current(double motor_rated, double drive_rated)
{
    return !(motor_rated > drive_rated || motor_rated < drive_rated / 8.0);
}

std::string Drive_Current_Bound_Text(const std::string& label) { return "> " + label + " or < 1/8" + label; }

std::string Drive_Current_Text(double amps_rms, int unit_index)
{
    const double v = unit_index == 1 ? amps_rms * std::sqrt(2.0) : amps_rms;
    char b[64];
    std::snprintf(b, sizeof b, "%.1f", v);
    std::string s = b;
    // "0.#": the decimal only when it is not zero.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return with_separator(s);
}

bool Key_Passes(char32_t key, const std::string& text, bool decimal_comma)
{
    if (key >= U'0' && key <= U'9') return true;
    if (key == 8) return true;
    const char sep = decimal_comma ? ',' : '.';
    if (key == char32_t(sep)) return text.find(sep) == std::string::npos;
    return false;
}

Resolution_Texts Resolution_Units(const Resolution_Input& in)
{
    Resolution_Texts t{"??", "---", "pulse/rev"};
    const double a = double(in.a), b = double(in.b);
    const std::string& S = in.single_phase;
    double v = 0;
    bool has_value = false;
    auto set = [&](const char* unit, double value, const std::string& suffix = {}) {
        t.unit = unit + suffix;
        v = value;
        has_value = true;
    };
    const bool rotary = in.motor_kind == 0, linear = in.motor_kind == 2;
    if (in.vel_ep) {
        if (rotary) {
            if (in.pulse_option) set("pulse/rev", 4 * a, S);
            else if (in.sincos_option) set("period/rev", a * std::pow(2.0, b));
            else if (in.serial_resolution) set("bits", std::pow(2.0, a));
            else set("pulse/rev", a);
        } else if (linear) {
            t.bits = "um/pulse";
        }
    } else if (rotary) {
        const int u = in.u_digit;
        if (u == 1) set("pulse/rev", 4 * a, S);
        else if (u == 0 || u == 2) {
            if (in.bry && in.sincos_option) set("period/rev", a * std::pow(2.0, b), S);
            else if (in.signal_selectable) {
                if (in.x_digit == 0) set("pulse/rev", 4 * a, S);
                else if (in.x_digit == 1) set("period/rev", a * std::pow(2.0, b), S);
            } else if (in.serial_resolution) set("bit/rev", std::pow(2.0, a));
            else set("pulse/rev", 4 * a);
        }
    } else if (linear) {
        t.bits = "um/pulse";
        const int u = in.u_digit;
        if (u == 1) set("0.001um/pulse", a / 1000);
        else if (u == 0 || u == 2) {
            if (in.bry && in.sincos_option) set("0.001um/period", a / (std::pow(2.0, b) * 1000), S);
            else if (in.signal_selectable) {
                if (in.x_digit == 0) set("0.001um/pulse", a / 1000);
                else if (in.x_digit == 1) set("0.001um/period", a / (std::pow(2.0, b) * 1000), S);
            } else set("0.001um/pulse", a / 1000);
        }
    }
    if (has_value && !number_text(v, t.value)) t.value = "---??";
    return t;
}

unsigned Stage_Marks(int32_t progress)
{
    switch (progress) {
    case 30: return Mark_Electric;
    case 65: return Mark_Uvw_Phase;
    case 70:
    case 45: return Mark_Hall_Phase;
    case 80: return Mark_Hall_Para;
    default: return Mark_None;
    }
}

bool Is_Complete(int32_t progress) { return progress >= 100; }

std::string Failed_Ticks_Stop_Text(int ticks)
{
    return "The identification was stopped: " + std::to_string(ticks) + " progress reads in a row failed!";
}

std::string Alarm_Key(int32_t code)
{
    char b[16];
    std::snprintf(b, sizeof b, "AL%03X", unsigned(code));
    return b;
}

std::vector<int> Para_List_Indexes(int64_t motor_kind, bool pm040_writable)
{
    std::vector<int> out;
    for (int i = 0; i <= 24; ++i) out.push_back(i);
    const int first = motor_kind == 2 ? 45 : 28;
    const int last = motor_kind == 2 ? 53 : (pm040_writable ? 40 : 38);
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

std::string Pmc_Save_Name(const std::string& chosen)
{
    std::string lower = chosen;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find(".pmc") == std::string::npos ? chosen + ".pmc" : chosen;
}

} // namespace motor_wizard
