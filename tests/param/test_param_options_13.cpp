// The option records of the read, multi-axis compare and copy actions: their resets, what
// they delete, and how the option dialog's pages and the copy grid fill them.
#include "param/ParaM_Action_Options.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_SETUP.h"
#include "param_worker_util.h"

#include <memory>

using namespace param_test;

TEST(Param_Options_Read, ResetLeavesNothingOfTheLastRequestAndFreesNothingItDoesNotOwn)
{
    CParaM_Worker ds;
    add_unit(ds, {.station = 0});
    DEVICE_MODULE drive;
    CUDG_GROUP group;
    group.paraList.push_back({1, 2, "P1.002"});

    CPARAM_READ_OPT opt;
    EXPECT_EQ(opt.nReadType, CPARAM_READ_OPT::READ_NOT_FILLED);
    opt.nReadType = CPARAM_READ_OPT::READ_UDG;
    opt.pDevice = &drive;
    opt.pWorker = &ds;
    opt.AxisList = {0, 1};
    opt.GIDList = {0, 1, -3};
    opt.ResultList = {"line"};
    opt.pUDG_Group = &group;
    opt.Reset();
    EXPECT_EQ(opt.nReadType, -1);
    EXPECT_EQ(opt.pDevice, nullptr);
    EXPECT_EQ(opt.pWorker, nullptr);
    EXPECT_EQ(opt.pUDG_Group, nullptr);
    EXPECT_TRUE(opt.AxisList.empty());
    EXPECT_TRUE(opt.GIDList.empty());
    EXPECT_TRUE(opt.ResultList.empty());
    // What it pointed at is the caller's and still whole.
    EXPECT_EQ(ds.Get_MUnit_Count(), 1);
    EXPECT_EQ(group.paraList.size(), 1u);
}

TEST(Param_Options_Compare, ResetAndDestructionDeleteOnlyTheDataSetsACompareMade)
{
    CParaM_Worker work_area;
    add_unit(work_area, {.station = 0});
    CPARM_CMP_MA_OPT opt;
    opt.Source.pWorker = &work_area;
    ASSERT_TRUE(opt.Target.Create_ParaM_Worker_Obj());
    opt.Source.AxisList = {0};
    opt.Source.nSrcType = 1;
    opt.Target.nSrcType = 3;
    opt.Target.sFileName = "x.par";
    opt.Add_Result_Text("a");
    opt.Add_Result_Text("b");
    EXPECT_EQ(opt.ResultList, (std::vector<std::string>{"a", "b"}));
    opt.Reset();
    for (const ST_PARM_CMP_OPT_DS* side : {&opt.Source, &opt.Target}) {
        EXPECT_EQ(side->pWorker, nullptr);
        EXPECT_FALSE(side->bOwnWorker);
        EXPECT_TRUE(side->AxisList.empty());
        EXPECT_EQ(std::tuple(side->nSrcType, side->nValueType), std::tuple(0, 0));
        EXPECT_TRUE(side->sFileName.empty());
    }
    EXPECT_TRUE(opt.ResultList.empty());
    EXPECT_EQ(work_area.Get_MUnit_Count(), 1);
}

TEST(Param_Options_Copy, TheGridCellsGiveTheSourceStationAndTheGroups)
{
    const std::vector<int32_t> unit_gids{0, 1, 2, 3, -3};
    struct Case {
        const char* source;
        int32_t station;
        const char* groups;
        const char* all_caption;
        std::vector<int32_t> gids;
    };
    const Case cases[] = {
        {"Axis[2]", 2, "All", "(All groups)", unit_gids},
        {"DM Axis[1]", 1, "(All groups)", "(All groups)", unit_gids},
        // A translated caption without the word is the all-groups caption too.
        {"DM Axis[3]", 3, " (全部群組) ", "(全部群組)", unit_gids},
        {"[12] axis", 12, "P1,PM", "(All groups)", {1, -3}},
        {"Axis 2", -3, "P0, P3 ,PM", "(All groups)", {0, 3, -3}},
        // The group list's own texts, each followed by ", ", two-digit groups included.
        {"N/A", -3, "P0-XX, P3-XX, PM-XX, ", "(All groups)", {0, 3, -3}},
        {"DM Axis[10]", 10, "P10-XX, P2-XX, ", "(All groups)", {10, 2}},
        {"DM Axis[2]", 2, "PM-XX, ", "(全部群組)", {-3}},
        {"Axis[]", -3, "", "(All groups)", {}},
        {"Axis[]", -3, "", "", {}},
        {"Axis[x]", -3, "P1,Q,P", "(All groups)", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Copy_Source_Station_From_Cell(c.source), c.station);
        EXPECT_EQ(Copy_GID_List_From_Cell(c.groups, unit_gids, c.all_caption), c.gids);
    }

    CParaM_Worker ds;
    add_unit(ds, {.station = 1});
    CPARAM_COPY_AXIS_OPT opt;
    opt.pSourceWorker = opt.pTargetWorker = &ds;
    opt.PairList.push_back({-3, 1, {1}});
    opt.PairList.push_back({1, -3, {1}});
    // A pair left out on either side finds no unit on that side.
    EXPECT_EQ(opt.Get_Source_MUnit(0), nullptr);
    EXPECT_EQ(opt.Get_Target_MUnit(1), nullptr);
    opt.Reset();
    EXPECT_TRUE(opt.PairList.empty());
    EXPECT_EQ(opt.pSourceWorker, nullptr);
    EXPECT_EQ(opt.pTargetWorker, nullptr);
    EXPECT_EQ(ds.Get_MUnit_Count(), 1);
}

TEST(Param_Options_Runs, ARunCoversItsConsecutiveIndexesAndAGroupCollectsEntries)
{
    const stGPID run{1, 17, 8};
    EXPECT_FALSE(run.Covers(1, 16));
    EXPECT_TRUE(run.Covers(1, 17));
    EXPECT_TRUE(run.Covers(1, 24));
    EXPECT_FALSE(run.Covers(1, 25));
    EXPECT_FALSE(run.Covers(2, 20));
    EXPECT_TRUE((stGPID{0, 2147483640, 100}.Covers(0, 2147483647)));

    CUDG_GROUP g;
    EXPECT_EQ(g.Add_Para({1, 2, "P1.002"}), 1);
    EXPECT_EQ(g.Add_Para({-3, 0, "PM.000"}), 1);
    ASSERT_EQ(g.paraList.size(), 2u);
    EXPECT_EQ(g.paraList[1].strCap, "PM.000");
}
