// The E-CAM generators on the worked examples and edge cases of their behaviour: speed
// areas with both matching ways, cubic curves (slopes, dense list, range, common step,
// insertion, sampling), rotary cutters I and II, dynamic and printer synchronisation, and
// the floating-point faults each must report instead of carrying an infinite value.
#include "device/ECAM_DS.h"
#include "device/Ecam_creator_ds.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks the E-CAM generators by feeding them small inputs with known results and comparing the
// node tables, derived factors and error texts. The helpers build a speed profile or a cubic curve
// from literals and turn floating-point tables into integers, so that expected lists stay
// readable. A cubic curve is first expanded by CalePointB_Type and then sampled into a node list,
// while the cutter tests share a fixture whose cutter writes its pulse scaling into a linked slave
// record. Many tests change one object step by step, so the order of statements matters: a later
// check often relies on values an earlier call left behind.
std::vector<int> rounded(const std::vector<double>& v)
{
    std::vector<int> out;
    for (double x : v) out.push_back(int(x + 0.5));
    return out;
}
std::vector<int> nodes(const std::vector<double>& v)
{
    std::vector<int> out;
    for (double x : v) out.push_back(int(x));
    return out;
}

// tot counts points, not areas: the five shares must add up to tot - 1. For example 1 + 2 + 4 + 2
// + 1 = 10 goes with 11 points.
CSPEEDSEC speed(int tot, int s1, int s2, int s3, int s4, int s5, int lead)
{
    CSPEEDSEC s;
    s.Set_Area_Points(tot, s1, s2, s3, s4, s5);
    s.nLead = lead;
    return s;
}

// ---- speed areas ----

TEST(EcamSpeedSec, WorkedExampleWithoutAndWithSCurve)
{
    CSPEEDSEC s = speed(11, 1, 2, 4, 2, 1, 800);
    ASSERT_TRUE(s.Calc_SpeedSec_Node_Table(800, 0)) << s.strErrMsg;
    // The two ramps of 2 areas count half and the constant part counts fully, so the constant
    // speed is 800 / (1 + 4 + 1) = 133.33, and a ramp reaches it in 2 steps of 66.67.
    EXPECT_NEAR(s.dAcc, 66.6667, 1e-4);
    EXPECT_NEAR(s.dDec, 66.6667, 1e-4);
    EXPECT_NEAR(s.dCONST_SPD, 133.3333, 1e-4);
    EXPECT_EQ(rounded(s.dPOS), (std::vector<int>{0, 0, 67, 200, 333, 467, 600, 733, 800, 800, 800}));
    // With an S-curve of 0 the two speed lists must be identical and the correction list holds
    // zeros.
    EXPECT_EQ(s.dSPD0, s.SPD);
    EXPECT_EQ(s.dVV, std::vector<double>(11, 0.0));

    CSPEEDSEC t = speed(12, 1, 2, 4, 2, 2, 800);
    ASSERT_TRUE(t.Calc_SpeedSec_Node_Table(800, 2)) << t.strErrMsg;
    // A window of 2 averages neighbouring speeds: 33.333 lies between 0 and 66.667, and 100
    // between 66.667 and 133.333. The speeds still add up to the lead of 800.
    const std::vector<double> spd0{0, 0, 33.333, 100, 133.333, 133.333, 133.333, 133.333, 100, 33.333, 0, 0};
    const std::vector<double> pos{0, 0, 33.333, 133.333, 266.667, 400, 533.333, 666.667, 766.667, 800, 800, 800};
    ASSERT_EQ(t.dSPD0.size(), 12u);
    ASSERT_EQ(t.dVV.size(), 14u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(t.dSPD0[i], spd0[i], 1e-3) << i;
        EXPECT_NEAR(t.dPOS[i], pos[i], 1e-3) << i;
    }
}

TEST(EcamSpeedSec, MatchingWaysAreInverse)
{
    CSPEEDSEC s = speed(11, 1, 2, 4, 2, 1, 0);
    // Way 2 derives the lead, which starts at 0 here. The profile is worth 6 full-speed areas out
    // of 10, so 1000 becomes 1000 * 6 / 10 = 600.
    s.Set_Auto_Match(2, 100000, 100000, 1, 1000);
    ASSERT_TRUE(s.CaleSpeedSec()) << s.strErrMsg;
    EXPECT_DOUBLE_EQ(s.dAuto_Rlt, 600);
    EXPECT_EQ(s.nLead, 600);
    // Way 1 goes back from the lead of 600 left by the previous run: 600 * 10 / 6 = 1000. The last
    // argument is 0, so the 1000 cannot be an echo of the input.
    s.Set_Auto_Match(1, 100000, 100000, 1, 0);
    ASSERT_TRUE(s.CaleSpeedSec());
    EXPECT_DOUBLE_EQ(s.dAuto_Rlt, 1000);
    // No matching keeps the last result.
    s.cbAutoMatchWay = 0;
    ASSERT_TRUE(s.CaleSpeedSec());
    EXPECT_DOUBLE_EQ(s.dAuto_Rlt, 1000);
}

