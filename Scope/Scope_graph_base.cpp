// The shared plot surface: layout, rubber band, square-plot grid and scales.
#include "Scope/Scope_graph_base.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>
#include <string>

namespace {

// Shared by every plot that uses the base mouse move: the last position seen and the
// tick of the last hover report.
Scope_Point g_last_move{-1, -1};
uint32_t g_last_hint_tick = 0;

// Created at the first call and kept for the life of the process, so captions do not build a
// locale each time.
locale_t c_numeric_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// A caption of one number; the format is one the caller has checked. Always with "." as
// the decimal point, whatever the user's locale says.
std::string Format_Value(const char* format, double v)
{
    char buf[128];
    // uselocale() switches the calling thread only, so other threads keep the user's locale. It is
    // switched back before the string is built, so a failed allocation there cannot leave the
    // thread in the "C" locale.
    locale_t old = uselocale(c_numeric_locale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // A caption longer than 127 characters is cut off rather than written past the buffer.
    std::snprintf(buf, sizeof buf, format, v);
#pragma GCC diagnostic pop
    uselocale(old);
    return buf;
}

} // namespace

// Gives the plot a usable layout before any image is there. A missing icon file makes the
// constructor throw, so no plot exists without its icon.
CSCOPE_GRAPH_Base::CSCOPE_GRAPH_Base()
{
    Do_DefaultSize();
    pBackBmp = Make_Scope_Canvas();
    pIconBmp = Make_Scope_Canvas();
    const std::string icon = platform::AppPaths::program_path("icons\\pos1.bmp").string();
    if (!pIconBmp->Load_From_File(icon)) throw platform::app_error("Cannot load the icon " + icon + "!");
}

CSCOPE_GRAPH_Base::~CSCOPE_GRAPH_Base() = default;

// Pauses the calling thread for a millisecond after a drawing step, so the painting methods that
// call it each take at least that long.
void CSCOPE_GRAPH_Base::Wait_Draw()
{
    platform::sleep_ms(1);
}

// A null owner clears the worker as well. The mouse and drawing methods test pScpWorker before
// using it, so a detached plot still draws its plain grid.
bool CSCOPE_GRAPH_Base::Attach(IScope_UI_Form_Class* owner)
{
    pUI_Form = owner;
    pScpWorker = owner ? owner->Get_Scope_Worker() : nullptr;
    return true;
}

void CSCOPE_GRAPH_Base::OnDblClick() {}
void CSCOPE_GRAPH_Base::OnDragOver() {}
void CSCOPE_GRAPH_Base::OnMouseEnter() {}

void CSCOPE_GRAPH_Base::OnMouseDown(int32_t X, int32_t Y)
{
    try {
        bDragging = true;
        ptDown = {X, Y};
        // The band starts as an empty rectangle at the pointer, so a press without movement is
        // later taken as a click by OnMouseUp().
        rcZoom = {X, Y, X, Y};
        if (pImage) pImage->Draw_Focus_Rect(rcZoom);
    } catch (const std::exception&) {
    }
}

// Returns 2 while a band is dragged, 1 when a hover report is due and 0 otherwise. A move to the
// position seen last is ignored, so a pointer that comes to rest within 100 ms of the last report
// gets no new one until it moves again.
int32_t CSCOPE_GRAPH_Base::OnMouseMove(int32_t X, int32_t Y)
{
    try {
        if (g_last_move == Scope_Point{X, Y}) return 0;
        g_last_move = {X, Y};
        if (bDragging) return 2;
        if (X < SCRLOC.L || X > SCRLOC.R || Y < SCRLOC.T || Y > SCRLOC.B) return 0;
        if (pScpWorker && pScpWorker->Is_CH_Data_Exist()) {
            const uint32_t now = platform::tick_count();
            // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
            // 0x60 it gives 112. Because the tick is shared, the limit holds for these plots
            // together, not for each one.
            if (now - g_last_hint_tick >= 100u) {
                if (pImage) pImage->Set_Show_Hint(true);
                g_last_hint_tick = now;
                return 1;
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}

void CSCOPE_GRAPH_Base::Do_Drag_Move(int32_t X, int32_t Y)
{
    try {
        if (!pImage) return;
        pImage->Set_Brush_Color(0xFFFFFF);
        // The old band is drawn a second time before the new one; the method relies on this taking
        // it off the image. rcZoom must therefore still hold exactly the rectangle drawn last.
        pImage->Draw_Focus_Rect(rcZoom);
        Scope_Rect r;
        // Orders the corners so that L is the smaller X whichever way the pointer went, and cuts
        // the band at the plot. With the plot's left edge at 60, a press at X = 300 dragged to 40
        // gives L = 60 and R = 300.
        if (X < ptDown.X) {
            r.L = std::max(X, SCRLOC.L);
            r.R = std::min(ptDown.X, SCRLOC.R);
        } else {
            r.L = std::max(ptDown.X, SCRLOC.L);
            r.R = std::min(X, SCRLOC.R);
        }
        if (Y < ptDown.Y) {
            r.T = std::max(Y, SCRLOC.T);
            r.B = std::min(ptDown.Y, SCRLOC.B);
        } else {
            r.T = std::max(ptDown.Y, SCRLOC.T);
            r.B = std::min(Y, SCRLOC.B);
        }
        rcZoom = r;
        pImage->Draw_Focus_Rect(rcZoom);
    } catch (const std::exception&) {
    }
}

// Returns 2 after a zoom, 1 after a click and 0 on failure. Whichever path is taken, dragging is
// off at the end.
int32_t CSCOPE_GRAPH_Base::OnMouseUp(bool bAnalysis)
{
    int32_t result = 0;
    try {
        // More than 12 pixels in one direction is enough, so a band of 12 by 12 is still a click
        // and one of 13 by 0 is a zoom. The 64-bit difference cannot overflow.
        const bool zoom = std::abs(int64_t(rcZoom.L) - rcZoom.R) > 12 || std::abs(int64_t(rcZoom.T) - rcZoom.B) > 12;
        if (zoom) {
            // Keeps OnMouseMove() answering 2 while the worker computes the zoom.
            bDragging = true;
            const bool ok = pScpWorker && pScpWorker->Calc_Zoom_Area(rcZoom.L, rcZoom.T, rcZoom.R, rcZoom.B, bAnalysis);
            if (!ok) throw platform::app_error("Calculating the zoom area failed!");
            if (pImage) pImage->Draw_Focus_Rect(rcZoom);
            bDragging = false;
            result = 2;
        } else {
            bDragging = false;
            if (pImage) pImage->Draw_Focus_Rect(rcZoom);
            if (pScpWorker) pScpWorker->Record_Base_Line_Value();
            result = 1;
        }
    } catch (const std::exception&) {
        result = 0;
    }
    bDragging = false;
    return result;
}

// The scale areas are placed from SCRLOC, so it has to be set first. The plot starts as 60, 15 to
// 710, 315, and the time scale lies right below it.
void CSCOPE_GRAPH_Base::Do_DefaultSize()
{
    nPlotWidth = 650;
    nPlotHeight = 300;
    SCRLOC = {60, 15, 60 + nPlotWidth, 15 + nPlotHeight};
    XSCALELOC = {SCRLOC.L, SCRLOC.B, SCRLOC.R + 60, SCRLOC.B + 50};
    YSCALELOC = {SCRLOC.L - 110, SCRLOC.T, SCRLOC.L, SCRLOC.B + 49};
}

void CSCOPE_GRAPH_Base::Do_Resize()
{
    if (!pImage) return;
    const int32_t W = pImage->Width();
    const int32_t H = pImage->Height();
    pImage->Set_Size(W, H);
    IMGLOC = {0, 0, W, H};
    // The plot becomes a square on the shorter side, with 40 pixels left for the margins. An image
    // of 800 by 500 gives side = 460, L = 160, R = 620, T = 15 and B = 475.
    const int32_t side = std::min(W, H) - 40;
    nPlotWidth = nPlotHeight = side;
    SCRLOC.L = (W - side) / 2 - 10;
    SCRLOC.R = SCRLOC.L + side;
    SCRLOC.T = 15;
    SCRLOC.B = 15 + side;
    pBackBmp->Set_Size(W, H);
}

// Sizes the back bitmap to the image each time, so the copy covers it even if the image has
// changed since Do_Resize().
void CSCOPE_GRAPH_Base::Save_Background()
{
    if (!pImage) return;
    pBackBmp->Set_Size(pImage->Width(), pImage->Height());
    pBackBmp->Set_Copy_Mode(Scope_Copy_Mode::SrcCopy);
    pBackBmp->Draw(0, 0, *pImage);
}

void CSCOPE_GRAPH_Base::ClearCanvas()
{
    if (!pImage) return;
    try {
        pImage->Set_Brush_Color(clrIMG);
        // The whole image is filled before the plot area; the other way round, the margin colour
        // would cover the plot. IMGLOC comes from Do_Resize().
        pImage->Fill_Rect(IMGLOC);
        pImage->Set_Brush_Color(clrBK);
        pImage->Fill_Rect(SCRLOC);
        Wait_Draw();
    } catch (const std::exception&) {
    }
}

// Repaints the strips to the left of, above and below the plot, and leaves the plot and the strip
// to its right as they are. The lower strip starts at B + 1 to spare the line that
// Draw_Zero_Line() puts at B.
void CSCOPE_GRAPH_Base::Clear_Margins()
{
    if (!pImage) return;
    try {
        const int32_t W = pImage->Width();
        const int32_t H = pImage->Height();
        pImage->Set_Brush_Color(clrIMG);
        pImage->Fill_Rect({0, 0, SCRLOC.L, H});
        pImage->Fill_Rect({0, 0, W, SCRLOC.T});
        pImage->Fill_Rect({0, SCRLOC.B + 1, SCRLOC.R, H});
    } catch (const std::exception&) {
    }
}

void CSCOPE_GRAPH_Base::Draw_Zero_Line()
{
    if (!pImage) return;
    try {
        pImage->Set_Pen_Color(clrGrid);
        pImage->Set_Pen_Style(Scope_Pen_Style::Dot);
        pImage->Move_To(SCRLOC.L, SCRLOC.B);
        pImage->Line_To(SCRLOC.R, SCRLOC.B);
        // The pen style stays set on the image, so it goes back to solid for whatever is drawn
        // next.
        pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
    } catch (const std::exception&) {
    }
}

bool CSCOPE_GRAPH_Base::Draw_CH_Marker() { return false; }
void CSCOPE_GRAPH_Base::Draw_Base_Line() {}
double CSCOPE_GRAPH_Base::Draw_CH_Curve_Reverse(CSCP_CHITEM_II*, int32_t, int32_t, double) { return 0.0; }
void CSCOPE_GRAPH_Base::Draw_Dynamic_Area() {}

// Starts from 10 divisions and lowers that to the smallest whole range among the used integer
// channels, so neighbouring grid lines are at least one unit apart. Ranges of 4 and 7 give 4.
// Ranges below 1 are passed over, so the result lies between 1 and 10 and callers can divide by
// it.
int32_t CSCOPE_GRAPH_Base::Value_Divisions(bool shown_only) const
{
    int32_t n = 10;
    if (!pScpWorker) return n;
    for (int32_t i = 0; i < pScpWorker->Get_CH_Count(); ++i) {
        const CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
        if (!ch || !ch->Used || ch->FloatType) continue;
        if (shown_only && !ch->Show) continue;
        // Truncated in double, so a NaN or huge range counts as no range.
        const double d = std::trunc(ch->Max - ch->min);
        if (d > 0.0 && d < double(n)) n = int32_t(d);
    }
    return n;
}

bool CSCOPE_GRAPH_Base::DrawBackGridLine()
{
    if (!pImage) return false;
    try {
        pImage->Set_Pen_Color(clrGrid);
        pImage->Set_Pen_Style(Scope_Pen_Style::Dot);
        const int32_t n = Value_Divisions(false);
        const double step = double(SCRLOC.B - SCRLOC.T) / n;
        for (int32_t i = 0; i <= n; ++i) {
            // The last line is set to the bottom edge itself, because n * step can come out
            // slightly short and truncation would then lift it by a pixel.
            const int32_t y = i == n ? SCRLOC.B : Trunc_To_Int32(SCRLOC.T + i * step, INT32_MIN);
            pImage->Move_To(SCRLOC.L, y);
            pImage->Line_To(SCRLOC.R, y);
        }
        // At least one division, so that the width is never divided by zero.
        const int32_t m = pScpWorker ? std::max(1, pScpWorker->nGridDiv) : 10;
        const double xstep = double(nPlotWidth) / m;
        for (int32_t i = 0; i <= m; ++i) {
            const int32_t x = Trunc_To_Int32(SCRLOC.L + i * xstep, INT32_MIN);
            pImage->Move_To(x, SCRLOC.T);
            pImage->Line_To(x, SCRLOC.B);
        }
        pImage->Set_Pen_Style(Scope_Pen_Style::Solid);
        Wait_Draw();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CSCOPE_GRAPH_Base::DrawTimeScale(Scope_PointF)
{
    if (!pImage) return;
    try {
        pImage->Set_Font_Color(clrGrid);
        pImage->Set_Font_Size(8);
        const CSCP_CHITEM_II* base = pScpWorker ? pScpWorker->Find_Base_CH() : nullptr;
        if (!base) return;
        // dHZ_Tms turns sample indexes into milliseconds. Samples 1000 to 3000 at 0.5 give t0 =
        // 500 and span = 1000, so ten divisions are captioned 500.000, 600.000 and so on. The cast
        // to double comes before the subtraction, which therefore cannot overflow an integer.
        const double span = (double(base->end) - base->start) * base->dHZ_Tms;
        const double t0 = base->start * base->dHZ_Tms;
        const int32_t m = std::max(1, pScpWorker->nGridDiv);
        const double dt = span / m;
        const double dx = double(nPlotWidth) / m;
        for (int32_t i = 0; i <= m; ++i) {
            pImage->Text_Out(Trunc_To_Int32(SCRLOC.L + i * dx - 10, INT32_MIN), SCRLOC.B + 7, Format_Value("%4.3f", t0 + i * dt));
        }
        pImage->Text_Out(SCRLOC.R + 38, SCRLOC.B + 30, "(ms)");
        Wait_Draw();
    } catch (const std::exception&) {
    }
}

// Draws the ticks on both sides, then a column of captions for each shown channel in that
// channel's colour. Unlike the other drawing methods, it records a failure in Last_Err_Text.
void CSCOPE_GRAPH_Base::DrawMaxMinScale(Scope_PointF)
{
    if (!pImage) return;
    try {
        const int32_t n = Value_Divisions(true);
        const double step = double(SCRLOC.B - SCRLOC.T) / n;
        pImage->Set_Brush_Color(clrIMG);
        pImage->Set_Font_Size(7);
        pImage->Set_Pen_Color(0xFFFFFF);
        pImage->Move_To(SCRLOC.L - 10, SCRLOC.T);
        for (int32_t j = 0; j <= n; ++j) {
            const int32_t y = Trunc_To_Int32(SCRLOC.T + j * step, INT32_MIN);
            pImage->Move_To(SCRLOC.R, y);
            pImage->Line_To(SCRLOC.R + 10, y);
            pImage->Move_To(SCRLOC.L - 10, y);
            pImage->Line_To(SCRLOC.L, y);
        }
        int32_t k = 0;
        for (int32_t i = 0; pScpWorker && i < pScpWorker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = pScpWorker->Get_CH(i);
            if (!ch || !ch->Used || !ch->Show) continue;
            pImage->Set_Font_Color(ch->nColor);
            // Columns alternate: the first channel goes left, the second right, the third left
            // again but 10 pixels lower through k / 2. k counts only the channels drawn, so hidden
            // ones leave no gap.
            const int32_t x = k % 2 ? SCRLOC.R + 10 : 0;
            const char* format = "%0.2f";
            if (ch->FloatType) format = "%0.4f";
            else if (CSCP_CHITEM_II::Is_Usable_Format(ch->asFormat)) format = ch->asFormat.c_str();
            const double vstep = (ch->Max - ch->min) / n;
            for (int32_t j = 0; j <= n; ++j) {
                // Counts down from the top. Max 100, min -100, ten divisions and a Scaler of 0.5
                // give the captions 50, 40 and so on to -50.
                const double value = (ch->Max - j * vstep) * ch->Scaler;
                pImage->Text_Out(x, Trunc_To_Int32(SCRLOC.T + j * step + (k / 2) * 10 - 13, INT32_MIN), Format_Value(format, value));
            }
            ++k;
        }
        pImage->Set_Font_Color(clrGrid);
        pImage->Text_Out(SCRLOC.L + 5, 1, "(value)");
        Wait_Draw();
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = std::string("Draw Value Scale Failed! \n") + e.what();
    }
}

// Channel indexes start at 0, so -1 cannot be mistaken for one.
int32_t CSCOPE_GRAPH_Base::Hit_Test_CH_Marker(Scope_Point) { return -1; }

void CSCOPE_GRAPH_Base::Set_Value_Axis_Format(int32_t fmt) { nValueAxisFmt = fmt; }
