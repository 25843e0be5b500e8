#include "param/CParaM_Item.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

std::string fixed_text(double v, int places)
{
    char b[400];
    std::snprintf(b, sizeof b, "%0.*f", places, v);
    return b;
}

// n / 10^places with that many decimals, as fixed_text(n / 10^places, places) gives it:
// while |n| < 2^52 the quotient in a double lies within half a unit of its last decimal
// of the exact quotient, so the print rounds to the digits of n itself, which are written
// here without a print (a page shows thousands of these).
std::string scaled_text(int64_t n, int places)
{
    constexpr int64_t exact = int64_t(1) << 52;
    if (places < 1 || places > 15 || n <= -exact || n >= exact)
        return fixed_text(double(n) / std::pow(10.0, places), places);
    char b[40];
    char* const end = b + sizeof b;
    char* p = end;
    uint64_t u = n < 0 ? uint64_t(-n) : uint64_t(n);
    for (int i = 0; i < places; ++i, u /= 10) *--p = char('0' + u % 10);
    *--p = '.';
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) *--p = '-';
    return std::string(p, end);
}

std::string hex16(uint64_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%04hX", static_cast<unsigned short>(uint16_t(v)));
    return b;
}

std::string hex32(uint64_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", unsigned(uint32_t(v)));
    return b;
}

void comma_if_asked(std::string& text)
{
    if (IniCfg::Is_Decimal_Comma()) std::replace(text.begin(), text.end(), '.', ',');
}

bool bit(uint16_t word, int n) { return (word >> n) & 1u; }

int64_t widen32(uint32_t v, bool is_unsigned) { return is_unsigned ? int64_t(v) : int64_t(int32_t(v)); }
int64_t widen16(uint16_t v, bool is_unsigned) { return is_unsigned ? int64_t(v) : int64_t(int16_t(v)); }

// The attribute word, signedness and width of a record by its format, shared by the
// item's attribute functions and by the value store that every loaded value passes.
uint16_t attr_word_of(int32_t format, const uint16_t* config)
{
    switch (format) {
    case 1: return config[3];
    case 2:
    case 3: return config[6];
    default: return 0;
    }
}

bool unsigned_of(int32_t format, const uint16_t* config)
{
    const uint16_t aw1 = attr_word_of(format, config);
    switch (format) {
    case 1: return !bit(aw1, 1);
    case 2: return bit(aw1, 7) || (aw1 & 0xC000) != 0;
    case 3: return bit(aw1, 3);
    default: return false;
    }
}

bool is_32bit_of(int32_t format, const uint16_t* config)
{
    const uint16_t aw1 = attr_word_of(format, config);
    switch (format) {
    case 2: return bit(aw1, 13);
    case 3: return (aw1 & 0x0007) == 1;
    default: return false;
    }
}

// The failure idiom of the item: the shared last-error text, an error record and a line
// in the message pane.
void item_fail(int code, const std::string& text, bool shared_text,
               const std::source_location& where = std::source_location::current())
{
    if (shared_text) ErrMsg::Last_Msg_Text = text;
    ErrMsg::Log_Err(code, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
}

} // namespace

// ---------------- identity and status ----------------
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

void CParaM_Item::Add_UI_OP(int32_t op)
{
    if (op == 0x7000)
        nUI_OP = op;
    else
        nUI_OP |= op;
}

std::string CParaM_Item::Get_UI_OP_Text() const
{
    // A conversion's status names its reason bits, which only the number shows.
    if ((nUI_OP & 0x7000) == 0x7000) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%04X", unsigned(nUI_OP));
        return b;
    }
    std::string text;
    switch (nUI_OP) {
    case 3: text = "-C"; break;
    case 0x2002: text = "!W"; break;
    case 0x2003: text = "!C"; break;
    case 0x3002: text = "/"; break;
    default: break;
    }
    if (bModified) text += "*";
    return text;
}

// ---------------- value ----------------
int64_t CParaM_Item::Get_Value_Mod(bool& modified) const
{
    modified = bModified;
    return ValueRaw;
}

