// The E-CAM store: sizing, curves drawn from a table, and its files: the binary cam file
// byte for byte and in round trips, the settings file in both versions, and the
// generator reports byte for byte.
#include "device/ECAM_DS.h"
#include "device/Ecam_creator_ds.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::read_bytes;
using testsupport::write_bytes;

// ---- store and tables ----

TEST(EcamStore, ConstructionAndSizing)
{
    ECAM_DS s;
    // The store holds three axes, 0 to 2. An axis with no curve created yet has create type -1.
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(s.nCreateType[a], -1);
        EXPECT_EQ(s.nStep[a], 1);
        // The cutter reads its slave data through a raw pointer, so it has to refer to the record
        // of the same axis in the same store. The copy at the end of this test checks that this
        // still holds after the content changes hands.
        EXPECT_EQ(s.Cutter[a].pSlaveInf, &s.SlaveInf[a]);
        EXPECT_EQ(s.Tables[a].curPos.nPname, 100);
        EXPECT_EQ(s.Tables[a].curVel.nPname, 200);
        EXPECT_EQ(s.Tables[a].curV0.nPname, 400);
        EXPECT_EQ(s.Tables[a].curAcc.nPname, 300);
    }
    // The message counts areas while the argument counts points, and a table has one point more
    // than areas. So 6 points are 5 areas and 721 points are 720, the two accepted ends, while 5
    // and 722 points fall just outside.
    const std::string msg = "Area size out of range! Must in 5~720.";
    struct Case {
        int points;
        bool ok;
    } cases[] = {{6, true}, {721, true}, {5, false}, {722, false}};
    // The order of the cases matters: 721 is the last accepted size before the two refused ones,
    // and the check after the loop expects to find it still in place.
    for (const Case& k : cases) {
        EXPECT_EQ(s.Set_Area_Size(0, k.points), k.ok) << k.points;
        if (!k.ok) {
            EXPECT_EQ(s.strLastErr, msg);
        }
    }
    EXPECT_EQ(s.Tables[0].nPoints, 721);   // a refused size leaves the table
    // Axis 3 is one past the last. The axis error has its own text, so a caller can tell it from a
    // bad size, and looking up a table for a bad axis gives a null pointer that has to be checked.
    EXPECT_FALSE(s.Set_Area_Size(3, 10));
    EXPECT_EQ(s.strLastErr, "The axis id is error!");
    EXPECT_EQ(s.Get_ECAM_Table(-1), nullptr);
    EXPECT_EQ(s.Get_ECAM_Table(2), &s.Tables[2]);
    CECAMTABLE t;
    // Sizing the table directly differs from Set_Area_Size: the call fails, yet nPoints already
    // shows 5. Rely on the return value or bArray, not on nPoints, to know whether the array was
    // set up.
    EXPECT_FALSE(t.InitTableArray(5));
    EXPECT_EQ(t.nPoints, 5);
    EXPECT_FALSE(t.bArray);

    // A copied store's cutters point at its own slave records.
    ECAM_DS d;
    d.SlaveInf[1].asUnitSlave = "in";
    // A plain member-by-member copy would carry over the address of d's slave record, and the
    // cutter would then read another store's data, or freed memory once d is gone. The copy
    // therefore has to point the cutters back at s.
    s.Copy_Content_From(d);
    EXPECT_EQ(s.Cutter[1].pSlaveInf, &s.SlaveInf[1]);
    EXPECT_EQ(s.SlaveInf[1].asUnitSlave, "in");
}

// Builds a table from its node positions, closing point included, so seven values make six areas.
// The size is checked first, and pPos is then replaced by a vector of that same length. EXPECT is
// used because the ASSERT macros work only in functions returning void; a bad size is reported but
// the table is still returned.
CECAMTABLE table(std::vector<int32_t> pos)
{
    CECAMTABLE t;
    EXPECT_TRUE(t.Check_Area_Size(int(pos.size())));
    t.pPos = pos;
    return t;
}

