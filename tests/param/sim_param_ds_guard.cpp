// The windows' guard of a data set against the parameter worker thread, with a real action
// on the simulated drive holding the set: guards nest per set and per thread and lock
// once, a guard is refused while an action holds the set and never waits for it, an action
// waits for a held guard, and a command that lets its guard go for a box and finds an
// action begun meanwhile refuses the rest, the action running to its end.
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param_thread_util.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace param_test;

namespace {

// Whether a guard made on a thread of its own holds the set: false while this thread (or
// an action) holds it.
bool free_for_another_thread(const CParaM_Worker* set)
{
    bool held = false;
    std::thread other([&] {
        CParaM_DS_Guard guard(set);
        held = guard.Held();
    });
    other.join();
    return held;
}

CParaM_Item* p1_037(CParaM_Worker& set)
{
    CParaM_MUnit* unit = set.Get_MUnit_By_Index(0);
    return unit ? unit->Get_Para_By_GPID(1, 37) : nullptr;
}

// A window's command as windows are to write it: it reads the set under the guard, lets
// the guard go for its box (which runs an event loop), tries again after and, refused
// then, changes nothing further.
std::string command(CParaM_Worker& set, const std::function<void()>& box, int32_t value)
{
    CParaM_DS_Guard guard(&set);
    if (!guard) return "refused";
    if (!p1_037(set)) return "no item";
    guard.Release();
    box();
    if (!guard.Try()) return "refused after the box";
    CParaM_Item* item = p1_037(set);   // an action may have rebuilt the units meanwhile
    if (!item) return "no item";
    item->Set_Value_And_Modified(value, 0, true);
    return "done";
}

class DataSetGuard : public Thread_Fixture {};

TEST_F(DataSetGuard, GuardsNestPerSetAndThreadAndLockOnce)
{
    CParaM_Worker other_set;
    {
        CParaM_DS_Guard none(nullptr);   // no set: nothing to guard
        EXPECT_TRUE(none.Held());
        EXPECT_FALSE(CParaM_DS_Guard::Held_By_This_Thread(nullptr));
    }
    auto outer = std::make_unique<CParaM_DS_Guard>(&ds);
    ASSERT_TRUE(outer->Held());
    EXPECT_TRUE(CParaM_DS_Guard::Held_By_This_Thread(&ds));
    EXPECT_FALSE(free_for_another_thread(&ds));
    {
        // The same set again on this thread passes without a second try_lock; another set
        // is a lock of its own.
        CParaM_DS_Guard inner(&ds);
        EXPECT_TRUE(static_cast<bool>(inner));
        CParaM_DS_Guard other(&other_set);
        EXPECT_TRUE(other.Held());
        EXPECT_FALSE(free_for_another_thread(&other_set));
        other.Release();
        EXPECT_TRUE(free_for_another_thread(&other_set));

        // The outer guard let go first: the inner one still holds the set.
        outer->Release();
        outer->Release();   // a second release frees nothing more
        EXPECT_FALSE(outer->Held());
        EXPECT_TRUE(inner.Held());
        EXPECT_FALSE(free_for_another_thread(&ds));
    }
    // The last of the thread's guards is gone: the set is free.
    EXPECT_FALSE(CParaM_DS_Guard::Held_By_This_Thread(&ds));
    EXPECT_TRUE(free_for_another_thread(&ds));

    // Try takes it again; freeing the guard lets it go.
    EXPECT_TRUE(outer->Try());
    EXPECT_TRUE(outer->Try());   // held already: no second count
    EXPECT_FALSE(free_for_another_thread(&ds));
    outer->Release();
    EXPECT_TRUE(free_for_another_thread(&ds));
    EXPECT_TRUE(outer->Try());
    outer.reset();
    EXPECT_TRUE(free_for_another_thread(&ds));
    EXPECT_FALSE(CParaM_DS_Guard::Held_By_This_Thread(&ds));
}

TEST_F(DataSetGuard, RefusedWhileAnActionHoldsTheSetWithoutWaiting)
{
    testsupport::Gate gate;
    th->Action_Test_Hook = [&](int32_t) { gate.enter_and_wait(); };
    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_WHOLE, &ds));
    gate.wait_inside();

    // The action is held inside its run: every try returns at once, refused; another set
    // is free.
    CParaM_DS_Guard guard(&ds);
    EXPECT_FALSE(guard.Held());
    EXPECT_FALSE(guard);
    EXPECT_FALSE(guard.Try());
    EXPECT_FALSE(CParaM_DS_Guard::Held_By_This_Thread(&ds));
    guard.Release();   // holds nothing: must not open the action's lock
    EXPECT_FALSE(free_for_another_thread(&ds));
    CParaM_Worker other_set;
    EXPECT_TRUE(CParaM_DS_Guard(&other_set).Held());

    gate.release();
    EXPECT_EQ(shape(until_end(win, CParaM_Thread::ACT_READ_WHOLE)),
              action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true));
    EXPECT_TRUE(guard.Try());
    EXPECT_EQ(ds.nParaLoadSrc, 1);
}

