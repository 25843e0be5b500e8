// The time plot's layout, colours and mouse handling.
#include "Scope/Scope_graph_scope.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {
// Shared by every time plot: the last mouse position seen.
Scope_Point g_last_scope_move{-1, -1};
}

void CSCOPE_GRAPH_SCOPE::Fail(const char* op, const std::string& text)
{
    ErrMsg::Last_Err_Text = text;
    ErrMsg::Log_Err(400, text, std::string("CSCOPE_GRAPH_SCOPE::") + op, "", 0);
}

// Sets the two colours to the reverse of the base class defaults and lays out the fixed default
// size, so the rectangles hold values before a picture is assigned. pImage stays null until the
// owner supplies one, and the drawing methods below return early while it is.
CSCOPE_GRAPH_SCOPE::CSCOPE_GRAPH_SCOPE()
{
    try {
        pImage = nullptr;
        clrIMG = 0x804000;
        clrBK = 0;
        bDragging = false;
        Do_DefaultSize();
    } catch (const std::exception& e) {
        Fail("CSCOPE_GRAPH_SCOPE", e.what());
    } catch (...) {
        Fail("CSCOPE_GRAPH_SCOPE", "UNKE");
    }
}

void CSCOPE_GRAPH_SCOPE::OnDblClick() {}
void CSCOPE_GRAPH_SCOPE::OnDragOver() {}
void CSCOPE_GRAPH_SCOPE::OnMouseEnter() {}
void CSCOPE_GRAPH_SCOPE::DrawDSPData_Reserved() {}

// Fixed layout that needs no picture: the plot area becomes {60, 15, 710, 315}, the time band {60,
// 315, 770, 365} and the right value band {711, 15, 810, 315}. IMGLOC is not touched; Do_Resize
// fills it in from the real picture.
void CSCOPE_GRAPH_SCOPE::Do_DefaultSize()
{
    nPlotWidth = 650;
    nPlotHeight = 300;
    SCRLOC = {60, 15, 60 + nPlotWidth, 15 + nPlotHeight};
    XSCALELOC = {SCRLOC.L, SCRLOC.B, SCRLOC.R + 60, SCRLOC.B + 50};
    YSCALELOC = {0, SCRLOC.T, SCRLOC.L, SCRLOC.B};
    YSCALELOC2 = {SCRLOC.R + 1, SCRLOC.T, SCRLOC.R + 100, SCRLOC.B};
}

// Derives the rectangles from the picture's current size. At scale 1 a 1000 by 500 picture gives a
// = 80 and b = 60, a plot of 838 by 423 at {80, 15, 918, 438} and a right band from 919 to 1000.
void CSCOPE_GRAPH_SCOPE::Do_Resize()
{
    try {
        if (!pImage) return;
        const double s = Get_DPI_Scale();
        // The side bands grow with the scale but never drop below 80 pixels, while the band under
        // the plot follows the scale both ways: 1.5 gives 120 and 90, 0.5 gives 80 and 30.
        const int32_t a = s > 1.0 ? Trunc_To_Int32(80 * s, INT32_MIN) : 80;
        const int32_t b = Trunc_To_Int32(60 * s, INT32_MIN);
        const int32_t W = pImage->Width();
        const int32_t H = pImage->Height();
        pImage->Set_Size(W, H);
        IMGLOC = {0, 0, W, H};
        nPlotWidth = W - 2 - 2 * a;
        nPlotHeight = H - 17 - b;
        SCRLOC = {a, 15, a + nPlotWidth, 15 + nPlotHeight};
        XSCALELOC = {SCRLOC.L, SCRLOC.B, SCRLOC.R, SCRLOC.B + b};
        YSCALELOC = {0, SCRLOC.T, SCRLOC.L, SCRLOC.B};
        YSCALELOC2 = {SCRLOC.R + 1, SCRLOC.T, pImage->Width(), SCRLOC.B};
    } catch (const std::exception& e) {
        Fail("Do_Resize", e.what());
    } catch (...) {
        Fail("Do_Resize", "UNKE");
    }
}

