// The rules of the PR editor that need no window: the path-type list and its filters,
// how the controls of the "Pr. Mode" tab fold into a path's two words (and back), the
// acceleration and deceleration time texts, the bit-field words of the global and homing
// pages, the renumbering of jumps after a list edit and the monitor's cursor row. The
// window (TPrMode_F and its pages) only moves texts and item indexes between its
// controls and these functions; the tests and the fuzz target reach them without Qt.
//
// Item indexes follow the controls: -1 is "nothing selected". Every composition keeps
// the bits of the held word that a field without a selection, or a field a page does not
// edit, would otherwise wipe.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace pr_mode {

// ---- path-type list ----

// The list the editor starts with, in its fixed order (type 0xA seventh, 0xB eighth).
std::vector<std::string> Builtin_PathType_List();

// The code written between the first "[" and the first "]" of an entry, trimmed, decimal
// or with a "0x" prefix ("[0xA]" is 10). An empty text (no entry selected) is -1. An
// entry without brackets, or with no integer between them, raises platform::app_error.
int Parse_PathType_Entry(const std::string& entry);

// The filters applied whenever the list is built: on Wik and Zan drives (Dev01 codes
// 0x3000B, 0x30013) every entry containing "0xB" goes; without PR_Index_Coord the eighth
// and then the seventh entry go; without PR_Support_Statements a list of more than seven
// entries loses its eighth.
std::vector<std::string> Filter_PathType_List(std::vector<std::string> entries, uint32_t dev01_code,
                                              bool has_index_coord, bool has_statements);

// The first entry whose code equals the type; -1 when none does (entries whose code
// cannot be read are passed over).
int Find_PathType_Item(const std::vector<std::string>& entries, int type);

// ---- path display ----

// The definition word spread on the controls of the "Pr. Mode" tab (item indexes).
struct PrShownFields {
    int type = 0;
    int ins = 0, autoRun = 0, unit = 0, inc = 0, incCap = 0;
    int acc = 0, dec = 0, spd = 0, dly = 0, ovlp = 0, sel = 0;
    bool optBit24Visible = false, optBit24 = false;
    bool statementNext = false;
    int dir = 0, slow = 0, auto2 = 0;       // type 0xA
    int fatFile = -1;                       // type 0xD: G-code file list index
    int destType = 0, sourType = 0;         // type 8
    std::string gp, ix, gpS, ixS;           // type 8 group and index texts
    int pathItem = -1;                      // type 7: target path item
    // The data texts of edPr_Data, edPr_Data2, edPr_Data2_2, edPr_Data3 ("0" when the
    // type has no such value). For type 8 with a value source and a parameter destination,
    // and for a monitor source, the window replaces `data` (the decimal data word).
    std::string data, data2 = "0", data2_2 = "0", data3 = "0";
    // Visible data edits and labels of type 4 by SEL (captions "DATA X/Y/Z" by axis
    // 0/1/2; -1 an empty label with its edit hidden).
    std::array<int, 3> dataLabels{0, 1, 2};
};

// `axis_words` are the data words of axes 0, 1, 2 (only types 4, 0xE, 0xF read 1 and 2).
// Circular interpolation (0xF) keeps DATA Y and DATA Z doubled in values 1 and 2; they
// are shown halved, so that showing and folding a path again leaves it as it was.
PrShownFields Show_Path_Fields(uint32_t def_word, const std::array<int32_t, 3>& axis_words);

// The first monitor item whose text contains "[" + value + "]"; -1 when none does.
int Find_Monitor_Item(const std::vector<std::string>& items, int32_t value);

// The items of the four table lists: "AC03 : 200 (P5.023)", "POV..", "DLY..".
std::string Table_Item_Text(const char* prefix, int j, const std::string& value_text, int index);

// ---- folding the controls into the two words ----

