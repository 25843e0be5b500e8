// The parameter grid's row texts built as a frame builds them, under the data-set guard on
// this thread, while the parameter worker thread reads the whole set from the simulated
// drive into the same set: each showing finds its unit again from what the set-up stored
// (the layout id, or the first drive-module unit), and is either skipped (the action holds
// the set) or whole (every row of the group, values of one reading); after the action the
// rows show the unit the read made, with the drive's new value. The ThreadSanitizer build
// runs this program too.
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/ParaM_Grid_Rules.h"
#include "param_thread_util.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace param_test;

namespace {

struct Showing {
    bool skipped = false;
    bool no_unit = false;
    int32_t capacity = 0;
    int32_t rows = 0;          // one-axis rows written (item present)
    int32_t axes_rows = 0;     // all-axes rows with a value in the first axis column
    std::string value;         // P1.037 as its row shows it
    std::string axes_value;    // and as the all-axes row shows it
};

// One showing of group 1 as a frame makes it: guard first, the unit found again, then the
// rows of the one-axis and the all-axes layouts, the hint of P1.037; nothing kept after.
Showing show_group_1(CParaM_Worker& set, int32_t lid, bool by_lid)
{
    Showing s;
    CParaM_DS_Guard guard(&set);
    if (!guard) {
        s.skipped = true;
        return s;
    }
    CParaM_MUnit* unit = by_lid ? set.Get_MUnit_By_LID(lid) : set.Get_First_DM_MUnit();
    if (!unit) {
        s.no_unit = true;
        return s;
    }
    const para_grid::Col_Index one = para_grid::Decide_Col_Index(para_grid::LAYOUT_1G1A, 1);
    const std::vector<CParaM_MUnit*> axes = para_grid::Axis_Units(set);
    const para_grid::Col_Index all =
        para_grid::Decide_Col_Index(para_grid::LAYOUT_1GAA, int32_t(axes.size()));
    s.capacity = unit->Get_Group_Capacity_by_GID(1);
    for (int32_t i = 0; i < s.capacity; ++i) {
        const CParaM_Item* item = unit->Get_Para_By_GPID(1, i);
        const para_grid::Row_Texts row = para_grid::Group_Row_1G1A(one, item, unit->nModuleID, {"unit", "desc"});
        if (!row.cells.empty()) ++s.rows;
        std::vector<const CParaM_Item*> items;
        for (CParaM_MUnit* u : axes) items.push_back(u->Get_Para_By_GPID(1, i));
        const para_grid::Row_Texts axes_row = para_grid::Axes_Row(all, "P1", items, "desc");
        if (axes_row.at(para_grid::kFirstAxisCol)) ++s.axes_rows;
        if (i == 37 && item) {
            s.value = row.at(one.nColValue).value_or("?");
            s.axes_value = axes_row.at(para_grid::kFirstAxisCol).value_or("?");
            (void)para_grid::Selected_Cell_Hint(*item, unit->nModuleID, "desc", "unit");
        }
    }
    return s;
}

class GridRowsUnderGuard : public Thread_Fixture {};

TEST_F(GridRowsUnderGuard, ShowingsAreSkippedOrWholeWhileAReadAllRuns)
{
    ASSERT_EQ(shape(run(CParaM_Thread::ACT_READ_WHOLE, &ds)),
              action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true));
    // What the set-up stores: the layout id of the unit shown.
    ASSERT_NE(ds.Get_First_DM_MUnit(), nullptr);
    const int32_t lid = ds.Get_First_DM_MUnit()->nLayoutID;
    const Showing before = show_group_1(ds, lid, true);
    ASSERT_FALSE(before.skipped);
    ASSERT_GT(before.capacity, 37);
    ASSERT_EQ(before.rows, before.capacity);
    ASSERT_EQ(before.axes_rows, before.capacity);

    // The drive's P1.037 changes; the next read-all brings it.
    const CParaM_Item* p = ds.Get_First_DM_MUnit()->Get_Para_By_GPID(1, 37);
    ASSERT_NE(p, nullptr);
    const int32_t orig = int32_t(p->Get_Value());
    const int32_t next = int32_t(p->Get_Value() == p->Get_Max() ? orig - 1 : orig + 1);
    p = nullptr;   // the read-all frees every unit: nothing is kept across it
    with_drive([&](sim::Drive_Model& m) { m.set_param(1, 1, 37, next); });

    // Held inside the action: a showing is refused at once, whichever way it finds its unit.
    testsupport::Gate gate;
    th->Action_Test_Hook = [&](int32_t) { gate.enter_and_wait(); };
    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_WHOLE, &ds));
    gate.wait_inside();
    EXPECT_TRUE(show_group_1(ds, lid, true).skipped);
    EXPECT_TRUE(show_group_1(ds, lid, false).skipped);
    gate.release();
    EXPECT_EQ(shape(until_end(win, CParaM_Thread::ACT_READ_WHOLE)),
              action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true));
    th->Action_Test_Hook = nullptr;
    const Showing after = show_group_1(ds, lid, true);
    ASSERT_FALSE(after.skipped);
    EXPECT_NE(after.value, before.value);

    // Free running: showings race the action for the set from its request to its end; the
    // drive goes back to the first value.
    with_drive([&](sim::Drive_Model& m) { m.set_param(1, 1, 37, orig); });
    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_WHOLE, &ds));
    std::vector<platform::Message> msgs;
    int skipped = 0, whole = 0;
    std::set<std::string> values;
    bool ended = false;
    // A safety net for a broken build only; nothing is measured. On a loaded machine the
    // action may hold the set from the first showing to its end (its end is posted while it
    // still holds the set): the showings go on until one was whole.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((!ended || whole == 0) && std::chrono::steady_clock::now() < limit) {
        for (bool by_lid : {true, false}) {
            const Showing s = show_group_1(ds, lid, by_lid);
            EXPECT_FALSE(s.no_unit);
            if (s.skipped) {
                ++skipped;
                continue;
            }
            ++whole;
            EXPECT_EQ(s.capacity, before.capacity);
            EXPECT_EQ(s.rows, s.capacity);
            EXPECT_EQ(s.axes_rows, s.capacity);
            EXPECT_EQ(s.value, s.axes_value);
            values.insert(s.value);
        }
        platform::Message m;
        while (win.take(m, 0)) {
            msgs.push_back(m);
            if (m.msg == WM_PARA_THREAD_NOTIFY && m.wparam == PARA_MSG_ACTION &&
                m.lparam == CParaM_Thread::ACT_READ_WHOLE)
                ended = true;
        }
        std::this_thread::yield();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(shape(msgs), action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true));
    EXPECT_GT(whole, 0);
    // Every whole showing read one state of the set: before the read or after it.
    for (const std::string& v : values) EXPECT_TRUE(v == after.value || v == before.value) << v;

    // After the action: the unit is found again in the set the read rebuilt, and shows it.
    const Showing last = show_group_1(ds, lid, true);
    ASSERT_FALSE(last.skipped);
    EXPECT_EQ(last.rows, last.capacity);
    EXPECT_EQ(last.value, before.value);
    ASSERT_NE(ds.Get_MUnit_By_LID(lid), nullptr);
    EXPECT_EQ(ds.Get_MUnit_By_LID(lid)->Get_Para_By_GPID(1, 37)->Get_Value(), orig);
    RecordProperty("skipped", skipped);
    RecordProperty("whole", whole);
}

} // namespace