TEST(EcamSpeedSec, EdgeShapes)
{
    // No DEC area: the speed drops straight to 0, the lead is still reached.
    CSPEEDSEC a = speed(11, 1, 2, 4, 0, 3, 800);
    ASSERT_TRUE(a.CaleSpeedSec()) << a.strErrMsg;
    // With no areas to slow down in, the whole constant speed is lost in one step, so the
    // deceleration equals that speed.
    EXPECT_DOUBLE_EQ(a.dDec, a.dCONST_SPD);
    EXPECT_NEAR(a.dPOS.back(), 800, 1e-9);
    // The S-curve window may be as wide as IDLE2, and not wider.
    CSPEEDSEC b = speed(12, 1, 2, 4, 2, 2, 800);
    // The last area, IDLE2, has 2 points here, which makes 2 the widest window accepted.
    b.nSs = 2;
    EXPECT_TRUE(b.CaleSpeedSec());
    b.nSs = 3;
    EXPECT_FALSE(b.CaleSpeedSec());
    EXPECT_EQ(b.strErrMsg, "S > IDLE2!");
    b.nSs = -1;
    EXPECT_FALSE(b.CaleSpeedSec());
    EXPECT_EQ(b.strErrMsg, "S < 0!");
    // The run with a window of 2 had filled the positions; a refused run must not leave them
    // behind.
    EXPECT_TRUE(b.dPOS.empty());
}

TEST(EcamSpeedSec, RefusalsAndFloatingPointFaults)
{
    // Expected wherever a case below has a null text.
    const std::string areas = "The points of each area doesn't match total points!\nThe total points = E-CAM Areas Number + 1";
    struct Case {
        int tot, s1, s2, s3, s4, s5, lead, way;
        double pm, ps, p583, p584;
        const char* text;
    } cases[] = {
        {11, 1, 2, 4, 2, 0, 800, 0, 1, 1, 1, 1, nullptr},     // areas one short
        {11, -1, 3, 4, 2, 2, 800, 0, 1, 1, 1, 1, nullptr},    // a negative area
        {11, 1, 0, 6, 2, 1, 800, 0, 1, 1, 1, 1, "Floating point division by zero"},
        {11, 1, 0, 6, 2, 1, 0, 0, 1, 1, 1, 1, "Invalid floating point operation"},
        {1, 0, 0, 0, 0, 0, 800, 2, 1, 1, 1, 1, "Invalid floating point operation"},   // nTotN 1 in way 2
        {11, 1, 2, 4, 2, 1, 800, 1, 1, 0, 1, 1, "Floating point division by zero"},    // dPulseS 0
        {11, 1, 2, 4, 2, 1, 800, 2, 0, 1, 1, 1, "Floating point division by zero"},    // dPulseM 0
        {11, 1, 2, 4, 2, 1, 800, 2, 1, 1, 0, 1, "Floating point division by zero"},    // dAutoP583 0
        {11, 1, 2, 4, 2, 1, 800, 1, 1e300, 1e-300, 1e300, 1, "Floating point overflow"},
        {800, 0, 100, 500, 100, 99, 800, 0, 1, 1, 1, 1, "Area size out of range! Must in 5~720."},
    };
    // A zero acceleration area gives two different faults: lead 800 is a number divided by zero,
    // lead 0 is 0 / 0 and so an invalid operation. The 800-point case has matching areas (799), so
    // it gets as far as the size limit.
    for (const Case& c : cases) {
        CSPEEDSEC s = speed(c.tot, c.s1, c.s2, c.s3, c.s4, c.s5, c.lead);
        s.Set_Auto_Match(c.way, c.pm, c.ps, c.p583, c.p584);
        EXPECT_FALSE(s.CaleSpeedSec()) << c.tot << " " << c.s2;
        EXPECT_EQ(s.strErrMsg, c.text ? c.text : areas) << c.tot << " " << c.s2;
        // Even after a fault no infinite or undefined position may remain in the table.
        for (double v : s.dPOS) EXPECT_TRUE(std::isfinite(v));
    }
}

