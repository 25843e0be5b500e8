// The scope window in a multi-device capture: anchoring and releasing (the coordinator's
// calls), the window's placement, and the passing-on of colours and show flags between
// the master's window, its multi-device page and the first client's window.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/Scope_UI_Page/TScope_MultiDeviceCH_F.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/IniCfg.h"

#include <QLabel>
#include <QToolButton>

using namespace scopevel;

bool TScopeVel_F::Set_MDS_Mode(CSCP_MDS_WORKER* worker, int32_t role)
{
    pMDS_Worker = worker;
    if (pScope_Worker) pScope_Worker->nMDS_Role = role;
    // The multi-device page runs and stops the capture.
    bbRun->setEnabled(false);
    if (role == MDS_ROLE_CLIENT) {
        Graph_Scope.clrBK = 0x808080;
        Graph_Scope.clrIMG = 0x808080;
        UI_Adjust_Draw_Area();
        DrawDSPData(DRAW_ALL);
        tabSCPMDS->setEnabled(false);
        UI_Apply_Device_CH_Colors(1);
        UI_Show_Warn_Panel(true, "Slave mode");
    }
    return true;
}

bool TScopeVel_F::Clear_MDS_Mode()
{
    const int32_t role = pScope_Worker ? pScope_Worker->nMDS_Role : MDS_ROLE_NONE;
    pMDS_Worker = nullptr;
    bbRun->setEnabled(true);
    if (role == MDS_ROLE_CLIENT) {
        // The plot takes its colours from the Color tab again; the frames keep the
        // client colours.
        Graph_Scope.clrBK = paBKclr->property("color").toInt() & 0xFFFFFF;
        Graph_Scope.clrIMG = paIMGclr->property("color").toInt() & 0xFFFFFF;
        if (pScope_Worker) pScope_Worker->nMDS_Role = MDS_ROLE_NONE;
        DrawDSPData(DRAW_ALL);
        tabSCPMDS->setEnabled(true);
        UI_Show_Warn_Panel(false, " ");
    }
    if (pScope_Worker) pScope_Worker->nMDS_Role = MDS_ROLE_NONE;
    return true;
}

void TScopeVel_F::Set_Form_Pos(int32_t left, int32_t top)
{
    // Inside the main window's area the window itself may be wrapped in a sub-window.
    QWidget* w = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    w->move(left, top);
}

CSCOPE_WORKER* TScopeVel_F::Get_MDS_Scope_Worker(int32_t n)
{
    return pMDS_Worker ? pMDS_Worker->Get_Scope_Worker(n) : nullptr;
}

// The window of the multi-device capture in slot n, when it has one.
static TScopeVel_F* MDS_Window(CSCP_MDS_WORKER* mds, int32_t n)
{
    CMDS_DS* ds = mds ? mds->Get_Device_DS(n) : nullptr;
    return ds ? dynamic_cast<TScopeVel_F*>(ds->Get_Scope_Form()) : nullptr;
}

void TScopeVel_F::MDS_Pass_On_Colors()
{
    if (!pMDS_Worker || !pScope_Worker || pScope_Worker->nMDS_Role != MDS_ROLE_MASTER) return;
    if (pPage_MultiDeviceCH) pPage_MultiDeviceCH->UI_Sync_CH_Colors();
    if (TScopeVel_F* c = MDS_Window(pMDS_Worker, 1); c && c != this) c->UI_Sync_CH_Colors();
}

void TScopeVel_F::MDS_Pass_On_Show()
{
    if (!pMDS_Worker || !pScope_Worker) return;
    if (pScope_Worker->nMDS_Role == MDS_ROLE_MASTER) {
        if (pPage_MultiDeviceCH) pPage_MultiDeviceCH->UI_Sync_CH_Show();
        if (TScopeVel_F* c = MDS_Window(pMDS_Worker, 1); c && c != this) c->UI_Sync_CH_Show();
    } else if (pScope_Worker->nMDS_Role == MDS_ROLE_CLIENT) {
        if (TScopeVel_F* m = MDS_Window(pMDS_Worker, 0); m && m != this && m->pPage_MultiDeviceCH)
            m->pPage_MultiDeviceCH->UI_Sync_CH_Show();
    }
}

bool TScopeVel_F::Is_MDS_Master() const
{
    return pMDS_Worker && pScope_Worker && pScope_Worker->nMDS_Role == MDS_ROLE_MASTER;
}
