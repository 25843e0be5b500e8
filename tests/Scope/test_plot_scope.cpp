// The time plot on a recording canvas: its layout at three display scales, its colours,
// its mouse (no hover throttle, click or zoom, a failed zoom logged and ended), and its
// curves: the pixel mapping, column spans, point to point and simple spans, the three gap
// ways, ranges cut to the samples held, and a property check of every routine on a
// generated capture (each column that holds a sample has a pixel in the channel's colour,
// and nothing lies outside the y range its samples and their neighbours allow).
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_graph_xy.h"
#include "app/ErrMsg.h"
#include "platform/DateTime.h"
#include "tests/Scope/plot_rig.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <cstring>
#include <random>
#include <thread>

using namespace plot_rig;
using ::testing::ElementsAre;

namespace {

class TimePlot : public Plot_Test {
protected:
    testsupport::Recording_Ui ui;
    Raster_Canvas image;
    Fake_Form form;
    std::unique_ptr<CSCOPE_WORKER> worker = worker_with(4, 4096);

    // A plot on `image`, or on `canvas` when given.
    std::unique_ptr<CSCOPE_GRAPH_SCOPE> attached(int w = 1000, int h = 600, Recording_Canvas* canvas = nullptr)
    {
        auto g = std::make_unique<CSCOPE_GRAPH_SCOPE>();
        form.worker = worker.get();
        g->Attach(&form);
        Recording_Canvas& c = canvas ? *canvas : image;
        c.w = w;
        c.h = h;
        g->pImage = &c;
        g->Do_Resize();
        return g;
    }
    // Channel i shown with the given samples (tag 0 where gaps says so) over its range.
    CSCP_CHITEM_II& channel(int i, const std::vector<double>& v, double max, double min, const std::string& gaps = "")
    {
        CSCP_CHITEM_II& ch = *worker->Get_CH(i);
        ch.Used = true;
        ch.Show = true;
        ch.Max = max;
        ch.min = min;
        for (size_t k = 0; k < v.size(); ++k) ch.DataQue->Push_With_Tag(k < gaps.size() && gaps[k] == '0' ? 0 : 1, v[k]);
        ch.start = 0;
        ch.end = int32_t(v.size()) - 1;
        return ch;
    }
};

TEST_F(TimePlot, LayoutFollowsTheImageAndTheDisplayScale)
{
    {
        CSCOPE_GRAPH_SCOPE g;
        EXPECT_EQ(g.SCRLOC, (Scope_Rect{60, 15, 710, 315}));
        EXPECT_EQ(g.YSCALELOC, (Scope_Rect{0, 15, 60, 315}));
        EXPECT_EQ(g.YSCALELOC2, (Scope_Rect{711, 15, 810, 315}));
        EXPECT_EQ(g.clrBK, 0);
        EXPECT_EQ(g.clrIMG, 0x804000);
    }
    struct Case { double scale; Scope_Rect scr, xs, y2; };
    for (const Case& c : {Case{1.0, {80, 15, 918, 538}, {80, 538, 918, 598}, {919, 15, 1000, 538}},
                          Case{1.5, {120, 15, 878, 508}, {120, 508, 878, 598}, {879, 15, 1000, 508}},
                          Case{1.25, {100, 15, 898, 523}, {100, 523, 898, 598}, {899, 15, 1000, 523}},
                          Case{0.5, {80, 15, 918, 568}, {80, 568, 918, 598}, {919, 15, 1000, 568}}}) {
        ui.scale = c.scale;
        auto g = attached();
        EXPECT_EQ(g->SCRLOC, c.scr) << c.scale;
        EXPECT_EQ(g->XSCALELOC, c.xs) << c.scale;
        EXPECT_EQ(g->YSCALELOC2, c.y2) << c.scale;
        EXPECT_EQ(g->YSCALELOC, (Scope_Rect{0, 15, c.scr.L, c.scr.B}));
        EXPECT_EQ(g->nPlotWidth, c.scr.R - c.scr.L);
    }
}

TEST_F(TimePlot, ClearingSwapsTheBaseColoursAndTheBottomBandStartsAtTheEdge)
{
    auto g = attached(400, 300);
    g->clrBK = 0x111111;
    g->clrIMG = 0x222222;
    g->ClearCanvas();
    EXPECT_THAT(image.ops, ElementsAre("fill 0,0,400,300 111111", "fill 0,0,400,300 111111", "fill 80,15,318,238 222222"));
    image.ops.clear();
    g->Clear_Margins();
    EXPECT_THAT(image.ops, ElementsAre("fill 0,0,80,300 111111", "fill 0,0,400,15 111111", "fill 0,238,318,300 111111"));
}

TEST_F(TimePlot, EveryNewHoverReportsAndAFailedZoomEndsTheDrag)
{
    channel(0, {1, 2, 3}, 10, 0);
    auto g = attached();
    EXPECT_EQ(g->OnMouseMove(200, 200), 1);
    EXPECT_EQ(g->OnMouseMove(201, 200), 1);   // no throttle
    EXPECT_EQ(g->OnMouseMove(201, 200), 0);
    EXPECT_EQ(g->OnMouseMove(919, 200), 0);

    g->OnMouseDown(300, 300);
    EXPECT_TRUE(g->bDragging);
    EXPECT_EQ(g->OnMouseMove(310, 300), 2);
    g->Do_Drag_Move(312, 312);
    worker->Get_CH(0)->nCurIndex = 2;
    EXPECT_EQ(g->OnMouseUp(false), 1);
    EXPECT_NE(worker->Get_CH(0)->nBaseIndex, 2);   // the window records the base line, not the plot

    g->pScpWorker = nullptr;   // the zoom cannot be computed
    ErrMsg::Last_Err_Text.clear();
    g->OnMouseDown(300, 300);
    g->Do_Drag_Move(313, 300);
    EXPECT_EQ(g->OnMouseUp(false), 0);
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "Calculating the zoom area failed!");
    EXPECT_FALSE(g->bDragging);
    g->pScpWorker = worker.get();
    EXPECT_EQ(g->OnMouseMove(400, 400), 1);
    // The failed zoom left its band: the window redraws.
    EXPECT_EQ(image.with("focus").size(), 7u);
}