TEST(EcamCurves, LinearTableGivesConstantVelocity)
{
    CECAMTABLE t = table({0, 100, 200, 300, 400, 500, 600});
    ASSERT_TRUE(t.CalcCurve(10)) << t.strErr;
    // Six areas of ten sub-steps each, plus the closing sample: 6 * 10 + 1 = 61.
    EXPECT_EQ(t.nCurvePoints, 61);
    EXPECT_EQ(t.curPos.nSpan, 600);
    EXPECT_EQ(t.curV0.nSpan, 0);
    for (int i = 0; i < 61; ++i) {
        EXPECT_NEAR(t.curPos.pValue[size_t(i)], i * 10.0, 1e-9);
        // Velocity is measured per sub-step, not per area: 100 units over 10 sub-steps give 10.
        // The cyclic slope rule keeps this true at both ends, since the neighbouring cycles
        // continue the same line.
        EXPECT_NEAR(t.curVel.pValue[size_t(i)], 10.0, 1e-9);
        EXPECT_NEAR(t.curAcc.pValue[size_t(i)], 0.0, 1e-9);
        // No averaging window is set here, so the averaged velocity has to be an exact copy and is
        // compared without a tolerance.
        EXPECT_EQ(t.curV0.pValue[size_t(i)], t.curVel.pValue[size_t(i)]);
    }
    // A constant curve would have a height of zero, so its extremes are spread by 1 %: 10 * 1.01 =
    // 10.1 and 10 * 0.99 = 9.9. The factor leaves a curve of zeros at zero, as the acceleration
    // shows.
    EXPECT_NEAR(t.curVel.dMax, 10.1, 1e-9);
    EXPECT_NEAR(t.curVel.dMin, 9.9, 1e-9);
    EXPECT_EQ(t.curAcc.dMax, 0.0);
    EXPECT_EQ(t.curAcc.dMin, 0.0);
    ASSERT_TRUE(t.CalcCurve(1));
    EXPECT_EQ(t.nCurvePoints, 7);
    // The second calculation turns a detail of 9 into 10 sub-steps per area, which gives 61
    // samples where CalcCurve(9) would give 55. Code that sizes buffers has to use nCurvePoints,
    // not the detail it asked for.
    ASSERT_TRUE(t.CaleCurve_II(9));
    EXPECT_EQ(t.nCurvePoints, 10 * 6 + 1);
    // The detail may run from 1 to 1000; these are the nearest values outside on either side.
    EXPECT_FALSE(t.CalcCurve(0));
    EXPECT_FALSE(t.CalcCurve(1001));
}

// A Draw computes the curves again into the storage of the previous run: what it gives
// for a changed table, at the same and at another detail, is what a fresh table gives,
// sample for sample and with its own extremes.
TEST(EcamCurves, ComputedAgainEqualsAFreshTable)
{
    // The two tables differ in sign, direction and size, so a sample or extreme left over from the
    // first run would show up in the comparison.
    const std::vector<int32_t> first{0, 900, 4000, 3000, 8000, 9000, 12000};
    const std::vector<int32_t> second{0, -200, -50, 700, 400, 300, 100};
    CECAMTABLE again = table(first);
    ASSERT_TRUE(again.CalcCurve(9));
    again.pPos = second;
    // The first run used detail 9, so the three passes reuse the storage at the same size (55
    // samples), then shrink it to 25 and grow it to 871.
    for (int detail : {9, 4, 145}) {
        ASSERT_TRUE(again.CalcCurve(detail)) << again.strErr;
        CECAMTABLE fresh = table(second);
        ASSERT_TRUE(fresh.CalcCurve(detail)) << fresh.strErr;
        ASSERT_EQ(again.nCurvePoints, fresh.nCurvePoints);
        const CURVEINF* a[] = {&again.curPos, &again.curVel, &again.curAcc, &again.curV0};
        const CURVEINF* f[] = {&fresh.curPos, &fresh.curVel, &fresh.curAcc, &fresh.curV0};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(a[c]->pValue, f[c]->pValue) << detail << " curve " << c;
            // The averaged velocity is compared by its samples only; its extremes are left out.
            if (c < 3) {
                EXPECT_EQ(a[c]->dMax, f[c]->dMax) << detail << " curve " << c;
                EXPECT_EQ(a[c]->dMin, f[c]->dMin) << detail << " curve " << c;
            }
        }
        // The position extremes are also checked against the samples themselves, because comparing
        // two tables would miss an error that both share.
        EXPECT_EQ(again.curPos.dMin, *std::min_element(fresh.curPos.pValue.begin(), fresh.curPos.pValue.end()));
        EXPECT_EQ(again.curPos.dMax, *std::max_element(fresh.curPos.pValue.begin(), fresh.curPos.pValue.end()));
    }
}

TEST(EcamCurves, WrappedSlopesAndAveraging)
{
    // Cyclic table: the first point's slope uses the previous cycle shifted by -S.
    CECAMTABLE t = table({0, 10, 40, 90, 160, 250, 300});
    // Detail 4 makes H = 4 sub-steps per area and 25 samples. S, the length of one cycle, is 300 -
    // 0 = 300.
    ASSERT_TRUE(t.CalcCurve(4));
    // Point 0: A' = P(-2) = 160 - 300, B = P(-1) = 250 - 300, C = 10, E = 40; H = 4.
    const double s0 = ((10 - -50.0) / 4 / 2) * 1.5 - ((40 - -140.0) / 4 / 4) * 0.5;
    // The slope is 1.5 times the central difference over one area either side, less half the one
    // over two areas: 60 / 8 * 1.5 - 180 / 16 * 0.5 = 5.625.
    EXPECT_NEAR(t.curVel.pValue[0], s0, 1e-12);
    // The last point (index A) uses the next cycle shifted by +S.
    const double sl = ((310 - 250.0) / 4 / 2) * 1.5 - ((340 - 160.0) / 4 / 4) * 0.5;
    // The next cycle gives 10 + 300 = 310 and 40 + 300 = 340. The result is 5.625 again, as it
    // must be, since the first and last points are the same place in the cycle and the velocity
    // may not jump there.
    EXPECT_NEAR(t.curVel.pValue[24], sl, 1e-12);
    EXPECT_EQ(t.curPos.pValue[24], 300);

    // Two areas of 4 sub-steps make the window of 8. With padding 0 the average climbs from an
    // eighth of the first velocity until the window is full.
    t.nAvgAreas = 2;
    t.nAvgPad = 0;
    ASSERT_TRUE(t.CalcCurve(4));
    // A trailing average over L = 8 sub-steps, zeros before the start.
    double sum = 0;
    for (int j = 0; j < 25; ++j) {
        // A running sum: the newest velocity enters and, from sample 8 on, the one that has just
        // left the window is taken out.
        sum += t.curVel.pValue[size_t(j)] - (j >= 8 ? t.curVel.pValue[size_t(j - 8)] : 0.0);
        EXPECT_NEAR(t.curV0.pValue[size_t(j)], sum / 8, 1e-9) << j;
    }
    t.nAvgPad = 1;
    ASSERT_TRUE(t.CaleCurve_II(4));
    // With padding 1 the average starts at the first velocity itself, where a window filled with
    // zeros would give only a fraction of it.
    EXPECT_NEAR(t.curV0.pValue[0], t.curVel.pValue[0], 1e-9);
}

