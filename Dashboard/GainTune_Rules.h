// The gain-tune page's rules without a window: which radio items a drive's gain mode
// selects, which inputs a gain-mode index enables, the two-dimensional control hint, the
// level marker's place, and the texts the page parses (axis station, inertia ratio,
// integers). Every parser refuses a text that is no number or does not fit 32 bits.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace gaintune {

// The radio items a drive gain mode (P2.032) selects: `normal` in the group of modes 0..3,
// `band` in the group of modes 0, 5, 6; -1 selects none.
struct Mode_Items {
    int normal = -1;
    int band = -1;
};
Mode_Items Items_For_Drive_Mode(int mode);
// The gain-mode index of an item of the bandwidth group (0, 5, 6), -1 for none.
int Band_Item_Index(int item);

// The inputs a gain-mode index enables.
struct Mode_Enables {
    bool jr_edit = false;          // edJR, btnOpenCtrlPanel
    bool jr_write = false;         // btnWriteJR (shown)
    bool compute = false;          // edBW, bbCompute (and cbxRigid on the Tav generation)
    bool level_steps = false;      // bbtnFreqResInc, bbtnFreqResDec
    bool cmd_response = false;     // edCmdResponse, btnWriteCmdReps
    bool p2_126 = false;           // edP2_126, btWrite_P2_126
};
Mode_Enables Enables_For_Mode(int index, bool tav_generation, bool cmd_response_editable);

// The hint that mode 3 equals mode 2 without two-dimensional control.
bool Two_Dim_Hint_Shown(bool two_dim_off, int index, int32_t dev12_code, bool normal_tab_active);

// The left edge of the level up-limit marker on a bar of 0..50.
int Level_Marker_Left(int bar_width, int limit, int bar_left);

// The response level's range, as its bar holds it (the steps go down to 0).
constexpr int kLevelMin = 0, kLevelMax = 50;

// A drive value shown beside a bar of lo..hi: the bar's position, held at its end for a
// value outside the range, and the value's text, which says so then ("231 (out of
// range)"; `unit` follows the number).
struct Bar_Reading {
    int position = 0;
    bool in_range = true;
    std::string text;
};
Bar_Reading Bar_Of(int value, int lo, int hi, const std::string& unit = {});

// What the page says of a drive gain mode (P2.032) that selects no item of either group:
// "P2.032: 232 (unknown)"; empty for a mode it knows.
std::string Unknown_Mode_Text(int mode);

// Digit U (bits 12..15) of P2.094.
int P294_U_Digit(int32_t p2_094);

// The station between the first "[" and the first "]" of an axis text, trimmed; none when
// there is no such pair or the text between is no 32-bit integer.
std::optional<int32_t> Station_Of_Axis_Text(const std::string& text);

// The text without its leading and trailing spaces, tabs and line ends.
std::string Trimmed(const std::string& text);

// A trimmed decimal integer text (optional sign) that fits 32 bits; none otherwise.
std::optional<int32_t> Parse_Int32(const std::string& text);

// The inertia ratio's write value: trunc(x * 10 + 0.5) for a finite x in 0..200, none
// otherwise (a "nan" text must not pass the range test).
std::optional<int32_t> JR_Write_Tenths(double x);
// The off-line computation's inertia ratio range: 0..6553.5 on linear motors, else 0..200;
// false for a value that is not finite.
bool JR_Compute_In_Range(double x, bool linear_motor);
// The off-line computation's bandwidth range, 1..1300 Hz.
bool Bandwidth_In_Range(int32_t bw);

} // namespace gaintune
