// The shared plot surface on a recording canvas: construction and its icon, the square
// layout, the rubber band (click or zoom, clipping, erasing), the hover throttle, the
// value divisions of the grid and value scale, the caption columns and formats, and the
// ball-bar plot's silent mouse.
#include "Scope/Scope_graph_base.h"
#include "Scope/Scope_graph_ball.h"
#include "app/ErrMsg.h"
#include "tests/Scope/plot_rig.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using namespace plot_rig;
using ::testing::ElementsAre;

namespace {

// The base plot as an owner holds it: as the concrete class (there is no virtual
// destructor).
struct Plain_Plot final : CSCOPE_GRAPH_Base {};

// Every plot a test makes points into this fixture's canvas, form and worker, so a plot must be
// destroyed before the fixture; the tests keep it in a local.
class PlotBase : public Plot_Test {
protected:
    Recording_Canvas image;
    Fake_Form form;
    std::unique_ptr<CSCOPE_WORKER> worker = worker_with(4);

    // Returns a plot wired to the form, worker and canvas. The picture and its size must be set
    // before Do_Resize, which leaves the layout alone while there is no picture. A later call
    // resizes the same canvas, so only the newest plot matches it.
    std::unique_ptr<Plain_Plot> attached(int w = 400, int h = 300)
    {
        auto g = std::make_unique<Plain_Plot>();
        form.worker = worker.get();
        g->Attach(&form);
        image.w = w;
        image.h = h;
        g->pImage = &image;
        g->Do_Resize();
        return g;
    }
    // Channel i used, shown and holding samples, with the given value range.
    CSCP_CHITEM_II& used(int i, double max, double min)
    {
        // Each call appends ten more samples to the queue, but start and end are set back to 0 and
        // 9, so calling it again for the same channel changes its range and not the span shown.
        CSCP_CHITEM_II& ch = *worker->Get_CH(i);
        ch.Used = true;
        ch.Show = true;
        ch.Max = max;
        ch.min = min;
        for (int k = 0; k < 10; ++k) ch.DataQue->Push(k);
        ch.start = 0;
        ch.end = 9;
        return ch;
    }
};

TEST_F(PlotBase, ConstructionMakesBackBufferAndLoadsTheMarkerIcon)
{
    CSCOPE_GRAPH_Base g;
    // The order matters: the back buffer is created first and the icon second, and later tests
    // rely on made[0] being the back buffer.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(g.pBackBmp.get(), made[0]);
    EXPECT_EQ(g.pIconBmp.get(), made[1]);
    EXPECT_THAT(made[1]->ops, ElementsAre("load pos1.bmp"));
    EXPECT_EQ(g.pIconBmp->Width(), 9);
    EXPECT_EQ(g.clrBK, 0x804000);
    EXPECT_EQ(g.clrGrid, 0x808080);
    EXPECT_EQ(g.nSelMarker, 5);
    EXPECT_EQ(g.SCRLOC, (Scope_Rect{60, 15, 710, 315}));
    EXPECT_EQ(g.XSCALELOC, (Scope_Rect{60, 315, 770, 365}));
    EXPECT_EQ(g.YSCALELOC, (Scope_Rect{-50, 15, 60, 364}));
}

TEST_F(PlotBase, ConstructionFailsWithoutTheIconOrACanvasFactory)
{
    next_loads = false;
    EXPECT_THROW(CSCOPE_GRAPH_Base g, std::runtime_error);
    Set_Scope_Canvas_Factory({});
    EXPECT_THROW(CSCOPE_GRAPH_Base g, std::runtime_error);
}

TEST_F(PlotBase, ResizeLaysOutASquarePlotLeftOfTheMiddle)
{
    struct Case { int w, h; Scope_Rect scr; };
    // The side is the smaller picture dimension less 40, the top is 15, and the left edge is 10
    // pixels left of centred. For 1000x600 the side is 560 and the left edge (1000 - 560) / 2 - 10
    // = 210.
    for (const Case& c : {Case{400, 300, {60, 15, 320, 275}}, Case{300, 400, {10, 15, 270, 275}},
                          Case{1000, 600, {210, 15, 770, 575}}}) {
        auto g = attached(c.w, c.h);
        EXPECT_EQ(g->SCRLOC, c.scr) << c.w << "x" << c.h;
        EXPECT_EQ(g->IMGLOC, (Scope_Rect{0, 0, c.w, c.h}));
        EXPECT_EQ(g->nPlotWidth, c.scr.R - c.scr.L);
        EXPECT_EQ(g->pBackBmp->Width(), c.w);
        // The scale bands keep their default places.
        EXPECT_EQ(g->XSCALELOC, (Scope_Rect{60, 315, 770, 365}));
    }
    CSCOPE_GRAPH_Base none;
    none.Do_Resize();   // without a picture nothing happens
    EXPECT_EQ(none.SCRLOC, (Scope_Rect{60, 15, 710, 315}));
}

TEST_F(PlotBase, ABandOfTwelvePixelsIsAClickAndThirteenAZoom)
{
    used(0, 100, -100);
    // These bounds are the plot area of a 400x300 picture, the default size of attached().
    worker->Calc_Draw_Range(60, 15, 320, 275);
    struct Case { int dx, dy; int32_t result; bool base_recorded; };
    // The limit holds for each axis by its absolute value: 13 pixels along one axis make a zoom
    // even if the other did not move, while -12 on both is still a click. Only the click copies
    // nCurIndex to nBaseIndex.
    for (const Case& c : {Case{12, 12, 1, true}, Case{13, 0, 2, false}, Case{0, 13, 2, false}, Case{-12, -12, 1, true}}) {
        auto g = attached();
        // The two indices start out different, so that a recorded base line shows up as a change
        // from 0 to 3.
        worker->Get_CH(0)->nCurIndex = 3;
        worker->Get_CH(0)->nBaseIndex = 0;
        image.ops.clear();
        g->OnMouseDown(150, 150);
        g->Do_Drag_Move(150 + c.dx, 150 + c.dy);
        EXPECT_EQ(g->OnMouseUp(false), c.result) << c.dx << "," << c.dy;
        EXPECT_FALSE(g->bDragging);
        EXPECT_EQ(worker->Get_CH(0)->nBaseIndex == 3, c.base_recorded);
        // Every focus rectangle is drawn twice: the band is gone.
        const auto focus = image.with("focus");
        // The press draws one rectangle, the move erases it and draws the new band, and the
        // release erases that one.
        ASSERT_EQ(focus.size(), 4u);
        EXPECT_EQ(focus[0], focus[1]);
        EXPECT_EQ(focus[2], focus[3]);
    }
}

TEST_F(PlotBase, TheBandIsClippedToThePlotAndOrderedWhenDraggedUpAndLeft)
{
    auto g = attached();
    g->OnMouseDown(100, 100);
    g->Do_Drag_Move(5, 2);
    EXPECT_EQ(g->rcZoom, (Scope_Rect{60, 15, 100, 100}));
    // The band is rebuilt from the press point (100,100), not from the band before, so the left
    // and top edges return to 100.
    g->Do_Drag_Move(390, 299);
    EXPECT_EQ(g->rcZoom, (Scope_Rect{100, 100, 320, 275}));
    EXPECT_EQ(image.brush, 0xFFFFFF);
}

TEST_F(PlotBase, AZoomThatFailsReturnsNothingAndEndsTheDrag)
{
    auto g = attached();
    // Without a worker the zoom cannot be computed. The drag must end all the same, or later moves
    // would still count as dragging.
    g->pScpWorker = nullptr;
    g->OnMouseDown(100, 100);
    g->Do_Drag_Move(200, 200);
    EXPECT_EQ(g->OnMouseUp(false), 0);
    EXPECT_FALSE(g->bDragging);
}

TEST_F(PlotBase, HoverReportsAtMostOncePer100msAndRepeatsAreDropped)
{
    used(0, 10, 0);
    auto g = attached();
    EXPECT_EQ(g->OnMouseMove(100, 100), 1);
    EXPECT_TRUE(image.hint);
    EXPECT_EQ(g->OnMouseMove(100, 100), 0);   // the same point
    EXPECT_EQ(g->OnMouseMove(101, 100), 0);   // too soon
    // 99 ms after the report at (100,100) is still too soon. The refused moves do not restart the
    // wait, so one more millisecond is enough.
    clock.advance(99);
    EXPECT_EQ(g->OnMouseMove(102, 100), 0);
    clock.advance(1);
    EXPECT_EQ(g->OnMouseMove(103, 100), 1);
    // The long wait rules out the throttle as the reason for the next 0. The move outside does not
    // use up the wait either, since the edge point reports with no further advance.
    clock.advance(500);
    EXPECT_EQ(g->OnMouseMove(321, 100), 0);   // outside the plot
    EXPECT_EQ(g->OnMouseMove(320, 275), 1);   // edges count as inside
    // While dragging, moves return 2 without waiting for the clock, but a repeated point is still
    // dropped.
    g->bDragging = true;
    EXPECT_EQ(g->OnMouseMove(200, 200), 2);
    EXPECT_EQ(g->OnMouseMove(200, 200), 0);
    CSCOPE_GRAPH_Ball ball;
    ball.bDragging = true;
    EXPECT_EQ(ball.OnMouseMove(10, 20), 0);
}

TEST_F(PlotBase, HoverWithoutDataReportsNothing)
{
    auto g = attached();
    // The wait makes sure that the missing data, not the throttle, causes the 0.
    clock.advance(1000);
    EXPECT_EQ(g->OnMouseMove(150, 151), 0);
    EXPECT_FALSE(image.hint);
}

TEST_F(PlotBase, ValueDivisionsFollowTheNarrowestIntegerRange)
{
    struct Case { double max, min; bool is_float; size_t lines; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An integer range is truncated to whole divisions: 4 gives 5 rows and 1.9 gives 2. Ranges
    // below 1, above ten or not a number, and float channels, give ten divisions and so 11 rows.
    for (const Case& c : {Case{4, 0, false, 5}, Case{0.5, 0, false, 11}, Case{25, 0, false, 11}, Case{104, 100, true, 11},
                          Case{nan, 0, false, 11}, Case{1e300, -1e300, false, 11}, Case{1.9, 0, false, 2}}) {
        used(0, c.max, c.min).FloatType = c.is_float;
        auto g = attached();
        // Four time divisions add the 5 vertical lines counted below, 260 / 4 = 65 pixels apart.
        worker->nGridDiv = 4;
        image.ops.clear();
        ASSERT_TRUE(g->DrawBackGridLine());
        const auto lines = image.with("line");
        ASSERT_EQ(lines.size(), c.lines + 5) << c.max;
        // Horizontal rows first, the last one on the bottom edge; every grid line dotted.
        EXPECT_EQ(lines[c.lines - 1], "line 60,275-320,275 808080 dot");
        EXPECT_EQ(lines[c.lines], "line 60,15-60,275 808080 dot");
        EXPECT_EQ(lines[c.lines + 1], "line 125,15-125,275 808080 dot");
        EXPECT_EQ(image.style, Scope_Pen_Style::Solid);
    }
    // The value scale counts only shown channels.
    used(0, 4, 0).Show = false;
    auto g = attached();
    image.ops.clear();
    g->DrawMaxMinScale({});
    // Channel 0 alone would give 5 levels; hidden, it leaves the default 11, each with two tick
    // lines.
    EXPECT_EQ(image.with("line").size(), 2u * 11);
}

TEST_F(PlotBase, ValueCaptionsAlternateSidesAndEachPairSitsLower)
{
    used(0, 4, 0).nColor = 0x0000FF;
    worker->Get_CH(0)->asFormat = "";
    used(1, 8, 0).asFormat = "%d %s";   // not one floating-point conversion
    used(2, 400, 0).FloatType = true;
    used(3, 40, -40).asFormat = "v=%6.1f V";
    worker->Get_CH(3)->Scaler = 0.5;
    worker->Get_CH(1)->nColor = 0x111111;
    worker->Get_CH(2)->nColor = 0x222222;
    worker->Get_CH(3)->nColor = 0x333333;
    auto g = attached();
    image.ops.clear();
    g->DrawMaxMinScale({});
    const auto texts = image.with("text");
    // Captions come channel by channel, five levels each, so level r of channel c is texts[5 * c +
    // r]; the last text is the axis title.
    ASSERT_EQ(texts.size(), 4u * 5 + 1);
    // Four divisions: rows 65 pixels apart; channel 1 on the left, 2 right of the plot.
    EXPECT_EQ(texts[0], "text 0,2 0000FF/000000 7 4.00");
    EXPECT_EQ(texts[4], "text 0,262 0000FF/000000 7 0.00");
    EXPECT_EQ(texts[5], "text 330,2 111111/000000 7 8.00");
    EXPECT_EQ(texts[10], "text 0,12 222222/000000 7 400.0000");
    EXPECT_EQ(texts[15], "text 330,12 333333/000000 7 v=  20.0 V");
    // Channel 3 at level 2: the row is 12 + 2 * 65 = 142, and the value halfway from 40 to -40 is
    // 0. At its top level the Scaler turns 40 into 20.0.
    EXPECT_EQ(texts[17], "text 330,142 333333/000000 7 v=   0.0 V");
    EXPECT_EQ(texts[20], "text 65,1 808080/000000 7 (value)");
}

TEST_F(PlotBase, TimeScaleNeedsABaseChannel)
{
    auto g = attached();
    g->DrawTimeScale({});
    EXPECT_TRUE(image.with("text").empty());
    CSCP_CHITEM_II& ch = used(0, 10, 0);
    ch.dHZ_Tms = 0.5;
    ch.start = 2;
    ch.end = 10;
    worker->nGridDiv = 2;
    g->DrawTimeScale({});
    // Labels are sample index times dHZ_Tms: indices 2, 6 and 10 give 1, 3 and 5 ms, at steps of
    // 260 / 2 = 130 pixels.
    EXPECT_THAT(image.with("text"), ElementsAre("text 50,282 808080/FFFFFF 8 1.000", "text 180,282 808080/FFFFFF 8 3.000",
                                                "text 310,282 808080/FFFFFF 8 5.000", "text 358,305 808080/FFFFFF 8 (ms)"));
}

TEST_F(PlotBase, ClearingPaintsThePictureThenThePlotAndMarginsLeaveTheRightBand)
{
    auto g = attached();
    g->ClearCanvas();
    EXPECT_THAT(image.ops, ElementsAre("fill 0,0,400,300 000000", "fill 60,15,320,275 804000"));
    image.ops.clear();
    g->Clear_Margins();
    // The bottom band starts at 276, one below the plot's edge, so the grid line on row 275
    // survives. The band right of 320 is not wiped.
    EXPECT_THAT(image.ops, ElementsAre("fill 0,0,60,300 000000", "fill 0,0,400,15 000000", "fill 0,276,320,300 000000"));
    image.ops.clear();
    g->Draw_Zero_Line();
    EXPECT_THAT(image.ops, ElementsAre("line 60,275-320,275 808080 dot"));
    EXPECT_EQ(image.style, Scope_Pen_Style::Solid);
    g->Save_Background();
    EXPECT_THAT(made[0]->ops, ElementsAre("draw 0,0 400x300 copy"));
    EXPECT_EQ(g->Hit_Test_CH_Marker({100, 100}), -1);
    g->Set_Value_Axis_Format(1);
    EXPECT_EQ(g->nValueAxisFmt, 1);
}

} // namespace