// The averaging window comes from a typed field: a window of the whole table still
// averages, one past it is refused by both calculations with a text of its own (a window
// of 2^31 - 1 areas times the detail once overflowed into an unknown failure).
TEST(EcamCurves, AnAveragingWindowPastTheTableIsRefusedInWords)
{
    // Seven points are six areas, so 6 is the widest window allowed and 7 the first refused. Each
    // width goes through both calculations, since each has to make the check.
    struct Case {
        int32_t areas;
        bool second_way;
        bool ok;
    } cases[] = {
        {6, false, true}, {6, true, true}, {7, false, false}, {7, true, false},
        {2147483647, false, false}, {2147483647, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.areas) + (c.second_way ? " II" : ""));
        CECAMTABLE t = table({0, 10, 40, 90, 160, 250, 300});
        t.nAvgAreas = c.areas;
        t.nAvgPad = 1;
        // 1000 is the largest detail accepted, which makes the product of areas and detail as
        // large as it can get. The limit therefore has to be tested before multiplying: 2147483647
        // already fills a 32-bit int.
        const bool ok = c.second_way ? t.CaleCurve_II(1000) : t.CalcCurve(1000);
        EXPECT_EQ(ok, c.ok) << t.strErr;
        if (!c.ok) {
            EXPECT_NE(t.strErr.find("The S-curve areas are out of range! Must in 0~6."), std::string::npos) << t.strErr;
        } else {
            // The last sample is the plain mean of the window's last L = 6,000 velocities.
            const size_t M = size_t(t.nCurvePoints), L = 6000;
            double sum = 0;
            for (size_t j = M - L; j < M; ++j) sum += t.curVel.pValue[j];
            EXPECT_NEAR(t.curV0.pValue[M - 1], sum / double(L), 1e-6);
        }
    }
}

TEST(EcamCurves, DrawRangeAndScale)
{
    CURVEINF c;
    // SetSize comes first so that the curve knows its sample count; the values then assigned have
    // the same length.
    ASSERT_TRUE(c.SetSize(5));
    c.pValue = {3, 3.5, 3.2, 3.1, 3.4};
    // Both ends of the range count: samples 1 to 3 are 3.5, 3.2 and 3.1, while the 3 before them
    // and the 3.4 after them are ignored.
    c.Set_Draw_Range(1, 3);
    EXPECT_EQ(c.dMax, 3.5);
    EXPECT_EQ(c.dMin, 3.1);
    c.Calc_Draw_Scale(468, 220);
    // The horizontal scale divides by the steps between samples, not by the samples: 468 / (3 - 1)
    // = 234.
    EXPECT_DOUBLE_EQ(c.dScaleX, 234);
    EXPECT_DOUBLE_EQ(c.dScaleY, 220);   // extremes closer than 1: span 1
    // A range of one sample has no steps, so the width counts as 1, which avoids a division by
    // zero and gives the full 468.
    c.Set_Draw_Range(2, 2);
    c.Calc_Draw_Scale(468, 220);
    EXPECT_DOUBLE_EQ(c.dScaleX, 468);
}