// ---- node list ----

TEST(EcamPrimeList, ClearKeepsScaleAndNodesKeepOrderAndSign)
{
    ECAM_TABLE_PRIME_DS l;
    l.nScale = 100;
    // 721 nodes cover 0 to 720, and the last position is -3 * 720 = -2160.
    for (int i = 0; i < 721; ++i) l.Add_Node(i, -i * 3);
    ASSERT_EQ(l.Get_Size(), 721);
    EXPECT_EQ(l.Node_List[720].nDeg, 720);
    EXPECT_EQ(l.Node_List[720].nPos, -2160);
    l.Debug_Print("x");
    EXPECT_EQ(l.Get_Size(), 721);
    l.Clear();
    EXPECT_EQ(l.Get_Size(), 0);
    EXPECT_EQ(l.nScale, 100);
}

// ---- cubic curves ----

CCUBIC cubic(std::vector<CUBIC_NODE> pts)
{
    CCUBIC c;
    // The result is not checked, so pts must stay within the 721 points Init_NodeA accepts; above
    // that the old points remain and the loop would write past them.
    c.Init_NodeA(int(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) c.pNodeA[i] = pts[i];
    return c;
}
// The default directions of 90 and 270 both give a slope of 0, so a curve built without angles is
// level at its points.
CUBIC_NODE pt(double deg, double pos, int type, double out = 90, double in = 270)
{
    CUBIC_NODE n;
    n.dThea = deg;
    n.dRpos = pos;
    n.nType = type;
    n.dOtD = out;
    n.dInD = in;
    return n;
}
std::vector<std::pair<int, int>> pairs(const ECAM_TABLE_PRIME_DS& l)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& n : l.Node_List) out.push_back({n.nDeg, n.nPos});
    return out;
}

TEST(EcamCubic, WorkedSamplingExamples)
{
    CCUBIC c = cubic({pt(0, 0, 1), pt(180, 900, 2), pt(360, 0, 3)});
    c.nSampleDeg = 45;
    ASSERT_TRUE(c.CalePointB_Type());
    ECAM_TABLE_PRIME_DS l;
    // The position is cut to a whole number before it is scaled. At 225 degrees the curve is at
    // 900 * (1 - 0.25 * 0.25) = 843.75, which becomes 843 and then 8430, not 8437.
    ASSERT_TRUE(c.To_Prime_Table(l, 10));
    EXPECT_EQ(l.nScale, 10);
    EXPECT_EQ(pairs(l), (std::vector<std::pair<int, int>>{
                            {0, 0}, {45, 2250}, {90, 4500}, {135, 6750}, {180, 9000}, {225, 8430}, {270, 6750},
                            {315, 3930}, {360, 0}}));

    CCUBIC d = cubic({pt(0, 0, 3), pt(360, 36000, 3)});
    d.nSampleDeg = 30;
    ASSERT_TRUE(d.CalePointB_Type());
    // The same list is filled again, so the nine nodes of the first curve must be replaced, not
    // extended.
    ASSERT_TRUE(d.To_Prime_Table(l, 1));
    // The curve is level at both ends and follows 36000 * (3t^2 - 2t^3). At 30 degrees t is 1/12,
    // which gives 708.33 and is cut to 708.
    const std::vector<int> want{0, 708, 2666, 5625, 9333, 13541, 18000, 22458, 26666, 30374, 33333, 35291, 36000};
    ASSERT_EQ(l.Get_Size(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(l.Node_List[size_t(i)].nDeg, 30 * i);
        EXPECT_EQ(l.Node_List[size_t(i)].nPos, want[size_t(i)]) << i;
    }
}

TEST(EcamCubic, SlopesFromDirections)
{
    struct Case {
        double out, in;
        int type;
        double m1, m2;
    } cases[] = {
        {45, 225, 3, 1, 1}, {0, 180, 3, 0, 0}, {90, 270, 3, 0, 0}, {135, 315, 3, -1, -1},
        {45, 225, 1, 0, 0}, {45, 225, 2, 1, 0},
    };
    for (const Case& k : cases) {
        CCUBIC c = cubic({pt(0, 0, k.type, k.out, k.in), pt(360, 1000, 3)});
        ASSERT_TRUE(c.CalePointB_Type());
        EXPECT_NEAR(c.pNodeA[0].dM1, k.m1, 1e-12) << k.out;
        EXPECT_NEAR(c.pNodeA[0].dM2, k.m2, 1e-12) << k.in;
    }
}

TEST(EcamCubic, ConstructorCurveIsFlatAndDenseListKeepsUserPoints)
{
    CCUBIC c;
    c.nCMN = 3;
    c.nSampleDeg = 10;
    ASSERT_TRUE(c.CalePointB_Type());
    // The default curve has 6 points and so 5 segments. Three inserted points split a segment into
    // 4 steps, and the end point adds one: 21.
    ASSERT_EQ(c.nTotCM, 4 * 5 + 1);
    for (const auto& n : c.pNodeB) EXPECT_EQ(n.dRpos, 0);
    ECAM_TABLE_PRIME_DS l;
    ASSERT_TRUE(c.To_Prime_Table(l, 1));
    EXPECT_EQ(l.Get_Size(), 37);
    for (const auto& n : l.Node_List) EXPECT_EQ(n.nPos, 0);

    CCUBIC d = cubic({pt(0, 0, 3, 45, 225), pt(100, 500, 2), pt(360, -843.75, 1)});
    // With nothing inserted the dense list must be the user's points themselves, unchanged.
    d.nCMN = 0;
    ASSERT_TRUE(d.CalePointB_Type());
    ASSERT_EQ(d.nTotCM, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.pNodeB[size_t(i)].dThea, d.pNodeA[size_t(i)].dThea);
        EXPECT_EQ(d.pNodeB[size_t(i)].dRpos, d.pNodeA[size_t(i)].dRpos);
    }
    // Negative positions are cut toward zero.
    d.nSampleDeg = 360;
    ECAM_TABLE_PRIME_DS l2;
    ASSERT_TRUE(d.To_Prime_Table(l2, 1));
    EXPECT_EQ(l2.Node_List.back().nPos, -843);
}