TEST_F(TimePlot, ValuesMapToRowsTruncatedTowardZero)
{
    // Max 100, min 0 on a plot 300 pixels high from row 15: dY 3.
    auto g = attached(1000, 377);
    ASSERT_EQ(g->SCRLOC.B - g->SCRLOC.T, 300);
    CSCP_CHITEM_II& ch = channel(0, {100, 0, 50, 120, 33.4, -0.2}, 100, 0);
    ch.nColor = 0x00FF00;
    worker->Calc_Draw_Range(g->SCRLOC.L, g->SCRLOC.T, g->SCRLOC.R, g->SCRLOC.B);
    ch.dx = 10;
    ASSERT_DOUBLE_EQ(ch.dY, 3.0);
    g->DrawDSPData_StdContinue_modify_By_ScopeWorker(worker.get());
    EXPECT_THAT(image.with("line"), ElementsAre("line 80,15-90,315 00FF00 solid", "line 90,315-100,165 00FF00 solid",
                                                "line 100,165-110,-45 00FF00 solid", "line 110,-45-120,214 00FF00 solid",
                                                "line 120,214-130,315 00FF00 solid"));
    EXPECT_THAT(form.progress, ElementsAre(20));
    // The margins are wiped after the curves.
    EXPECT_EQ(image.ops.back(), "fill 0,315,918,377 000000");
}

TEST_F(TimePlot, AColumnOfManySamplesIsOneVerticalSpan)
{
    auto g = attached();
    CSCP_CHITEM_II& ch = channel(0, {10, 40, 20, 20, 30, 5}, 100, 0);
    ch.dx = 0.25;   // samples 0..3 in column 80, 4..5 in column 81
    ch.dY = 1;
    ch.nColor = 0xFF;
    g->DrawDSPData_StdContinue_modify_By_ScopeWorker(worker.get());
    // The pen goes back to the column's last point; the last column's span is not drawn.
    EXPECT_THAT(image.with("line"), ElementsAre("line 80,75-80,105 0000FF solid", "line 80,95-81,85 0000FF solid"));
}

TEST_F(TimePlot, GapSamplesFollowTheGapWay)
{
    struct Case { bool fill; int way; std::vector<std::string> lines; };
    const std::vector<Case> cases = {
        // The curve breaks: moves to the gap samples, then a line from the last one.
        {true, 0, {"line 80,105-90,95 00FF00 solid", "line 110,65-120,55 00FF00 solid", "line 120,55-130,45 00FF00 solid"}},
        {true, 1, {"line 80,105-90,95 00FF00 solid", "line 90,95-100,75 0000FF solid", "line 100,75-110,65 0000FF solid",
                   "line 110,65-120,55 00FF00 solid", "line 120,55-130,45 00FF00 solid"}},
        {true, 2, {"line 80,105-90,95 00FF00 solid", "line 90,95-120,55 00FF00 solid", "line 120,55-130,45 00FF00 solid"}},
        {false, 0, {"line 80,105-90,95 00FF00 solid", "line 90,95-120,55 00FF00 solid", "line 120,55-130,45 00FF00 solid"}},
    };
    for (const Case& c : cases) {
        worker = worker_with(1, 64);
        auto g = attached();
        CSCP_CHITEM_II& ch = channel(0, {10, 20, 40, 50, 60, 70}, 100, 0, "110011");
        ch.dx = 10;
        ch.dY = 1;
        ch.nColor = 0x00FF00;
        worker->GapDrawOpt = {c.fill, c.way, 0xFF};
        image.ops.clear();
        g->DrawDSPData_StdContinue_modify_By_ScopeWorker(worker.get());
        EXPECT_EQ(image.with("line"), c.lines) << c.fill << " " << c.way;
        // Point to point joins the same way here (one sample per column).
        image.ops.clear();
        g->DrawDSPData_StdContinue();
        const auto p2p = image.with("line");
        ASSERT_FALSE(p2p.empty());
        EXPECT_EQ(p2p.size(), c.lines.size()) << c.fill << " " << c.way;
    }
}

TEST_F(TimePlot, RangesAreCutToTheSamplesHeldAndHiddenChannelsDrawNothing)
{
    auto g = attached();
    CSCP_CHITEM_II& a = channel(0, {1, 2, 3, 4}, 10, 0);
    a.start = 2;
    a.end = 1000000;   // beyond the samples
    a.dx = 5;
    a.dY = 1;
    CSCP_CHITEM_II& hidden = channel(1, {1, 2, 3}, 10, 0);
    hidden.Show = false;
    CSCP_CHITEM_II& unused = channel(2, {1, 2, 3}, 10, 0);
    unused.Used = false;
    CSCP_CHITEM_II& empty = channel(3, {}, 10, 0);
    empty.start = 0;
    empty.end = 10;
    worker->Get_CH(3)->DataQue->Free_Buffer();   // a queue without a buffer counts as none
    g->DrawDSPData_StdContinue_modify_By_ScopeWorker(worker.get());
    EXPECT_THAT(image.with("line"), ElementsAre(::testing::StartsWith("line 80,22-85,21")));
    EXPECT_EQ(a.end, 3);
    EXPECT_THAT(form.progress, ElementsAre(20, 20));   // a and the empty channel
    // A range of two samples is drawn as three where the queue holds them, and is cut
    // back to the samples otherwise.
    form.progress.clear();
    a.start = 1;
    a.end = 2;
    image.ops.clear();
    g->DrawDSPData_StdContinue();
    EXPECT_EQ(a.end, 3);
    EXPECT_EQ(image.with("line").size(), 2u);
    a.start = 2;
    a.end = 3;
    image.ops.clear();
    g->DrawDSPData_StdContinue_Speedup();
    EXPECT_EQ(a.end, 4);   // the clamp grows it; the drawing reads only up to sample 3
    EXPECT_EQ(image.with("line").size(), 1u);
}