// The extremes a computation leaves are those of a walk through each curve in order, bit
// for bit (a flat velocity or acceleration then widened by 1 %), whatever the table: the
// samples' extremes at the start, the end or inside a segment, odd and even details, and
// zero extremes of both signs.
TEST(EcamCurves, ComputedExtremesAreThoseOfAnInOrderWalk)
{
    struct Case {
        const char* name;
        std::vector<int32_t> pos;
    } cases[] = {
        {"rising and falling", {0, 900, 4000, 3000, 8000, 9000, 12000}},
        {"negative", {0, -200, -50, 700, 400, 300, 100}},
        {"flat", {7, 7, 7, 7, 7, 7}},
        {"linear", {0, 100, 200, 300, 400, 500, 600}},
        {"peak first", {5000, 0, 10, 20, 30, 40, 50, 60}},
        {"alternating", {0, 3, 0, 3, 0, 3, 0, 3, 0}},
    };
    // Zero and minus zero compare equal, so the sign bit has to be compared as well.
    auto same = [](double a, double b) { return a == b && std::signbit(a) == std::signbit(b); };
    for (const Case& c : cases)
        for (int detail : {1, 2, 7, 10, 145}) {
            CECAMTABLE t = table(c.pos);
            ASSERT_TRUE(t.CalcCurve(detail)) << t.strErr;
            const CURVEINF* curves[] = {&t.curPos, &t.curVel, &t.curAcc};
            for (int k = 0; k < 3; ++k) {
                const std::vector<double>& v = curves[k]->pValue;
                // The strict comparisons below are the rule being checked: of equal values the
                // first one met stays, which decides the sign of a zero extreme. A faster search
                // that takes values out of order has to restore this.
                double mx = v[0], mn = v[0];
                for (double x : v) {
                    if (x > mx) mx = x;
                    if (x < mn) mn = x;
                }
                // The widening applies to velocity and acceleration only. A flat position curve,
                // such as the one made of sevens, keeps equal extremes.
                if (k > 0 && mx == mn) mx *= 1.01, mn *= 0.99;
                EXPECT_TRUE(same(curves[k]->dMax, mx)) << c.name << " detail " << detail << " curve " << k;
                EXPECT_TRUE(same(curves[k]->dMin, mn)) << c.name << " detail " << detail << " curve " << k;
            }
        }
}

