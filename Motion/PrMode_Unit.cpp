/*
 * Turns a path number into its pair of parameter items and reads or rewrites the two words they
 * hold. List edits first move words and statement links to their new paths and renumber jumps
 * last, in the unit and then in the statements. The statement program may be null; then just the
 * unit's words are handled. Statement links change without compiling, so the editing functions
 * compile afterwards, except when a list edit's jump mapping fails.
 */
#include "Motion/PrMode_Unit.h"

#include "Motion/PR_Path.h"
#include "PrEncode/KvrStatement.h"
#include "PrEncode/KvrStatements.h"
#include "param/CParaM_MUnit.h"

#include <algorithm>
#include <span>

namespace pr_mode {

namespace {

struct Items {
    const CParaM_Item* def = nullptr;
    const CParaM_Item* data = nullptr;
};

// One template serves const and mutable units. The definition sits at the mapped index i and the
// data word at i + 1. On false, def may still be set, so callers must test the result.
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
    // Axes 1 and 2 start from the item's value, which stays when the per-axis lookup writes
    // nothing.
    std::array<int32_t, 3> out{w.data, w.data, w.data};
    for (int axis = 1; axis <= 2; ++axis) unit.Get_PR_Axis_Word(path, axis, out[size_t(axis)]);
    return out;
}

bool Store_Folded_Path(CParaM_MUnit& unit, int path, const PrFolded& f, bool three_axis_drive)
{
    CParaM_Item *def = nullptr, *data = nullptr;
    if (!items_of(unit, path, def, data)) return false;
    if (f.threeAxis) {
        // Reports success although nothing is stored, so true does not prove a write.
        if (!three_axis_drive) return true;
        def->Set_Value_And_Modified(int32_t(f.def), 0, true);
        data->Set_Value_And_Modified(f.data, 0, true);
        unit.Set_PR_Axis_Word(path, 1, f.data1);
        unit.Set_PR_Axis_Word(path, 2, f.data2);
        return true;
    }
    // The cast to int32_t makes a definition with bit 31 set compare in its signed form:
    // 0x80000000 is compared as -2147483648, not 2147483648.
    if (def->Get_Value() != int64_t(int32_t(f.def))) def->Set_Value_And_Modified(int32_t(f.def), 0, true);
    if (data->Get_Value() != int64_t(f.data)) data->Set_Value_And_Modified(f.data, 0, true);
    return true;
}

RemapResult Remap_Unit_Jumps(CParaM_MUnit& unit, int n, const std::vector<int>& map)
{
    // Slots are indexed by path number, so slot 0 stays unused and n = 5 needs six.
    std::vector<PathWords> paths(size_t(n < 0 ? 1 : n + 1));
    std::vector<bool> present(paths.size(), false);
    for (int i = 1; i <= n; ++i) {
        present[size_t(i)] = Get_Path_Words(unit, i, paths[size_t(i)]);
        // A missing path keeps its slot with default words so later numbers do not shift; the
        // write-back skips it.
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

namespace {

bool set_words(CParaM_MUnit& unit, int path, uint32_t def, int32_t data)
{
    CParaM_Item *d = nullptr, *v = nullptr;
    if (!items_of(unit, path, d, v)) return false;
    d->Set_Value_And_Modified(int32_t(def), 0, true);
    v->Set_Value_And_Modified(data, 0, true);
    return true;
}

// Looks the statement up without creating one and does not compile.
void detach(KvrStatements* st, int path)
{
    if (!st) return;
    if (KvrStatement* s = st->GetStatement(path, false)) s->RemovePrNum(path);
}

List_Edit_Result remap(CParaM_MUnit& unit, KvrStatements* st, int n, const std::vector<int>& map)
{
    List_Edit_Result r;
    r.jumps = Remap_Unit_Jumps(unit, n, map);
    if (st) {
        const std::vector<int32_t> m(map.begin(), map.end());
        r.statementsRemapped = st->JumpIndexMapping(std::span<const int32_t>(m), 1, n);
        // Compiled only after a successful mapping; without a statement program the result stays
        // true.
        if (r.statementsRemapped) st->CompileStatement();
    }
    return r;
}

} // namespace

bool Copy_Path(const CParaM_MUnit& unit, int path, Path_Copy& copy)
{
    PathWords w;
    if (!Get_Path_Words(unit, path, w)) return false;
    copy.path = path;
    copy.def = w.def;
    copy.data = w.data;
    return true;
}

bool Paste_Path(CParaM_MUnit& unit, KvrStatements* st, int target, const Path_Copy& copy)
{
    if (copy.path <= 0) return true;
    PathWords now;
    if (!Get_Path_Words(unit, target, now)) return false;
    const int type = int(copy.def & 0xF);
    int32_t data = copy.data;
    if (type != PR_TYPE_LINEAR && type != PR_TYPE_HELICAL && type != PR_TYPE_CIRCULAR && st) {
        // Detaching comes first, so the creating call below does not find the target's former
        // statement.
        if ((now.def & 0xF) == PR_TYPE_STATEMENT) detach(st, target);
        if (type == PR_TYPE_STATEMENT) {
            // The target runs a copy of its own, not the source's statement.
            st->GetStatement(target, true);
            // Positions are looked up after the creation, so both fit the list as it now stands.
            const int from = st->GetStatementIndex(copy.path), to = st->GetStatementIndex(target);
            if (from >= 0 && to >= 0 && from != to) st->CopyStatement(from, to);
            st->CompileStatement();
            // The table is indexed by path, so target 5 asks for six entries. With no table or a
            // zero entry, the copied data word is kept.
            if (const auto* addresses = st->MappingToPrMode(target + 1); addresses && (*addresses)[size_t(target)] != 0)
                data = (*addresses)[size_t(target)];
        } else if ((now.def & 0xF) == PR_TYPE_STATEMENT) {
            st->CompileStatement();
        }
    }
    return set_words(unit, target, copy.def, data);
}

bool Clear_Path(CParaM_MUnit& unit, KvrStatements* st, int path)
{
    // Missing items end the call before the statement is touched.
    if (!set_words(unit, path, 0, 0)) return false;
    if (st && st->GetStatement(path, false)) {
        detach(st, path);
        st->CompileStatement();
    }
    return true;
}

List_Edit_Result Insert_Path(CParaM_MUnit& unit, KvrStatements* st, int at, int n)
{
    detach(st, n);
    // Runs downwards so each path is read before it is overwritten: with at = 3 and n = 5, 4 goes
    // to 5, then 3 to 4. Path i + 1 has already lost its statement, so the exchange acts as a
    // move.
    for (int i = n - 1; i >= at; --i) {
        PathWords w;
        if (!Get_Path_Words(unit, i, w)) continue;
        if (st && st->GetStatement(i, false)) st->ExchangePrIndex(i, i + 1);
        set_words(unit, i + 1, w.def, w.data);
    }
    set_words(unit, at, 0, 0);
    return remap(unit, st, n, Mapping_Insert(n, at));
}

List_Edit_Result Exchange_Paths(CParaM_MUnit& unit, KvrStatements* st, int p, int q, int n)
{
    PathWords a, b;
    // Both paths are read before either is written; if one is missing, nothing changes and a
    // default result returns.
    if (!Get_Path_Words(unit, p, a) || !Get_Path_Words(unit, q, b)) return {};
    set_words(unit, p, b.def, b.data);
    set_words(unit, q, a.def, a.data);
    if (st) st->ExchangePrIndex(p, q);
    return remap(unit, st, n, Mapping_Move(n, std::min(p, q), std::max(p, q)));
}

} // namespace pr_mode
