// The data set's second half: the configuration file name, sorting, the model-information
// import, the debug listing, the deep comparison with its record comparisons, and the PR
// path type conversion in its converting and listing forms.
#include "param/CParaM_Worker.h"
#include "param_worker_util.h"

#include "HWconfig/Module_Base.h"

#include <functional>
#include <map>
#include <memory>

using namespace param_test;

namespace {

// A data set whose every part is set, so that each comparison check has something to see.
void fill(CParaM_Worker& d)
{
    // The value has to differ from the 1 that the nParaLoadSrc row of the comparison test writes,
    // or that row would leave the copy equal.
    d.nParaLoadSrc = 2;
    d.DevInf.nDev0 = 3;
    d.DevInf.nDev1 = 7;
    d.DevInf.nVer = 12;
    // The normal list gives the number of parameters by group: two in group 0 and three in group
    // 1. Parameter (1, 2), which the "one value" row changes, is therefore the last one of group
    // 1.
    add_unit(d, {.station = 0, .normal = {2, 3}});
    // The second unit differs from the first in its station alone, and that is what makes the swap
    // in the "unit order" row visible.
    add_unit(d, {.station = 1, .normal = {2, 3}});
    // The rows index MTID_List[0] without a check, so the list must hold at least one entry once
    // fill is done, and its first entry must not be 1.
    d.Calc_Distinct_Para_Config_Unit_Size();
    d.UDG_Setup.strUDG_setup_name = "s";
    d.UDG_Setup.paraGroupList.resize(1);
    d.UDG_Setup.paraGroupList[0].paraList = {{0, 1, "P0.001"}};
    d.ModelInfo.ModelItemList = {{"ServoModel", "X"}};
    // The set takes over the module through the unique_ptr. The "HWC module" row needs an element
    // 0 here whose moduleID it can change to 3.
    d.mptr_HWC->moduleList.push_back(std::make_unique<Module_Base>());
    d.Create_Cogging_Table();
    // The table must exist before its range is set, and the range comes before the allocation. It
    // covers index 1, where the "cogging entry" row later stores 3.
    d.m_CoggingTable->Set_Index_Range(0, 1);
    d.m_CoggingTable->Alloc_Table();
    d.Create_DeadTime_Table();
}

} // namespace

// The name is built from DevInf alone. nDev2 is set as well, but its 5 appears nowhere in the
// expected names.
TEST(Param_Worker_Compare, TheConfigurationFileNameIsModelVersionAndSubVersion)
{
    CParaM_Worker d;
    d.DevInf.nDev0 = 3;
    d.DevInf.nDev1 = 7;
    d.DevInf.nDev2 = 5;
    // Neither version field has been written yet, so both print their starting value 0.
    EXPECT_EQ(d.Get_PCF_File_Name(), "Vel-EP-Ver0-Sub0.pcf");
    d.DevInf.nVer = -3;
    d.DevInf.nSubVer = 120;
    // Versions print as plain signed numbers without padding. The dash before the 3 is its minus
    // sign, not a second separator.
    EXPECT_EQ(d.Get_PCF_File_Name(), "Vel-EP-Ver-3-Sub120.pcf");
    // No unit was added to this set, so the axis number 1 cannot be a count of ModuleList.
    EXPECT_EQ(d.Get_Axis_Num(), 1);
}

// Sorting must succeed on an empty list and on a single unit before it is tried on a mixed one.
TEST(Param_Worker_Compare, SortOrdersUnitsByStation)
{
    CParaM_Worker d;
    EXPECT_TRUE(d.Sort_AxisUnit());
    auto* one = add_unit(d, {.station = 3});
    EXPECT_TRUE(d.Sort_AxisUnit());
    // The expected lists hold the pointers returned by add_unit, so the sort has to rearrange the
    // same unit objects. Sorting copies would fail here.
    EXPECT_EQ(d.ModuleList, (std::vector<CParaM_MUnit*>{one}));
    auto* a = add_unit(d, {.station = 1});
    auto* b = add_unit(d, {.station = 2});
    auto* neg = add_unit(d, {.station = -5});
    // The hardware configuration is dropped first, which shows that the sort gets by without one.
    d.Free_HWC();
    EXPECT_TRUE(d.Sort_AxisUnit());
    // The units were added as 3, 1, 2, -5 and come out as -5, 1, 2, 3: stations compare as signed
    // numbers.
    EXPECT_EQ(d.ModuleList, (std::vector<CParaM_MUnit*>{neg, a, b, one}));
}