int64_t CParaM_Item::Get_Value_Mod_Ex(int32_t, bool& modified) const { return Get_Value_Mod(modified); }

long double CParaM_Item::Get_Value_Real() const
{
    return static_cast<long double>(ValueRaw) / std::pow(10.0L, static_cast<long double>(Get_Decimal_Places()));
}

void CParaM_Item::Set_Value_And_Modified(int32_t value, int32_t extra, bool modified)
{
    Set_Value_Raw(value, extra);
    bModified = modified;
}

void CParaM_Item::Set_Value_With_UI_OP(int32_t value, int32_t op)
{
    if ((op & 0x7000) != 0)
        Add_UI_OP(op);
    else
        nUI_OP = op;
    Set_Value_Raw(value, 0);
}

void CParaM_Item::Set_Value_Raw(int32_t value, int32_t)
{
    const bool u = unsigned_of(nConfigVer, sConfig);
    switch (nConfigVer) {
    case 1: ValueRaw = widen16(uint16_t(value), u); break;
    case 2: ValueRaw = is_32bit_of(nConfigVer, sConfig) ? widen32(uint32_t(value), u) : widen16(uint16_t(value), u); break;
    // Format 3 keeps all 32 bits whatever the width.
    case 3: ValueRaw = widen32(uint32_t(value), u); break;
    default: break;
    }
}

// ---------------- attribute words ----------------
uint16_t CParaM_Item::Get_Attr_Word() const { return attr_word_of(nConfigVer, sConfig); }

uint16_t CParaM_Item::Get_Attr_Word2() const
{
    switch (nConfigVer) {
    case 1: return sConfig[4];
    case 2:
    case 3: return sConfig[7];
    default: return 0;
    }
}

// ---------------- attributes ----------------
bool CParaM_Item::Is_Unsigned() const { return unsigned_of(nConfigVer, sConfig); }

bool CParaM_Item::Is_32Bit() const { return is_32bit_of(nConfigVer, sConfig); }

bool CParaM_Item::Get_Width_Range(int64_t& lo, int64_t& hi) const
{
    if (nConfigVer != 1 && (nConfigVer != 2 || Is_32Bit())) return false;
    lo = Is_Unsigned() ? 0 : -32768;
    hi = Is_Unsigned() ? 65535 : 32767;
    return true;
}

std::string CParaM_Item::Width_Refusal(int64_t number, const std::string& subject) const
{
    int64_t lo = 0, hi = 0;
    if (!Get_Width_Range(lo, hi) || (number >= lo && number <= hi)) return {};
    return subject + (number > hi ? " is > max value!" : " is < min value!") + " A 16-bit " +
           (Is_Unsigned() ? "unsigned" : "signed") + " parameter holds " + std::to_string(lo) + " ~ " +
           std::to_string(hi) + ".";
}

int32_t CParaM_Item::Get_Decimal_Places() const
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
    case 1: return !bit(Get_Attr_Word2(), 13);
    case 2: return (Get_Attr_Word() & 0xC000) != 0;
    case 3: return bit(Get_Attr_Word(), 7);
    default: return false;
    }
}

bool CParaM_Item::Is_Read_Only() const
{
    switch (nConfigVer) {
    case 1: return !bit(Get_Attr_Word(), 5);
    case 2: return bit(Get_Attr_Word(), 10);
    case 3: return bit(Get_Attr_Word2(), 2);
    default: return false;
    }
}

bool CParaM_Item::Is_No_Fly() const
{
    switch (nConfigVer) {
    case 1: return !bit(Get_Attr_Word(), 4) && !Is_Read_Only();
    case 2: return bit(Get_Attr_Word(), 8);
    case 3: return bit(Get_Attr_Word2(), 3);
    default: return false;
    }
}

