// The rules of the setting helper's communication page (group 3) and of its group-8 page,
// without a window: which list item or radio item shows each field of a packed value, and
// the value a page composes from its controls.
//
// Every composition starts from the value the page was shown with and replaces only the
// fields whose control is shown and shows a value (param/Helper_Page_Rules.h): a digit
// without an item for it keeps its bits, a hidden list (the second baud rate off Hux, the
// bit rate on the first series) never composes, and the bits no control stands for are
// carried as they were. A number typed for a digit that does not fit four bits is
// refused, never carried into the next digit.
#pragma once
#include "param/Helper_Page_Rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace helper_g3 {

// Drives of the Hux series (identity code 0x30005) have a second serial port: P3.001 and
// P3.002 carry its settings in digit Y.
constexpr int32_t Hux_Code = 0x30005;

// What of the drive changes the page.
struct Drive_Kind {
    bool hux = false;        // the second port's Y digits are shown
    bool not_gen1 = false;   // series type 4 and above: P3.001's bit rate Z is shown
};
Drive_Kind Kind_Of(int32_t dev01_code, bool not_gen1);

// ---- P3.001: X baud rate, Y the second port's baud rate (Hux), Z bit rate ----
constexpr int P301_Baud_Items = 6;       // "0 : 4800" to "5 : 115200"
constexpr int P301_Bit_Rate_Items = 5;   // "0 : 125 Kbit/s" to "4 : 1.0 Mbit/s"
// List positions (-1: no item for the digit).
struct P301_Items {
    int x = -1, y = -1, z = -1;
};
P301_Items Split_P301(uint32_t v);
// The value from the shown one and the lists' positions; a list the drive kind hides
// keeps its digit.
uint32_t Compose_P301(uint32_t shown, Drive_Kind kind, const P301_Items& chosen);

// ---- P3.002: X protocol and framing, Y the same for the second port (Hux) ----
constexpr int P302_Framing_Items = 9;   // "0 : 7, N, 2(MODBUS，ASCII)" to "8 : 8, O, 1(MODBUS，RTU)  "
struct P302_Items {
    int x = -1, y = -1;
};
P302_Items Split_P302(uint32_t v);
uint32_t Compose_P302(uint32_t shown, Drive_Kind kind, const P302_Items& chosen);

// ---- P3.003: X, two choices ----
constexpr int P303_Items = 2;
int Split_P303(uint32_t v);
uint32_t Compose_P303(uint32_t shown, int chosen);

// ---- P3.009: the decimal digit edits M, D, T, E (digits 0 to 3) ----
// The edits' texts, in decimal.
std::array<std::string, 4> Split_P309(uint32_t v);
struct P309_Result {
    std::optional<uint32_t> value;    // empty while an edit is refused
    std::array<bool, 4> refused{};    // per edit M, D, T, E: no number or outside 0 to 15
};
P309_Result Compose_P309(uint32_t shown, const std::array<std::string_view, 4>& texts);

// ---- P3.018: X, Z, A and C chosen by radio groups; Y, U, B, D reserved ----
constexpr int P318_X_Items = 2, P318_Z_Items = 3, P318_A_Items = 2, P318_C_Items = 2;
struct P318_Items {
    int x = -1, z = -1, a = -1, c = -1;
};
P318_Items Split_P318(uint32_t v);
uint32_t Compose_P318(uint32_t shown, const P318_Items& chosen);

} // namespace helper_g3

namespace helper_g8 {

// ---- P8.003: A/B pulse (0) or sine/cosine signal (1); the list composes nothing ----
constexpr int P803_Items = 2;
int Split_P803(uint32_t v);
// Whether the chosen item shows the sine picture (else the square-wave one).
constexpr bool P803_Shows_Sine(int chosen) { return chosen != 0; }

// ---- P8.005: a power of two 4 to 2048, held as its exponent 2 to 11 ----
constexpr int P805_Items = 10;   // "[02]:4" to "[11]:2048"
constexpr int P805_First_Exponent = 2;
int Split_P805(uint32_t v);
// The list stands for the whole value: the chosen exponent, or the shown value while
// nothing is chosen.
uint32_t Compose_P805(uint32_t shown, int chosen);

} // namespace helper_g8
