// The plots on a canvas that draws nothing: fuzzed samples (any bit pattern, NaN and
// infinities among them), tags, views, bounds, formats, picture sizes and a sequence of
// operations of the time, base and X-Y plots, the X-Y chart sets, the ball-bar set and the
// contour. Nothing may be undefined or read outside the samples held, and every call must
// end.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_BallBar_Plot.h"
#include "Scope/Scope_Canvas.h"
#include "Scope/Scope_ds_2d.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_graph_xy.h"
#include "fuzz/fuzz_null_canvas.h"
#include "fuzz/fuzz_reader.h"
#include "platform/Clock.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One object plays both frame interfaces, so a plot reporting values finds a frame to call and its
// reports are dropped.
class Frames : public IScope_XY_Chart_Frame, public IScope_XY_Set_UI_Frame {
public:
    void UI_Show_Set_Values(int32_t, int32_t, int32_t) override {}
    void UI_Show_XY_Values(int32_t, int32_t) override {}
};

// The plots reach the worker and the contour through this form alone. It owns neither: the raw
// pointers stay null until the fuzz body sets them, and both objects are declared before the form
// so that they outlive it.
class Form : public IScope_UI_Form_Class {
public:
    CSCOPE_WORKER* worker = nullptr;
    CSCOPE_CONTOUR_WORKER* contour = nullptr;
    Frames frames;
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker; }
    void UI_Show_Progress(int32_t) override {}
    void UI_Show_CH_Values(int32_t) override {}
    // No worker is offered here whatever the index, so code that asks for one gets null and has to
    // go on without it.
    CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t) override { return nullptr; }
    void UI_Reserved() override {}
    CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() override { return contour; }
    IScope_XY_Chart_Frame* Get_XY_Chart_Frame() override { return &frames; }
    IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t) override { return &frames; }
    int32_t Get_XY_Chart_Color(int32_t) override { return 0xFFFFFF; }
};

// Copies the 64 bits unchanged into a double, which avoids the undefined behaviour of reading them
// through a cast pointer. For example, 0x7FF0000000000000 becomes positive infinity.
double any_double(Fuzz_Reader& in)
{
    const uint64_t bits = in.u64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Small numbers most of the time, any bit pattern now and then.
double value(Fuzz_Reader& in)
{
    if (in.small(0, 7) == 0) return any_double(in);
    // The divisor runs from 1 to 256, so it is never zero. For example, 0xFFFFFFFF read as -1 with
    // a byte of 3 gives -0.25.
    return double(int32_t(in.u32())) / double(1 + in.byte());
}

// Queues hold at most 100 samples, so the range -2 to 120 falls just before, inside and just past
// them. The raw 32-bit case adds extremes that can overflow later arithmetic.
int32_t index(Fuzz_Reader& in)
{
    switch (in.small(0, 3)) {
    case 0: return int32_t(in.u32());
    default: return in.small(-2, 120);
    }
}

} // namespace

