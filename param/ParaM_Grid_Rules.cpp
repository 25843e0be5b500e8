#include "param/ParaM_Grid_Rules.h"

#include "app/IniCfg.h"
#include "app/Num_Utils.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace para_grid {

namespace {

// The frame's blanks: every character up to the space, as the platform's trimming did.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

} // namespace

// An optional sign and decimal digits, blanks around them ignored, inside the 32-bit
// signed range; digits are counted against the limit before they could overflow.
bool To_Int32(const std::string& raw, int32_t& out, std::string* reason)
{
    const std::string text = Trim(raw);
    auto refuse = [&] {
        if (reason) *reason = "'" + text + "' is not a valid integer value";
        return false;
    };
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return refuse();
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return refuse();
        v = v * 10 + (c - '0');
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return refuse();
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return refuse();
    out = int32_t(v);
    return true;
}

namespace {

// A computed pixel count as an int, truncated; what lies outside the int range (a font
// size from a broken settings file) is held at its edge instead of being undefined.
int32_t Px(double v) { return Trunc_To_Int32(v, 0); }

void Put(Row_Texts& row, int32_t col, std::string text)
{
    if (col >= 0) row.cells.emplace_back(col, std::move(text));
}

const char* const kFormatText = "Not correct formated para name!";

} // namespace

// ---- layouts ----

Col_Index Decide_Col_Index(int32_t mode, int32_t dm)
{
    Col_Index c;
    switch (mode) {
    case LAYOUT_1GAA:
    case LAYOUT_UDG_1GAA:
        c.nColRead = 1;
        c.nColValue = kFirstAxisCol;
        c.nColDesc = Clamp_To_Int32(int64_t(dm) + 4);
        c.nColValueLast = Clamp_To_Int32(int64_t(dm) + 3);
        break;
    case LAYOUT_VALUES:
        c.nColValue = 1;
        c.nColDesc = 3;
        c.nColValueLast = 2;
        break;
    case LAYOUT_DASHBOARD:
    case LAYOUT_AXES:
        c.nColValue = 1;
        c.nColMark = 2;
        c.nColDesc = 3;
        c.nColValueLast = mode == LAYOUT_DASHBOARD ? 1 : dm;
        break;
    default:   // 0, 2, 4 and any mode not listed
        c.nColRead = 6;
        c.nColValue = 7;
        c.nColMark = 8;
        c.nColUnit = 9;
        c.nColGap = 10;
        c.nColMin = 11;
        c.nColMax = 12;
        c.nColDefault = 13;
        c.nColDesc = 14;
        c.nColValueLast = 7;
        break;
    }
    return c;
}

bool Uses_DM_Size(int32_t mode)
{
    return mode == LAYOUT_1GAA || mode == LAYOUT_UDG_1GAA || mode == LAYOUT_DASHBOARD || mode == LAYOUT_AXES;
}

bool Is_All_Axes(int32_t mode) { return mode == LAYOUT_1GAA || mode == LAYOUT_UDG_1GAA || mode == LAYOUT_AXES; }

bool Is_Value_Col(int32_t mode, const Col_Index& cols, int32_t col)
{
    if (Is_All_Axes(mode)) return cols.nColValue <= col && col <= cols.nColValueLast;
    return col == cols.nColValue;
}

uint32_t Decide_Font_Color(int32_t mode, int32_t load_src)
{
    if (mode == LAYOUT_COMPARE) return kColorBlue;
    switch (load_src) {
    case 1: return kColorBlack;
    case 2: return kColorMaroon;
    case 5: return kColorPurple;
    default: return kColorRed;
    }
}

// ---- font size ----

