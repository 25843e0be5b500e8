// The rules of the user-defined group dialog that need no window: moving the selected rows
// of a group's list, and which group is current after a clamp or a deletion.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace udg_rules {

// One row of a list with its selection.
struct Row {
    std::string text;
    bool selected = false;
    bool operator==(const Row&) const = default;
};

// "Up": walks the rows from the top; each selected row changes places with the row above,
// its selection moving with it, until a selected row stands at the top, where the walk
// stops. So the selected rows move one place as a block, and nothing moves once one of them
// has reached the edge. True when a row moved.
bool Move_Selected_Up(std::vector<Row>& rows);
// "Down": the same from the bottom.
bool Move_Selected_Down(std::vector<Row>& rows);

// The clamp every handler starts with: an index not below the count becomes count - 1
// (-1 without groups); a smaller one stays as it is.
int32_t Clamp_Group_Index(int32_t index, size_t count);

// The current group after the group at `row` was removed (count is the number left): the
// removed row when it is still a valid index (the next group moved into its place), else
// the previous current index minus one; never below 0.
int32_t Group_Index_After_Delete(int32_t row, int32_t previous, size_t count);

} // namespace udg_rules