// The extremes a range is drawn over are those of a walk through it in order, bit for
// bit: a sample that is not a number is passed over unless it is the first, and of two
// zeros of opposite signs the earlier one stays (its sign shows in the chart's labels).
TEST(EcamCurves, DrawRangeExtremesAreThoseOfAnInOrderWalk)
{
    // A comparison with a value that is not a number is false. That is why the walk skips such a
    // sample, yet keeps it to the end when it starts with one.
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    // The two cases with empty lists are filled right after this by their index, so a new case
    // must not be put in front of them.
    std::vector<Case> cases = {
        {"one sample", {2.5}},
        {"rising", {}},
        {"max last, min first", {}},
        {"zero max, minus zero first", {-0.0, -3, 0.0, -1, -2, 0.0, -0.0, -5, 0.0, -4, -0.0, 0.0}},
        {"zero min, plus zero first", {0.0, 3, -0.0, 1, 2, -0.0, 0.0, 5, -0.0, 4, 0.0, -0.0}},
        {"all zeros", {0.0, -0.0, 0.0, -0.0, -0.0, 0.0, -0.0, 0.0, 0.0, -0.0, -0.0}},
        {"nan first", {nan, 1, 2, -7, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"nan inside", {1, 2, nan, -7, 3, nan, 5, 6, 7, nan, 9, 10, 4}},
        {"infinities", {1, inf, 2, -inf, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (int i = 0; i < 37; ++i) cases[1].values.push_back(i * 0.5);
    // The smallest value is the very first and the largest the very last, with sines between -1
    // and 1 in the middle, so a search that drops either end sample is caught.
    for (int i = 0; i < 29; ++i) cases[2].values.push_back(i == 28 ? 100.0 : i == 0 ? -100.0 : std::sin(i));
    auto same = [](double a, double b) {
        // A value that is not a number is unequal even to itself, so it needs its own branch
        // before the ordinary comparison.
        return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
    };
    for (const Case& c : cases) {
        const int n = int(c.values.size());
        CURVEINF curve;
        ASSERT_TRUE(curve.SetSize(n));
        curve.pValue = c.values;
        // Trying every start and end makes ranges of every length and offset, 703 of them for the
        // 37 samples, so an extreme also falls on the borders of any blocks the search may work
        // in.
        for (int first = 0; first < n; ++first)
            for (int last = first; last < n; ++last) {
                double mx = c.values[size_t(first)], mn = mx;
                for (int i = first + 1; i <= last; ++i) {
                    if (c.values[size_t(i)] > mx) mx = c.values[size_t(i)];
                    if (c.values[size_t(i)] < mn) mn = c.values[size_t(i)];
                }
                curve.Set_Draw_Range(first, last);
                EXPECT_TRUE(same(curve.dMax, mx)) << c.name << " " << first << ".." << last << ": " << curve.dMax;
                EXPECT_TRUE(same(curve.dMin, mn)) << c.name << " " << first << ".." << last << ": " << curve.dMin;
            }
    }
}

// ---- binary file ----

std::string le16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
// The low half goes first, and le16 puts the low byte first within each half. Casting a negative
// number to unsigned keeps its bit pattern, so -5 becomes FB FF FF FF.
std::string le32(uint32_t v) { return le16(uint16_t(v)) + le16(uint16_t(v >> 16)); }

TEST(EcamBinaryFile, ScaleCodes)
{
    EXPECT_EQ(ECAM_Scale_Code(1), 1);
    EXPECT_EQ(ECAM_Scale_Code(0.1), 2);
    EXPECT_EQ(ECAM_Scale_Code(0.01), 3);
    // Only 0.1 and 0.01 have codes of their own here. 0.001 falls back to code 1, and in the other
    // direction the unknown code 7 gives a scale of 1.0, so converting there and back does not
    // keep every scale.
    EXPECT_EQ(ECAM_Scale_Code(0.001), 1);
    EXPECT_EQ(ECAM_Code_Scale(2), 0.1);
    EXPECT_EQ(ECAM_Code_Scale(3), 0.01);
    EXPECT_EQ(ECAM_Code_Scale(7), 1.0);
}

TEST(EcamBinaryFile, BytesAndRoundTrips)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "a.ecm").string();
    ECAM_DS s;
    CCUBIC& c = s.Cubic[1];
    c.Init_NodeA(2);
    // Chosen to show what the file loses: the angle 359.9 is cut to 359, not rounded, and both -1
    // and 65535 are stored as the 16 bits FFFF.
    c.pNodeA[0] = {359.9, 1234, 0, -1, 0, 65535, 3};
    c.pNodeA[1] = {360, -5, 0, 90, 0, -1, 2};
    // The header is 24 bytes and states that size itself. After it come the point count, the byte
    // length of the records (2 * 16 = 32), the scale code and four zero bytes. A record holds
    // angle, distance, type, dOtD, dInD and a zero word.
    ASSERT_TRUE(ECAM_Save_Binary_File(&s, f, 1, 1.0)) << s.strLastErr;
    const std::string want = le16(0xBEC5) + le16(24) + le32(0x2000) + le32(2) + le32(32) + le32(1) + le32(0) +
                             le32(359) + le32(1234) + le16(3) + le16(0xFFFF) + le16(0xFFFF) + le16(0) + le32(360) +
                             le32(uint32_t(-5)) + le16(2) + le16(90) + le16(0xFFFF) + le16(0);
    EXPECT_EQ(read_bytes(f), want);

    ECAM_DS r;
    // The points were saved from axis 1 and are read into axis 2: the file holds no axis number.
    // It holds no sampling step either, and the reader leaves that at 1.
    ASSERT_TRUE(ECAM_Open_Binary_File(&r, f, 2)) << r.strLastErr;
    EXPECT_EQ(r.nCreateType[2], 7);
    const CCUBIC& g = r.Cubic[2];
    ASSERT_EQ(g.nTotN, 2);
    EXPECT_EQ(g.nSampleDeg, 1);
    EXPECT_EQ(g.pNodeA[0].dThea, 359);
    // The same stored bits are read in two ways: dOtD as a signed number, dInD as an unsigned one.
    // An outgoing -1 therefore survives, while the incoming -1 of the second point comes back as
    // 65535.
    EXPECT_EQ(g.pNodeA[0].dOtD, -1);
    EXPECT_EQ(g.pNodeA[0].dInD, 65535);
    EXPECT_EQ(g.pNodeA[1].dInD, 65535);
    EXPECT_EQ(g.pNodeA[1].dRpos, -5);
    EXPECT_EQ(g.pNodeA[1].nType, 2);

    // Scaled files read back with the distances they were written with.
    struct Case {
        // Distances are stored as whole multiples of the scale: 0.3 at 0.1 is 3, and 12.34 at 0.01
        // is 1234. The 0.001 case is written with scale 1.0, so 7 stays 7.
        double scale, pos, back;
    } cases[] = {{0.1, 0.3, 0.3}, {0.01, 12.34, 12.34}, {0.1, -2.5, -2.5}, {0.001, 7, 7}};
    for (const Case& k : cases) {
        c.pNodeA[0].dRpos = k.pos;
        ASSERT_TRUE(ECAM_Save_Binary_File(&s, f, 1, k.scale));
        ASSERT_TRUE(ECAM_Open_Binary_File(&r, f, 0));
        EXPECT_NEAR(r.Cubic[0].pNodeA[0].dRpos, k.back, 1e-12) << k.scale;
        // Opening a file also sets the axis's P5-19 from the stored code, so 0.001 comes back as
        // 1.0.
        EXPECT_EQ(r.Para[0].dP5_19, ECAM_Code_Scale(ECAM_Scale_Code(k.scale)));
    }
    // A distance that does not fit 32 bits fails before the file is touched.
    const std::string before = read_bytes(f);
    // 3e9 is above 2147483647, the largest signed 32-bit value. The distance range has to be
    // checked for the points before the file is opened for writing, since opening would already
    // empty it.
    c.pNodeA[1].dRpos = 3e9;
    EXPECT_FALSE(ECAM_Save_Binary_File(&s, f, 1, 1.0));
    EXPECT_EQ(s.strLastErr, "[1]Write ECM File : Distance Error!");
    EXPECT_EQ(read_bytes(f), before);
}

TEST(EcamBinaryFile, ReadFailuresKeepThePoints)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "b.ecm").string();
    const std::string head = le16(0xBEC5) + le16(24) + le32(0x2000);
    // One complete 16-byte record of type 3, used to build files that break off at a chosen place.
    const std::string rec = le32(10) + le32(20) + le16(3) + le16(0) + le16(0) + le16(0);
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", "Read ECM File : FileCode Error!"},
        {le16(0xBEC6) + le16(24), "Read ECM File : FileCode don't match!"},
        {le16(0xBEC5) + "\x18", "Read ECM File : Header Size Error!"},
        {head + le32(4) + le32(64) + le32(1) + le32(0) + rec + rec + rec + le32(1) + le32(2),
         "[3]Read ECM File : Type Error!"},
        {head + le32(722) + le32(0) + le32(1) + le32(0), "The number of cubic points is out of range! Must in 0~721."},
        {head + le32(1) + le32(16) + le32(2), "Read ECM File : Reserved 4 bytes"},
    };
    // Each file stops or goes wrong one step later than the one before, except that the count of
    // 722 is refused before any record is read. The fourth announces four records but ends after
    // the angle and distance of the last, hence index 3 in its message.
    for (const Case& k : cases) {
        write_bytes(f, k.bytes);
        ECAM_DS s;
        s.Para[0].dP5_19 = 0.5;
        EXPECT_FALSE(ECAM_Open_Binary_File(&s, f, 0));
        EXPECT_EQ(s.strLastErr, k.text);
        // A failed read does change the create type to 7. What it must keep are the six default
        // points and the scale, even when, as in the last case, a valid scale code had already
        // been read.
        EXPECT_EQ(s.nCreateType[0], 7);
        EXPECT_EQ(s.Cubic[0].nTotN, 6);
        EXPECT_EQ(s.Cubic[0].pNodeA.size(), 6u);
        EXPECT_EQ(s.Para[0].dP5_19, 0.5);
    }
    // No points at all is a valid file, not a failure: the list becomes empty, and scale code 2 is
    // still applied as 0.1.
    write_bytes(f, head + le32(0) + le32(0) + le32(2) + le32(0));
    ECAM_DS s;
    ASSERT_TRUE(ECAM_Open_Binary_File(&s, f, 0));
    EXPECT_EQ(s.Cubic[0].nTotN, 0);
    EXPECT_EQ(s.Cubic[0].nSampleDeg, 1);
    EXPECT_EQ(s.Para[0].dP5_19, 0.1);
}