// The panel as the user left it: the selected type code (Parse_PathType_Entry of the
// type list's text), item indexes (-1 none) and texts.
struct PrPanelFields {
    int type = -1;
    int ins = -1, autoRun = -1, unit = -1, incCap = -1, dir = -1, slow = -1, auto2 = -1;
    int acc = -1, dec = -1, spd = -1, dly = -1, ovlp = -1, sel = -1;
    int fatFile = -1;       // type 0xD: G-code file list index
    int pathItem = -1;      // type 7: target path
    bool optBit24 = false;  // " x 0.1" of types 2, 3
    int destType = -1, sourType = -1;
    std::string gp, ix, gpS, ixS;
    std::string data, data2, data2_2, data3;
    std::string sourceMon;      // the monitor-variable source's text
    std::string sourTypeText;   // the source kind list's text (its failure names it)
    std::string dataCaption;    // the caption of lbData (a data-array value failure names it)
    std::string binaryAddress;  // type 0xB: txtBinaryAddress
};

// What folding needs of the unit and the drive.
struct PrFoldContext {
    int statementVersion = 0;                       // 1: statement paths are 0x1B
    int groupCount = 0;                             // total groups of the unit
    std::function<int(int group)> groupCapacity;    // parameters of a group
    // Source kind 0 with a parameter destination: the text converted by the destination
    // parameter's format; raises platform::app_error with the data layer's text.
    std::function<int32_t(int group, int index, const std::string& text)> convertValue;
};

struct PrFolded {
    uint32_t def = 0;
    int32_t data = 0;
    int32_t data1 = 0, data2 = 0;   // axes 1 and 2 of types 4, 0xE, 0xF
    bool threeAxis = false;
};

// The definition and data words the panel gives. `held_def` and `held_data` are the
// path's words as the data set holds them: a field without a selection keeps its bits of
// the held word, each field is cut to its width. A type outside the known ones raises
// "unknow type!!"; the type-8 texts raise messages 21-24 of "PrMode_F" (a negative or too
// large group 22, index 23, a text that is no number or an array address outside 0-4095
// 24), a source parameter outside the unit 22 or 23, an empty monitor source the source
// kind's text + " Error!". Nothing is raised once the words are returned.
PrFolded Fold_Path_Fields(const PrPanelFields& f, uint32_t held_def, int32_t held_data,
                          const PrFoldContext& ctx);

// ---- time texts ----

struct PrTimeTexts {
    std::string acc, dec;
    bool hints = false;     // messages 37 and 38 as hints
};
// The acceleration and deceleration time texts of the shown path: `acc_raw` and `dec_raw`
// the raw values of P5.(020+ACC) and P5.(020+DEC), `spd_real` P5.(060+SPD) as a real
// value, `v` the data edit as an integer (type 1), unit the UNIT item.
PrTimeTexts Acc_Dec_Time_Texts(int type, bool linear_motor, int unit, double acc_raw, double dec_raw,
                               double spd_real, int64_t v, bool tenth);

// ---- global and homing words ----

// A nibble field of a composed word: nullopt keeps the held bits.
using Field = std::optional<int>;
// An item index as a field: -1 (no selection) keeps the held bits.
Field Sel(int item_index);

// P5.003: PL, NL, SPL, SNL, OVF in nibbles 0-4, STP in bits 28-31; bits 20-27 kept.
uint32_t Compose_P5_003(uint32_t held, Field pl, Field nl, Field spl, Field snl, Field ovf, Field stp);
// P5.098 or P5.099: EV1-EV4 in nibbles 0-3; bits 16-31 kept.
uint32_t Compose_P5_098(uint32_t held, Field x, Field y, Field z, Field u);
// P5.004: X, Y, Z in nibbles 0-2; bits 12-31 kept.
uint32_t Compose_P5_004(uint32_t held, Field x, Field y, Field z);
// P6.000: path in bits 0-7, ACC, DEC1, DEC2, DLY in nibbles 2-5, boot in bits 28-31;
// bits 24-27 kept.
uint32_t Compose_P6_000(uint32_t held, Field path, Field acc, Field dec1, Field dec2, Field dly, Field boot);
// The boot item a P6.000 shows: 0 for digit 0, 1 for any other digit.
int Boot_Item(uint32_t p6_000);