TEST(Param_Worker_Compare, ImportAppendsEveryItemAsItIs)
{
    CParaM_Worker d;
    d.ModelInfo.nParaReadSource = 1;
    d.ModelInfo.strMemo = "m";
    // The pair is a title and its content. The same pair goes in twice, and both calls must
    // succeed because duplicates are neither refused nor merged.
    EXPECT_TRUE(d.Import_ModelInfo_V2({"A", "1"}));
    EXPECT_TRUE(d.Import_ModelInfo_V2({"A", "1"}));
    ASSERT_EQ(d.ModelInfo.ModelItemList.size(), 2u);
    EXPECT_EQ(d.ModelInfo.ModelItemList[1].Content, "1");
    // The import touches the item list alone, so the read source and the memo set beforehand
    // survive it.
    EXPECT_EQ(d.ModelInfo.nParaReadSource, 1);
    EXPECT_EQ(d.ModelInfo.strMemo, "m");
    // Comparing addresses proves that the getter hands out the member itself, so a change made
    // through it reaches the set.
    EXPECT_EQ(&d.Get_UDG_Setup(), &d.UDG_Setup);
}

// The expected text is matched line by line, so any change of wording, blanks or order in the
// listing shows up here.
TEST(Param_Worker_Compare, TheDebugListingShowsTheSetInItsOrder)
{
    // The recorder must be in place before the listing runs, since the lines are read back from it
    // afterwards.
    testsupport::Recording_Ui ui;
    CParaM_Worker d;
    d.nParaLoadSrc = 1;
    // The list is written directly and out of numeric order. The listing must print it in
    // hexadecimal in the order held, with 0x30000 ahead of 0x10002.
    d.MTID_List = {0x30000, 0x10002};
    // A new set already owns a hardware configuration and PR statements, so both are freed to get
    // exist=0. The cogging table is the one part created here, hence the single exist=1.
    d.Free_HWC();
    d.Free_Pr_Statements();
    d.Create_Cogging_Table();
    EXPECT_TRUE(d.Debug_Print_ParaM_Worker("T"));
    // The DevInf line is built with Get_Text, so this test ties the listing to that function
    // without fixing the text it returns.
    EXPECT_EQ(pane_texts(ui),
              (std::vector<std::string>{
                  "======ParaM_Worker Content===============: T",
                  "DevInf : " + d.DevInf.Get_Text(),
                  "nParaLoadSrc=1, Module(UNIT) Size=0, MTID_List size=2,",
                  "HWconfig_Worker exist=0, mptr_PrStatements exist=0, m_DeadTimeTable exist=0, m_CoggingTable exist=1",
                  "------ ParaM_Unit ModuleList Content ------",
                  "------ MID/TID Table List ------",
                  "      MTID[0]=0x30000, ",
                  "      MTID[1]=0x10002, ",
                  "=================================================",
              }));

    // With a hardware configuration its section comes before the closing line.
    testsupport::Recording_Ui ui2;
    // The listing without this part had nine lines, with the closing line at index 8. Now index 8
    // holds the section's heading and the closing line moves to the end.
    d.Create_HWC();
    EXPECT_TRUE(d.Debug_Print_ParaM_Worker("T"));
    auto lines = pane_texts(ui2);
    // Eight lines, the heading and the closing line make at least ten. The check stops the test
    // before lines[8] could be read out of range.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[8], "------ HWC Content ------");
    EXPECT_EQ(lines.back(), "=================================================");
}

