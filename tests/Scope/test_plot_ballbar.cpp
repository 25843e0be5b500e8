// The ball-bar set: centre methods, the magnified drawing offsets, decimation, extremes,
// direction and revolutions, passages of an angle, the roundness text and the failures
// (a singular fit, a range beyond the samples, a size error, too few points); then its
// view: default view, scale, zoom, move, widening, walks, reference circles, the point at
// an angle and on-line drawing.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_ds_2d.h"
#include "tests/Scope/plot_rig.h"
#include "tests/support/Test_Folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace plot_rig;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace ballbar_tests {

class BallBar : public ::testing::Test {
protected:
    std::unique_ptr<CSCOPE_WORKER> worker = worker_with(2, 20000);
    CCBALLBAR bb;

    void SetUp() override
    {
        bb.pCH_X = worker->Get_CH(0);
        bb.pCH_Y = worker->Get_CH(1);
        worker->Get_CH(0)->nSampleHZK = 8;
    }
    void push(double x, double y)
    {
        worker->Get_CH(0)->DataQue->Push(x);
        worker->Get_CH(1)->DataQue->Push(y);
    }
    // n samples on a circle, from angle a0 through `turns` turns (negative: clockwise); the
    // range is all of them.
    void circle(double cx, double cy, double r, int n, double a0_deg, double turns)
    {
        for (int i = 0; i < n; ++i) {
            const double a = (a0_deg + 360.0 * turns * i / (n - 1)) * M_PI / 180;
            push(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        bb.nStart = 0;
        bb.nEnd = n - 1;
    }
    bool log_has(const testsupport::Log_Capture& log, const std::string& part) { return log.has(part); }
};

TEST_F(BallBar, FittedCircleGivesCentreRadiusAndNoDeviation)
{
    circle(5, -3, 10000, 2000, 10, 1.5);
    bb.nFindCenterType = 4;
    bb.dDiffRatioType = 2;
    bb.dDiffZoomRatio = 0.02;
    ASSERT_TRUE(bb.CalcBallBar());
    EXPECT_TRUE(bb.bCalculated);
    EXPECT_NEAR(bb.dCX, 5, 1e-6);
    EXPECT_NEAR(bb.dCY, -3, 1e-6);
    EXPECT_NEAR(bb.dRadius1, 10000, 1e-6);
    EXPECT_NEAR(bb.dRadius2, 200, 1e-6);
    EXPECT_NEAR(bb.dR2MaxRDiff, 0, 1e-6);
    EXPECT_NEAR(bb.dR2MinRDiff, 0, 1e-6);
    EXPECT_NEAR(bb.dSumDiffX, 0, 1e-6);
    EXPECT_EQ(bb.nClockDir, 2);
    EXPECT_NEAR(bb.dRounds, 1.5, 1.0 / 1000);
    EXPECT_EQ(bb.nPoints, 2000);
    // Default view: the drawing radius with a 30 % margin.
    EXPECT_NEAR(bb.dMaxDrawX, 260, 1e-6);
    EXPECT_NEAR(bb.dMinDrawY, -260, 1e-6);
    bb.Calc_dx_dy(400, 300, 0, 0, 400, 400);
    EXPECT_NEAR(bb.dScale, 400.0 / 520, 1e-9);
}

TEST_F(BallBar, RatioTypesDecimationAndTheDrawingOffsets)
{
    struct Case { int type; double ratio, r1, r2_before; double want_r2, want_ratio; };
    // A typed centre (0, 0) and radius 10000; one point 2 units outside the circle.
    for (const Case& c : {Case{0, 7, 10000, 123, 10000, 1}, Case{1, 7, 10000, 500, 500, 0.05},
                          Case{2, 0.05, 10000, 123, 500, 0.05}}) {
        CCBALLBAR b;
        b.pCH_X = bb.pCH_X;
        b.pCH_Y = bb.pCH_Y;
        if (worker->Get_CH(0)->DataQue->nCount == 0) push(10002, 0);
        b.nFindCenterType = 0;
        b.Set_Center_Radius(0, 0, c.r1);
        b.dDiffRatioType = c.type;
        b.dDiffZoomRatio = c.ratio;
        b.dRadius2 = c.r2_before;
        b.nStart = b.nEnd = 0;
        ASSERT_TRUE(b.CalcBallBar()) << c.type;
        EXPECT_DOUBLE_EQ(b.dRadius2, c.want_r2) << c.type;
        EXPECT_DOUBLE_EQ(b.dDiffZoomRatio, c.want_ratio) << c.type;
        EXPECT_NEAR(b.pDrawX[0], c.want_r2 + 2, 1e-9) << c.type;
        EXPECT_DOUBLE_EQ(b.pRadius[0], 10002) << c.type;
        EXPECT_DOUBLE_EQ(b.dR2MaxRDiff, 2) << c.type;
    }
    // Decimation: 8000 Hz to 200 Hz keeps every 40th sample; a rate above the capture's
    // keeps every sample; a capture below 1 kHz without a manual rate keeps every sample.
    struct Rate { int16_t khz; int32_t rate; int32_t samples; int32_t step, points; };
    for (const Rate& r : {Rate{8, 200, 1001, 40, 26}, Rate{8, 20000, 100, 1, 100}, Rate{0, -1, 30, 1, 30},
                          Rate{8, -1, 30, 1, 30}, Rate{16, 300, 1000, 53, 19}}) {
        CCBALLBAR b;
        auto w = worker_with(2, 2000);
        for (int i = 0; i < r.samples; ++i) {
            w->Get_CH(0)->DataQue->Push(100 * std::cos(i / 50.0));
            w->Get_CH(1)->DataQue->Push(100 * std::sin(i / 50.0));
        }
        w->Get_CH(0)->nSampleHZK = r.khz;
        b.pCH_X = w->Get_CH(0);
        b.pCH_Y = w->Get_CH(1);
        b.nFindCenterType = 0;
        b.Set_Center_Radius(0, 0, 100);
        b.nRateHz = r.rate;
        b.nStart = 0;
        b.nEnd = r.samples - 1;
        ASSERT_TRUE(b.CalcBallBar()) << r.khz << " " << r.rate;
        EXPECT_EQ(b.nStep, r.step) << r.khz << " " << r.rate;
        EXPECT_EQ(b.nPoints, r.points) << r.khz << " " << r.rate;
        EXPECT_EQ(b.nSamples, r.samples);
        // Point i is the first sample of its group.
        EXPECT_NEAR(b.pDegree[b.nPoints - 1], std::fmod((b.nPoints - 1) * r.step / 50.0 * 180 / M_PI, 360), 1e-9);
    }
}

TEST_F(BallBar, CentreFromBoundingBoxesReadsOnlyHeldSamples)
{
    for (int i = 0; i < 10; ++i) push(i == 3 ? 50 : i, i == 7 ? -20 : 10 * i);
    struct Case { int type; int32_t ch_start, ch_end, start, end; double cx, cy; };
    for (const Case& c : {Case{1, 0, 5, 0, 9, 25, 20},      // X's own range: 5 pairs from 0
                          Case{1, 2, 500, 0, 9, 26, 35},    // cut to the samples held
                          Case{2, 0, 9, 4, 9, 6, 30}, Case{0, 0, 0, 0, 9, 1, 2}, Case{3, 0, 0, 0, 9, 1, 2}}) {
        worker->Get_CH(0)->start = worker->Get_CH(1)->start = c.ch_start;
        worker->Get_CH(0)->end = c.ch_end;
        bb.nStart = c.start;
        bb.nEnd = c.end;
        bb.nFindCenterType = c.type;
        bb.dCX = 1;
        bb.dCY = 2;
        ASSERT_TRUE(bb.FindCircleCenter()) << c.type;
        EXPECT_DOUBLE_EQ(bb.dCX, c.cx) << c.type << " " << c.ch_start;
        EXPECT_DOUBLE_EQ(bb.dCY, c.cy) << c.type << " " << c.ch_start;
    }
}

TEST_F(BallBar, FailuresAreLoggedAndLeaveNothingCalculated)
{
    struct Case { const char* name; std::vector<std::pair<double, double>> points; int type; int32_t start, end; const char* text; };
    const Case cases[] = {
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 4, 0, 4, "The circle cannot be fitted!"},
        {"one point", {{5, 5}}, 4, 0, 0, "The circle cannot be fitted!"},
        {"two points", {{5, 5}, {7, 1}, {5, 5}}, 4, 0, 2, "The circle cannot be fitted!"},
        {"NaN sample", {{0, 10}, {10, 0}, {NAN, 0}, {0, -10}}, 4, 0, 3, "The circle cannot be fitted!"},
        {"range beyond the data", {{0, 10}, {10, 0}, {0, -10}}, 4, 0, 3, "Ballbar range is beyond the data!"},
        {"typed centre, range beyond", {{0, 10}}, 0, 0, 1, "Ballbar range is beyond the data!"},
        {"negative start", {{0, 10}}, 0, -1, 0, "Ballbar range is beyond the data!"},
        {"empty range", {{0, 10}}, 0, 5, 4, "Ballbar size error! 0"},
    };
    for (const Case& c : cases) {
        CCBALLBAR b;
        auto w = worker_with(2, 16);
        for (auto [x, y] : c.points) {
            w->Get_CH(0)->DataQue->Push(x);
            w->Get_CH(1)->DataQue->Push(y);
        }
        b.pCH_X = w->Get_CH(0);
        b.pCH_Y = w->Get_CH(1);
        b.nFindCenterType = c.type;
        b.nStart = c.start;
        b.nEnd = c.end;
        testsupport::Log_Capture log;
        EXPECT_FALSE(b.CalcBallBar()) << c.name;
        EXPECT_FALSE(b.bCalculated) << c.name;
        EXPECT_EQ(b.nClockDir, -1) << c.name;
        EXPECT_TRUE(log.has(std::string("(400): ") + c.text)) << c.name;
        EXPECT_TRUE(std::isfinite(b.dCX) && std::isfinite(b.dRadius1)) << c.name;
        // No points: no walk, no point at an angle.
        int32_t x = -7, y = -7;
        EXPECT_FALSE(b.Get_Fisrt_Draw_Pos(x, y)) << c.name;
        EXPECT_EQ(b.Get_Draw_Pos_By_Degree(0, x, y), -1) << c.name;
        EXPECT_EQ(x, -7);
    }
    // A fit that failed makes the whole computation fail at its centre step.
    CCBALLBAR none;
    testsupport::Log_Capture log;
    EXPECT_FALSE(none.CalcBallBar());
    EXPECT_TRUE(log.has("CCBALLBAR::CalcBallBar"));
}

TEST_F(BallBar, FewPointsAPointOnTheCentreAndTheZoomLimit)
{
    push(0, 0);        // on the centre
    push(101, 0);
    push(0, 99);
    bb.nFindCenterType = 0;
    bb.Set_Center_Radius(0, 0, 100);
    bb.dDiffRatioType = 2;
    bb.dDiffZoomRatio = 0.5;
    bb.nStart = 0;
    bb.nEnd = 2;
    testsupport::Log_Capture log;
    ASSERT_TRUE(bb.CalcBallBar());
    EXPECT_TRUE(log.has("The data size is not enough!"));
    EXPECT_EQ(bb.dRounds, 0);
    EXPECT_EQ(bb.pDrawX[0], 0);
    EXPECT_EQ(bb.pDrawY[0], 0);
    EXPECT_DOUBLE_EQ(bb.pDrawX[1], 51);
    EXPECT_DOUBLE_EQ(bb.dR2MinRDiff, -100);
    EXPECT_DOUBLE_EQ(bb.Calc_Max_Zoom_Ratio(), 1);
    bb.dR2MinRDiff = 0;
    EXPECT_EQ(bb.Calc_Max_Zoom_Ratio(), 1000.0);
    EXPECT_EQ(bb.dMaxZoomRatio, 1000.0);
    bb.dR2MinRDiff = -4;
    EXPECT_EQ(bb.Calc_Max_Zoom_Ratio(), 25);
}

TEST_F(BallBar, DirectionRevolutionsAndPassagesOfAnAngle)
{
    struct Case { double a0, turns; int dir; double rounds; };
    for (const Case& c : {Case{10, 1.5, 2, 1.5}, Case{10, -1.5, 1, 1.5}, Case{200, 0.5, 2, 0.5}, Case{350, 2.25, 2, 2.25},
                          Case{90, -0.75, 1, 0.75}}) {
        CCBALLBAR b;
        auto w = worker_with(2, 4000);
        const int n = 3601;
        for (int i = 0; i < n; ++i) {
            const double a = (c.a0 + 360.0 * c.turns * i / (n - 1)) * M_PI / 180;
            w->Get_CH(0)->DataQue->Push(1000 * std::cos(a));
            w->Get_CH(1)->DataQue->Push(1000 * std::sin(a));
        }
        w->Get_CH(0)->nSampleHZK = 8;
        b.pCH_X = w->Get_CH(0);
        b.pCH_Y = w->Get_CH(1);
        b.nFindCenterType = 0;
        b.Set_Center_Radius(0, 0, 1000);
        b.nEnd = n - 1;
        ASSERT_TRUE(b.CalcBallBar());
        EXPECT_EQ(b.nClockDir, c.dir) << c.a0 << " " << c.turns;
        EXPECT_NEAR(b.dRounds, c.rounds, 0.002) << c.a0 << " " << c.turns;
    }
    // Passages: counter-clockwise points at 10, 100, 190, 280, 10, 100 degrees.
    for (int i = 0; i < 6; ++i) {
        const double a = (10 + 90 * i) * M_PI / 180;
        push(100 * std::cos(a), 100 * std::sin(a));
    }
    bb.nFindCenterType = 0;
    bb.Set_Center_Radius(0, 0, 100);
    bb.nEnd = 5;
    ASSERT_TRUE(bb.CalcBallBar());
    ASSERT_EQ(bb.nClockDir, 2);
    std::vector<int32_t> found;
    ASSERT_TRUE(bb.Find_Matched_Degree_Data(50, found));
    EXPECT_THAT(found, ElementsAre(1, 5));
    // The seam: 0 degrees is passed only where a point lies exactly on it.
    bb.Find_Matched_Degree_Data(0, found);
    EXPECT_TRUE(found.empty());
    bb.pDegree[4] = 0;
    bb.Find_Matched_Degree_Data(0, found);
    EXPECT_THAT(found, ElementsAre(5));
    // Clockwise: the first point past the angle going down.
    bb.nClockDir = 1;
    bb.pDegree[0] = 300;
    bb.pDegree[1] = 200;
    bb.Find_Matched_Degree_Data(250, found);
    EXPECT_THAT(found, ElementsAre(1, 4));
}

TEST_F(BallBar, RoundnessTextKeepsTheSignOfTheLargerDeviation)
{
    struct Case { double lo, hi, puu; int kind; const char* text; };
    for (const Case& c : {Case{-3, 2, 1, 0, "G=\u00B1-3.0000um(-3.0000 ~ 2.0000)um"}, Case{-3, 2, 1, 1, "G=\u00B1-3.0000um "},
                          Case{-3, 2, 1, 2, "    (-3.0000 ~ 2.0000)um"}, Case{-1, 4, 2, 0, "G=\u00B12.0000um(-0.5000 ~ 2.0000)um"},
                          Case{-2, 2, 1, 1, "G=\u00B1-2.0000um "}, Case{-3, 2, 0, 0, "G=\u00B10.0000um(0.0000 ~ 0.0000)um"}}) {
        bb.dR2MinRDiff = c.lo;
        bb.dR2MaxRDiff = c.hi;
        bb.dPUU_per_um = c.puu;
        EXPECT_EQ(bb.Get_Roundness_Text(c.kind), c.text);
    }
    double lo = 1, hi = 1;
    EXPECT_FALSE(bb.Get_Deviation_Pair(lo, hi));
    EXPECT_EQ(lo, 0);
    // A huge deviation is cut to 300 characters.
    bb.dPUU_per_um = 1e-300;
    EXPECT_LE(bb.Get_Roundness_Text(0).size(), 301u);
}

TEST_F(BallBar, ViewZoomMoveWideningAndWalks)
{
    // Before any data the view operations change nothing.
    bb.dMaxDrawX = 1;
    EXPECT_TRUE(bb.Calc_Zoom_Area(0, 0, 10, 10));
    EXPECT_TRUE(bb.Calc_DblClick_Zoom());
    EXPECT_TRUE(bb.Calc_Move_Range(30, 0));
    EXPECT_EQ(bb.dMaxDrawX, 1);
    circle(0, 0, 1000, 8, 0, 7.0 / 8);   // 8 points 45 degrees apart
    bb.nFindCenterType = 0;
    bb.Set_Center_Radius(0, 0, 1000);
    bb.dDiffRatioType = 2;
    bb.dDiffZoomRatio = 0.2;
    ASSERT_TRUE(bb.CalcBallBar());
    EXPECT_NEAR(bb.dMaxDrawX, 260, 1e-9);
    bb.Calc_dx_dy(520, 999, 10, 20, 530, 540);   // one pixel per unit
    EXPECT_DOUBLE_EQ(bb.dScale, 1);
    // A view a quarter unit wider keeps the pixels off the truncation edges.
    bb.dMinDrawX = bb.dMinDrawY = -260.25;
    bb.dMaxDrawX = bb.dMaxDrawY = 260.25;
    double ox = 0, oy = 0;
    bb.Get_Origin_Draw_Pos(ox, oy);
    EXPECT_DOUBLE_EQ(ox, 270.25);
    EXPECT_DOUBLE_EQ(oy, 280.25);
    // The walk: point 0 at (200, 0), point 2 at (0, 200); then false, outputs untouched.
    std::vector<std::string> pts;
    int32_t x = 0, y = 0;
    for (bool more = bb.Get_Fisrt_Draw_Pos(x, y); more; more = bb.Get_Next_Draw_Pos(x, y))
        pts.push_back(std::to_string(x) + "," + std::to_string(y));
    ASSERT_EQ(pts.size(), 8u);
    EXPECT_EQ(pts[0], "470,280");
    EXPECT_EQ(pts[2], "270,80");
    EXPECT_EQ(x, 411);   // the last point, 315 degrees: 270.25 + 141.42, 280.25 + 141.42
    EXPECT_EQ(y, 421);
    // The point at an angle: the first passage; none gives -1.
    EXPECT_EQ(bb.Get_Draw_Pos_By_Degree(100, x, y), 3);
    EXPECT_EQ(x, 128);   // 135 degrees: 270.25 - 141.42
    EXPECT_EQ(bb.Get_Draw_Pos_By_Degree(350, x, y), -1);
    // Reference circles: the angle is truncated and taken modulo 360, keeping its sign.
    struct Ref { double angle; int kind; double x, y; };
    // Largest radius 1200 lands at 400, smallest 500 across the centre at -300.
    bb.dR2MaxRVal = 1200.7;
    bb.dR2MinRVal = 500;
    for (const Ref& r : {Ref{450, 0, 270, 80}, Ref{-90, 0, 270, 480}, Ref{0.9, 0, 470, 280}, Ref{180, 1, -129, 280},
                         Ref{720, 2, -29, 280}}) {
        double rx = 0, ry = 0;
        ASSERT_TRUE(bb.Get_Radius_Draw_Pos(r.angle, r.kind, rx, ry));
        EXPECT_DOUBLE_EQ(rx, r.x) << r.angle << " " << r.kind;
        EXPECT_DOUBLE_EQ(ry, r.y) << r.angle << " " << r.kind;
    }
    bb.dR2MinRVal = 0.5;   // truncates to 0: drawn on the centre
    double rx = 0, ry = 0;
    bb.Get_Radius_Draw_Pos(30, 2, rx, ry);
    EXPECT_DOUBLE_EQ(rx, 270);
    EXPECT_DOUBLE_EQ(ry, 280);

    // Zoom (an empty band is 5 wide), widening, moving.
    ASSERT_TRUE(bb.Calc_Zoom_Area(110, 120, 110, 220));
    EXPECT_DOUBLE_EQ(bb.dMinDrawX, -160.25);
    EXPECT_DOUBLE_EQ(bb.dMaxDrawX, -155.25);
    EXPECT_DOUBLE_EQ(bb.dMaxDrawY, 160.25);
    EXPECT_DOUBLE_EQ(bb.dMinDrawY, 60.25);
    bb.Show_All();
    ASSERT_TRUE(bb.Calc_DblClick_Zoom());
    EXPECT_NEAR(bb.dMinDrawX, -780, 1e-9);
    EXPECT_NEAR(bb.dMaxDrawY, 780, 1e-9);
    bb.dScale = 2;
    ASSERT_TRUE(bb.Calc_Move_Range(30, -30));
    EXPECT_NEAR(bb.dMinDrawX, -765, 1e-9);
    EXPECT_NEAR(bb.dMaxDrawX, 795, 1e-9);
    EXPECT_NEAR(bb.dMaxDrawY, 765, 1e-9);
}

TEST_F(BallBar, OnlineDrawingStartsCentredOnTheCircleAndTracksDeviations)
{
    bb.dDiffZoomRatio = 0.1;
    ASSERT_TRUE(bb.Setup_Online_Draw(5000, -2000, 1000, 240, 240, 0, 0, 240, 240));
    EXPECT_DOUBLE_EQ(bb.dRadius2, 100);
    EXPECT_DOUBLE_EQ(bb.dMaxDrawX, 120);
    EXPECT_DOUBLE_EQ(bb.dMinDrawY, -120);
    EXPECT_DOUBLE_EQ(bb.dScale, 1);
    EXPECT_TRUE(bb.bOnlineFirst);
    double ox = 0, oy = 0;
    bb.Get_Origin_Draw_Pos(ox, oy);
    double px = 0, py = 0;
    // On the nominal circle: dRadius2 x dScale from the centre's pixel.
    ASSERT_TRUE(bb.Online_calc_draw_pos(5000 + 600, -2000 + 800, px, py));
    EXPECT_NEAR(std::hypot(px - ox, py - oy), 100, 1e-9);
    EXPECT_EQ(bb.dOnlineMaxX, 5600);
    EXPECT_EQ(bb.dOnlineMinY, -1200);
    EXPECT_EQ(bb.dR2MaxRDiff, 0);
    bb.Online_calc_draw_pos(5000, -2000 + 1003, px, py);
    bb.Online_calc_draw_pos(5000 - 998, -2000, px, py);
    EXPECT_DOUBLE_EQ(bb.dR2MaxRDiff, 3);
    EXPECT_DOUBLE_EQ(bb.dR2MinRDiff, -2);
    EXPECT_DOUBLE_EQ(bb.dOnlineMinX, 4002);
    // On the centre itself: its pixel, not a division by zero.
    bb.Online_calc_draw_pos(5000, -2000, px, py);
    EXPECT_DOUBLE_EQ(px, ox);
    EXPECT_DOUBLE_EQ(py, oy);
    bb.Online_calc_draw_pos(NAN, 0, px, py);
    EXPECT_DOUBLE_EQ(px, ox);
}

} // namespace ballbar_tests