// The column-span routine takes a column's run of valid samples at once. Its lines are
// those of the curve's rule applied sample by sample (x added per sample; a sample in a new
// column closes the last column's span, when its samples moved the pen, and joins the new
// one; a NaN stays out of the span but not out of the last pixel, and it moves the pen;
// gap samples follow the gap way), line for line, for dense and sparse columns, NaN and infinite samples, gaps, a
// float channel, a view that starts late and a ring that has wrapped; columns of hundreds
// and thousands of samples, which take their extremes from the queue's block extremes, the
// same, so the picture is that of every sample on any canvas.
TEST_F(TimePlot, ColumnSpansDrawTheLinesOfTheSampleBySampleRule)
{
    struct Case {
        const char* what;
        int samples;
        double dx;
        double (*value)(int k);
        uint8_t (*tag)(int k) = [](int) { return uint8_t(1); };
        int gap_way = -1;   // no gap fill
        bool is_float = false;
        int start = 0;
        int older = 0;   // samples pushed before the capture, so that the ring wraps
        double dY = 0.25;
    };
    const auto noise = [](int k) { return 900 * std::sin(k / 700.0) + double(int64_t(k) * 7919 % 300); };
    const auto gaps = [](int k) { return uint8_t(k % 9000 >= 60); };
    const auto one = [](int) { return uint8_t(1); };
    const Case cases[] = {
        {"noise, hundreds of samples a column", 12000, 0.021, [](int k) { return 900 * std::sin(k / 50.0) + (k * 7919) % 300; }},
        {"flat stretches", 9000, 0.03, [](int k) { return double((k / 600) % 3 * 100); }},
        {"about two samples a column", 2000, 0.43, [](int k) { return 500 * std::cos(k / 7.0); }},
        {"NaN samples, one ending a column", 6000, 0.05, [](int k) {
             return k % 1999 == 0 || k % 20 == 19 ? std::numeric_limits<double>::quiet_NaN() : 400.0 * std::sin(k / 9.0);
         }},
        {"NaN samples on a flat stretch", 6000, 0.05, [](int k) {
             return k % 37 == 5 ? std::numeric_limits<double>::quiet_NaN() : 100.0 * (k / 1500);
         }},
        {"infinite and huge samples", 6000, 0.05, [](int k) {
             return k % 501 == 7 ? std::numeric_limits<double>::infinity() : k % 333 == 1 ? -1e300 : 50.0 * (k % 17);
         }},
        {"gaps moved over", 6000, 0.04, [](int k) { return 300 * std::sin(k / 40.0); },
         [](int k) { return uint8_t(k % 1000 < 900); }, 0},
        {"gaps drawn", 6000, 0.04, [](int k) { return 300 * std::sin(k / 40.0); },
         [](int k) { return uint8_t(k % 1000 < 900 || k % 3); }, 1},
        {"gaps joined over", 6000, 0.04, [](int k) { return 300 * std::sin(k / 40.0); },
         [](int k) { return uint8_t(k % 700 >= 50); }, 2},
        {"a float channel", 6000, 0.04, [](int k) {
             const float f = float(700 * std::sin(k / 30.0));
             uint32_t bits;
             std::memcpy(&bits, &f, sizeof bits);
             return double(bits);
         }, [](int) { return uint8_t(1); }, -1, true},
        {"a view that starts late, the ring wrapped", 9000, 0.03, [](int k) { return 600 * std::sin(k / 70.0) + k % 41; },
         [](int) { return uint8_t(1); }, -1, false, 1234, 7000},
        // Columns of hundreds and thousands of samples, whose extremes come from the
        // queue's block extremes and the samples at the columns' edges.
        {"thousands of samples a column", 400000, 0.0004, noise},
        {"hundreds a column, a late start in a wrapped ring", 200000, 0.003, noise, one, -1, false, 33333, 150001},
        {"long flat runs and steps", 300000, 0.002, [](int k) { return double((k / 20000) % 3 * 100); }},
        {"NaN samples among long columns", 300000, 0.002, [](int k) {
             return k % 4999 == 17 ? std::numeric_limits<double>::quiet_NaN() : 900 * std::sin(k / 700.0) + double(k % 300);
         }},
        {"infinite and huge samples among long columns", 300000, 0.002, [](int k) {
             return k % 3001 == 5 ? -std::numeric_limits<double>::infinity() : k % 2003 == 11 ? 1e300 : 700 * std::cos(k / 900.0);
         }},
        {"gaps among long columns moved over", 300000, 0.002, noise, gaps, 0},
        {"gaps among long columns drawn", 300000, 0.002, noise, gaps, 1},
        {"gaps among long columns left out", 300000, 0.002, noise, gaps, -1},
        {"a float channel with long columns", 300000, 0.002, [](int k) {
             const float f = float(700 * std::sin(k / 900.0));
             uint32_t bits;
             std::memcpy(&bits, &f, sizeof bits);
             return double(bits);
         }, one, -1, true},
        {"a reversed value scale with long columns", 300000, 0.002, noise, one, -1, false, 0, 0, -0.25},
        {"a value scale far narrower than the curve", 300000, 0.002, noise, one, -1, false, 0, 0, 40.0},
    };
    for (const Case& c : cases) {
        worker = worker_with(1, c.samples);
        // Only the lines are compared, so the canvas paints no pixels: the narrow scale's
        // strokes are tens of thousands of pixels tall.
        Recording_Canvas lines;
        auto g = attached(1000, 600, &lines);
        CSCP_CHITEM_II& ch = *worker->Get_CH(0);
        for (int k = 0; k < c.older; ++k) ch.DataQue->Push(0.0);
        for (int k = 0; k < c.samples; ++k) ch.DataQue->Push_With_Tag(c.tag(k), c.value(k));
        ch.Used = ch.Show = true;
        ch.FloatType = c.is_float;
        ch.Max = 1000;
        ch.dY = c.dY;
        ch.dx = c.dx;
        ch.start = c.start;
        ch.end = c.samples - 1;
        ch.nColor = 0x00FF00;
        worker->GapDrawOpt = {c.gap_way >= 0, std::max(c.gap_way, 0), 0xFF};
        g->DrawDSPData_StdContinue_modify_By_ScopeWorker(worker.get());
        const std::vector<std::string> drawn = lines.with("line");

        // The rule, sample by sample, on a canvas of its own.
        Recording_Canvas ref;
        const CSCOPE_GAP_DRAW_OPT& opt = worker->GapDrawOpt;
        double x = g->SCRLOC.L;
        int32_t colX = 0, lastY = 0, yMin = 0, yMax = 0, n = 1;
        for (int k = c.start; k < c.samples; ++k) {
            const double y = g->SCRLOC.T + (ch.Max - CSCOPE_GRAPH_SCOPE::Shown_Value(ch, c.value(k))) * ch.dY;
            if (k == c.start) {
                colX = Trunc_To_Int32(x, INT32_MIN);
                lastY = yMin = yMax = Trunc_To_Int32(y, INT32_MIN);
                ref.Move_To(colX, lastY);
                continue;
            }
            x += ch.dx;
            const int32_t xi = Trunc_To_Int32(x, INT32_MIN), yi = Trunc_To_Int32(y, INT32_MIN);
            if (c.tag(k) != 0) {
                if (xi != colX) {
                    ref.Set_Pen_Color(ch.nColor);
                    if (n >= 2) {
                        ref.Move_To(colX, yMin);
                        ref.Line_To(colX, yMax);
                        ref.Move_To(colX, lastY);
                    }
                    ref.Line_To(xi, yi);
                    colX = xi;
                    lastY = yMin = yMax = yi;
                    n = 1;
                } else if (yi != lastY) {
                    if (y > yMax) yMax = yi;
                    else if (y < yMin) yMin = yi;
                    ++n;
                    lastY = yi;
                }
            } else if (opt.bGapFill && opt.nGapDrawWay == 0) {
                ref.Move_To(xi, yi);
            } else if (opt.bGapFill && opt.nGapDrawWay == 1) {
                if (xi != colX || yi != lastY) {
                    ref.Set_Pen_Color(opt.nGapColor);
                    ref.Line_To(xi, yi);
                }
                colX = xi;
                lastY = yi;
            }
        }
        EXPECT_EQ(drawn, ref.with("line")) << c.what;
        EXPECT_GT(drawn.size(), 10u) << c.what;
    }
}

