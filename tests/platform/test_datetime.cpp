// The date-time helper against Python's datetime (the table below was computed there:
// 1899-12-30 plus the days, where before that day the whole part counts the days back and
// the fraction's size is the time of day), its validity checks, millisecond moves across
// the day and the epoch, and "now" under a test clock's wall time.
#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using Parts = std::array<int, 7>;   // year, month, day, hour, minute, second, millisecond

Parts decode(double v)
{
    Parts p{};
    EXPECT_TRUE(platform::Decode_DateTime(v, p[0], p[1], p[2], p[3], p[4], p[5], p[6])) << v;
    return p;
}

double encode(const Parts& p)
{
    double v = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(platform::Encode_DateTime(p[0], p[1], p[2], p[3], p[4], p[5], p[6], v));
    return v;
}

struct Py_Row {
    Parts parts;       // a random local date-time
    double value;      // its value as Python computed it
    int64_t move_ms;   // a random move
    Parts moved;       // datetime + timedelta(milliseconds=move_ms)
};

// Generated once with python3 (random.seed(30)): 14 rows in 1890..1899, 4 in 0001..1899,
// 22 in 1900..9999; moves of up to 3 s, 11 days and 3 years either way.
const Py_Row kPython[] = {
    {{1890, 11, 8, 1, 13, 19, 999}, -3339.050925914352, 253LL, {1890, 11, 8, 1, 13, 20, 252}},
    {{1890, 1, 23, 22, 37, 49, 194}, -3628.942930486111, 1279LL, {1890, 1, 23, 22, 37, 50, 473}},
    {{1899, 4, 21, 14, 49, 4, 882}, -253.61741761574075, -35474515606LL, {1898, 3, 7, 0, 47, 9, 276}},
    {{1894, 11, 9, 6, 19, 3, 306}, -1877.2632327083334, 214729439LL, {1894, 11, 11, 17, 57, 52, 745}},
    {{1899, 10, 2, 4, 19, 31, 640}, -89.18022731481481, 317402912LL, {1899, 10, 5, 20, 29, 34, 552}},
    {{1895, 6, 6, 7, 12, 21, 526}, -1668.3002491435186, -936LL, {1895, 6, 6, 7, 12, 20, 590}},
    {{1895, 7, 17, 4, 15, 20, 682}, -1627.1773227083333, 11792605652LL, {1895, 11, 30, 15, 58, 46, 334}},
    {{1895, 3, 30, 3, 11, 22, 179}, -1736.1328955902777, 124728422LL, {1895, 3, 31, 13, 50, 10, 601}},
    {{1895, 10, 21, 21, 55, 30, 938}, -1531.9135525231482, -30916511LL, {1895, 10, 21, 13, 20, 14, 427}},
    {{1895, 12, 4, 9, 24, 15, 920}, -1487.3918509259258, -2441LL, {1895, 12, 4, 9, 24, 13, 479}},
    {{1894, 7, 23, 13, 56, 14, 139}, -1986.580719201389, -28786877643LL, {1893, 8, 24, 9, 34, 56, 496}},
    {{1898, 11, 15, 11, 3, 6, 554}, -410.46049252314816, -667LL, {1898, 11, 15, 11, 3, 5, 887}},
    {{1896, 6, 18, 2, 11, 58, 578}, -1290.0916502083332, -15732609652LL, {1895, 12, 19, 0, 1, 48, 926}},
    {{1896, 8, 30, 17, 21, 59, 522}, -1217.7236055787037, 343136813LL, {1896, 9, 3, 16, 40, 56, 335}},
    {{1811, 12, 14, 18, 31, 9, 257}, -32158.771634918983, 784899202LL, {1811, 12, 23, 20, 32, 48, 459}},
    {{1155, 11, 16, 1, 33, 3, 948}, -271785.0646290278, 548858190LL, {1155, 11, 22, 10, 0, 42, 138}},
    {{1538, 1, 4, 2, 12, 32, 536}, -132213.09204324073, -6488457068LL, {1537, 10, 20, 23, 51, 35, 468}},
    {{1297, 10, 15, 1, 47, 20, 990}, -219951.07454849538, 99251086801LL, {1300, 12, 7, 19, 32, 7, 791}},
    {{2229, 9, 17, 16, 53, 23, 811}, 120426.7037478125, 2764LL, {2229, 9, 17, 16, 53, 26, 575}},
    {{7207, 7, 20, 14, 17, 43, 492}, 1938544.5956422684, 313964639LL, {7207, 7, 24, 5, 30, 28, 131}},
    {{9241, 5, 28, 17, 16, 44, 445}, 2681395.7199588544, 7027981776LL, {9241, 8, 18, 1, 29, 46, 221}},
    {{8584, 8, 30, 12, 49, 24, 931}, 2441525.534316331, 796863866LL, {8584, 9, 8, 18, 10, 28, 797}},
    {{1928, 10, 13, 12, 59, 53, 265}, 10514.541588715278, -1831LL, {1928, 10, 13, 12, 59, 51, 434}},
    {{4509, 11, 11, 3, 25, 48, 13}, 953234.1429168171, -552LL, {4509, 11, 11, 3, 25, 47, 461}},
    {{4706, 9, 8, 7, 45, 58, 794}, 1025122.3235971528, -197LL, {4706, 9, 8, 7, 45, 58, 597}},
    {{6262, 5, 24, 6, 24, 22, 146}, 1593333.2669229861, 909LL, {6262, 5, 24, 6, 24, 23, 55}},
    {{4866, 2, 7, 23, 17, 38, 675}, 1083349.9705865162, 965LL, {4866, 2, 7, 23, 17, 39, 640}},
    {{8493, 8, 31, 9, 57, 0, 104}, 2408289.414584537, -2225LL, {8493, 8, 31, 9, 56, 57, 879}},
    {{8162, 10, 4, 22, 42, 39, 440}, 2287427.946289815, 87632482711LL, {8165, 7, 15, 5, 4, 2, 151}},
    {{8672, 8, 6, 23, 8, 14, 634}, 2473642.9640582637, -199478517LL, {8672, 8, 4, 15, 43, 36, 117}},
    {{7231, 10, 29, 6, 42, 59, 709}, 1947411.279857743, -128LL, {7231, 10, 29, 6, 42, 59, 581}},
    {{7465, 1, 14, 7, 10, 57, 885}, 2032590.2992810763, 800277393LL, {7465, 1, 23, 13, 28, 55, 278}},
    {{7238, 5, 7, 23, 48, 10, 421}, 1949793.9917872802, -1177LL, {7238, 5, 7, 23, 48, 9, 244}},
    {{3368, 6, 6, 12, 46, 7, 165}, 536335.5320273727, -532LL, {3368, 6, 6, 12, 46, 6, 633}},
    {{9141, 7, 19, 8, 36, 43, 89}, 2644922.3588320487, 586426356LL, {9141, 7, 26, 3, 30, 29, 445}},
    {{4353, 10, 6, 5, 14, 40, 355}, 896220.2185226274, 2786LL, {4353, 10, 6, 5, 14, 43, 141}},
    {{8540, 3, 16, 9, 59, 50, 698}, 2425287.4165590047, 799LL, {8540, 3, 16, 9, 59, 51, 497}},
    {{2300, 8, 1, 4, 20, 27, 27}, 146311.18086836804, 22956977246LL, {2301, 4, 23, 21, 16, 44, 273}},
    {{3754, 7, 4, 22, 19, 33, 851}, 677346.9302529051, -999996445LL, {3754, 6, 23, 8, 32, 57, 406}},
    {{8691, 4, 23, 0, 37, 37, 810}, 2480476.02613206, -900LL, {8691, 4, 23, 0, 37, 36, 910}},
};

