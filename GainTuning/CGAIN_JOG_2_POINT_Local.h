// What the two-point jog's own source files share beside their base class: the panel's
// message texts, the failure text of a stroke limit that cannot be computed, the stroke
// between two points and a parameter's configuration record as an item.
#pragma once
#include "app/IniCfg.h"
#include "param/CParaM_Item.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace gain_jog {

inline constexpr const char* kNoDivisor = "P1-44, P1-45 or PM-04 is 0: the stroke limit cannot be computed!";

// A message of the gain window's section, with its built-in text.
inline std::string msg(int id, const char* def) { return IniCfg::Get_Msg("GainControl_F", id, def); }

inline int64_t stroke(int32_t a, int32_t b) { return std::llabs(int64_t(a) - int64_t(b)); }

// The configuration record of a parameter, as its item decodes it (its limits).
inline CParaM_Item config_item(int group, int index, int version, const uint16_t* words)
{
    CParaM_Item item;
    item.Set_Config(group, index, version, words);
    return item;
}

} // namespace gain_jog