// Every routine on a generated capture: each pixel column holding a sample (but the
// last) has a pixel in the channel's colour, and no painted pixel of a column lies outside
// the y range of the column's samples with the last sample before it and the first after.
TEST_F(TimePlot, CurvesCoverEveryColumnAndStayWithinTheirSamples)
{
    std::mt19937 rng(7);
    std::normal_distribution<double> step(0.0, 40.0);
    for (int routine = 0; routine < 3; ++routine)
        for (int n : {50, 800, 3000}) {
            worker = worker_with(1, 4096);
            auto g = attached();
            std::vector<double> v(static_cast<size_t>(n));
            double s = 0;
            for (double& e : v) e = s = std::clamp(s + step(rng), -1000.0, 1000.0);
            CSCP_CHITEM_II& ch = channel(0, v, 1000, -1000);
            ch.nColor = 0x123456;
            worker->Calc_Draw_Range(g->SCRLOC.L, g->SCRLOC.T, g->SCRLOC.R, g->SCRLOC.B);
            image.pixels.clear();
            if (routine == 0) g->DrawDSPData_StdContinue_modify_By_ScopeWorker(worker.get());
            if (routine == 1) g->DrawDSPData_StdContinue();
            if (routine == 2) g->DrawDSPData_StdContinue_Speedup();
            // The samples' pixels as numpy maps them from the plot's rectangle, the view's
            // span and the channel's range: x steps by the width over the span, added sample
            // by sample; y runs from the top at Max down by the height over the range; both
            // truncated toward zero.
            std::vector<std::pair<int, int>> px;
            {
                testsupport::Temp_Dir dir;
                const auto put = [&](const char* name, const std::vector<double>& d) {
                    std::ofstream o(dir / name, std::ios::binary);
                    o.write(reinterpret_cast<const char*>(d.data()), std::streamsize(d.size() * sizeof(double)));
                };
                put("v.f64", v);
                put("g.f64", {double(g->SCRLOC.L), double(g->SCRLOC.T), double(g->SCRLOC.R), double(g->SCRLOC.B), 1000.0,
                              -1000.0, double(ch.end - ch.start)});
                const char* code =
                    "import sys, numpy as np\n"
                    "d = sys.argv[1]\n"
                    "v = np.fromfile(d + '/v.f64')\n"
                    "L, T, R, B, hi, lo, span = np.fromfile(d + '/g.f64')\n"
                    "x = L + np.concatenate(([0.0], np.cumsum(np.full(len(v) - 1, (R - L) / span))))\n"
                    "y = T + (hi - v) * ((B - T) / (hi - lo))\n"
                    "np.stack([np.trunc(x), np.trunc(y)], axis=1).astype(np.int32).tofile(d + '/px.i32')\n";
                const auto r = testsupport::run_program({"/usr/bin/python3", "-c", code, dir.path().string()});
                ASSERT_EQ(r.exit_code, 0) << r.describe << r.err;
                std::ifstream in(dir / "px.i32", std::ios::binary);
                int32_t xy[2];
                while (in.read(reinterpret_cast<char*>(xy), sizeof xy)) px.push_back({xy[0], xy[1]});
                ASSERT_EQ(px.size(), size_t(n));
            }
            // Each column's allowed rows: its samples', the last sample's before it and the
            // first sample's after it (columns without samples get those two).
            std::map<int, std::pair<int, int>> allowed;
            std::map<int, bool> holds;
            size_t i = 0;
            for (int c = px.front().first; c <= px.back().first; ++c) {
                int lo = INT32_MAX, hi = INT32_MIN;
                auto take = [&](int y) { lo = std::min(lo, y); hi = std::max(hi, y); };
                size_t j = i;
                while (j < px.size() && px[j].first == c) take(px[j++].second);
                holds[c] = j > i;
                if (i > 0) take(px[i - 1].second);
                if (j < px.size()) take(px[j].second);
                allowed[c] = {lo, hi};
                i = j;
            }
            const int last_col = px.back().first;
            for (const auto& [c, r] : allowed) {
                if (c == last_col || !holds[c]) continue;
                bool found = false;
                for (int y = r.first; y <= r.second && !found; ++y) found = image.pixels.count({c, y}) > 0;
                EXPECT_TRUE(found) << "routine " << routine << " n " << n << " column " << c;
            }
            for (const auto& [p, colour] : image.pixels) {
                EXPECT_EQ(colour, 0x123456);
                auto it = allowed.find(p.first);
                ASSERT_NE(it, allowed.end()) << "routine " << routine << " n " << n << " column " << p.first;
                EXPECT_GE(p.second, it->second.first) << "routine " << routine << " column " << p.first;
                EXPECT_LE(p.second, it->second.second) << "routine " << routine << " column " << p.first;
            }
        }
}

} // namespace

