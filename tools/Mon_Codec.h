// Value codings of the status monitor's and the digital I/O window's rows that need no
// widget: the mapping target word and its range checks, the "[code]" text of a chooser
// entry, the DI/DO setting word's contact and function with its texts, and the setting
// word the function editor builds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DEV_INF;

// ---- the mapping target word: high group, high index, low group, low index ----
struct Mon_Map_Target {
    int hi_group = 0, hi_index = 0, lo_group = 0, lo_index = 0;
};
int32_t Mon_Map_Encode(const Mon_Map_Target& t);
Mon_Map_Target Mon_Map_Decode(int32_t word);
// Both halves name one parameter: the drive presents it whole, 32 bits.
inline bool Mon_Map_Is_32Bit(const Mon_Map_Target& t) { return t.hi_group == t.lo_group && t.hi_index == t.lo_index; }

// The texts of a mapping row's four choosers (high group, high index, low group, low
// index) as a target word, checked against the drive's visible groups and their
// capacities. `row_caption` is the row's tick-box caption (for the empty-chooser text),
// `range_text` the row's out-of-range text. False with the text in `error`.
bool Mon_Map_Word_From_Texts(const std::string& hi_group, const std::string& hi_index, const std::string& lo_group,
                             const std::string& lo_index, int group_count, const std::vector<int32_t>& capacity,
                             const std::string& row_caption, const std::string& range_text, int32_t& word,
                             std::string& error);
// A group chooser's text as a visible group: false with "Out of the group range!".
bool Mon_Map_Group_From_Text(const std::string& text, int group_count, int& group, std::string& error);
// The out-of-range text of mapping row k (0..7).
std::string Mon_Map_Range_Text(int k);

// The number between the first "[" and the first "]" of a chooser text, trimmed.
bool Mon_Parse_Bracket_Code(const std::string& text, int& code);

// ---- DI/DO setting words ----
struct Dio_Word_Parts {
    bool contact_a = false;
    int code = 0;
};
// Second generation and later: bit 8 contact A, bits 0..7 the function; the first
// generation: contact A when word / 100 is not 0, the function word % 100.
Dio_Word_Parts Dio_Word_Decode(int32_t word, bool not_gen1);
// The function text of a DI word for the device (`section` its DI language section):
// the drive's text of the code, or the code with "(A)"/"(B)"; Cav sub type 3 shows "63"
// for "99" in codes 17..19 and 26..28; a Vez function shared by the axes (axis bits 0)
// takes its text from the shared section.
std::string Dio_DI_Text(int32_t word, const DEV_INF& inf, const std::string& section);
std::string Dio_DO_Text(int32_t word, const DEV_INF& inf, const std::string& section);

// What the function editor holds when its OK button is pressed.
struct Dio_Setting_Input {
    int code = 0;             // the function code of the chosen list text
    bool contact_a = false;
    int module_field = 0;     // Kip family: item index of the module choice (bits 24..31)
    int terminal = 0;         // Kip family: item index of the physical terminal (bits 16..23)
    int axis_item = -1;       // Vez: item index of the axis list (-1 none)
    int axis_count = 3;       // Vez: axes before the list's shared entry
};
int32_t Dio_Setting_Word(const Dio_Setting_Input& in, const DEV_INF& inf);
