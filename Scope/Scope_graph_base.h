// The drawing surface every scope plot shares: the picture it draws into (a canvas its
// owner window supplies), the rectangles of the plot area and its scale bands, the
// rubber-band zoom with the mouse, and a square plot with a grid, a time scale and a
// value scale drawn from the channels of one capture controller. The time plot, the X-Y
// plot and the ball-bar plot derive from it and replace the operations they draw
// differently; the virtual operations below keep the slot order derived plots rely on.
//
// A plot knows its owner only through IScope_UI_Form_Class and lives on the user-interface
// thread. Its canvases come from the installed canvas factory (Scope_Canvas.h), so a plot
// takes no construction arguments and runs where no Qt is built.
#pragma once
#include "Scope/Scope_Canvas.h"

#include <cstdint>
#include <memory>

class CSCOPE_WORKER;
class CSCP_CHITEM_II;
class IScope_UI_Form_Class;

class CSCOPE_GRAPH_Base {
public:
    CSCOPE_GRAPH_Base();
    CSCOPE_GRAPH_Base(const CSCOPE_GRAPH_Base&) = delete;
    CSCOPE_GRAPH_Base& operator=(const CSCOPE_GRAPH_Base&) = delete;
    // Not virtual: the owner destroys a plot as the concrete class it holds.
    ~CSCOPE_GRAPH_Base();

    IScope_UI_Form_Class* pUI_Form = nullptr;
    CSCOPE_WORKER* pScpWorker = nullptr;
    IScope_Canvas* pImage = nullptr;   // the owner's picture; assigned before any drawing
    int32_t clrBK = 0x804000;
    int32_t clrIMG = 0;
    int32_t clrGrid = 0x808080;
    bool bDragging = false;
    Scope_Point ptDown;
    int32_t nPlotWidth = 0;
    int32_t nPlotHeight = 0;
    Scope_Rect IMGLOC;
    Scope_Rect SCRLOC;
    Scope_Rect XSCALELOC;
    Scope_Rect YSCALELOC;
    Scope_Rect YSCALELOC2;
    Scope_Rect rcZoom;
    std::unique_ptr<IScope_Canvas> pBackBmp;
    std::unique_ptr<IScope_Canvas> pIconBmp;
    int32_t nHGridY[21] = {};
    int32_t nVGridX[21] = {};
    int32_t nHGridCnt = 0;
    int32_t nVGridCnt = 0;
    int32_t nSelMarker = 5;
    int32_t nValueAxisFmt = 0;

    virtual bool Attach(IScope_UI_Form_Class* owner);                   // 0
    virtual void OnDblClick();                                          // 1
    virtual void OnDragOver();                                          // 2
    virtual void OnMouseDown(int32_t X, int32_t Y);                     // 3
    virtual void OnMouseEnter();                                        // 4
    // 0 nothing to do, 1 show the cursor values, 2 dragging (call Do_Drag_Move).
    virtual int32_t OnMouseMove(int32_t X, int32_t Y);                  // 5
    // 0 nothing (or a failure), 1 a click (base line recorded), 2 a zoom.
    virtual int32_t OnMouseUp(bool bAnalysis);                          // 6
    virtual void Do_Drag_Move(int32_t X, int32_t Y);                    // 7
    virtual void Do_DefaultSize();                                      // 8
    virtual void Do_Resize();                                           // 9
    virtual void Save_Background();                                     // 10
    virtual void ClearCanvas();                                         // 11
    virtual void Clear_Margins();                                       // 12
    virtual void Draw_Zero_Line();                                      // 13
    // True only when a drawing of the markers was already running.
    virtual bool Draw_CH_Marker();                                      // 14
    virtual void Draw_Base_Line();                                      // 15
    // Draws steps first .. last back from ch's newest sample leftwards from x; returns
    // the last value drawn.
    virtual double Draw_CH_Curve_Reverse(CSCP_CHITEM_II* ch, int32_t first, int32_t last, double x);   // 16
    virtual void Draw_Dynamic_Area();                                   // 17
    virtual bool DrawBackGridLine();                                    // 18
    virtual void DrawTimeScale(Scope_PointF pt);                        // 19
    virtual void DrawMaxMinScale(Scope_PointF pt);                      // 20
    virtual int32_t Hit_Test_CH_Marker(Scope_Point pt);                 // 21
    virtual void Set_Value_Axis_Format(int32_t fmt);                    // 22

    // Lets the user-interface thread breathe between drawing steps (1 ms on the clock).
    static void Wait_Draw();

protected:
    // The value divisions: 10, or fewer when a used integer channel (shown too, when
    // shown_only) spans fewer than ten whole units.
    int32_t Value_Divisions(bool shown_only) const;
};