namespace {

class TimePlotOverlay : public TimePlot {
protected:
    std::unique_ptr<CSCOPE_GRAPH_SCOPE> g;
    void SetUp() override
    {
        TimePlot::SetUp();
        g = attached(400, 300);   // plot area (80, 15, 318, 238)
        for (int i = 0; i < 4; ++i) worker->Get_CH(i)->Show = false;
        g->Save_Background();   // the back buffer takes the picture's size
    }
};

TEST_F(TimePlotOverlay, MarkersRestoreTheBackBufferThenDrawCursorIconsAndBaseLine)
{
    EXPECT_FALSE(g->Draw_CH_Marker());   // no data: nothing drawn
    EXPECT_TRUE(image.ops.empty());
    EXPECT_EQ(image.mode, Scope_Copy_Mode::SrcInvert);
    CSCP_CHITEM_II& a = channel(0, {1, 2, 3, 4, 5}, 10, 0);
    a.nCurX = 120;
    a.nCurY = 50;
    a.nBaseIndex = 3;
    a.start = 1;
    a.dx = 10;
    CSCP_CHITEM_II& b = channel(1, {1, 2}, 10, 0);
    b.nCurX = 130;
    b.nCurY = 70;
    channel(2, {1}, 10, 0).Show = false;
    image.ops.clear();
    EXPECT_FALSE(g->Draw_CH_Marker());
    EXPECT_THAT(image.ops, ElementsAre("draw 0,0 400x300 copy", "line 124,15-124,238 0000FF dash", "draw 120,50 9x9 invert",
                                       "draw 130,70 9x9 invert", "line 100,15-100,238 0000FF solid"));
    // A nested call while the markers are drawn returns at once.
    bool nested = true;
    image.on_draw = [&] { if (image.with("draw").empty()) nested = g->Draw_CH_Marker(); };
    image.ops.clear();
    EXPECT_FALSE(g->Draw_CH_Marker());
    EXPECT_TRUE(nested);
    EXPECT_EQ(image.with("draw").size(), 3u);
}

TEST_F(TimePlotOverlay, BaseAndMarkerLinesNeedABaseChannel)
{
    g->Draw_Base_Line();
    EXPECT_THAT(image.ops, ElementsAre("line -100,15--100,238 0000FF solid"));
    image.ops.clear();
    g->Draw_Marker_Lines({5, 9});
    EXPECT_THAT(image.ops, ElementsAre("draw 0,0 400x300 copy"));
    CSCP_CHITEM_II& a = channel(0, {1, 2, 3}, 10, 0);
    a.start = 2;
    a.dx = 2.5;
    image.ops.clear();
    g->Draw_Marker_Lines({5, 9, 2});
    EXPECT_THAT(image.ops, ElementsAre("draw 0,0 400x300 copy", "line 87,15-87,238 0000FF dash",
                                       "line 97,15-97,238 0000FF dash", "line 80,15-80,238 0000FF dash"));
    image.ops.clear();
    g->Draw_Marker_Lines({});
    EXPECT_THAT(image.ops, ElementsAre("draw 0,0 400x300 copy"));
}

TEST_F(TimePlotOverlay, LiveScrollingMovesThePlotAndDrawsTheNewestSamples)
{
    CSCP_CHITEM_II& a = channel(0, {10, 20, 30, 40}, 100, 0);
    a.dx = 3.5;
    a.dY = 1;
    a.nColor = 0x00FF00;
    CSCP_CHITEM_II& hidden = channel(1, {1, 2}, 10, 0);
    hidden.Show = false;
    g->Draw_Dynamic_Area(0, nullptr);
    EXPECT_TRUE(image.ops.empty());
    // The scales drawn before a run leave the pen dotted; the live curve is still solid.
    image.Set_Pen_Style(Scope_Pen_Style::Dot);
    g->Draw_Dynamic_Area(3, nullptr);
    // shift 10; x0 = 318 + 1.75; samples 40, 30, 20 leftwards.
    EXPECT_THAT(image.ops, ElementsAre("copyrect 80,15,308,238 from 90,15,318,238", "fill 308,15,318,238 804000",
                                       "line 319,75-316,85 00FF00 solid", "line 316,85-312,95 00FF00 solid"));
    EXPECT_DOUBLE_EQ(a.dCurValue, 20);
    EXPECT_THAT(form.shown_values, ElementsAre(0));
    // One new sample only moves the pen; more than the queue holds reads only what it holds.
    image.ops.clear();
    g->Draw_Dynamic_Area(1, nullptr);
    EXPECT_EQ(image.with("line").size(), 0u);
    image.ops.clear();
    g->Draw_Dynamic_Area(100, nullptr);
    EXPECT_EQ(image.with("line").size(), 3u);
    EXPECT_DOUBLE_EQ(a.dCurValue, 10);
    // The shift is beyond the width: nothing left to move, the strip starts at R - shift.
    EXPECT_EQ(image.with("copyrect")[0], "copyrect 80,15,-32,238 from 430,15,318,238");
    EXPECT_EQ(image.with("fill")[0], "fill -32,15,318,238 804000");
    // A second worker's shown channels are drawn too, without value read-outs.
    auto other = worker_with(1, 16);
    other->Get_CH(0)->Show = true;
    for (double v : {5.0, 6.0}) other->Get_CH(0)->DataQue->Push(v);
    other->Get_CH(0)->dx = 1;
    other->Get_CH(0)->dY = 1;
    other->Get_CH(0)->Max = 10;
    form.shown_values.clear();
    image.ops.clear();
    g->Draw_Dynamic_Area(2, other.get());
    EXPECT_THAT(form.shown_values, ElementsAre(0));
    EXPECT_DOUBLE_EQ(other->Get_CH(0)->dCurValue, 5);
}

TEST_F(TimePlotOverlay, AFloatChannelDrawsItsSinglePrecisionValue)
{
    CSCP_CHITEM_II& a = channel(0, {0, 1069547520.0}, 2, 0);   // 1.5 as a single's bits
    a.FloatType = true;
    a.dx = 1;
    a.dY = 100;
    EXPECT_DOUBLE_EQ(g->Draw_CH_Curve_Reverse(&a, 0, 0, 200.0), 1.5);
    EXPECT_EQ(image.px, 200);
    EXPECT_EQ(image.py, 65);
    EXPECT_DOUBLE_EQ(g->Draw_CH_Curve_Reverse(&a, 0, 5, 200.0), 0.0);   // cut to the two held
}

TEST_F(TimePlotOverlay, InformationLineSitsAtTheLowerLeft)
{
    g->clrBK = 0x010203;
    g->Draw_Info_Text("Time : 1.000 ms");
    EXPECT_THAT(image.ops, ElementsAre("text 90,279 0000FF/010203 12 Time : 1.000 ms"));
}

} // namespace

