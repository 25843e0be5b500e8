// The option records of the compare, convert and copy actions: which data sets each record
// owns and deletes (the sanitizer build reports a leak or a second delete), the fresh data
// set of a multi-axis side, the copy of a conversion and the unit lookups of a copy pair.
#include "param/ParaM_Action_Options.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "param_worker_util.h"

#include <memory>
#include <type_traits>

using namespace param_test;

static_assert(!std::is_copy_constructible_v<CPARA_CMP_SET>);
static_assert(!std::is_copy_constructible_v<ST_PARM_CMP_OPT_DS>);
static_assert(!std::is_copy_constructible_v<CPARM_CMP_MA_OPT>);
static_assert(!std::is_copy_constructible_v<ST_PARA_CVT_OPT>);

TEST(Param_Options, TheCompareSetOwnsOnlyItsOwnDataSet)
{
    auto editor = std::make_unique<CParaM_Worker>();
    add_unit(*editor, {.station = 0});
    {
        CPARA_CMP_SET set;
        ASSERT_NE(set.pOwn_Worker, nullptr);
        EXPECT_EQ(set.stTarget.pWorker, set.pOwn_Worker);
        EXPECT_EQ(set.stBase.pWorker, nullptr);
        EXPECT_EQ(set.pOwn_Worker->Get_MUnit_Count(), 0);
        EXPECT_EQ(std::tuple(set.stBase.nSrcType, set.stBase.nAxis, set.stBase.nValueType), std::tuple(0, 0, 0));
        // The editor's third choice: the work area's defaults on both sides.
        set.stBase.pWorker = editor.get();
        set.stTarget.pWorker = editor.get();
        set.lstResult = {"line"};
    }
    // The editor's data set outlived the record.
    EXPECT_EQ(editor->Get_MUnit_Count(), 1);
    EXPECT_NE(editor->Get_Para_By_GPID(0, 0, 1), nullptr);
}

TEST(Param_Options, AMultiAxisSideDeletesOnlyWhatItOwns)
{
    CParaM_Worker foreign;
    add_unit(foreign, {.station = 3});
    {
        ST_PARM_CMP_OPT_DS side;
        EXPECT_FALSE(side.bOwnWorker);
        EXPECT_EQ(side.pWorker, nullptr);
        side.pWorker = &foreign;
        ASSERT_TRUE(side.Create_ParaM_Worker_Obj());
        EXPECT_TRUE(side.bOwnWorker);
        ASSERT_NE(side.pWorker, &foreign);
        EXPECT_EQ(side.pWorker->Get_MUnit_Count(), 0);
        // Called again, it deletes the data set it made before.
        add_unit(*side.pWorker, {.station = 1});
        ASSERT_TRUE(side.Create_ParaM_Worker_Obj());
        EXPECT_EQ(side.pWorker->Get_MUnit_Count(), 0);
    }
    EXPECT_EQ(foreign.Get_MUnit_Count(), 1);
    {
        // A side that refers to a data set it does not own leaves it alone when it goes.
        CPARM_CMP_MA_OPT opt;
        opt.Source.pWorker = &foreign;
        opt.Target.Create_ParaM_Worker_Obj();
        opt.Source.AxisList = {3};
        opt.Target.AxisList = {0};
    }
    EXPECT_EQ(foreign.Get_MUnit_Count(), 1);
}

TEST(Param_Options, CopyFromGivesEachConversionItsOwnTarget)
{
    CParaM_Worker source;
    DEVICE_MODULE drive;
    DEVICE_MODULE* device = &drive;
    ST_PARA_CVT_OPT copy;
    CParaM_Worker* own_target = copy.pTargetWorker;
    {
        ST_PARA_CVT_OPT done;
        ASSERT_NE(done.pTargetWorker, nullptr);
        done.nCfgSrc = 2;
        done.bUpgrade = 1;
        done.nUpgradeType = -201;
        done.pSourceWorker = &source;
        done.pDevice = device;
        add_unit(*done.pTargetWorker, {.station = 4});
        done.pTargetWorker->nParaLoadSrc = 4;
        EXPECT_TRUE(copy.Copy_From(done));
        EXPECT_EQ(copy.pTargetWorker, own_target);
        EXPECT_TRUE(copy.pTargetWorker->Check_Is_Content_Same(*done.pTargetWorker));
        // A record copied from itself keeps what it has.
        EXPECT_TRUE(copy.Copy_From(copy));
    }
    EXPECT_EQ(std::tuple(copy.nCfgSrc, copy.bUpgrade, copy.nUpgradeType), std::tuple(2, 1, -201));
    EXPECT_EQ(copy.pSourceWorker, &source);
    EXPECT_EQ(copy.pDevice, device);
    // The finished conversion is gone; its copy is whole.
    EXPECT_EQ(copy.pTargetWorker->Get_MUnit_Count(), 1);
    EXPECT_EQ(copy.pTargetWorker->Get_Para_By_GPID(4, 0, 2)->Get_Value(), 4002);

    // The prompt record of a conversion is a conversion record that owns its target too.
    ST_PARA_CVT_OPT_II prompt;
    EXPECT_NE(prompt.pTargetWorker, nullptr);
}

