// The multi-device scope coordinator and its device slots (see the header).
#include "Scope/CSCP_MDS_WORKER.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/Scope_graph_scope.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Project.h"
#include "platform/Error.h"

// ---------------------------------------------------------------- CMDS_DS
void CMDS_DS::Reset()
{
    // A serial number of 0 alone does not mark an empty slot; bHasDevice does, and the other
    // methods test that flag before they use the serial number.
    nRole = MDS_ROLE_NONE;
    bHasDevice = false;
    nDevSerial = 0;
}

// Keeps the serial number and not the pointer, so each later use looks the device up again. A null
// device gives an empty slot that still carries its role.
void CMDS_DS::Set(int32_t role, DEVICE_APP* device)
{
    nRole = role;
    bHasDevice = device != nullptr;
    nDevSerial = device ? device->Get_Serial_No() : 0;
}

DEVICE_APP* CMDS_DS::Get_Device() const
{
    if (!bHasDevice || !currentProject) return nullptr;
    return currentProject->Get_Device_By_Serial_No(nDevSerial);
}

bool CMDS_DS::Is_Device(const DEVICE_APP* device) const
{
    // Compares serial numbers without asking the project, so it also answers for a device the
    // project no longer lists. A null argument never matches, not even an empty slot.
    return device && bHasDevice && device->Get_Serial_No() == nDevSerial;
}

// Walks from device to form registry to scope form and gives null as soon as one link is absent.
// The result is fetched anew on each call because the window can close in between; callers test it
// every time.
IMDS_Scope_Form* CMDS_DS::Get_Scope_Form() const
{
    DEVICE_APP* dev = Get_Device();
    Device_Form_Registry* forms = dev ? dev->Get_Form_Registry() : nullptr;
    return forms ? forms->MDS_Scope_Form() : nullptr;
}

bool CMDS_DS::Has_Scope_Form() const { return Get_Scope_Form() != nullptr; }

CSCOPE_WORKER* CMDS_DS::Get_Scope_Worker() const
{
    IMDS_Scope_Form* f = Get_Scope_Form();
    return f ? f->Get_Scope_Worker() : nullptr;
}

bool CMDS_DS::Open_Scope_Form()
{
    DEVICE_APP* dev = Get_Device();
    // A slot without a device has nothing to open and counts as success, so an empty slot does not
    // make Open_Form fail.
    if (!dev) return true;
    DEVICE_APP::ScopeNodeClick(dev);
    // The form is looked up only after the click, since it may not have existed before. Only a
    // client window is moved; the master keeps its place.
    if (nRole == MDS_ROLE_CLIENT)
        if (IMDS_Scope_Form* f = Get_Scope_Form()) f->Set_Form_Pos(200, 200);
    return true;
}

bool CMDS_DS::Release_Scope_Form()
{
    IMDS_Scope_Form* f = Get_Scope_Form();
    // False also means that there was no form. A caller for which a closed window is no failure
    // has to ask Has_Scope_Form first, as Release_Device_Scope does.
    return f ? f->Clear_MDS_Mode() : false;
}

// ---------------------------------------------------------------- CSCP_MDS_WORKER
void CSCP_MDS_WORKER::Fail(const char* op, const std::string& text)
{
    asErrMsg = text;
    ErrMsg::Log_Err(400, text, std::string("CSCP_MDS_WORKER::") + op, "", 0);
}

bool CSCP_MDS_WORKER::Set_Master(DEVICE_APP* device)
{
    Master.Set(MDS_ROLE_MASTER, device);
    return true;
}

bool CSCP_MDS_WORKER::Set_Client(DEVICE_APP* device)
{
    // Only the first client slot is managed here: the first call creates it and later calls reuse
    // it, so repeated calls do not lengthen the list.
    if (Clients.empty()) {
        Clients.emplace_back();
        Clients.back().Set(MDS_ROLE_CLIENT, device);
        return true;
    }
    CMDS_DS& slot = Clients.front();
    if (slot.Is_Device(device)) return true;
    // Must come before Set: the old form is found through the serial number that Set overwrites.
    // Afterwards the previous client could no longer be reached and would stay in multi-device
    // mode.
    slot.Release_Scope_Form();
    slot.Set(MDS_ROLE_CLIENT, device);
    return true;
}