TEST(EcamCubic, RangeOfTheChart)
{
    CCUBIC a = cubic({pt(0, 0, 1), pt(360, 0.5, 1)});
    ASSERT_TRUE(a.CalePointB_Type());
    ASSERT_TRUE(a.FindMaxMin());
    // Both maxima fit the whole part plus 1, times 1.1: 0.5 gives 1 * 1.1 and 50 gives 51 * 1.1 =
    // 56.1. The minimum gets no such margin.
    EXPECT_DOUBLE_EQ(a.dMax, 1.1);
    EXPECT_DOUBLE_EQ(a.dMin, 0);
    CCUBIC b = cubic({pt(0, 50, 1), pt(360, 50, 1)});
    ASSERT_TRUE(b.CalePointB_Type());
    ASSERT_TRUE(b.FindMaxMin());
    EXPECT_NEAR(b.dMax, 56.1, 1e-12);
    EXPECT_DOUBLE_EQ(b.dMin, 50);
}

TEST(EcamCubic, CommonStep)
{
    struct Case {
        std::vector<double> deg;
        int cmn;
    } cases[] = {
        {{0, 72, 144, 216, 288, 360}, 1},
        {{0, 7, 14, 21}, 0},
        {{0, 10, 14}, 1},
        {{0}, 0},
    };
    for (const Case& k : cases) {
        std::vector<CUBIC_NODE> p;
        for (double d : k.deg) p.push_back(pt(d, 0, 3));
        CCUBIC c = cubic(p);
        // A value no case expects, so a search that leaves nCMN untouched is noticed even where
        // the answer is 0.
        c.nCMN = 99;
        EXPECT_TRUE(c.Find_Common_Step());
        EXPECT_EQ(c.nCMN, k.cmn) << k.deg.size();
    }
    // The first step is half a degree, less than one whole degree. The fault has the integer
    // wording, without the "Floating point" of the other faults, and this method throws it while
    // Insert and Delete return false.
    CCUBIC z = cubic({pt(0, 0, 3), pt(0.5, 0, 3), pt(20, 0, 3)});
    try {
        z.Find_Common_Step();
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "no fault";
    } catch (const platform::app_error& e) {
        EXPECT_STREQ(e.what(), "Division by zero");
    }
    // Insert and Delete then fail as their handlers report.
    EXPECT_FALSE(z.Insert(1, pt(0.2, 0, 3)));
    EXPECT_EQ(z.strErrMsg, "UNKE");
    // Deleting the last point leaves the half-degree step in the list, so the step search after
    // the deletion still fails.
    CCUBIC y = cubic({pt(0, 0, 3), pt(0.5, 0, 3), pt(20, 0, 3), pt(30, 0, 3)});
    EXPECT_FALSE(y.Delete(3));
}

