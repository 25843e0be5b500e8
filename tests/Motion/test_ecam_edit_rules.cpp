// The E-CAM editor's window-free rules: the point table's texts into an axis's table and
// its area settings, the fast-input operations with their refusals, the position-list
// tokens, placement and export texts, the P5-88 engage word, the P5-19 list, the cubic
// row texts and the chart's velocity factor.
#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_creator_ds.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ecam_edit;
using Row = std::vector<std::string>;

Row numbers(int n, int first = 1)
{
    Row r;
    for (int i = 0; i < n; ++i) r.push_back(std::to_string(first + i));
    return r;
}

TEST(EcamEditRules, PointsIntoTheTable)
{
    CECAMTABLE t;
    std::string err;
    ASSERT_TRUE(Points_To_Table({"0", "72", "144deg", "216", "288", "360"}, {"1", "2.9", "-3.9", "4", "5", "6"}, "deg", t,
                                err))
        << err;
    EXPECT_EQ(t.nPoints, 6);
    EXPECT_EQ(t.pDeg, (std::vector<double>{0, 72, 144, 216, 288, 360}));
    // Positions are truncated toward zero.
    EXPECT_EQ(t.pPos, (std::vector<int32_t>{1, 2, -3, 4, 5, 6}));

    struct Case {
        Row angles, positions;
        std::string err;
    } cases[] = {
        // Equal neighbours are refused at the second of them.
        {{"0", "72", "72", "216", "288", "360"}, numbers(6),
         "Point 2 : Input error, check again please!Point 2can't large thna previous points!"},
        // Below an earlier (not the previous) angle.
        {{"0", "100", "150", "90", "288", "360"}, numbers(6),
         "Point 3 : Input error, check again please!Point 3can't large thna previous points!"},
        {{"0", "72", "144", "216", "288", "360"}, {"1", "2", "x", "4", "5", "6"},
         "Point 2 : Input error, check again please!"},
        // A position beyond 32 bits is no position.
        {{"0", "72", "144", "216", "288", "360"}, {"1", "2", "3", "4", "5", "3000000000"},
         "Point 5 : Input error, check again please!"},
        {{"0", "72", "144", "216", "360"}, numbers(5), "Area size out of range! Must in 5~720."},
    };
    for (const Case& k : cases) {
        CECAMTABLE u;
        EXPECT_FALSE(Points_To_Table(k.angles, k.positions, "deg", u, err));
        EXPECT_EQ(err, k.err);
    }
}

TEST(EcamEditRules, AreaSettingsAreCheckedInOrder)
{
    struct Case {
        const char *areas, *p583, *p584;
        const char* err;   // null: accepted
    } cases[] = {
        {"5", "1", "10", nullptr},
        {" 720 ", "32767", "1073741824", nullptr},
        {"4", "1", "10", "Area size out of range! Must in 5~720."},
        {"721", "0", "0", "Area size out of range! Must in 5~720."},
        {"6", "0", "10", "Area size out of range! Must in 1~32767."},
        {"6", "32768", "10", "Area size out of range! Must in 1~32767."},
        {"6", "1", "9", "Area size out of range! Must in 10~1073741824."},
        {"6", "1", "1073741825", "Area size out of range! Must in 10~1073741824."},
        {"6.5", "1", "10", "Area size out of range! Must in 5~720."},
    };
    for (const Case& k : cases) {
        ECAM_PARA p;
        std::string err;
        EXPECT_EQ(Area_Settings_To_Para(k.areas, k.p583, k.p584, p, err), k.err == nullptr) << k.areas;
        if (k.err) {
            EXPECT_EQ(err, k.err);
            EXPECT_EQ(p.nP5_82, 0);
        } else {
            EXPECT_EQ(p.nP5_82, std::stoi(k.areas));
        }
    }
}

