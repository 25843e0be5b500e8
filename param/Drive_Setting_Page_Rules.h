// The rules of the digital-input rows and of the command source, limit, general setting
// and pulse output pages without their windows: which control a drive word shows and
// which word a control's state makes with the value held. A composition replaces only the
// bits its controls own; a control without a choice (a list or radio group at -1, a grid
// that shows no radio) keeps the bits it would have set, so no position ever spills into
// the digits above it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- digital-input and digital-output assignment rows ----
namespace di_rows {

// The functions a page assigns to an input, in the order of the rows of both groups.
enum class Function { SPDLM, SPD0, SPD1, TRQLM, TCM0, TCM1 };

struct Row_Def {
    Function function;
    uint8_t code;
    const char* name;           // "SPD0"
    const char* list;           // the input list, "cmbSPD0DI"
    const char* ab_box;         // "gbxSpd0ab"
    const char* contact_a;      // "rbSpd0A"
    const char* contact_b;      // "rbSpd0B"
    const char* clear;          // "btnClear_SPD0"
    const char* clear_caption;  // "Clear SPD0"
    const char* label;          // "lbSPD0DI"
    bool speed_group;
};
const Row_Def& Row(Function f);

// A configuration value: bits 0-7 the function, bit 8 contact A.
inline uint8_t Code_Of(int32_t value) { return uint8_t(uint32_t(value) & 0xFF); }
inline bool Contact_A(int32_t value) { return (uint32_t(value) & 0x100) != 0; }
// The value a row writes to its input: the function code and the contact bit over what
// the input holds above bit 8 (0x114 for SPD0 with A on an input holding 0).
int32_t Row_Value(int32_t held, uint8_t code, bool contact_a);
// The function text when the language files name none: the code in decimal, "(A)" or
// "(B)".
std::string Default_Function_Text(int32_t value);
// An item of the input lists: "DI" + (n + 1) + ": " + the function text.
std::string Input_Item_Text(const char* prefix, int n, const std::string& function_text);

// What a row shows for the inputs' values (none: the value could not be had): the list
// position (input + 1, 0 none) of the highest-numbered input that carries the code.
struct Row_State {
    int position = 0;
    bool contact_a = false;
};
Row_State State_Of(const std::vector<std::optional<int32_t>>& values, uint8_t code);

// The inputs (or outputs) other than `target` whose value carries the function code,
// counted from 0. A code of 0 (no function) is carried by nobody.
std::vector<int> Other_Carriers(const std::vector<std::optional<int32_t>>& values, int target, uint8_t code);
// The question asked before a function is written to `target` while `others` carry it:
// "SPD0 is also set on DI2, DI4. ..." ("DI" or "DO" as prefix).
std::string Duplicate_Question(const char* prefix, const std::string& function_name, const std::vector<int>& others,
                               int target);

} // namespace di_rows

// ---- command source page: P1.000 ----
namespace command_source_page {

// A radio of the pulse-type grid: X the row (0-2), Z the column (0-1).
struct Grid {
    int x = 0;
    int z = 0;
};
// The radio the value's X and Z digits check; none for X 3 or more or Z 2 or more.
std::optional<Grid> Grid_Of(int32_t value);
inline int Y_Of(int32_t value) { return int((uint32_t(value) >> 4) & 0xF); }
inline int U_Of(int32_t value) { return int((uint32_t(value) >> 12) & 0xF); }
// The X and Z digits from the checked radio; no radio keeps the held digits.
int32_t Compose_ZX(int32_t held, std::optional<Grid> checked);
// The Y digit from the filter list's position; a position outside 0-15 keeps it.
int32_t Compose_Y(int32_t held, int position);
// The U digit from the filter set's item and the Y digit from the list (each kept when
// its control has no choice that fits).
int32_t Compose_YU(int32_t held, int u_item, int y_position);
// The value written: X, Y and Z from the controls, U and bits 16-31 as held.
inline int32_t Write_Value(int32_t held, std::optional<Grid> checked, int y_position)
{
    return Compose_Y(Compose_ZX(held, checked), y_position);
}

} // namespace command_source_page

// ---- limit page: P1.002 and the live values ----
namespace limit_page {

// The one rule of the switch click and the write: bits 0-3 from the speed switch (0 or
// 1), bit 4 from the torque switch, every other bit as held (0x0012 with the speed
// switch off and the torque switch on gives 0x0010).
int32_t Compose_P1_002(int32_t held, bool speed_on, bool torque_on);
inline bool Speed_On(int32_t value) { return (uint32_t(value) & 0x1) != 0; }
inline bool Torque_On(int32_t value) { return (uint32_t(value) & 0x10) != 0; }
// A monitor value in tenths with one decimal: -25 gives "-2.5", 1234 "123.4".
std::string Tenths_Text(int32_t raw);

// The tabs shown for the control mode's groups.
struct Tabs {
    bool speed = false;
    bool torque = false;
};
Tabs Tabs_For(bool pt_group, bool pr_group, bool s_group, bool sz, bool t_group, bool tz);

} // namespace limit_page

// ---- general setting page: P1.001 Z and the brake output ----
namespace general_page {

inline bool Reverse_Of(int32_t p1_001) { return (uint32_t(p1_001) & 0x100) != 0; }
// Bits 8-11 cleared, bit 8 set for reverse.
int32_t Compose_Rotation(int32_t held, bool reverse);
constexpr uint8_t Brake_Code = 8;
// The brake output's value: code 8, contact A (0x108) unless B is chosen (0x008), over
// what the output holds above bit 8.
int32_t Brake_Value(int32_t held, bool contact_b);

} // namespace general_page

// ---- pulse output page: P1.003 Y, P1.074 Y, P1.046 and P1.097 ----
namespace pulse_page {

inline bool Reverse_Of(int32_t p1_003) { return (uint32_t(p1_003) & 0x10) != 0; }
// Bits 4-7 cleared, bit 4 set for reverse output.
int32_t Compose_P1_003_Y(int32_t held, bool reverse);
inline int Source_Of(int32_t p1_074) { return int((uint32_t(p1_074) >> 4) & 0xF); }
// The Y digit from the signal source item; none chosen (or outside 0-15) keeps it.
int32_t Compose_P1_074_Y(int32_t held, int item);

enum class Logic { ByPass, Dual, Single };
// What a signal source allows: the motor's encoder (0) two-phase or single-phase, the
// linear scale and the CN1 pulse command (1, 2) pass-through or two-phase; a logic the
// source does not allow becomes two-phase. None for no item chosen.
struct Logic_Choice {
    bool bypass_enabled = true;
    bool dual_enabled = true;
    bool single_enabled = true;
    Logic logic = Logic::Dual;
};
std::optional<Logic_Choice> Logic_For_Source(int item, Logic current);
// The logic a drive's P1.097 stands for: 1 two-phase, 0 single-phase, other values none.
std::optional<Logic> Logic_Of_P1_097(int32_t p1_097);

// P1.046 and P1.097 for the wanted pulses typed: none for pass-through; an error text
// when the text is no integer (nothing to store).
struct Pulse_Values {
    std::optional<int32_t> p1_046;
    std::optional<int32_t> p1_097;
    std::string error;
};
Pulse_Values Calc_Output_Pulse(std::string_view wanted, Logic logic);

} // namespace pulse_page
