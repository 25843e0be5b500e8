// The setting helper against a data set that changes under it: while the window is open
// the set's unit is replaced (as a read-all does), and what the user applies afterwards
// reaches the set's live unit, never the one it showed first.
#include "Helper_Test_Fixture.h"

#include "tests/ui/support/As_User.h"

#include <QLineEdit>
#include <QPushButton>

using namespace helper_test;

namespace {

// P3.012 signed 32 bits -500 ~ 500.
class HelperLiveSet : public Helper_Fixture {
protected:
    int Port() const override { return 1151; }
    std::vector<Para_Def> Records() const override { return {{3, 12, S32, 0, -500, 500, 0}}; }

    // Puts a new unit with the same records in the set's place, as a read-all does, and
    // keeps the old one aside so the test can look at it.
    void Replace_Unit()
    {
        auto fresh = Make_Set(Records());
        detached.reset(ds->ModuleList.front());
        ds->ModuleList.front() = fresh->ModuleList.front();
        fresh->ModuleList.clear();
        Set(3, 12, 5);
    }
    std::unique_ptr<CParaM_MUnit> detached;
};

} // namespace

// A write the drive refuses after the unit was replaced leaves the live item as it was
// (value and mark), and the detached unit untouched; a write it takes reaches the live
// item.
TEST_F(HelperLiveSet, AValueAppliedAfterAReadAllReachesTheLiveUnit)
{
    ASSERT_TRUE(Go_On_Line());
    Set(3, 12, 3);
    missing.refuse(-1, 3, 12, sim::Sim_Missing::Write);
    bool stayed = false;
    // The grid opens the helper this way on a double click of the parameter's row.
    const int refused = Open(3, 12, [&](TParaM_PHelper_F& h) {
        Replace_Unit();
        EXPECT_TRUE(as_user::type_into(h.edVal, "44"));
        EXPECT_TRUE(as_user::click(h.bbWrite));
        stayed = h.isVisible();
        if (h.isVisible()) {
            EXPECT_TRUE(as_user::click(h.bbNo));
        }
    });
    EXPECT_EQ(refused, mr::Cancel);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Value(3, 12), 5);
    EXPECT_FALSE(Item(3, 12)->Is_Modified());
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->Get_Para_By_GPID(3, 12)->Get_Value_Raw(), 3);
    EXPECT_EQ(Drive(3, 12), 0);

    {
        std::lock_guard lk(drive.lock());
        missing.refusals.clear();
    }
    const int taken = Open(3, 12, [&](TParaM_PHelper_F& h) {
        Replace_Unit();
        EXPECT_TRUE(as_user::type_into(h.edVal, "-44"));
        EXPECT_TRUE(as_user::click(h.bbWrite));
    });
    EXPECT_EQ(taken, mr::Ok);
    EXPECT_EQ(Drive(3, 12), -44);
    EXPECT_EQ(Value(3, 12), -44);
    EXPECT_FALSE(Item(3, 12)->Is_Modified());
    EXPECT_EQ(detached->Get_Para_By_GPID(3, 12)->Get_Value_Raw(), 5);
}
