// The scope window as the objects it hosts see it (the plots, the X-Y chart frame and its
// settings frames): nine operations in a fixed order and no data. The window implements
// it; the holders keep a plain pointer and never own the window, which outlives them.
// The two frame interfaces below are what the X-Y plot needs of the frames; the frames
// implement them.
#pragma once
#include <cstdint>

class CSCOPE_WORKER;
class CSCOPE_CONTOUR_WORKER;

// The X-Y chart frame: shows the values of one set at the plot's cursor.
class IScope_XY_Chart_Frame {
public:
    // set 0 writes stF1_Val_X / stF1_Val_Y, set 1 stF2_Val_X / stF2_Val_Y, as decimal
    // integers.
    virtual void UI_Show_Set_Values(int32_t set, int32_t x, int32_t y) = 0;
protected:
    ~IScope_XY_Chart_Frame() = default;
};

// The settings frame of one X-Y chart set.
class IScope_XY_Set_UI_Frame {
public:
    virtual void UI_Show_XY_Values(int32_t x, int32_t y) = 0;
protected:
    ~IScope_XY_Set_UI_Frame() = default;
};

class IScope_UI_Form_Class {
public:
    virtual CSCOPE_WORKER* Get_Scope_Worker() = 0;
    // -2 shows the progress bar over the plot at 0, -1 hides it, n >= 0 advances it.
    virtual void UI_Show_Progress(int32_t n) = 0;
    virtual void UI_Show_CH_Values(int32_t ch) = 0;
    // In a multi-device capture the capture controller of device slot n, else null.
    virtual CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t n) = 0;
    // Keeps its place in the table; it does nothing.
    virtual void UI_Reserved() = 0;
    virtual CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() = 0;
    virtual IScope_XY_Chart_Frame* Get_XY_Chart_Frame() = 0;
    virtual IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t n) = 0;
    virtual int32_t Get_XY_Chart_Color(int32_t n) = 0;
protected:
    ~IScope_UI_Form_Class() = default;
};
