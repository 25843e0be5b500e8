// Copying parameter values between axes of data sets in memory (no drive): the marks and
// modified flags, the pairs that are left out, and the stops; the option records' checks.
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

#include <string>
#include <vector>

using namespace param_test;

namespace {

TEST(CopyOptions, ReadyNeedsBothUnitsGroupsAndADeviceToWrite)
{
    CParaM_Worker ds;
    CParaM_MUnit unit(&ds);
    DEVICE_MODULE dev;
    struct Case {
        bool write, device, source, target;
        std::vector<int32_t> gids;
        bool ready;
    } cases[] = {
        {false, false, true, true, {1}, true},   {true, true, true, true, {1, -3}, true},
        {true, false, true, true, {1}, false},   {false, false, false, true, {1}, false},
        {false, true, true, false, {1}, false},  {false, true, true, true, {}, false},
    };
    for (const auto& c : cases) {
        CPARAM_COPY_MUNIT_OPT o;
        o.bWriteToDrive = c.write;
        o.pDevice = c.device ? &dev : nullptr;
        o.pSourceMUnit = c.source ? &unit : nullptr;
        o.pTargetMUnit = c.target ? &unit : nullptr;
        o.GIDList = c.gids;
        EXPECT_EQ(o.Is_Ready(), c.ready) << c.write << c.device << c.source << c.target << c.gids.size();
    }
    CPARAM_COPY_AXIS_OPT::CPY_PAIR_ST pair;
    pair.GIDList = {2, -3};
    std::vector<int32_t> list{9, 9, 9};
    EXPECT_TRUE(pair.Get_GID_List(list));
    EXPECT_EQ(list, (std::vector<int32_t>{2, -3}));
}

class Copy : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        for (int32_t st : {1, 2}) {
            Unit_Spec s;
            s.station = st;
            s.normal = {3, 4};
            s.negative = {1, 1, 2};
            add_unit(source, s);
            add_unit(target, s);
        }
        // P1.001 of station 2 is read-only in the target.
        target.Get_Para_By_GPID(2, 1, 1)->sConfig[7] = 0x0004;
        opt.pSourceWorker = &source;
        opt.pTargetWorker = &target;
    }
    CParaM_Item* t(int32_t st, int32_t gid, int32_t pid) { return target.Get_Para_By_GPID(st, gid, pid); }

    testsupport::Recording_Ui ui;
    CParaM_Worker source, target;
    CParaM_Function fn;
    CPARAM_COPY_AXIS_OPT opt;
};

TEST_F(Copy, WithoutWritingEveryCopiedParameterIsMarkedAndModified)
{
    // Station 1's P1 and PM into station 2; a pair left out; a group the source lacks.
    opt.PairList = {{1, 2, {1, -3, 5}}, {-3, 1, {0}}, {2, -3, {0}}};
    t(2, 0, 0)->Set_UI_OP(0x42);
    ASSERT_TRUE(fn.Copy_Paras_By_Axis_Opt(opt)) << fn.Get_Last_Error();
    EXPECT_TRUE(fn.FailedList.empty());
    for (int32_t p = 0; p < 4; ++p) {
        CParaM_Item* it = t(2, 1, p);
        if (p == 1) {
            EXPECT_EQ(it->Get_UI_OP(), 3);
            EXPECT_EQ(it->Get_Value_Int(), 2101);
            EXPECT_FALSE(it->Is_Modified());
        } else {
            EXPECT_EQ(it->Get_UI_OP(), 0x1003) << p;
            EXPECT_EQ(it->Get_Value_Int(), 1100 + p) << p;
            EXPECT_TRUE(it->Is_Modified()) << p;
        }
    }
    EXPECT_EQ(t(2, -3, 1)->Get_Value_Int(), 1000 - 300 + 1);
    EXPECT_EQ(t(2, -3, 1)->Get_UI_OP(), 0x1003);
    EXPECT_EQ(t(2, 0, 0)->Get_UI_OP(), 0x42);   // not listed: untouched
    EXPECT_EQ(t(2, 0, 0)->Get_Value_Int(), 2000);
    EXPECT_EQ(t(1, 0, 0)->Get_UI_OP(), 0);     // the left-out pairs
}

TEST_F(Copy, StopsAndTheirTexts)
{
    CParaM_Worker shorter;
    Unit_Spec s;
    s.station = 2;
    s.normal = {3, 2};
    add_unit(shorter, s);
    struct Case {
        const char* what;
        std::vector<CPARAM_COPY_AXIS_OPT::CPY_PAIR_ST> pairs;
        bool shorter_target;
        std::string error;
    } cases[] = {
        {"empty group list", {{1, 2, {}}}, false, "Copy options is not ready!"},
        {"no source unit", {{7, 2, {0}}}, false, "Copy options is not ready!"},
        {"no target unit", {{1, 7, {0}}}, false, "The target PamaM Unit does not exist!"},
        {"target lacks a parameter", {{1, 2, {0, 1}}}, true, "The target parameter UNIT is not found! at Para(1,2)"},
    };
    for (const auto& c : cases) {
        opt.PairList = c.pairs;
        opt.pTargetWorker = c.shorter_target ? &shorter : &target;
        EXPECT_FALSE(fn.Copy_Paras_By_Axis_Opt(opt)) << c.what;
        EXPECT_EQ(fn.Get_Last_Error(), c.error) << c.what;
    }
    // The parameters before the stop are copied; the stop is listed for the caller.
    EXPECT_EQ(shorter.Get_Para_By_GPID(2, 1, 1)->Get_Value_Int(), 1101);
    EXPECT_EQ(shorter.Get_Para_By_GPID(2, 1, 1)->Get_UI_OP(), 0x1003);
    EXPECT_EQ(fn.FailedList.back(), "The target parameter UNIT is not found! at Para(1,2)");
}

} // namespace
