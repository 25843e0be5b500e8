// The PR editor's changes of a path in the parameter data set: a folded path stored in
// its two items (and, on a three-axis drive, axes 1 and 2's data words in the unit's
// per-axis store), the three data words a path shows, and the jump renumbering of a list
// edit applied to the unit with every rewritten word marked modified. The caller holds
// the data-set guard around each call.
#pragma once
#include "Motion/PrMode_Rules.h"

#include <array>
#include <cstdint>
#include <vector>

class CParaM_MUnit;
class KvrStatements;

namespace pr_mode {

// The two words of path n from the unit; false when either item is missing.
bool Get_Path_Words(const CParaM_MUnit& unit, int path, PathWords& words);

// The data words of axes 0, 1, 2 of path n: the item's value for axis 0, the per-axis
// store for 1 and 2, or the item's value where nothing is stored for that axis.
std::array<int32_t, 3> Path_Axis_Words(const CParaM_MUnit& unit, int path);

// Stores a folded path. The single-axis types set an item only when its word differs and
// mark it modified then, so unchanged words keep their marks. The three-axis types are
// stored only on a three-axis drive: both items set and marked, D1 and D2 into the
// per-axis store. False when an item is missing (nothing stored).
bool Store_Folded_Path(CParaM_MUnit& unit, int path, const PrFolded& folded, bool three_axis_drive);

// Reads paths 1..n, renumbers their jumps through the map and writes the rewritten words
// back, marked modified (a write of modified parameters must send them).
RemapResult Remap_Unit_Jumps(CParaM_MUnit& unit, int n, const std::vector<int>& map);

// ---- the list edits of the path list (paths 1..n), every rewritten word marked ----

// The copy buffer: values, not a reference (later edits of the source do not change it).
struct Path_Copy {
    int path = -1;          // -1: nothing copied
    uint32_t def = 0;
    int32_t data = 0;
};
// False when the path's items are missing (nothing copied).
bool Copy_Path(const CParaM_MUnit& unit, int path, Path_Copy& copy);
// Writes the buffer into the target (nothing when nothing was copied). A statement path
// pasted gets a statement of its own, a copy of the source's expressions, compiled, and
// its data word is the address of that copy; a target that was a statement path is first
// detached from its statement. False when an item is missing.
bool Paste_Path(CParaM_MUnit& unit, KvrStatements* statements, int target, const Path_Copy& copy);
// Clears a path (both words 0) and detaches it from its statement; jumps to it stay.
bool Clear_Path(CParaM_MUnit& unit, KvrStatements* statements, int path);
// Inserts an empty path at `at`: paths at..n-1 move down one with their statements, the
// old path n is lost, jumps and statement jump targets are renumbered.
struct List_Edit_Result {
    RemapResult jumps;
    bool statementsRemapped = true;   // false: the statement jump targets could not be renumbered
};
List_Edit_Result Insert_Path(CParaM_MUnit& unit, KvrStatements* statements, int at, int n);
// Exchanges paths p and q (words and statements) and renumbers the jumps to them.
List_Edit_Result Exchange_Paths(CParaM_MUnit& unit, KvrStatements* statements, int p, int q, int n);

// The Dev01 code of the three-axis drive that keeps per-axis path words.
constexpr uint32_t PR_THREE_AXIS_DEV01 = 0x30006;

} // namespace pr_mode
