// Builders of the data-set tests: units appended to a data set as the file readers make
// them, with format-3 records and chosen values.
#pragma once
#include "param/CParaM_Worker.h"
#include "param_test_util.h"

#include <vector>

namespace param_test {

struct Unit_Spec {
    int32_t station = 0;
    std::vector<int> normal{3};      // capacities of P0, P1 ...
    std::vector<int> negative{};     // capacities of H1, H2, PM ...
    int32_t mid = 3, tid = 0, lid = 0;
    int32_t status = 2;
};

// Appends a unit owned by the data set; every item gets a decimal format-3 record and
// the value 1000 * station + 100 * gid + pid (its default the same).
inline CParaM_MUnit* add_unit(CParaM_Worker& ds, const Unit_Spec& s)
{
    auto* u = new CParaM_MUnit(&ds);
    ds.ModuleList.push_back(u);
    u->nStationID = s.station;
    u->nModuleID = s.mid;
    u->nTableID = s.tid;
    u->nLayoutID = s.lid;
    u->nContentStatus = s.status;
    EXPECT_TRUE(u->Setup_Group_Size(int32_t(s.normal.size()), int32_t(s.negative.size())));
    for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
        int32_t gid = 0;
        u->Cvt_GID_from_Group_Index(g, gid);
        const int cap = g < int32_t(s.normal.size()) ? s.normal[size_t(g)] : s.negative[size_t(g) - s.normal.size()];
        EXPECT_TRUE(u->Setup_Group_Capacity(gid, cap));
        for (int p = 0; p < cap; ++p) {
            const int32_t v = 1000 * s.station + 100 * gid + p;
            Record r = record23(0x7FFFFFFF, 0x80000000u, uint32_t(v), 0x0001);
            EXPECT_TRUE(u->Import_Config(gid, p, 3, 16, r.data(), false));
            u->Get_Para_By_GPID(gid, p)->Set_Value_Raw(v, 0);
        }
    }
    return u;
}

} // namespace param_test