Font_Layout Set_Font_Size(int32_t mode, const Col_Index& cols, int32_t col_count, int32_t size, double scale)
{
    Font_Layout out;
    out.row_height = Px(std::ceil(double(size) / 3.0 * 4.0) * scale + 5.0);
    const double a = double(size) * scale * 0.75;
    auto put = [&](int32_t col, double width) {
        if (col >= 0 && col < col_count) out.widths.push_back({col, Px(width)});
    };
    if (mode == LAYOUT_1GAA || mode == LAYOUT_UDG_1GAA) {
        put(0, 7 * a + 5);
        put(1, 3 * a + 5);
        put(2, 3 * a + 5);
        put(3, 12 * a);
        for (int32_t c = kFirstAxisCol; c <= cols.nColValueLast && c < col_count; ++c) put(c, 12 * a);
        put(cols.nColDesc, 50 * a);
        return out;
    }
    put(cols.nColName, 7 * a + 5);
    put(cols.nColValue, 12 * a);
    put(cols.nColMin, 12 * a);
    put(cols.nColMax, 12 * a);
    put(cols.nColDefault, 12 * a);
    put(cols.nColMark, 2 * a);
    put(cols.nColUnit, 6 * a);
    put(cols.nColDesc, 50 * a);
    if (mode == LAYOUT_DASHBOARD || mode == LAYOUT_AXES) {
        put(cols.nColName, 7 * a + 5);
        put(cols.nColDesc, 220);
        put(cols.nColMark, 5);
    }
    return out;
}

// ---- hint areas ----

Hint_Areas Calc_Rect_Range(int32_t mode, const Col_Index& cols, const std::vector<int32_t>& widths,
                           int32_t grid_line, int32_t fixed_cols, int32_t left_col)
{
    const int64_t n = int64_t(widths.size());
    const int64_t g = grid_line;
    auto w = [&](int64_t c) -> int64_t { return c >= 0 && c < n ? widths[size_t(c)] : 0; };
    // Every column past the grid's last counts 0 wide and has no line: the loops stop at n.
    auto span = [&](int64_t from, int64_t to) {   // sum of w(i) + g for from <= i < to
        int64_t s = 0;
        for (int64_t i = std::max<int64_t>(from, 0); i < std::min(to, n); ++i) s += w(i) + g;
        return s;
    };
    const int64_t L = left_col;
    const int64_t F = span(0, fixed_cols);
    auto start = [&](int64_t c) { return F + span(L, c); };

    Hint_Areas a;
    a.nHelpS = Clamp_To_Int32(start(cols.nColDesc));
    a.nHelpE = Clamp_To_Int32(int64_t(a.nHelpS) + w(cols.nColDesc));

    if (cols.nColValueLast < L) {
        a.nEditS = Clamp_To_Int32(F);
        a.nEditE = -1;
    } else {
        const int64_t first = std::max<int64_t>(cols.nColValue, L);
        const int64_t s = start(first);
        a.nEditS = Clamp_To_Int32(s);
        a.nEditE = Clamp_To_Int32(s + span(first, cols.nColValueLast) + w(cols.nColValueLast));
    }

    switch (mode) {
    case LAYOUT_1G1A:
    case LAYOUT_UDG_1G1A:
        if (cols.nColRead < L) {
            a.nReadS = Clamp_To_Int32(F);
            a.nReadE = -1;
        } else {
            a.nReadS = Clamp_To_Int32(start(cols.nColRead));
            a.nReadE = Clamp_To_Int32(int64_t(a.nReadS) + w(cols.nColRead));
        }
        break;
    case LAYOUT_1GAA:
    case LAYOUT_UDG_1GAA:
        a.nReadS = Clamp_To_Int32(w(0) + g);
        a.nReadE = Clamp_To_Int32(int64_t(a.nReadS) + w(1));
        a.nWriteEachS = Clamp_To_Int32(w(0) + g + w(1) + g);
        a.nWriteEachE = Clamp_To_Int32(int64_t(a.nWriteEachS) + w(2));
        a.nWriteAllS = Clamp_To_Int32(w(0) + g + w(1) + g + w(2) + g);
        a.nWriteAllE = Clamp_To_Int32(int64_t(a.nWriteAllS) + w(3));
        break;
    case LAYOUT_DASHBOARD:
    case LAYOUT_AXES:
        a.nReadS = -1;
        a.nReadE = -1;
        break;
    default:
        a.nReadS = 0;
        a.nReadE = -1;
        break;
    }
    return a;
}

std::string Rect_Range_Text(const Hint_Areas& a)
{
    return "  Read(S,E)=" + std::to_string(a.nReadS) + "," + std::to_string(a.nReadE) +
           ",Edit(S,E)=" + std::to_string(a.nEditS) + "," + std::to_string(a.nEditE) +
           ",Help(S,E)=" + std::to_string(a.nHelpS) + "," + std::to_string(a.nHelpE);
}

