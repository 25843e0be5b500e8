// A folded PR path stored in a unit of the data set, the three-axis words in the unit's
// per-axis store (copied and cleared with the unit), and a list edit's jump renumbering
// applied to the unit with its marks.
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Setup.h"
#include "Motion/PrMode_Unit.h"
#include "motion_test_util.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "PrEncode/KvrStatements.h"

#include <gtest/gtest.h>

using namespace pr_mode;

namespace {

// Lays out a fresh unit for each test as eight groups of 100 parameters, so both path groups, P6
// and P7, exist in full. The tests write path words through item(), run a path operation on the
// unit, then read back values and modified marks. gtest builds a new fixture per test, so neither
// words nor marks carry over.
class PrUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        motion_test::temp_root();
        ASSERT_TRUE(unit.Setup_Group_Size(8, 0));
        for (int g = 0; g < 8; ++g) ASSERT_TRUE(unit.Setup_Group_Capacity(g, 100));
    }
    // Offset 0 is the path's definition word and offset 1 its data word. Each path takes two
    // neighbouring parameters: path 49 is P6.098/P6.099 and path 50 starts P7. The path must exist
    // in the layout, as the pointer is dereferenced directly.
    CParaM_Item& item(int path, int offset)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        return *unit.Get_Para_By_GPID(g, i + offset);
    }
    CParaM_MUnit unit{nullptr};
};

// One word starts unmarked and the other marked, so storing equal values has to leave both states
// alone. A store that simply set or cleared the marks would fail one of the two checks.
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
    // With the mark taken off, storing the same high word again must not bring it back. The item
    // holds a signed number, so comparing by numeric value instead of by bits would see a change
    // on each store.
    item(50, 0).Set_Modified(false);
    ASSERT_TRUE(Store_Folded_Path(unit, 50, changed, false));
    EXPECT_FALSE(item(50, 0).Is_Modified());
}

TEST_F(PrUnit, ThreeAxisWordsStayApartOnlyOnTheThreeAxisDrive)
{
    PrFolded f{0x254321FF, 11, 22, 33, true};
    // With the last argument false the call still succeeds, but path 3 keeps definition 0 and gets
    // no axis words. The three zeros below are its single data word shown on each axis.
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
    // The store refuses axis 0 even for a path that has axis words, and path 100, one past the
    // last path. Both calls say so by returning false.
    EXPECT_FALSE(unit.Get_PR_Axis_Word(3, 0, w));
    EXPECT_FALSE(unit.Set_PR_Axis_Word(100, 1, 5));
    CParaM_MUnit copy(nullptr);
    ASSERT_TRUE(copy.Copy_From(unit));
    EXPECT_EQ(Path_Axis_Words(copy, 3), (std::array<int32_t, 3>{11, 22, 33}));
    // A new layout clears the store.
    ASSERT_TRUE(copy.Setup_Group_Size(8, 0));
    // The copy held path 3's axis words a moment ago, so false here means the store was emptied,
    // not that it never had them.
    EXPECT_FALSE(copy.Get_PR_Axis_Word(3, 1, w));
}

TEST_F(PrUnit, RenumberedJumpsAreMarkedModified)
{
    // A definition ending in 2 is no jump, so the renumbering passes over these paths. The low
    // digit 7 given to paths 2, 60 and 61 below makes their data word a target path number.
    for (int p = 1; p <= 99; ++p) item(p, 0).Set_Value_And_Modified(2, 0, false);
    item(2, 0).Set_Value_And_Modified(0x17, 0, false);
    item(2, 1).Set_Value_And_Modified(7, 0, false);
    item(60, 0).Set_Value_And_Modified(0x07, 0, false);
    item(60, 1).Set_Value_And_Modified(99, 0, false);
    item(61, 0).Set_Value_And_Modified(0x07, 0, false);
    item(61, 1).Set_Value_And_Modified(3, 0, false);
    // Inserting at 5 sends 5 to 6 and so on up to 98 to 99, and the old 99 has no place left.
    // Target 7 becomes 8, the jump to 99 loses its definition, and target 3 lies before the
    // insertion and stays unmarked. The paths themselves do not move in this call.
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
        // Ten times the path number shows after the move which path a value came from. As these
        // paths are no jumps, 50 must reach path 6 as 50, not renumbered to 51.
        item(p, 1).Set_Value_And_Modified(p * 10, 0, false);
    }
    item(2, 0).Set_Value(0x17);
    item(2, 1).Set_Value(7);
    item(60, 0).Set_Value(0x07);
    item(60, 1).Set_Value(99);
    item(61, 0).Set_Value(0x07);
    item(61, 1).Set_Value(3);
    // Moving and renumbering happen in the one call, so a jump that sat at 5 or later is looked
    // for one place further down: the words of path 61 are at 62, with the target 3 unchanged.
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
    // The loop left path 5 unmarked, so this mark shows that emptying the new slot counts as a
    // change.
    EXPECT_TRUE(item(5, 0).Is_Modified());
}