// Each row changes one part of an equal copy; every one of them makes the sets differ.
TEST(Param_Worker_Compare, EveryPartOfTheSetTakesPartInTheComparison)
{
    // The base set is filled once and stays unchanged. Each row works on its own copy.
    CParaM_Worker base;
    fill(base);
    {
        // A whole copy has to compare equal from both sides, and a set has to equal itself.
        // Without this, a comparison that says false for everything would pass the rows below.
        CParaM_Worker same;
        same.Copy_Whole(base);
        EXPECT_TRUE(base.Check_Is_Content_Same(same));
        EXPECT_TRUE(same.Check_Is_Content_Same(base));
        EXPECT_TRUE(base.Check_Is_Content_Same(base));
    }
    // Each row has a name for the failure message and a change applied to a copy. The changes
    // index straight into lists and tables, so they depend on fill having set those parts.
    const struct {
        const char* name;
        std::function<void(CParaM_Worker&)> change;
    } rows[] = {
        {"nParaLoadSrc", [](CParaM_Worker& d) { d.nParaLoadSrc = 1; }},
        {"strLastErr", [](CParaM_Worker& d) { d.strLastErr = "x"; }},
        {"DevInf", [](CParaM_Worker& d) { d.DevInf.nRL = 2; }},
        {"unit count", [](CParaM_Worker& d) { add_unit(d, {.station = 5}); }},
        {"one value", [](CParaM_Worker& d) { d.ModuleList[1]->Get_Para_By_GPID(1, 2)->Set_Value_Raw(-7, 0); }},
        {"unit order", [](CParaM_Worker& d) { std::swap(d.ModuleList[0], d.ModuleList[1]); }},
        {"MTID count", [](CParaM_Worker& d) { d.MTID_List.push_back(1); }},
        {"MTID entry", [](CParaM_Worker& d) { d.MTID_List[0] = 1; }},
        {"UDG setup", [](CParaM_Worker& d) { d.UDG_Setup.bModified = true; }},
        {"UDG entry", [](CParaM_Worker& d) { d.UDG_Setup.paraGroupList[0].paraList[0].strCap = "p0.001"; }},
        {"model info", [](CParaM_Worker& d) { d.ModelInfo.ModelItemList[0].Content = "Y"; }},
        {"HWC absent", [](CParaM_Worker& d) { d.Free_HWC(); }},
        {"HWC module", [](CParaM_Worker& d) { d.mptr_HWC->moduleList[0]->moduleID = 3; }},
        {"PR absent", [](CParaM_Worker& d) { d.Free_Pr_Statements(); }},
        {"PR word", [](CParaM_Worker& d) { (*d.mptr_PrStatements->StatementBinary)[0] = 2; }},
        {"dead-time absent", [](CParaM_Worker& d) { d.Free_DeadTime_Table(); }},
        {"cogging absent", [](CParaM_Worker& d) { d.Free_Cogging_Table(); }},
        {"cogging entry", [](CParaM_Worker& d) { d.m_CoggingTable->Set_Value(1, 3); }},
    };
    for (const auto& r : rows) {
        CParaM_Worker other;
        // The copy must be deep. If the units or tables were shared with base, a change such as
        // "one value" would alter both sets, they would still compare equal, and the row would
        // fail.
        other.Copy_Whole(base);
        r.change(other);
        EXPECT_FALSE(base.Check_Is_Content_Same(other)) << r.name;
        // The reverse call matters for absent or extra parts: base has the table and other has
        // not, then the other way round. A check that looked at one side alone would miss one of
        // the two.
        EXPECT_FALSE(other.Check_Is_Content_Same(base)) << r.name;
    }
    // Neither set with a table: that check passes.
    CParaM_Worker a, b;
    EXPECT_TRUE(a.Check_Is_Content_Same(b));
}