namespace {

// Plot area (80, 15, 918, 315): 300 pixels high, 838 wide.
class TimePlotScales : public TimePlot {
protected:
    std::unique_ptr<CSCOPE_GRAPH_SCOPE> g;
    void SetUp() override
    {
        TimePlot::SetUp();
        g = attached(1000, 377);
        worker->nGridDiv = 10;
    }
    std::vector<std::string> texts_after(const std::function<void()>& draw)
    {
        image.ops.clear();
        draw();
        return image.with("text");
    }
};

TEST_F(TimePlotScales, GridRowsFollowTheNarrowestIntegerRangeOfUsedChannels)
{
    struct Case { std::vector<std::pair<double, double>> ranges; bool is_float; int rows; };
    for (const Case& c : {Case{{{1, 0}, {100, -100}}, false, 2}, Case{{{1, 0.5}}, true, 11}, Case{{{25, 0}}, false, 11},
                          Case{{{9.99, 0}}, false, 10}, Case{{{0.5, 0}}, false, 11}}) {
        worker = worker_with(4, 64);
        g = attached(1000, 377);
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            channel(int(i), {1}, c.ranges[i].first, c.ranges[i].second).FloatType = c.is_float;
            worker->Get_CH(int(i))->Show = false;   // only Used counts
        }
        ASSERT_TRUE(g->DrawBackGridLine());
        EXPECT_EQ(g->nHGridCnt, c.rows);
        EXPECT_EQ(g->nHGridY[0], 15);
        EXPECT_EQ(g->nHGridY[c.rows - 1], 315);
    }
    EXPECT_EQ(g->nVGridCnt, 11);
    EXPECT_EQ(g->nVGridX[10], 918);
    worker->nGridDiv = 50;   // the row arrays hold 21
    ASSERT_TRUE(g->DrawBackGridLine());
    EXPECT_EQ(g->nVGridCnt, 21);
    EXPECT_EQ(g->nHGridY[2], 75);
}

TEST_F(TimePlotScales, TimeLabelsInMillisecondsAlternateRowsAndTheLastSitsAtTheRightEdge)
{
    CSCP_CHITEM_II& ch = channel(0, std::vector<double>(100, 0.0), 10, 0);
    ch.dHZ_Tms = 0.1;
    ch.end = 99;
    const auto t = texts_after([&] { g->DrawTimeScale({}); });
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0], "text 70,320 808080/FFFFFF 8 0.000");
    EXPECT_EQ(t[1], "text 153,332 808080/FFFFFF 8 0.990");
    EXPECT_EQ(t[2], "text 237,320 808080/FFFFFF 8 1.980");
    EXPECT_EQ(t[10], "text 888,320 808080/FFFFFF 8 9.900");
    EXPECT_EQ(t[11], "text 908,339 808080/FFFFFF 8 (ms)");
}