void CSCOPE_GRAPH_SCOPE::ClearCanvas()
{
    try {
        if (!pImage) return;
        pImage->Set_Brush_Color(clrBK);
        pImage->Fill_Rect({0, 0, pImage->Width(), pImage->Height()});
        pImage->Fill_Rect(IMGLOC);
        // The plot area is painted last because the fills before it cover the whole picture.
        pImage->Set_Brush_Color(clrIMG);
        pImage->Fill_Rect(SCRLOC);
        Wait_Draw();
    } catch (const std::exception& e) {
        Fail("ClearCanvas", e.what());
    } catch (...) {
        Fail("ClearCanvas", "UNKE");
    }
}

// The curve routines call this after drawing, to paint over curve parts that ran past the plot's
// left, top or bottom edge. Value labels in the left band are erased too, so scales have to be
// drawn afterwards.
void CSCOPE_GRAPH_SCOPE::Clear_Margins()
{
    try {
        if (!pImage) return;
        const int32_t W = pImage->Width();
        const int32_t H = pImage->Height();
        pImage->Set_Brush_Color(clrBK);
        pImage->Fill_Rect({0, 0, SCRLOC.L, H});
        pImage->Fill_Rect({0, 0, W, SCRLOC.T});
        pImage->Fill_Rect({0, SCRLOC.B, SCRLOC.R, H});
    } catch (const std::exception& e) {
        Fail("Clear_Margins", e.what());
    } catch (...) {
        Fail("Clear_Margins", "UNKE");
    }
}

void CSCOPE_GRAPH_SCOPE::OnMouseDown(int32_t X, int32_t Y)
{
    try {
        ptDown = {X, Y};
        // The zoom rectangle starts empty, so a release without any drag measures 0 by 0 in
        // OnMouseUp and counts as a click.
        rcZoom = {X, Y, X, Y};
        if (pImage) pImage->Draw_Focus_Rect(rcZoom);
        // Row 0 and the -1 of a miss both fail this test.
        if (nValueAxisFmt == 1 && Hit_Test_CH_Marker({X, Y}) > 0) DrawMaxMinScale({double(X), double(Y)});
        bDragging = true;
    } catch (const std::exception& e) {
        bDragging = false;
        Fail("OnMouseDown", e.what());
    } catch (...) {
        bDragging = false;
        Fail("OnMouseDown", "UNKE");
    }
}

int32_t CSCOPE_GRAPH_SCOPE::OnMouseMove(int32_t X, int32_t Y)
{
    try {
        // A repeated position is dropped even during a drag.
        if (g_last_scope_move == Scope_Point{X, Y}) return 0;
        g_last_scope_move = {X, Y};
        // Tested before the bounds, so a drag goes on when the mouse leaves the plot area.
        if (bDragging) return 2;
        if (X < SCRLOC.L || X > SCRLOC.R || Y < SCRLOC.T || Y > SCRLOC.B) return 0;
        if (pScpWorker && pScpWorker->Is_CH_Data_Exist()) {
            if (pImage) pImage->Set_Show_Hint(true);
            return 1;
        }
    } catch (const std::exception& e) {
        Fail("OnMouseMove", e.what());
    } catch (...) {
        Fail("OnMouseMove", "UNKE");
    }
    return 0;
}

int32_t CSCOPE_GRAPH_SCOPE::OnMouseUp(bool bAnalysis)
{
    try {
        // One side longer than 12 pixels is enough: 13 by 0 is a zoom, 12 by 12 a click. Widening
        // to 64 bits keeps the subtraction from overflowing.
        const bool zoom = std::abs(int64_t(rcZoom.L) - rcZoom.R) > 12 || std::abs(int64_t(rcZoom.T) - rcZoom.B) > 12;
        if (zoom) {
            // A missing controller or a refused area ends in the handler below, which stops the
            // drag, logs the text and lets the method return 0.
            if (!pScpWorker || !pScpWorker->Calc_Zoom_Area(rcZoom.L, rcZoom.T, rcZoom.R, rcZoom.B, bAnalysis))
                throw platform::app_error("Calculating the zoom area failed!");
            if (pImage) pImage->Draw_Focus_Rect(rcZoom);
            bDragging = false;
            return 2;
        }
        bDragging = false;
        if (pImage) pImage->Draw_Focus_Rect(rcZoom);
        return 1;
    } catch (const std::exception& e) {
        bDragging = false;
        Fail("OnMouseUp", e.what());
    } catch (...) {
        bDragging = false;
        Fail("OnMouseUp", "UNKE");
    }
    return 0;
}