// Texts are compared exactly; lists by count, then by position. Only the members named
// take part.
TEST(Param_Worker_Compare, RecordComparisonsAreExact)
{
    CUDG_GROUP g;
    g.strGroupCaption = "Speed";
    g.strErr = "";
    g.paraList = {{0, 1, "P0.001"}, {1, 2, "P1.002"}, {-3, 0, "PM.000"}};
    // The flag same is the expected result. It is true for the untouched copy and for a changed
    // sShowType, which the comparison ignores. The zero-byte row makes the caption one byte
    // longer, which a comparison ending at the first zero byte would not notice.
    const struct {
        const char* name;
        std::function<void(CUDG_GROUP&)> change;
        bool same;
    } group_rows[] = {
        {"nothing", [](CUDG_GROUP&) {}, true},
        {"show type only", [](CUDG_GROUP& x) { x.sShowType = "grid"; }, true},
        {"caption case", [](CUDG_GROUP& x) { x.strGroupCaption = "speed"; }, false},
        {"caption trailing blank", [](CUDG_GROUP& x) { x.strGroupCaption += " "; }, false},
        {"error text", [](CUDG_GROUP& x) { x.strErr = "e"; }, false},
        {"entry count", [](CUDG_GROUP& x) { x.paraList.pop_back(); }, false},
        {"entry gid", [](CUDG_GROUP& x) { x.paraList[2].gid = -2; }, false},
        {"entry pid", [](CUDG_GROUP& x) { x.paraList[2].pid = 1; }, false},
        {"entry caption only", [](CUDG_GROUP& x) { x.paraList[1].strCap = "P1.2"; }, false},
        {"entry caption with a zero byte", [](CUDG_GROUP& x) { x.paraList[0].strCap += std::string(1, '\0'); }, false},
    };
    for (const auto& r : group_rows) {
        // The group is copied by value, so a change in one row cannot carry over into the next.
        CUDG_GROUP other = g;
        r.change(other);
        EXPECT_EQ(Is_Same_UDG_Group(g, other), r.same) << r.name;
    }

    CUDG_SETUP s;
    s.strUDG_setup_name = "set";
    s.nActiveGroupIndex = 1;
    // Three equal groups let the last setup row change the third entry of the third group. A
    // comparison that stopped early in either list would report the two setups as equal.
    s.paraGroupList = {g, g, g};
    const struct {
        const char* name;
        std::function<void(CUDG_SETUP&)> change;
        bool same;
    } setup_rows[] = {
        {"nothing", [](CUDG_SETUP&) {}, true},
        {"name", [](CUDG_SETUP& x) { x.strUDG_setup_name = "Set"; }, false},
        {"active index", [](CUDG_SETUP& x) { x.nActiveGroupIndex = -1; }, false},
        {"modified", [](CUDG_SETUP& x) { x.bModified = true; }, false},
        {"group count", [](CUDG_SETUP& x) { x.paraGroupList.pop_back(); }, false},
        {"third entry of the last group", [](CUDG_SETUP& x) { x.paraGroupList[2].paraList[2].pid = 9; }, false},
    };
    for (const auto& r : setup_rows) {
        CUDG_SETUP other = s;
        r.change(other);
        EXPECT_EQ(Is_Same_UDG_Setup(s, other), r.same) << r.name;
    }

    CModelInfo_V2 m;
    m.nParaReadSource = 1;
    m.strMemo = "memo";
    // The title and content rows change the second item, so a comparison of the first item alone
    // would not pass.
    m.ModelItemList = {{"ServoModel", "A"}, {"MotorModel", "B"}};
    const struct {
        const char* name;
        std::function<void(CModelInfo_V2&)> change;
        bool same;
    } model_rows[] = {
        {"nothing", [](CModelInfo_V2&) {}, true},
        {"read source", [](CModelInfo_V2& x) { x.nParaReadSource = 0; }, false},
        {"memo", [](CModelInfo_V2& x) { x.strMemo = "memo "; }, false},
        {"item count", [](CModelInfo_V2& x) { x.ModelItemList.pop_back(); }, false},
        {"title", [](CModelInfo_V2& x) { x.ModelItemList[1].Title = "motormodel"; }, false},
        {"content", [](CModelInfo_V2& x) { x.ModelItemList[1].Content = "b"; }, false},
    };
    for (const auto& r : model_rows) {
        CModelInfo_V2 other = m;
        r.change(other);
        EXPECT_EQ(Is_Same_ModelInfo(m, other), r.same) << r.name;
    }
}