TEST(DateTime, MatchesPythonsCalendar)
{
    for (const Py_Row& r : kPython) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(encode(r.parts), r.value);
        EXPECT_EQ(decode(r.value), r.parts);
        EXPECT_EQ(decode(platform::Inc_Milli_Second(r.value, r.move_ms)), r.moved) << r.move_ms;
        // Back again lands on the same value.
        EXPECT_EQ(decode(platform::Inc_Milli_Second(platform::Inc_Milli_Second(r.value, r.move_ms), -r.move_ms)),
                  r.parts);
    }
}

TEST(DateTime, EdgesOfTheDayAndTheEpoch)
{
    struct Case {
        const char* name;
        Parts from;
        int64_t ms;
        Parts to;
    };
    const Case cases[] = {
        {"two seconds back", {2024, 5, 6, 12, 0, 10, 0}, -2000, {2024, 5, 6, 12, 0, 8, 0}},
        {"over midnight", {2024, 12, 31, 23, 59, 59, 999}, 1, {2025, 1, 1, 0, 0, 0, 0}},
        {"into the epoch", {1899, 12, 29, 23, 59, 59, 0}, 2000, {1899, 12, 30, 0, 0, 1, 0}},
        {"out of the epoch", {1899, 12, 30, 0, 0, 1, 0}, -2000, {1899, 12, 29, 23, 59, 59, 0}},
        // Before the epoch a later time of day is a more negative value: moving forward
        // must not run the clock backwards.
        {"forward before the epoch", {1899, 12, 29, 6, 0, 0, 0}, 3600000, {1899, 12, 29, 7, 0, 0, 0}},
        {"a leap day", {2000, 2, 28, 12, 0, 0, 0}, 86400000, {2000, 2, 29, 12, 0, 0, 0}},
        {"no leap day in 1900", {1900, 2, 28, 12, 0, 0, 0}, 86400000, {1900, 3, 1, 12, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(platform::Inc_Milli_Second(encode(c.from), c.ms)), c.to);
    }
    EXPECT_EQ(encode({1899, 12, 29, 6, 0, 0, 0}), -1.25);
    EXPECT_EQ(encode({1900, 1, 1, 12, 0, 0, 0}), 2.5);
    EXPECT_EQ(decode(-1.25), (Parts{1899, 12, 29, 6, 0, 0, 0}));
}

TEST(DateTime, RefusesPartsOutOfRange)
{
    const Parts bad[] = {
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},  {2024, 13, 1, 0, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const Parts& p : bad) {
        double v = 7.0;
        EXPECT_FALSE(platform::Encode_DateTime(p[0], p[1], p[2], p[3], p[4], p[5], p[6], v)) << p[0] << "-" << p[1];
        EXPECT_EQ(v, 7.0);
    }
    double v = 0;
    EXPECT_TRUE(platform::Encode_DateTime(2024, 2, 29, 23, 59, 59, 999, v));
    EXPECT_TRUE(platform::Encode_DateTime(1, 1, 1, 0, 0, 0, 0, v));
    EXPECT_TRUE(platform::Encode_DateTime(9999, 12, 31, 23, 59, 59, 999, v));
    Parts p{};
    EXPECT_FALSE(platform::Decode_DateTime(std::nan(""), p[0], p[1], p[2], p[3], p[4], p[5], p[6]));
    EXPECT_FALSE(platform::Decode_DateTime(1e9, p[0], p[1], p[2], p[3], p[4], p[5], p[6]));
}

TEST(DateTime, NowIsTheTestClocksWallTime)
{
    platform::ManualClock clk;
    const double start = encode({2025, 3, 1, 23, 59, 58, 500});
    clk.set_wall(start);
    platform::set_clock(&clk);
    EXPECT_EQ(platform::Now(), start);
    platform::sleep_ms(1000);
    clk.advance(600);
    EXPECT_EQ(decode(platform::Now()), (Parts{2025, 3, 2, 0, 0, 0, 100}));
    clk.set_wall(-1.25);
    EXPECT_EQ(platform::Now(), -1.25);
    platform::set_clock(nullptr);
    // The real clock's wall time is today's local date.
    const double real = platform::Now();
    EXPECT_GT(real, encode({2024, 1, 1, 0, 0, 0, 0}));
}

} // namespace
