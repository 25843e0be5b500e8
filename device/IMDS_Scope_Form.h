// What the multi-device scope asks of a device's scope window. The device's window
// registry hands the open scope window out as one (Device_Form_Registry::MDS_Scope_Form),
// so the interface lives with the device; the coordinator is Scope/CSCP_MDS_WORKER.h.
#pragma once
#include <cstdint>
#include <string>

class CSCOPE_GRAPH_SCOPE;
class CSCOPE_WORKER;
class CSCP_MDS_WORKER;

// What the coordinator asks of a device's scope window. The scope window implements it;
// core tests put recording forms in its place.
class IMDS_Scope_Form {
public:
    // Anchoring: the window refers to the coordinator with its role (its Run button then
    // stays disabled; a client greys its plot and shows "Slave mode").
    virtual bool Set_MDS_Mode(CSCP_MDS_WORKER* worker, int32_t role) = 0;
    virtual bool Clear_MDS_Mode() = 0;
    virtual bool Run_Scope() = 0;
    virtual bool Stop_Scope() = 0;
    // True when the file was loaded and shown; false after the window showed the error.
    virtual bool Load_Scope_File(const std::string& name) = 0;
    virtual bool UI_Set_CH_Color(int32_t index, int32_t color) = 0;
    virtual void DrawDSPData(int32_t flags) = 0;
    virtual CSCOPE_WORKER* Get_Scope_Worker() = 0;
    // The window's time plot, on which the master's window draws the clients.
    virtual CSCOPE_GRAPH_SCOPE* Get_Time_Plot() = 0;
    // Moves the window to (left, top) in its parent's coordinates.
    virtual void Set_Form_Pos(int32_t left, int32_t top) = 0;

protected:
    ~IMDS_Scope_Form() = default;
};