namespace {

// Two drive-module units (stations 1 and 2) with P6.000 ... P6.099 and P7.000 ... P7.009,
// and a unit of another module kind that the conversion passes over.
void path_set(CParaM_Worker& d)
{
    // The unit with mid 1 stands first in the list, so the conversion must skip it and still reach
    // the two units behind it. Its groups have the same sizes, so only its kind sets it apart.
    add_unit(d, {.station = 200, .normal = {1, 1, 1, 1, 1, 1, 100, 10}, .mid = 1});
    add_unit(d, {.station = 1, .normal = {1, 1, 1, 1, 1, 1, 100, 10}});
    add_unit(d, {.station = 2, .normal = {1, 1, 1, 1, 1, 1, 100, 10}});
}

void set_path(CParaM_Worker& d, int station, int gid, int pid, int32_t v)
{
    // The station and the parameter must exist in the set, because the looked-up pointers are used
    // directly.
    CParaM_Item* it = d.Get_MUnit_By_StationID(station)->Get_Para_By_GPID(gid, pid);
    it->Set_Value_Raw(v, 0);
    // The mark is cleared after the write, whatever the write did to it, so a mark found later
    // comes from the conversion.
    it->Set_Modified(false);
}

// Value and mark of every path definition word of every unit.
std::vector<std::pair<int64_t, bool>> path_words(CParaM_Worker& d)
{
    // Groups 6 and 7 are read in full, not just the definition words. With the three units of
    // path_set that makes 3 x (100 + 10) = 330 pairs, enough to notice a stray write anywhere in
    // these groups.
    std::vector<std::pair<int64_t, bool>> out;
    for (CParaM_MUnit* u : d.ModuleList)
        for (int gid : {6, 7})
            for (int pid = 0; pid < u->Get_Group_Capacity_by_GID(gid); ++pid) {
                CParaM_Item* it = u->Get_Para_By_GPID(gid, pid);
                out.emplace_back(it->Get_Value(), it->Is_Modified());
            }
    return out;
}

} // namespace

// The definition of path n is word 2n counted through groups 6 and 7. Path 49 gives (6, 98), and
// path 50 gives word 100, which is (7, 0) as group 6 ends at 99.
TEST(Param_Worker_Compare, PathTypeConversionToTypeB1)
{
    testsupport::Recording_Ui ui;
    CParaM_Worker d;
    path_set(d);
    set_path(d, 1, 6, 2, 0x2B);    // PATH#1: counted, becomes 0x1B
    set_path(d, 1, 6, 4, 0x0A);    // PATH#2: not counted, still stored and marked
    set_path(d, 1, 6, 98, 0x1B);   // PATH#49: already 0x1B, counted all the same
    set_path(d, 2, 7, 0, 0x10B);   // PATH#50 of the second unit
    set_path(d, 200, 6, 2, 0x2B);  // not a drive module
    // The second argument is the highest path number, itself included: path 50 is converted and
    // path 51 is not.
    EXPECT_TRUE(d.PR_Convert_Path_B_Type(1, 50));
    // The listed paths are those whose lowest hex digit is B, with the old value in decimal: 43 is
    // 0x2B and 267 is 0x10B. The total runs on across the units, so the second unit adds its one
    // path to 2 and reports 3.
    EXPECT_EQ(pane_texts(ui), (std::vector<std::string>{
                                  "Enter DEVICE_MODULE::PR_Convert_Path_B_Type() nTypeBVer=1",
                                  "The following paths would be converted for type B/1B:",
                                  "      PATH#1: Para(6, 2):43   convert to 0x001B",
                                  "      PATH#49: Para(6, 98):27   convert to 0x001B",
                                  "MUnit=1   Total converted PATH :2",
                                  "      PATH#50: Para(7, 0):267   convert to 0x001B",
                                  "MUnit=2   Total converted PATH :3",
                              }));
    auto item = [&](int st, int g, int p) { return d.Get_MUnit_By_StationID(st)->Get_Para_By_GPID(g, p); };
    EXPECT_EQ(item(1, 6, 2)->Get_Value(), 0x1B);
    EXPECT_EQ(item(1, 6, 4)->Get_Value(), 0x0A);
    EXPECT_EQ(item(2, 7, 0)->Get_Value(), 0x1B);
    // Every definition found is marked, changed or not; other words are not touched.
    EXPECT_TRUE(item(1, 6, 4)->Is_Modified());
    // This is path 48 of the second unit. No test line set it and it is not listed, yet it is
    // marked.
    EXPECT_TRUE(item(2, 6, 96)->Is_Modified());
    // Odd numbers lie between two definitions, so (6, 3) belongs to path 1 but is not its
    // definition word.
    EXPECT_FALSE(item(1, 6, 3)->Is_Modified());
    EXPECT_FALSE(item(1, 7, 2)->Is_Modified());   // PATH#51 is past the count
    EXPECT_FALSE(item(200, 6, 2)->Is_Modified());
    EXPECT_EQ(item(200, 6, 2)->Get_Value(), 0x2B);
}