TEST(EcamEditRules, FastInputOperations)
{
    struct Case {
        Fast_Input in;
        Row want;
    } cases[] = {
        // Increase from 2 to 8 with interval 3: points 2, 5, 8 become 5, 6, 7.
        {{Increase, 2, 8, 5, 1, 3}, {"1", "2", "5", "4", "5", "6", "7", "8", "7", "10"}},
        {{Decrease, 0, 2, 5, 1.5, 1}, {"5", "3.5", "2", "4", "5", "6", "7", "8", "9", "10"}},
        {{Plus, 8, 20, 0, 10, 1}, {"1", "2", "3", "4", "5", "6", "7", "8", "19", "20"}},
        {{Minus, 0, 0, 0, 0.5, 1}, {"0.5", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {{Times, 1, 3, 0, -2, 2}, {"1", "-4", "3", "-8", "5", "6", "7", "8", "9", "10"}},
        {{Divide, 3, 3, 0, 8, 1}, {"1", "2", "3", "0.5", "5", "6", "7", "8", "9", "10"}},
        {{Copy, 0, 2, 0, 0, 7}, {"1", "2", "3", "4", "5", "6", "7", "1", "2", "3"}},
        // Exchange in ascending order, also when the ranges overlap.
        {{Exchange, 0, 1, 0, 0, 8}, {"9", "10", "3", "4", "5", "6", "7", "8", "1", "2"}},
        {{Exchange, 0, 2, 0, 0, 1}, {"2", "3", "4", "1", "5", "6", "7", "8", "9", "10"}},
    };
    for (const Case& k : cases) {
        Row r = numbers(10);
        std::string err;
        EXPECT_TRUE(Apply_Fast_Input(r, k.in, err)) << k.in.op << " " << err;
        EXPECT_EQ(r, k.want) << k.in.op;
    }
}

TEST(EcamEditRules, FastInputRefusalsChangeNothing)
{
    struct Case {
        Fast_Input in;
        std::string err;
    } cases[] = {
        {{Increase, 0, 5, 0, 1, 0}, "Interval Points Must >=1 !"},
        {{Increase, 800, 800, 0, 1, 1}, "Start Data No out of range!"},
        {{Increase, 0, 800, 0, 1, 1}, "End Data No out of range!"},
        {{Increase, -1, 3, 0, 1, 1}, "Start Data No out of range!"},
        {{Increase, 5, 4, 0, 1, 1}, "End Data No great then Start Data No.!"},
        {{Divide, 0, 3, 0, 0, 1}, "Floating point division by zero"},
        // Past the last point (9): the source, the destination, a negative destination.
        {{Copy, 8, 10, 0, 0, 0}, "The source or the destination runs past the last point of the table!"},
        {{Copy, 0, 2, 0, 0, 8}, "The source or the destination runs past the last point of the table!"},
        {{Exchange, 0, 2, 0, 0, -1}, "The source or the destination runs past the last point of the table!"},
        {{Exchange, 7, 9, 0, 0, 8}, "The source or the destination runs past the last point of the table!"},
    };
    for (const Case& k : cases) {
        Row r = numbers(10);
        std::string err;
        EXPECT_FALSE(Apply_Fast_Input(r, k.in, err)) << k.in.op;
        EXPECT_EQ(err, k.err);
        EXPECT_EQ(r, numbers(10));
    }
    // A cell the arithmetic cannot read stops the run before anything is written.
    Row r = numbers(10);
    r[4] = "abc";
    std::string err;
    EXPECT_FALSE(Apply_Fast_Input(r, {Plus, 0, 9, 0, 1, 1}, err));
    EXPECT_EQ(err, "Point 4 : Input error, check again please!");
    EXPECT_EQ(r[0], "1");
    // Interval 0 is fine for Copy (it is the destination there).
    r = numbers(10);
    EXPECT_TRUE(Apply_Fast_Input(r, {Copy, 9, 9, 0, 0, 0}, err)) << err;
    EXPECT_EQ(r[0], "10");
}

TEST(EcamEditRules, ImportTokensAndPlacement)
{
    // Mixed separators, runs of them, a long token taken whole, no separator at the end.
    const std::string longtok(150, '7');
    EXPECT_EQ(Import_Tokens("1,2;3\t4 5\r\n6|7,,  8#9#" + longtok, '#'),
              (Row{"1", "2", "3", "4", "5", "6|7", "8", "9", longtok}));
    EXPECT_EQ(Import_Tokens("6|7", Import_Separator(3, "|")), (Row{"6", "7"}));
    EXPECT_EQ(Import_Separator(0, "Tab"), ',');
    EXPECT_EQ(Import_Separator(4, ","), ',');
    EXPECT_TRUE(Import_Tokens(" ,;\r\n", ',').empty());

    const Row ten = numbers(10, 101);
    Row r(5, "x");
    // "All" on a 5-point table: filled, no message.
    EXPECT_EQ(Place_Tokens(r, ten, 0, 4), Import_End::Done);
    EXPECT_EQ(r, (Row{"101", "102", "103", "104", "105"}));
    // A range beyond the table: filled, then the table is full.
    r.assign(5, "x");
    EXPECT_EQ(Place_Tokens(r, ten, 0, 20), Import_End::Table_Full);
    EXPECT_EQ(r, (Row{"101", "102", "103", "104", "105"}));
    r.assign(5, "x");
    EXPECT_EQ(Place_Tokens(r, ten, 2, 3), Import_End::Done);
    EXPECT_EQ(r, (Row{"x", "x", "101", "102", "x"}));
    // Fewer tokens than the range.
    r.assign(5, "x");
    EXPECT_EQ(Place_Tokens(r, {"1"}, 3, 20), Import_End::Done);
    EXPECT_EQ(r, (Row{"x", "x", "x", "1", "x"}));
}

TEST(EcamEditRules, ExportSeparatorAndText)
{
    struct Case {
        int item;
        const char* typed;
        const char* file;
        const char* sep;
    } cases[] = {
        {0, "Tab", "a.txt", "\t"},   {1, "New Line", "a.txt", "\r\n"}, {2, "Space", "a.txt", " "},
        {3, "|", "a.txt", "|"},      {4, ",", "a.txt", ","},           {-1, "::", "a.txt", "::"},
        {0, "Tab", "a.csv", ","},    {0, "Tab", "a.CSV", "\t"},        {1, "New Line", "a.csv", "\r\n"},
        {-1, "::", "x/b.csv", ","},
    };
    for (const Case& k : cases) EXPECT_EQ(Export_Separator(k.item, k.typed, k.file), k.sep) << k.item << k.file;

    const Row r{"1.5", "-2.25", "3", "4.0"};
    EXPECT_EQ(Export_Text(r, 0, 3, ",", false), "1.5,-2.25,3,4.0,");
    EXPECT_EQ(Export_Text(r, 1, 99, "\t", true), "-2\t3\t4\t");
    EXPECT_EQ(Export_Text(r, 3, 2, ",", false), "");
}

TEST(EcamEditRules, EngageWordPacksAndUnpacks)
{
    P588_Settings s;
    s.y = 2;
    s.z = 1;
    s.u0 = false;
    s.u1 = s.u2 = s.u8 = true;
    s.u2_item = 1;
    s.ba = 5;
    EXPECT_EQ(Pack_P588(s), 0x5D120);
    const P588_Settings b = Unpack_P588(0x5D120);
    EXPECT_EQ(b.y, 2);
    EXPECT_EQ(b.z, 1);
    EXPECT_FALSE(b.u0);
    EXPECT_TRUE(b.u1 && b.u2 && b.u8);
    EXPECT_EQ(b.u2_item, 1);
    EXPECT_EQ(b.ba, 5);
    // Every U value and the high and on/off bits: unpacked and packed again gives the
    // word without bits 0..3 and 24..31.
    for (int u = 0; u < 16; ++u) {
        const int32_t w = int32_t(0xF0000007u | uint32_t(u) << 12 | 0x3A0000u | 0x90u);
        EXPECT_EQ(Pack_P588(Unpack_P588(w)), int32_t(uint32_t(w) & 0x00FFFFF0u)) << u;
    }
    P588_Settings none;
    none.u1 = true;   // ignored while "no disengagement" is checked
    EXPECT_EQ(Pack_P588(none), 0);
}

TEST(EcamEditRules, ScaleListRowTextsAndVelocityFactor)
{
    const std::vector<std::string> items{"1", "0.1", "0.01", "0.001", "0.0001", "0.00001", "0.000001"};
    EXPECT_EQ(Find_P519_Item(items, 0.01), 2);
    EXPECT_EQ(Find_P519_Item(items, 0.000001), 6);
    EXPECT_EQ(Find_P519_Item(items, 0.5), 0);

    const std::array<std::string, 3> types{"[1]:Constant Line", "[2]:Constant Acc.", "[3]:Cubic Curve"};
    using T = std::array<std::string, 3>;
    EXPECT_EQ(Cubic_Row_Texts(90, 1, 5, 6, types), (T{"[1]:Constant Line", "NA", "NA"}));
    EXPECT_EQ(Cubic_Row_Texts(90, 2, 5, 6, types), (T{"[2]:Constant Acc.", "5", "NA"}));
    EXPECT_EQ(Cubic_Row_Texts(90, 3, -5, 6, types), (T{"[3]:Cubic Curve", "-5", "6"}));
    EXPECT_EQ(Cubic_Row_Texts(360, 3, 5, 6, types), (T{"NA", "NA", "NA"}));
    EXPECT_EQ(Cubic_Row_Texts(90, 0, 5, 6, types), (T{"NA", "NA", "NA"}));

    // Large factors that would overflow 32 bits stay exact in floating point.
    EXPECT_DOUBLE_EQ(Velocity_Factor(100, 720, 32767, 145, 1000), 100.0 * 720 * 32767 * 145 / 1000);
    EXPECT_THROW(Velocity_Factor(100, 10, 1, 145, 0), std::exception);
    double r = -1;
    EXPECT_TRUE(Reference_Level(2, 100000, 50, r));
    EXPECT_DOUBLE_EQ(r, 4000);
    EXPECT_FALSE(Reference_Level(2, 100000, 0, r));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Number_Text(0.1), "0.1");
    EXPECT_EQ(Number_Text(-3), "-3");
}

TEST(EcamEditRules, ComputedFieldsShowTheDigitsTheirUnitMeans)
{
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {17684.0 / 121.0, 3, "146.149"},   // the shortest form would be 146.14876033057857
        {100000, 3, "100000"},
        {0.1, 3, "0.1"},
        {2.5, 3, "2.5"},
        {-3, 3, "-3"},
        {-0.0004, 3, "0"},
        {0.0005, 3, "0.001"},
        {1234.5678, 0, "1235"},
        {1e20, 3, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Display_Text(c.v, c.decimals), c.text) << c.v;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Display_Text(inf), Number_Text(inf));
}

} // namespace

