#include "param/CParaM_Item.h"

#include "app/IniCfg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string fixed_text(double v, int places)
{
    char b[128];
    std::snprintf(b, sizeof b, "%0.*f", places, v);
    return b;
}

std::string hex_text(const char* f, unsigned v)
{
    char b[32];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

int64_t widen32(uint32_t v, bool is_unsigned) { return is_unsigned ? int64_t(v) : int64_t(int32_t(v)); }
int64_t widen16(uint16_t v, bool is_unsigned) { return is_unsigned ? int64_t(v) : int64_t(int16_t(v)); }

} // namespace

bool CParaM_Item::Set_GPID(int32_t g, int32_t p)
{
    gid = g;
    pid = p;
    return true;
}

bool CParaM_Item::Get_GPID(int32_t& g, int32_t& p) const
{
    g = gid;
    p = pid;
    return true;
}

// ---------------- attribute words ----------------
uint16_t CParaM_Item::Get_Attr_Word() const
{
    switch (nConfigVer) {
    case 1: return sConfig[3];
    case 2:
    case 3: return sConfig[6];
    default: return 0;
    }
}

uint16_t CParaM_Item::Get_Attr_Word2() const
{
    switch (nConfigVer) {
    case 1: return sConfig[4];
    case 2:
    case 3: return sConfig[7];
    default: return 0;
    }
}

bool CParaM_Item::Is_Unsigned() const
{
    const uint16_t aw1 = Get_Attr_Word();
    switch (nConfigVer) {
    case 1: return (aw1 & 0x0002) == 0;
    case 2: return (aw1 & 0x0080) != 0 || (aw1 & 0xC000) != 0;
    case 3: return (aw1 & 0x0008) != 0;
    default: return false;
    }
}

bool CParaM_Item::Is_32Bit() const
{
    const uint16_t aw1 = Get_Attr_Word();
    switch (nConfigVer) {
    case 2: return (aw1 & 0x2000) != 0;
    case 3: return (aw1 & 0x0007) == 1;
    default: return false;
    }
}

int CParaM_Item::Get_Decimal_Places() const
{
    const uint16_t aw1 = Get_Attr_Word();
    switch (nConfigVer) {
    case 1: return (aw1 >> 8) & 0x0F;
    case 2: {
        const int code = aw1 & 0x07;
        return code <= 1 ? 0 : code - 1;
    }
    case 3: return (aw1 >> 4) & 0x07;
    default: return 0;
    }
}

bool CParaM_Item::Is_Hex_Display() const
{
    switch (nConfigVer) {
    case 1: return (Get_Attr_Word2() & 0x2000) == 0;
    case 2: return (Get_Attr_Word() & 0xC000) != 0;
    case 3: return (Get_Attr_Word() & 0x0080) != 0;
    default: return false;
    }
}

// ---------------- limits ----------------
// word: 0 maximum, 1 minimum, 2 default.
int64_t CParaM_Item::Decode_Limit(int word) const
{
    const bool u = Is_Unsigned();
    switch (nConfigVer) {
    case 1: return widen16(sConfig[word], u);
    case 2:
    case 3: {
        const uint32_t hi = sConfig[2 * word], lo = sConfig[2 * word + 1];
        const uint32_t v = (!Is_32Bit() && u) ? lo : (hi << 16 | lo);
        return widen32(v, u);
    }
    default: return 0;
    }
}

int64_t CParaM_Item::Get_Max() const { return Decode_Limit(0); }
int64_t CParaM_Item::Get_Min() const { return Decode_Limit(1); }
int64_t CParaM_Item::Get_Default() const { return Decode_Limit(2); }

// ---------------- value ----------------
void CParaM_Item::Set_Value_Raw(int32_t value, int32_t)
{
    const bool u = Is_Unsigned();
    switch (nConfigVer) {
    case 1: ValueRaw = widen16(uint16_t(value), u); break;
    case 2: ValueRaw = Is_32Bit() ? widen32(uint32_t(value), u) : widen16(uint16_t(value), u); break;
    case 3: ValueRaw = widen32(uint32_t(value), u); break;
    default: break;
    }
}

std::string CParaM_Item::Get_Value_Text() const
{
    const int places = Get_Decimal_Places();
    std::string text;
    if (gid == 5 && pid == 19) {
        // Always decimal, whatever the display attributes say.
        text = Is_32Bit() ? fixed_text(double(ValueRaw) / 1000000.0, 6)
                          : fixed_text(double(ValueRaw) / std::pow(10.0, places), places);
    } else if (Is_Hex_Display()) {
        switch (nConfigVer) {
        case 1: return hex_text("0x%04hX", unsigned(uint16_t(ValueRaw)));
        case 2:
        case 3:
            return Is_32Bit() ? hex_text("0x%08X", unsigned(uint32_t(ValueRaw)))
                              : hex_text("0x%04hX", unsigned(uint16_t(ValueRaw)));
        default: return {};
        }
    } else if (places < 1) {
        return std::to_string(ValueRaw);
    } else {
        text = fixed_text(double(ValueRaw) / std::pow(10.0, places), places);
    }
    if (IniCfg::Is_Decimal_Comma()) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// ---------------- record and copies ----------------
bool CParaM_Item::Set_Config(int32_t g, int32_t p, int32_t format, const uint16_t* words)
{
    gid = g;
    pid = p;
    nConfigVer = format;
    std::copy(words, words + 16, sConfig);
    ValueRaw = Get_Default();
    bModified = false;
    return true;
}

bool CParaM_Item::CopyFrom(const CParaM_Item& other)
{
    bModified = other.bModified;
    ValueRaw = other.ValueRaw;
    gid = other.gid;
    pid = other.pid;
    nConfigVer = other.nConfigVer;
    std::copy(other.sConfig, other.sConfig + 16, sConfig);
    nUI_OP = other.nUI_OP;
    return true;
}
