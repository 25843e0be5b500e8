// The rules of the parameter grid frame that need no window: the column table of each
// layout, the font colour of a data set, the row height and column widths of a font size,
// the pixel spans of the hint areas, the reading of a parameter name or an axis header
// back into numbers, the texts of the cells of a row in every layout, the header texts
// and widths, the hint of a selected all-axes cell, the frame's language texts and the
// warning before a write into a data set that was not read from the drive.
//
// The frame (a window) writes what these give into its grid; the tests reach them without
// Qt. Nothing here keeps a pointer into a data set: the row functions read the item they
// are given at the time of the call, and the frame calls them under its data-set guard.
// No function here throws: a parse reports its reason through an optional text, and the
// frame logs it as its own failure.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CParaM_Item;
class CParaM_MUnit;
class CParaM_Worker;

namespace platform {
class Clock;
}

namespace para_grid {

// ---- layouts ----
enum Layout_Mode : int32_t {
    LAYOUT_1G1A = 0,       // one group of one axis
    LAYOUT_1GAA = 1,       // one group of all axes
    LAYOUT_UDG_1G1A = 2,   // a user-defined group of one axis
    LAYOUT_UDG_1GAA = 3,   // a user-defined group of all axes
    LAYOUT_COMPARE = 4,    // compare result
    LAYOUT_VALUES = 5,     // column table only
    LAYOUT_DASHBOARD = 6,  // dashboard list
    LAYOUT_AXES = 7,       // column table only, no owner drawing
};

// The first value column of the all-axes layouts: columns 1, 2 and 3 are " R", " W" and
// " Write ALL Axex", column 0 the name.
constexpr int32_t kFirstAxisCol = 4;

// Columns of a layout; -1 where the layout has no such column.
struct Col_Index {
    int32_t nColName = 0;
    int32_t nColRead = -1;
    int32_t nColValue = -1;
    int32_t nColMark = -1;
    int32_t nColUnit = -1;
    int32_t nColGap = -1;
    int32_t nColMin = -1;
    int32_t nColMax = -1;
    int32_t nColDefault = -1;
    int32_t nColDesc = -1;
    int32_t nColValueLast = -1;
    bool operator==(const Col_Index&) const = default;
};

// The column table of a layout mode; `dm` (the number of drive-module units of the data
// set) matters in modes 1, 3 and 7 only (Uses_DM_Size). A mode not listed (below 0, above
// 7) has the table of mode 0.
Col_Index Decide_Col_Index(int32_t mode, int32_t dm);
// Whether the frame asks the data set for its drive-module count in this mode (1, 3, 6, 7).
bool Uses_DM_Size(int32_t mode);
// The all-axes layouts: one value column per drive-module unit (1, 3 and 7).
bool Is_All_Axes(int32_t mode);
// A value column of the layout: in the all-axes layouts any column from nColValue to
// nColValueLast, otherwise nColValue only.
bool Is_Value_Col(int32_t mode, const Col_Index& cols, int32_t col);

// ---- colours, as Windows colour values 0x00BBGGRR ----
constexpr uint32_t kColorBlack = 0x000000;
constexpr uint32_t kColorMaroon = 0x000080;
constexpr uint32_t kColorPurple = 0x800080;
constexpr uint32_t kColorRed = 0x0000FF;
constexpr uint32_t kColorBlue = 0xFF0000;
constexpr uint32_t kColorWhite = 0xFFFFFF;
constexpr uint32_t kColorValueWritable = 0xD9FFFF;   // light yellow
constexpr uint32_t kColorValueReadOnly = 0xDFDFDF;   // light grey
constexpr uint32_t kColorEvenRow = 0xF2F9E3;         // light mint
constexpr uint32_t kColorAxisEvenRow = 0xE8E8FF;     // light pink
constexpr uint32_t kColorReadOnlyText = 0x808080;    // grey
constexpr uint32_t kColorReadOnlyOnRed = 0x7575FF;   // light red
// The grid's font colour: blue for a compare result; otherwise by the data set's load
// source: black read from the drive (1), maroon from a file (2), purple read before the
// drive last came on-line again (5), red for anything else (none, configuration only,
// converted).
uint32_t Decide_Font_Color(int32_t mode, int32_t load_src);

// ---- font size: row height and column widths ----
struct Col_Width {
    int32_t col;
    int32_t width;
    bool operator==(const Col_Width&) const = default;
};
struct Font_Layout {
    int32_t row_height = 0;
    // Applied in order (a later entry of a column replaces an earlier one); columns the
    // layout does not have, or beyond col_count, are left out; other columns keep theirs.
    std::vector<Col_Width> widths;
};
// Row height int(ceil(size / 3 * 4) * scale + 5); with a = size * scale * 0.75 the widths
// are truncated multiples of a. Size 8 at scale 1.0: row height 16, value column 72.
Font_Layout Set_Font_Size(int32_t mode, const Col_Index& cols, int32_t col_count, int32_t size, double scale);

// ---- hint areas ----
struct Hint_Areas {
    int32_t nHelpS = 0, nHelpE = -1;
    int32_t nReadS = 0, nReadE = -1;
    int32_t nEditS = 0, nEditE = -1;
    int32_t nWriteEachS = -1, nWriteEachE = -1;
    int32_t nWriteAllS = -1, nWriteAllE = -1;
    bool operator==(const Hint_Areas&) const = default;
};
// The closed x spans, in the grid's client coordinates, of the description ("help"), the
// value columns ("edit"), the Read column ("read") and, in the all-axes layouts, the two
// write columns, from the column widths, the grid line width, the number of fixed columns
// and the first scrollable visible column. An end of -1 means no such area (a Read or value
// column scrolled out of view gives none). A column beyond `widths` counts 0 wide.
Hint_Areas Calc_Rect_Range(int32_t mode, const Col_Index& cols, const std::vector<int32_t>& widths,
                           int32_t grid_line, int32_t fixed_cols, int32_t left_col);
// The diagnostic label's text: "  Read(S,E)=s,e,Edit(S,E)=s,e,Help(S,E)=s,e".
std::string Rect_Range_Text(const Hint_Areas& a);

// ---- names and headers read back ----
// A parameter name of column 0 back into group and index: "P1.005" and "P1 - 05" give 1
// and 5, "CP1.002" and "VP1.002" 1 and 2, "H2.005" -2 and 5, any name holding "PM" the
// motor group -3 ("PM.010": -3, 10). The separator is the first ".", else the first "-";
// numbers are decimal 32-bit integers, blanks around them ignored; letters are compared as
// they are (the frame upper-cases the name first). A name of no such form, a part that is
// no such number or a group whose negation leaves 32 bits gives false, `group` and `index`
// unchanged, and the reason in `reason` ("Not correct formated para name!" for the form).
bool Parse_Para_Name_To_GPID(const std::string& name, int32_t& group, int32_t& index, std::string* reason = nullptr);
// A decimal 32-bit integer, blanks around it ignored, an optional sign; false (with
// "'<text>' is not a valid integer value") for anything else.
bool To_Int32(const std::string& text, int32_t& out, std::string* reason = nullptr);

// The station an all-axes header "Axis[n]" names: the decimal 32-bit integer between its
// first "[" and the first "]" after it, blanks around it ignored.
bool Parse_Axis_Station(const std::string& header, int32_t& station, std::string* reason = nullptr);
// "Axis[" + station + "]".
std::string Axis_Header_Text(int32_t station);
// The station a column shows: in the all-axes layouts -1 left of the value columns, else
// the station its header names (-1 when it names none, with the reason); in every other
// layout the station of the frame's unit.
int32_t Get_AxisStation_By_Col(int32_t mode, int32_t col, const std::string& header, int32_t unit_station,
                               std::string* reason = nullptr);
// The value an all-axes cell holds: the trimmed text, or when it holds "[" or "]" the
// trimmed text between them ("[12.5]*" gives "12.5").
std::string Axes_Cell_Value(const std::string& cell);
// A value in an all-axes cell: "[" + value + "]*" when modified, else the value.
std::string Axes_Value_Text(const std::string& value, bool modified);

// ---- the axis columns of a data set ----
// The units of the all-axes value columns, column kFirstAxisCol + s showing the s-th
// drive-module unit (module id 3, table id 0 or more) in the set's order; their count is
// the set's drive-module size.
std::vector<CParaM_MUnit*> Axis_Units(const CParaM_Worker& set);

// ---- cell texts ----
// What a frame writes into one row: with `clear`, every cell of the row is emptied first;
// then each listed cell gets its text. A cell not listed keeps its text.
struct Row_Texts {
    bool clear = false;
    std::vector<std::pair<int32_t, std::string>> cells;
    // The text given to a column, or nullopt when the column is not written.
    std::optional<std::string> at(int32_t col) const;
};

// What the device gives for a parameter of the row's unit (its unit and description
// texts).
struct Device_Texts {
    std::string unit;
    std::string desc;
};

// The one-axis row (layouts 0 and 2): name (dotted, with the unit's module id), value,
// "*" in the mark column when `modified`, the unit, minimum, maximum and default (a mapping
// parameter "*", "*" and nothing; otherwise each text followed by "#" when the default
// depends on the device) and the description. Every cell is emptied first.
Row_Texts One_Axis_Row(const Col_Index& cols, const CParaM_Item& item, int32_t module_id, bool modified,
                       const Device_Texts& dev);
// Row index + 1 of a one-axis group page: no item leaves the row as it is (no cells, no
// clearing); an item that is not visible gives "XX" in the Read column and nothing else;
// a visible item the one-axis row with its own modified mark.
Row_Texts Group_Row_1G1A(const Col_Index& cols, const CParaM_Item* item, int32_t module_id, const Device_Texts& dev);
// A row of a user-defined one-axis page: none (no row added) for a missing or hidden item;
// otherwise the one-axis row, `modified` being what the device's data set reports.
std::optional<Row_Texts> UDG_Row_1G1A(const Col_Index& cols, const CParaM_Item* item, int32_t module_id,
                                      bool modified, const Device_Texts& dev);
// A compare-result row (layout 4): name, value, "$", the unit, the plain minimum, maximum
// and default texts and the description.
Row_Texts Compare_Row(const Col_Index& cols, const CParaM_Item& item, int32_t module_id, const Device_Texts& dev);
// Whether a compare shows an item: present and its status is not "equal" (0x8001).
bool Compare_Shows(const CParaM_Item* item);
// A dashboard row (layout 6): none for a missing or hidden item; otherwise name, value,
// "*" when `modified`, description.
std::optional<Row_Texts> Dashboard_Row(const Col_Index& cols, const CParaM_Item* item, int32_t module_id,
                                       bool modified, const std::string& desc);
// An all-axes row (layouts 1 and 3): every cell emptied, the device's name text in column
// 0, for each axis column (kFirstAxisCol + s) the value of items[s] ("[v]*" when
// modified; nothing for a missing item), the description in cols.nColDesc.
Row_Texts Axes_Row(const Col_Index& cols, const std::string& name, const std::vector<const CParaM_Item*>& items,
                   const std::string& desc);

// ---- headers ----
// The column set of a layout: column count, fixed columns (-1 = leave as it is), widths
// (columns not listed keep theirs; -1 default width = leave as it is) and header cells
// (row 0; cells not listed are not written).
struct Header_Layout {
    int32_t col_count = 0;
    int32_t fixed_cols = -1;
    int32_t default_width = -1;
    std::vector<Col_Width> widths;
    Row_Texts header;
};
// Layouts 0, 2 and 4. A unit that addresses more than one axis is laid out as one
// addressed axis: 15 columns, one fixed.
Header_Layout One_Axis_Header();
// Layouts 1 and 3: 4 fixed columns, one value column per entry of `stations` (the
// stations of Axis_Units, in order), its header "Axis[station]"; a station below 0 (no
// unit) leaves that header unwritten.
Header_Layout Axes_Header(const std::vector<int32_t>& stations);
// Layout 6: four columns, the fixed columns left as they are, default width 3.
Header_Layout Dashboard_Header();
// The header cells a language change writes again (layouts 0 and 2): no axis letter, and
// "   Default" (three blanks) as the default of key 18.
Row_Texts Lang_Update_Header(const Col_Index& cols);

// ---- hints ----
// The hint of a selected value cell of an all-axes layout, "<br>" a line break; the
// parameter's texts are not escaped (the grid escapes its hints): name ":" description
// "<br>" "def=" default unit ":" range "<br>", then "Read Only.<br>", "No Fly.<br>",
// "Need reboot.<br>" and "Volatile.<br>" for the attributes the item has.
std::string Selected_Cell_Hint(const CParaM_Item& item, int32_t module_id, const std::string& desc,
                               const std::string& unit);

// ---- language texts ----
// A text of section "ParaList_F" or "ALL" through IniCfg::Get_Msg, the frame's English
// text as default (empty for a key the frame does not use). The header captions 14 to 19
// and key 115 keep their blanks: the language file drops blanks at the ends of a value, so
// their English texts live here only.
std::string List_Text(int32_t key);
std::string All_Text(int32_t key);
// The English texts themselves.
std::string List_Default(int32_t key);
std::string All_Default(int32_t key);

// ---- the not-loaded warning of Enter ----
// An Enter that writes into a data set not read from the drive first warns, then writes;
// an Enter less than 300 ms after the last warning neither warns nor writes (the key
// that closed the box comes back as an Enter of the box's owner). "Never warned" is kept
// apart from the tick values, and ticks are compared on the platform clock as unsigned
// differences, so an Enter at any tick, around the counter's start or its wrap, behaves
// the same. One warning is shared by every frame of the program (Shared()).
class Not_Loaded_Warning {
public:
    enum class Step { Write, Warn_Then_Write, Skip };
    static constexpr uint32_t kQuietMs = 300;

    // A clock of its own (tests); null uses the program's clock at each call.
    explicit Not_Loaded_Warning(platform::Clock* clock = nullptr) : pClock(clock) {}
    // What an Enter does. After Warn_Then_Write the caller shows the warning and calls
    // Warned() once the box has closed.
    Step On_Enter(bool loaded_from_drive) const;
    void Warned();
    bool Ever_Warned() const { return bWarned; }
    // The program's one warning, used by the frames on the user-interface thread.
    static Not_Loaded_Warning& Shared();

private:
    uint32_t Now() const;
    platform::Clock* pClock;
    bool bWarned = false;
    uint32_t nWarnTick = 0;
};

} // namespace para_grid
