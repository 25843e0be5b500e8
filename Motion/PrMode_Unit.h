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

// The Dev01 code of the three-axis drive that keeps per-axis path words.
constexpr uint32_t PR_THREE_AXIS_DEV01 = 0x30006;

} // namespace pr_mode
