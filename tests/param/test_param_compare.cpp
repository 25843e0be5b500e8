// Comparing parameter sets held in memory: the single-axis kinds with their header lines,
// report lines and marks, the missing axes, groups and parameters, the groups the device
// hides; the multi-axis compare's blocks, counts, marks and progress notes.
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"
#include "param_test_util.h"
#include "param_worker_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace param_test;

namespace {

// Two groups P0 (3) and P1 (4), hidden groups H1 (1) and H2 (1), and PM (2) at a station.
Unit_Spec spec_at(int32_t station)
{
    Unit_Spec s;
    s.station = station;
    s.normal = {3, 4};
    s.negative = {1, 1, 2};
    return s;
}

void make_set(CParaM_Worker& ds, std::vector<int32_t> stations)
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = 1;
    ds.DevInf.nDev2 = 7;
    ds.DevInf.nVer = 1234;
    for (int32_t st : stations) add_unit(ds, spec_at(st));
    ds.nParaLoadSrc = 2;
}

// A new default for an item, its value kept.
void set_default(CParaM_Item* item, uint32_t def)
{
    Record r = record23(0x7FFFFFFF, 0x80000000u, def, 0x0001);
    const int32_t value = int32_t(item->Get_Value_Int());
    item->Set_Config(item->gid, item->pid, 3, r.data());
    item->Set_Value_Raw(value, 0);
}

class Compare : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        // H1 shown; H2 and the motor group hidden.
        dev.Force_DM_Negative_Group_Display_List = {-1};
        make_set(base, {0});
        make_set(target, {0});
        fn.Set_Progress_Callback([this](int32_t kind, int32_t pos, std::string) {
            if (kind == CParaM_Function::NOTE_SET) notes.push_back(pos);
        });
    }
    CParaM_Item* b(int32_t gid, int32_t pid, int32_t station = 0) { return base.Get_Para_By_GPID(station, gid, pid); }
    CParaM_Item* t(int32_t gid, int32_t pid, int32_t station = 0) { return target.Get_Para_By_GPID(station, gid, pid); }
    ST_PARA_CMP_OPT side(CParaM_Worker& ds, int32_t axis, int32_t value_type)
    {
        ST_PARA_CMP_OPT s;
        s.nSrcType = 1;
        s.nAxis = axis;
        s.nValueType = value_type;
        s.pDevice = &dev;
        s.pWorker = &ds;
        return s;
    }
    // The lines after the header block (start text, two sides, empty line, kind header).
    static std::vector<std::string> body(const std::vector<std::string>& lines)
    {
        return lines.size() > 7 ? std::vector<std::string>(lines.begin() + 7, lines.end()) : std::vector<std::string>{};
    }

    testsupport::Recording_Ui ui;
    DEVICE_MODULE dev;
    CParaM_Worker base, target;
    CParaM_Function fn;
    std::vector<int32_t> notes;
};

