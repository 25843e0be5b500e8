// The group-1 page of the parameter setting helper without its window: how each packed
// parameter it serves is split into the digits its radio groups, buttons and lists show,
// how a value is composed from them again, which control-mode list a drive series uses,
// and the checks of the electronic gear set (P1.044, P1.045, P2.060 to P2.062).
//
// Compositions follow the rule of every helper page (param/Helper_Page_Rules): they start
// from the value the page was shown with and replace only the fields whose control shows
// a value; a control that is hidden or shows no item keeps its field's bits. Control
// positions come in as they are (-1 or any other number outside the items means "shows
// nothing"), so every function here is total.
#pragma once
#include "param/Helper_Page_Rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helper_g1 {

// Drive series codes (kind << 16 | series) the page tells apart.
constexpr int32_t Dev_Tav = 0x30004, Dev_Hux = 0x30005, Dev_Vez = 0x30006, Dev_Vel = 0x30007, Dev_Jor = 0x30008,
                  Dev_Fen = 0x30009, Dev_Wik = 0x3000B;

// The item a radio group or list of `count` items shows for a field value: the value
// itself when it is one of the items, else none.
std::optional<int> Item_Of(uint32_t value, int count);
// An item position as a composing part (the pages' shared rule).
using helper_page::Chosen;

// ---- P1.000: X and Z as one of six buttons, Y a filter list, U a radio group ----
// X + 256 * Z of the six buttons, in button order.
constexpr std::array<uint32_t, 6> P100_Codes = {0x000, 0x001, 0x002, 0x100, 0x101, 0x102};
constexpr int P100_U_Items = 3;
struct P100_Split {
    std::optional<int> button;   // 0..5, none when X and Z are none of the six codes
    uint32_t y = 0;              // the filter digit
    std::optional<int> u;        // the U group's item, none above 2
};
P100_Split Split_P100(uint32_t value);
// The items of the filter list for a U: 15 for U = 0 and 1, none for U = 2 (the list
// gives way to a note that Y has to be 0).
int P100_Filter_Count(int u);
// button: 0..5 or none; y_position: the filter list's selection (the list holding
// y_count items); u_position: the U group's selection. U = 2 clears Y.
uint32_t Compose_P100(uint32_t shown, int button, int y_position, int y_count, int u_position);

// ---- P1.001: the control-mode code in bits 0-7, Z as two buttons, U a radio group ----
struct Mode_List {
    const char* section;   // of the system-message file
    int count;             // items 0 .. count - 1
};
// The control-mode list of a drive series.
Mode_List P101_Mode_List(int32_t dev01_code);
// A list text's control-mode code: the number in its leading brackets when it fits bits
// 0-7, else none.
std::optional<uint32_t> P101_Code(std::string_view text);
// The first item whose code equals the value's bits 0-7; none when no item has it.
std::optional<int> P101_Item_Of(const std::vector<std::string>& texts, uint32_t value);
constexpr int P101_U_Items = 2;
// code: the chosen item's code (none keeps bits 0-7). z_button: 0 or 1 for the checked
// Z button (-1 none); button 1 stands for any non-zero Z, so it keeps a non-zero Z the
// value was shown with and composes 1 over a shown 0. U only off Hux.
uint32_t Compose_P101(uint32_t shown, std::optional<uint32_t> code, int z_button, int u_position, bool hux);

// ---- P1.002, P1.003, P1.048: X and Y radio groups ----
constexpr int P102_X_Items = 2, P102_Y_Items = 2;
constexpr int P103_X_Items = 4, P103_Y_Items = 2;
constexpr int P148_X_Items = 2, P148_Y_Items = 2;
// X + 16 * Y of two radio groups of x_count and y_count items; hidden groups keep theirs.
uint32_t Compose_XY(uint32_t shown, int x_position, int x_count, int y_position, int y_count, bool shown_groups = true);

// ---- P1.032: X (Hux only), Y as bits 4-5, bit 6 ----
constexpr helper_page::Field P132_Y = helper_page::Bits(4, 5);
constexpr helper_page::Field P132_Bit6 = helper_page::Bit(6);
constexpr int P132_X_Items = 2, P132_Y_Items = 3, P132_Bit6_Items = 2;
uint32_t Compose_P132(uint32_t shown, int x_position, int y_position, int bit6_position, bool hux);

// ---- P1.074: X, Y, Z radio groups (hidden on Hux), U a list (composed on Vel and Wik) ----
constexpr int P174_X_Items = 3, P174_Y_Items = 3, P174_Z_Items = 2, P174_U_Items = 16;
// The Y group's items stand for Y = 0, 1 and 3.
constexpr std::array<uint32_t, 3> P174_Y_Values = {0, 1, 3};
std::optional<int> P174_Y_Item(uint32_t y);
// Whether the U list composes on a series (Vel and Wik); elsewhere it is disabled.
bool P174_U_Composed(int32_t dev01_code);
uint32_t Compose_P174(uint32_t shown, int x_position, int y_position, int z_position, int u_position,
                      int32_t dev01_code);

// ---- the electronic gear ----
// The five gear parameters in the order they are read, checked and written.
struct Gear_Para {
    int group, index;
    const char* name;
};
constexpr std::array<Gear_Para, 5> Gear_Paras = {{
    {1, 44, "P1.044"}, {1, 45, "P1.045"}, {2, 60, "P2.060"}, {2, 61, "P2.061"}, {2, 62, "P2.062"}}};
// Places in Gear_Paras: the denominator M and the numerators N1 to N4.
constexpr int Gear_M = 1;
constexpr std::array<int, 4> Gear_N = {0, 2, 3, 4};

// A gear edit's text as an integer: trimmed, decimal or "0x" hexadecimal.
std::optional<int64_t> Gear_Number(std::string_view text);
// The text of a gear edit that is no integer, as the number conversion reports it.
using helper_page::Not_Integer_Text;
// "=" and the ratio in general format with up to 15 significant digits ("=1.5").
std::string Ratio_Text(double ratio);
bool Ratio_In_Limits(double ratio, double ratio_min, double ratio_max);

// What the gear edits say while the user types: their numbers, or the reason they are
// refused ("P1-45 Input Error!" for a denominator of 0 or less).
struct Gear_Edits {
    std::optional<std::string> error;
    std::array<int64_t, 5> values{};   // in Gear_Paras order
};
Gear_Edits Read_Gear_Edits(const std::array<std::string, 5>& texts);

// One gear parameter as the set's check sees it.
struct Gear_Entry {
    std::string text;
    int64_t min = 0, max = 0;
    bool applied = true;   // false (P2.060 to P2.062 when read-only): neither checked nor written
};
// The whole set checked before anything is written: every applied text an integer
// within its parameter's range, M at least 1, and every applied numerator's ratio within
// the limits. The numbers in Gear_Paras order, or the reason naming the parameter.
struct Gear_Check {
    std::optional<std::string> error;
    std::array<int64_t, 5> values{};
};
Gear_Check Check_Gear_Set(const std::array<Gear_Entry, 5>& entries, double ratio_min, double ratio_max);

} // namespace helper_g1