// The input is consumed as one stream: channels first, then picture, chart sets and ball-bar sets,
// then the steps. A read added or removed early shifts the meaning of all the bytes after it, so
// saved inputs no longer reach the same state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Time moves only by the advance at the end of each step, so whatever depends on this clock
    // follows the input and not the speed of the machine.
    static platform::ManualClock clock;
    platform::set_clock(&clock);
    Set_Scope_Canvas_Factory([] { return std::make_unique<Fuzz_Null_Canvas>(); });
    Fuzz_Reader in(data, size);
    CSCOPE_WORKER w;
    const int n = in.small(2, 5);
    w.InitCH(int16_t(n));
    for (int i = 0; i < n; ++i) {
        CSCP_CHITEM_II& ch = *w.Get_CH(i);
        // Some channels get no buffer here. The push loop tests bAllocated for that reason, and
        // drawing such a channel is part of the test.
        if (in.flag()) ch.DataQue->Create_Buffer(in.small(1, 100));
        // The sample count is chosen apart from the buffer size, so a queue may stay empty, be
        // partly filled or be pushed past its capacity, as with 150 samples into a buffer of 100.
        const int samples = in.small(0, 150);
        for (int k = 0; k < samples && ch.DataQue->bAllocated; ++k) ch.DataQue->Push_With_Tag(in.byte() & 1, value(in));
        ch.Used = in.flag();
        ch.Show = in.flag();
        ch.FloatType = in.flag();
        ch.Max = value(in);
        ch.min = value(in);
        ch.Scaler = value(in);
        ch.dHZ_Tms = value(in);
        // The view and the cursor are not fitted to the samples: start may lie after end, and each
        // may be negative or beyond the queue.
        ch.start = index(in);
        ch.end = index(in);
        ch.nCurIndex = index(in);
        ch.asFormat = in.text();
        ch.ScpType = in.flag() ? 202 : int32_t(in.u32());
        ch.nSampleHZK = int16_t(in.small(-2, 40));
    }
    w.nGridDiv = in.small(-1, 25);
    // Braces evaluate from left to right, so the three fields take their input in the order
    // written.
    w.GapDrawOpt = {in.flag(), in.small(-1, 3), int32_t(in.u32())};
    CSCOPE_CONTOUR_WORKER contour;
    Form form;
    form.worker = &w;
    form.contour = &contour;
    Fuzz_Null_Canvas image;
    // Gives widths from 0 to 2000 and heights from 0 to 1200. Zero is wanted, since a picture
    // without area is where a division by its size would show.
    image.w = in.small(0, 40) * 50;
    image.h = in.small(0, 40) * 30;
    CSCOPE_GRAPH_SCOPE plot;
    CSCOPE_GRAPH_Base base;
    plot.Attach(&form);
    base.Attach(&form);
    plot.pImage = &image;
    base.pImage = &image;
    CSCOPE_GRAPH_XY xy;
    xy.Attach(&form);
    xy.pImage = &image;
    // Resized only after the form and the picture are attached, so the first layout already has
    // both.
    plot.Do_Resize();
    base.Do_Resize();
    xy.Do_Resize();
    // Yields null at times, as for a chart with no channel chosen. X and Y are drawn
    // independently, so both may name the same channel.
    const auto channel = [&](Fuzz_Reader& r) { return r.small(0, 7) == 0 ? nullptr : w.Get_CH(r.small(0, n - 1)); };
    for (int i = 0; i < 2; ++i) {
        CCXYCHART& set = *contour.Get_XY_Chart(i);
        set.pCH_X = channel(in);
        set.pCH_Y = channel(in);
        set.bLinked = in.flag();
        set.bShow = in.flag();
    }
    // A set on its own, used by cases 26 to 30. It is separate from the two sets inside ball_plot,
    // which cases 31 to 33 exercise.
    CCBALLBAR ball;
    ball.pCH_X = channel(in);
    ball.pCH_Y = channel(in);
    SCOPE_CONTOUR_DIFF& diff = contour.Contour;
    // The ball-bar window's picture, its sets bound to the two charts as the window binds them.
    Fuzz_Null_Canvas ball_image, ball_back;
    CBallBar_Plot ball_plot(ball_image, ball_back);
    ball_plot.pScopeForm = in.flag() ? &form : nullptr;
    for (int i = 0; i < 2; ++i) {
        CCBALLBAR& b = i == 0 ? ball_plot.BallBar_Set1 : ball_plot.BallBar_Set2;
        const CCXYCHART& x = *contour.Get_XY_Chart(i);
        // The channel pointers are copied, nulls included. Nothing below rebinds the charts, so
        // each set stays on the same channels as its chart.
        b.pCH_X = x.pCH_X;
        b.pCH_Y = x.pCH_Y;
        b.bUsed = in.flag();
        b.nStart = index(in);
        b.nEnd = index(in);
    }
    // The fixed step count bounds the run whatever the input holds, and an empty input does the
    // set-up only.
    for (int step = 0; step < 40 && size > 0; ++step) {
        // A first true flag picks plot; otherwise a second flag picks base or xy. Each arm is an
        // lvalue, so g refers to the plot itself and keeps its state between steps, where a copy
        // would lose it.
        CSCOPE_GRAPH_Base& g = in.flag() ? static_cast<CSCOPE_GRAPH_Base&>(plot) : in.flag() ? base : xy;
        CCXYCHART& set = *contour.Get_XY_Chart(in.small(0, 1));
        // Labels end at 33 and 34 falls to default. A new case needs the upper bound raised with
        // it, or the resize in default is no longer drawn.
        switch (in.small(0, 34)) {
        case 0: g.ClearCanvas(); break;
        case 1: g.DrawBackGridLine(); break;
        case 2: g.DrawTimeScale({value(in), value(in)}); break;
        case 3: g.DrawMaxMinScale({value(in), value(in)}); break;
        case 4: g.OnMouseDown(index(in), index(in)); break;
        case 5: g.OnMouseMove(index(in), index(in)); break;
        case 6: g.Do_Drag_Move(index(in), index(in)); break;
        case 7: g.OnMouseUp(in.flag()); break;
        case 8: g.Clear_Margins(); g.Draw_Zero_Line(); g.Save_Background(); break;
        // The range is a step of its own, so the draws in cases 10 to 13 also run with scales that
        // are out of date or were never calculated.
        case 9: w.Calc_Draw_Range(plot.SCRLOC.L, plot.SCRLOC.T, plot.SCRLOC.R, plot.SCRLOC.B); break;
        case 10: plot.DrawDSPData_StdContinue(); break;
        case 11: plot.DrawDSPData_StdContinue_Speedup(); break;
        case 12: plot.DrawDSPData_StdContinue_modify_By_ScopeWorker(&w); break;
        case 13: plot.DrawDSPData_VCH(); break;
        case 14: {
            // Writes scale and view directly, so later draws meet combinations that
            // Calc_Draw_Range did not produce.
            CSCP_CHITEM_II& ch = *w.Get_CH(in.small(0, n - 1));
            ch.dx = value(in);
            ch.dY = value(in);
            ch.start = index(in);
            ch.end = index(in);
            break;
        }
        case 15: {
            diff.Create_Arrays(in.small(-1, 60));
            // The point index is drawn from the input instead of using i, so points may be set
            // twice, left unset or addressed outside the arrays.
            for (int i = 0; i < diff.nPointCount; ++i) diff.Set_Point(index(in), value(in), value(in), value(in), value(in));
            break;
        }
        case 16: diff.Calc_Diff(value(in), index(in)); diff.Find_Max_Min(in.flag()); break;
        case 17: {
            diff.Calculate_d_X_d_Y(index(in), index(in), index(in), index(in));
            int32_t x = 0, y = 0;
            diff.nDrawStart = index(in);
            diff.nDrawEnd = index(in);
            // The body is empty because the walk itself is the test: it has to return false at
            // some point for any draw range, or the run hangs.
            for (bool more = diff.Get_Fisrt_Draw_Pos(x, y); more; more = diff.Get_Next_Draw_Pos(x, y)) {}
            break;
        }
        case 18: diff.Calc_Draw_Area(index(in), index(in), index(in), index(in)); diff.Calc_ZoomIn_Area(); break;
        case 19: {
            set.Set_X_StartEnd_by_ms(value(in), value(in));
            set.Set_Y_StartEnd_by_ms(value(in), value(in));
            // The raw indexes come after the two setters so that they replace the ranges derived
            // from times; FindMaxMin then searches whatever range is left.
            if (in.flag()) {
                set.x_start = index(in);
                set.y_start = index(in);
                set.x_end = index(in);
                set.y_end = index(in);
            }
            set.FindMaxMin(in.flag());
            break;
        }
        case 20:
            set.Set_Max_Min(value(in), value(in), value(in), value(in));
            set.Calculate_d_X_d_Y(index(in), index(in), index(in), index(in), index(in), index(in));
            break;
        case 21: xy.Draw_XY_Chart(); xy.Draw_XY_Contour(); xy.DrawXYchartScale(); xy.DrawBackGridLine(); break;
        case 22: {
            // New samples arrive before the dynamic drawing, as in a running capture. The queue
            // position may then be overwritten so that it no longer agrees with what was pushed.
            for (int k = in.small(0, 60); k > 0; --k) {
                CSCP_CHITEM_II& ch = *w.Get_CH(in.small(0, n - 1));
                if (ch.DataQue->bAllocated) ch.DataQue->Push(value(in));
            }
            if (in.flag()) set.Auto_Adjust_Online_Range(index(in), index(in), index(in), index(in), index(in), index(in));
            if (in.flag()) set.nQueAbsPos = index(in);
            xy.Draw_Dynamic_Area(index(in));
            break;
        }
        case 23: {
            int32_t vx = 0, vy = 0;
            set.Get_Value_By_Pos(index(in), index(in), vx, vy);
            set.Calc_Draw_Area(index(in), index(in), index(in), index(in));
            set.Calc_ZoomIn_Area();
            set.Has_New_Points(index(in));
            break;
        }
        case 24: {
            CSCP_CHITEM_II& ch = *w.Get_CH(in.small(0, n - 1));
            ch.nCurIndex = index(in);
            contour.Set_Load_File_Ok(in.flag());
            contour.nF1_CH_A = contour.nF1_CH_B = contour.nF2_CH_A = contour.nF2_CH_B = in.small(-1, 1);
            xy.Draw_Contour_Marker(in.flag());
            // A std::exception is an accepted outcome here and at Show_Point. From any other call
            // in the loop it would leave the function and end the run as a crash.
            try {
                xy.Draw_XY_Cursor_Line(index(in));
            } catch (const std::exception&) {
            }
            break;
        }
        case 25: xy.Draw_Angle_Line(index(in), index(in)); xy.Draw_Arc_Arrow(value(in), value(in), value(in), value(in)); break;
        case 26:
            // The settings reach just past both ends of small ranges, and a given centre and
            // radius is optional. All are in place before CalcBallBar reads the set.
            ball.nFindCenterType = in.small(-1, 5);
            ball.dDiffRatioType = in.small(-1, 3);
            ball.dDiffZoomRatio = value(in);
            ball.nRateHz = index(in);
            ball.nStart = index(in);
            ball.nEnd = index(in);
            if (in.flag()) ball.Set_Center_Radius(value(in), value(in), value(in));
            ball.CalcBallBar();
            break;
        case 27: {
            ball.Calc_dx_dy(index(in), index(in), index(in), index(in), index(in), index(in));
            int32_t x = 0, y = 0;
            for (bool more = ball.Get_Fisrt_Draw_Pos(x, y); more; more = ball.Get_Next_Draw_Pos(x, y)) {}
            double dx = 0, dy = 0;
            ball.Get_Origin_Draw_Pos(dx, dy);
            ball.Get_Radius_Draw_Pos(value(in), in.small(0, 3), dx, dy);
            ball.Get_Draw_Pos_By_Degree(value(in), x, y);
            break;
        }
        case 28:
            // The calls run on one set without a reset, so each starts from the zoom state the one
            // before it left behind.
            ball.Calc_Zoom_Area(index(in), index(in), index(in), index(in));
            ball.Calc_Move_Range(index(in), index(in));
            ball.Calc_DblClick_Zoom();
            ball.Show_All();
            ball.Calc_Max_Zoom_Ratio();
            break;
        case 29: {
            std::vector<int32_t> found;
            ball.Find_Matched_Degree_Data(value(in), found);
            ball.Calc_Circle_Round();
            ball.dPUU_per_um = value(in);
            ball.Get_Roundness_Text(in.small(0, 3));
            break;
        }
        case 30: {
            ball.Setup_Online_Draw(value(in), value(in), value(in), index(in), index(in), index(in), index(in),
                                   index(in), index(in));
            double px = 0, py = 0;
            ball.Online_calc_draw_pos(value(in), value(in), px, py);
            break;
        }
        case 31: {
            CCBALLBAR& b = in.flag() ? ball_plot.BallBar_Set1 : ball_plot.BallBar_Set2;
            b.dDiffZoomRatio = value(in);
            b.nRateHz = index(in);
            b.nFindCenterType = in.flag() ? 4 : 0;
            b.dPUU_per_um = value(in);
            // Uses the plot's own size and rectangle as they stand before this step's
            // Calc_Draw_Rect, whereas case 30 passes arbitrary ones.
            if (in.flag()) b.Setup_Online_Draw(value(in), value(in), value(in), ball_plot.nDrawWidth,
                                               ball_plot.nDrawHeight, ball_plot.rcDraw.L, ball_plot.rcDraw.T,
                                               ball_plot.rcDraw.R, ball_plot.rcDraw.B);
            // Only the chosen set is recalculated, so the common range combines it with whatever
            // earlier steps left in the other. Range and rectangle come before the drawing, which
            // depends on them.
            b.CalcBallBar();
            ball_plot.Calc_Common_Draw_Range();
            ball_plot.Calc_Draw_Rect(index(in), index(in));
            ball_plot.DrawBallBar();
            break;
        }
        case 32: ball_plot.DrawBallBar_Online(index(in)); break;
        case 33: {
            std::vector<int32_t> found;
            ball_plot.dBaseDegree = value(in);
            ball_plot.Show_Degree_Points(index(in), index(in), found);
            // The table is built once from the points just found and once from two arbitrary
            // indexes, which need not name a sample.
            ball_plot.Point_Table(found);
            ball_plot.Point_Table({index(in), index(in)});
            ball_plot.nCursorIndex = index(in);
            ball_plot.nBaseIndex = index(in);
            ball_plot.Draw_Degree_Texts();
            try {
                ball_plot.Show_Point(index(in));
            } catch (const std::exception&) {
            }
            break;
        }
        // The three plots share this picture, so all of them are resized when its width changes.
        // The height stays as first chosen.
        default: image.w = in.small(0, 40) * 50; plot.Do_Resize(); base.Do_Resize(); xy.Do_Resize(); break;
        }
        // An advance of 0 is possible, so two steps can fall at the same moment.
        clock.advance(uint32_t(in.small(0, 200)));
    }
    // Both hooks are process-wide and libFuzzer calls this function repeatedly in one process, so
    // each run installs them and takes them back. The locals are destroyed after this, so their
    // destructors run without either hook.
    Set_Scope_Canvas_Factory({});
    platform::set_clock(nullptr);
    return 0;
}
