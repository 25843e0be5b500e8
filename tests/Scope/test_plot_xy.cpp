// The X-Y chart set and the X-Y plot on a recording canvas: ranges from times, shown
// ranges, scales, the point walk and its bounds, the reverse mapping, zoom, the restarts
// of on-line drawing; the plot's angle read-out, rubber band, grid, full and on-line
// drawing (strokes, arrows, new lines, wide steps, a set short of samples, a Y queue that
// lags), the scale labels, the contour marker and the cursor line; and the contour
// worker's readiness and marker position.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/Scope_Label_Width.h"
#include "Scope/Scope_graph_xy.h"
#include "app/ErrMsg.h"
#include "tests/Scope/plot_rig.h"
#include "tests/support/Recording_Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace plot_rig;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

namespace xy_plot_tests {

// A line as the recording canvas writes it.
std::string line(int x1, int y1, int x2, int y2, int32_t colour, const char* style = "solid")
{
    return Recording_Canvas::fmt("line %d,%d-%d,%d %06X ", x1, y1, x2, y2, colour) + style;
}

// The pane lines without their time stamps.
std::vector<std::string> pane_texts(const testsupport::Recording_Ui& ui)
{
    std::vector<std::string> out;
    for (const auto& l : ui.pane) out.push_back(l.substr(l.find("]:") + 2));
    return out;
}

class XYChart : public Plot_Test {
protected:
    testsupport::Recording_Ui ui;
    std::unique_ptr<CSCOPE_WORKER> worker = worker_with(2, 64);
    CCXYCHART set;