TEST_F(Compare, SingleAxisKindsCompareValuesOrDefaultsAndMarkTheBaseOnly)
{
    // P0.001: the target's value differs; P1.002: the target's default differs.
    t(0, 1)->Set_Value_Raw(77, 0);
    set_default(t(1, 2), 555);
    for (auto* it : {t(0, 1), t(1, 2)}) it->Set_UI_OP(0x42);
    struct Case {
        int32_t base_type, target_type;
        const char* header;
        std::vector<std::string> lines;
        int32_t mark_p0001, mark_p1002;
    } cases[] = {
        {1, 1, "          Values VS Values", {"P0.001 :  1  <==>  77"}, 0x8111, 0x8001},
        {1, 2, "          Values VS Defaults", {"P1.002 :  102  <==>  555"}, 0x8001, 0x8112},
        {2, 1, "          Defaults VS Values", {"P0.001 :  1  <==>  77"}, 0x8121, 0x8001},
        {2, 2, "          Defaults VS Defaults", {"P1.002 :  102  <==>  555"}, 0x8001, 0x8122},
    };
    for (const auto& c : cases) {
        base.ModuleList[0]->Reset_All_Para_UI_OP(0);
        ST_PARA_CMP_OPT bs = side(base, 0, c.base_type), ts = side(target, 0, c.target_type);
        std::vector<std::string> lines{"old"};
        ASSERT_TRUE(fn.Compare_Para_MWorker(bs, ts, lines)) << fn.Get_Last_Error();
        const std::string who = base.DevInf.Get_Product_Name() + base.DevInf.Get_Version_Text();
        const std::vector<std::string> head{"Start Parameter Comparing ...",
                                            "The device in workspace:" + who,
                                            "       from the work area.",
                                            "The device to compare:" + who,
                                            "       from the work area.",
                                            "",
                                            c.header};
        ASSERT_GE(lines.size(), head.size()) << c.header;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), head) << c.header;
        EXPECT_EQ(body(lines), c.lines) << c.header;
        EXPECT_EQ(b(0, 1)->Get_UI_OP(), c.mark_p0001) << c.header;
        EXPECT_EQ(b(1, 2)->Get_UI_OP(), c.mark_p1002) << c.header;
        EXPECT_EQ(b(0, 0)->Get_UI_OP(), 0x8001) << c.header;
        EXPECT_EQ(b(-1, 0)->Get_UI_OP(), 0x8001) << c.header;
        // Hidden by the device: neither compared nor marked.
        EXPECT_EQ(b(-2, 0)->Get_UI_OP(), 0) << c.header;
        EXPECT_EQ(b(-3, 1)->Get_UI_OP(), 0) << c.header;
        EXPECT_EQ(t(0, 1)->Get_UI_OP(), 0x42);
        EXPECT_EQ(t(1, 2)->Get_UI_OP(), 0x42);
    }
    ST_PARA_CMP_OPT bs = side(base, 0, 2), ts = side(target, 0, 3);
    std::vector<std::string> lines;
    EXPECT_FALSE(fn.Compare_Para_MWorker(bs, ts, lines));
    EXPECT_EQ(fn.Get_Last_Error(), "Unknown compare type!");
}

TEST_F(Compare, SingleAxisMissingAxesGroupsAndParameters)
{
    const std::string equal = "All Parameters are Equal !";
    // The target lacks P1.003 (a shorter group) and has a third normal group the base lacks.
    {
        CParaM_Worker shorter;
        make_set(shorter, {});
        Unit_Spec s = spec_at(0);
        s.normal = {3, 3, 2};
        add_unit(shorter, s);
        ST_PARA_CMP_OPT bs = side(base, 0, 1), ts = side(shorter, 0, 1);
        std::vector<std::string> lines;
        ASSERT_TRUE(fn.Compare_Para_MWorker(bs, ts, lines)) << fn.Get_Last_Error();
        EXPECT_EQ(body(lines), (std::vector<std::string>{"P1.003 : the target does not exist!", "", equal,
                                                          shorter.ModuleList[0]->Get_Group_Caption_By_GID(2) +
                                                              " doesn't exist in the base worker!"}));
        EXPECT_EQ(b(1, 3)->Get_UI_OP(), 0x8008);
        EXPECT_EQ(b(1, 2)->Get_UI_OP(), 0x8001);
    }
    // Every base axis against a target that lacks station 2.
    {
        CParaM_Worker all_base, all_target;
        make_set(all_base, {1, 2, 3});
        make_set(all_target, {3, 1});
        all_target.Get_Para_By_GPID(3, 0, 2)->Set_Value_Raw(9, 0);
        ST_PARA_CMP_OPT bs = side(all_base, -1, 1), ts = side(all_target, 99, 1);
        std::vector<std::string> lines;
        ASSERT_TRUE(fn.Compare_Para_MWorker(bs, ts, lines)) << fn.Get_Last_Error();
        EXPECT_EQ(body(lines), (std::vector<std::string>{"Compare Axis=1......", "", equal, "Compare Axis=2......",
                                                          "   the compared target is null!", "Compare Axis=3......",
                                                          "P0.002 :  3002  <==>  9"}));
        EXPECT_EQ(all_base.Get_Para_By_GPID(3, 0, 2)->Get_UI_OP(), 0x8111);
        EXPECT_EQ(all_base.Get_Para_By_GPID(2, 0, 2)->Get_UI_OP(), 0);
    }
    // A chosen target axis that does not exist: every visible base parameter is missing.
    {
        ST_PARA_CMP_OPT bs = side(base, 0, 1), ts = side(target, 5, 1);
        std::vector<std::string> lines;
        ASSERT_TRUE(fn.Compare_Para_MWorker(bs, ts, lines)) << fn.Get_Last_Error();
        const auto got = body(lines);
        ASSERT_EQ(got.size(), 3u + 4u + 1u + 2u);
        EXPECT_EQ(got.front(), "P0.000 : the target does not exist!");
        EXPECT_EQ(got[7], "H1.000 : the target does not exist!");
        EXPECT_EQ(got.back(), equal);
        EXPECT_EQ(b(-1, 0)->Get_UI_OP(), 0x8008);
    }
    // A chosen base axis the base lacks: said in the report, not a failure.
    {
        ST_PARA_CMP_OPT bs = side(base, 4, 1), ts = side(target, 0, 1);
        std::vector<std::string> lines;
        EXPECT_TRUE(fn.Compare_Para_MWorker(bs, ts, lines)) << fn.Get_Last_Error();
        EXPECT_EQ(body(lines), std::vector<std::string>{"   the compared base is null!"});
    }
    // A file that does not load: the failure names the side.
    {
        ST_PARA_CMP_OPT bs = side(base, 0, 1), ts = side(target, 0, 1);
        ts.nSrcType = 3;
        ts.sFileName = (temp_root() / "no such file.par").string();
        std::vector<std::string> lines;
        EXPECT_FALSE(fn.Compare_Para_MWorker(bs, ts, lines));
        EXPECT_EQ(fn.Get_Last_Error().rfind("Loading the file for the target failed!", 0), 0u) << fn.Get_Last_Error();
        EXPECT_EQ(lines.size(), 3u);
    }
}

