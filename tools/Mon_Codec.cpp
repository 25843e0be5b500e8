/*
 * Converts between the integer words a drive stores for mapping and digital I/O rows and the
 * numbers and texts a window shows for them. Chooser texts are parsed and range-checked before a
 * mapping word is packed. DI/DO words are split by Dio_Word_Decode and built by Dio_Setting_Word;
 * both branch on the drive generation and must agree on the layout. No state is kept between
 * calls: device facts come from DEV_INF and texts from the language tables.
 */
#include "tools/Mon_Codec.h"

#include "app/IniCfg.h"
#include "device/Device_base.h"
#include "platform/IniFile.h"

#include <cctype>

namespace {
constexpr int32_t kVezDev01 = 0x30006;
constexpr int kCavSeries = 24;
constexpr int32_t kSharedAxisFunction = 0x21;

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A chooser's text as a signed 16-bit number, as the rows compare them.
bool number16(const std::string& text, int& out)
{
    int v = 0;
    if (!platform::parse_int_text(trim(text), v)) return false;
    // The cut to 16 bits comes before the callers' range checks: "65535" turns into -1 and is
    // refused as negative.
    out = int(int16_t(v));
    return true;
}

std::string contact(bool a) { return a ? "(A)" : "(B)"; }
} // namespace

int32_t Mon_Map_Encode(const Mon_Map_Target& t)
{
    // Group 2 index 8 over group 4 index 7 gives 0x02080407. The masks keep a large part from
    // spilling into its neighbour, and unsigned shifts keep a high group of 128 or more well
    // defined.
    return int32_t((uint32_t(t.hi_group & 0xFF) << 24) | (uint32_t(t.hi_index & 0xFF) << 16) |
                   (uint32_t(t.lo_group & 0xFF) << 8) | uint32_t(t.lo_index & 0xFF));
}

Mon_Map_Target Mon_Map_Decode(int32_t word)
{
    const uint32_t w = uint32_t(word);
    return {int(w >> 24), int((w >> 16) & 0xFF), int((w >> 8) & 0xFF), int(w & 0xFF)};
}

std::string Mon_Map_Range_Text(int k)
{
    return IniCfg::Get_Msg("Tav_Mon_Item", 200 + k, "MAP#" + std::to_string(k + 1)) + " " +
           IniCfg::Get_Msg("MonState_F", 11, "out of the range of parameter index!");
}

bool Mon_Map_Group_From_Text(const std::string& text, int group_count, int& group, std::string& error)
{
    int g = 0;
    if (!number16(text, g) || g < 0 || g >= group_count) {
        error = "Out of the group range!";
        return false;
    }
    group = g;
    return true;
}

bool Mon_Map_Word_From_Texts(const std::string& hi_group, const std::string& hi_index, const std::string& lo_group,
                             const std::string& lo_index, int group_count, const std::vector<int32_t>& capacity,
                             const std::string& row_caption, const std::string& range_text, int32_t& word,
                             std::string& error)
{
    if (hi_group.empty() || hi_index.empty() || lo_group.empty() || lo_index.empty()) {
        error = row_caption + " is NULL!";
        return false;
    }
    auto half = [&](const std::string& gt, const std::string& it, int& g, int& i) {
        // The group is checked against both the visible count and the capacity list before it
        // indexes that list. A capacity of 100 allows indexes 0 to 99.
        if (!number16(gt, g) || !number16(it, i) || g < 0 || g >= group_count || size_t(g) >= capacity.size() || i < 0 ||
            i >= capacity[size_t(g)]) {
            error = range_text;
            return false;
        }
        return true;
    };
    Mon_Map_Target t;
    // The target is built in a local, so `word` keeps its former value when either half is
    // refused.
    if (!half(lo_group, lo_index, t.lo_group, t.lo_index)) return false;
    if (!half(hi_group, hi_index, t.hi_group, t.hi_index)) return false;
    word = Mon_Map_Encode(t);
    return true;
}

bool Mon_Parse_Bracket_Code(const std::string& text, int& code)
{
    const size_t a = text.find('[');
    const size_t b = text.find(']');
    // "[12] : X" gives 12; a text whose first "]" stands before its first "[" is refused.
    if (a == std::string::npos || b == std::string::npos || b < a) return false;
    return platform::parse_int_text(trim(text.substr(a + 1, b - a - 1)), code);
}

Dio_Word_Parts Dio_Word_Decode(int32_t word, bool not_gen1)
{
    // 0x101 is contact A with function 1; for the first generation the same setting is the decimal
    // word 101.
    if (not_gen1) return {(word & 0x100) != 0, word & 0xFF};
    return {word / 100 != 0, word % 100};
}

std::string Dio_DI_Text(int32_t word, const DEV_INF& inf, const std::string& section)
{
    const Dio_Word_Parts p = Dio_Word_Decode(word, inf.Is_Not_Gen1());
    std::string text = IniCfg::Get_SysMsg(section, p.code, std::to_string(p.code) + contact(p.contact_a));
    if (inf.Get_Dev12_Code() == ((kCavSeries << 16) | 3) &&
        ((p.code >= 17 && p.code <= 19) || (p.code >= 26 && p.code <= 28))) {
        // The search goes on behind the replaced pair; both pairs have two characters, so the
        // positions stay valid.
        for (size_t at = text.find("99"); at != std::string::npos; at = text.find("99", at + 2)) text.replace(at, 2, "63");
    }
    if (inf.Get_Dev01_Code() == kVezDev01 && (word & 0xF000) == 0)
        text = IniCfg::Get_SysMsg("DI_Function_MultiaxialShared", p.code,
                                  std::to_string(p.code) + " [3]" + contact(p.contact_a));
    return text;
}

std::string Dio_DO_Text(int32_t word, const DEV_INF& inf, const std::string& section)
{
    const Dio_Word_Parts p = Dio_Word_Decode(word, inf.Is_Not_Gen1());
    return IniCfg::Get_SysMsg(section, p.code, std::to_string(p.code) + contact(p.contact_a));
}

int32_t Dio_Setting_Word(const Dio_Setting_Input& in, const DEV_INF& inf)
{
    int32_t w;
    // The double remainder brings a negative code into 0..255, so -1 becomes 255. Contact A adds
    // bit 8 here, but a decimal 100 for the first generation: function 12 becomes 112.
    if (inf.Is_Not_Gen1()) w = (in.code % 256 + 256) % 256 + (in.contact_a ? 0x100 : 0);
    else w = in.code % 100 + (in.contact_a ? 100 : 0);
    if (inf.Is_Kip_Family())
        w = int32_t(uint32_t(w) | (uint32_t(in.module_field & 0xFF) << 24) | (uint32_t(in.terminal & 0xFF) << 16));
    if (inf.Get_Dev01_Code() == kVezDev01) {
        const int n = in.axis_item;
        // Item 0 is axis 1. An item at or beyond the axis count is the shared entry and gives 0,
        // and so does -1 for no choice.
        const int a = n < in.axis_count ? n + 1 : 0;
        w = int32_t((uint32_t(w) & ~0xF000u) | (uint32_t(a & 0xF) << 12));
        // The shared form of this function is stored as code 3, and the word is built anew: with
        // contact A it becomes 0x103.
        if (a == 0 && (w & 0xFF) == kSharedAxisFunction) w = 3 + (in.contact_a ? 0x100 : 0);
    }
    return w;
}