TEST_F(TimePlotScales, TimeLabelsInPcTimeCountFromTheFirstSample)
{
    CSCP_CHITEM_II& ch = channel(0, std::vector<double>(100, 0.0), 10, 0);
    ch.dHZ_Tms = 25;
    ch.end = 100;   // 2500 ms shown: 250 ms per division
    worker->bShowInPCtime = true;
    ASSERT_TRUE(platform::Encode_DateTime(2026, 12, 19, 12, 0, 0, 0, worker->dtPC_TimeBase));
    const auto t = texts_after([&] { g->DrawTimeScale({}); });
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t[0], "text 70,320 808080/FFFFFF 8 12:00:00.0");
    EXPECT_EQ(t[1], "text 153,332 808080/FFFFFF 8 12:00:00.250");
    EXPECT_EQ(t[2], "text 237,320 808080/FFFFFF 8 12:00:00.500");
    EXPECT_EQ(t[10], "text 908,320 808080/FFFFFF 8 12:00:02.500");
    // Without a base channel nothing is written.
    worker->Get_CH(0)->Used = false;
    EXPECT_TRUE(texts_after([&] { g->DrawTimeScale({}); }).empty());
}

TEST_F(TimePlotScales, FormatOneAlternatesSidesAndThinsTheLevelsItLabels)
{
    struct Case { int channels; size_t labels_ch1; };
    for (const Case& c : {Case{4, 11}, Case{6, 6}}) {
        worker = worker_with(c.channels, 64);
        g = attached(1000, 377);
        for (int i = 0; i < c.channels; ++i) {
            channel(i, {1}, 100, 0).asFormat = "";
            worker->Get_CH(i)->nColor = 0x10 * (i + 1);
        }
        const auto t = texts_after([&] { g->DrawMaxMinScale({}); });
        std::vector<std::string> ch1, ch2, ch3;
        for (const auto& s : t) {
            if (s.find(" 000010/") != std::string::npos) ch1.push_back(s);
            if (s.find(" 000020/") != std::string::npos) ch2.push_back(s);
            if (s.find(" 000030/") != std::string::npos) ch3.push_back(s);
        }
        ASSERT_EQ(ch1.size(), c.labels_ch1) << c.channels;
        // th 11 (the recording canvas), divH 30: y0 = 15 - 5 = 10.
        EXPECT_EQ(ch1[0], "text 0,10 000010/000000 7 100.00");
        EXPECT_EQ(ch2[0], "text 938,10 000020/000000 7 100.00");
        EXPECT_EQ(ch3[0], "text 0,21 000030/000000 7 100.00");   // slot 1 on the left
        EXPECT_EQ(ch1[1], c.channels == 4 ? "text 0,40 000010/000000 7 90.00" : "text 0,70 000010/000000 7 80.00");
        EXPECT_EQ(t.back(), "text 85,1 808080/000000 7 (value)");
        EXPECT_EQ(static_cast<Recording_Canvas&>(*g->pBackBmp).with("draw").size(), 1u);   // saved into the back buffer
    }
}

TEST_F(TimePlotScales, FormatOneLabelsAFloatChannelWithFourDecimals)
{
    CSCP_CHITEM_II& ch = channel(0, {1}, 1, 0);
    ch.FloatType = true;
    ch.asFormat = "%10.0f";
    const auto t = texts_after([&] { g->DrawMaxMinScale({}); });
    EXPECT_EQ(t[0].substr(t[0].rfind(' ') + 1), "1.0000");
    EXPECT_EQ(t[1].substr(t[1].rfind(' ') + 1), "0.9000");
}

TEST_F(TimePlotScales, FormatTwoLabelsTopChosenRowAndBottom)
{
    g->Set_Value_Axis_Format(1);
    // Before any grid there is no row to label in the middle.
    CSCP_CHITEM_II& ch = channel(0, {1}, 100, -100);
    ch.Scaler = 0.5;
    ch.nColor = 0xAA;
    EXPECT_THAT(texts_after([&] { g->DrawMaxMinScale({}); }),
                ElementsAre("text 3,3 0000AA/000000 8 [1]50.00", "text 3,303 0000AA/000000 8 [1]-50.00"));
    EXPECT_EQ(image.with("line").size(), 6u);
    ASSERT_TRUE(g->DrawBackGridLine());
    ASSERT_EQ(g->nHGridCnt, 11);
    // th 12 (size 8), one channel: m 12, bottom block at 303; row 5 at 165, block at 159.
    struct Case { int32_t sel; int32_t sel_after; std::string middle; };
    for (const Case& c : {Case{5, 5, "text 6,159 0000AA/000000 8 [1]0.00"}, Case{2, 2, "text 6,69 0000AA/000000 8 [1]30.00"},
                          Case{15, 5, "text 6,159 0000AA/000000 8 [1]0.00"}, Case{-1, 5, "text 6,159 0000AA/000000 8 [1]0.00"}}) {
        g->nSelMarker = c.sel;
        EXPECT_THAT(texts_after([&] { g->DrawMaxMinScale({}); }),
                    ElementsAre("text 3,3 0000AA/000000 8 [1]50.00", c.middle, "text 3,303 0000AA/000000 8 [1]-50.00"))
            << c.sel;
        EXPECT_EQ(g->nSelMarker, c.sel_after);
        EXPECT_EQ(image.with("line").size(), 9u);
    }
    // Ten shown channels leave no room for a middle block.
    worker->InitCH(10);
    for (int i = 0; i < 10; ++i) {
        worker->Get_CH(i)->Used = true;
        worker->Get_CH(i)->Show = true;
    }
    EXPECT_EQ(texts_after([&] { g->DrawMaxMinScale({}); }).size(), 20u);
    EXPECT_EQ(g->nSelMarker, -1);
    for (int i = 1; i < 10; ++i) worker->Get_CH(i)->Show = false;
    EXPECT_EQ(texts_after([&] { g->DrawMaxMinScale({}); }).size(), 3u);
    EXPECT_EQ(g->nSelMarker, 5);
}

