// The ball-bar window's picture on recording canvases: the layout, the on-line step that
// reads only what both queues published (and wraps with the ring), the legend counter,
// the arrowhead records, the scale bar of a band without height, the point of a sample
// and the "Data point" table with a shorter set 1 and a capture without a sample rate.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "stream/CQueue_Short.h"
#include "Scope/Scope_BallBar_Plot.h"
#include "platform/Error.h"
#include "tests/Scope/plot_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

using namespace plot_rig;

namespace ballbar_plot_tests {

class BallBarPlot : public ::testing::Test {
protected:
    std::unique_ptr<CSCOPE_WORKER> worker = worker_with(4, 16);
    CSCOPE_CONTOUR_WORKER contour;
    Fake_Form form;
    Recording_Canvas image, background;
    CBallBar_Plot plot{image, background};

    void SetUp() override
    {
        form.worker = worker.get();
        form.contour = &contour;
        plot.pScopeForm = &form;
        plot.Calc_Draw_Rect(400, 300);
        for (int c = 0; c < 4; ++c) worker->Get_CH(c)->nSampleHZK = 2;
    }
    CSCP_CHITEM_II* ch(int c) { return worker->Get_CH(c); }
    // A computed set of n points, each at radius r0 + i (drawing offsets on the circle).
    static void fill_points(CCBALLBAR& s, int n, double r0)
    {
        s.Free_Arrays();
        s.pDrawX = new double[size_t(n)]();
        s.pDrawY = new double[size_t(n)]();
        s.pRadius = new double[size_t(n)]();
        s.pDegree = new double[size_t(n)]();
        for (int i = 0; i < n; ++i) {
            s.pRadius[i] = r0 + i;
            s.pDegree[i] = i * 10.0;
            s.pDrawX[i] = 100;
        }
        s.nPoints = n;
        s.dRadius1 = r0;
        s.nStart = 0;
        s.nEnd = n - 1;
        s.bCalculated = true;
    }
    int lines_in(int32_t colour) const
    {
        char want[16];
        std::snprintf(want, sizeof want, " %06X ", colour);
        int n = 0;
        for (const std::string& op : image.ops)
            if (op.rfind("line ", 0) == 0 && op.find(want) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(BallBarPlot, LayoutKeepsASquareWithTheLegendSpaceOnTheRight)
{
    struct Row {
        int w, h, side;
    } rows[] = {{400, 300, 160}, {300, 400, 60}, {540, 300, 260}, {150, 300, 1}, {60, 40, 1}};
    for (const Row& r : rows) {
        plot.Calc_Draw_Rect(r.w, r.h);
        EXPECT_EQ(plot.nDrawWidth, r.side) << r.w << "x" << r.h;
        EXPECT_EQ(plot.nDrawHeight, r.side);
        EXPECT_EQ(plot.rcDraw, (Scope_Rect{20, 20, 20 + r.side, 20 + r.side}));
        EXPECT_EQ(plot.rcImage, (Scope_Rect{0, 0, r.w, r.h}));
        EXPECT_EQ(image.Width(), r.w);
        EXPECT_EQ(background.Height(), r.h);
    }
}

TEST_F(BallBarPlot, OnlineStepReadsOnlyWhatBothQueuesPublishedAndWrapsWithTheRing)
{
    CCBALLBAR& s = plot.BallBar_Set1;
    s.pCH_X = ch(0);
    s.pCH_Y = ch(1);
    s.bUsed = true;
    s.dDiffZoomRatio = 1;
    s.Setup_Online_Draw(0, 0, 100, plot.nDrawWidth, plot.nDrawHeight, 20, 20, 270, 270);
    for (int i = 0; i < 10; ++i) ch(0)->DataQue->Push(100 + i);
    for (int i = 0; i < 6; ++i) ch(1)->DataQue->Push(i);

    const int64_t before = CBallBar_Plot::nOnlineDrawCount;
    plot.DrawBallBar_Online(10);
    // Y has published 6 slots: the other 4 X samples wait for the next notice.
    EXPECT_EQ(s.nOnlineQuePos, 6);
    EXPECT_EQ(lines_in(plot.Colors.Line1), 5);   // the first sample only moves the pen
    EXPECT_EQ(CBallBar_Plot::nOnlineDrawCount, before + 1);
    ASSERT_EQ(plot.vecOnlineSegs.size(), 1u);

    for (int i = 6; i < 10; ++i) ch(1)->DataQue->Push(i);
    image.ops.clear();
    plot.DrawBallBar_Online(4);
    EXPECT_EQ(s.nOnlineQuePos, 10);
    EXPECT_EQ(lines_in(plot.Colors.Line1), 4);
    ASSERT_EQ(plot.vecOnlineSegs.size(), 1u);

    // Ten more samples in a ring of 16: the read position wraps to slot 4.
    for (int i = 0; i < 10; ++i) {
        ch(0)->DataQue->Push(200 + i);
        ch(1)->DataQue->Push(i);
    }
    plot.DrawBallBar_Online(10);
    EXPECT_EQ(s.nOnlineQuePos, 4);

    // Two samples: the counter and legend still move on, but no arrowhead is recorded.
    for (int i = 0; i < 2; ++i) {
        ch(0)->DataQue->Push(0);
        ch(1)->DataQue->Push(0);
    }
    plot.DrawBallBar_Online(2);
    EXPECT_TRUE(plot.vecOnlineSegs.empty());
    EXPECT_EQ(CBallBar_Plot::nOnlineDrawCount, before + 4);
    bool legend = false;
    for (const std::string& op : image.ops)
        legend |= op.find("[Set#1]  (  " + std::to_string(before + 4) + "  ) ") != std::string::npos;
    EXPECT_TRUE(legend);

    // Without a linked scope window nothing is read, drawn or counted.
    plot.pScopeForm = nullptr;
    image.ops.clear();
    plot.DrawBallBar_Online(5);
    EXPECT_TRUE(image.ops.empty());
    EXPECT_EQ(CBallBar_Plot::nOnlineDrawCount, before + 4);
}

TEST_F(BallBarPlot, ScaleBarNeedsADeviationBandOfSomeHeight)
{
    const std::regex bar(R"(.* -?\d+\.\d{3} um$)");
    struct Row {
        double lo, hi;
        int bars;
    } rows[] = {{0, 0, 0}, {-50, 50, 1}};
    for (const Row& r : rows) {
        CCBALLBAR& s = plot.BallBar_Set1;
        fill_points(s, 8, 10000);
        s.pCH_X = ch(0);
        s.pCH_Y = ch(1);
        s.bUsed = true;
        s.dRadius2 = 500;
        s.dR2MinRDiff = r.lo;
        s.dR2MaxRDiff = r.hi;
        s.dMaxDrawX = s.dMaxDrawY = 700;
        s.dMinDrawX = s.dMinDrawY = -700;
        image.ops.clear();
        plot.DrawBallBar();
        int n = 0;
        for (const std::string& op : image.ops)
            if (op.rfind("text ", 0) == 0 && std::regex_match(op, bar)) ++n;
        EXPECT_EQ(n, r.bars) << r.lo << " " << r.hi;
    }
}

TEST_F(BallBarPlot, CurvesAndTheNominalCircleAreTwoPixelsWideOnLineToo)
{
    CCBALLBAR& s = plot.BallBar_Set1;
    fill_points(s, 36, 10000);
    for (int i = 0; i < 36; ++i) {
        s.pDrawX[i] = 400 * std::cos(i * M_PI / 18);
        s.pDrawY[i] = 400 * std::sin(i * M_PI / 18);
    }
    s.pCH_X = ch(0);
    s.pCH_Y = ch(1);
    s.bUsed = true;
    s.dDiffZoomRatio = 1;
    s.dRadius2 = 400;
    s.dR2MinRDiff = -20;
    s.dR2MaxRDiff = 20;
    s.dMaxDrawX = s.dMaxDrawY = 700;
    s.dMinDrawX = s.dMinDrawY = -700;
    s.nClockDir = 1;
    plot.DrawBallBar();
    // Every line and arc by what it draws: colour and style, and whether it is wide.
    struct Row {
        const char* what;
        std::regex op;
        bool wide;
    } rows[] = {
        {"curve", std::regex(R"(line .* FF00FF solid w2)"), true},
        {"start and end marks", std::regex(R"(line .* FF00FF dot)"), false},
        {"grid", std::regex(R"(line .* 000000 dot)"), false},
        {"direction arrowhead", std::regex(R"(line .* 000000 solid w2)"), true},
        {"ruler", std::regex(R"(line .* 008000 dash)"), false},
        {"scale bar", std::regex(R"(line .* 008000 solid)"), false},
    };
    for (const Row& r : rows) {
        int n = 0;
        for (const std::string& op : image.ops)
            if (std::regex_match(op, r.op)) ++n;
        EXPECT_GT(n, 0) << r.what;
    }
    // The curve has no thin line, the marks and grid no wide one.
    for (const std::string& op : image.ops) {
        if (op.rfind("line ", 0) != 0) continue;
        const bool wide = op.size() > 3 && op.compare(op.size() - 3, 3, " w2") == 0;
        if (op.find(" FF00FF solid") != std::string::npos) {
            EXPECT_TRUE(wide) << op;
        }
        if (op.find(" dot") != std::string::npos || op.find(" dash") != std::string::npos) {
            EXPECT_FALSE(wide) << op;
        }
    }
    // Arcs: the nominal circle wide, the two deviation rings thin, the direction arc wide.
    const std::vector<std::string> arcs = image.with("arc");
    ASSERT_EQ(arcs.size(), 4u);
    EXPECT_TRUE(arcs[0].ends_with(" w2")) << arcs[0];
    EXPECT_FALSE(arcs[1].ends_with(" w2")) << arcs[1];
    EXPECT_FALSE(arcs[2].ends_with(" w2")) << arcs[2];
    EXPECT_TRUE(arcs[3].ends_with(" w2")) << arcs[3];

    // A thin drawing last (the base line), then a live step: its curve is wide all the
    // same, and so are the arrowheads along it.
    plot.Draw_Base_Degree_Line();
    image.width = 1;
    s.Setup_Online_Draw(0, 0, 400, plot.nDrawWidth, plot.nDrawHeight, 20, 20, 270, 270);
    for (int i = 0; i < 8; ++i) {
        ch(0)->DataQue->Push(400 * std::cos(i * 0.2));
        ch(1)->DataQue->Push(400 * std::sin(i * 0.2));
    }
    image.ops.clear();
    plot.DrawBallBar_Online(8);
    int curve = 0;
    for (const std::string& op : image.with("line")) {
        EXPECT_TRUE(op.ends_with(" w2")) << op;
        curve += op.find(" FF00FF solid") != std::string::npos;
    }
    EXPECT_EQ(curve, 7);
    EXPECT_EQ(image.with("line").size(), 7u + 2u) << "the curve and one arrowhead of two strokes";
}

TEST_F(BallBarPlot, MarksCurvesRingsEraseAndDirectionByWhatTheSetHolds)
{
    struct Row {
        const char* what;
        int points;          // 0: range bound, no curve computed
        bool same_pixel;     // every point on one pixel
        bool erase;
        int32_t direction;
        int curve_lines;
        bool marks;          // "Start" and "End"
        const char* turn;    // the direction symbol's text
    } rows[] = {
        {"a curve", 12, false, true, 1, 11, true, "CW"},
        {"one point", 1, false, true, 2, 0, true, "CCW"},
        {"points on one pixel", 6, true, true, -1, 0, true, "CCW"},
        {"no curve yet", 0, false, true, 1, 0, false, "CW"},
        {"erase outside off", 12, false, false, -1, 11, true, "CCW"},
    };
    for (const Row& r : rows) {
        CCBALLBAR& s = plot.BallBar_Set1;
        fill_points(s, std::max(r.points, 1), 10000);
        for (int i = 0; i < s.nPoints; ++i) {
            s.pDrawX[i] = r.same_pixel ? 100 : 400 * std::cos(i * 0.5);
            s.pDrawY[i] = r.same_pixel ? 0 : 400 * std::sin(i * 0.5);
        }
        s.bCalculated = r.points > 0;
        s.nEnd = 50;   // the range is bound in every case
        s.pCH_X = ch(0);
        s.pCH_Y = ch(1);
        s.bUsed = true;
        s.dRadius2 = 400;
        s.dR2MinRDiff = -20;
        s.dR2MaxRDiff = 20;
        s.dMaxDrawX = s.dMaxDrawY = 700;
        s.dMinDrawX = s.dMinDrawY = -700;
        s.nClockDir = r.direction;
        plot.bEraseOutside = r.erase;
        image.ops.clear();
        plot.DrawBallBar();
        int curve = 0;
        for (const std::string& op : image.with("line"))
            curve += op.find(" FF00FF solid") != std::string::npos;
        EXPECT_EQ(curve, r.curve_lines) << r.what;
        std::vector<std::string> start, end;
        bool legend = false, turn = false;
        for (const std::string& op : image.with("text")) {
            if (op.ends_with(" Start")) start.push_back(op.substr(0, op.find(' ', 5)));
            if (op.ends_with(" End")) end.push_back(op.substr(0, op.find(' ', 5)));
            legend |= op.ends_with(" [Set#1] ");
            turn |= op.ends_with(std::string(" ") + r.turn);
        }
        EXPECT_EQ(start.size(), r.marks ? 1u : 0u) << r.what;
        EXPECT_EQ(end.size(), r.marks ? 1u : 0u) << r.what;
        if (r.points == 1 && r.marks) {
            // One point: the path ends where it starts, so "End" is written one text line
            // (the 8-point font's height) below "Start" rather than over it.
            int sx = 0, sy = 0, ex = 0, ey = 0;
            ASSERT_EQ(std::sscanf(start[0].c_str(), "text %d,%d", &sx, &sy), 2);
            ASSERT_EQ(std::sscanf(end[0].c_str(), "text %d,%d", &ex, &ey), 2);
            EXPECT_EQ(ex, sx);
            EXPECT_EQ(ey, sy + 12);
        }
        // Circles, rings and the legend are there with or without a curve.
        EXPECT_EQ(image.with("arc").size(), 4u) << r.what;
        EXPECT_TRUE(legend) << r.what;
        EXPECT_TRUE(turn) << r.what << ": " << r.turn;
        // Erasing outside fills the four borders round the square in the background colour.
        int borders = 0;
        for (const std::string& op : image.with("fill"))
            borders += op.ends_with(" FFFFFF") && op != "fill 0,0,400,300 FFFFFF" && op != "fill 20,20,180,180 FFFFFF";
        EXPECT_EQ(borders, r.erase ? 4 : 0) << r.what;
    }
}

TEST_F(BallBarPlot, PointOfASampleFollowsTheDecimationAndRefusesSamplesOutside)
{
    CCBALLBAR& s = plot.BallBar_Set1;
    fill_points(s, 10, 1000);
    s.pCH_X = ch(0);
    s.pCH_Y = ch(1);
    s.nStep = 4;
    s.nStart = 1000;
    s.nEnd = 1036;
    EXPECT_EQ(plot.Show_Point(1009), 2);
    EXPECT_EQ(plot.nCursorIndex, 2);
    EXPECT_DOUBLE_EQ(plot.dCursorDegree, 20.0);
    for (int a : {999, 1037}) {
        try {
            plot.Show_Point(a);
            ADD_FAILURE() << a << " was shown";
        } catch (const platform::app_error& e) {
            EXPECT_STREQ(e.what(), "Data index is out of range!");
        }
    }
    // A range bound again after the evaluation reaches past the points: refused too.
    s.nEnd = 5000;
    EXPECT_THROW(plot.Show_Point(4000), platform::app_error);
}

TEST_F(BallBarPlot, DataPointTableWithAShorterSetOneAndNoSampleRate)
{
    CCBALLBAR& a = plot.BallBar_Set1;
    CCBALLBAR& b = plot.BallBar_Set2;
    fill_points(a, 5, 1000);
    fill_points(b, 10, 2000);
    a.pCH_X = b.pCH_X = ch(0);
    a.pCH_Y = b.pCH_Y = ch(1);
    plot.nBaseIndex = 1;
    const auto g = plot.Point_Table({3, 7, 0});
    ASSERT_EQ(g.size(), 13u);
    ASSERT_EQ(g[1].size(), 5u);
    // Point 3: both sets hold it.
    EXPECT_EQ(g[1][0], "#01");
    EXPECT_EQ(g[1][1], "1.5000ms");   // (start 0 + 3) / 2 samples a millisecond
    EXPECT_EQ(g[2][1], "(30.00\u309C)");
    EXPECT_EQ(g[1][3], "1003.0000 um");
    EXPECT_EQ(g[2][3], "2.0000 um");   // against the base point 1
    EXPECT_EQ(g[3][3], "3.0000 um");
    EXPECT_EQ(g[4][2], "Set2-Set1");
    EXPECT_EQ(g[4][4], "1000.0000 um");
    // Point 7: set 1 has only 5, so its cells and the difference show "--".
    EXPECT_EQ(g[5][3], "--");
    EXPECT_EQ(g[7][3], "--");
    EXPECT_EQ(g[5][4], "2007.0000 um");
    EXPECT_EQ(g[8][4], "--");
    EXPECT_EQ(g[6][1], "--");
    // Point 0 is shown like a missing one.
    EXPECT_EQ(g[9][3], "--");
    EXPECT_EQ(g[9][4], "--");
    EXPECT_EQ(g[12][4], "");

    // Without a sample rate no time can be given, and the time text reads "--(ms)".
    ch(0)->nSampleHZK = 0;
    EXPECT_EQ(plot.Point_Table({3})[1][1], "--");
    plot.nCursorIndex = 3;
    image.ops.clear();
    plot.Draw_Degree_Texts();
    ASSERT_EQ(image.ops.size(), 3u);
    EXPECT_NE(image.ops[2].find(" --(ms)"), std::string::npos) << image.ops[2];
    ch(0)->nSampleHZK = 2;
    image.ops.clear();
    plot.Draw_Degree_Texts();
    EXPECT_NE(image.ops[2].find("Base=  0.5000(ms), Diff=  1.0000(ms)"), std::string::npos) << image.ops[2];
}

} // namespace ballbar_plot_tests