// The homing page's three P5.004 lists and what a change of X does to Y and Z: methods 4,
// 5 and 8 need no Y (the Y selection is remembered, cleared and the list disabled), 0, 1
// and 8 no Z (the same for Z); any other X (no selection included) enables the list and
// selects the remembered item when it has none. The memory is one pair for the whole
// program, shared by every homing page.
struct Homing_Lists {
    int x = -1, y = -1, z = -1;
    bool yEnabled = true, zEnabled = true;
};
struct Homing_Memory {
    int y = -1, z = -1;
};
void Homing_X_Change(Homing_Lists& lists, Homing_Memory& memory);
// The item section of the Y list for an X digit: 0-8 "P5_004_Y_X0_8", 9-10 "P5_004_Y_X9_A",
// any other none ("").
const char* Homing_Y_Section(int x);
// P5.004 from the lists: a list the X rule disabled gives 0 (the method's "none"), a list
// without a selection keeps its digit of the held word.
uint32_t Compose_Homing_P5_004(uint32_t held, const Homing_Lists& lists);

// ---- list editing ----

// pPathMap of paths 0..n: identity; after an insert at a (a..n-1 move down one, n is
// pushed out: -1); after exchanging a and b.
std::vector<int> Mapping_Identity(int n);
std::vector<int> Mapping_Insert(int n, int a);
std::vector<int> Mapping_Move(int n, int a, int b);

// One path's two words.
struct PathWords {
    uint32_t def = 0;
    int32_t data = 0;
};
struct RemapResult {
    std::vector<int> changed;   // paths whose words were rewritten (to be marked modified)
    bool cleared = false;       // a jump whose target was pushed out became type 0
};
// Renumbers the JUMP paths (type 7) of paths[1..n] through the map: a target whose entry
// is -1 clears the path (both words 0); any other entry becomes its data word. A target
// outside the map is left alone. paths[0] (homing) is not read.
RemapResult Remap_Jumps(std::vector<PathWords>& paths, const std::vector<int>& map);

// ---- buttons, monitor, comment ----

// A path button's caption: "[PR#%02d]    T:%X" + "  " (+ " *" when marked); a statement
// path shows 1B when the statement version is 1 or there is no statement image.
std::string Path_Button_Caption(int path, int type, bool type_b_ver1, bool marked);

// The small flow glyph drawn at the right of a path button: a filled box, blue lines, for a
// jump the target as text, and a star while a word of the path is unsaved. Coordinates are
// the widget's, from the button's rectangle (left, top, right, bottom inclusive).
struct Path_Glyph {
    int box_left = 0, box_top = 0, box_right = 0, box_bottom = 0;
    uint32_t fill = 0;                                  // 0xRRGGBB
    std::vector<std::vector<std::pair<int, int>>> lines;   // polylines
    std::string text;                                   // "Pr" + the jump target, or empty
    int text_x = 0, text_y = 0;
    bool star = false;
    int star_x = 0, star_y = 0;
};
Path_Glyph Flow_Glyph(uint32_t def, int32_t data, bool modified, int left, int top, int right, int bottom);

// The monitor's cursor top for a P5.007 value: ((value mod 10000) - first) x 24 + top - 15.
int Monitor_Cursor_Top(int32_t value, int cursor_first, int cursor_top);
// The path row a monitored value points at (value mod 10000).
int Monitor_Path(int32_t value);

// "(" + length + "/" + 140 + ")" of the comment box, length in characters.
constexpr int PR_MEMO_MAX = 140;
std::string Memo_Size_Text(const std::string& memo_utf8);

} // namespace pr_mode
