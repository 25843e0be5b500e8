#include "param/Analog_IO_Rules.h"

#include "param/Gear_Ratio_Rules.h"
#include "param/Helper_Page_Rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace analog_page {

namespace {

constexpr helper_page::Field Mon1_Digit = helper_page::Digit(1), Mon2_Digit = helper_page::Digit(0);

// v rounded to 7 significant digits, then written with two decimals: the fixed format
// of the output maximum.
std::string fixed_2(double v)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.6e", v);
    std::snprintf(buf, sizeof buf, "%.2f", std::strtod(buf, nullptr));
    return buf;
}

} // namespace

Mon_Items Split_P003(uint32_t value) { return {helper_page::Get(value, Mon1_Digit), helper_page::Get(value, Mon2_Digit)}; }

std::optional<int> Position_Of(const std::vector<int>& item_numbers, uint32_t item)
{
    for (size_t i = 0; i < item_numbers.size(); ++i)
        if (item_numbers[i] >= 0 && uint32_t(item_numbers[i]) == item) return int(i);
    return std::nullopt;
}

P003_Compose Compose_P003(uint32_t shown, int mon1_position, int mon2_position)
{
    P003_Compose r;
    const struct {
        const char* name;
        int position;
    } lists[] = {{"MON1", mon1_position}, {"MON2", mon2_position}};
    for (const auto& l : lists) {
        if (l.position > 15) {
            r.error = std::string(l.name) + ": the monitor item at list position " + std::to_string(l.position) +
                      " does not fit P0.003 (positions 0 to 15)";
            return r;
        }
    }
    uint32_t v = shown;
    if (mon1_position >= 0) v = helper_page::Put(v, Mon1_Digit, uint32_t(mon1_position));
    if (mon2_position >= 0) v = helper_page::Put(v, Mon2_Digit, uint32_t(mon2_position));
    r.value = v;
    return r;
}

Mon_Max_Entry Mon_Max_Of(int position)
{
    switch (position) {
    case 0:
    case 3: return {Max_Source::Speed, "r/min", ""};
    case 1:
    case 4: return {Max_Source::Torque, "%", ""};
    case 2: return {Max_Source::Fixed, "Mpps", "4.5"};
    case 5: return {Max_Source::Fixed, "V", "450"};
    case 6: return {Max_Source::P1_101_Max, "mV", ""};
    case 7: return {Max_Source::P1_102_Max, "mV", ""};
    default: return {};
    }
}

int64_t Torque_Max(int32_t pm030, int32_t h1033, int32_t pm029)
{
    if (pm029 == 0) return 0;
    // In 64 bits: the lowest int divided by -1 does not fit 32.
    return int64_t(std::min(pm030, h1033)) / int64_t(pm029) * 100;
}

const char* Mon_Para_Name(bool mon1_tab) { return mon1_tab ? "P1.004" : "P1.005"; }

Mon_Calc Calculate(std::string_view required, std::string_view mapping_voltage, std::string_view maximum,
                   bool ten_volt)
{
    Mon_Calc c;
    const std::optional<double> r = gear_page::Read_Number(required);
    const std::optional<double> v = gear_page::Read_Number(mapping_voltage);
    const std::optional<double> m = gear_page::Read_Number(maximum);
    const std::pair<const std::optional<double>*, std::string_view> inputs[] = {
        {&r, required}, {&v, mapping_voltage}, {&m, maximum}};
    for (const auto& [value, text] : inputs) {
        if (!*value) {
            c.error = gear_page::Input_Error_Text(text);
            return c;
        }
    }
    const double vmax = *r != 0.0 ? *v / *r * *m : 0.0;
    if (!std::isfinite(vmax)) {
        c.error = "Floating point overflow";
        return c;
    }
    c.vmax_text = fixed_2(vmax);
    if (vmax == 0.0) {
        c.error = Zero_Division_Text;
        return c;
    }
    const double full_scale = ten_volt ? 10.0 : 8.0;
    const double proportion = std::trunc(full_scale * 100.0 / vmax);
    if (!(proportion >= double(INT32_MIN) && proportion <= double(INT32_MAX))) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", proportion);
        c.error = std::string("The proportion ") + buf + " does not fit a 32-bit integer";
        return c;
    }
    c.percent = int32_t(proportion);
    c.warning = *c.percent > 100;
    return c;
}

namespace {
uint32_t with_bits(uint32_t value, uint32_t mask, int index, int shift)
{
    if (index < 0) return value;
    return (value & ~mask) | ((uint32_t(index) << shift) & mask);
}
} // namespace

uint32_t Compose_P1003(uint32_t value, int mon1_inverse, int mon2_inverse)
{
    return with_bits(with_bits(value, 0x2u, mon1_inverse, 1), 0x1u, mon2_inverse, 0);
}

uint32_t Compose_P1064(uint32_t value, int x, int y)
{
    return with_bits(with_bits(value, 0xFu, x, 0), 0xF0u, y, 4);
}

uint32_t Compose_P2112(uint32_t value, int ten_volt) { return with_bits(value, 0x1u, ten_volt, 0); }

std::string Monitor_Text(int32_t value, float divisor, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(float(value) / divisor));
    return buf;
}

} // namespace analog_page