TEST(EcamCubic, InsertAndDeleteKeepThePoints)
{
    // The directions are all different, so a point that moves without one of its fields, or with
    // two of them swapped, is caught.
    CCUBIC c = cubic({pt(0, 1, 1, 10, 20), pt(180, 2, 2, 30, 40), pt(360, 3, 3, 50, 60)});
    ASSERT_TRUE(c.Insert(1, pt(90, 9, 3, 70, 80)));
    ASSERT_EQ(c.nTotN, 4);
    const double want[][5] = {{0, 1, 1, 10, 20}, {90, 9, 3, 70, 80}, {180, 2, 2, 30, 40}, {360, 3, 3, 50, 60}};
    for (int i = 0; i < 4; ++i) {
        const CUBIC_NODE& n = c.pNodeA[size_t(i)];
        EXPECT_EQ(n.dThea, want[i][0]);
        EXPECT_EQ(n.dRpos, want[i][1]);
        EXPECT_EQ(n.nType, int(want[i][2]));
        EXPECT_EQ(n.dOtD, want[i][3]);
        EXPECT_EQ(n.dInD, want[i][4]);
    }
    EXPECT_EQ(c.nCMN, 1);   // steps 90, 90, 180: common step 90, the first step holds it once
    // The first point cannot be removed: the call reports success but the count stays at 4. The
    // same holds below for a curve with one point.
    EXPECT_TRUE(c.Delete(0));
    EXPECT_EQ(c.nTotN, 4);
    EXPECT_TRUE(c.Delete(1));
    EXPECT_EQ(c.nTotN, 3);
    EXPECT_EQ(c.pNodeA[1].dThea, 180);
    CCUBIC one = cubic({pt(0, 0, 3)});
    EXPECT_TRUE(one.Delete(0));
    EXPECT_EQ(one.nTotN, 1);
}

TEST(EcamCubic, RefusalsOfShortListsCountsAndSampling)
{
    CCUBIC c;
    EXPECT_FALSE(c.Init_NodeA(-1));
    EXPECT_FALSE(c.Init_NodeA(722));
    EXPECT_EQ(c.nTotN, 6);   // the old points stay
    EXPECT_TRUE(c.Init_NodeA(721));
    // A list of one point may be created, but the calls that compute the curve refuse it.
    EXPECT_TRUE(c.Init_NodeA(1));
    EXPECT_FALSE(c.CalePointB_Type());
    EXPECT_EQ(c.strErrMsg, "The cubic curve needs at least two points!");
    EXPECT_FALSE(c.FindMaxMin());
    ECAM_TABLE_PRIME_DS l;
    EXPECT_FALSE(c.To_Prime_Table(l, 1));

    CCUBIC s = cubic({pt(0, 0, 1), pt(360, 1000, 1)});
    s.nSampleDeg = 0;
    ASSERT_TRUE(s.CalePointB_Type());
    EXPECT_FALSE(s.To_Prime_Table(l, 1));
    // A position that does not fit 32 bits after scaling fails, never wraps.
    s.nSampleDeg = 90;
    // 2e9 alone still fits 32 bits; the scale of 10 takes it to 2e10, beyond 2147483647.
    s.pNodeA[1].dRpos = 2e9;
    EXPECT_FALSE(s.To_Prime_Table(l, 10));
    // A segment of kind 0 is sampled as a straight line: one node per sample.
    CCUBIC k0 = cubic({pt(0, 0, 0), pt(360, 360, 0)});
    k0.nSampleDeg = 90;
    ASSERT_TRUE(k0.CalePointB_Type());
    ASSERT_TRUE(k0.To_Prime_Table(l, 1));
    EXPECT_EQ(pairs(l), (std::vector<std::pair<int, int>>{{0, 0}, {90, 90}, {180, 180}, {270, 270}, {360, 360}}));
}

// ---- rotary cutters ----

struct CutterFixture : ::testing::Test {
    CSLAVEINF slave;
    CCUTTER c;
    void SetUp() override
    {
        // The cutter stores its pulse scaling through this pointer, so it must be set before a
        // table is calculated. The record is declared before the cutter and outlives it.
        c.pSlaveInf = &slave;
        c.dDR1 = 1000;
        c.nKnife = 1;
        c.nGA = c.nGB = 1;
        // One turn is 100000 units, so the tables end at 100000 with one knife and at 50000 with
        // two.
        c.dPUU = 100000;
        c.dVcp = 0;
        c.nP584check = 0;
        c.dENDpls = 10000;
        c.dDR2 = 500;
    }
};

