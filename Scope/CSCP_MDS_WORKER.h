// The multi-device scope: one drive's scope window is the master, the others are clients.
// The coordinator puts every window into multi-device mode (anchoring) and takes it out
// again, opens the windows, starts the captures clients first and stops them master first,
// repeats the master's view operations on the clients' workers, trims and loads files on
// chosen devices and draws the clients' channels on the master's time plot.
//
// It owns no device, window or worker. A slot keeps its device's serial number, which is
// never given to another device, and finds the device in the project at each use: a
// device deleted from the project leaves the slot empty, and a later device that took its
// device number is never mistaken for it. The slot's window is always the device's open
// scope window, reached through the device's window registry as an IMDS_Scope_Form, so a
// window closed and opened again is found anew and a closed one is skipped.
//
// Everything runs on the user-interface thread. The only data another thread touches are
// the clients' channel queues, which the drawing reads under each client's queue read
// guard, taken after the caller's own (the master's) one.
#pragma once
#include "device/IMDS_Scope_Form.h"

#include <cstdint>
#include <string>
#include <vector>

class CSCOPE_GRAPH_SCOPE;
class CSCOPE_WORKER;
class CSCP_MDS_WORKER;
class DEVICE_APP;

// Multi-device roles of a scope window's worker.
constexpr int32_t MDS_ROLE_NONE = 0;
constexpr int32_t MDS_ROLE_MASTER = 1;
constexpr int32_t MDS_ROLE_CLIENT = 2;

// One device slot of the coordinator.
class CMDS_DS {
public:
    void Reset();
    void Set(int32_t role, DEVICE_APP* device);
    int32_t Role() const { return nRole; }
    // The device, found by its serial number in the project; null when the slot has none
    // or the device has left the project.
    DEVICE_APP* Get_Device() const;
    bool Is_Device(const DEVICE_APP* device) const;
    bool Has_Scope_Form() const;
    IMDS_Scope_Form* Get_Scope_Form() const;
    CSCOPE_WORKER* Get_Scope_Worker() const;
    // Opens or shows the device's scope window; a client's is then placed at (200, 200).
    // Always true (nothing without a device).
    bool Open_Scope_Form();
    // Takes the device's window out of multi-device mode; false without device or window.
    bool Release_Scope_Form();

private:
    int32_t nRole = MDS_ROLE_NONE;
    bool bHasDevice = false;
    uint64_t nDevSerial = 0;
};

class CSCP_MDS_WORKER {
public:
    CSCP_MDS_WORKER() = default;
    CSCP_MDS_WORKER(const CSCP_MDS_WORKER&) = delete;
    CSCP_MDS_WORKER& operator=(const CSCP_MDS_WORKER&) = delete;

    // Device index (DIDX) of the operations that act on a choice of devices: -1 the
    // master and every client, -2 every client, 0 the master, N client slot N.
    static constexpr int32_t DIDX_ALL = -1;
    static constexpr int32_t DIDX_CLIENTS = -2;

    bool Set_Master(DEVICE_APP* device);
    // Fills client slot 1 (made when there is none); a different device there first has
    // its window released. The system runs with the master and at most one client.
    bool Set_Client(DEVICE_APP* device);
    bool Anchor_Device_Scope();
    // Releases every client's window, then the master's. A client window that refuses
    // raises platform::app_error; a client slot without a window has nothing to release.
    bool Release_Device_Scope();
    // Slot 0 the master, 1..N the clients; null for any other number or without window.
    CSCOPE_WORKER* Get_Scope_Worker(int32_t slot) const;
    CMDS_DS* Get_Device_DS(int32_t slot);
    int32_t Client_Count() const { return int32_t(Clients.size()); }
    bool Open_Form(int32_t didx);
    bool Is_Device_Ready_By_DIDX(int32_t didx);
    bool Set_CH_Color(int32_t didx, int32_t ch, int32_t color);
    bool Is_Any_Scope_Running() const;
    bool Start_Run();
    bool Stop_Run();

    // ---- view synchronisation: the master's window did the step on its own worker ----
    bool Sync_Show_All();
    bool Sync_Show_All_Adjust();
    bool Sync_Adjust_Y_Scale();
    bool Sync_DblClick_Zoom(int32_t x, int32_t y);
    bool Sync_Zoom_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool flag);
    bool Sync_Zoom_In();
    bool Sync_Zoom_Out();
    bool Sync_Mouse_Move(int32_t x, int32_t y);
    // Shift mode 1 moves both ends and clips at the sample count; any other value stops
    // at the last sample (the worker's right shift always does).
    bool Sync_Shift_Right(int32_t didx, int32_t offset, int32_t mode);
    bool Sync_Shift_Left(int32_t didx, int32_t offset, int32_t mode);
    bool Sync_Shift_Up(int32_t didx, int32_t offset);
    bool Sync_Shift_Down(int32_t didx, int32_t offset);
    bool Trim_Front(int32_t didx);
    // Every addressed window loads the same file.
    bool Open_Files(int32_t didx, const std::string& path);
    bool Copy_Fine_Tune_Settings(CSCOPE_WORKER* dst, const CSCOPE_WORKER* src);
    bool Redraw_Master();
    bool Draw_Clients_On_Master();

    std::string asErrMsg;

private:
    // The client slots of a DIDX (all for -1 and -2, N alone); empty for any other value.
    std::vector<CMDS_DS*> Clients_Of(int32_t didx);
    // Open_Form, Is_Device_Ready_By_DIDX and Set_CH_Color: -1 master then clients, -2
    // clients, 0 master, N client N; false for any other value. A failing slot makes the
    // result false and the loop goes on.
    template <class Step>
    bool For_Each_Addressed(int32_t didx, Step step);
    // The shifts, Trim_Front and Open_Files: the master only for -1 and 0 and only with a
    // window; clients without a window make the result false.
    template <class Step>
    bool For_Each_Worker_Of(int32_t didx, Step step);
    // The first eight synchronisations: every client; one without a window gives false.
    template <class Step>
    bool For_Each_Client_Worker(Step step);
    void Fail(const char* op, const std::string& text);

    CMDS_DS Master;
    std::vector<CMDS_DS> Clients;
};