bool CParaM_Item::Is_Need_Reboot() const
{
    const uint16_t aw1 = Get_Attr_Word();
    switch (nConfigVer) {
    case 1: return bit(aw1, 2) && !bit(aw1, 3) && !Is_Read_Only();
    case 2: return bit(aw1, 9);
    case 3: return bit(Get_Attr_Word2(), 4);
    default: return false;
    }
}

bool CParaM_Item::Is_Volatile_Skip_Write_All() const
{
    const uint16_t aw1 = Get_Attr_Word();
    switch (nConfigVer) {
    case 1: return !bit(aw1, 2) && bit(aw1, 3) && !Is_Read_Only();
    case 2: return bit(aw1, 11);
    default: return false;
    }
}

bool CParaM_Item::Is_Volatile_In_Write_All() const { return nConfigVer == 2 && bit(Get_Attr_Word(), 5); }

bool CParaM_Item::Is_Volatile() const
{
    if (nConfigVer == 3) return bit(Get_Attr_Word(), 9);
    return Is_Volatile_Skip_Write_All() || Is_Volatile_In_Write_All();
}

bool CParaM_Item::Is_Effect_Bit0_Clear() const { return nConfigVer == 1 && !bit(Get_Attr_Word(), 2); }

bool CParaM_Item::Is_Effect_Bit1_Clear() const { return nConfigVer == 1 && !bit(Get_Attr_Word(), 3); }

bool CParaM_Item::Is_Visible() const { return nConfigVer != 1 || !bit(Get_Attr_Word(), 12); }

bool CParaM_Item::Is_WRITE_ALL_ENABLE() const
{
    switch (nConfigVer) {
    case 1: return !bit(Get_Attr_Word(), 13);
    case 2: return !bit(Get_Attr_Word(), 4);
    default: return false;
    }
}

bool CParaM_Item::Is_Mapping_Para() const
{
    switch (nConfigVer) {
    case 1: return !bit(Get_Attr_Word(), 14);
    case 2: return bit(Get_Attr_Word(), 6);
    default: return false;
    }
}

bool CParaM_Item::Is_Default_By_Device() const
{
    switch (nConfigVer) {
    case 2: return bit(Get_Attr_Word(), 3);
    case 3: return bit(Get_Attr_Word(), 10);
    default: return false;
    }
}

bool CParaM_Item::Get_Attr2_Bit0() const { return nConfigVer == 2 && bit(Get_Attr_Word2(), 0); }

bool CParaM_Item::Is_Batch_Writable() const
{
    switch (nConfigVer) {
    case 2: return !Is_Read_Only() && Is_WRITE_ALL_ENABLE() && !Is_Volatile_Skip_Write_All();
    case 3: return !bit(Get_Attr_Word2(), 6) && !Is_Read_Only();
    default: return false;
    }
}

bool CParaM_Item::Has_Ext_Config() const { return nConfigVer == 2 && (sConfig[8] & 0x0003) != 0; }

// ---------------- extension attributes ----------------
int32_t CParaM_Item::Get_Ext_Config() const { return nConfigVer == 2 ? int32_t(int16_t(sConfig[8])) : 0; }

bool CParaM_Item::Set_Ext_Config(uint16_t word)
{
    sConfig[8] = word;
    return true;
}

int32_t CParaM_Item::Ext_Bit(int n) const { return Has_Ext_Config() ? int32_t(bit(Get_Attr_Word2(), n)) : -1; }

int32_t CParaM_Item::Get_Dynamic_Range_Type() const
{
    // Format-3 records never carry a dynamic range: their ranges are re-read only when
    // this answers 1, and that re-read asks for a format-2 record.
    if (nConfigVer == 3) return 0;
    return Ext_Bit(5);
}

int32_t CParaM_Item::Get_VPM1_Para_Type() const { return Ext_Bit(8); }

int32_t CParaM_Item::Get_VPM2_Para_Type() const { return Ext_Bit(9); }

int32_t CParaM_Item::Get_Real_Reserved_Type() const
{
    if (nConfigVer == 3) return (Get_Attr_Word2() & 0x0003) == 2 ? 1 : 0;
    return Ext_Bit(10);
}