TEST_F(DataSetGuard, AnActionWaitsForAHeldGuard)
{
    std::atomic<bool> entered{false};
    th->Action_Test_Hook = [&](int32_t) { entered = true; };
    CParaM_DS_Guard guard(&ds);
    ASSERT_TRUE(guard.Held());
    ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_WHOLE, &ds));
    // The start message is posted before the action takes the set's lock.
    platform::Message start;
    ASSERT_TRUE(win.take(start, 60000));
    EXPECT_EQ(shape({start}), std::vector<std::string>{"411/201/100"});   // the start of 100
    EXPECT_FALSE(entered);
    EXPECT_EQ(ds.nParaLoadSrc, 0);
    guard.Release();
    std::vector<std::string> rest = action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true);
    rest.erase(rest.begin());
    EXPECT_EQ(shape(until_end(win, CParaM_Thread::ACT_READ_WHOLE)), rest);
    EXPECT_TRUE(entered);
    EXPECT_EQ(ds.nParaLoadSrc, 1);
}

TEST_F(DataSetGuard, CommandRefusesTheRestWhenAnActionBeganDuringItsBox)
{
    ASSERT_EQ(shape(run(CParaM_Thread::ACT_READ_WHOLE, &ds)),
              action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true));
    int32_t on_drive = 0;
    with_drive([&](sim::Drive_Model& m) { on_drive = m.param(1, 1, 37); });
    ASSERT_NE(on_drive, 777);

    // A box that runs no action: the command goes on after it.
    EXPECT_EQ(command(ds, [] {}, 777), "done");
    ASSERT_NE(p1_037(ds), nullptr);
    EXPECT_EQ(p1_037(ds)->Get_Value(), 777);

    // While the box is up the other window starts a whole read, which takes the set.
    testsupport::Gate gate;
    th->Action_Test_Hook = [&](int32_t) { gate.enter_and_wait(); };
    auto box_while_an_action_starts = [&] {
        ASSERT_TRUE(th->Resume_Action(CParaM_Thread::ACT_READ_WHOLE, &ds));
        gate.wait_inside();
    };
    EXPECT_EQ(command(ds, box_while_an_action_starts, 778), "refused after the box");
    // A command that starts meanwhile is refused at once.
    EXPECT_EQ(command(ds, [] {}, 779), "refused");

    // The action runs to its end: the set holds what it read, nothing of the commands.
    gate.release();
    EXPECT_EQ(shape(until_end(win, CParaM_Thread::ACT_READ_WHOLE)),
              action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true));
    ASSERT_NE(p1_037(ds), nullptr);
    EXPECT_EQ(p1_037(ds)->Get_Value(), on_drive);
    EXPECT_FALSE(p1_037(ds)->Is_Modified());

    // After its end the command goes through again.
    th->Action_Test_Hook = nullptr;
    EXPECT_EQ(command(ds, [] {}, 780), "done");
    EXPECT_EQ(p1_037(ds)->Get_Value(), 780);
}

} // namespace
