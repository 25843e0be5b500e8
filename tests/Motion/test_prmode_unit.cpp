// A folded PR path stored in a unit of the data set, the three-axis words in the unit's
// per-axis store (copied and cleared with the unit), and a list edit's jump renumbering
// applied to the unit with its marks.
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Unit.h"
#include "motion_test_util.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "PrEncode/KvrStatements.h"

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

TEST_F(PrUnit, InsertMovesThePathsDownAndRenumbersTheirJumps)
{
    for (int p = 1; p <= 99; ++p) {
        item(p, 0).Set_Value_And_Modified(2, 0, false);
        item(p, 1).Set_Value_And_Modified(p * 10, 0, false);
    }
    item(2, 0).Set_Value(0x17);
    item(2, 1).Set_Value(7);
    item(60, 0).Set_Value(0x07);
    item(60, 1).Set_Value(99);
    item(61, 0).Set_Value(0x07);
    item(61, 1).Set_Value(3);
    const auto r = Insert_Path(unit, nullptr, 5, 99);
    EXPECT_EQ(item(5, 0).Get_Value(), 0);
    EXPECT_EQ(item(5, 1).Get_Value(), 0);
    EXPECT_EQ(item(6, 1).Get_Value(), 50);
    EXPECT_EQ(unit.Get_Para_By_GPID(7, 1)->Get_Value(), 490);   // path 49 moved to P7.000/P7.001
    EXPECT_EQ(item(99, 1).Get_Value(), 980);                     // the old path 99 is lost
    EXPECT_EQ(item(2, 1).Get_Value(), 8);
    EXPECT_EQ(item(61, 0).Get_Value(), 0);                       // was 60: its jump to 99 is cleared
    EXPECT_EQ(item(62, 1).Get_Value(), 3);
    EXPECT_TRUE(r.jumps.cleared);
    EXPECT_TRUE(item(61, 0).Is_Modified());
    EXPECT_TRUE(item(5, 0).Is_Modified());
}

TEST_F(PrUnit, ExchangeCopyPasteAndClear)
{
    for (int p = 1; p <= 99; ++p) item(p, 1).Set_Value(p * 10);
    item(20, 0).Set_Value(0x07);
    item(20, 1).Set_Value(9);
    item(21, 0).Set_Value(0x07);
    item(21, 1).Set_Value(10);
    Exchange_Paths(unit, nullptr, 10, 9, 99);
    EXPECT_EQ(item(9, 1).Get_Value(), 100);
    EXPECT_EQ(item(10, 1).Get_Value(), 90);
    EXPECT_EQ(item(20, 1).Get_Value(), 10);
    EXPECT_EQ(item(21, 1).Get_Value(), 9);

    // The buffer holds values: a later change of the source is not pasted.
    Path_Copy copy;
    EXPECT_TRUE(Paste_Path(unit, nullptr, 4, copy));   // nothing copied: nothing happens
    EXPECT_EQ(item(4, 1).Get_Value(), 40);
    item(3, 0).Set_Value(0x2);
    ASSERT_TRUE(Copy_Path(unit, 3, copy));
    item(3, 1).Set_Value(777);
    item(4, 0).Set_Modified(false);
    ASSERT_TRUE(Paste_Path(unit, nullptr, 4, copy));
    EXPECT_EQ(item(4, 1).Get_Value(), 30);
    EXPECT_TRUE(item(4, 0).Is_Modified());

    // A clear leaves a jump to the cleared path pointing at it.
    ASSERT_TRUE(Clear_Path(unit, nullptr, 9));
    EXPECT_EQ(item(9, 1).Get_Value(), 0);
    EXPECT_EQ(item(21, 1).Get_Value(), 9);
    EXPECT_FALSE(Copy_Path(unit, 200, copy));
}

TEST_F(PrUnit, APastedStatementPathRunsACopyOfItsOwn)
{
    KvrStatements program(60160, 1152, 64);
    ASSERT_NE(program.GetStatement(3, true), nullptr);
    ASSERT_TRUE(program.CompileStatement());
    const auto* before = program.MappingToPrMode(100);
    ASSERT_NE(before, nullptr);
    const int32_t source_address = (*before)[3];
    item(3, 0).Set_Value(0x0B);
    item(3, 1).Set_Value(source_address);
    Path_Copy copy;
    ASSERT_TRUE(Copy_Path(unit, 3, copy));
    ASSERT_TRUE(Paste_Path(unit, &program, 7, copy));
    const int from = program.GetStatementIndex(3), to = program.GetStatementIndex(7);
    EXPECT_GE(from, 0);
    EXPECT_GE(to, 0);
    EXPECT_NE(from, to);
    const auto* after = program.MappingToPrMode(100);
    ASSERT_NE(after, nullptr);
    EXPECT_NE((*after)[7], 0);
    EXPECT_NE((*after)[7], (*after)[3]);
    EXPECT_EQ(item(7, 1).Get_Value(), (*after)[7]);
    EXPECT_EQ(item(7, 0).Get_Value(), 0x0B);
}

} // namespace