    // Both channels with the given samples, the whole range linked and shown.
    void link(const std::vector<double>& xs, const std::vector<double>& ys)
    {
        for (double v : xs) worker->Get_CH(0)->DataQue->Push(v);
        for (double v : ys) worker->Get_CH(1)->DataQue->Push(v);
        set.pCH_X = worker->Get_CH(0);
        set.pCH_Y = worker->Get_CH(1);
        set.bLinked = set.bShow = true;
        set.x_start = set.y_start = 0;
        set.x_end = int32_t(xs.size()) - 1;
        set.y_end = int32_t(ys.size()) - 1;
    }
    // Every point of one walk, "x,y".
    std::vector<std::string> walk()
    {
        std::vector<std::string> out;
        int32_t x = 0, y = 0;
        for (bool more = set.Get_Fisrt_Draw_Pos(x, y); more; more = set.Get_Next_Draw_Pos(x, y))
            out.push_back(std::to_string(x) + "," + std::to_string(y));
        return out;
    }
};

TEST_F(XYChart, ConstructionAndResetKeepTheDocumentedFields)
{
    EXPECT_FALSE(set.bShow);
    EXPECT_TRUE(set.bOnlineReady);
    EXPECT_TRUE(set.bFirstDrawPT);
    EXPECT_TRUE(set.bDrawArrow);
    EXPECT_EQ(set.nOnlineBatch, 1000);
    EXPECT_EQ(set.dMaxXF, -2.0);
    EXPECT_EQ(set.dMinXF, -1.0);
    EXPECT_EQ(set.dMaxYF, 32767.0);
    EXPECT_EQ(set.dMinYF, -32768.0);
    link({1, 2}, {3, 4});
    set.clrLine = 0x123456;
    set.y_end = 7;
    set.nQueAbsPos = 9;
    set.Reset();
    EXPECT_FALSE(set.bLinked);
    EXPECT_EQ(set.pCH_X, nullptr);
    EXPECT_EQ(set.x_end, 0);
    // The Y range, the show flag, the colour and the on-line fields stay.
    EXPECT_EQ(set.y_end, 7);
    EXPECT_TRUE(set.bShow);
    EXPECT_EQ(set.clrLine, 0x123456);
    EXPECT_EQ(set.nQueAbsPos, 9);
}

TEST_F(XYChart, RangesFromTimesAreCutToTheSamples)
{
    for (int k = 0; k < 40; ++k) {
        worker->Get_CH(0)->DataQue->Push(k);
        worker->Get_CH(1)->DataQue->Push(k);
    }
    worker->Get_CH(0)->ScpType = 202;   // 8000 Hz
    worker->Get_CH(1)->ScpType = 202;
    struct Case { double start, end; int32_t first, last; };
    set.pCH_X = worker->Get_CH(0);
    set.pCH_Y = worker->Get_CH(1);
    for (const Case& c : {Case{0, 10000, 0, 39}, Case{1, 2, 8, 16}, Case{-3, -1, 0, 0}, Case{0.2, 0.3, 1, 2},
                          Case{100, 200, 800, 39}}) {   // a start beyond the samples stays as computed
        ASSERT_TRUE(set.Set_X_StartEnd_by_ms(c.start, c.end));
        ASSERT_TRUE(set.Set_Y_StartEnd_by_ms(c.start, c.end));
        EXPECT_EQ(set.x_start, c.first) << c.start;
        EXPECT_EQ(set.x_end, c.last) << c.end;
        EXPECT_EQ(set.y_start, c.first) << c.start;
        EXPECT_EQ(set.y_end, c.last) << c.end;
    }
    // The walk and the shown ranges treat that start as no data.
    ASSERT_TRUE(set.FindMaxMin(false));
    EXPECT_EQ(set.dMaxX, 1.0);
    EXPECT_EQ(set.dMinY, 0.0);
    EXPECT_TRUE(walk().empty());
    worker->Get_CH(1)->ScpType = 9999;
    EXPECT_FALSE(set.Set_Y_StartEnd_by_ms(0, 1));
    set.pCH_X = nullptr;
    EXPECT_FALSE(set.Set_X_StartEnd_by_ms(0, 1));
    EXPECT_THAT(pane_texts(ui), ElementsAre("Get_Fisrt_Draw_Pos() failed! :Data index is out of range!",
                                            "Set_Y_StartEnd_by_ms() failed! :Get scope rate HZ failed!",
                                            "Set_X_StartEnd_by_ms() failed! :CH-X is NULL!"));
}

TEST_F(XYChart, ShownRangesScalesAndZoom)
{
    // Without channels (or with a queue without buffer) the ranges are 0..1.
    ASSERT_TRUE(set.FindMaxMin(true));
    EXPECT_EQ(set.dMaxX, 1.0);
    EXPECT_EQ(set.dMaxY, 1.0);
    EXPECT_TRUE(walk().empty());
    EXPECT_THAT(pane_texts(ui), ElementsAre("Get_Fisrt_Draw_Pos() failed! :CH is NULL!"));

    link({0, 10, 5, 2}, {100, 104, 101, 103});
    ASSERT_TRUE(set.FindMaxMin(false));
    EXPECT_EQ(set.dMinX, 0);
    EXPECT_EQ(set.dMaxX, 10);
    EXPECT_EQ(set.dMinY, 100);
    EXPECT_EQ(set.dMaxY, 104);
    ASSERT_TRUE(set.FindMaxMin(true));
    EXPECT_DOUBLE_EQ(set.dMinX, -0.5);
    EXPECT_DOUBLE_EQ(set.dMaxX, 10.5);
    EXPECT_DOUBLE_EQ(set.dMinY, 96.5);
    EXPECT_DOUBLE_EQ(set.dMaxY, 107.5);
    // One span for both axes; a zero span counts as 1.
    ASSERT_TRUE(set.Calculate_d_X_d_Y(220, 110, 10, 20, 230, 130));
    EXPECT_DOUBLE_EQ(set.d_X, 20);
    EXPECT_DOUBLE_EQ(set.d_Y, 10);
    EXPECT_EQ(set.rcDraw, (Scope_Rect{10, 20, 230, 130}));
    set.Set_Max_Min(3, 3, 7, 7);
    set.Calculate_d_X_d_Y(100, 100, 0, 0, 100, 100);
    EXPECT_EQ(set.d_X, 100);

    // Widening and the rubber band (an empty band gives 5 units).
    set.Set_Max_Min(1, -1, 4, 2);
    set.Calc_ZoomIn_Area();
    EXPECT_EQ(set.dMinX, -3);
    EXPECT_EQ(set.dMaxX, 3);
    EXPECT_EQ(set.dMinY, 0);
    EXPECT_EQ(set.dMaxY, 6);
    set.Set_Max_Min(100, 0, 100, 0);
    set.Calculate_d_X_d_Y(100, 100, 0, 0, 100, 100);
    set.set_id = 2;
    ASSERT_TRUE(set.Calc_Draw_Area(20, 10, 20, 30));
    EXPECT_EQ(set.dMinX, 20);
    EXPECT_EQ(set.dMaxX, 25);
    EXPECT_EQ(set.dMaxY, 90);
    EXPECT_EQ(set.dMinY, 70);
    ASSERT_TRUE(set.Calc_Draw_Area(0, 50, 10, 50));
    EXPECT_EQ(set.dMaxY, set.dMinY + 5);
    EXPECT_THAT(pane_texts(ui).at(1), "CCXYCHART::Calc_Draw_Area():set_id=2, (dMaxX, dMinX) X=(25.000000, 20.000000), "
                                      "Y(90.000000, 70.000000)");
}

TEST_F(XYChart, ThePointWalkEndsAtEitherRangeOrQueue)
{
    struct Case { const char* name; int32_t x_start, x_end, y_start, y_end; std::vector<std::string> points; };
    link({0, 1, 2, 3, 4}, {0, 1, 2, 3});
    set.Set_Max_Min(10, 0, 10, 0);
    set.Calculate_d_X_d_Y(100, 100, 0, 0, 100, 100);
    const Case cases[] = {
        {"one sample", 2, 2, 2, 2, {"20,80"}},
        {"Y shorter", 0, 4, 1, 2, {"0,90", "10,80"}},
        {"X end beyond its queue", 1, 50, 0, 50, {"10,100", "20,90", "30,80", "40,70"}},
        {"Y queue ends first", 0, 4, 0, 4, {"0,100", "10,90", "20,80", "30,70"}},
    };
    for (const Case& c : cases) {
        set.x_start = c.x_start;
        set.x_end = c.x_end;
        set.y_start = c.y_start;
        set.y_end = c.y_end;
        EXPECT_EQ(walk(), c.points) << c.name;
        EXPECT_TRUE(set.bDrawn) << c.name;
    }
    // The first point is clamped to the rectangle, the later ones are not.
    set.Set_Max_Min(10, 2, 10, 0);
    set.x_start = set.y_start = 0;
    EXPECT_EQ(walk().front(), "0,100");
    EXPECT_EQ(walk().at(1), "-10,90");
}

TEST_F(XYChart, ValuesAtAPixelOnlyAfterACompleteWalkOfAShownSet)
{
    link({0, 5, 10}, {0, 5, 10});
    set.Set_Max_Min(10, 0, 10, 0);
    set.Calculate_d_X_d_Y(100, 100, 20, 30, 120, 130);
    int32_t vx = -1, vy = -1;
    EXPECT_FALSE(set.Get_Value_By_Pos(50, 50, vx, vy));   // no walk yet
    int32_t x = 0, y = 0;
    ASSERT_TRUE(set.Get_Fisrt_Draw_Pos(x, y));
    EXPECT_FALSE(set.Get_Value_By_Pos(50, 50, vx, vy));   // walk not complete
    while (set.Get_Next_Draw_Pos(x, y)) {}
    struct Case { int32_t px, py; bool ok; int32_t vx, vy; };
    for (const Case& c : {Case{20, 30, true, 0, 10}, Case{120, 130, true, 10, 0}, Case{75, 81, true, 5, 4},
                          Case{19, 50, false, 0, 0}, Case{50, 131, false, 0, 0}}) {
        vx = vy = -1;
        EXPECT_EQ(set.Get_Value_By_Pos(c.px, c.py, vx, vy), c.ok) << c.px << "," << c.py;
        if (c.ok) {
            EXPECT_EQ(vx, c.vx) << c.px;
            EXPECT_EQ(vy, c.vy) << c.py;
        }
    }
    set.bShow = false;
    EXPECT_FALSE(set.Get_Value_By_Pos(50, 50, vx, vy));
    // A zero scale gives the saturated lowest value, not undefined behaviour.
    set.bShow = true;
    set.d_X = 0;
    ASSERT_TRUE(set.Get_Value_By_Pos(20, 50, vx, vy));
    EXPECT_EQ(vx, std::numeric_limits<int32_t>::min());
}

TEST_F(XYChart, OnlineRestartsAndNewPointCounts)
{
    link({}, {});
    set.Setup_Online_Draw(100, 100, 0, 0, 100, 100, 50, -50, 20, -20);
    EXPECT_EQ(set.dMaxX, 50);
    EXPECT_EQ(set.dMinY, -20);
    EXPECT_DOUBLE_EQ(set.d_X, 1.0);
    EXPECT_EQ(set.nQueAbsPos, 0);
    EXPECT_LT(set.dMaxXF, set.dMinXF);
    // Has_New_Points counts from nQueAbsPos to the write index, wrapping at the capacity.
    CQueue_Short& q = *worker->Get_CH(0)->DataQue;
    for (int k = 0; k < 10; ++k) q.Push(k);
    struct Case { int32_t pos, n; bool more; };
    for (const Case& c : {Case{0, 10, true}, Case{0, 11, false}, Case{10, 1, false}, Case{11, 63, true},
                          Case{11, 64, false}, Case{5, 5, true}}) {
        set.nQueAbsPos = c.pos;
        EXPECT_EQ(set.Has_New_Points(c.n), c.more) << c.pos << " " << c.n;
    }
    // The range follows what was drawn, 20 % wider, square about each centre.
    set.dMaxXF = 10;
    set.dMinXF = 0;
    set.dMaxYF = 102;
    set.dMinYF = 100;
    set.nDiffBig = 3;
    set.bFirstDrawPT = false;
    ASSERT_TRUE(set.Auto_Adjust_Online_Range(120, 120, 0, 0, 120, 120));
    EXPECT_DOUBLE_EQ(set.dMaxX, 11);
    EXPECT_DOUBLE_EQ(set.dMinX, -1);
    EXPECT_DOUBLE_EQ(set.dMaxY, 107);
    EXPECT_DOUBLE_EQ(set.dMinY, 95);
    EXPECT_DOUBLE_EQ(set.d_X, 10);
    EXPECT_EQ(set.nQueAbsPos, 10);   // goes on with what arrives from now on
    EXPECT_EQ(set.nDiffBig, 0);
    EXPECT_TRUE(set.bFirstDrawPT);
    EXPECT_TRUE(set.bOnlineReady);
}

// The X-Y plot of a 400 x 401 picture (a row more than the base's square needs, for the
// scale's numbers below it): plot rectangle 10, 25, 370, 385, centre 190, 205.
class XYPlot : public Plot_Test {
protected:
    testsupport::Recording_Ui ui;
    Raster_Canvas image;
    Fake_Form form;
    Fake_XY_Frames frames;
    CSCOPE_CONTOUR_WORKER contour;
    std::unique_ptr<CSCOPE_WORKER> worker = worker_with(4, 64);
    std::unique_ptr<CSCOPE_GRAPH_XY> g;

