// The PR editor's changes of the data set beside the parameter worker thread: while a whole
// read (action 100) rebuilds the device's set from the simulated drive, another thread
// keeps trying the data-set guard and, whenever it holds it, folds a path into the set and
// renumbers the jumps, as the editor does between the thread's actions. Run under
// ThreadSanitizer this shows the editor's core touches the set only under the guard.
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Rules.h"
#include "Motion/PrMode_Unit.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param_thread_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace param_test;

namespace {

class PrEditorGuard : public Thread_Fixture {};

// One editor step under the guard; true when it changed the set.
bool editor_step(CParaM_Worker& set, int n)
{
    CParaM_DS_Guard guard(&set);
    if (!guard) return false;
    CParaM_MUnit* unit = set.Get_MUnit_By_Index(0);
    if (!unit) return false;
    pr_mode::PrFolded jump{0x00000007, int32_t(n % 99 + 1)};
    if (!pr_mode::Store_Folded_Path(*unit, 1, jump, false)) return false;
    pr_mode::Remap_Unit_Jumps(*unit, 99, pr_mode::Mapping_Move(99, 1, 2));
    return true;
}

TEST_F(PrEditorGuard, EditorStepsRunOnlyWhileTheReadDoesNotHoldTheSet)
{
    // The drive's path group holds paths 0 to 49.
    for (auto& g : table.groups)
        if (g.first == 6) g.second = 100;
    with_drive([&](sim::Drive_Model& m) { serve_profile_table(m, cmds, sim::Profile::Vel, table); });
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        for (int n = 0; !stop; ++n) {
            if (editor_step(ds, n)) ++steps;
            std::this_thread::yield();
        }
    });
    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_WHOLE, &ds));
    const auto msgs = until_end(win, CParaM_Thread::ACT_READ_WHOLE);
    stop = true;
    editor.join();
    EXPECT_EQ(shape(msgs), action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true));
    // After the read the set is the drive's, and an editor step takes it again.
    ASSERT_TRUE(editor_step(ds, 0));
    CParaM_MUnit* unit = ds.Get_MUnit_By_Index(0);
    ASSERT_NE(unit, nullptr);
    pr_mode::PathWords w;
    ASSERT_TRUE(pr_mode::Get_Path_Words(*unit, 1, w));
    EXPECT_EQ(w.def, 7u);
    EXPECT_EQ(w.data, 2);   // the jump to path 1, renumbered when paths 1 and 2 change places
    (void)steps.load();
}

} // namespace
