// Date-times as the program stores and exchanges them: a double counting days since
// 1899-12-30 00:00 in local time. The whole part is the day (negative before that date),
// the size of the fraction the time of day on either side: -1.25 is 1899-12-29 06:00.
// Values are taken to the millisecond (rounded) when they are split into parts.
#pragma once
#include <cstdint>

namespace platform {

constexpr int64_t MSECS_PER_DAY = 86400000;

// The value of a calendar date and time (year 1..9999, month 1..12, day of the month,
// hour 0..23, minute and second 0..59, millisecond 0..999); false, out untouched, when
// one part is out of range.
bool Encode_DateTime(int y, int mo, int d, int h, int mi, int s, int ms, double& out);

// The calendar parts of a value, taken to the millisecond; false (parts untouched) for a
// value outside years 1..9999 or not a number.
bool Decode_DateTime(double dt, int& y, int& mo, int& d, int& h, int& mi, int& s, int& ms);

// The local date and time now, from the program's clock (platform::clock().wall_now()).
double Now();

// dt moved by ms milliseconds (negative: back). Works on the time stamp (day number and
// millisecond of the day), so it counts correctly across midnight and before 1899-12-30,
// where plain arithmetic on the value would run the time of day backwards.
double Inc_Milli_Second(double dt, int64_t ms);

} // namespace platform