bool CSCP_MDS_WORKER::Anchor_Device_Scope()
{
    try {
        if (!Is_Device_Ready_By_DIDX(DIDX_ALL)) throw platform::app_error("The decvices are not ready!");
        // Needs its own test, because the readiness check passes with an empty client list as long
        // as the master has a form.
        if (Clients.empty()) throw platform::app_error("Cliet is not set!");
        IMDS_Scope_Form* m = Master.Get_Scope_Form();
        if (!m || !m->Set_MDS_Mode(this, MDS_ROLE_MASTER)) throw platform::app_error("Master anchor failed!");
        for (CMDS_DS& c : Clients) {
            IMDS_Scope_Form* f = c.Get_Scope_Form();
            if (!f || !f->Set_MDS_Mode(this, MDS_ROLE_CLIENT)) throw platform::app_error("Client anchor failed!");
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail("Anchor_Device_Scope", e.what());
    }
    return false;
}

bool CSCP_MDS_WORKER::Release_Device_Scope()
{
    for (CMDS_DS& c : Clients) {
        // A client whose window has closed (or whose device has gone) is out of the
        // multi-device mode already.
        if (!c.Has_Scope_Form()) continue;
        if (!c.Release_Scope_Form()) throw platform::app_error("Client release failed!");
    }
    // The result is ignored, so a master window that is already closed does not turn the release
    // into a failure.
    Master.Release_Scope_Form();
    return true;
}

CSCOPE_WORKER* CSCP_MDS_WORKER::Get_Scope_Worker(int32_t slot) const
{
    if (slot == 0) return Master.Get_Scope_Worker();
    // Slot numbers are one above the list index: with two clients, slot 2 is Clients[1] and slot 3
    // gives null.
    if (slot >= 1 && slot <= int32_t(Clients.size())) return Clients[size_t(slot - 1)].Get_Scope_Worker();
    return nullptr;
}

CMDS_DS* CSCP_MDS_WORKER::Get_Device_DS(int32_t slot)
{
    if (slot == 0) return &Master;
    // The pointer leads into the Clients list, so it should not be kept across a change of that
    // list.
    if (slot >= 1 && slot <= int32_t(Clients.size())) return &Clients[size_t(slot - 1)];
    return nullptr;
}

// Index 0, the master, and any index beyond the list give an empty result; callers handle the
// master themselves.
std::vector<CMDS_DS*> CSCP_MDS_WORKER::Clients_Of(int32_t didx)
{
    std::vector<CMDS_DS*> out;
    if (didx == DIDX_ALL || didx == DIDX_CLIENTS)
        for (CMDS_DS& c : Clients) out.push_back(&c);
    else if (didx >= 1 && didx <= int32_t(Clients.size()))
        out.push_back(&Clients[size_t(didx - 1)]);
    return out;
}

// Runs the step on the master, if addressed, and then on the addressed clients, whether or not
// they have a form. An index outside the range is refused: with one client, 1 reaches Clients[0]
// and 2 returns false without a step.
template <class Step>
bool CSCP_MDS_WORKER::For_Each_Addressed(int32_t didx, Step step)
{
    if (didx < DIDX_CLIENTS || didx > int32_t(Clients.size())) return false;
    bool ok = true;
    // The step stands left of the && so that it runs even after an earlier failure. Turned round,
    // the first false would keep the remaining slots from being handled.
    if (didx == DIDX_ALL || didx == 0) ok = step(Master) && ok;
    for (CMDS_DS* c : Clients_Of(didx)) ok = step(*c) && ok;
    return ok;
}

// Treats closed windows differently by role: a master without a form is passed over silently, a
// client without one makes the result false while the others are still handled. With didx 0 and
// the master window closed, no step runs and the result is true.
template <class Step>
bool CSCP_MDS_WORKER::For_Each_Worker_Of(int32_t didx, Step step)
{
    bool ok = true;
    if ((didx == DIDX_ALL || didx == 0) && Master.Has_Scope_Form()) ok = step(Master) && ok;
    for (CMDS_DS* c : Clients_Of(didx)) {
        if (!c->Has_Scope_Form()) {
            ok = false;
            continue;
        }
        ok = step(*c) && ok;
    }
    return ok;
}

// Leaves the master out. A client without a worker makes the result false but does not stop the
// loop; an empty client list gives true.
template <class Step>
bool CSCP_MDS_WORKER::For_Each_Client_Worker(Step step)
{
    bool ok = true;
    for (CMDS_DS& c : Clients) {
        CSCOPE_WORKER* w = c.Get_Scope_Worker();
        if (!w) {
            ok = false;
            continue;
        }
        ok = step(*w) && ok;
    }
    return ok;
}

bool CSCP_MDS_WORKER::Open_Form(int32_t didx)
{
    try {
        return For_Each_Addressed(didx, [](CMDS_DS& s) { return s.Open_Scope_Form(); });
    } catch (const platform::app_error& e) {
        Fail("Open_Form", e.what());
    }
    return false;
}

bool CSCP_MDS_WORKER::Is_Device_Ready_By_DIDX(int32_t didx)
{
    try {
        // Ready means here that the slot has a scope form; neither the connection nor a running
        // capture is looked at.
        return For_Each_Addressed(didx, [](CMDS_DS& s) { return s.Has_Scope_Form(); });
    } catch (const platform::app_error& e) {
        Fail("Is_Device_Ready_By_DIDX", e.what());
    }
    return false;
}

bool CSCP_MDS_WORKER::Set_CH_Color(int32_t didx, int32_t ch, int32_t color)
{
    // Checked for all addressed slots beforehand, so a closed window stops the change before any
    // channel is recoloured. A missing channel shows up only inside the step, when other slots may
    // already have the new colour.
    if (!Is_Device_Ready_By_DIDX(didx)) return false;
    return For_Each_Addressed(didx, [ch, color](CMDS_DS& s) {
        IMDS_Scope_Form* f = s.Get_Scope_Form();
        CSCOPE_WORKER* w = f ? f->Get_Scope_Worker() : nullptr;
        CSCP_CHITEM_II* item = w ? w->Get_CH(ch) : nullptr;
        // A worker without the channel keeps its frames as they are.
        if (!item) return false;
        item->nColor = color;
        f->UI_Set_CH_Color(ch, color);
        return true;
    });
}

bool CSCP_MDS_WORKER::Is_Any_Scope_Running() const
{
    bool running = false;
    // Asks the device and not its form, so a capture still counts when the scope window is closed.
    if (DEVICE_APP* d = Master.Get_Device()) running = d->Is_Comm_Scope_Running() || running;
    for (const CMDS_DS& c : Clients)
        if (DEVICE_APP* d = c.Get_Device()) running = d->Is_Comm_Scope_Running() || running;
    return running;
}

bool CSCP_MDS_WORKER::Start_Run()
{
    try {
        if (!Is_Device_Ready_By_DIDX(DIDX_ALL)) throw platform::app_error("the devices are not ready!");
        // Clients first: the master's capture is the time reference they are drawn on.
        for (CMDS_DS& c : Clients) {
            IMDS_Scope_Form* f = c.Get_Scope_Form();
            if (!f || !f->Run_Scope()) throw platform::app_error("Client start scope failed!");
        }
        IMDS_Scope_Form* m = Master.Get_Scope_Form();
        if (!m || !m->Run_Scope()) throw platform::app_error("Master start scope failed!");
        return true;
    } catch (const platform::app_error& e) {
        Fail("Start_Run", e.what());
    }
    return false;
}

bool CSCP_MDS_WORKER::Stop_Run()
{
    try {
        if (!Is_Device_Ready_By_DIDX(DIDX_ALL)) throw platform::app_error("the devices are not ready!");
        // The reverse of Start_Run: the master stops first, so the clients are still capturing
        // when the time reference ends.
        IMDS_Scope_Form* m = Master.Get_Scope_Form();
        if (!m || !m->Stop_Scope()) throw platform::app_error("Master stop scope failed!");
        for (CMDS_DS& c : Clients) {
            IMDS_Scope_Form* f = c.Get_Scope_Form();
            if (!f || !f->Stop_Scope()) throw platform::app_error("Client stop scope failed!");
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail("Stop_Run", e.what());
    }
    return false;
}

// ---------------------------------------------------------------- view synchronisation
bool CSCP_MDS_WORKER::Sync_Show_All()
{
    return For_Each_Client_Worker([](CSCOPE_WORKER& w) { return w.Setup_Show_All(); });
}

bool CSCP_MDS_WORKER::Sync_Show_All_Adjust()
{
    return For_Each_Client_Worker([](CSCOPE_WORKER& w) { return w.Setup_Show_All_Adjust(); });
}

bool CSCP_MDS_WORKER::Sync_Adjust_Y_Scale()
{
    return For_Each_Client_Worker([](CSCOPE_WORKER& w) { return w.Setup_Show_All_CurrentRage(); });
}

bool CSCP_MDS_WORKER::Sync_DblClick_Zoom(int32_t x, int32_t y)
{
    return For_Each_Client_Worker([x, y](CSCOPE_WORKER& w) { return w.Calc_Zoom_For_DblClick(x, y); });
}

bool CSCP_MDS_WORKER::Sync_Zoom_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool flag)
{
    return For_Each_Client_Worker(
        [=](CSCOPE_WORKER& w) { return w.Calc_Zoom_Area(x1, y1, x2, y2, flag); });
}

bool CSCP_MDS_WORKER::Sync_Zoom_In()
{
    CSCOPE_WORKER* m = Get_Scope_Worker(0);
    // Without a master worker there are no settings to copy, so no client is zoomed.
    if (!m) return false;
    return For_Each_Client_Worker([this, m](CSCOPE_WORKER& w) {
        // Copied before the zoom, so that the client's FineTune already holds the master's zoom
        // multiple and channel settings when Calc_Zoom_In runs.
        Copy_Fine_Tune_Settings(&w, m);
        return w.Calc_Zoom_In();
    });
}

bool CSCP_MDS_WORKER::Sync_Zoom_Out()
{
    CSCOPE_WORKER* m = Get_Scope_Worker(0);
    if (!m) return false;
    return For_Each_Client_Worker([this, m](CSCOPE_WORKER& w) {
        Copy_Fine_Tune_Settings(&w, m);
        return w.Calc_Zoom_Out();
    });
}

bool CSCP_MDS_WORKER::Sync_Mouse_Move(int32_t x, int32_t)
{
    // The clients carry the master's draw rectangle and pitch after each redraw, so the
    // master's pointer position means the same sample on them.
    return For_Each_Client_Worker([x](CSCOPE_WORKER& w) { return w.Calc_Current_Pos(x); });
}

bool CSCP_MDS_WORKER::Sync_Shift_Right(int32_t didx, int32_t offset, int32_t)
{
    return For_Each_Worker_Of(didx, [offset](CMDS_DS& s) {
        CSCOPE_WORKER* w = s.Get_Scope_Worker();
        if (!w) return false;
        // The shift call takes no offset, so it is handed over through FineTune and has to be set
        // first; it stays there afterwards. A return of -1 counts as failure.
        w->FineTune.nMoveOffset = offset;
        return w->Setup_Show_Shift_Right() != -1;
    });
}

bool CSCP_MDS_WORKER::Sync_Shift_Left(int32_t didx, int32_t offset, int32_t mode)
{
    return For_Each_Worker_Of(didx, [offset, mode](CMDS_DS& s) {
        CSCOPE_WORKER* w = s.Get_Scope_Worker();
        if (!w) return false;
        w->FineTune.nMoveOffset = offset;
        return w->Setup_Show_Shift_Left(mode) != -1;
    });
}

bool CSCP_MDS_WORKER::Sync_Shift_Up(int32_t didx, int32_t offset)
{
    return For_Each_Worker_Of(didx, [offset](CMDS_DS& s) {
        CSCOPE_WORKER* w = s.Get_Scope_Worker();
        if (!w) return false;
        w->FineTune.nMoveOffset = offset;
        return w->Setup_Show_Shift_Up() != -1;
    });
}

bool CSCP_MDS_WORKER::Sync_Shift_Down(int32_t didx, int32_t offset)
{
    return For_Each_Worker_Of(didx, [offset](CMDS_DS& s) {
        CSCOPE_WORKER* w = s.Get_Scope_Worker();
        if (!w) return false;
        w->FineTune.nMoveOffset = offset;
        return w->Setup_Show_Shift_Down() != -1;
    });
}

bool CSCP_MDS_WORKER::Trim_Front(int32_t didx)
{
    return For_Each_Worker_Of(didx, [](CMDS_DS& s) {
        CSCOPE_WORKER* w = s.Get_Scope_Worker();
        return w && w->Trim_Front();
    });
}

bool CSCP_MDS_WORKER::Open_Files(int32_t didx, const std::string& path)
{
    return For_Each_Worker_Of(didx, [&path](CMDS_DS& s) {
        // Every addressed slot loads the same path; a form that refuses it makes the result false
        // but does not keep the others from loading.
        IMDS_Scope_Form* f = s.Get_Scope_Form();
        return f && f->Load_Scope_File(path);
    });
}

bool CSCP_MDS_WORKER::Copy_Fine_Tune_Settings(CSCOPE_WORKER* dst, const CSCOPE_WORKER* src)
{
    // The self-copy test is essential: with dst equal to src, the clear below would empty the
    // source list before it is read. A missing side counts as nothing to do and gives true.
    if (!dst || !src || dst == src) return true;
    DRAW_FINE_TUNE_PROPERTY& d = dst->FineTune;
    const DRAW_FINE_TUNE_PROPERTY& s = src->FineTune;
    d.CH_Props.clear();
    // Copied field by field, so a field added to DRAW_FINE_TUNE_PROPERTY reaches the clients only
    // if it is added here too.
    d.bEnable = s.bEnable;
    d.bOnlyZoomTime = s.bOnlyZoomTime;
    d.bOnlyZoomValue = s.bOnlyZoomValue;
    d.nMoveOffset = s.nMoveOffset;
    d.nZoomMultiple = s.nZoomMultiple;
    for (const DRAW_CH_FINE_TUNE_PROPERTY& p : s.CH_Props) d.CH_Props.push_back(p);
    return true;
}

bool CSCP_MDS_WORKER::Redraw_Master()
{
    if (IMDS_Scope_Form* m = Master.Get_Scope_Form()) m->DrawDSPData(0);
    return true;
}

bool CSCP_MDS_WORKER::Draw_Clients_On_Master()
{
    IMDS_Scope_Form* m = Master.Get_Scope_Form();
    CSCOPE_WORKER* mw = m ? m->Get_Scope_Worker() : nullptr;
    CSCOPE_GRAPH_SCOPE* plot = m ? m->Get_Time_Plot() : nullptr;
    if (!mw || !plot) return false;
    const SCOPE_DRAW_RECT rc = mw->rcDraw;
    for (CMDS_DS& c : Clients) {
        CSCOPE_WORKER* w = c.Get_Scope_Worker();
        // A client whose window has closed is left out of the picture.
        if (!w || w == mw) continue;
        DEVICE_APP* dev = c.Get_Device();
        // The client's stream may be running: its queues are read under its own guard,
        // taken after the master's (always in that order, on this thread only).
        Scope_Queue_Read_Guard guard(w, dev ? dev->Get_Comm() : nullptr);
        w->Calc_Draw_Range(rc.left, rc.top, rc.right, rc.bottom);
        // Runs after Calc_Draw_Range so that the master's pitch is the last one written before the
        // curves are drawn on the master's plot.
        w->Copy_Draw_Dx_Dy(*mw);
        plot->DrawDSPData_StdContinue_modify_By_ScopeWorker(w);
    }
    return true;
}