class CompareMulti : public Compare {
protected:
    void SetUp() override
    {
        Compare::SetUp();
        opt.Source.pDevice = &dev;
        opt.Source.pWorker = &base;
        opt.Target.pWorker = &target;
    }
    ~CompareMulti() override
    {
        // The sides do not own the caller's sets; a set a side made itself it frees.
        for (ST_PARM_CMP_OPT_DS* s : {&opt.Source, &opt.Target})
            if (!s->bOwnWorker) s->pWorker = nullptr;
    }
    CPARM_CMP_MA_OPT opt;
};

const std::string kDashes(72, '-');

TEST_F(CompareMulti, PairsByPositionWithCountsMarksAndProgress)
{
    base.Free_MUnit_List();
    target.Free_MUnit_List();
    add_unit(base, spec_at(1));
    add_unit(base, spec_at(2));
    Unit_Spec longer = spec_at(7);
    longer.normal = {3, 6};
    add_unit(target, longer);
    add_unit(target, spec_at(1));
    // Source axis 1 against target axis 7: P0.002 differs by value (7002 against 1002).
    opt.Source.AxisList = {1, 2, 3};
    opt.Target.AxisList = {7, 4, 1, 8};
    opt.Target.nValueType = 2;
    target.Get_Para_By_GPID(7, 1, 0)->Set_Value_Raw(5, 0);   // a value; the target side compares defaults
    base.Get_Para_By_GPID(1, 0, 2)->Set_Value_Raw(7002, 0);
    target.Get_Para_By_GPID(7, 0, 2)->Set_UI_OP(0x42);
    opt.ResultList = {"old"};
    ASSERT_TRUE(fn.Compare_Para_By_DS(opt)) << fn.Get_Last_Error();
    const std::vector<std::string> want{
        "=== start comparing ===",
        kDashes,
        "   Comaring Axis[1] Current values  VS Axis[7] Default values  ......",
        "P0.000 :  1000  <==>  7000",
        "P0.001 :  1001  <==>  7001",
        "P1.000 :  1100  <==>  7100",
        "P1.001 :  1101  <==>  7101",
        "P1.002 :  1102  <==>  7102",
        "P1.003 :  1103  <==>  7103",
        "Para(1, 4) ~ Para(1, 5) don't exist in the source!",
        "H1.000 :  900  <==>  6900",
        "compared result: same size=1, different size=7, total=8",
        kDashes,
        "   Comaring Axis[2] Current values  VS Axis[4] Default values  ......",
        "Axis[4] doesn't exist in the target!",
        kDashes,
        "   Comaring Axis[3] Current values  VS Axis[1] Default values  ......",
        "Axis[3] doesn't exist in the source!",
    };
    EXPECT_EQ(opt.ResultList, want);
    EXPECT_EQ(notes, (std::vector<int32_t>{0, 60, 60, 73, 86, 100}));
    EXPECT_EQ(base.Get_Para_By_GPID(1, 0, 2)->Get_UI_OP(), 0x8001);
    EXPECT_EQ(base.Get_Para_By_GPID(1, 0, 1)->Get_UI_OP(), 0x8101);
    EXPECT_EQ(base.Get_Para_By_GPID(1, -2, 0)->Get_UI_OP(), 0);   // hidden by the device
    EXPECT_EQ(base.Get_Para_By_GPID(2, 0, 0)->Get_UI_OP(), 0);    // its pair had no target
    EXPECT_EQ(target.Get_Para_By_GPID(7, 0, 2)->Get_UI_OP(), 0x42);
}