TEST_F(CutterFixture, TableIOnTheRatioTable)
{
    struct Case {
        double L;
        int knives;
        double K;
        std::vector<int> n;
    } cases[] = {
        {1000, 1, 2.0, {0, 16666, 33333, 50000, 66666, 83333, 100000}},
        {300, 1, 1.65, {0, 25842, 42640, 50000, 57359, 74157, 100000}},
        {3000, 1, 6.0, {0, 1428, 8572, 50000, 91427, 98571, 100000}},
        {500, 2, 2.0, {0, 8333, 16666, 25000, 33333, 41666, 50000}},
    };
    for (const Case& k : cases) {
        c.dBigL = k.L;
        c.nKnife = k.knives;
        ASSERT_TRUE(c.CalcuateCutterTable_I(true)) << c.strErrMsg;
        EXPECT_EQ(c.nCreateType, 2);
        EXPECT_NEAR(c.dK, k.K, 1e-9) << k.L;
        EXPECT_EQ(nodes(c.pNode), k.n) << k.L;
    }
    EXPECT_DOUBLE_EQ(c.pNode.back(), 50000);
}

TEST_F(CutterFixture, RangeChecksKeepThePreviousNodes)
{
    c.dBigL = 1000;
    ASSERT_TRUE(c.CalcuateCutterTable_I(true));
    const auto before = c.pNode;
    struct Case {
        double L, V;
        bool ok;
        const char* text;
    } cases[] = {
        {3000.001, 0, false, "L is out of range!300.000000 ~ 3000.000000"},
        {299.999995, 0, true, ""},
        {299.9999, 0, false, "L is out of range!300.000000 ~ 3000.000000"},
        {1000, 20, true, ""},
        {1000, -20, true, ""},
        {1000, 20.5, false, "V is out of range! (-20%~20%)"},
    };
    for (const Case& k : cases) {
        // Accepted cases overwrite the table, so it is put back before each run; otherwise a
        // refusal would be compared with the wrong nodes.
        c.pNode = before;
        c.nNodeSize = 7;
        c.dBigL = k.L;
        c.dVcp = k.V;
        EXPECT_EQ(c.CalcuateCutterTable_I(true), k.ok) << k.L << " " << k.V;
        if (!k.ok) {
            EXPECT_EQ(c.strErrMsg, k.text);
            EXPECT_EQ(c.pNode, before);
        }
    }
}

TEST_F(CutterFixture, TableII)
{
    struct Case {
        double L;
        double K;
        int kpos;
        std::vector<int> n;
    } cases[] = {
        {1000, 0.444444, 444, {0, 14285, 28571, 42857, 57142, 71428, 85714, 100000}},
        {500, 0.521739, 522, {0, 21428, 37142, 46428, 53571, 62857, 78571, 100000}},
        {2800, 0, 0, {}},
    };
    for (const Case& k : cases) {
        c.dBigL = k.L;
        ASSERT_TRUE(c.CalcuateCutterTable_II(true)) << c.strErrMsg;
        EXPECT_NEAR(c.dK, k.K, 1e-6);
        EXPECT_EQ(c.nBigKPos, k.kpos);
        if (!k.n.empty()) {
            EXPECT_EQ(nodes(c.pNode), k.n);
        }
    }
    c.dBigL = 2801;
    EXPECT_FALSE(c.CalcuateCutterTable_II(true));
    EXPECT_EQ(c.strErrMsg, "Vm * R must <= 2.8!");
    c.dBigL = 1000;
    ASSERT_TRUE(c.CalcuateCutterTable_II(true));
    // Passing false makes the calculation use the K set here instead of deriving one, as nBigKPos
    // = 1000 shows. At this K neighbouring nodes coincide, for example twice 32142.
    c.dK = 1.0;
    ASSERT_TRUE(c.CalcuateCutterTable_II(false));
    EXPECT_EQ(c.nBigKPos, 1000);
    EXPECT_EQ(nodes(c.pNode), (std::vector<int>{0, 32142, 32142, 42857, 57142, 67857, 67857, 100000}));
}