    void SetUp() override
    {
        Plot_Test::SetUp();
        CSCOPE_GRAPH_XY::s_ptContourMarker = {-10, -10};
        form.worker = worker.get();
        form.contour = &contour;
        form.xy_frames = &frames;
        g = std::make_unique<CSCOPE_GRAPH_XY>();
        g->Attach(&form);
        image.w = 400;
        image.h = 401;
        g->pImage = &image;
        g->Do_Resize();
    }
    // Set i on channels 2i and 2i + 1, shown and linked, values 0..360 mapped 1:1 onto the
    // plot (so a value v is pixel 10 + v along X and 385 - v along Y).
    CCXYCHART& set(int i, int32_t colour)
    {
        CCXYCHART& s = *contour.Get_XY_Chart(i);
        s.pCH_X = worker->Get_CH(2 * i);
        s.pCH_Y = worker->Get_CH(2 * i + 1);
        s.bShow = s.bLinked = true;
        s.clrLine = colour;
        s.x_end = s.y_end = 1000;   // the walks end at the samples held
        s.Setup_Online_Draw(g->nPlotWidth, g->nPlotHeight, g->SCRLOC.L, g->SCRLOC.T, g->SCRLOC.R, g->SCRLOC.B, 360, 0,
                            360, 0);
        return s;
    }
    void push(int i, std::initializer_list<std::pair<double, double>> points)
    {
        for (auto [x, y] : points) {
            worker->Get_CH(2 * i)->DataQue->Push(x);
            worker->Get_CH(2 * i + 1)->DataQue->Push(y);
        }
    }
    std::vector<std::string> lines() const { return image.with("line"); }
};

TEST_F(XYPlot, LayoutAttachAndTheAngleReadOut)
{
    EXPECT_EQ(g->pContourWorker, &contour);
    EXPECT_EQ(g->SCRLOC, (Scope_Rect{10, 25, 370, 385}));
    EXPECT_EQ(g->clrBK, 0);
    EXPECT_EQ(g->clrContour, 0x008000);
    struct Case { int32_t x, y; const char* text; };
    for (const Case& c : {Case{250, 205, "0(360)"}, Case{190, 100, "90(270)"}, Case{190, 300, "270(90)"},
                          Case{90, 205, "180(180)"}, Case{290, 105, "45(315)"}}) {
        image.ops.clear();
        EXPECT_EQ(g->OnMouseMove(c.x, c.y), 0);
        ASSERT_EQ(image.with("text").size(), 1u);
        EXPECT_THAT(image.with("text")[0], EndsWith(std::string(" ") + c.text)) << c.x << "," << c.y;
        EXPECT_THAT(image.with("text")[0], HasSubstr("text 270,435 "));
        EXPECT_EQ(image.ops.front(), "draw 0,0 400x401 copy");   // over the back buffer
        EXPECT_THAT(lines(), ElementsAre(line(190, 205, c.x, c.y, 0x808080, "dot")));
    }
}

TEST_F(XYPlot, MouseReadOutReachesBothFramesForShownSetsAfterAWalk)
{
    set(0, 0x0000FF);
    set(1, 0x00FF00);
    push(0, {{0, 0}, {100, 200}});
    push(1, {{10, 10}, {20, 30}});
    g->Draw_XY_Chart();
    EXPECT_TRUE(contour.XYChart1.bDrawn);
    EXPECT_TRUE(contour.XYChart2.bDrawn);
    g->OnMouseMove(110, 185);   // value 100, 200 on both sets (same mapping)
    contour.XYChart2.bShow = false;
    g->OnMouseMove(60, 335);
    EXPECT_THAT(frames.shown, ElementsAre("0 100 200", "1 100 200", "0 50 50"));
    EXPECT_THAT(frames.sets[0].shown, ElementsAre("100 200", "50 50"));
    EXPECT_THAT(frames.sets[1].shown, ElementsAre("100 200"));
    // Outside the plot rectangle nothing is shown, but the angle line is drawn.
    image.ops.clear();
    g->OnMouseMove(5, 5);
    EXPECT_EQ(frames.shown.size(), 3u);
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(XYPlot, ARubberBandOfMoreThanTwelvePixelsIsAZoom)
{
    struct Case { int32_t x, y; bool zoom; };
    for (const Case& c : {Case{112, 112, false}, Case{113, 100, true}, Case{100, 113, true}, Case{88, 88, false},
                          Case{87, 100, true}}) {
        g->OnMouseDown(100, 100);
        EXPECT_EQ(g->OnMouseMove(c.x, c.y), 2);
        EXPECT_EQ(g->OnMouseUp(false), 0);
        EXPECT_EQ(g->bDragging, c.zoom) << c.x << "," << c.y;
    }
    // The band is clamped to the plot rectangle and erased before it moves.
    image.ops.clear();
    g->OnMouseDown(100, 100);
    g->OnMouseMove(500, 0);
    EXPECT_THAT(image.with("focus"), ElementsAre("focus 100,100,100,100", "focus 100,100,100,100", "focus 100,25,370,100"));
    EXPECT_EQ(image.brush, 0xFFFFFF);
}

TEST_F(XYPlot, GridIsFourByFourDottedAndSaved)
{
    ASSERT_TRUE(g->DrawBackGridLine());
    EXPECT_THAT(lines(), ElementsAre(line(10, 25, 10, 385, 0x808080, "dot"), line(10, 385, 370, 385, 0x808080, "dot"),
                                     line(100, 25, 100, 385, 0x808080, "dot"), line(10, 295, 370, 295, 0x808080, "dot"),
                                     line(190, 25, 190, 385, 0x808080, "dot"), line(10, 205, 370, 205, 0x808080, "dot"),
                                     line(280, 25, 280, 385, 0x808080, "dot"), line(10, 115, 370, 115, 0x808080, "dot"),
                                     line(370, 25, 370, 385, 0x808080, "dot"), line(10, 25, 370, 25, 0x808080, "dot")));
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->w, 400);   // the back buffer took the picture
}

TEST_F(XYPlot, FullDrawingWalksShownLinkedSetsAndStopsAtAMissingFirstPoint)
{
    set(0, 0x0000FF);
    set(1, 0x00FF00);
    push(0, {{0, 0}, {10, 20}, {30, 30}});
    push(1, {{5, 5}, {6, 6}});
    g->Draw_XY_Chart();
    EXPECT_THAT(lines(), ElementsAre(line(10, 385, 20, 365, 0x0000FF), line(20, 365, 40, 355, 0x0000FF),
                                     line(15, 380, 16, 379, 0x00FF00)));
    EXPECT_EQ(clock.tick_count(), 10001u);   // Wait_Draw after the back buffer
    // Set 1 without its first point: nothing more is drawn, set 2 included.
    image.ops.clear();
    contour.XYChart1.x_start = 10;
    g->Draw_XY_Chart();
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(contour.XYChart1.bDrawn);
    EXPECT_EQ(clock.tick_count(), 10001u);
    // A set not linked is skipped.
    contour.XYChart1.bLinked = false;
    g->Draw_XY_Chart();
    EXPECT_THAT(lines(), ElementsAre(line(15, 380, 16, 379, 0x00FF00)));
}

TEST_F(XYPlot, OnlineStepsDrawStrokesArrowsNewLinesAndWideSteps)
{
    CCXYCHART& s = set(0, 0x0000FF);
    // Two points: drawn, no stroke; the first starts with a move.
    push(0, {{0, 0}, {10, 10}});
    g->Draw_Dynamic_Area(2);
    EXPECT_THAT(lines(), ElementsAre(line(10, 385, 20, 375, 0x0000FF)));
    EXPECT_TRUE(g->vArrows.empty());
    EXPECT_FALSE(s.bFirstDrawPT);
    EXPECT_EQ(s.nQueAbsPos, 2);
    EXPECT_EQ(s.nOnlineBatch, 2);
    EXPECT_EQ(s.ptLast, (Scope_Point{20, 375}));
    // Three points, one of them 51 pixels to the right: joined to the last point, counted.
    image.ops.clear();
    push(0, {{71, 10}, {72, 20}, {80, 30}});
    g->Draw_Dynamic_Area(3);
    ASSERT_EQ(g->vArrows.size(), 1u);
    EXPECT_EQ(g->vArrows[0].X1, 81);
    EXPECT_EQ(g->vArrows[0].Y2, 355);
    EXPECT_EQ(s.nDiffBig, 1);
    EXPECT_EQ(s.dLastX, 80);
    EXPECT_EQ(s.dMinXF, 0);
    EXPECT_EQ(s.dMaxYF, 30);
    const auto l = lines();
    ASSERT_EQ(l.size(), 3u + 2u);   // the step, then the arrow head in green
    EXPECT_EQ(l[0], line(20, 375, 81, 375, 0x0000FF));
    EXPECT_THAT(l[3], HasSubstr("-90,355 008000"));
    EXPECT_THAT(l[4], HasSubstr("line 90,355-"));
    // The arrow head is drawn over the saved picture: the back buffer was saved before it.
    const auto draws = image.with("draw");
    EXPECT_EQ(draws.back(), "draw 0,0 400x401 copy");
    // A restart begins a new line.
    s.bFirstDrawPT = true;
    image.ops.clear();
    push(0, {{0, 0}, {1, 1}, {2, 2}});
    s.bDrawArrow = false;
    g->Draw_Dynamic_Area(3);
    EXPECT_THAT(lines(), ElementsAre(line(10, 385, 11, 384, 0x0000FF), line(11, 384, 12, 383, 0x0000FF)));
    EXPECT_TRUE(g->vArrows.empty());
}

TEST_F(XYPlot, ASetShortOfSamplesStopsTheStepAndALaggingYQueueEndsIt)
{
    set(0, 0x0000FF);
    set(1, 0x00FF00);
    push(0, {{0, 0}, {1, 1}});
    push(1, {{0, 0}, {1, 1}, {2, 2}});
    g->Draw_Dynamic_Area(3);
    EXPECT_THAT(pane_texts(ui), ElementsAre("Not enough size to draw"));
    EXPECT_TRUE(lines().empty());   // set 2 was not drawn either
    EXPECT_EQ(contour.XYChart2.nQueAbsPos, 0);
    // X has three new samples, Y only one: the step ends after the first, the next step
    // starts at the slot Y had not published.
    image.ops.clear();
    CCXYCHART& s = contour.XYChart1;
    worker->Get_CH(0)->DataQue->Push(2);
    g->Draw_Dynamic_Area(3);
    EXPECT_EQ(s.nQueAbsPos, 2);
    worker->Get_CH(1)->DataQue->Push(2);
    push(0, {{3, 3}});
    worker->Get_CH(1)->DataQue->Push(3);
    g->Draw_Dynamic_Area(2);
    EXPECT_EQ(s.nQueAbsPos, 4);
    EXPECT_EQ(s.dLastY, 3);
    // A set that is not ready for on-line drawing keeps its place but takes the batch size.
    s.bOnlineReady = false;
    push(0, {{5, 5}});
    g->Draw_Dynamic_Area(1);
    EXPECT_EQ(s.nQueAbsPos, 4);
    EXPECT_EQ(s.nOnlineBatch, 1);
}

TEST_F(XYPlot, ScaleLabelsPerShownSetAndMarginsAlways)
{
    g->DrawXYchartScale();
    EXPECT_TRUE(image.with("text").empty());
    EXPECT_EQ(image.with("fill").size(), 3u);
    CCXYCHART& s = set(0, 0x0000FF);
    s.Set_Max_Min(1000, -1000, 500, -500);
    s.Calculate_d_X_d_Y(360, 360, 10, 25, 370, 385);
    image.ops.clear();
    g->DrawXYchartScale();
    const auto t = image.with("text");
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t[0], "text 133,0 808080/000000 9 Contour");
    EXPECT_EQ(t[1], "text 10,390 808080/000000 7 -1000");
    EXPECT_EQ(t[2], "text 375,20 808080/000000 7 500");
    EXPECT_EQ(t[9], "text 370,390 808080/000000 7 1000");
    EXPECT_EQ(t[10], "text 375,380 808080/000000 7 -1500");
    // A zero scale gives saturated labels, nothing undefined.
    s.d_X = 0;
    image.ops.clear();
    g->DrawXYchartScale();
    EXPECT_THAT(image.with("text")[3], EndsWith(" 2147483647"));
}

