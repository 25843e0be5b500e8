#include "Motion/PrMode_Rules.h"

#include "Motion/PR_Path.h"
#include "app/IniCfg.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <cstdio>

namespace pr_mode {

namespace {

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The program's integer conversion with its own failure text.
int to_int(const std::string& text)
{
    int v = 0;
    if (!platform::parse_int_text(text, v)) throw platform::app_error("'" + text + "' is not a valid integer value");
    return v;
}

// A type-8 group, index or address text: trimmed, an integer, or message 24.
int field_int(const std::string& text)
{
    int v = 0;
    if (!platform::parse_int_text(trim(text), v))
        throw platform::app_error(IniCfg::Get_Msg("PrMode_F", 24, "Parameter Index input Error!"));
    return v;
}

[[noreturn]] void fail_msg(int id)
{
    static const char* const defaults[] = {
        "input error!",
        "The group number of the written parameter  exceeds the max group size!",
        "The parameter index of the written paramete exceeds the max value!",
        "Parameter Index input Error!",
    };
    throw platform::app_error(IniCfg::Get_Msg("PrMode_F", id, defaults[id - 21]));
}

// A field of `width` bits at `shift`: the item index cut to the width, or the held
// word's bits when nothing is selected.
uint32_t field(uint32_t held, int index, int shift, int width)
{
    const uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1)) << shift;
    if (index < 0) return held & mask;
    return (uint32_t(index) << shift) & mask;
}

uint32_t put(uint32_t held, Field f, int shift, int width)
{
    const uint32_t mask = ((1u << width) - 1) << shift;
    if (!f) return held & mask;
    return (uint32_t(*f) << shift) & mask;
}

std::string dec(int64_t v) { return std::to_string(v); }

} // namespace

// ---- path-type list ----

std::vector<std::string> Builtin_PathType_List()
{
    return {"[0]：N/A",
            "[1]：SPEED定速控制",
            "[2]：POSITION定位控制，完畢則停止",
            "[3]：POSITION定位控制，完畢則自動執行下一路徑",
            "[7]：JUMP TO PATH，跳到指定路徑",
            "[8]：WRITE 1 PARAMETER，寫入指定參數",
            "[0xA]",
            "[0xB]：Expression"};
}

int Parse_PathType_Entry(const std::string& entry)
{
    if (entry.empty()) return -1;
    const auto open = entry.find('[');
    const auto close = entry.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw platform::app_error("'" + entry + "' is not a valid integer value");
    return to_int(trim(entry.substr(open + 1, close - open - 1)));
}

std::vector<std::string> Filter_PathType_List(std::vector<std::string> entries, uint32_t dev01_code,
                                              bool has_index_coord, bool has_statements)
{
    if (dev01_code == 0x3000B || dev01_code == 0x30013) {
        std::vector<std::string> kept;
        for (auto& e : entries)
            if (e.find("0xB") == std::string::npos) kept.push_back(std::move(e));
        entries = std::move(kept);
    }
    if (!has_index_coord) {
        if (entries.size() > 7) entries.erase(entries.begin() + 7);
        if (entries.size() > 6) entries.erase(entries.begin() + 6);
    }
    if (!has_statements && entries.size() > 7) entries.erase(entries.begin() + 7);
    return entries;
}

int Find_PathType_Item(const std::vector<std::string>& entries, int type)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        try {
            if (Parse_PathType_Entry(entries[i]) == type) return int(i);
        } catch (const platform::app_error&) {
        }
    }
    return -1;
}

// ---- path display ----