// ---- settings file ----

TEST(EcamSettingsFile, SaveWritesSectionsInOrderAndReadsBack)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "a.ecd").string();
    // The file already exists with a foreign section; saving has to replace the whole file, not
    // merge into it.
    write_bytes(f, "[Old]\r\nx=1\r\n");
    ECAM_DS s;
    s.DevInf.Set_Dev_ID_By_Code(0x30007, 2);
    // With one axis in use, only sections ending in 0 are written, which the search for PARA_1
    // confirms further down.
    s.nAxisCount = 1;
    s.nCreateType[0] = 5;
    s.Para[0].nP5_81 = 10;
    s.Para[0].nP5_82 = 5;
    s.Para[0].dP5_19 = 0.1;
    s.SlaveInf[0].dMasterV2 = 1.0 / 3;
    s.Cutter[0].dDR1 = 314.1592653589793;
    s.Cubic[0].nSampleDeg = 4;
    // Six points match the five areas in nP5_82. The reader sizes the table from that parameter,
    // so the two have to agree for the positions to come back.
    ASSERT_TRUE(s.Set_Area_Size(0, 6));
    s.Tables[0].pPos = {0, 1234, -7, 3, 4, 5};
    ASSERT_TRUE(ECAM_Save_Ini_File(&s, f)) << s.strLastErr;
    const std::string text = read_bytes(f);
    EXPECT_EQ(text.find("[Old]"), std::string::npos);
    // 0x30007 is written in decimal: 3 * 65536 + 7 = 196615.
    EXPECT_NE(text.find("DEV1=196615\r\n"), std::string::npos);
    EXPECT_NE(text.find("[SubHead]\r\nCreateType_0=5\r\n"), std::string::npos);
    EXPECT_NE(text.find("dash=" + std::string(52, '-') + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("P5-19=0.1\r\n"), std::string::npos);
    EXPECT_NE(text.find("dMasterV2=0.333333333333333\r\n"), std::string::npos);
    EXPECT_EQ(text.find("PARA_1"), std::string::npos);
    std::vector<size_t> at;
    for (const char* sec : {"[Header]", "[SubHead]", "[Section0]", "[PARA_0]", "[SlaveInf_0]", "[Profile_0]",
                            "[Cutter_0]", "[Cubic_0]", "[Table_0]"})
        at.push_back(text.find(sec));
    // Strictly rising offsets prove the order of the sections.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << i;

    ECAM_DS r;
    ASSERT_TRUE(ECAM_Open_Ini_File(&r, f)) << r.strLastErr;
    EXPECT_EQ(r.DevInf.Get_Dev01_Code(), 0x30007);
    EXPECT_EQ(r.nCreateType[0], 5);
    EXPECT_EQ(r.Para[0].nP5_81, 10);
    EXPECT_EQ(r.Para[0].dP5_19, 0.1);
    // This count was not set before saving; it follows from P5-82 as 5 areas + 1.
    EXPECT_EQ(r.SpeedSec[0].nTotN, 6);
    EXPECT_EQ(r.Cutter[0].dDR1, 314.159265358979);   // 15 significant digits
    EXPECT_EQ(r.Cubic[0].nTotN, 6);
    EXPECT_EQ(r.Cubic[0].nSampleDeg, 4);
    EXPECT_EQ(r.Cubic[0].pNodeA[5].dThea, 360);
    EXPECT_EQ(r.Tables[0].pPos, (std::vector<int32_t>{0, 1234, -7, 3, 4, 5}));
    EXPECT_EQ(r.Cutter[0].pSlaveInf, &r.SlaveInf[0]);
}

