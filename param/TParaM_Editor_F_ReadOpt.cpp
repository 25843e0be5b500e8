// The parameter editor's read options of the page on show: what "Read the current group of
// the current axis" reads (the stations and the group, or the user-defined group, of the
// shown page) and, after the read, which pages show the values again.
//
// Both run on the user-interface thread: the resolver before the worker thread is resumed,
// the refresh after the thread has reported its end, so the record is never shared.
#include "param/TParaM_Editor_F.h"

#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CUDG_SETUP.h"
#include "param/ParaM_Grid_Rules.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Error.h"

namespace {

// The station of the unit a one-axis page shows, found again in the set under the frame's
// own scope (a read-all may have freed the unit the page was made for).
int32_t Page_Station(TParaM_Grid_FrameF& frame)
{
    TParaM_Grid_FrameF::Set_Scope scope(frame);
    if (!scope) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
    if (!frame.pMUnit) throw platform::app_error("The activated page error!");
    return frame.pMUnit->nStationID;
}

// The all-axes pages show one column per drive-module unit, named by its station: the read
// goes to those stations, which on a modular drive need not be 1 to n.
std::vector<int32_t> Axis_Stations(const CParaM_Worker& set)
{
    std::vector<int32_t> out;
    for (const CParaM_MUnit* u : para_grid::Axis_Units(set)) out.push_back(u->nStationID);
    return out;
}

// The setup's current group, its index clamped first (kept in the setup): an index past the
// last group, or none (-1), becomes the last group; null when the setup has no group.
CUDG_GROUP* Current_UDG_Group(CUDG_SETUP& setup)
{
    const uint32_t count = uint32_t(setup.paraGroupList.size());
    if (uint32_t(setup.nActiveGroupIndex) >= count) setup.nActiveGroupIndex = int32_t(count) - 1;
    if (setup.nActiveGroupIndex < 0) return nullptr;
    return &setup.paraGroupList[size_t(setup.nActiveGroupIndex)];
}

void Refresh_Page(ST_GROUP_UI* page)
{
    if (!page || !page->pGridFrame) return;
    page->pGridFrame->Flash_All_Par_From_DS_By_Group_1G1A();
    page->pGridFrame->Flash_All_Par_From_DS_By_Group_1GAA();
}

} // namespace

bool TParaM_Editor_F::UI_Get_Current_Active_Page_Axis_Group_For_Read_Opt(CPARAM_READ_OPT& opt)
{
    try {
        opt.Reset();
        opt.nReadType = CPARAM_READ_OPT::READ_GROUPS;
        ST_GROUP_UI* page = Get_Active_Page_Group_ST();
        if (!page || !page->pGridFrame) throw platform::app_error("The activated page error!");
        TParaM_Grid_FrameF& frame = *page->pGridFrame;
        CParaM_DS_Guard guard(&ParaMWorker);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        switch (frame.nLayoutMode) {
        case 0:
            opt.AxisList = {Page_Station(frame)};
            opt.GIDList = {frame.nGID};
            break;
        case 1:
            opt.AxisList = Axis_Stations(ParaMWorker);
            opt.GIDList = {frame.nGID};
            break;
        case 2:
        case 6:
            opt.AxisList = {Page_Station(frame)};
            opt.nReadType = CPARAM_READ_OPT::READ_UDG;
            opt.pUDG_Group = Current_UDG_Group(ParaMWorker.Get_UDG_Setup());
            break;
        case 3:
        case 7:
            opt.AxisList = Axis_Stations(ParaMWorker);
            opt.nReadType = CPARAM_READ_OPT::READ_UDG;
            opt.pUDG_Group = Current_UDG_Group(ParaMWorker.Get_UDG_Setup());
            break;
        case 4:
        case 5:
            throw platform::app_error("The current page is the compared result page!");
        default:
            break;
        }
        return true;
    } catch (const std::exception& e) {
        // A refused page leaves the record empty, as it was reset.
        opt.Reset();
        opt.nReadType = CPARAM_READ_OPT::READ_GROUPS;
        Report(e.what());
        return false;
    }
}

bool TParaM_Editor_F::UI_Flash_Para_Status_By_Read_Opt(const CPARAM_READ_OPT& opt)
{
    try {
        Refresh_Page(Get_UDG_Page_Group_ST());
        if (opt.nReadType == CPARAM_READ_OPT::READ_UDG) {
            // A record without a group read nothing (the read refuses it): nothing to show.
            if (opt.pUDG_Group) {
                // The group lives in the set: its entries are taken under the guard, which
                // is let go before the notices (a frame's failure box runs an event loop).
                std::vector<CUDG_PARA_DS> entries;
                {
                    CParaM_DS_Guard guard(&ParaMWorker);
                    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
                    entries = opt.pUDG_Group->paraList;
                }
                for (const CUDG_PARA_DS& e : entries) Notify_Para_Changed(-1, e.gid, e.pid);
            }
        } else {
            for (const int32_t gid : opt.GIDList) Refresh_Page(Get_Page_Group_ST_By_GID(gid));
        }
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}