// ---- names and headers ----

bool Parse_Para_Name_To_GPID(const std::string& name, int32_t& group, int32_t& index, std::string* reason)
{
    const std::string t = Trim(name);
    size_t sep = t.find('.');
    if (sep == std::string::npos) sep = t.find('-');
    auto bad_form = [&] {
        if (reason) *reason = kFormatText;
        return false;
    };
    if (sep == std::string::npos) return bad_form();

    int32_t g = 0;
    if (t.find("PM") != std::string::npos) {
        g = -3;
    } else {
        const size_t p = t.find('P');
        if (p == 0 || p == 1) {
            // A "P" behind the separator ("-P1") leaves no group text.
            const std::string text = sep > p ? t.substr(p + 1, sep - p - 1) : std::string();
            if (!To_Int32(text, g, reason)) return false;
        } else {
            if (t.empty() || t[0] != 'H') return bad_form();
            int32_t h = 0;
            if (!To_Int32(t.substr(1, sep - 1), h, reason)) return false;
            // The hidden group's number negated must stay a 32-bit number.
            if (h == std::numeric_limits<int32_t>::min()) {
                if (reason) *reason = "'" + Trim(t.substr(1, sep - 1)) + "' is not a valid integer value";
                return false;
            }
            g = -h;
        }
    }
    int32_t i = 0;
    if (!To_Int32(t.substr(sep + 1), i, reason)) return false;
    group = g;
    index = i;
    return true;
}

bool Parse_Axis_Station(const std::string& header, int32_t& station, std::string* reason)
{
    const size_t open = header.find('[');
    const size_t close = open == std::string::npos ? std::string::npos : header.find(']', open + 1);
    const std::string text =
        close == std::string::npos ? std::string() : header.substr(open + 1, close - open - 1);
    int32_t s = 0;
    if (!To_Int32(text, s, reason)) return false;
    station = s;
    return true;
}

std::string Axis_Header_Text(int32_t station) { return "Axis[" + std::to_string(station) + "]"; }

int32_t Get_AxisStation_By_Col(int32_t mode, int32_t col, const std::string& header, int32_t unit_station,
                               std::string* reason)
{
    if (!Is_All_Axes(mode)) return unit_station;
    if (col < kFirstAxisCol) return -1;
    int32_t s = -1;
    if (!Parse_Axis_Station(header, s, reason)) return -1;
    return s;
}

std::string Axes_Cell_Value(const std::string& cell)
{
    const std::string t = Trim(cell);
    if (t.find('[') == std::string::npos && t.find(']') == std::string::npos) return t;
    const size_t open = t.find('[');
    const size_t from = open == std::string::npos ? 0 : open + 1;
    const size_t close = t.find(']', from);
    return Trim(close == std::string::npos ? t.substr(from) : t.substr(from, close - from));
}

std::string Axes_Value_Text(const std::string& value, bool modified)
{
    return modified ? "[" + value + "]*" : value;
}

std::vector<CParaM_MUnit*> Axis_Units(const CParaM_Worker& set)
{
    std::vector<CParaM_MUnit*> out;
    for (int32_t n = 0;; ++n) {
        CParaM_MUnit* u = set.Get_DM_MUnit_By_Index(n);
        if (!u) break;
        out.push_back(u);
    }
    return out;
}

// ---- cell texts ----

std::optional<std::string> Row_Texts::at(int32_t col) const
{
    std::optional<std::string> out;
    for (const auto& [c, text] : cells)
        if (c == col) out = text;   // the last write of a column is what the cell shows
    return out;
}

Row_Texts One_Axis_Row(const Col_Index& cols, const CParaM_Item& item, int32_t module_id, bool modified,
                       const Device_Texts& dev)
{
    Row_Texts row;
    row.clear = true;
    row.cells.reserve(8);   // the cells written below
    Put(row, cols.nColName, item.Get_Name_Text(true, module_id));
    Put(row, cols.nColValue, item.Get_Value_Text());
    Put(row, cols.nColMark, modified ? "*" : "");
    Put(row, cols.nColUnit, dev.unit);
    if (item.Is_Mapping_Para()) {
        Put(row, cols.nColMin, "*");
        Put(row, cols.nColMax, "*");
        Put(row, cols.nColDefault, "");
    } else {
        const std::string by_device = item.Is_Default_By_Device() ? "#" : "";
        Put(row, cols.nColMin, item.Get_Min_Text() + by_device);
        Put(row, cols.nColMax, item.Get_Max_Text() + by_device);
        Put(row, cols.nColDefault, item.Get_Default_Text() + by_device);
    }
    Put(row, cols.nColDesc, dev.desc);
    return row;
}

