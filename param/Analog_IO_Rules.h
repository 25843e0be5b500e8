// The analog I/O setting page without its window: which monitor item MON1 and MON2 put
// out as the two digits of P0.003, the maximum and unit the monitor calculator shows for
// an item, and the calculator that proposes an output proportion (P1.004 or P1.005) for
// a wanted monitor scaling.
//
// Every function here is total: list positions come in as the lists give them (-1 for
// none), texts as the user typed them, and what does not fit gives a reason text instead
// of a value.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analog_page {

// ---- P0.003: MON1's monitor item in bits 4-7, MON2's in bits 0-3 ----
struct Mon_Items {
    uint32_t mon1 = 0;
    uint32_t mon2 = 0;
};
Mon_Items Split_P003(uint32_t value);
// The list position of the item numbered `item` in a list of item numbers (as the
// language list gives them, in file order); none when no entry has it.
std::optional<int> Position_Of(const std::vector<int>& item_numbers, uint32_t item);

// The value stored when a MON list changes: every bit above bit 7 kept, MON1's list
// position in bits 4-7 and MON2's in bits 0-3. A list without a selection (a negative
// position) keeps its digit's bits. A position above 15 does not fit its digit: it is
// refused with a message naming the list, and no value is given.
struct P003_Compose {
    std::optional<uint32_t> value;
    std::string error;
};
P003_Compose Compose_P003(uint32_t shown, int mon1_position, int mon2_position);

// ---- the calculator's maximum and unit by monitor item position ----
enum class Max_Source {
    None,            // position without an entry (also none): maximum and units unchanged
    Speed,           // PM.032's value text
    Torque,          // Torque_Max of PM.030, H1.033 and PM.029
    Fixed,           // the entry's own text
    P1_101_Max,      // the maximum text of P1.101
    P1_102_Max,      // the maximum text of P1.102
};
struct Mon_Max_Entry {
    Max_Source source = Max_Source::None;
    const char* unit = "";    // both unit labels
    const char* fixed = "";   // the maximum for Max_Source::Fixed
};
Mon_Max_Entry Mon_Max_Of(int position);
// The maximum of a torque item: 0 when pm029 is 0, else min(pm030, h1033) / pm029
// truncated, times 100 (250, 300, 100 gives 200).
int64_t Torque_Max(int32_t pm030, int32_t h1033, int32_t pm029);
// The proportion parameter the calculator works for: "P1.004" on the MON1 tab, else
// "P1.005".
const char* Mon_Para_Name(bool mon1_tab);

// ---- the calculator ----
// The warning shown when the proposal is above 100 % (section "AnalogIO_F", key 1).
inline constexpr const char* Over_100_Warning =
    "The percentage is over 100% !! Please re-type the required value and mapping voltage!!!";
// Where a calculator failure is logged.
inline constexpr const char* Calc_Log_Place = "TAnalogIO_F::btnCalcClick";
inline constexpr const char* Zero_Division_Text = "Floating point division by zero";

// required (R), mapping voltage (V) and maximum (M) as typed; ten_volt: P2.112 bit 0.
// Vmax = V / R × M (0 when R is 0) shown with two decimals; the proposal F × 100 / Vmax
// (F = 8 or 10 V) truncated toward zero. A text that is no number fails before anything
// is shown; Vmax 0 or a proposal outside the 32-bit range fails after Vmax is shown, the
// percentage unchanged. `error` is what goes to the log and the message pane.
struct Mon_Calc {
    std::optional<std::string> vmax_text;   // for edOutputMaxVoltage; none: unchanged
    std::optional<int32_t> percent;         // for edMonResultPercent; none: unchanged
    bool warning = false;                   // show Over_100_Warning (only with a percent)
    std::optional<std::string> error;
};
Mon_Calc Calculate(std::string_view required, std::string_view mapping_voltage, std::string_view maximum,
                   bool ten_volt);

// ---- the radio groups (an index of -1: no button checked, the bit kept) ----
// P1.003: MON1's polarity in bit 1, MON2's in bit 0 (1: inverse); every other bit held.
uint32_t Compose_P1003(uint32_t value, int mon1_inverse, int mon2_inverse);
// P1.064: digit X (bits 0-3) the activation, digit Y (bits 4-7) the initial position;
// every bit above 7 held.
uint32_t Compose_P1064(uint32_t value, int x, int y);
// P2.112 bit 0: the monitor output range (0: 8 V, 1: 10 V); every other bit held.
uint32_t Compose_P2112(uint32_t value, int ten_volt);

// ---- the live readings of the analog inputs ----
// A monitor value divided in single precision and shown with the decimals ("12.34").
std::string Monitor_Text(int32_t value, float divisor, int decimals);

} // namespace analog_page
