// Section sizes of the version-2 parameter file, computed from the data set alone before a
// byte is written. The plans take the sections' SSIZE from here and the writers of the value
// and configuration sections the sizes of their unit entries, so a size and the bytes its
// writer produces agree by construction (and the writer checks that they did).
#include "param/CParaM_File_FV2.h"

#include "PrEncode/KvrStatements.h"
#include "param/CParaM_Worker.h"

#include <algorithm>
#include <climits>

namespace {

// Sizes above 2 GiB cannot be stored in the section table.
bool Fits(int64_t size) { return size >= 0 && size <= INT32_MAX; }

} // namespace

int32_t CParaM_File_FV2::Calc_Unit_Value_Size(CParaM_Worker& ds, int32_t unitIndex)
{
    const CParaM_MUnit* u = unitIndex >= 0 && unitIndex < ds.Get_MUnit_Count() ? ds.ModuleList[size_t(unitIndex)] : nullptr;
    if (!u) {
        Fail("the unit is not found!");
        return -1;
    }
    const int64_t groups = u->Get_Total_Group_Num();
    const int64_t size = 16 + (2 * groups + 15) / 16 * 16 + 16 * int64_t(u->Get_Total_Capacity());
    if (!Fits(size)) {
        Fail("the unit is too large!");
        return -1;
    }
    return int32_t(size);
}

int32_t CParaM_File_FV2::Calc_Value_Block_Size(CParaM_Worker& ds)
{
    const int32_t units = ds.Get_MUnit_Count();
    int64_t size = 32 + 16 * int64_t(units);
    for (int32_t i = 0; i < units; ++i) {
        const int32_t n = Calc_Unit_Value_Size(ds, i);
        if (n < 0) {
            Fail("the unit is not found!");
            return -1;
        }
        size += n;
    }
    if (!Fits(size)) {
        Fail("the VALUE section is too large!");
        return -1;
    }
    return int32_t(size);
}

int32_t CParaM_File_FV2::Calc_Unit_Config_Size(CParaM_Worker& ds, int32_t mid, int32_t tid)
{
    const CParaM_MUnit* u = nullptr;
    for (const CParaM_MUnit* m : ds.ModuleList)
        if (m && m->nModuleID == mid && m->nTableID == tid) {
            u = m;
            break;
        }
    if (!u) {
        Fail("Get Unit Modlue failed!");
        return -1;
    }
    const int64_t groups = u->Get_Total_Group_Num();
    const int64_t size = 16 + 2 * groups / 16 * 16 + 16 + 48 * int64_t(u->Get_Total_Capacity());
    if (!Fits(size)) {
        Fail("the unit is too large!");
        return -1;
    }
    return int32_t(size);
}

int32_t CParaM_File_FV2::Calc_Config_Block_Size(CParaM_Worker& ds)
{
    const int32_t distinct = ds.Get_Distinct_Config_Unit_Size();
    int64_t size = 32 + 16 * int64_t(distinct);
    const std::vector<const CParaM_MUnit*> units = Distinct_Config_Units(ds);
    if (distinct < 0 || size_t(distinct) != units.size()) {
        Fail("Calc Unit Config Size failed!");
        return -1;
    }
    for (const CParaM_MUnit* u : units) {
        const int32_t n = Calc_Unit_Config_Size(ds, u->nModuleID, u->nTableID);
        if (n < 0) {
            Fail("Calc Unit Config Size failed!");
            return -1;
        }
        size += n;
    }
    if (!Fits(size)) {
        Fail("the CONFIG section is too large!");
        return -1;
    }
    return int32_t(size);
}

std::vector<const CParaM_MUnit*> CParaM_File_FV2::Distinct_Config_Units(const CParaM_Worker& ds)
{
    // The same keys in the same order as the data set's list of distinct configurations,
    // taken from the units themselves: a key cannot give back a negative table id.
    std::vector<const CParaM_MUnit*> out;
    for (const CParaM_MUnit* u : ds.ModuleList) {
        if (!u) continue;
        const bool seen = std::any_of(out.begin(), out.end(), [&](const CParaM_MUnit* o) {
            return uint32_t((uint32_t(o->nModuleID) << 16) + uint32_t(o->nTableID)) ==
                   uint32_t((uint32_t(u->nModuleID) << 16) + uint32_t(u->nTableID));
        });
        if (!seen) out.push_back(u);
    }
    return out;
}

int32_t CParaM_File_FV2::Calc_PR_Block_Size(CParaM_Worker& ds)
{
    const int64_t size = 32 + 14432 * int64_t(ds.Get_MUnit_Count());
    if (!Fits(size)) {
        Fail("the PR SEC1018 section is too large!");
        return -1;
    }
    return int32_t(size);
}

int32_t CParaM_File_FV2::PR_Code_Words(const KvrStatements& st)
{
    if (!st.StatementBinary || st.StatementBinary->empty()) return 0;
    const int64_t first = (*st.StatementBinary)[0];
    const int64_t held = int64_t(st.StatementBinary->size());
    return int32_t(std::max<int64_t>(0, std::min({first, int64_t(st.capacity), held})));
}

int32_t CParaM_File_FV2::Calc_PR_Statements_Block_Size(CParaM_Worker& ds)
{
    const KvrStatements* st = ds.mptr_PrStatements.get();
    if (!st) return 32;
    const int64_t words = PR_Code_Words(*st);
    const int64_t statements = st->statementsList ? int64_t(st->statementsList->size()) : 0;
    const int64_t elements = st->UserData ? std::max(0, st->UserData->arrayLength) : 0;
    const int64_t size = 112 + 16 * (words / 8) + 144 * (statements + elements);
    if (!Fits(size)) {
        Fail("the PR SEC1028 section is too large!");
        return -1;
    }
    return int32_t(size);
}
