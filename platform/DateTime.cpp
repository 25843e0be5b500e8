#include "platform/DateTime.h"

#include "platform/Clock.h"

#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

// Day numbers count from 0001-01-01 (day 1); 1899-12-30 is this one.
constexpr int64_t DAY_OF_1899_12_30 = 693594;
constexpr int64_t LAST_DAY = 3652059;   // 9999-12-31

bool Is_Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int Days_In_Month(int y, int mo)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mo == 2 && Is_Leap(y) ? 29 : days[mo - 1];
}

int64_t Day_Number(int y, int mo, int d)
{
    const int64_t i = y - 1;
    int64_t n = i * 365 + i / 4 - i / 100 + i / 400 + d;
    for (int m = 1; m < mo; ++m) n += Days_In_Month(y, m);
    return n;
}

void Split_Day_Number(int64_t n, int& y, int& mo, int& d)
{
    // Whole 400-, 100-, 4- and 1-year periods from 0001-01-01.
    int64_t t = n - 1;
    const int64_t y400 = t / 146097;
    t %= 146097;
    int64_t y100 = t / 36524;
    if (y100 == 4) y100 = 3;   // the last day of a 400-year period
    t -= y100 * 36524;
    const int64_t y4 = t / 1461;
    t %= 1461;
    int64_t y1 = t / 365;
    if (y1 == 4) y1 = 3;   // the last day of a leap year
    t -= y1 * 365;
    y = int(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    mo = 1;
    while (t >= Days_In_Month(y, mo)) {
        t -= Days_In_Month(y, mo);
        ++mo;
    }
    d = int(t + 1);
}

// The time stamp of a value: day number and millisecond of the day. The value is taken
// to the millisecond first; the whole days count toward zero and the time of day is the
// fraction's size, so -1.25 is the day before 1899-12-30 at 06:00.
bool To_Stamp(double dt, int64_t& day, int64_t& ms_of_day)
{
    if (!std::isfinite(dt)) return false;
    const double total = std::nearbyint(dt * double(MSECS_PER_DAY));
    if (std::fabs(total) > double(LAST_DAY) * double(MSECS_PER_DAY)) return false;
    const int64_t t = int64_t(total);
    day = DAY_OF_1899_12_30 + t / MSECS_PER_DAY;
    ms_of_day = std::llabs(t) % MSECS_PER_DAY;
    return day >= 1 && day <= LAST_DAY;
}

double From_Stamp(int64_t day, int64_t ms_of_day)
{
    int64_t t = (day - DAY_OF_1899_12_30) * MSECS_PER_DAY;
    t = t >= 0 ? t + ms_of_day : t - ms_of_day;
    return double(t) / double(MSECS_PER_DAY);
}

} // namespace

bool Encode_DateTime(int y, int mo, int d, int h, int mi, int s, int ms, double& out)
{
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > Days_In_Month(y, mo)) return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
    const double date = double(Day_Number(y, mo, d) - DAY_OF_1899_12_30);
    const double time = double(((int64_t(h) * 60 + mi) * 60 + s) * 1000 + ms) / double(MSECS_PER_DAY);
    out = date >= 0 ? date + time : date - time;
    return true;
}

bool Decode_DateTime(double dt, int& y, int& mo, int& d, int& h, int& mi, int& s, int& ms)
{
    int64_t day = 0, t = 0;
    if (!To_Stamp(dt, day, t)) return false;
    Split_Day_Number(day, y, mo, d);
    ms = int(t % 1000);
    t /= 1000;
    s = int(t % 60);
    t /= 60;
    mi = int(t % 60);
    h = int(t / 60);
    return true;
}

double Now() { return clock().wall_now(); }

double Inc_Milli_Second(double dt, int64_t ms)
{
    int64_t day = 0, t = 0;
    if (!To_Stamp(dt, day, t)) return dt;
    // Milliseconds since the start of day 0; the new stamp splits them again.
    const int64_t total = day * MSECS_PER_DAY + t + ms;
    int64_t nd = total / MSECS_PER_DAY, nt = total % MSECS_PER_DAY;
    if (nt < 0) {
        nt += MSECS_PER_DAY;
        --nd;
    }
    return From_Stamp(nd, nt);
}

} // namespace platform
