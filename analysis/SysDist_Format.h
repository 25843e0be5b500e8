// How the analysis shows fit and physical values: a fixed rounding and a text of a
// millionth-scaled value. A value that is not finite has no text (callers show their own
// placeholder) and is never converted to an integer.
#pragma once
#include <string>

// trunc(t x + 0.5) / t with t = 10^n truncated to an integer (so -1.25 at n = 1 is -1.2).
double RoundDecimals(double x, int n);
// The shortest decimal text that reads back as x: plain digits from 1e-4 up to 1e15
// ("100", "123.4", "4200000000"), the exponent form outside ("1e+21"); "" when x is not
// finite.
std::string Shortest_Text(double x);
// RoundDecimals(x 10^6, 3) as Shortest_Text, then "*10^-6" (0.0001234 gives
// "123.4*10^-6"); "" when x, or x 10^6, is not finite.
std::string Format_Scaled(double x);
// The "0.#" number format: at most one decimal, halves away from zero, none when it
// rounds to a whole number (12.34 gives "12.3", 30 gives "30", 0.95 gives "1"); "" when x
// is not finite.
std::string Format_One_Decimal(double x);
