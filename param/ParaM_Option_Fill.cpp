// The fill rules of the option dialog's read, write, compare and copy pages and of the
// editor's current page; the windows only gather their controls' states for them.
#include "param/ParaM_Option_Fill.h"

#include "device/DEVICE_MODULE.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <cctype>

namespace {

// Turns the plain inputs of the dialog pages into the records and station lists that an action
// works from, and stops bad choices by throwing platform::app_error. Axis texts become stations
// through station_of, while the copy grid counts units by position and goes through dm_station. A
// read may take two steps: ParaM_Fill_Read_Opt can leave the type READ_CURRENT_PAGE, which
// ParaM_Resolve_Current_Page then replaces from the shown page. Device and data-set pointers are
// stored as given; nothing here creates or frees them.
constexpr const char* No_Axis_Text = "Please select at least one axis!";

// The casts to unsigned char matter: isspace and toupper are undefined for negative char values,
// which bytes above 127 can be.
std::string trimmed_upper(const std::string& s)
{
    // The range b..e is half open and the second loop stops at b, so an all-blank text gives an
    // empty string.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    std::string out = s.substr(b, e - b);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// An empty text counts as blank, because the loop never runs.
bool blank(const std::string& s)
{
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// Turns the -1 of Cvt_Ax_String_To_ID into an exception, so no negative station gets into a list.
int32_t station_of(const std::string& text)
{
    const int32_t station = Cvt_Ax_String_To_ID(text);
    if (station < 0) throw platform::app_error("The selected axis is error!");
    return station;
}

} // namespace

int32_t Cvt_Ax_String_To_ID(const std::string& text)
{
    const std::string t = trimmed_upper(text);
    // The whole text must match here: "CM" gives 200, but "CM[2]" goes on to the brackets and
    // gives 2.
    if (t == "CM") return 200;
    if (t == "PM") return 100;
    const size_t open = t.find('[');
    if (open == std::string::npos) return -1;
    const size_t close = t.find(']', open + 1);
    if (close == std::string::npos) return -1;
    // Trimmed again, so "Axis[ 7 ]" gives 7. Signs are refused below, so "[-3]" gives -1.
    const std::string inner = trimmed_upper(t.substr(open + 1, close - open - 1));
    // A whole decimal number of at most nine digits: a station is far below that.
    if (inner.empty() || inner.size() > 9) return -1;
    // Nine digits reach at most 999999999, which fits int32_t, so the sum cannot overflow. For
    // "12" n goes 0, 1, 12.
    int32_t n = 0;
    for (char c : inner) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

void ParaM_Fill_Read_Opt(const ParaM_Read_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker,
                         CPARAM_READ_OPT& rec)
{
    rec.Reset();
    if (in.current_page) {
        rec.nReadType = CPARAM_READ_OPT::READ_CURRENT_PAGE;
    } else {
        rec.nReadType = CPARAM_READ_OPT::READ_GROUPS;
        // A read of no axis would end at once as a success that read nothing.
        if (in.checked_axes.empty()) throw platform::app_error(No_Axis_Text);
        rec.AxisList = in.checked_axes;
        // Only the first unit is asked, and its groups then serve every checked axis. A null
        // worker ends in the same error as a missing unit.
        const CParaM_MUnit* unit = worker ? worker->Get_DM_MUnit_By_Index(0) : nullptr;
        if (!unit) throw platform::app_error("Get default ParaM_Unit failed!!");
        std::vector<int32_t> gids;
        const bool listed = device ? unit->Get_Visible_GID_List(
                                         [device](int32_t station, int32_t gid) {
                                             return device->PARA_Is_Group_Visible(station, gid);
                                         },
                                         gids)
                                   : unit->Get_Visible_GID_List([](int32_t, int32_t) { return true; }, gids);
        if (!listed || gids.empty()) throw platform::app_error("Get all group id failed!");
        rec.GIDList = std::move(gids);
    }
    rec.pDevice = device;
    rec.pWorker = worker;
}

// Both outputs are overwritten before the checks, so after a throw they no longer hold the
// caller's earlier values.
void ParaM_Fill_Write_Opt(const ParaM_Write_Page_Input& in, std::vector<int32_t>& stations, int32_t& write_kind)
{
    write_kind = in.write_kind;
    stations.clear();
    if (in.kip) {
        for (size_t i = 0; i < in.unit_texts.size(); ++i) {
            // An entry without a matching check mark counts as unchecked, so a shorter
            // unit_checked is never read past its end.
            if (i >= in.unit_checked.size() || !in.unit_checked[i]) continue;
            const std::string& text = in.unit_texts[i];
            // This search is case-sensitive and tries CM first; a lower-case "cm" still gives 200
            // through station_of.
            if (text.find("CM") != std::string::npos) stations.push_back(200);
            else if (text.find("PM") != std::string::npos) stations.push_back(100);
            else stations.push_back(station_of(text));
        }
    } else {
        stations.push_back(0);
    }
    // Checked after the units, so a bad axis text is reported before a missing write kind.
    if (write_kind < 0) throw platform::app_error("Please select a writing option!");
    // A write to no station would end at once as a success that wrote nothing.
    if (stations.empty()) throw platform::app_error(No_Axis_Text);
}

std::vector<int32_t> ParaM_Checked_Target_Axes(const std::vector<std::string>& texts, const std::vector<bool>& checked,
                                              int source_index)
{
    std::vector<int32_t> out;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The cast keeps the comparison signed, so a source_index of -1 matches no position. With
        // Axis[1] to Axis[3] all checked and source_index 1, the result is 1 and 3.
        if (i >= checked.size() || !checked[i] || int64_t(i) == source_index) continue;
        out.push_back(station_of(texts[i]));
    }
    return out;
}

void ParaM_Resolve_Current_Page(const ParaM_Editor_Page& page, DEVICE_MODULE* device, CParaM_Worker* worker,
                                CPARAM_READ_OPT& rec)
{
    // Once resolved, the record has another type, so a second call keeps the first page's axes and
    // groups and only sets the pointers again.
    if (rec.nReadType == CPARAM_READ_OPT::READ_CURRENT_PAGE) {
        switch (page.kind) {
        case ParaM_Page_Kind::Group:
            rec.nReadType = CPARAM_READ_OPT::READ_GROUPS;
            rec.AxisList = page.axes;
            rec.GIDList = {page.gid};
            // Cleared so that a group read carries no user-defined group from before.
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

namespace {

// Sets pWorker and sFileName only for the source that uses them, so the record must be reset first
// or an earlier fill's values would remain.
void fill_side(const ParaM_Cmp_Side_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker, ST_PARM_CMP_OPT_DS& side)
{
    // The choices count from 0 and the record from 1: work area 0 becomes 1, drive 1 becomes 2,
    // file 2 becomes 3.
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
            // Each station goes into both lists, so equal positions in the two lists name the same
            // axis.
            rec.Source.AxisList.push_back(station);
            rec.Target.AxisList.push_back(station);
        }
    } else {
        // Tested before station_of, so a side left unchosen gets its own message instead of the
        // general axis error.
        if (blank(in.source.axis_text)) throw platform::app_error("please select an axis for the source parameters!");
        if (blank(in.target.axis_text)) throw platform::app_error("please select an axis for the target parameters!");
        rec.Source.AxisList.push_back(station_of(in.source.axis_text));
        rec.Target.AxisList.push_back(station_of(in.target.axis_text));
    }
}

namespace {

// The station of the data set's n-th drive-module unit (n from 1, as the grid counts).
int32_t dm_station(CParaM_Worker* ds, int32_t n)
{
    // The n >= 1 test keeps a 0 from becoming index -1.
    const CParaM_MUnit* unit = ds && n >= 1 ? ds->Get_DM_MUnit_By_Index(n - 1) : nullptr;
    if (!unit) throw platform::app_error("The selected axis is error!");
    return unit->nStationID;
}

} // namespace

void ParaM_Fill_Copy_Opt(const ParaM_Copy_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* work_area,
                         CParaM_Worker* local_copy, CPARAM_COPY_AXIS_OPT& rec)
{
    rec.Reset();
    rec.bWriteToDrive = in.write_to_drive;
    rec.pDevice = device;
    if (!in.page_active) return;
    rec.pTargetWorker = work_area;
    rec.pSourceWorker = local_copy;
    for (size_t i = 0; i < in.rows.size(); ++i) {
        const ParaM_Copy_Row& row = in.rows[i];
        CPARAM_COPY_AXIS_OPT::CPY_PAIR_ST pair;
        // Looked up even for a row without a source, so a grid with more rows than the work area
        // has units throws.
        pair.nTargetStation = dm_station(work_area, int32_t(i + 1));
        pair.nSourceStation = -3;
        if (row.source.find('[') != std::string::npos) {
            // k is a unit's position counted from 1, not a station; dm_station makes the station
            // from it.
            const int32_t k = Copy_Source_Station_From_Cell(row.source);
            if (k < 0) throw platform::app_error("The selected axis is error!");
            const int32_t source = dm_station(local_copy, k);
            // From the work area, a unit is not copied onto itself.
            if (!(in.from_work_area && size_t(k) == i + 1)) pair.nSourceStation = source;
        }
        // From the work area, row 2 with "DM Axis[2]" has k equal to i + 1 and skips this; from a
        // file the same cell is copied.
        if (pair.nSourceStation != -3) {
            std::vector<int32_t> all;
            // work_area cannot be null here, since dm_station above would have thrown.
            if (const CParaM_MUnit* unit = work_area->Get_MUnit_By_StationID(pair.nTargetStation)) {
                if (device)
                    unit->Get_Copy_GID_List(
                        [device](int32_t station, int32_t gid) { return device->PARA_Is_Group_Visible(station, gid); },
                        all);
                else
                    unit->Get_Copy_GID_List([](int32_t, int32_t) { return true; }, all);
            }
            pair.GIDList = Copy_GID_List_From_Cell(row.groups, all, in.all_groups_caption);
        }
        // Rows that copy nothing are added too, so PairList[i] always belongs to rows[i].
        rec.PairList.push_back(std::move(pair));
    }
}
