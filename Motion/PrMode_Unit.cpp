#include "Motion/PrMode_Unit.h"

#include "Motion/PR_Path.h"
#include "param/CParaM_MUnit.h"

namespace pr_mode {

namespace {

struct Items {
    const CParaM_Item* def = nullptr;
    const CParaM_Item* data = nullptr;
};

template <class Unit, class Item>
bool items_of(Unit& unit, int path, Item*& def, Item*& data)
{
    int g = 0, i = 0;
    CVT_PathNo_To_GPID(path, g, i);
    def = unit.Get_Para_By_GPID(g, i);
    data = def ? unit.Get_Para_By_GPID(g, i + 1) : nullptr;
    return def && data;
}

} // namespace

bool Get_Path_Words(const CParaM_MUnit& unit, int path, PathWords& words)
{
    const CParaM_Item *def = nullptr, *data = nullptr;
    if (!items_of(unit, path, def, data)) return false;
    words.def = uint32_t(def->Get_Value());
    words.data = int32_t(data->Get_Value());
    return true;
}

std::array<int32_t, 3> Path_Axis_Words(const CParaM_MUnit& unit, int path)
{
    PathWords w;
    if (!Get_Path_Words(unit, path, w)) return {0, 0, 0};
    std::array<int32_t, 3> out{w.data, w.data, w.data};
    for (int axis = 1; axis <= 2; ++axis) unit.Get_PR_Axis_Word(path, axis, out[size_t(axis)]);
    return out;
}

bool Store_Folded_Path(CParaM_MUnit& unit, int path, const PrFolded& f, bool three_axis_drive)
{
    CParaM_Item *def = nullptr, *data = nullptr;
    if (!items_of(unit, path, def, data)) return false;
    if (f.threeAxis) {
        if (!three_axis_drive) return true;
        def->Set_Value_And_Modified(int32_t(f.def), 0, true);
        data->Set_Value_And_Modified(f.data, 0, true);
        unit.Set_PR_Axis_Word(path, 1, f.data1);
        unit.Set_PR_Axis_Word(path, 2, f.data2);
        return true;
    }
    if (def->Get_Value() != int64_t(int32_t(f.def))) def->Set_Value_And_Modified(int32_t(f.def), 0, true);
    if (data->Get_Value() != int64_t(f.data)) data->Set_Value_And_Modified(f.data, 0, true);
    return true;
}

RemapResult Remap_Unit_Jumps(CParaM_MUnit& unit, int n, const std::vector<int>& map)
{
    std::vector<PathWords> paths(size_t(n < 0 ? 1 : n + 1));
    std::vector<bool> present(paths.size(), false);
    for (int i = 1; i <= n; ++i) {
        present[size_t(i)] = Get_Path_Words(unit, i, paths[size_t(i)]);
        if (!present[size_t(i)]) paths[size_t(i)] = {};
    }
    RemapResult r = Remap_Jumps(paths, map);
    for (int i : r.changed) {
        CParaM_Item *def = nullptr, *data = nullptr;
        if (!present[size_t(i)] || !items_of(unit, i, def, data)) continue;
        def->Set_Value_And_Modified(int32_t(paths[size_t(i)].def), 0, true);
        data->Set_Value_And_Modified(paths[size_t(i)].data, 0, true);
    }
    return r;
}

} // namespace pr_mode
