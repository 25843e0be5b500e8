// The user-defined group dialog's rules without a window: the selected rows of a group's
// list moving up and down as a block, and the current group after a clamp or a deletion.
#include "param/UDG_Dialog_Rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using udg_rules::Row;

// Rows "0" to "n-1", the listed ones selected.
std::vector<Row> rows(int n, std::vector<int> selected)
{
    std::vector<Row> out;
    for (int i = 0; i < n; ++i) out.push_back({std::to_string(i), false});
    for (int s : selected) out[size_t(s)].selected = true;
    return out;
}

std::string order(const std::vector<Row>& r)
{
    std::string out;
    for (const Row& x : r) out += x.text + (x.selected ? "*" : "") + " ";
    return out;
}

} // namespace

TEST(UdgDialogRules, SelectedRowsMoveAsABlockUntilOneReachesTheEdge)
{
    struct Case {
        bool up;
        int n;
        std::vector<int> selected;
        bool moved;
        std::string after;
    } cases[] = {
        {true, 5, {0, 1}, false, "0* 1* 2 3 4 "},
        {true, 5, {2, 3}, true, "0 2* 3* 1 4 "},
        {true, 5, {1, 3}, true, "1* 0 3* 2 4 "},
        {true, 5, {0, 3}, false, "0* 1 2 3* 4 "},   // the top row stops the walk at once
        {true, 5, {2, 0}, false, "0* 1 2* 3 4 "},
        {true, 0, {}, false, ""},
        {true, 3, {}, false, "0 1 2 "},
        {false, 5, {3, 4}, false, "0 1 2 3* 4* "},
        {false, 5, {1, 2}, true, "0 3 1* 2* 4 "},
        {false, 5, {1, 4}, false, "0 1* 2 3 4* "},   // the bottom row stops the walk at once
        {false, 5, {0, 2}, true, "1 0* 3 2* 4 "},
        {false, 1, {0}, false, "0* "},
    };
    for (const Case& c : cases) {
        std::vector<Row> r = rows(c.n, c.selected);
        const bool moved = c.up ? udg_rules::Move_Selected_Up(r) : udg_rules::Move_Selected_Down(r);
        EXPECT_EQ(moved, c.moved) << (c.up ? "up " : "down ") << c.after;
        EXPECT_EQ(order(r), c.after) << (c.up ? "up" : "down");
    }
}

TEST(UdgDialogRules, CurrentGroupAfterAClampOrADeletion)
{
    struct Clamp {
        int32_t index;
        size_t count;
        int32_t clamped;
    } clamps[] = {{0, 0, -1}, {-1, 0, -1}, {3, 3, 2}, {7, 3, 2}, {2, 3, 2}, {-1, 3, -1}, {-5, 3, -5}};
    for (const Clamp& c : clamps)
        EXPECT_EQ(udg_rules::Clamp_Group_Index(c.index, c.count), c.clamped) << c.index << " of " << c.count;

    struct Del {
        int32_t row, previous;
        size_t left;
        int32_t next;
    } dels[] = {
        {1, 1, 3, 1},    // the next group moved into its place
        {2, 2, 2, 1},    // the last one: the one before it
        {0, 0, 0, 0},    // the only one: never below 0
        {-1, 0, 2, 0},   // no row chosen
        {-1, 3, 2, 2},
    };
    for (const Del& d : dels)
        EXPECT_EQ(udg_rules::Group_Index_After_Delete(d.row, d.previous, d.left), d.next) << d.row << "/" << d.left;
}