PrShownFields Show_Path_Fields(uint32_t w, const std::array<int32_t, 3>& axis)
{
    PrShownFields s;
    const PrPathDef d = Unpack_PathDef(w);
    s.type = d.type;
    s.ins = (w >> 4) & 1;
    s.autoRun = (w >> 5) & 1;
    s.unit = (w >> 6) & 1;
    s.inc = (w >> 7) & 1;
    s.incCap = d.cmdDir;
    s.acc = d.acc;
    s.dec = d.dec;
    s.spd = d.spd;
    s.dly = d.dly;
    s.ovlp = d.c;
    s.sel = int(d.sel);
    s.statementNext = (w >> 5) & 1;
    s.optBit24Visible = d.type == 2 || d.type == 3;
    s.optBit24 = s.optBit24Visible && d.tenth;
    const int32_t data = axis[0];
    s.data = dec(data);
    switch (d.type) {
    case PR_TYPE_JUMP:
        s.pathItem = data;
        break;
    case PR_TYPE_WRITE:
        s.destType = d.destKind;
        s.sourType = d.srcKind;
        if (d.destKind == PR_DEST_PARAM) {
            s.gp = dec(d.destGroup);
            s.ix = dec(d.destIndex);
        } else {
            s.gp = dec(d.destArray);
        }
        if (d.srcKind == PR_SRC_PARAM) {
            int g = 0, i = 0;
            Unpack_WriteSourceParam(uint32_t(data), g, i);
            s.gpS = dec(g);
            s.ixS = dec(i);
        }
        break;
    case PR_TYPE_INDEX_POSITION:
        s.dir = d.cmdDir;
        s.slow = d.slow;
        s.auto2 = d.autoSecond;
        break;
    case PR_TYPE_GCODE:
        s.fatFile = d.spd - 1;
        break;
    case PR_TYPE_LINEAR:
        s.data2 = dec(axis[1]);
        s.data3 = dec(axis[2]);
        switch (d.sel) {
        case 1: s.dataLabels = {0, 1, -1}; break;
        case 2: s.dataLabels = {1, 2, -1}; break;
        case 3: s.dataLabels = {0, 2, -1}; break;
        default: break;
        }
        break;
    case PR_TYPE_HELICAL: {
        const PrHelicalValues h =
            Unpack_HelicalValues({uint32_t(axis[0]), uint32_t(axis[1]), uint32_t(axis[2])});
        s.data2 = dec(h.dataY);
        s.data2_2 = dec(h.angle);
        s.data3 = dec(axis[2]);
        break;
    }
    case PR_TYPE_CIRCULAR: {
        const PrCircularValues c =
            Unpack_CircularValues({uint32_t(axis[0]), uint32_t(axis[1]), uint32_t(axis[2])});
        s.data2 = dec(c.dataY);
        s.data3 = dec(c.dataZ);
        break;
    }
    default:
        break;
    }
    return s;
}

int Find_Monitor_Item(const std::vector<std::string>& items, int32_t value)
{
    const std::string key = "[" + dec(value) + "]";
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].find(key) != std::string::npos) return int(i);
    return -1;
}

std::string Table_Item_Text(const char* prefix, int j, const std::string& value_text, int index)
{
    char head[32], tail[32];
    std::snprintf(head, sizeof head, "%s%02d : ", prefix, j);
    std::snprintf(tail, sizeof tail, " (P5.%.3d)", index);
    return head + value_text + tail;
}

// ---- folding ----

