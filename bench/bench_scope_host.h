// The scope window a plot's benchmark plays: the worker (and contour worker) it draws
// from, nothing else; the window's notices are dropped.
#pragma once
#include "Scope/IScope_UI_Form_Class.h"

class Bench_Scope_Host : public IScope_UI_Form_Class {
public:
    CSCOPE_WORKER* worker = nullptr;
    CSCOPE_CONTOUR_WORKER* contour = nullptr;
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker; }
    void UI_Show_Progress(int32_t) override {}
    void UI_Show_CH_Values(int32_t) override {}
    CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t) override { return nullptr; }
    void UI_Reserved() override {}
    CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() override { return contour; }
    IScope_XY_Chart_Frame* Get_XY_Chart_Frame() override { return nullptr; }
    IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t) override { return nullptr; }
    int32_t Get_XY_Chart_Color(int32_t) override { return 0xFFFFFF; }
};