TEST_F(CompareMulti, EqualSetsMissingGroupsAndParameters)
{
    // The source's P1 has no items; the target lacks H1 and has a third normal group.
    base.Free_MUnit_List();
    target.Free_MUnit_List();
    Unit_Spec s = spec_at(0);
    s.normal = {3, 0};
    add_unit(base, s);
    Unit_Spec t3 = spec_at(0);
    t3.normal = {2, 4, 1};
    t3.negative = {};
    add_unit(target, t3);
    opt.Source.AxisList = {0};
    opt.Target.AxisList = {0};
    ASSERT_TRUE(fn.Compare_Para_By_DS(opt)) << fn.Get_Last_Error();
    const std::vector<std::string> want{
        "=== start comparing ===",
        kDashes,
        "   Comaring Axis[0] Current values  VS Axis[0] Current values  ......",
        "P0.002 does not exist in the target!",
        "GID[1] doesn't exist in the source parameters!",
        "Group[-1] doesn't exist in the target parameters!",
        target.ModuleList[0]->Get_Group_Caption_By_GID(1) + " doesn't exist in the source!",
        target.ModuleList[0]->Get_Group_Caption_By_GID(2) + " doesn't exist in the source!",
        "compared result: same size=2, different size=0, total=3",
        "",
        "All Parameters are Equal !",
    };
    EXPECT_EQ(opt.ResultList, want);
    EXPECT_EQ(b(0, 0)->Get_UI_OP(), 0x8001);
    EXPECT_EQ(b(0, 2)->Get_UI_OP(), 0x8008);
}

TEST_F(CompareMulti, EmptyListsShortTargetsAndOfflineDrives)
{
    ASSERT_TRUE(fn.Compare_Para_By_DS(opt)) << fn.Get_Last_Error();
    EXPECT_EQ(opt.ResultList, std::vector<std::string>{"=== start comparing ==="});
    EXPECT_EQ(notes, (std::vector<int32_t>{0, 60, 100}));

    opt.Source.AxisList = {0, 1};
    opt.Target.AxisList = {0};
    opt.ResultList = {"kept"};
    EXPECT_FALSE(fn.Compare_Para_By_DS(opt));
    EXPECT_EQ(fn.Get_Last_Error(), "The target axis list is shorter than the source axis list!");
    EXPECT_EQ(opt.ResultList, std::vector<std::string>{"kept"});

    opt.Target.AxisList = {0, 1};
    opt.Target.nSrcType = 2;
    opt.Target.pDevice = &dev;   // no link
    EXPECT_FALSE(fn.Compare_Para_By_DS(opt));
    EXPECT_EQ(fn.Get_Last_Error(), "It's offline!");
    EXPECT_EQ(opt.Target.pWorker, &target);

    opt.Target.nSrcType = 3;
    opt.Target.sFileName = (temp_root() / "none.par").string();
    EXPECT_FALSE(fn.Compare_Para_By_DS(opt));
    EXPECT_EQ(fn.Get_Last_Error().rfind("Failed to load from file: ", 0), 0u) << fn.Get_Last_Error();
    // The side now owns a fresh data set of its own.
    EXPECT_TRUE(opt.Target.bOwnWorker);
    EXPECT_NE(opt.Target.pWorker, &target);
}

} // namespace