// Every number of the scale lies whole in the picture, on pictures narrower and wider than
// high and on the least ones the frame makes, for the widest numbers a set can show (32-bit
// positions, the extremes of 32 bits, the saturated numbers of a set shown unlinked with a
// zero scale): sized again for the set it shows, as the frame sizes the plot before each
// whole drawing, the square leaves them their room. A picture that has the room keeps its
// square.
TEST_F(XYPlot, EveryScaleLabelLiesWholeInThePicture)
{
    struct Range {
        double max_x, min_x, max_y, min_y;
        bool zero_scale;
    };
    const Range ranges[] = {
        {35289140, 6291456, 35302000, 6304400, false},      // the capture's positions, eight digits
        {-6291456, -35289140, -6304400, -35302000, false},  // the same below zero, a sign more
        {2147483647.0, -2147483648.0, 2147483647.0, -2147483648.0, false},
        {1000, -1000, 500, -500, true},
    };
    struct Size {
        int32_t w, h;
    };
    for (const Size size : {Size{300, 280}, Size{250, 400}, Size{400, 401}, Size{700, 300}, Size{120, 120}, Size{120, 212}})
        for (const Range& range : ranges) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " X " + std::to_string(range.min_x));
            CCXYCHART& s = set(0, 0x0000FF);
            s.Set_Max_Min(range.max_x, range.min_x, range.max_y, range.min_y);
            if (range.zero_scale) {
                s.bLinked = false;   // shown before its channels are bound: its scale stays
                s.d_X = s.d_Y = 0;
            }
            image.w = size.w;
            image.h = size.h;
            g->Do_Resize();
            const Scope_Rect r = g->SCRLOC;
            EXPECT_EQ(r.R - r.L, g->nPlotWidth);
            EXPECT_EQ(r.B - r.T, g->nPlotHeight);
            EXPECT_EQ(g->nPlotWidth, g->nPlotHeight);
            EXPECT_GT(g->nPlotWidth, 0);
            // The whole drawing gives each shown set its scale, then writes the numbers.
            if (!range.zero_scale) s.Calculate_d_X_d_Y(g->nPlotWidth, g->nPlotHeight, r.L, r.T, r.R, r.B);
            image.ops.clear();
            g->DrawXYchartScale();
            int labels = 0;
            for (const std::string& op : image.with("text")) {
                int x = 0, y = 0, size_pt = 0, n = 0;
                unsigned fc = 0, bc = 0;
                ASSERT_EQ(std::sscanf(op.c_str(), "text %d,%d %X/%X %d %n", &x, &y, &fc, &bc, &size_pt, &n), 5) << op;
                if (size_pt != 7) continue;
                ++labels;
                const std::string text = op.substr(size_t(n));
                const int right = x + Scope_Label_Width(text, 7), bottom = y + image.Text_Height(text);
                EXPECT_TRUE(x >= 0 && y >= 0 && right <= size.w && bottom <= size.h)
                    << "'" << text << "' at " << x << "," << y << " to " << right << "," << bottom;
            }
            EXPECT_GE(labels, 2) << "the first number of each axis at least";
        }
    // Numbers of three digits have their room beside the fixture's square: it stays.
    CCXYCHART& s = set(0, 0x0000FF);
    s.Set_Max_Min(360, 0, 360, 0);
    image.w = 400;
    image.h = 401;
    g->Do_Resize();
    EXPECT_EQ(g->SCRLOC, (Scope_Rect{10, 25, 370, 385}));
    // Eight digits have not: the square gives way, to a side of whole quarters.
    s.Set_Max_Min(35289140, 6291456, 35302000, 6304400);
    g->Do_Resize();
    EXPECT_LT(g->nPlotWidth, 360);
    EXPECT_EQ(g->nPlotWidth % 4, 0);
    EXPECT_EQ(g->SCRLOC.L, 10);
}

