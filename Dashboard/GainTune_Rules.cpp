// The gain-tune page's rules; see the header.
#include "Dashboard/GainTune_Rules.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace gaintune {

Mode_Items Items_For_Drive_Mode(int mode)
{
    if (mode == 0) return {0, 0};
    if (mode >= 1 && mode <= 3) return {mode, -1};
    if (mode == 5 || mode == 6) return {-1, mode - 4};
    return {};
}

int Band_Item_Index(int item)
{
    switch (item) {
    case 0: return 0;
    case 1: return 5;
    case 2: return 6;
    default: return -1;
    }
}

Mode_Enables Enables_For_Mode(int index, bool tav_generation, bool cmd_response_editable)
{
    Mode_Enables e;
    if (tav_generation) {
        e.compute = index == 0;
        e.jr_edit = true;
        return e;
    }
    e.jr_edit = index == 0 || index == 2 || index == 3 || index == 6;
    e.jr_write = index == 2 || index == 3 || index == 6;
    e.compute = index == 0;
    e.level_steps = index >= 1 && index <= 3;
    e.cmd_response = index == 3 && cmd_response_editable;
    e.p2_126 = index == 5 || index == 6;
    return e;
}

bool Two_Dim_Hint_Shown(bool two_dim_off, int index, int32_t dev12_code, bool normal_tab_active)
{
    constexpr int32_t kDovL = 0x100003;
    return two_dim_off && (index == 2 || index == 3) && dev12_code != kDovL && normal_tab_active;
}

int Level_Marker_Left(int bar_width, int limit, int bar_left)
{
    return int(std::trunc(double(bar_width) * limit / 50.0 + bar_left - 1));
}

Bar_Reading Bar_Of(int value, int lo, int hi, const std::string& unit)
{
    Bar_Reading r;
    r.in_range = value >= lo && value <= hi;
    r.position = std::clamp(value, lo, hi);
    r.text = std::to_string(value) + unit + (r.in_range ? "" : " (out of range)");
    return r;
}

std::string Unknown_Mode_Text(int mode)
{
    const Mode_Items m = Items_For_Drive_Mode(mode);
    if (m.normal >= 0 || m.band >= 0) return {};
    return "P2.032: " + std::to_string(mode) + " (unknown)";
}

int P294_U_Digit(int32_t p2_094) { return int((uint32_t(p2_094) >> 12) & 0xFu); }

std::string Trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::optional<int32_t> Parse_Int32(const std::string& text)
{
    const std::string t = Trimmed(text);
    if (t.empty() || t.size() > 20) return std::nullopt;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno == ERANGE || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(v);
}

std::optional<int32_t> Station_Of_Axis_Text(const std::string& text)
{
    const auto open = text.find('[');
    const auto close = text.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    return Parse_Int32(text.substr(open + 1, close - open - 1));
}

std::optional<int32_t> JR_Write_Tenths(double x)
{
    if (!std::isfinite(x) || x > 200 || x < 0) return std::nullopt;
    return int32_t(std::trunc(x * 10 + 0.5));
}

bool JR_Compute_In_Range(double x, bool linear_motor)
{
    return std::isfinite(x) && x >= 0 && x <= (linear_motor ? 6553.5 : 200.0);
}

bool Bandwidth_In_Range(int32_t bw) { return bw >= 1 && bw <= 1300; }

} // namespace gaintune
