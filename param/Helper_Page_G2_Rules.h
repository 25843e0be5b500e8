// The rules of the setting helper's group-2 page that need no window: which sheet serves
// a parameter, how a digital input's or output's value splits into its function, contact
// type, axis and terminal, how the bit lists and choice sheets put a value together, and
// how the numbers are read from the language texts the lists show.
//
// Every composition starts from the value the page was shown with and replaces only the
// fields whose control shows a value (helper_page::Compose): a list without a choice, a
// radio group without a selected item or a hidden control keeps its field's bits. The
// choice sheets of P2.030, P2.032 and P2.050 stand for the whole value.
//
// A number that cannot be read from a language text is a conversion failure with the
// standard conversion message; a number outside its field is refused, never spilled into
// the neighbouring bits. Both leave the value as it was. Every function here is total.
#pragma once
#include "param/Helper_Page_Rules.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helper_g2 {

using helper_page::Field;

// The sheet that serves a group-2 parameter.
enum class Sheet {
    Not_Served,   // the window shows its own empty sheet
    DI,           // P2.010-017, P2.036-040
    DO,           // P2.018-022, P2.041
    Note,         // P2.025, P2.026, P2.028, P2.049
    P227,
    Notch,        // P2.023, P2.024, P2.043-047, P2.095-103
    P232,         // P2.030, P2.032, P2.033, P2.050
    Just_Inf,     // P2.031, P2.048
    P265,
    P266,
    P270,
    P294,
};
Sheet Sheet_Of(int32_t index);
// The page state a showing of the sheet answers: 2 not served, 3 the notch set, else 1.
int32_t Show_State(Sheet sheet);

// What a composition gives: the value, or why it was refused (a message and its detail);
// neither when there is nothing to compose.
struct Result {
    std::optional<uint32_t> value;
    std::string error;
    std::string detail;
    bool ok() const { return value.has_value(); }
};

// The message of a text that is no integer, as the standard conversion gives it.
using helper_page::Not_Integer_Text;

// ---- digital inputs and outputs ----

constexpr Field Dio_Code = helper_page::Bits(0, 7);        // function code
constexpr Field Dio_Contact = helper_page::Digit(2);       // 0 normally closed (b), 1 open (a)
constexpr Field Dio_Axis = helper_page::Digit(3);          // axis of a multi-axis drive
constexpr Field Dio_Terminal = helper_page::Bits(16, 23);  // 0 none, n terminal n on CN1

struct Dio_Split {
    uint32_t code = 0, contact = 0, axis = 0, terminal = 0;
};
Dio_Split Split_Dio(uint32_t value);

// The function code written in a list text from its second character up to the first
// "]", trimmed (decimal, or hexadecimal after "$" or "0x"); a conversion failure when
// there is no such number.
Result Function_Code(std::string_view text);
// The axis number before the first ":" of an axis item, trimmed.
Result Axis_Number(std::string_view text);
// The entry of the function list whose bracketed number is the code (the last of equal
// entries); -1 when none is.
int Function_Index(const std::vector<std::string>& texts, uint32_t code);

// The DI/DO sheet's controls as the user left them.
struct Dio_Controls {
    std::optional<std::string> function;   // the chosen function text; none without a choice
    int contact = -1;                       // the contact type's item, -1 none
    bool axis_shown = false;
    std::string axis_text;                  // the chosen axis item, empty for none
    bool terminal_shown = false;
    int terminal = -1;                      // the terminal item, -1 none
};
Result Compose_Dio(uint32_t shown, const Dio_Controls& c);

// ---- the bit and choice sheets ----

// Item `index` of a radio group or list as a field value: none for -1 (no selection) or
// any other negative index.
std::optional<uint32_t> Choice(int index);
// The item that shows a field value among `count` items, -1 when none does.
using helper_page::Item_Of;

// P2.027: the X digit by a list of the items 0 to 8, the Y digit by a radio group of two.
constexpr int P227_X_Items = 9, P227_Y_Items = 2;
uint32_t Compose_P227(uint32_t shown, int x_index, int y_index);

// P2.030's choices in item order; the value a chosen item's text stands for ("[" + value
// + "]" ...), the whole parameter value.
const std::vector<int32_t>& P230_Choices();
Result P230_Value(std::string_view item_text);
// P2.032 and P2.050: the chosen item is the whole value (nothing without a choice).
constexpr int P232_Items = 5, P250_Items = 2;
Result Whole_Value_Of_Item(int index);

// Check-box lists (P2.065, P2.094): box i stands for bit i, for at most 32 boxes.
bool Box_Checked(uint32_t value, std::size_t box);
uint32_t Compose_Boxes(uint32_t shown, const std::vector<bool>& checked);

// Radio groups of single bits (P2.066, P2.070): each group's item 0 or 1 is its bit.
struct Bit_Choice {
    int bit;
    int index;   // -1: the group has no selection and keeps the bit
};
uint32_t Compose_Bits(uint32_t shown, const std::vector<Bit_Choice>& groups);
constexpr int P266_Bits[] = {2, 4, 5, 6, 9, 12};
constexpr int P270_Bits[] = {0, 1, 2};

// ---- texts and layout ----

// A P2.094 check box whose caption is longer than the sheet's width is wrapped, taller,
// and told in the message pane.
bool P294_Caption_Wraps(std::size_t caption_length);
int P294_Box_Height(std::size_t caption_length);
std::string P294_Wrap_Pane_Line(std::size_t caption_length);

// The information sheet: the stiffness list shows for P2.031 except on Vel and Wik
// drives (by the device code), the sensitivity note for P2.048.
bool Shows_Stiffness_List(int32_t index, uint32_t dev01_code);
bool Shows_Sensitivity_Note(int32_t index);
// The note sheet shows its text for every parameter it serves but P2.049.
bool Shows_Note(int32_t index);

} // namespace helper_g2
