// The rules behind the generic setting dialog's pages, kept apart from the window so the
// tests and the fuzz target reach them without a display: the version texts of the
// configuration and version-change pages, the value a user types for a converted
// parameter, the regenerative resistor values and the electronic gear of the rotary index
// page.
//
// Number texts are read after trimming blanks, in decimal or, after "0x", "x" or "$", as a
// 32-bit hexadecimal pattern (the program's integer-text rule); a text that is no number
// raises platform::app_error "'<text>' is not a valid integer value".
#pragma once
#include <cstdint>
#include <string>

class CParaM_Item;
class IPARA_ITEM;

namespace para_form {

// Blanks and control characters cut from both ends.
std::string Trimmed(const std::string& text);
// The trimmed text as a 32-bit integer; raises the conversion error otherwise.
int32_t Text_To_Int(const std::string& text);

// ---- version texts ("1000-Sub3", "1.02", "7") ----

// The configuration page's reading: with a "-", the version is the trimmed text before
// the first "-" and the sub-version the trimmed text after the first "b"; without one
// both outputs stay as they are and the result is false. A conversion failure raises its
// error; an output set before the failure stays set.
bool Parse_Cfg_Version(const std::string& text, int32_t& version, int32_t& sub_version);
// The version-change page's reading: with a "-" as above; else with a "." the digits
// before and after the first "." read as one number (1.02 gives 102) and sub-version 0;
// else the whole text and sub-version 0. Failures as above.
void Parse_Chg_Version(const std::string& text, int32_t& version, int32_t& sub_version);

// ---- the limit texts shared by the value pages ----

// "Value Exceeds Min Limit !\n\nMin Value is <min>" (or the maximum's texts) from the
// language messages of "ParaList_F" when the value lies outside the item's range; empty
// when it lies inside (both ends included).
std::string Range_Refusal(const IPARA_ITEM& item, int64_t value);

// ---- the user value of a converted parameter ----

// The value a text stands for in the item's display: a hexadecimal display takes the
// integer as an unsigned 32-bit number, a display without decimal places as a signed
// 32-bit one, d decimal places a real number times 10^d truncated toward zero. A value
// outside the item's range, a text that is no number, and a real product that is not
// finite or beyond 64 bits are refused: false with the refusal's text. So is a number the
// item's width cannot hold (CParaM_Item::Width_Refusal), whatever its range.
bool Cvt_User_Value(const CParaM_Item& item, const std::string& text, int64_t& value, std::string& refusal);

// ---- the regenerative resistor page ----

struct Resistor_Input {
    std::string resistance;     // the text of edP152
    std::string power;          // the text of edP153
    std::string min_entry;      // the chosen entry of the minimum list; empty: none chosen
    std::string caption;        // the caption of lbP152, named by the minimum refusal
    const IPARA_ITEM* p152 = nullptr;   // the target data set's P1.052 and P1.053, when known
    const IPARA_ITEM* p153 = nullptr;
};
// Empty when OK may close the page; otherwise the text to show: "Please input the right
// value!" for an empty text or a power that is no integer, the conversion error of a
// resistance that is no integer or of a minimum entry without a number, "<caption> must
// be >= <minimum>" below the minimum, and the limit texts outside the target parameters'
// ranges.
std::string Check_Resistor(const Resistor_Input& in);

// ---- the electronic gear of the rotary index page ----

// The largest value P1.044 and P1.045 take when the data set does not say.
constexpr int64_t Gear_Default_Max = 2147483647;

// P1.044 : P1.045 = R x B : P x A in lowest terms (R the position resolution, P the index
// position P2.052, A and B the gear). False, outputs untouched, unless P, A and B are at
// least 1 and both reduced terms lie between 1 and their maximum.
bool Pr_Index_Gear(int64_t resolution, int64_t p252, int64_t gear_a, int64_t gear_b, int64_t max_p144,
                   int64_t max_p145, int64_t& p144, int64_t& p145);
// The same from the page's texts; a text that is no integer gives false too.
bool Pr_Index_Gear_Text(int64_t resolution, const std::string& p252, const std::string& gear_a,
                        const std::string& gear_b, int64_t max_p144, int64_t max_p145, int64_t& p144, int64_t& p145);

} // namespace para_form