TEST_F(CutterFixture, MasterScalingAndLeadRange)
{
    c.dBigL = 1000;
    ASSERT_TRUE(c.CalcuateCutterTable_I(true));
    // 10000 * 1000 / 500 = 20000 from dENDpls, the cut length and dDR2. Divided by the length of
    // 1000 it gives the master pulse of 20 in the slave record.
    EXPECT_EQ(c.nP584_Rlt, 20000);
    EXPECT_DOUBLE_EQ(slave.dMasterPulse, 20);
    EXPECT_DOUBLE_EQ(slave.dSlavePulse, 100);
    // With the check set, the 30000 given by the caller is kept and scaled instead of a calculated
    // value.
    c.nP584check = 1;
    c.nP584_Rlt = 30000;
    ASSERT_TRUE(c.CalcuateCutterTable_I(true));
    EXPECT_DOUBLE_EQ(slave.dMasterPulse, 30);
    EXPECT_DOUBLE_EQ(slave.dSlavePulse, 100);
    c.dDR1 = 942.477;
    // The limits are 0.3 and 3 times dDR1 for one knife. With values that cannot be divided, as
    // below, the text becomes question marks instead of a fault.
    EXPECT_EQ(c.Get_LeadRange(), "(282.743~2827.431)");
    c.nKnife = 0;
    c.dDR1 = 0;
    EXPECT_EQ(c.Get_LeadRange(), "???");
}

TEST_F(CutterFixture, ArithmeticFaultsAreReported)
{
    c.dBigL = 1000;
    c.nKnife = 0;
    EXPECT_FALSE(c.CalcuateCutterTable_I(true));
    EXPECT_EQ(c.strErrMsg, "Floating point division by zero");
    // Each divisor is restored before the next one is set to zero, so that a failure has a single
    // cause.
    c.nKnife = 1;
    c.nGA = 0;
    EXPECT_FALSE(c.CalcuateCutterTable_II(true));
    EXPECT_EQ(c.strErrMsg, "Floating point division by zero");
    c.nGA = 1;
    c.dDR2 = 0;
    EXPECT_FALSE(c.CalcuateCutterTable_I(true));
    EXPECT_EQ(c.strErrMsg, "Floating point division by zero");
    EXPECT_TRUE(std::isfinite(slave.dMasterPulse));
}

TEST_F(CutterFixture, DegreesToPoints)
{
    struct Case {
        double s1, s3, ss;
        int N;
        bool ok;
        int n1, n2, n3, nS;
        const char* text;
    } cases[] = {
        {60, 80, 20, 360, true, 60, 70, 80, 21, ""},
        {60, 80, 20, 100, true, 17, 20, 22, 5, ""},
        {60, 80, 20, 36, true, 6, 8, 8, 1, ""},
        {100, 98, 60, 360, true, 100, 2, 98, 59, ""},
        {100, 100, 60, 360, false, 0, 0, 0, 0, "The degree of Acc/Dec Area is <1!!"},
        {10, 80, 20, 10, false, 0, 0, 0, 0, "The point of each area is not reasonable!"},
    };
    for (const Case& k : cases) {
        c.nTotN = k.N;
        EXPECT_EQ(c.Input_And_Check_Degree_For_AdjSyn(k.s1, k.s3, k.ss), k.ok) << k.s1 << " " << k.N;
        if (k.ok) {
            EXPECT_EQ(c.ns1, k.n1);
            EXPECT_EQ(c.ns2, k.n2);
            EXPECT_EQ(c.ns3, k.n3);
            EXPECT_EQ(c.nsS, k.nS);
        } else {
            EXPECT_EQ(c.strErrMsg, k.text);
        }
    }
}

TEST_F(CutterFixture, DynamicSync)
{
    c.nTotN = 360;
    c.ns1 = 60;
    c.ns2 = 70;
    c.ns3 = 80;
    c.nsS = 21;
    struct Case {
        double L, base, slope;
        std::vector<int> head, tail;
    } cases[] = {
        {1000, 2.777778, 0, {0, 278, 556, 833}, {99444, 99722, 100000}},
        {1500, 1.774322, 0.034176, {0, 177, 355}, {99645, 99823, 100000}},
        {500, 3.781233, -0.034176, {}, {}},
    };
    for (const Case& k : cases) {
        c.dBigL = k.L;
        ASSERT_TRUE(c.Cutting_AdjSyn()) << c.strErrMsg;
        EXPECT_EQ(c.nCreateType, 4);
        EXPECT_NEAR(c.dBaseStep, k.base, 1e-6);
        ASSERT_EQ(c.nNodeSize, 361);
        const auto n = nodes(c.pNode);
        for (size_t i = 0; i < k.head.size(); ++i) EXPECT_EQ(n[i], k.head[i]) << k.L << " " << i;
        for (size_t i = 0; i < k.tail.size(); ++i) EXPECT_EQ(n[361 - k.tail.size() + i], k.tail[i]) << k.L;
        // The slave must not run backwards at any point of this table.
        for (size_t i = 1; i < n.size(); ++i) EXPECT_GE(n[i], n[i - 1]) << k.L << " " << i;
    }
    // The longest whole length accepted with these areas; one more is refused.
    c.dBigL = 2384;
    EXPECT_TRUE(c.Cutting_AdjSyn());
    c.dBigL = 2385;
    EXPECT_FALSE(c.Cutting_AdjSyn());
    EXPECT_EQ(c.strErrMsg,
              "The ratio of cut lingth is not between the recommended range, it would result in the incorrect table "
              "value! \nPlease input the recommended value of  cut length or Speed Compensation.");
    // Back to a valid length, so that the area total of 360 instead of 361 is the reason for the
    // refusal.
    c.dBigL = 1000;
    c.nsS = 20;
    EXPECT_FALSE(c.Cutting_AdjSyn());
    EXPECT_EQ(c.strErrMsg, "The total size of each area is not the same as the E-CAM table size!");
}

