// The contour difference: errors against straight reference paths (horizontal, vertical,
// a path slower than one unit per millisecond along X), the lead-in, the samples per
// millisecond below 1, the shown ranges, the point walk and the zoom.
#include "Scope/Scope_ds_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// n points: reference A(i) and measured B(i) from the two functions.
void fill(SCOPE_CONTOUR_DIFF& d, int n, const std::function<std::pair<double, double>(int)>& a,
          const std::function<std::pair<double, double>(int)>& b)
{
    ASSERT_TRUE(d.Create_Arrays(n));
    for (int i = 0; i < n; ++i) ASSERT_TRUE(d.Set_Point(i, a(i).first, b(i).first, a(i).second, b(i).second));
}

TEST(ContourDiff, ErrorsAgainstStraightPathsAndTheirEnlargedPoints)
{
    struct Case {
        const char* name;
        std::function<std::pair<double, double>(int)> a, b;
        double ec, ex_minus_bx, ey_minus_by;
    };
    const Case cases[] = {
        {"on the path", [](int i) { return std::pair{2.0 * i, 0.5 * i}; }, [](int i) { return std::pair{2.0 * i, 0.5 * i}; },
         0, 0, 0},
        {"above y = 0", [](int i) { return std::pair{1.0 * i, 0.0}; }, [](int i) { return std::pair{1.0 * i, 0.5}; }, 0.5, 0,
         50},
        {"below y = 0", [](int i) { return std::pair{1.0 * i, 0.0}; }, [](int i) { return std::pair{1.0 * i, -0.25}; }, -0.25,
         0, -25},
        {"right of x = 10", [](int i) { return std::pair{10.0, 1.0 * i}; }, [](int i) { return std::pair{10.4, 1.0 * i}; }, 0.4,
         -40, 0},
        // Slower than one unit per step along X: taken as vertical, whatever its slope; the
        // line runs through the sample where the distance grew again, half a unit back.
        {"slow along X", [](int i) { return std::pair{0.5 * i, 3.0 * i}; }, [](int i) { return std::pair{0.5 * i + 1, 3.0 * i}; },
         1.5, -150, 0},
    };
    for (const Case& c : cases) {
        SCOPE_CONTOUR_DIFF d;
        fill(d, 40, c.a, c.b);
        ASSERT_TRUE(d.Calc_Diff(100, 1));
        EXPECT_TRUE(d.bCalculated);
        for (int j = 2; j < 40; ++j) {
            EXPECT_NEAR(d.Ec_sim[j], c.ec, 1e-12) << c.name << " " << j;
            EXPECT_NEAR(d.enlarge_PX1r[j] - d.pAxisX_B[j], c.ex_minus_bx, 1e-9) << c.name << " " << j;
            EXPECT_NEAR(d.enlarge_PY1r[j] - d.pAxisY_B[j], c.ey_minus_by, 1e-9) << c.name << " " << j;
        }
        // The lead-in (2k - 1 points) takes the measured point unchanged.
        EXPECT_EQ(d.Ec_sim[0], 0);
        EXPECT_EQ(d.enlarge_PX1r[0], d.pAxisX_B[0]);
        EXPECT_EQ(d.nDrawEnd, 39);
    }
}

TEST(ContourDiff, EveryKthPointIsComputedAndItsFollowersShareTheResult)
{
    SCOPE_CONTOUR_DIFF d;
    fill(d, 23, [](int i) { return std::pair{1.0 * i, 0.0}; }, [](int i) { return std::pair{1.0 * i, 0.01 * i}; });
    ASSERT_TRUE(d.Calc_Diff(10, 4));
    for (int j = 0; j < 7; ++j) EXPECT_EQ(d.Ec_sim[j], 0) << j;   // lead-in 2k - 1
    for (int j = 7; j < 23; ++j) EXPECT_NEAR(d.Ec_sim[j], 0.01 * (7 + (j - 7) / 4 * 4), 1e-12) << j;
    EXPECT_NE(d.pShortestPos[7], 0);
    EXPECT_EQ(d.pShortestPos[8], 0);
    // Fewer points than the lead-in: every enlarged point is the measured point.
    SCOPE_CONTOUR_DIFF few;
    fill(few, 5, [](int i) { return std::pair{1.0 * i, 0.0}; }, [](int i) { return std::pair{1.0 * i, 3.0}; });
    ASSERT_TRUE(few.Calc_Diff(100, 4));
    for (int j = 0; j < 5; ++j) EXPECT_EQ(few.enlarge_PY1r[j], 3.0);
}