// The record a conversion's report and its value prompts get for each parameter refers to
// the conversion's data sets and leaves them whole when it goes (the sanitizer build
// reports the conversion's target deleted twice, or the record's own one leaked).
TEST(Param_Options, AParameterRecordRefersToTheConversionsSetsAndLeavesThem)
{
    CParaM_Worker source;
    DEVICE_MODULE drive;
    ST_PARA_CVT_OPT cvt;
    cvt.nCfgSrc = 1;
    cvt.bUpgrade = 1;
    cvt.nUpgradeType = 7;
    cvt.pSourceWorker = &source;
    cvt.pDevice = &drive;
    add_unit(source, {.station = 0});
    add_unit(*cvt.pTargetWorker, {.station = 0});
    CParaM_Worker* const target = cvt.pTargetWorker;
    CParaM_Item* const old_item = source.Get_Para_By_GPID(0, 0, 2);
    CParaM_Item* const new_item = target->Get_Para_By_GPID(0, 0, 2);
    {
        Para_Cvt_Item_Record record(cvt);
        ST_PARA_CVT_OPT_II& rec = record.For(old_item, new_item);
        EXPECT_EQ(std::tuple(rec.nCfgSrc, rec.bUpgrade, rec.nUpgradeType), std::tuple(1, 1, 7));
        EXPECT_EQ(rec.pSourceWorker, &source);
        EXPECT_EQ(rec.pTargetWorker, target);
        EXPECT_EQ(rec.pDevice, &drive);
        EXPECT_EQ(std::tuple(rec.pSrcItem, rec.pDstItem), std::tuple(old_item, new_item));
        // The next parameter takes the same record.
        EXPECT_EQ(&record.For(nullptr, nullptr), &rec);
        EXPECT_EQ(std::tuple(rec.pSrcItem, rec.pDstItem), std::tuple(nullptr, nullptr));
    }
    ASSERT_EQ(cvt.pTargetWorker, target);
    EXPECT_EQ(target->Get_MUnit_Count(), 1);
    EXPECT_EQ(target->Get_Para_By_GPID(0, 0, 2), new_item);
}

TEST(Param_Options, CopyPairsFindTheirUnitsByStation)
{
    CParaM_Worker from, to;
    auto* s1 = add_unit(from, {.station = 1});
    auto* t2 = add_unit(to, {.station = 2});
    CPARAM_COPY_AXIS_OPT opt;
    opt.PairList = {{1, 2, {0}}, {5, 9, {0}}, {-3, -3, {}}};
    EXPECT_EQ(opt.Get_Source_MUnit(0), nullptr);   // no data sets yet
    opt.pSourceWorker = &from;
    opt.pTargetWorker = &to;
    const struct {
        int32_t n;
        CParaM_MUnit *source, *target;
    } rows[] = {{0, s1, t2}, {1, nullptr, nullptr}, {2, nullptr, nullptr}, {-1, nullptr, nullptr}, {3, nullptr, nullptr}};
    for (const auto& r : rows) {
        EXPECT_EQ(opt.Get_Source_MUnit(r.n), r.source) << r.n;
        EXPECT_EQ(opt.Get_Target_MUnit(r.n), r.target) << r.n;
    }
    opt.pTargetWorker = nullptr;
    EXPECT_EQ(opt.Get_Target_MUnit(0), nullptr);
    EXPECT_EQ(opt.Get_Source_MUnit(0), s1);
}