int32_t CParaM_Item::Get_RD_Reserved_Type() const
{
    if (nConfigVer == 3) return (Get_Attr_Word2() & 0x0003) == 1 ? 1 : 0;
    return Ext_Bit(11);
}

bool CParaM_Item::Is_Reserved() const { return Get_Real_Reserved_Type() == 1 || Get_RD_Reserved_Type() == 1; }

bool CParaM_Item::Is_Read_Alone() const
{
    return (Has_Ext_Config() && bit(Get_Attr_Word2(), 12)) || Get_VPM1_Para_Type() == 1 || Get_VPM2_Para_Type() == 1;
}

bool CParaM_Item::Is_VPM_Para() const { return Get_VPM1_Para_Type() > 0 || Get_VPM2_Para_Type() > 0; }

// ---------------- limits ----------------
// which: 0 maximum, 1 minimum, 2 default.
int64_t CParaM_Item::Decode_Limit(int which) const
{
    const bool u = Is_Unsigned();
    switch (nConfigVer) {
    case 1: return widen16(sConfig[which], u);
    case 2:
    case 3: {
        const uint32_t hi = sConfig[2 * which], lo = sConfig[2 * which + 1];
        // A 16-bit unsigned limit is its low word; a signed one carries its sign
        // extension in the high word.
        const uint32_t v = (!Is_32Bit() && u) ? lo : (hi << 16 | lo);
        return widen32(v, u);
    }
    default: return 0;
    }
}

int64_t CParaM_Item::Get_Max() const { return Decode_Limit(0); }
int64_t CParaM_Item::Get_Min() const { return Decode_Limit(1); }
int64_t CParaM_Item::Get_Default() const { return Decode_Limit(2); }

bool CParaM_Item::Update_Cofig(int64_t maximum, int64_t minimum, int64_t def)
{
    const int64_t limits[3] = {maximum, minimum, def};
    switch (nConfigVer) {
    case 1:
        for (int n = 0; n < 3; ++n) sConfig[n] = uint16_t(limits[n]);
        return true;
    case 2:
    case 3: {
        // The record is only as wide as the item: a 16-bit unsigned limit keeps its low
        // word, so 70000 becomes 4464.
        const bool low_only = !Is_32Bit() && Is_Unsigned();
        for (int n = 0; n < 3; ++n) {
            const uint32_t v = uint32_t(limits[n]);
            sConfig[2 * n] = low_only ? uint16_t(0) : uint16_t(v >> 16);
            sConfig[2 * n + 1] = uint16_t(v);
        }
        return true;
    }
    default:
        item_fail(500, "Unknown CFG format ver", false);
        return false;
    }
}

// ---------------- texts ----------------
std::string CParaM_Item::Get_Value_Text() const
{
    const int places = Get_Decimal_Places();
    std::string text;
    if (gid == 5 && pid == 19) {
        // Always decimal, whatever the display attributes say.
        text = scaled_text(ValueRaw, Is_32Bit() ? 6 : places);
    } else if (Is_Hex_Display()) {
        switch (nConfigVer) {
        case 1: return hex16(uint64_t(ValueRaw));
        case 2:
        case 3: return Is_32Bit() ? hex32(uint64_t(ValueRaw)) : hex16(uint64_t(ValueRaw));
        default: return {};
        }
    } else if (places < 1) {
        return std::to_string(ValueRaw);
    } else {
        text = scaled_text(ValueRaw, places);
    }
    comma_if_asked(text);
    return text;
}

std::string CParaM_Item::Get_Value_Text_Mod(bool& modified) const
{
    modified = bModified;
    return Get_Value_Text();
}

std::string CParaM_Item::Get_Value_Text_Mod_Ex(int32_t, bool& modified) const { return Get_Value_Text_Mod(modified); }