TEST(ContourDiff, RefusesWhatWouldReadOutsideItsArrays)
{
    SCOPE_CONTOUR_DIFF d;
    EXPECT_FALSE(d.Create_Arrays(-1));
    fill(d, 10, [](int i) { return std::pair{1.0 * i, 0.0}; }, [](int i) { return std::pair{1.0 * i, 1.0}; });
    EXPECT_FALSE(d.Set_Point(10, 1, 1, 1, 1));   // "Error index!"
    EXPECT_FALSE(d.Set_Point(-1, 1, 1, 1, 1));
    // Below one sample per millisecond nothing is computed.
    for (int k : {0, -3}) {
        EXPECT_FALSE(d.Calc_Diff(100, k));
        EXPECT_FALSE(d.bCalculated);
        EXPECT_EQ(d.enlarge_PY1r[5], 0);
    }
    int x = 0, y = 0;
    EXPECT_FALSE(d.Get_Fisrt_Draw_Pos(x, y));   // before a calculation
    EXPECT_FALSE(d.Get_Next_Draw_Pos(x, y));
    ASSERT_TRUE(d.Find_Max_Min(false));
    EXPECT_EQ(d.dMaxX, 1.0);
    EXPECT_EQ(d.dMinY, 0.0);
    // No points at all: the same answers after a calculation.
    SCOPE_CONTOUR_DIFF empty;
    ASSERT_TRUE(empty.Create_Arrays(0));
    ASSERT_TRUE(empty.Calc_Diff(100, 1));
    EXPECT_FALSE(empty.Get_Fisrt_Draw_Pos(x, y));
    ASSERT_TRUE(empty.Find_Max_Min(true));
    EXPECT_EQ(empty.dMaxY, 1.0);
    // Huge k: only the lead-in, no overflow.
    ASSERT_TRUE(d.Calc_Diff(100, std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(d.enlarge_PY1r[9], 1.0);
}

TEST(ContourDiff, ShownRangesWalkAndZoom)
{
    SCOPE_CONTOUR_DIFF d;
    fill(d, 11, [](int i) { return std::pair{10.0 * i, 0.0}; }, [](int i) { return std::pair{10.0 * i, i % 2 ? 0.2 : -0.2}; });
    ASSERT_TRUE(d.Calc_Diff(100, 1));
    ASSERT_TRUE(d.Find_Max_Min(false));
    EXPECT_DOUBLE_EQ(d.dMinX, 0);
    EXPECT_DOUBLE_EQ(d.dMaxX, 100);
    EXPECT_NEAR(d.dMaxY, 20.2, 1e-9);
    EXPECT_NEAR(d.dMinY, -20.2, 1e-9);
    ASSERT_TRUE(d.Find_Max_Min(true));   // square: half of the larger span x 1.1 about each middle
    EXPECT_NEAR(d.dMinX, -5, 1e-9);
    EXPECT_NEAR(d.dMaxX, 105, 1e-9);
    EXPECT_NEAR(d.dMaxY, 55, 1e-9);
    ASSERT_TRUE(d.Set_Max_Min(100, 0, 50, -50));
    ASSERT_TRUE(d.Calculate_d_X_d_Y(10, 20, 109, 119));   // 100 pixels for 100 units
    EXPECT_DOUBLE_EQ(d.d_X, 1.0);
    int x = 0, y = 0;
    ASSERT_TRUE(d.Get_Fisrt_Draw_Pos(x, y));
    EXPECT_EQ(x, 10);   // the lead-in point (0, -0.2): y 20 + 50.2
    EXPECT_EQ(y, 70);
    ASSERT_TRUE(d.Get_Next_Draw_Pos(x, y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 49);   // (10, 20.2): 29.8 below the top
    int walked = 2;
    while (d.Get_Next_Draw_Pos(x, y)) ++walked;
    EXPECT_EQ(walked, 11);
    // A point off the plot is clamped only at the walk's start.
    ASSERT_TRUE(d.Set_Max_Min(100, 50, 50, -50));
    ASSERT_TRUE(d.Get_Fisrt_Draw_Pos(x, y));
    EXPECT_EQ(x, 10);
    // Zoom: an inverted band gives ranges 5 wide; widening triples about the centre.
    ASSERT_TRUE(d.Set_Max_Min(2, 0, 2, 0));
    ASSERT_TRUE(d.Calc_ZoomIn_Area());
    EXPECT_EQ(d.dMinX, -2);
    EXPECT_EQ(d.dMaxX, 4);
    ASSERT_TRUE(d.Set_Max_Min(100, 0, 50, -50));
    ASSERT_TRUE(d.Calculate_d_X_d_Y(10, 20, 109, 119));
    ASSERT_TRUE(d.Calc_Draw_Area(60, 70, 30, 40));
    EXPECT_DOUBLE_EQ(d.dMinX, 50);
    EXPECT_DOUBLE_EQ(d.dMaxX, 55);
    EXPECT_DOUBLE_EQ(d.dMinY, 30);
    EXPECT_DOUBLE_EQ(d.dMaxY, 35);
    // A zero span counts as 1.
    ASSERT_TRUE(d.Set_Max_Min(3, 3, 7, 7));
    ASSERT_TRUE(d.Calculate_d_X_d_Y(0, 0, 99, 99));
    EXPECT_DOUBLE_EQ(d.d_X, 100);
}

} // namespace