TEST(EcamSettingsFile, Version1001Conversion)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "old.ecd").string();
    // Version 4097 (0x1001) has one unnumbered set of sections, which goes to axis 0. The text
    // also covers plain line feeds and a decimal comma. The section name [Talbe] is what the
    // reader looks for, so its spelling must stay.
    std::string t = "[Header]\nFileCode=26672\nFileVer=4097\nDEV1=196615\nDEV2=0\nnImgFrom=3\n"
                    "[PARA]\nP5-81=0\nP5-82=150\nP5-19=0,5\n"
                    "[Info]\nPulseS=10\nPulseM=4\nMasterV=2\n"
                    "[Profile1]\nedProfile1_S1=8\nedProfile1_S2=27\nedProfile1_S3=30\nedProfile1_S4=13\nLead=99\n"
                    "[Cutter]\nD1=100\nD2=1\nKnifeNo=2\n"
                    "[Cubic]\nTotNo=2\nSampDeg=5\n0.1=0\n0.2=1\n0.3=2\n0.4=45\n0.5=225\n1.1=360\n1.2=9\n"
                    "[Talbe]\n0=12.9\n1=-12.9\n";
    write_bytes(f, t);
    ECAM_DS s;
    ASSERT_TRUE(ECAM_Open_Ini_File(&s, f)) << s.strLastErr;
    // The old nImgFrom=3 becomes create type 2.
    EXPECT_EQ(s.nCreateType[0], 2);
    EXPECT_EQ(s.Para[0].dP5_19, 0.5);
    EXPECT_EQ(s.SlaveInf[0].dMasterV2, 0.5);
    EXPECT_EQ(s.SlaveInf[0].asUnitSlave, "mm");
    const CSPEEDSEC& p = s.SpeedSec[0];
    EXPECT_EQ(p.nTotN, 151);
    // The old file gives the sections as percentages of the 150 areas, and halves round up: 8 % is
    // 12, 27 % is 40.5 and so 41, 30 % is 45, 13 % is 19.5 and so 20. The fifth takes what is
    // left, 150 - 118 = 32, so rounding cannot change the total.
    EXPECT_EQ((std::vector<int>{p.nS1, p.nS2, p.nS3, p.nS4, p.nS5}), (std::vector<int>{12, 41, 45, 20, 32}));
    EXPECT_EQ(p.nLead, 99);
    // The old file stores a diameter and the store a circumference: 100 * pi.
    EXPECT_EQ(s.Cutter[0].dDR1, 314.1592653589793);
    EXPECT_EQ(s.Cutter[0].nScureSy, 100);
    EXPECT_EQ(s.Cutter[0].asUnit, "0");
    // The cubic keys are point number and field number: 0.3 is the type of point 0, 0.4 its dOtD
    // and 0.5 its dInD.
    EXPECT_EQ(s.Cubic[0].pNodeA[0].nType, 2);
    EXPECT_EQ(s.Cubic[0].pNodeA[0].dOtD, 45);
    EXPECT_EQ(s.Cubic[0].pNodeA[0].dInD, 225);
    // Fractions are cut towards zero, so 12.9 and -12.9 give 12 and -12; rounding down would give
    // -13.
    EXPECT_EQ(s.Tables[0].pPos[0], 12);
    EXPECT_EQ(s.Tables[0].pPos[1], -12);
}

TEST(EcamSettingsFile, FailedReadsLeaveTheStore)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "x.ecd").string();
    struct Case {
        std::string text;
        const char* msg;
    } cases[] = {
        {"[Header]\nFileCode=1\n", "Not  E-CAM files!"},
        {"[Header]\nFileCode=26672\nFileVer=4099\n", "Unknow file version!"},
        {"[Header]\nFileCode=26672\nFileVer=4098\nDEV1=196615\n[PARA_0]\nP5-82=4\n",
         "Area size out of range! Must in 5~720."},
        {"[Header]\nFileCode=26672\nFileVer=4098\nDEV1=196615\n[PARA_0]\nP5-82=5\n[Cubic_0]\nnCubicPointN=722\n",
         "The number of cubic points is out of range! Must in 0~721."},
    };
    // The last two files fail only after a valid header, and the last one after valid parameters
    // too. The device code must still be 0 and P5-81 still 77, so nothing read may reach the store
    // until the whole file has been accepted.
    for (const Case& k : cases) {
        write_bytes(f, k.text);
        ECAM_DS s;
        s.nCreateType[0] = 3;
        s.Para[0].nP5_81 = 77;
        EXPECT_FALSE(ECAM_Open_Ini_File(&s, f));
        EXPECT_EQ(s.strLastErr, k.msg);
        EXPECT_EQ(s.nCreateType[0], 3);
        EXPECT_EQ(s.Para[0].nP5_81, 77);
        EXPECT_EQ(s.DevInf.Get_Dev01_Code(), 0);
    }
    ECAM_DS s;
    EXPECT_FALSE(ECAM_Open_Ini_File(&s, (dir / "missing.ecd").string()));
    EXPECT_EQ(s.strLastErr, "Open File Failed!");
}