PrFolded Fold_Path_Fields(const PrPanelFields& f, uint32_t h, int32_t held_data, const PrFoldContext& ctx)
{
    PrFolded r;
    const int t = f.type;
    const auto ins = [&] { return field(h, f.ins, 4, 1); };
    const auto aut = [&] { return field(h, f.autoRun, 5, 1); };
    const auto acc_dec = [&] { return field(h, f.acc, 8, 4) | field(h, f.dec, 12, 4); };
    const auto spd = [&] { return field(h, f.spd, 16, 4); };
    const auto dly = [&] { return field(h, f.dly, 20, 4); };
    const auto ovlp = [&] { return field(h, f.ovlp, 24, 4); };
    const auto sel = [&] { return field(h, f.sel, 28, 4); };
    const auto data = [&] { return to_int(f.data); };
    uint32_t w = 0;
    int32_t d = held_data;
    switch (t) {
    case 0:
        break;
    case 1:
        w = 1 | ins() | aut() | field(h, f.unit, 6, 1) | acc_dec() | dly();
        d = data();
        break;
    case 2:
    case 3:
        w = uint32_t(t) | ins() | aut() | field(h, f.incCap, 6, 2) | acc_dec() | spd() | dly() |
            (f.optBit24 ? 1u << 24 : 0u);
        d = data();
        break;
    case 4:
    case 14:
    case 15:
        w = uint32_t(t) | ins() | aut() | (t == 14 ? 0u : field(h, f.incCap, 6, 2)) | acc_dec() | spd() | dly() |
            ovlp() | sel();
        d = data();
        r.threeAxis = true;
        if (t == 4) {
            r.data1 = to_int(f.data2);
            r.data2 = to_int(f.data3);
        } else if (t == 14) {
            PrHelicalValues hv;
            hv.dataX = d;
            hv.dataY = to_int(f.data2);
            hv.angle = to_int(f.data2_2);
            hv.dataZ = to_int(f.data3);
            const auto v = Pack_HelicalValues(hv);
            r.data1 = int32_t(v[1]);
            r.data2 = int32_t(v[2]);
        } else {
            PrCircularValues cv;
            cv.dataX = d;
            cv.dataY = to_int(f.data2);
            cv.dataZ = to_int(f.data3);
            const auto v = Pack_CircularValues(cv);
            r.data1 = int32_t(v[1]);
            r.data2 = int32_t(v[2]);
        }
        break;
    case 5:
        w = 5 | aut() | acc_dec() | dly();
        d = data();
        break;
    case 7:
        w = 7 | ins() | dly();
        d = f.pathItem >= 0 ? f.pathItem : held_data;
        break;
    case 8: {
        const int dest = f.destType >= 0 ? (f.destType & 1) : int((h >> 24) & 1);
        const int src = f.sourType >= 0 ? (f.sourType & 3) : int((h >> 26) & 3);
        const int group = field_int(f.gp);
        int index = 0;
        uint32_t target = 0;
        if (dest == PR_DEST_PARAM) {
            index = field_int(f.ix);
            if (group < 0 || group >= ctx.groupCount || group > 0xF) fail_msg(22);
            if (index < 0 || index >= ctx.groupCapacity(group) || index > 0xFF) fail_msg(23);
            target = uint32_t(group) << 16 | uint32_t(index) << 8;
        } else {
            if (group < 0 || group > 0xFFF) fail_msg(24);
            target = uint32_t(group) << 8;
        }
        switch (src) {
        case PR_SRC_PARAM: {
            const int g = field_int(f.gpS), i = field_int(f.ixS);
            if (g < 0 || g >= ctx.groupCount || g > 0xF) fail_msg(22);
            if (i < 0 || i >= ctx.groupCapacity(g) || i > 0xFF) fail_msg(23);
            d = int32_t(Pack_WriteSourceParam(g, i));
            break;
        }
        case PR_SRC_ARRAY: {
            const int a = field_int(f.data);
            if (a < 0 || a > 0xFFF) fail_msg(24);
            d = int32_t(Pack_WriteSourceArray(a));
            break;
        }
        case PR_SRC_MONITOR: {
            const std::string m = trim(f.sourceMon);
            if (m.empty()) throw platform::app_error(f.sourTypeText + " Error!");
            const auto open = m.find('[');
            if (open != std::string::npos) {
                const auto close = m.find(']');
                const std::string inner = close == std::string::npos || close < open
                                              ? m.substr(open + 1)
                                              : m.substr(open + 1, close - open - 1);
                d = to_int(trim(inner));
            } else {
                d = to_int(m);
            }
            break;
        }
        default:
            if (dest == PR_DEST_PARAM) {
                d = ctx.convertValue(group, index, trim(f.data));
            } else {
                int v = 0;
                if (platform::parse_int_text(f.data, v) || platform::parse_int_text("0x" + trim(f.data), v))
                    d = v;
                else
                    throw platform::app_error("\" " + f.dataCaption + " \" " +
                                              IniCfg::Get_Msg("PrMode_F", 21, "input error!"));
            }
            break;
        }
        w = 8 | ins() | aut() | field(h, f.unit, 6, 1) | target | dly() | uint32_t(dest) << 24 | uint32_t(src) << 26;
        break;
    }
    case 10:
        w = 10 | ins() | aut() | field(h, f.dir, 6, 2) | acc_dec() | spd() | dly() | field(h, f.slow, 24, 1) |
            field(h, f.auto2, 26, 1);
        d = to_int(trim(f.data));
        break;
    case 11:
        w = ctx.statementVersion == 1 ? 0x1B : 0x0B;
        d = to_int(f.binaryAddress);
        break;
    case 13:
        w = 13 | acc_dec() | (f.fatFile >= 0 ? field(h, f.fatFile + 1, 16, 4) : (h & 0xF0000u)) | dly() | ovlp();
        d = data();
        break;
    default:
        throw platform::app_error("unknow type!!");
    }
    r.def = w;
    r.data = d;
    return r;
}

// ---- time texts ----

