// The option dialog's text rules with any bytes: an axis text to its station, a copy
// source cell and a groups cell, and the copy fill over a small work area and local copy.
// The input holds up to four texts separated by line feeds: the axis text, the source
// cell, the groups cell and the all-groups caption. Besides not crashing: a station is -1
// or a whole number below 10^9 (200 and 100 for the modules), a source is -3 or such a
// number, a groups list is the unit's whole list or names at most one group per part, each
// -3 or a number below 10^5, and the fill raises nothing but the program's own error.
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"
#include "param/ParaM_Option_Fill.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void add_unit(CParaM_Worker& ds, int32_t station)
{
    auto* u = new CParaM_MUnit(&ds);
    ds.ModuleList.push_back(u);
    u->nStationID = station;
    u->nModuleID = 3;
    u->Setup_Group_Size(3, 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < 3) {
        const size_t lf = input.find('\n', start);
        if (lf == std::string::npos) break;
        parts.push_back(input.substr(start, lf - start));
        start = lf + 1;
    }
    parts.push_back(input.substr(std::min(start, input.size())));
    parts.resize(4);
    const std::string& axis = parts[0];
    const std::string& source = parts[1];
    const std::string& groups = parts[2];
    const std::string& caption = parts[3];

    const int32_t id = Cvt_Ax_String_To_ID(axis);
    if (id < -1 || id >= 1000000000) std::abort();

    const int32_t k = Copy_Source_Station_From_Cell(source);
    if (k < -3 || k == -2 || k == -1 || k >= 1000000000) std::abort();

    const std::vector<int32_t> all{0, 1, 2, -3};
    const std::vector<int32_t> gids = Copy_GID_List_From_Cell(groups, all, caption);
    if (gids != all) {
        const size_t parts_n = size_t(std::count(groups.begin(), groups.end(), ',')) + 1;
        if (gids.size() > parts_n) std::abort();
        for (int32_t g : gids)
            if (g != -3 && (g < 0 || g >= 100000)) std::abort();
    }

    CParaM_Worker work_area, local_copy;
    add_unit(work_area, 3);
    add_unit(work_area, 5);
    add_unit(local_copy, 3);
    add_unit(local_copy, 5);
    ParaM_Copy_Page_Input in;
    in.all_groups_caption = caption;
    in.from_work_area = !axis.empty() && (axis[0] & 1);
    in.rows = {{source, groups}, {axis, caption}};
    CPARAM_COPY_AXIS_OPT rec;
    try {
        ParaM_Fill_Copy_Opt(in, nullptr, &work_area, &local_copy, rec);
        if (rec.PairList.size() != 2) std::abort();
        for (const auto& p : rec.PairList)
            if (p.nSourceStation != -3 && p.nSourceStation != 3 && p.nSourceStation != 5) std::abort();
    } catch (const platform::app_error&) {
    }
    return 0;
}