TEST_F(CutterFixture, PrinterSync)
{
    c.nTotN = 360;
    c.ns1 = 40;
    c.ns2 = 50;
    c.ns3 = 140;
    c.nsS = 40;
    c.nPL = 300;
    c.nBL = 200;
    c.dDR2 = 600;
    // Makes the circumference 500, the sum of nPL and nBL.
    c.dd1 = 500 / 3.141592653589793;
    c.bCutPtrModifyY = true;
    ASSERT_TRUE(c.Cutting_PrinterSyn()) << c.strErrMsg;
    EXPECT_EQ(c.nCreateType, 6);
    EXPECT_NEAR(c.dBaseStep, 1.074951, 1e-6);
    auto n = nodes(c.pNode);
    ASSERT_EQ(n.size(), 361u);
    EXPECT_EQ((std::vector<int>(n.begin(), n.begin() + 4)), (std::vector<int>{0, 215, 430, 645}));
    EXPECT_EQ((std::vector<int>(n.end() - 3, n.end())), (std::vector<int>{99570, 99785, 100000}));

    c.dDR2 = 1200;
    ASSERT_TRUE(c.Cutting_PrinterSyn()) << c.strErrMsg;
    EXPECT_NEAR(c.dBaseStep, -0.808679, 1e-6);
    n = nodes(c.pNode);
    EXPECT_EQ((std::vector<int>(n.begin(), n.begin() + 4)), (std::vector<int>{0, 6, 25, 56}));
    // With this dDR2 the base step is negative and the table overshoots the period before it
    // settles on 100000, so nodes here may decrease.
    EXPECT_EQ((std::vector<int>(n.end() - 3, n.end())), (std::vector<int>{100022, 100005, 100000}));

    // Without the rotation the table still runs from 0 to one period, scaled once.
    c.dDR2 = 600;
    c.bCutPtrModifyY = false;
    ASSERT_TRUE(c.Cutting_PrinterSyn()) << c.strErrMsg;
    EXPECT_EQ(c.pNode.front(), 0);
    EXPECT_EQ(c.pNode.back(), 100000);

    c.ns2 = 0;
    EXPECT_FALSE(c.Cutting_PrinterSyn());
    EXPECT_EQ(c.strErrMsg,
              "The range of input degree is out of range!\nIn order to avoid this situation, you can decrease the "
              "input of Acc. degree or Syns. degree.");
    c.ns2 = 50;
    c.nsS = 42;   // 2 * (40 + 50) + 140 + 42 = 362 > 361
    EXPECT_FALSE(c.Cutting_PrinterSyn());
    EXPECT_EQ(c.strErrMsg, "The total size of each area is not the same as the E-CAM table size!");
    // M = 1: the slope divides by zero.
    c.nTotN = 10;
    c.ns1 = 0;
    c.ns2 = 2;
    c.ns3 = 7;
    c.nsS = 0;
    EXPECT_FALSE(c.Cutting_PrinterSyn());
    EXPECT_EQ(c.strErrMsg, "Floating point division by zero");
}

TEST(EcamSlaveInf, Defaults)
{
    CSLAVEINF s;
    EXPECT_EQ(s.asUnitSlave, "mm");
    EXPECT_EQ(s.dSlavePulse, 100000.0);
    EXPECT_EQ(s.dMasterPulse, 100000.0);
    EXPECT_EQ(s.dMasterV1, 100.0);
    // The second speed is the first one divided by the master pulses: 100 / 100000 = 0.001.
    EXPECT_DOUBLE_EQ(s.dMasterV2, s.dMasterV1 / s.dMasterPulse);
}

} // namespace
