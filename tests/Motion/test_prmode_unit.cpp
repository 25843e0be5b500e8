// A folded PR path stored in a unit of the data set, the three-axis words in the unit's
// per-axis store (copied and cleared with the unit), and a list edit's jump renumbering
// applied to the unit with its marks.
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Unit.h"
#include "motion_test_util.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"

#include <gtest/gtest.h>

using namespace pr_mode;

namespace {

class PrUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        motion_test::temp_root();
        ASSERT_TRUE(unit.Setup_Group_Size(8, 0));
        for (int g = 0; g < 8; ++g) ASSERT_TRUE(unit.Setup_Group_Capacity(g, 100));
    }
    CParaM_Item& item(int path, int offset)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        return *unit.Get_Para_By_GPID(g, i + offset);
    }
    CParaM_MUnit unit{nullptr};
};

TEST_F(PrUnit, UnchangedWordsKeepTheirMarksAndChangedOnesAreMarked)
{
    item(50, 0).Set_Value_And_Modified(0x00400017, 0, false);
    item(50, 1).Set_Value_And_Modified(9, 0, true);
    PrFolded same{0x00400017, 9};
    ASSERT_TRUE(Store_Folded_Path(unit, 50, same, false));
    EXPECT_FALSE(item(50, 0).Is_Modified());
    EXPECT_TRUE(item(50, 1).Is_Modified());
    // Path 50 lives in P7.000/P7.001; a word above 2^31 compares as the 32-bit pattern.
    PrFolded changed{0xF0000017, 9};
    ASSERT_TRUE(Store_Folded_Path(unit, 50, changed, false));
    EXPECT_TRUE(unit.Get_Para_By_GPID(7, 0)->Is_Modified());
    EXPECT_EQ(uint32_t(unit.Get_Para_By_GPID(7, 0)->Get_Value()), 0xF0000017u);
    item(50, 0).Set_Modified(false);
    ASSERT_TRUE(Store_Folded_Path(unit, 50, changed, false));
    EXPECT_FALSE(item(50, 0).Is_Modified());
}

TEST_F(PrUnit, ThreeAxisWordsStayApartOnlyOnTheThreeAxisDrive)
{
    PrFolded f{0x254321FF, 11, 22, 33, true};
    ASSERT_TRUE(Store_Folded_Path(unit, 3, f, false));
    EXPECT_EQ(item(3, 0).Get_Value(), 0);
    EXPECT_EQ(Path_Axis_Words(unit, 3), (std::array<int32_t, 3>{0, 0, 0}));

    ASSERT_TRUE(Store_Folded_Path(unit, 3, f, true));
    EXPECT_EQ(Path_Axis_Words(unit, 3), (std::array<int32_t, 3>{11, 22, 33}));
    EXPECT_TRUE(item(3, 0).Is_Modified());
    EXPECT_TRUE(item(3, 1).Is_Modified());
    // A path without stored axis words shows its one value on every axis.
    item(4, 1).Set_Value(7);
    EXPECT_EQ(Path_Axis_Words(unit, 4), (std::array<int32_t, 3>{7, 7, 7}));

    int32_t w = 0;
    EXPECT_FALSE(unit.Get_PR_Axis_Word(3, 0, w));
    EXPECT_FALSE(unit.Set_PR_Axis_Word(100, 1, 5));
    CParaM_MUnit copy(nullptr);
    ASSERT_TRUE(copy.Copy_From(unit));
    EXPECT_EQ(Path_Axis_Words(copy, 3), (std::array<int32_t, 3>{11, 22, 33}));
    // A new layout clears the store.
    ASSERT_TRUE(copy.Setup_Group_Size(8, 0));
    EXPECT_FALSE(copy.Get_PR_Axis_Word(3, 1, w));
}

TEST_F(PrUnit, RenumberedJumpsAreMarkedModified)
{
    for (int p = 1; p <= 99; ++p) item(p, 0).Set_Value_And_Modified(2, 0, false);
    item(2, 0).Set_Value_And_Modified(0x17, 0, false);
    item(2, 1).Set_Value_And_Modified(7, 0, false);
    item(60, 0).Set_Value_And_Modified(0x07, 0, false);
    item(60, 1).Set_Value_And_Modified(99, 0, false);
    item(61, 0).Set_Value_And_Modified(0x07, 0, false);
    item(61, 1).Set_Value_And_Modified(3, 0, false);
    const RemapResult r = Remap_Unit_Jumps(unit, 99, Mapping_Insert(99, 5));
    EXPECT_TRUE(r.cleared);
    EXPECT_EQ(item(2, 1).Get_Value(), 8);
    EXPECT_TRUE(item(2, 1).Is_Modified());
    EXPECT_TRUE(item(2, 0).Is_Modified());
    EXPECT_EQ(item(60, 0).Get_Value(), 0);
    EXPECT_TRUE(item(60, 0).Is_Modified());
    EXPECT_EQ(item(61, 1).Get_Value(), 3);
    EXPECT_FALSE(item(61, 1).Is_Modified());
}

} // namespace
