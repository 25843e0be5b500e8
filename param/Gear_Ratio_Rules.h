// The electronic-gear setting page without its window: the ratio N/M each gear shows and
// its range test against the drive model's limits, the check of the five gear values and
// the four ratios before "Write all item in this page" writes anything, and the
// calculator that proposes the four numerators and the common denominator from the
// position units (PUU) wanted per motor revolution.
//
// Every function here is total: texts come in as the user typed them, and a text that
// is no number, a denominator of 0 or a result that does not fit its parameter gives a
// reason text instead of a number.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gear_page {

// The gear-ratio limits of a drive model (its FW_GEAR_RATIO_MIN and FW_GEAR_RATIO_MAX),
// both bounds inclusive.
struct Ratio_Limits {
    double min = 1.0;
    double max = 262144.0;
};

// An edit's text as a floating-point number: trimmed of blanks, an optional sign, decimal
// digits with "." as the decimal point and an optional exponent. None for anything else,
// an empty text among them, and for a number outside the double range.
std::optional<double> Read_Number(std::string_view text);
// The reason shown for a text that is no number, as the number conversion words it.
std::string Input_Error_Text(std::string_view text);

// "Out of range! (" + min + "<= N/M <=" + max + ")", each bound in general format with 7
// significant digits: "Out of range! (1<= N/M <=262144)".
std::string Range_Message(const Ratio_Limits& limits);
// True when min <= r <= max (a ratio that is no finite number is outside). Otherwise
// false, and message holds Range_Message.
bool Check_Gear_Ratio_Range(double r, const Ratio_Limits& limits, std::string& message);
// A ratio with two decimals, the page's "0.00" pattern ("1677.72").
std::string Ratio_Number_Text(double r);

// What one gear's ratio label shows: the ratio as a number when it is within the
// limits, else the range message or the reason there is no ratio (a numerator or
// denominator that is no number, a denominator of 0). `is_ratio` tells the two apart.
struct Ratio_Label {
    std::string text;
    bool is_ratio = false;
};
Ratio_Label Gear_Ratio_Label(std::string_view n_text, std::string_view m_text, const Ratio_Limits& limits);
// The four labels of gears 1 to 4 over the common denominator text.
std::array<Ratio_Label, 4> Gear_Ratio_Labels(const std::array<std::string, 4>& n_texts, std::string_view m_text,
                                             const Ratio_Limits& limits);
// The reason shown instead of a ratio over a denominator of 0.
inline constexpr const char* Zero_Denominator_Text = "No ratio: the denominator P1.045 is 0";

// A parameter's range as the data set gives it.
struct Value_Range {
    int64_t min = 0;
    int64_t max = 0;
};

// The gear parameters in the order "Write all item in this page" writes them: the
// numerators of gears 1 to 4, then the denominator.
inline constexpr std::array<const char*, 5> Write_Order = {"P1.044", "P2.060", "P2.061", "P2.062", "P1.045"};
constexpr int Write_M = 4;   // the denominator's place in Write_Order

// The check before the first write: each of the five texts (in Write_Order) an integer
// within its range, the denominator above 0, then each gear's ratio within the limits.
// `failed` is the place in Write_Order of the first value that fails (a ratio failure
// names its numerator), none when all pass; `error` names the parameter and the reason.
struct Write_Check {
    std::optional<int> failed;
    std::string error;
    std::array<int64_t, 5> values{};
};
Write_Check Check_Write_All(const std::array<std::string, 5>& texts, const std::array<Value_Range, 5>& ranges,
                            const Ratio_Limits& limits);

// ---- the calculator ----
// The position units per revolution the proposals are computed for (2^24); the model's
// own resolution is not used.
constexpr int64_t Calc_K = 16777216;
// The numerator edits' names in the result text of gears 1 to 4, and the denominator's.
inline constexpr std::array<const char*, 4> Calc_Line_Names = {"P1-44: ", "P2-60: ", "P2-61: ", "P2-62: "};
inline constexpr const char* Calc_M_Line_Name = "P1-45: ";

// One gear of the calculator: whether its check box is checked and its PUU text.
struct Calc_Gear {
    bool taken = false;
    std::string puu_text;
};
// ranges: of P1.044, P2.060, P2.061, P2.062 and P1.045 (Write_Order). With no gear taken
// nothing happens (`ran` false). Otherwise either `error` (a PUU that is no integer or not
// above 0, a result that does not fit 64 bits or its parameter's range, naming the gear)
// and nothing to fill, or a numerator for each taken gear, the denominator and the result
// text ("P1-44: 1048576\nP1-45: 625").
struct Calc_Result {
    bool ran = false;
    std::optional<std::string> error;
    std::array<std::optional<int64_t>, 4> numerators{};
    int64_t denominator = 0;
    std::string text;
};
Calc_Result Calculate(const std::array<Calc_Gear, 4>& gears, const std::array<Value_Range, 5>& ranges);

// ---- GNUM0 and GNUM1 on the digital inputs ----
// A digital input's configuration value: bits 0-7 its function code, bit 8 the contact
// (set: contact A, clear: contact B).
constexpr int32_t Gnum0_Code = 0x43;
constexpr int32_t Gnum1_Code = 0x44;
// What a GNUM list shows for the inputs' values (input n counted from 0): the list
// position n + 1 of the highest-numbered input carrying the function, with its contact;
// position 0 ("None") when no input carries it.
struct Gnum_Shown {
    int position = 0;
    bool contact_a = false;
};
Gnum_Shown Gnum_State(const std::vector<int32_t>& di_values, int32_t code);
// The value written to an input for the function: the code alone for contact B, the code
// plus 0x100 for contact A.
int32_t Gnum_Value(int32_t code, bool contact_a);
// The inputs (counted from 0) other than `except` that carry the function.
std::vector<int> Other_Inputs_With(const std::vector<int32_t>& di_values, int32_t code, int except);
// A DI list entry: "DI" + (n + 1) + ": " + the function's name.
std::string DI_Item_Text(int n, const std::string& function_name);
// The function's name when the language file has none: the code in decimal and "(A)" for
// contact A, "(B)" for contact B ("67(A)").
std::string DI_Function_Default(int32_t value);
// The question asked before a write that would leave the function on further inputs.
std::string Duplicate_Question(const char* function, const std::vector<int>& other_inputs, int target);

} // namespace gear_page