PrTimeTexts Acc_Dec_Time_Texts(int type, bool linear, int unit, double acc, double dec_, double spd, int64_t v,
                               bool tenth)
{
    PrTimeTexts r;
    char buf[96];
    const auto fmt = [&](const char* f, double x) {
        std::snprintf(buf, sizeof buf, f, x);
        return std::string(buf);
    };
    if (type == 1) {
        if (unit != 0) {
            r.acc = r.dec = "--";
        } else if (linear) {
            r.acc = fmt("Time=%0.6f ms", double(v) * acc / 5 * 1e-6);
            r.dec = fmt("Time=%0.6f ms", double(v) * dec_ / 5 * 1e-6);
        } else {
            r.acc = fmt("Time=%0.3f ms", double(v) * acc / 3000 * 0.1);
            r.dec = fmt("Time=%0.3f ms", double(v) * dec_ / 3000 * 0.1);
            r.hints = true;
        }
    } else if (type == 2 || type == 3) {
        if (linear) {
            r.acc = fmt("Time=%0.3f ms", spd / 5 * 1e-6 * acc);
            r.dec = fmt("Time=%0.3f ms", spd / 5 * 1e-6 * dec_);
        } else {
            const double k = tenth ? 0.1 : 1.0;
            r.acc = fmt("Time=%0.3f ms", acc * (spd / 3000) * k);
            r.dec = fmt("Time=%0.3f ms", dec_ * (spd / 3000) * k);
            r.hints = true;
        }
    }
    return r;
}

// ---- global and homing words ----

Field Sel(int item_index)
{
    if (item_index < 0) return std::nullopt;
    return item_index;
}

uint32_t Compose_P5_003(uint32_t h, Field pl, Field nl, Field spl, Field snl, Field ovf, Field stp)
{
    return put(h, pl, 0, 4) | put(h, nl, 4, 4) | put(h, spl, 8, 4) | put(h, snl, 12, 4) | put(h, ovf, 16, 4) |
           (h & 0x0FF00000u) | put(h, stp, 28, 4);
}

uint32_t Compose_P5_098(uint32_t h, Field x, Field y, Field z, Field u)
{
    return put(h, x, 0, 4) | put(h, y, 4, 4) | put(h, z, 8, 4) | put(h, u, 12, 4) | (h & 0xFFFF0000u);
}

uint32_t Compose_P5_004(uint32_t h, Field x, Field y, Field z)
{
    return put(h, x, 0, 4) | put(h, y, 4, 4) | put(h, z, 8, 4) | (h & 0xFFFFF000u);
}

uint32_t Compose_P6_000(uint32_t h, Field path, Field acc, Field dec1, Field dec2, Field dly, Field boot)
{
    return put(h, path, 0, 8) | put(h, acc, 8, 4) | put(h, dec1, 12, 4) | put(h, dec2, 16, 4) | put(h, dly, 20, 4) |
           (h & 0x0F000000u) | put(h, boot, 28, 4);
}

int Boot_Item(uint32_t p6_000) { return (p6_000 >> 28) == 0 ? 0 : 1; }

void Homing_X_Change(Homing_Lists& l, Homing_Memory& mem)
{
    if (l.x == 4 || l.x == 5 || l.x == 8) {
        mem.y = l.y;
        l.y = -1;
        l.yEnabled = false;
    } else {
        l.yEnabled = true;
        if (l.y < 0) l.y = mem.y;
    }
    if (l.x == 0 || l.x == 1 || l.x == 8) {
        mem.z = l.z;
        l.z = -1;
        l.zEnabled = false;
    } else {
        l.zEnabled = true;
        if (l.z < 0) l.z = mem.z;
    }
}

const char* Homing_Y_Section(int x)
{
    if (x >= 0 && x <= 8) return "P5_004_Y_X0_8";
    if (x == 9 || x == 10) return "P5_004_Y_X9_A";
    return "";
}

uint32_t Compose_Homing_P5_004(uint32_t held, const Homing_Lists& l)
{
    return Compose_P5_004(held, Sel(l.x), l.yEnabled ? Sel(l.y) : Field(0), l.zEnabled ? Sel(l.z) : Field(0));
}

// ---- list editing ----

std::vector<int> Mapping_Identity(int n)
{
    std::vector<int> m(size_t(n < 0 ? 0 : n + 1));
    for (size_t k = 0; k < m.size(); ++k) m[k] = int(k);
    return m;
}

std::vector<int> Mapping_Insert(int n, int a)
{
    auto m = Mapping_Identity(n);
    if (n < 0) return m;
    for (int k = a < 0 ? 0 : a; k <= n - 1; ++k) m[size_t(k)] = k + 1;
    m[size_t(n)] = -1;
    return m;
}