TEST_F(XYPlot, ContourMarkerErasesItsLastIconAndTheCursorLineStaysInTheSamples)
{
    CCXYCHART& s = set(0, 0x0000FF);
    push(0, {{100, 100}, {200, 50}});
    worker->Get_CH(0)->nCurIndex = 1;
    worker->Get_CH(1)->nCurIndex = 1;
    // Not ready without a computed contour and the four channels.
    EXPECT_TRUE(g->Draw_Contour_Marker(false));
    EXPECT_TRUE(image.with("draw").empty());
    contour.Set_Load_File_Ok(true);
    contour.nF1_CH_A = contour.nF1_CH_B = contour.nF2_CH_A = contour.nF2_CH_B = 0;
    ASSERT_TRUE(contour.Contour.Create_Arrays(4));
    ASSERT_TRUE(contour.Contour.Calc_Diff(1, 1));
    ASSERT_TRUE(contour.Is_Contour_Ready());
    EXPECT_TRUE(g->Draw_Contour_Marker(false));
    EXPECT_TRUE(g->Draw_Contour_Marker(false));
    EXPECT_TRUE(g->Draw_Contour_Marker(true));
    EXPECT_THAT(image.with("draw"), ElementsAre("draw -10,-10 9x9 invert", "draw 206,331 9x9 invert",
                                                "draw 206,331 9x9 invert", "draw 206,331 9x9 invert",
                                                "draw 206,331 9x9 invert", "draw -10,-10 9x9 invert"));
    EXPECT_EQ(CSCOPE_GRAPH_XY::s_ptContourMarker, (Scope_Point{-10, -10}));
    // A cursor outside the samples gives no marker.
    worker->Get_CH(1)->nCurIndex = 2;
    image.ops.clear();
    EXPECT_TRUE(g->Draw_Contour_Marker(false));
    EXPECT_TRUE(image.with("draw").empty());

    image.ops.clear();
    g->Draw_XY_Cursor_Line(1);
    EXPECT_THAT(lines(), ElementsAre(line(190, 205, 210, 335, 0x0000FF, "dot")));
    struct Case { int32_t index; const char* error; };
    for (const Case& c : {Case{2, "Data index is out of range!"}, Case{-1, "Data index is out of range!"}}) {
        try {
            g->Draw_XY_Cursor_Line(c.index);
            ADD_FAILURE() << c.index;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    worker->Get_CH(0)->DataQue->Push(3);   // X has a sample Y has not
    EXPECT_THROW(g->Draw_XY_Cursor_Line(2), std::runtime_error);
    s.pCH_X = nullptr;
    EXPECT_THROW(g->Draw_XY_Cursor_Line(0), std::runtime_error);
}

TEST_F(XYPlot, ArcArrowRunsAlongTheEndRow)
{
    EXPECT_TRUE(g->Draw_Arc_Arrow(100, 50, 200, 60));
    EXPECT_THAT(image.with("arc"), ElementsAre("arc 350,365,30,45 100,60,200,60"));
    const auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_THAT(l[0], HasSubstr("line 200,60-"));
    EXPECT_THAT(l[0], EndsWith("0000FF solid"));
}

TEST(ContourWorker, SetsReadinessAndTheMarkerPosition)
{
    CSCOPE_CONTOUR_WORKER w;
    EXPECT_EQ(w.Get_XY_Chart_Count(), 2);
    EXPECT_EQ(w.Get_XY_Chart(0)->set_id, 1);
    EXPECT_EQ(w.Get_XY_Chart(1)->set_id, 2);
    EXPECT_EQ(w.Get_XY_Chart(2), nullptr);
    EXPECT_EQ(w.Get_XY_Chart(-1), nullptr);
    EXPECT_FALSE(w.Is_XY_Data_Ready());
    auto worker = worker_with(2, 8);
    CSCP_CHITEM_II none;   // a channel whose queue has no buffer
    w.XYChart2.pCH_X = worker->Get_CH(0);
    w.XYChart2.pCH_Y = &none;
    EXPECT_FALSE(w.Is_XY_Data_Ready());
    w.XYChart2.pCH_Y = worker->Get_CH(1);
    EXPECT_TRUE(w.Is_XY_Data_Ready());
    int32_t x = 0, y = 0;
    EXPECT_FALSE(w.Get_Marker_Pos(0, 0, x, y));   // set 1 has no channels
    w.XYChart1.pCH_X = worker->Get_CH(0);
    w.XYChart1.pCH_Y = worker->Get_CH(1);
    worker->Get_CH(0)->DataQue->Push(7);
    worker->Get_CH(1)->DataQue->Push(3);
    w.XYChart1.Set_Max_Min(10, 5, 4, 0);
    w.XYChart1.Calculate_d_X_d_Y(50, 40, 0, 0, 50, 40);   // span 5: 10 and 8 pixels per unit
    ASSERT_TRUE(w.Get_Marker_Pos(100, 20, x, y));
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 28);
    worker->Get_CH(0)->nCurIndex = 1;
    EXPECT_FALSE(w.Get_Marker_Pos(100, 20, x, y));
    // Readiness of the contour needs all its parts.
    w.Set_Load_File_Ok(true);
    w.nF1_CH_A = w.nF1_CH_B = w.nF2_CH_A = w.nF2_CH_B = 1;
    EXPECT_FALSE(w.Is_Contour_Ready());
    ASSERT_TRUE(w.Contour.Create_Arrays(3));
    EXPECT_FALSE(w.Is_Contour_Ready());
    ASSERT_TRUE(w.Contour.Calc_Diff(1, 1));
    EXPECT_TRUE(w.Is_Contour_Ready());
    w.nF2_CH_B = -1;
    EXPECT_FALSE(w.Is_Contour_Ready());
    w.nF2_CH_B = 0;
    w.Set_Load_File_Ok(false);
    EXPECT_FALSE(w.Is_Contour_Ready());
    w.Reset();
    EXPECT_EQ(w.nF1_CH_A, -1);
    EXPECT_FALSE(w.Contour.bCalculated);
    EXPECT_EQ(w.XYChart1.pCH_X, nullptr);
}

TEST(ContourWorker, ZoomAndBandGiveOneCentredSquareAndEcSimIsReadAtTheClampedCursor)
{
    CSCOPE_CONTOUR_WORKER w;
    auto worker = worker_with(2, 8);
    w.Set_Scope_Worker(worker.get());
    // Without chart data there is nothing to zoom (no failure, nothing changes) and
    // nothing to read.
    EXPECT_TRUE(w.Calc_ZoomIn_Area());
    EXPECT_TRUE(w.Calc_Draw_Area(0, 0, 50, 50));
    EXPECT_DOUBLE_EQ(w.XYChart1.dMinX, CSCOPE_CONTOUR_WORKER().XYChart1.dMinX);
    EXPECT_DOUBLE_EQ(w.XYChart1.dMaxY, CSCOPE_CONTOUR_WORKER().XYChart1.dMaxY);
    int32_t index = -7;
    double value = -7;
    EXPECT_FALSE(w.Get_Current_Ec_sim_Value(index, value));
    EXPECT_EQ(index, -7);

    for (double v : {0.0, 1.0, 2.0}) {
        worker->Get_CH(0)->DataQue->Push(v);
        worker->Get_CH(1)->DataQue->Push(v);
    }
    w.XYChart1.pCH_X = worker->Get_CH(0);
    w.XYChart1.pCH_Y = worker->Get_CH(1);
    // X 10 .. 20 and Y 0 .. 4: zoomed to 0 .. 30 and -4 .. 8, then one square of the
    // larger span (30) about the centre (15, 2), with a tenth more.
    w.XYChart1.Set_Max_Min(20, 10, 4, 0);
    ASSERT_TRUE(w.Calc_ZoomIn_Area());
    EXPECT_DOUBLE_EQ(w.XYChart1.dMinX, 15 - 16.5);
    EXPECT_DOUBLE_EQ(w.XYChart1.dMaxX, 15 + 16.5);
    EXPECT_DOUBLE_EQ(w.XYChart1.dMinY, 2 - 16.5);
    EXPECT_DOUBLE_EQ(w.XYChart1.dMaxY, 2 + 16.5);

    // Ec_sim at file 1's command cursor, kept inside the contour's points.
    ASSERT_TRUE(w.Contour.Create_Arrays(3));
    ASSERT_TRUE(w.Contour.Calc_Diff(1, 1));
    w.nF1_CH_A = 0;
    for (int i = 0; i < 3; ++i) w.Contour.Ec_sim[i] = 0.5 + i;
    struct Case {
        int32_t cursor, index;
    };
    for (const Case c : {Case{1, 1}, Case{-4, 0}, Case{3, 2}, Case{99, 2}}) {
        worker->Get_CH(0)->nCurIndex = c.cursor;
        ASSERT_TRUE(w.Get_Current_Ec_sim_Value(index, value)) << c.cursor;
        EXPECT_EQ(index, c.index) << c.cursor;
        EXPECT_DOUBLE_EQ(value, 0.5 + c.index) << c.cursor;
    }
    w.nF1_CH_A = 5;   // no such channel
    EXPECT_FALSE(w.Get_Current_Ec_sim_Value(index, value));
}

} // namespace xy_plot_tests