// ---- reports ----

TEST(EcamReports, SpeedAreaAndCutterReportsByteForByte)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "S_SPD.ini").string();
    write_bytes(f, "old lines that must go\r\n");
    CSPEEDSEC s;
    // Eleven points are ten areas, and the five sections add up to them: 1 + 2 + 4 + 2 + 1.
    s.Set_Area_Points(11, 1, 2, 4, 2, 1);
    s.Set_Auto_Match(0, 1.5, 2, 3, 4);
    // The node table has to be calculated before the report, which lists it. The first area stands
    // still and the next two advance by 66.67 and 133.33, the ramp up to speed; the last node is
    // the full lead of 800.
    ASSERT_TRUE(s.Calc_SpeedSec_Node_Table(800, 0));
    ASSERT_TRUE(ECAM_Test_SpeedSec(f, s));
    const std::string r = read_bytes(f);
    // The misplaced commas, as in "nS2,=2 nS3", belong to the format and are compared byte for
    // byte, so do not tidy them here or in the writer.
    EXPECT_EQ(r.substr(0, r.find("dPulseM")),
              "[Speed Area Creation]\r\nnTotN=11, nS1=1, nS2,=2 nS3=4, nS4=2, nS5=1, nSs=0,\r\nnLead=800, "
              "cbAutoMatchWay=0 \r\n");
    EXPECT_NE(r.find("dPulseM=1.500000, dPulseS=2.000000, dAuto_Rlt=0.000000, dAutoP584=4.000000, dAutoP583=3.000000,\r\n"),
              std::string::npos);
    EXPECT_NE(r.find("[Table]\r\nsize=11, \r\nlist=0.000000, 0.000000, 66.666667, 200.000000, "), std::string::npos);
    EXPECT_EQ(r.substr(r.size() - 12), "800.000000, ");

    CCUTTER c;
    c.nCreateType = -2;
    c.bCutPtrModifyY = true;
    const std::string g = (dir / "S_CUT-T1.ini").string();
    // No table has been calculated for this cutter, so the report ends with size 0 and an empty
    // list.
    ASSERT_TRUE(ECAM_Test_Cutter(g, c));
    const std::string cr = read_bytes(g);
    EXPECT_EQ(cr.substr(0, 35), "[CUTTER Creation]\r\nTYPE =-2, \r\nATTR");
    EXPECT_NE(cr.find("ATTRI_F=:, bCutPtrModifyY=1, dd1=0.000000  \r\n"), std::string::npos);
    EXPECT_EQ(cr.substr(cr.size() - 40), "[Table]\r\nnCreateType=-2. size=0, \r\nlist=");

    // A folder that does not exist gives false and no file.
    EXPECT_FALSE(ECAM_Test_Cutter((dir / "no" / "S_CUT-T2.ini").string(), c));
    // The writer must not create the missing folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    // A line longer than its buffer is a failed step: the old report stays.
    c.dDR1 = c.dDR2 = 1e300;
    EXPECT_FALSE(ECAM_Test_Cutter(g, c));
    EXPECT_EQ(read_bytes(g), cr);
}

TEST(EcamReports, CubicReportListsUserPointsAndSampledNodes)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "S_Cubic.ini").string();
    CCUBIC c;
    c.nCMN = 0;
    c.nSampleDeg = 90;
    // This fills the list of sampled nodes that the report prints, so it has to run first. A step
    // of 90 degrees over 360 gives 360 / 90 + 1 = 5 table entries, counting both ends.
    ASSERT_TRUE(c.CalePointB_Type());
    ASSERT_TRUE(ECAM_Test_Cubic(f, c));
    const std::string r = read_bytes(f);
    EXPECT_NE(r.find("nTotN=6, nCMN=0, nTotCM,=6 nSampleDeg=90,\r\n[pNodeB List]\r\nNode[0], nType=3, "
                     "dThea=0.000000, dRpos=0.000000, dM1=0.000000, dOtD=90.000000, dM2=0.000000, dInD=270.000000\r\n"),
              std::string::npos);
    EXPECT_EQ(r.substr(r.find("[Table]")), "[Table]\r\nsize=5, \r\nlist=0, 0, 0, 0, 0, ");

    std::string p;
    // A plain file name is placed in a folder named ECAM. A name that climbs out of that folder is
    // refused.
    EXPECT_TRUE(ECAM_Report_Path("S_SPD.ini", p));
    EXPECT_EQ(std::filesystem::path(p).filename(), "S_SPD.ini");
    EXPECT_EQ(std::filesystem::path(p).parent_path().filename(), "ECAM");
    EXPECT_FALSE(ECAM_Report_Path("../x.ini", p));
}

} // namespace