TEST_F(TimePlotScales, GridRowsAreHitNearTheLeftEdgeOnly)
{
    channel(0, {1}, 100, 0);
    ASSERT_TRUE(g->DrawBackGridLine());
    struct Case { int x, y, row; };
    for (const Case& c : {Case{70, 45, -1}, Case{71, 45, 1}, Case{89, 54, 1}, Case{90, 45, -1}, Case{75, 35, -1},
                          Case{75, 36, 1}, Case{80, 20, 0}, Case{80, 314, 10}}) {
        g->nSelMarker = 5;
        EXPECT_EQ(g->Hit_Test_CH_Marker({c.x, c.y}), c.row) << c.x << "," << c.y;
        EXPECT_EQ(g->nSelMarker, c.row < 0 ? 5 : c.row);
    }
    // In format 2 a press on a row below the top one redraws the value scale.
    g->Set_Value_Axis_Format(1);
    EXPECT_FALSE(texts_after([&] { g->OnMouseDown(80, 45); }).empty());
    g->OnMouseUp(false);
    EXPECT_TRUE(texts_after([&] { g->OnMouseDown(80, 15); }).empty());
    g->OnMouseUp(false);
    g->Set_Value_Axis_Format(0);
    EXPECT_TRUE(texts_after([&] { g->OnMouseDown(80, 45); }).empty());
}

} // namespace

namespace {

// Live scrolling and the X-Y plot's on-line drawing while a producer thread appends to
// eight queues at stream rate: the plots read only what each queue has published (run
// under ThreadSanitizer by make test).
TEST_F(TimePlot, LiveScrollingReadsOnlyPublishedSamplesWhileAProducerAppends)
{
    constexpr int kChannels = 8, kBlocks = 400, kBlock = 50;
    worker = worker_with(kChannels, kBlocks * kBlock + 1000);   // more than the test appends
    auto g = attached(1000, 600);
    CSCOPE_CONTOUR_WORKER contour;
    form.contour = &contour;
    CSCOPE_GRAPH_XY xy;
    xy.Attach(&form);
    Recording_Canvas xy_image;
    xy_image.w = xy_image.h = 400;
    xy.pImage = &xy_image;
    xy.Do_Resize();
    for (int i = 0; i < 2; ++i) {
        CCXYCHART& set = *contour.Get_XY_Chart(i);
        // Set 1's Y queue is appended before its X queue, set 2's after it (it lags).
        set.pCH_X = worker->Get_CH(i == 0 ? 1 : 2);
        set.pCH_Y = worker->Get_CH(i == 0 ? 0 : 3);
        set.bShow = true;
        set.Setup_Online_Draw(xy.nPlotWidth, xy.nPlotHeight, xy.SCRLOC.L, xy.SCRLOC.T, xy.SCRLOC.R, xy.SCRLOC.B, 1000,
                              -1000, 1000, -1000);
    }
    for (int i = 0; i < kChannels; ++i) {
        CSCP_CHITEM_II& ch = *worker->Get_CH(i);
        ch.Used = true;
        ch.Show = true;
        ch.Max = 1000;
        ch.min = -1000;
        ch.dx = 0.5;
        ch.dY = 0.25;
        ch.DataQue->Push(0);
    }
    std::atomic<bool> done{false};
    std::thread producer([&] {
        std::vector<double> block(kBlock);
        for (int b = 0; b < kBlocks; ++b) {
            for (int k = 0; k < kBlock; ++k) block[size_t(k)] = (b * kBlock + k) % 2000 - 1000;
            for (int i = 0; i < kChannels; ++i) worker->Get_CH(i)->DataQue->Push_Array(block.data(), kBlock);
        }
        done = true;
    });
    int calls = 0;
    while (!done.load() || calls < 2) {
        g->Draw_Dynamic_Area(kBlock, nullptr);
        xy.Draw_Dynamic_Area(kBlock);
        image.ops.clear();
        xy_image.ops.clear();
        ++calls;
    }
    producer.join();
    g->Draw_Dynamic_Area(kBlock, nullptr);
    // The newest value of the last block, read back kBlock - 1 steps from the newest.
    EXPECT_DOUBLE_EQ(worker->Get_CH(7)->dCurValue, double((kBlocks * kBlock - kBlock) % 2000 - 1000));
    EXPECT_EQ(form.shown_values.size(), size_t(calls + 1) * kChannels);
    // The X-Y plot catches up with what is left and ends on the newest pair of each set.
    for (int i = 0; i < 2; ++i) {
        CCXYCHART& set = *contour.Get_XY_Chart(i);
        contour.Get_XY_Chart(1 - i)->bShow = false;
        set.bShow = true;
        const int32_t left = set.pCH_X->DataQue->Distance(set.nQueAbsPos, set.pCH_X->DataQue->nWrite.load());
        if (left > 0) xy.Draw_Dynamic_Area(left);
        EXPECT_EQ(set.nQueAbsPos, kBlocks * kBlock + 1) << i;
        EXPECT_EQ(set.dLastX, double((kBlocks * kBlock - 1) % 2000 - 1000)) << i;
    }
}

} // namespace
