// How the option dialog's read and compare pages and the editor's current page fill the
// worker thread's option records: the values each choice gives, the texts a missing or
// wrong choice raises, and that a fill never keeps anything of the last request.
#include "param/ParaM_Option_Fill.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_SETUP.h"
#include "param_worker_util.h"
#include "platform/Error.h"

#include <functional>
#include <optional>

using namespace param_test;

namespace {

std::string error_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::app_error& e) {
        return e.what();
    }
    return "";
}

// A read record holding everything a previous request could have left.
void dirty(CPARAM_READ_OPT& rec, CUDG_GROUP* udg)
{
    rec.nReadType = 7;
    rec.AxisList = {9, 9};
    rec.GIDList = {9};
    rec.ResultList = {"old line"};
    rec.pUDG_Group = udg;
}

} // namespace

TEST(Param_Options_Fill, TheReadPageGivesTheCurrentPageOrTheCheckedAxesWithTheGroupsTheDeviceShows)
{
    CParaM_Worker ds;
    // A power module first: the groups come from the first drive-module unit.
    add_unit(ds, {.station = 100, .normal = {2}, .mid = 5});
    add_unit(ds, {.station = 1, .normal = {2, 3, 1}, .negative = {1, 1, 2}});
    add_unit(ds, {.station = 2, .normal = {2}});
    CParaM_Worker no_dm;
    add_unit(no_dm, {.station = 100, .mid = 5});
    CParaM_Worker no_groups;
    add_unit(no_groups, {.station = 0, .normal = {}});
    // The device hides P1 and shows PM of the hidden groups.
    DEVICE_MODULE drive;
    drive.Force_DM_Positive_Group_Hidden_List = {1};
    drive.Force_DM_Negative_Group_Display_List = {-3};
    CUDG_GROUP udg;

    struct Case {
        const char* name;
        ParaM_Read_Page_Input in;
        CParaM_Worker* ds;
        DEVICE_MODULE* device;
        const char* error;
        int32_t type;
        std::vector<int32_t> axes, gids;
    };
    const Case cases[] = {
        {"current page", {true, {1, 2}}, &ds, &drive, "", 101, {}, {}},
        {"the following options", {false, {2, 1}}, &ds, &drive, "", 1, {2, 1}, {0, 2, -3}},
        {"without a device every group", {false, {1}}, &ds, nullptr, "", 1, {1}, {0, 1, 2, -1, -2, -3}},
        {"no axis checked", {false, {}}, &ds, &drive, "Please select at least one axis!", 1, {}, {}},
        {"no data set", {false, {1}}, nullptr, &drive, "Get default ParaM_Unit failed!!", 1, {1}, {}},
        {"no drive-module unit", {false, {1}}, &no_dm, &drive, "Get default ParaM_Unit failed!!", 1, {1}, {}},
        {"a unit without groups", {false, {0}}, &no_groups, &drive, "Get all group id failed!", 1, {0}, {}},
        {"current page needs no unit", {true, {}}, nullptr, &drive, "", 101, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPARAM_READ_OPT rec;
        dirty(rec, &udg);
        EXPECT_EQ(error_of([&] { ParaM_Fill_Read_Opt(c.in, c.device, c.ds, rec); }), c.error);
        EXPECT_EQ(rec.nReadType, c.type);
        EXPECT_EQ(rec.AxisList, c.axes);
        EXPECT_EQ(rec.GIDList, c.gids);
        EXPECT_TRUE(rec.ResultList.empty());
        EXPECT_EQ(rec.pUDG_Group, nullptr);
        if (*c.error == 0) {
            EXPECT_EQ(rec.pDevice, c.device);
            EXPECT_EQ(rec.pWorker, c.ds);
        }
    }
    EXPECT_EQ(ds.Get_MUnit_Count(), 3);
}

TEST(Param_Options_Fill, TheWritePageGivesTheCheckedUnitsOfAKipDriveAndStationZeroOfAnyOther)
{
    const std::vector<std::string> units{"CM", "PM", "Axis[3] ", "Axis[5] "};
    struct Case {
        const char* name;
        ParaM_Write_Page_Input in;
        const char* error;
        std::vector<int32_t> stations;
        int32_t kind;
    };
    const Case cases[] = {
        {"Kip, control module and an axis", {true, 2, units, {true, false, true, false}}, "", {200, 3}, 2},
        {"Kip, every unit", {true, 0, units, {true, true, true, true}}, "", {200, 100, 3, 5}, 0},
        {"Kip, nothing checked", {true, 1, units, {false, false, false, false}}, "Please select at least one axis!",
         {}, 1},
        {"Kip, an entry naming no station", {true, 1, {"Axis[x]"}, {true}}, "The selected axis is error!", {}, 1},
        {"another drive ignores the list", {false, 3, units, {false, false, false, false}}, "", {0}, 3},
        {"no write option", {false, -1, {}, {}}, "Please select a writing option!", {0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> stations{9};
        int32_t kind = 9;
        EXPECT_EQ(error_of([&] { ParaM_Fill_Write_Opt(c.in, stations, kind); }), c.error);
        EXPECT_EQ(kind, c.kind);
        if (*c.error == 0) {
            EXPECT_EQ(stations, c.stations);
        }
    }
}

TEST(Param_Options_Fill, TheTargetAxesAreTheCheckedEntriesButTheChosenSource)
{
    const std::vector<std::string> texts{"Axis[1]", "Axis[2]", "Axis[7]"};
    EXPECT_EQ(ParaM_Checked_Target_Axes(texts, {true, true, true}, 1), (std::vector<int32_t>{1, 7}));
    EXPECT_EQ(ParaM_Checked_Target_Axes(texts, {true, false, true}, -1), (std::vector<int32_t>{1, 7}));
    EXPECT_TRUE(ParaM_Checked_Target_Axes(texts, {false, false, false}, 0).empty());
    EXPECT_EQ(error_of([&] { ParaM_Checked_Target_Axes({"Axis"}, {true}, -1); }), "The selected axis is error!");
}

TEST(Param_Options_Fill, TheEditorResolvesTheCurrentPageAndAlwaysSetsItsOwnDeviceAndDataSet)
{
    CParaM_Worker dialog_ds, editor_ds;
    DEVICE_MODULE dialog_drive, editor_drive;
    CUDG_GROUP udg;
    udg.Add_Para({1, 2, "P1.002"});

    struct Case {
        const char* name;
        int32_t filled_type;   // what the dialog left
        ParaM_Editor_Page page;
        const char* error;
        int32_t type;
        std::vector<int32_t> axes, gids;
        CUDG_GROUP* group;
    };
    const Case cases[] = {
        {"group page", 101, {ParaM_Page_Kind::Group, {0, 2}, 3, nullptr}, "", 1, {0, 2}, {3}, nullptr},
        {"motor group page", 101, {ParaM_Page_Kind::Group, {1}, -3, nullptr}, "", 1, {1}, {-3}, nullptr},
        {"user-defined group page", 101, {ParaM_Page_Kind::UDG, {1, 2}, 0, &udg}, "", 2, {1, 2}, {}, &udg},
        {"compare report", 101, {ParaM_Page_Kind::Compare_Result, {1}, 1, nullptr},
         "The current page is the compared result page!", 101, {}, {}, nullptr},
        {"other page", 101, {ParaM_Page_Kind::Other, {1}, 1, nullptr}, "The activated page error!", 101, {}, {},
         nullptr},
        // A record the dialog filled with its own axes and groups keeps them, whatever
        // the editor shows.
        {"read type 1 stays", 1, {ParaM_Page_Kind::Compare_Result, {5}, 5, &udg}, "", 1, {4}, {0, 1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPARAM_READ_OPT rec;
        rec.nReadType = c.filled_type;
        if (c.filled_type == 1) {
            rec.AxisList = {4};
            rec.GIDList = {0, 1};
        }
        rec.pDevice = &dialog_drive;
        rec.pWorker = &dialog_ds;
        EXPECT_EQ(error_of([&] { ParaM_Resolve_Current_Page(c.page, &editor_drive, &editor_ds, rec); }), c.error);
        EXPECT_EQ(rec.nReadType, c.type);
        EXPECT_EQ(rec.AxisList, c.axes);
        EXPECT_EQ(rec.GIDList, c.gids);
        EXPECT_EQ(rec.pUDG_Group, c.group);
        if (*c.error == 0) {
            EXPECT_EQ(rec.pDevice, &editor_drive);
            EXPECT_EQ(rec.pWorker, &editor_ds);
        }
    }
    EXPECT_EQ(udg.paraList.size(), 1u);

    // The road of a request: the dialog's current-page choice, then the editor.
    CParaM_Worker ds;
    add_unit(ds, {.station = 0, .normal = {2, 2}});
    CPARAM_READ_OPT rec;
    ParaM_Fill_Read_Opt({true, {}}, &dialog_drive, &dialog_ds, rec);
    ParaM_Resolve_Current_Page({ParaM_Page_Kind::Group, {0}, 1, nullptr}, &editor_drive, &ds, rec);
    EXPECT_EQ(std::tuple(rec.nReadType, rec.AxisList, rec.GIDList, rec.pWorker),
              std::tuple(1, std::vector<int32_t>{0}, std::vector<int32_t>{1}, &ds));
}

TEST(Param_Options_Fill, TheComparePagesFillBothSidesAndRaiseAMissingOrWrongAxisChoice)
{
    CParaM_Worker work_area;
    add_unit(work_area, {.station = 1});
    DEVICE_MODULE drive;
    using Side = ParaM_Cmp_Side_Input;
    struct Expect {
        int32_t src, val;
        bool work_area;
        const char* file;
        std::vector<int32_t> axes;
    };
    struct Case {
        const char* name;
        ParaM_Cmp_Page_Input in;
        const char* error;
        std::optional<Expect> source, target;
    };
    const Side area_cur{0, 0, "", "Axis[1]"};
    const Side drive_def{1, 1, "ignored.par", "Axis[2]"};
    const Side file_cur{2, 0, "/tmp/x.par", "Axis[3]"};
    const Case cases[] = {
        {"same axes, work area against drive", {true, area_cur, drive_def, {"Axis[1]", "Axis[ 4 ]"}}, "",
         Expect{1, 1, true, "", {1, 4}}, Expect{2, 2, false, "", {1, 4}}},
        {"same axes, file against work area", {true, file_cur, area_cur, {"Axis[2]"}}, "",
         Expect{3, 1, false, "/tmp/x.par", {2}}, Expect{1, 1, true, "", {2}}},
        {"same axes, the control and power modules", {true, area_cur, drive_def, {"CM", "PM", "Axis[3] "}}, "",
         Expect{1, 1, true, "", {200, 100, 3}}, Expect{2, 2, false, "", {200, 100, 3}}},
        {"one power module against the control module", {false, {0, 0, "", " pm"}, {1, 0, "", "CM"}, {}}, "",
         Expect{1, 1, true, "", {100}}, Expect{2, 1, false, "", {200}}},
        {"one axis against another", {false, drive_def, file_cur, {"Axis[9]"}}, "",
         Expect{2, 2, false, "", {2}}, Expect{3, 1, false, "/tmp/x.par", {3}}},
        {"same axes, none checked", {true, area_cur, drive_def, {}}, "Please select at lease one axis to compare!",
         std::nullopt, std::nullopt},
        {"same axes, an axis text without number", {true, area_cur, drive_def, {"Axis[1]", "Axis"}},
         "The selected axis is error!", std::nullopt, std::nullopt},
        {"one axis, source not chosen", {false, {0, 0, "", ""}, drive_def, {}},
         "please select an axis for the source parameters!", std::nullopt, std::nullopt},
        {"one axis, neither chosen", {false, {0, 0, "", " "}, {1, 0, "", ""}, {}},
         "please select an axis for the source parameters!", std::nullopt, std::nullopt},
        {"one axis, target not chosen", {false, area_cur, {1, 0, "", ""}, {}},
         "please select an axis for the target parameters!", std::nullopt, std::nullopt},
        {"one axis, target names none", {false, area_cur, {1, 0, "", "Axis[-1]"}, {}},
         "The selected axis is error!", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPARM_CMP_MA_OPT rec;
        // What a previous compare from a file left: its own data set and its report.
        ASSERT_TRUE(rec.Source.Create_ParaM_Worker_Obj());
        rec.Source.sFileName = "old.par";
        rec.Source.AxisList = {7};
        rec.Target.AxisList = {7};
        rec.Add_Result_Text("old line");
        EXPECT_EQ(error_of([&] { ParaM_Fill_Cmp_Opt(c.in, &drive, &work_area, rec); }), c.error);
        EXPECT_TRUE(rec.ResultList.empty());
        EXPECT_FALSE(rec.Source.bOwnWorker);
        const std::pair<const ST_PARM_CMP_OPT_DS*, std::optional<Expect>> sides[] = {{&rec.Source, c.source},
                                                                                   {&rec.Target, c.target}};
        for (const auto& [side, want] : sides) {
            if (!want) continue;
            EXPECT_EQ(side->nSrcType, want->src);
            EXPECT_EQ(side->nValueType, want->val);
            EXPECT_EQ(side->pDevice, &drive);
            EXPECT_EQ(side->pWorker, want->work_area ? &work_area : nullptr);
            EXPECT_FALSE(side->bOwnWorker);
            EXPECT_EQ(side->sFileName, want->file);
            EXPECT_EQ(side->AxisList, want->axes);
        }
    }
}

TEST(Param_Options_Fill, ACompareRecordLetsTheWorkAreaLiveAndDeletesOnlyTheDataSetsTheCompareMade)
{
    DEVICE_MODULE drive;
    CParaM_Worker work_area;
    add_unit(work_area, {.station = 1, .normal = {2, 2}});
    {
        CPARM_CMP_MA_OPT rec;
        ParaM_Fill_Cmp_Opt({true, {0, 0, "", ""}, {0, 1, "", ""}, {"Axis[1]"}}, &drive, &work_area, rec);
        EXPECT_EQ(rec.Source.pWorker, &work_area);
        EXPECT_EQ(rec.Target.pWorker, &work_area);
    }
    // Both sides pointed at it; destroying the record left it whole.
    ASSERT_EQ(work_area.Get_MUnit_Count(), 1);
    EXPECT_NE(work_area.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 1), nullptr);

    // A drive and a file side get data sets of their own from the compare; a new fill
    // and the record's end delete them (the leak check of the sanitizer build sees any
    // that stays).
    CPARM_CMP_MA_OPT rec;
    for (int round = 0; round < 2; ++round) {
        ParaM_Fill_Cmp_Opt({false, {1, 0, "", "Axis[1]"}, {2, 0, "a.par", "Axis[1]"}, {}}, &drive, &work_area, rec);
        EXPECT_EQ(rec.Source.pWorker, nullptr);
        EXPECT_EQ(rec.Target.pWorker, nullptr);
        ASSERT_TRUE(rec.Source.Create_ParaM_Worker_Obj());
        ASSERT_TRUE(rec.Target.Create_ParaM_Worker_Obj());
        EXPECT_NE(rec.Source.pWorker, &work_area);
    }
}

TEST(Param_Options_Fill, AnAxisTextNamesTheStationBetweenItsBracketsOrTheModule)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"Axis[0]", 0},  {"[12] drive", 12}, {"Axis[ 3 ]", 3}, {" axis[12] ", 12}, {"Axis[5] ", 5},
        {"CM", 200},     {" cm ", 200},      {"pm", 100},      {"PM ", 100},       {"Axis", -1},
        {"Axis 3", -1},  {"Axis[]", -1},     {"Axis[x1]", -1}, {"Axis[-1]", -1},   {"Axis[3", -1},
        {"", -1},        {"CM2", -1},        {"Axis[1234567890]", -1},
    };
    for (const auto& [text, station] : cases) EXPECT_EQ(Cvt_Ax_String_To_ID(text), station) << text;
}

TEST(Param_Options_Fill, TheCopyGridPairsTheWorkAreasUnitsWithTheLocalCopysUnitsByTheirStations)
{
    // A Kip drive whose axes are stations 3 and 5, behind its control module.
    CParaM_Worker work_area;
    add_unit(work_area, {.station = 200, .normal = {2}, .mid = 1});
    add_unit(work_area, {.station = 3, .normal = {1, 1, 1}, .negative = {1, 1, 1}});
    add_unit(work_area, {.station = 5, .normal = {1, 1, 1}, .negative = {1, 1, 1}});
    CParaM_Worker file_copy;
    add_unit(file_copy, {.station = 3, .normal = {1, 1, 1}});
    add_unit(file_copy, {.station = 5, .normal = {1, 1, 1}});
    DEVICE_MODULE drive;
    drive.DevInf.nDev1 = 18;
    drive.Force_DM_Positive_Group_Hidden_List = {1};
    drive.Force_DM_Negative_Group_Display_List = {-3};
    const std::string all = "(All groups)";
    using Pairs = std::vector<std::tuple<int32_t, int32_t, std::vector<int32_t>>>;
    struct Case {
        const char* name;
        ParaM_Copy_Page_Input in;
        CParaM_Worker* source;
        const char* error;
        Pairs pairs;
    };
    const Case cases[] = {
        {"from the work area, axis 5 onto axis 3",
         {false, true, true, all, {{"DM Axis[2]", all}, {"N/A", all}}},
         &work_area, "", {{3, 5, {0, 2, -3}}, {5, -3, {}}}},
        {"from the work area, a unit onto itself copies nothing",
         {false, true, true, all, {{"DM Axis[1]", all}, {"DM Axis[2]", "P0-XX, "}}},
         &work_area, "", {{3, -3, {}}, {5, -3, {}}}},
        {"from a file, the file's unit of the same place",
         {true, true, false, all, {{"DM Axis[1]", "P0-XX, P10-XX, PM-XX, "}, {"DM Axis[2]", "(全部)"}}},
         &file_copy, "", {{3, 3, {0, 10, -3}}, {5, 5, {}}}},
        {"a translated all-groups caption",
         {false, true, false, "(全部)", {{"DM Axis[2]", "(全部)"}, {"NoAct", "(全部)"}}},
         &file_copy, "", {{3, 5, {0, 2, -3}}, {5, -3, {}}}},
        {"a source the local copy does not have",
         {false, true, false, all, {{"DM Axis[3]", all}}}, &file_copy, "The selected axis is error!", {}},
        {"a source cell naming no unit",
         {false, true, false, all, {{"DM Axis[x]", all}}}, &file_copy, "The selected axis is error!", {}},
        {"more rows than the work area has units",
         {false, true, false, all, {{"N/A", all}, {"N/A", all}, {"N/A", all}}}, &file_copy,
         "The selected axis is error!", {}},
        {"no local copy", {false, true, false, all, {{"DM Axis[1]", all}}}, nullptr, "The selected axis is error!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPARAM_COPY_AXIS_OPT rec;
        rec.PairList.push_back({1, 1, {1}});
        EXPECT_EQ(error_of([&] { ParaM_Fill_Copy_Opt(c.in, &drive, &work_area, c.source, rec); }), c.error);
        if (*c.error) continue;
        EXPECT_EQ(rec.bWriteToDrive, c.in.write_to_drive);
        EXPECT_EQ(rec.pDevice, &drive);
        EXPECT_EQ(rec.pTargetWorker, &work_area);
        EXPECT_EQ(rec.pSourceWorker, c.source);
        Pairs got;
        for (const auto& p : rec.PairList) got.emplace_back(p.nTargetStation, p.nSourceStation, p.GIDList);
        EXPECT_EQ(got, c.pairs);
    }

    // Without the copy page only the write flag and the device are set.
    CPARAM_COPY_AXIS_OPT rec;
    rec.PairList.push_back({1, 1, {1}});
    ParaM_Fill_Copy_Opt({true, false, true, all, {{"DM Axis[2]", all}}}, &drive, &work_area, &file_copy, rec);
    EXPECT_TRUE(rec.bWriteToDrive);
    EXPECT_EQ(rec.pDevice, &drive);
    EXPECT_EQ(rec.pTargetWorker, nullptr);
    EXPECT_EQ(rec.pSourceWorker, nullptr);
    EXPECT_TRUE(rec.PairList.empty());
}