std::string CParaM_Item::Limit_Text(int which) const
{
    const int64_t v = Decode_Limit(which);
    if (Is_Hex_Display()) {
        switch (nConfigVer) {
        case 1: return hex16(sConfig[which]);
        case 2:
        case 3: return Is_32Bit() ? hex32(uint64_t(v)) : hex16(uint64_t(v));
        default: return {};
        }
    }
    const int places = Get_Decimal_Places();
    if (places < 1) return std::to_string(v);
    std::string text = scaled_text(v, places);
    comma_if_asked(text);
    return text;
}

std::string CParaM_Item::Get_Max_Text() const { return Limit_Text(0); }
std::string CParaM_Item::Get_Min_Text() const { return Limit_Text(1); }

std::string CParaM_Item::Get_Default_Text() const
{
    if (Is_Default_By_Device()) return "#" + IniCfg::Get_Global_Value_Text(45, "Depend on Devices");
    return Limit_Text(2);
}

std::string CParaM_Item::Get_Range_Text(bool bracketed) const
{
    std::string text = Get_Min_Text() + "~" + Get_Max_Text();
    return bracketed ? "(" + text + ")" : text;
}

std::string CParaM_Item::Get_Name_Text(bool dotted, int32_t module_id) const
{
    char b[64];
    if (gid < 0) {
        // The motor group's undotted name is that of a hidden group 3.
        const long long g = -static_cast<long long>(gid);
        if (gid == -3 && dotted)
            std::snprintf(b, sizeof b, "PM.%03d", pid);
        else
            std::snprintf(b, sizeof b, dotted ? "H%lld.%03d" : "H%lld - %02d", g, pid);
    } else if (dotted) {
        const char* f = module_id == 1 ? "CP%d.%03d" : module_id == 2 ? "VP%d.%03d" : "P%d.%03d";
        std::snprintf(b, sizeof b, f, gid, pid);
    } else {
        std::snprintf(b, sizeof b, "P%d - %02d", gid, pid);
    }
    return b;
}

// ---------------- record and copies ----------------
bool CParaM_Item::Set_Config(int32_t g, int32_t p, int32_t format, const uint16_t* words)
{
    gid = g;
    pid = p;
    nConfigVer = format;
    // Through a local copy, so that the words may be the item's own: two fixed-size
    // copies the compiler does in registers (a move of this size stayed a library call per
    // item of every file loaded).
    uint16_t taken[16];
    std::memcpy(taken, words, sizeof taken);
    std::memcpy(sConfig, taken, sizeof sConfig);
    ValueRaw = Get_Default();
    bModified = false;
    return true;
}

bool CParaM_Item::CopyFrom(const CParaM_Item& other)
{
    try {
        bModified = other.bModified;
        ValueRaw = other.ValueRaw;
        gid = other.gid;
        pid = other.pid;
        nConfigVer = other.nConfigVer;
        std::memmove(sConfig, other.sConfig, sizeof sConfig);
        nUI_OP = other.nUI_OP;
        return true;
    } catch (...) {
        item_fail(400, "UNKE", true);
        return false;
    }
}

bool CParaM_Item::Copy_Value(const CParaM_Item& other)
{
    ValueRaw = other.ValueRaw;
    return true;
}

bool CParaM_Item::Reset_To_Default()
{
    ValueRaw = Get_Default();
    return true;
}

bool CParaM_Item::Is_Same_Fully(const CParaM_Item& other) const
{
    try {
        std::string diff;
        if (bModified != other.bModified) diff += ", !bModified";
        if (ValueRaw != other.ValueRaw) diff += ", !ValueRaw";
        if (gid != other.gid) diff += ", !gid";
        if (pid != other.pid) diff += ", !pid";
        if (nConfigVer != other.nConfigVer) diff += ", !nConfigVer";
        if (nUI_OP != other.nUI_OP) diff += ", !nUI_OP";
        for (int n = 0; n < 16; ++n)
            if (sConfig[n] != other.sConfig[n]) diff += ", !sConfig[" + std::to_string(n) + "]";
        ErrMsg::Last_Msg_Text = diff;
        return diff.empty();
    } catch (...) {
        item_fail(400, "UNKE", true);
        return false;
    }
}
