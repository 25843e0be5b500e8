// The setting dialog's text readers with any bytes: the two version readings, the value a
// user types for a converted parameter and the gear texts. Besides not crashing: a
// version text without "-" leaves the configuration reading's outputs alone; the
// version-change reading gives sub-version 0 unless the text holds "-"; an accepted user
// value lies inside the item's range; an accepted gear is R*B : P*A in lowest terms within
// its limits. The input is split at its first two zero bytes into up to three texts.
#include "param/CParaM_Item.h"
#include "param/ParaM_Form_Rules.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split3(const uint8_t* data, size_t size)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && out.size() < 3)
            out.emplace_back();
        else
            out.back().push_back(char(data[i]));
    }
    out.resize(3);
    return out;
}

void versions(const std::string& t)
{
    const bool dash = t.find('-') != std::string::npos;
    int32_t v = -7, s = -7;
    try {
        const bool read = para_form::Parse_Cfg_Version(t, v, s);
        if (read != dash) std::abort();
        if (!read && (v != -7 || s != -7)) std::abort();
    } catch (const platform::app_error&) {
        if (!dash) std::abort();
    }
    v = s = -7;
    try {
        para_form::Parse_Chg_Version(t, v, s);
        if (!dash && s != 0) std::abort();
    } catch (const platform::app_error&) {
    }
}

void user_value(const std::string& t, uint8_t selector)
{
    // Width 32 bits, the sign, decimal places 0 to 7 and the display from the selector.
    uint16_t words[16] = {};
    const uint32_t max = (selector & 1) ? 0xFFFFFFFFu : 100000u, min = (selector & 1) ? 0u : uint32_t(-100000);
    words[0] = uint16_t(max >> 16);
    words[1] = uint16_t(max);
    words[2] = uint16_t(min >> 16);
    words[3] = uint16_t(min);
    words[6] = uint16_t(0x0001 | ((selector & 1) ? 0x0008 : 0) | (((selector >> 1) & 7) << 4) | ((selector & 0x10) ? 0x80 : 0));
    CParaM_Item it;
    if (!it.Set_Config(1, 1, 3, words)) std::abort();
    int64_t value = 0;
    std::string refusal;
    if (para_form::Cvt_User_Value(it, t, value, refusal)) {
        if (value < it.Get_Min() || value > it.Get_Max() || !refusal.empty()) std::abort();
    } else if (refusal.empty()) {
        std::abort();
    }
}

void gear(const std::vector<std::string>& t)
{
    const int64_t r = 16777216, max = para_form::Gear_Default_Max;
    int64_t n = 0, d = 0;
    if (!para_form::Pr_Index_Gear_Text(r, t[0], t[1], t[2], max, max, n, d)) return;
    const int64_t p = para_form::Text_To_Int(t[0]), a = para_form::Text_To_Int(t[1]), b = para_form::Text_To_Int(t[2]);
    if (n < 1 || d < 1 || n > max || d > max || std::gcd(n, d) != 1) std::abort();
    if (__int128(n) * p * a != __int128(d) * r * b) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> texts = split3(data, size);
    versions(texts[0]);
    user_value(texts[0], size ? data[size - 1] : 0);
    gear(texts);
    return 0;
}