Row_Texts Group_Row_1G1A(const Col_Index& cols, const CParaM_Item* item, int32_t module_id, const Device_Texts& dev)
{
    if (!item) return {};
    if (!item->Is_Visible()) {
        Row_Texts row;
        Put(row, cols.nColRead, "XX");
        return row;
    }
    return One_Axis_Row(cols, *item, module_id, item->Is_Modified(), dev);
}

std::optional<Row_Texts> UDG_Row_1G1A(const Col_Index& cols, const CParaM_Item* item, int32_t module_id,
                                      bool modified, const Device_Texts& dev)
{
    if (!item || !item->Is_Visible()) return std::nullopt;
    return One_Axis_Row(cols, *item, module_id, modified, dev);
}

Row_Texts Compare_Row(const Col_Index& cols, const CParaM_Item& item, int32_t module_id, const Device_Texts& dev)
{
    Row_Texts row;
    row.clear = true;
    row.cells.reserve(8);   // the cells written below
    Put(row, cols.nColName, item.Get_Name_Text(true, module_id));
    Put(row, cols.nColValue, item.Get_Value_Text());
    Put(row, cols.nColMark, "$");
    Put(row, cols.nColUnit, dev.unit);
    Put(row, cols.nColMin, item.Get_Min_Text());
    Put(row, cols.nColMax, item.Get_Max_Text());
    Put(row, cols.nColDefault, item.Get_Default_Text());
    Put(row, cols.nColDesc, dev.desc);
    return row;
}

bool Compare_Shows(const CParaM_Item* item) { return item && item->Get_UI_OP() != 0x8001; }

std::optional<Row_Texts> Dashboard_Row(const Col_Index& cols, const CParaM_Item* item, int32_t module_id,
                                       bool modified, const std::string& desc)
{
    if (!item || !item->Is_Visible()) return std::nullopt;
    Row_Texts row;
    row.clear = true;
    Put(row, cols.nColName, item->Get_Name_Text(true, module_id));
    Put(row, cols.nColMark, modified ? "*" : "");
    Put(row, cols.nColDesc, desc);
    Put(row, cols.nColValue, item->Get_Value_Text());
    return row;
}

Row_Texts Axes_Row(const Col_Index& cols, const std::string& name, const std::vector<const CParaM_Item*>& items,
                   const std::string& desc)
{
    Row_Texts row;
    row.clear = true;
    // Room for every cell at once: a page of many axes makes this row hundreds of times.
    row.cells.reserve(items.size() + 2);
    Put(row, cols.nColName, name);
    for (size_t s = 0; s < items.size(); ++s)
        if (items[s]) Put(row, Clamp_To_Int32(int64_t(kFirstAxisCol) + int64_t(s)), Axes_Value_Text(items[s]->Get_Value_Text(), items[s]->Is_Modified()));
    Put(row, cols.nColDesc, desc);
    return row;
}

// ---- headers ----

Header_Layout One_Axis_Header()
{
    Header_Layout h;
    h.col_count = 15;
    h.fixed_cols = 1;
    const int32_t widths[15] = {46, 16, 16, 16, 16, 16, 60, 80, 12, 80, 3, 80, 80, 80, 400};
    for (int32_t c = 0; c < 15; ++c) h.widths.push_back({c, widths[c]});
    Row_Texts& r = h.header;
    Put(r, 6, "");
    Put(r, 7, List_Text(14) + "[X]");
    Put(r, 8, "*");
    Put(r, 9, List_Text(15));
    Put(r, 11, List_Text(16));
    Put(r, 12, List_Text(17));
    Put(r, 13, List_Text(18));
    Put(r, 14, List_Text(19));
    return h;
}

