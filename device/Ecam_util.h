// Arithmetic and text helpers shared by the E-CAM generators, store and files. The
// generators follow the rule that a floating-point fault raises instead of carrying an
// infinite or undefined value on: every division goes through Fdiv and every result that
// could leave the finite range through Fchk, each raising the run time's own text. Number
// texts are formatted in the "C" locale, whatever locale the user interface has set.
#pragma once
#include <cstdint>
#include <string>

namespace ecam {

extern const char* const kFpDivZero;    // "Floating point division by zero"
extern const char* const kFpInvalid;    // "Invalid floating point operation"
extern const char* const kFpOverflow;   // "Floating point overflow"
extern const char* const kIntDivZero;   // "Division by zero"

[[noreturn]] void Raise(const std::string& text);

// The value when finite; raises "Invalid floating point operation" for NaN and
// "Floating point overflow" for an infinite one.
double Fchk(double v);
// a / b: b = 0 raises "Floating point division by zero" (a finite and not 0) or
// "Invalid floating point operation" (0 / 0); an infinite quotient raises the overflow.
double Fdiv(double a, double b);
// Integer quotient and remainder toward zero; b = 0 raises "Division by zero".
int32_t Idiv(int32_t a, int32_t b);
int32_t Imod(int32_t a, int32_t b);
// Truncation toward zero into 32 bits; a value outside the range (or NaN) raises
// "Invalid floating point operation", as the run time's conversion does.
int32_t Trunc32(double v);

// printf formatting in the "C" locale. False when the text would need more than
// `limit` - 1 characters (the size of the line buffer the format is written into);
// limit 0 means no limit.
bool C_Format(std::string& out, size_t limit, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
std::string C_Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A real as the settings file writes it: 15 significant digits, general form, ".".
std::string Real_Text(double v);
// A real read from a settings file: "." or "," as the separator, surrounding blanks
// dropped; false when the text is no number.
bool Parse_Real(const std::string& text, double& out);

} // namespace ecam