TEST_F(PrUnit, ExchangeCopyPasteAndClear)
{
    for (int p = 1; p <= 99; ++p) item(p, 1).Set_Value(p * 10);
    item(20, 0).Set_Value(0x07);
    item(20, 1).Set_Value(9);
    item(21, 0).Set_Value(0x07);
    item(21, 1).Set_Value(10);
    // The two paths trade their words, and jumps naming either one follow: path 20's target 9
    // becomes 10 and path 21's target 10 becomes 9, so each jump still reaches the same motion.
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
    // Unmarked first, so that the check after the paste sees the mark set by the paste itself.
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

// The data word of a statement path is the address of its compiled statement, so pasting the bare
// words would leave two paths sharing one statement. Given the program, the paste has to create a
// second statement for path 7 and store that statement's own address.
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
    // GetStatementIndex gives -1 for a path that no statement serves, hence the checks for 0 or
    // more besides the comparison of the two positions.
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


// New resets exactly the PR settings: the tables, the gear, the global words and every
// path word; the neighbours of each run (P5.007 among them) keep the user's values.
TEST_F(PrUnit, NewResetsThePrSettingsAndNothingBesideThem)
{
    // Filling whole groups with 77 makes the words that the reset leaves alone recognisable
    // afterwards.
    for (int g : {1, 5, 6, 7})
        for (int i = 0; i < 100; ++i) unit.Get_Para_By_GPID(g, i)->Set_Value_And_Modified(77, 0, true);
    Reset_Pr_Settings(unit);
    auto value = [&](int g, int i) { return unit.Get_Para_By_GPID(g, i)->Get_Value(); };
    auto deflt = [&](int g, int i) { return unit.Get_Para_By_GPID(g, i)->Get_Default(); };
    for (auto [g, i] : std::vector<std::pair<int, int>>{{5, 20}, {5, 35}, {5, 40}, {5, 55}, {5, 60}, {5, 75}, {1, 44},
                                                        {1, 45}, {5, 3}, {5, 9}, {5, 98}, {5, 99}, {6, 0}, {6, 99}, {7, 0},
                                                        {7, 99}})
        EXPECT_EQ(value(g, i), deflt(g, i)) << "P" << g << "." << i;
    // These parameters border the runs, or lie inside one as P5.007 does, so a reset loop that
    // runs one step too far shows up here.
    for (auto [g, i] : std::vector<std::pair<int, int>>{{5, 7}, {5, 19}, {5, 36}, {5, 39}, {5, 56}, {5, 76}, {1, 43},
                                                        {1, 46}, {5, 2}, {5, 10}, {5, 97}})
        EXPECT_EQ(value(g, i), 77) << "P" << g << "." << i;
}

// The wizard's run: paths, words and refusals, checked whole before anything is stored.
TEST(PrIndexWizard, PlansEveryPathOrRefusesTheWholeRun)
{
    struct Case {
        const char* what;
        Index_Wizard_Input in;
        int max_path;
        std::vector<int> paths;
        std::vector<int32_t> data;   // empty: not checked
        std::string error;
    };
    // Position i goes to path start + i * (1 + interval), where the interval counts if spaced is
    // set: start 5 and interval 1 give 5, 7, 9, 11. Its value is i * scale / count plus one half,
    // cut toward zero: 1000 over 3 positions gives 333 and 667, and -7.5 becomes -7.
    auto input = [](int start, int count, int64_t scale, bool spaced = false, int interval = 0) {
        Index_Wizard_Input in;
        in.start = start, in.count = count, in.scale = scale, in.spaced = spaced, in.interval = interval;
        return in;
    };
    const std::string oom = "Out of max Pr. Path!";
    const std::vector<Case> cases = {
        {"ten equal steps", input(1, 10, 1000000000), 99, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {0, 100000000, 200000000, 300000000, 400000000, 500000000, 600000000, 700000000, 800000000, 900000000}, ""},
        {"spacing one path", input(5, 4, 1000, true, 1), 99, {5, 7, 9, 11}, {0, 250, 500, 750}, ""},
        {"rounded half up", input(1, 3, 1000), 99, {1, 2, 3}, {0, 333, 667}, ""},
        {"negative scale, cut toward zero after adding one half", input(1, 4, -10), 99, {1, 2, 3, 4}, {0, -2, -4, -7}, ""},
        {"last path at the limit", input(90, 10, 100), 99, {90, 91, 92, 93, 94, 95, 96, 97, 98, 99}, {}, ""},
        {"last path beyond the limit", input(90, 20, 100), 99, {}, {}, oom},
        {"homing path first", input(0, 5, 100), 99, {}, {}, oom},
        {"no positions", input(1, 0, 100), 99, {}, {}, "The number of positions must be at least 1!"},
        {"negative count", input(1, -3, 100), 99, {}, {}, "The number of positions must be at least 1!"},
        {"negative interval", input(1, 3, 100, true, -1), 99, {}, {}, oom},
        {"interval ignored when not ticked", input(1, 3, 300, false, 5), 99, {1, 2, 3}, {0, 100, 200}, ""},
    };
    for (const Case& c : cases) {
        const Index_Wizard_Plan plan = Plan_Index_Wizard(c.in, c.max_path, oom);
        EXPECT_EQ(plan.error, c.error) << c.what;
        std::vector<int> paths;
        std::vector<int32_t> data;
        for (const auto& p : plan.paths) paths.push_back(p.path), data.push_back(p.data);
        // A refused run expects an empty list, so this also checks that no partial plan is handed
        // out, such as paths 90 to 99 of the run that would end at 109.
        EXPECT_EQ(paths, c.paths) << c.what;
        if (!c.data.empty()) {
            EXPECT_EQ(data, c.data) << c.what;
        }
    }
    // Paths 49 and 50 straddle the two path groups.
    const Index_Wizard_Plan across = Plan_Index_Wizard(input(49, 2, 10), 99, oom);
    ASSERT_EQ(across.paths.size(), 2u);
    EXPECT_EQ(std::make_pair(across.paths[0].group, across.paths[0].index), std::make_pair(6, 98));
    EXPECT_EQ(std::make_pair(across.paths[1].group, across.paths[1].index), std::make_pair(7, 0));
    // A table index outside 0-15 is refused rather than spilling into the next field.
    Index_Wizard_Input bad = input(1, 2, 10);
    // The speed index sits in bits 16 to 19 of the definition word, so 16 would set bit 20, the
    // lowest bit of the delay index.
    bad.spd = 16;
    EXPECT_FALSE(Plan_Index_Wizard(bad, 99, oom).error.empty());
}

// Default options leave just the low digit A. In 0x056543BA the digit B is ins and ovlp in bits 4
// and 5 plus dir 2 in bits 6 and 7; acc, dec, spd and dly follow with one digit each.
TEST(PrIndexWizard, DefinitionWordPlacesEachOption)
{
    Index_Wizard_Input in;
    EXPECT_EQ(Index_Definition_Word(in), 0x0000000Au);
    in.ins = 1, in.ovlp = 1, in.dir = 2, in.acc = 3, in.dec = 4, in.spd = 5, in.dly = 6, in.slow = 1, in.auto2 = 1;
    EXPECT_EQ(Index_Definition_Word(in), 0x056543BAu);   // SLOW in bit 24, AUTO in bit 26
}

} // namespace