Header_Layout Axes_Header(const std::vector<int32_t>& stations)
{
    Header_Layout h;
    const int32_t dm = Clamp_To_Int32(int64_t(stations.size()));
    h.col_count = Clamp_To_Int32(int64_t(dm) + 5);
    h.fixed_cols = 4;
    h.widths = {{0, 46}, {1, 21}, {2, 21}, {3, 85}};
    for (int32_t s = 0; s < dm; ++s) h.widths.push_back({kFirstAxisCol + s, 80});
    h.widths.push_back({dm + 4, 400});
    Row_Texts& r = h.header;
    Put(r, 1, " R");
    Put(r, 2, " W");
    Put(r, 3, " Write ALL Axex");
    for (int32_t s = 0; s < dm; ++s)
        if (stations[size_t(s)] >= 0) Put(r, kFirstAxisCol + s, Axis_Header_Text(stations[size_t(s)]));
    return h;
}

Header_Layout Dashboard_Header()
{
    Header_Layout h;
    h.col_count = 4;
    h.default_width = 3;
    h.widths = {{3, 400}, {0, 66}, {1, 80}, {2, 12}};
    Row_Texts& r = h.header;
    Put(r, 3, List_Text(19));
    Put(r, 0, "");
    Put(r, 1, List_Text(14) + "[X]");
    Put(r, 2, "*");
    return h;
}

Row_Texts Lang_Update_Header(const Col_Index& cols)
{
    Row_Texts r;
    Put(r, cols.nColRead, "");
    Put(r, cols.nColValue, List_Text(14));
    Put(r, cols.nColUnit, List_Text(15));
    Put(r, cols.nColMin, List_Text(16));
    Put(r, cols.nColMax, List_Text(17));
    Put(r, cols.nColDefault, IniCfg::Get_Msg("ParaList_F", 18, "   Default"));
    Put(r, cols.nColDesc, List_Text(19));
    return r;
}

// ---- hints ----

std::string Selected_Cell_Hint(const CParaM_Item& item, int32_t module_id, const std::string& desc,
                               const std::string& unit)
{
    std::string hint = item.Get_Name_Text(true, module_id) + ":" + desc + "<br>" + "def=" + item.Get_Default_Text() +
                       unit + ":" + item.Get_Range_Text(false) + "<br>";
    if (item.Is_Read_Only()) hint += "Read Only.<br>";
    if (item.Is_No_Fly()) hint += "No Fly.<br>";
    if (item.Is_Need_Reboot()) hint += "Need reboot.<br>";
    if (item.Is_Volatile()) hint += "Volatile.<br>";
    return hint;
}

// ---- language texts ----

std::string List_Default(int32_t key)
{
    switch (key) {
    case 14: return "   Value";
    case 15: return "   Unit";
    case 16: return "   Min";
    case 17: return "   Max";
    case 18: return " Default";
    case 19: return "   Description";
    case 72: return "Get Help";
    case 73: return "Edit Parameter";
    case 74: return "Re-read parameter";
    case 108: return "Or double click to open Parameter Helper";
    case 115: return "Please to restart the Servo to enable new setting! ";
    case 121: return "Continue";
    case 269: return "The new setting is same with others!";
    case 270: return "Do you still want to write?";
    default: return {};
    }
}

std::string All_Default(int32_t key)
{
    switch (key) {
    case 63: return "The current parameters are not loaded formally!";
    case 64: return "Please load parameters from the Servo or from a file firstly!";
    case 81: return "The connection will disconnedte!?";
    default: return {};
    }
}

std::string List_Text(int32_t key) { return IniCfg::Get_Msg("ParaList_F", key, List_Default(key)); }

std::string All_Text(int32_t key) { return IniCfg::Get_Msg("ALL", key, All_Default(key)); }

// ---- the not-loaded warning ----

uint32_t Not_Loaded_Warning::Now() const { return pClock ? pClock->tick_count() : platform::tick_count(); }

Not_Loaded_Warning::Step Not_Loaded_Warning::On_Enter(bool loaded_from_drive) const
{
    if (loaded_from_drive) return Step::Write;
    if (bWarned && uint32_t(Now() - nWarnTick) < kQuietMs) return Step::Skip;
    return Step::Warn_Then_Write;
}

void Not_Loaded_Warning::Warned()
{
    nWarnTick = Now();
    bWarned = true;
}

Not_Loaded_Warning& Not_Loaded_Warning::Shared()
{
    static Not_Loaded_Warning warning;
    return warning;
}

} // namespace para_grid