TEST(Param_Worker_Compare, PathTypeConversionToTypeB)
{
    // A version other than 1 selects type B. The values 0, 2 and -1 stand for that side, and the
    // version is echoed in the first line as given.
    for (int ver : {0, 2, -1}) {
        testsupport::Recording_Ui ui;
        CParaM_Worker d;
        path_set(d);
        set_path(d, 1, 6, 2, 0x11B);
        // Path 2 already holds 0x0B and is neither listed nor counted. The B1 form differs here,
        // as it does list a path that already has its target value.
        set_path(d, 1, 6, 4, 0x0B);
        EXPECT_TRUE(d.PR_Convert_Path_B_Type(ver, 2));
        const auto lines = pane_texts(ui);
        // Two opening lines, one path and two unit totals make five. The check also guards the
        // indexed reads below.
        ASSERT_EQ(lines.size(), 5u) << ver;
        EXPECT_EQ(lines[0], "Enter DEVICE_MODULE::PR_Convert_Path_B_Type() nTypeBVer=" + std::to_string(ver));
        EXPECT_EQ(lines[2], "      PATH#1: Para(6, 2):283  convert to 0x000B");
        EXPECT_EQ(lines[3], "MUnit=1   Total converted PATH :1");
        // The second unit has no path to convert and repeats the running total of 1.
        EXPECT_EQ(lines[4], "MUnit=2   Total converted PATH :1");
        EXPECT_EQ(d.Get_MUnit_By_StationID(1)->Get_Para_By_GPID(6, 2)->Get_Value(), 0x0B);
    }
}

// With a path count of 0 no definition is looked at, but the opening lines and the totals are
// still sent.
TEST(Param_Worker_Compare, WithoutPathsEachUnitStillReportsItsCount)
{
    testsupport::Recording_Ui ui;
    CParaM_Worker d;
    path_set(d);
    const auto before = path_words(d);
    EXPECT_TRUE(d.PR_Convert_Path_B_Type(1, 0));
    EXPECT_EQ(pane_texts(ui), (std::vector<std::string>{
                                  "Enter DEVICE_MODULE::PR_Convert_Path_B_Type() nTypeBVer=1",
                                  "The following paths would be converted for type B/1B:",
                                  "MUnit=1   Total converted PATH :0",
                                  "MUnit=2   Total converted PATH :0",
                              }));
    // Values and marks are compared together, so marking a word without changing it would fail
    // here too.
    EXPECT_EQ(path_words(d), before);
}

// The listing form sends what the converting form sends and leaves every value and mark.
TEST(Param_Worker_Compare, PathTypeListingChangesNothing)
{
    for (int ver : {1, 0}) {
        // Two sets are prepared in the same way, one for each form, because the converting form
        // changes its set and could not serve for both runs.
        CParaM_Worker listed, converted;
        for (CParaM_Worker* d : {&listed, &converted}) {
            path_set(*d);
            set_path(*d, 1, 6, 2, 0x2B);
            set_path(*d, 1, 6, 4, 0x11B);
            set_path(*d, 2, 7, 0, 0x0B);
            // One definition, path 3 of the second unit, carries a mark from the start. The
            // listing must leave it set, not merely avoid adding marks.
            d->Get_MUnit_By_StationID(2)->Get_Para_By_GPID(6, 6)->Set_Modified(true);
        }
        // This snapshot is used for both sets below, which works because both were built by the
        // same steps.
        const auto before = path_words(listed);
        testsupport::Recording_Ui list_ui;
        // The third argument asks for the listing form. The call below leaves it out and converts.
        EXPECT_TRUE(listed.PR_Convert_Path_B_Type(ver, 50, true));
        const auto list_lines = pane_texts(list_ui);
        testsupport::Recording_Ui convert_ui;
        EXPECT_TRUE(converted.PR_Convert_Path_B_Type(ver, 50));
        EXPECT_EQ(list_lines, pane_texts(convert_ui)) << ver;
        // Four lines come without any path: the two opening lines and the two unit totals.
        EXPECT_GT(list_lines.size(), 4u) << ver;   // at least one path line
        EXPECT_EQ(path_words(listed), before) << ver;
        // This guards the test itself: had the conversion changed nothing either, the unchanged
        // listing would prove little.
        EXPECT_NE(path_words(converted), before) << ver;
    }
}