namespace {

TEST(EcamEditRules, SpeedAreaPercentAndPoints)
{
    // Percent shares into points: trunc(p x N / 100 + 0.5), the fifth what is left.
    Area_Split s = Percent_To_Points({8, 27, 30, 13}, 200);
    EXPECT_EQ((std::vector<int>(s.points, s.points + 5)), (std::vector<int>{16, 54, 60, 26, 44}));
    EXPECT_DOUBLE_EQ(s.pct[4], 22);
    EXPECT_FALSE(s.negative);
    s = Percent_To_Points({60, 30, 20, 0}, 200);
    EXPECT_DOUBLE_EQ(s.pct[4], -10);
    EXPECT_EQ(s.points[4], -20);
    EXPECT_TRUE(s.negative);
    // Rounding at the half: 2.5 % of 7 areas is 0.175 points, 50 % 3.5 points.
    s = Percent_To_Points({2.5, 50, 0, 0}, 7);
    EXPECT_EQ(s.points[0], 0);
    EXPECT_EQ(s.points[1], 4);

    s = Points_To_Percent({10, 20, 30, 40}, 200);
    EXPECT_EQ((std::vector<double>(s.pct, s.pct + 5)), (std::vector<double>{5, 10, 15, 20, 50}));
    EXPECT_EQ(s.points[4], 100);
    s = Points_To_Percent({100, 100, 10, 0}, 200);
    EXPECT_TRUE(s.negative);
    EXPECT_THROW(Points_To_Percent({1, 1, 1, 1}, 0), std::exception);
}

TEST(EcamEditRules, CutterDegreesAndCounts)
{
    EXPECT_DOUBLE_EQ(Adj_Syn_Acc_Degree(60, 80, 20), 70);

    // 200 areas, S-curve 20, acceleration 70, sync 80: a 11, b 39, s 56, d 28, e 10.
    double max_l = 0;
    ASSERT_TRUE(Adj_Syn_Max_L(200, 20, 70, 80, max_l));
    EXPECT_DOUBLE_EQ(max_l, 200.0 / (56 + 39 + 1));
    // Degrees that leave the deceleration wait without a point are refused.
    EXPECT_FALSE(Adj_Syn_Max_L(200, 20, 140, 60, max_l));
    EXPECT_FALSE(Adj_Syn_Max_L(200, 20, 0, 80, max_l));

    // The speed compensation range is limited to 0..50 %.
    struct Case {
        double max_l, l, circ;
        int knives, v;
    } cases[] = {{2.0, 1000, 1000, 1, 50}, {1.25, 1000, 1000, 1, 25}, {0.5, 1000, 1000, 1, 0}, {1.25, 500, 1000, 2, 25}};
    for (const Case& c : cases) EXPECT_EQ(Vcp_Range(c.max_l, c.l, c.circ, c.knives), c.v) << c.max_l;
    EXPECT_EQ(Vcp_Range_Of_L(1000, 1000, 1), 50);
    EXPECT_EQ(Vcp_Range_Of_L(1700, 1000, 1), 10);   // 1.886 / 1.7 = 1.109
    EXPECT_THROW(Vcp_Range_Of_L(1000, 1000, 0), std::exception);

    // The printer defaults: 60 areas, PL 200, d2 100, DegS 20, Deg1 0, DegA 5.
    const Printer_Counts p = Printer_Point_Counts(60, 0, 20, 5, 200, 100);
    EXPECT_EQ(p.ns1, 0);
    EXPECT_EQ(p.ns3, 42);
    EXPECT_EQ(p.ns2, 7);
    EXPECT_EQ(p.nsS, 4);
    EXPECT_EQ(2 * (p.ns1 + p.ns2) + p.ns3 + p.nsS, 60);
}

TEST(EcamEditRules, SegmentCoefficients)
{
    Segment_Coef c;
    std::string err;
    ASSERT_TRUE(Calc_Segment_Coef(0, 0, 90, 9000, 1, 0, 0, c, err));
    EXPECT_DOUBLE_EQ(c.c1, 100);
    EXPECT_EQ(c.c2, 0);
    // Constant acceleration from a level start reaches the end point.
    ASSERT_TRUE(Calc_Segment_Coef(0, 0, 100, 5000, 2, 0, 0, c, err));
    EXPECT_NEAR(c.c2 * 100 * 100 + c.c1 * 100, 5000, 1e-9);
    // A cubic meets both directions: start 45 degrees, end level.
    ASSERT_TRUE(Calc_Segment_Coef(10, 0, 110, 1000, 3, 45, 0, c, err));
    EXPECT_NEAR(c.c1, 1, 1e-12);
    EXPECT_NEAR(c.c3 * 1e6 + c.c2 * 1e4 + c.c1 * 100, 1000, 1e-9);
    EXPECT_NEAR(3 * c.c3 * 1e4 + 2 * c.c2 * 100 + c.c1, 0, 1e-9);

    struct Case {
        double x1;
        int type, a, b;
        const char* err;
    } cases[] = {{0, 1, 0, 0, "INPUT_X_ERROR"},        {-5, 3, 0, 0, "INPUT_X_ERROR"},
                 {90, 3, 90, 0, "INPUT_START_ANGLE_ERROR"}, {90, 3, -90, 0, "INPUT_START_ANGLE_ERROR"},
                 {90, 3, 0, 90, "INPUT_END_ANGLE_ERROR"}};
    for (const Case& k : cases) {
        Segment_Coef keep{1, 2, 3};
        EXPECT_FALSE(Calc_Segment_Coef(0, 0, k.x1, 100, k.type, k.a, k.b, keep, err));
        EXPECT_EQ(err, k.err);
        EXPECT_EQ(keep.c3, 3);
    }
}

CCUBIC line_cubic(std::vector<std::pair<double, double>> pts, int type = 1)
{
    CCUBIC c;
    c.Init_NodeA(int32_t(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        c.pNodeA[i].dThea = pts[i].first;
        c.pNodeA[i].dRpos = pts[i].second;
        c.pNodeA[i].nType = type;
        c.pNodeA[i].dOtD = 90;
        c.pNodeA[i].dInD = 270;
    }
    return c;
}

TEST(EcamEditRules, CubicSamplingIntoTheTable)
{
    // A line from (0, 0) to (90, 9000) at 5 degrees: 0, 500, ... 8500, then the next
    // segment starts at the point at 90 degrees.
    CCUBIC c = line_cubic({{0, 0}, {90, 9000}, {360, 9000}});
    ASSERT_TRUE(c.CalePointB_Type());
    std::vector<int32_t> row;
    int seg = -1;
    std::string err;
    ASSERT_TRUE(Sample_Cubic(c, 5, 0, row, seg, err)) << err;
    ASSERT_EQ(row.size(), 73u);
    for (int j = 0; j < 18; ++j) EXPECT_EQ(row[size_t(j)], 500 * j) << j;
    EXPECT_EQ(row[18], 9000);
    EXPECT_EQ(row[72], 9000);
    // Item "0.01" multiplies every position by 100; 7 degrees give 51 areas.
    ASSERT_TRUE(Sample_Cubic(c, 5, 2, row, seg, err));
    EXPECT_EQ(row[1], 50000);
    ASSERT_TRUE(Sample_Cubic(c, 7, 0, row, seg, err));
    EXPECT_EQ(row.size(), 52u);

    // A point past 360 degrees would sample past the table: refused, the row kept.
    CCUBIC far = line_cubic({{0, 0}, {180, 100}, {400, 200}});
    ASSERT_TRUE(far.CalePointB_Type());
    std::vector<int32_t> kept{1, 2, 3};
    EXPECT_FALSE(Sample_Cubic(far, 5, 0, kept, seg, err));
    EXPECT_EQ(seg, 1);
    EXPECT_EQ(kept, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(Sample_Cubic(c, 0, 0, kept, seg, err));
}

TEST(EcamEditRules, EcmSamplingAtEveryDegree)
{
    CCUBIC c = line_cubic({{0, 0}, {90, 9000}, {360, 9000}});
    std::vector<int32_t> row;
    int seg = -1;
    std::string err;
    ASSERT_TRUE(Sample_Cubic_Ecm(c, 1, row, seg, err)) << err;
    ASSERT_EQ(row.size(), 361u);
    EXPECT_EQ(row[45], 45000);
    EXPECT_EQ(row[90], 90000);
    EXPECT_EQ(row[200], 90000);

    // A cubic point with an out direction of 0 degrees (start angle 90) fails the
    // sampling at its own segment, not at segment 0.
    CCUBIC bad = line_cubic({{0, 0}, {90, 9000}, {180, 0}, {360, 0}});
    bad.pNodeA[2].nType = 3;
    bad.pNodeA[2].dOtD = 0;
    row = {7};
    EXPECT_FALSE(Sample_Cubic_Ecm(bad, 0, row, seg, err));
    EXPECT_EQ(err, "INPUT_START_ANGLE_ERROR");
    EXPECT_EQ(seg, 2);
    EXPECT_EQ(row, (std::vector<int32_t>{7}));
    // The first point must be at 0, the last at 360.
    EXPECT_FALSE(Sample_Cubic_Ecm(line_cubic({{10, 0}, {360, 10}}), 0, row, seg, err));
    EXPECT_FALSE(Sample_Cubic_Ecm(line_cubic({{0, 0}, {350, 10}}), 0, row, seg, err));
    EXPECT_FALSE(Sample_Cubic_Ecm(line_cubic({{0, 0}, {0, 5}, {360, 10}}), 0, row, seg, err));
    EXPECT_EQ(err, "INPUT_X_ERROR");
}

} // namespace
