// The rules of the setting helper's group-4 page (diagnosis parameters), apart from its
// window: the alarm names of P4.000 to P4.004 from the alarm-information file's sections,
// the jog choices of P4.005, the bit rows of P4.007 to P4.009 and the choices of P4.010.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helper_g4 {

enum class Served {
    None,
    Alarm,   // P4.000 .. P4.004: the alarm of the low word and, on some series, the high word
    Jog,     // P4.005: the jog command choice and speed
    DI_Row,  // P4.007: bits under the DI names
    Keys,    // P4.008: bits under the five keypad keys
    DO_Row,  // P4.009: bits under the DO names
    Choice,  // P4.010: one of seven choices
};
Served Serves(int32_t group, int32_t index);

// ---- alarms ----
// The alarm code of a section's "HEX" value: the hexadecimal number of the three
// characters from its third ("AL009" gives 9, "AL3A1" 0x3A1); fewer characters when the
// value is shorter. None when they are no hexadecimal number.
std::optional<uint32_t> Alarm_Code(std::string_view hex_value);

// What the page reads of one alarm section: its "HEX" value as the text shows it
// (default "[]"), as the code is taken from it (default "AL001"), and its name in the
// current language.
struct Alarm_Texts {
    std::string hex_text;
    std::string hex_code;
    std::string name;
};
struct Alarm_Entry {
    std::string text;   // "[" + HEX + "]" + name
    uint32_t code = 0;
};
struct Alarm_List {
    std::vector<Alarm_Entry> entries;
    // The first section whose code could not be read; the list is then incomplete and the
    // showing fails.
    std::optional<std::string> failed_section;
};
// The alarms of a model: the sections, in file order, whose name contains the model's
// alarm section name (none for an empty one).
Alarm_List Build_Alarm_List(const std::vector<std::string>& sections, const std::string& model_section,
                            const std::function<Alarm_Texts(const std::string& section)>& read);
// The first item of both alarm lists.
inline const char* No_Alarm_Text() { return "[AL000] None"; }
// The list positions that show the two words of a value (position 0 is "[AL000] None",
// the alarms follow from 1; a later alarm of the same code wins); -1 when no alarm has the
// word's code.
struct Alarm_Positions {
    int low = -1, high = -1;
};
Alarm_Positions Match_Alarms(const std::vector<Alarm_Entry>& alarms, uint32_t value);
// Whether the series shows the high word's alarm (Tav, Vel, Wik, Jor, Vadoz-Fen, Vadoz-Vez).
bool Shows_High_Alarm(int32_t dev01_code);

// ---- P4.005: 0 stop, 1 .. 5000 a jog speed, 4998 counter-clockwise, 4999 clockwise ----
struct Jog_Shown {
    int item = 0;
    std::optional<int64_t> speed;   // the edit's number, for item 1 only
};
Jog_Shown Split_P405(int64_t value);
// The value text of a chosen item: "0", the speed edit's text, "4998", "4999"; none for no
// choice.
std::optional<std::string> P405_Text(int item, const std::string& speed_text);

// ---- P4.007 .. P4.009 ----
// The keypad keys, left to right.
std::vector<std::string> Key_Names();
// The bits of a row of `count` columns, left to right: bit i in column count - 1 - i, 0 for
// a column beyond bit 31.
std::vector<int> Bit_Row(uint32_t value, int count);
// The grid's place on the page: its width for the columns, the page widened to hold it
// with a margin, and the grid centred.
struct Grid_Place {
    int grid_width = 0, page_width = 0, left = 0;
};
Grid_Place Place_Grid(int count, int column_width, int page_width);

// ---- P4.010: the choices "0" .. "6" ----
constexpr int P410_Choices = 7;
// The position that shows the value; none for a value without a choice.
std::optional<int> P410_Item(int64_t value);

} // namespace helper_g4
