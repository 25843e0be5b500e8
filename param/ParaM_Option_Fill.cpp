// The fill rules of the option dialog's read and compare pages and of the editor's
// current page; the windows only gather their controls' states for them.
#include "param/ParaM_Option_Fill.h"

#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <cctype>

void ParaM_Fill_Read_Opt(const ParaM_Read_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker,
                         CPARAM_READ_OPT& rec)
{
    rec.Reset();
    if (in.current_page) {
        rec.nReadType = CPARAM_READ_OPT::READ_CURRENT_PAGE;
    } else {
        rec.nReadType = CPARAM_READ_OPT::READ_GROUPS;
        rec.AxisList = in.checked_axes;
        const CParaM_MUnit* unit = worker ? worker->Get_DM_MUnit_By_Index(0) : nullptr;
        if (!unit) throw platform::app_error("Get default ParaM_Unit failed!!");
        // Every group, hidden ones included: the read reports a group the drive refuses.
        std::vector<int32_t> gids;
        if (!unit->Get_Visible_GID_List([](int32_t, int32_t) { return true; }, gids) || gids.empty())
            throw platform::app_error("Get all group id failed!");
        rec.GIDList = std::move(gids);
    }
    rec.pDevice = device;
    rec.pWorker = worker;
}

void ParaM_Resolve_Current_Page(const ParaM_Editor_Page& page, DEVICE_MODULE* device, CParaM_Worker* worker,
                                CPARAM_READ_OPT& rec)
{
    if (rec.nReadType == CPARAM_READ_OPT::READ_CURRENT_PAGE) {
        switch (page.kind) {
        case ParaM_Page_Kind::Group:
            rec.nReadType = CPARAM_READ_OPT::READ_GROUPS;
            rec.AxisList = page.axes;
            rec.GIDList = {page.gid};
            rec.pUDG_Group = nullptr;
            break;
        case ParaM_Page_Kind::UDG:
            // The read goes over AxisList for a user-defined group too, so the page's
            // axes go with it; the group's own entries name the parameters.
            rec.nReadType = CPARAM_READ_OPT::READ_UDG;
            rec.AxisList = page.axes;
            rec.GIDList.clear();
            rec.pUDG_Group = page.udg;
            break;
        case ParaM_Page_Kind::Compare_Result:
            throw platform::app_error("The current page is the compared result page!");
        case ParaM_Page_Kind::Other:
        default:
            throw platform::app_error("The activated page error!");
        }
    }
    rec.pDevice = device;
    rec.pWorker = worker;
}

int32_t ParaM_Station_From_Axis_Text(const std::string& text)
{
    return Copy_Source_Station_From_Cell(text);
}

namespace {

bool blank(const std::string& s)
{
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

int32_t station_of(const std::string& text)
{
    const int32_t station = ParaM_Station_From_Axis_Text(text);
    if (station < 0) throw platform::app_error("The selected axis is error!");
    return station;
}

void fill_side(const ParaM_Cmp_Side_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker, ST_PARM_CMP_OPT_DS& side)
{
    side.nSrcType = in.source_index + 1;
    side.nValueType = in.value_index + 1;
    side.pDevice = device;
    // The work area is the dialog's data set, never owned; the drive and file sides get
    // a data set of their own from the compare.
    if (side.nSrcType == 1) side.pWorker = worker;
    if (side.nSrcType == 3) side.sFileName = in.file_name;
}

} // namespace

void ParaM_Fill_Cmp_Opt(const ParaM_Cmp_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker,
                        CPARM_CMP_MA_OPT& rec)
{
    rec.Reset();
    fill_side(in.source, device, worker, rec.Source);
    fill_side(in.target, device, worker, rec.Target);
    if (in.same_axes) {
        if (in.checked_axes.empty()) throw platform::app_error("Please select at lease one axis to compare!");
        for (const std::string& text : in.checked_axes) {
            const int32_t station = station_of(text);
            rec.Source.AxisList.push_back(station);
            rec.Target.AxisList.push_back(station);
        }
    } else {
        if (blank(in.source.axis_text)) throw platform::app_error("please select an axis for the source parameters!");
        if (blank(in.target.axis_text)) throw platform::app_error("please select an axis for the target parameters!");
        rec.Source.AxisList.push_back(station_of(in.source.axis_text));
        rec.Target.AxisList.push_back(station_of(in.target.axis_text));
    }
}