std::vector<int> Mapping_Move(int n, int a, int b)
{
    auto m = Mapping_Identity(n);
    if (a >= 0 && b >= 0 && a <= n && b <= n) std::swap(m[size_t(a)], m[size_t(b)]);
    return m;
}

RemapResult Remap_Jumps(std::vector<PathWords>& paths, const std::vector<int>& map)
{
    RemapResult r;
    for (size_t i = 1; i < paths.size(); ++i) {
        PathWords& p = paths[i];
        if ((p.def & 0xF) != PR_TYPE_JUMP) continue;
        const int32_t t = p.data;
        if (t < 0 || size_t(t) >= map.size()) continue;
        const int to = map[size_t(t)];
        if (to < 0) {
            p.def = 0;
            p.data = 0;
            r.cleared = true;
            r.changed.push_back(int(i));
        } else if (to != t) {
            p.data = to;
            r.changed.push_back(int(i));
        }
    }
    return r;
}

// ---- buttons, monitor, comment ----

std::string Path_Button_Caption(int path, int type, bool type_b_ver1, bool marked)
{
    if (type == PR_TYPE_STATEMENT && type_b_ver1) type = 0x1B;
    char buf[48];
    std::snprintf(buf, sizeof buf, "[PR#%02d]    T:%X  ", path, unsigned(type));
    return std::string(buf) + (marked ? " *" : "");
}

int Monitor_Path(int32_t value) { return int(value % 10000); }

int Monitor_Cursor_Top(int32_t value, int cursor_first, int cursor_top)
{
    return int((int64_t(Monitor_Path(value)) - cursor_first) * 24 + cursor_top - 15);
}

std::string Memo_Size_Text(const std::string& memo)
{
    size_t chars = 0;
    for (unsigned char c : memo)
        if ((c & 0xC0) != 0x80) ++chars;
    return "(" + std::to_string(chars) + "/" + std::to_string(PR_MEMO_MAX) + ")";
}

} // namespace pr_mode

namespace pr_mode {

Path_Glyph Flow_Glyph(uint32_t def, int32_t data, bool modified, int left, int top, int right, int bottom)
{
    Path_Glyph g;
    const int width = right - left + 1;
    const int x0 = left + int(width * 0.7), y0 = top + 2, x1 = right - 2, y1 = bottom - 2;
    const int ym = y0 + (y1 - y0) / 2;
    g.box_left = x0, g.box_top = y0, g.box_right = x1, g.box_bottom = y1;
    g.star = modified;
    g.star_x = x0 + 42, g.star_y = y0 + 2;
    const uint32_t type = def & 0xF;
    if (type == 0) {
        g.fill = 0xC6D3EF;   // an empty path: the box alone
        return g;
    }
    g.fill = 0xC4C4E1;
    const bool ins = (def >> 4) & 1, autorun = (def >> 5) & 1;
    if (ins)
        g.lines.push_back({{x0 + 5, y0}, {x0 + 5, y0 + 5}, {x0 + 8, y0 + 5}, {x0 + 8, ym}});
    else
        g.lines.push_back({{x0 + 8, y0}, {x0 + 8, ym}});
    const auto stop = [&] {
        g.lines.push_back({{x0 + 5, ym}, {x0 + 11, ym}});
        g.lines.push_back({{x0 + 5, ym + 2}, {x0 + 11, ym + 2}});
    };
    const auto go_on = [&] { g.lines.push_back({{x0 + 8, ym}, {x0 + 8, y1}}); };
    const auto next = [&] { g.lines.push_back({{x0 + 5, y1}, {x0 + 5, y1 - 5}, {x0 + 8, y1 - 5}}); };
    switch (type) {
    case 1:
    case 8:
        if (autorun) go_on(); else stop();
        break;
    case 2:
        stop();
        if (autorun) next();
        break;
    case 3:
        go_on();
        if (autorun) next();
        break;
    case 7:
        g.lines.push_back({{x0 + 8, ym}, {x0 + 8, ym + 5}, {x0 + 13, ym + 5}});
        g.text = "Pr" + std::to_string(data);
        g.text_x = x0 + 18, g.text_y = ym - 3;
        break;
    case 0xA:
        if (autorun) next();
        if ((def >> 26) & 1) go_on(); else stop();
        break;
    default:
        break;
    }
    return g;
}

} // namespace pr_mode
