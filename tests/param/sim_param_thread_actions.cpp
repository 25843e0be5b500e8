// The parameter worker thread's write, compare, convert and copy actions against the
// simulated drive: a set read from the drive by the thread itself, then each action run
// on it, with the messages it posts (start, progress, success, end) and what it left.
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/ParaM_Action_Options.h"
#include "param_thread_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace param_test;

namespace {

class ParamThreadActions : public Thread_Fixture {
protected:
    void SetUp() override
    {
        Thread_Fixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(shape(run(CParaM_Thread::ACT_READ_WHOLE, &ds)),
                  action_shape(CParaM_Thread::ACT_READ_WHOLE, PARA_MSG_SUCCESS, true))
            << last_outputs().sErrMsg;
        ASSERT_EQ(ds.Get_MUnit_Count(), 1);
        unit = ds.Get_MUnit_By_Index(0);
        station = unit->nStationID;
    }
    int32_t drive_value(int gid, int index)
    {
        int32_t v = 0;
        with_drive([&](sim::Drive_Model& m) { v = sim::axis_param(m, 1, 0, gid, index); });
        return v;
    }
    // Runs the action and checks that it succeeded, with progress notes to its window when
    // the operation sends them (the copy sends none); returns the positions noted.
    std::vector<int64_t> expect_success(int32_t code, CParaM_Worker* set, bool progress = true)
    {
        std::vector<int64_t> positions;
        EXPECT_EQ(shape(run(code, set), &positions), action_shape(code, PARA_MSG_SUCCESS, progress))
            << code << ": " << last_outputs().sErrMsg;
        for (int64_t p : positions) EXPECT_GE(p, 0) << code;
        return positions;
    }

    CParaM_MUnit* unit = nullptr;
    int32_t station = 0;
};

TEST_F(ParamThreadActions, WriteKindsSendTheSetToTheDrive)
{
    // P1.037 changed in the set and marked: every kind that covers group 1 sends it.
    struct Case {
        int32_t code;
        bool sends_p1;
    };
    const Case cases[] = {
        {CParaM_Thread::ACT_WRITE_MODIFIED, true},
        {CParaM_Thread::ACT_WRITE_ALL, true},
        {CParaM_Thread::ACT_WRITE_PM, false},
        {CParaM_Thread::ACT_WRITE_NORMAL, true},
    };
    th->Set_Write_Opt({station});
    int32_t value = 1234;
    for (const Case& c : cases) {
        const int32_t before = drive_value(1, 37);
        CParaM_Item* item = unit->Get_Para_By_GPID(1, 37);
        ASSERT_NE(item, nullptr);
        item->Set_Value_Raw(++value, 0);
        item->Set_Modified(true);
        // Parameters sent ahead of their group add a step each, so the notes may pass 100
        // before the last one sets it.
        const auto positions = expect_success(c.code, &ds);
        ASSERT_FALSE(positions.empty()) << c.code;
        EXPECT_EQ(positions.back(), 100) << c.code;
        EXPECT_EQ(drive_value(1, 37), c.sends_p1 ? value : before) << c.code;
        EXPECT_TRUE(last_outputs().FailedList.empty()) << c.code;
        // The progress window is cleared after a write.
        EXPECT_EQ(th->ParaFunction.nNotifyMode, 0) << c.code;
    }
}

TEST_F(ParamThreadActions, SingleAxisCompareWithTheDrive)
{
    CPARA_CMP_SET set;
    set.stBase.nSrcType = 1;
    set.stBase.nAxis = -1;
    set.stBase.nValueType = 1;
    set.stBase.pWorker = &ds;
    set.stBase.pDevice = &dev;
    set.stTarget.nSrcType = 2;
    set.stTarget.nAxis = station;
    set.stTarget.nValueType = 1;
    set.stTarget.pDevice = &dev;
    ASSERT_TRUE(th->Set_Cmp_Opt(&set));
    expect_success(CParaM_Thread::ACT_COMPARE_SA, &ds);
    EXPECT_FALSE(set.lstResult.empty());
    EXPECT_EQ(th->ParaFunction.nNotifyMode, 0);
}

TEST_F(ParamThreadActions, ConvertToTheSameModel)
{
    ST_PARA_CVT_OPT cvt;
    cvt.pSourceWorker = &ds;
    cvt.pDevice = &dev;
    cvt.nCfgSrc = 2;   // the database, else the drive
    cvt.pTargetWorker->DevInf = ds.DevInf;
    ASSERT_TRUE(cvt.pTargetWorker->Create_Para_MUnit_For_Singleton());
    ASSERT_TRUE(th->Set_Cvt_Opt(&cvt));
    // The conversion does not set the window itself: the read by option before it leaves
    // it set.
    th->ReadOpt.pDevice = &dev;
    th->ReadOpt.pWorker = &ds;
    th->ReadOpt.nReadType = CPARAM_READ_OPT::READ_GROUPS;
    th->ReadOpt.AxisList = {station};
    th->ReadOpt.GIDList = {0};
    expect_success(CParaM_Thread::ACT_READ_BY_OPTION, &ds);
    expect_success(CParaM_Thread::ACT_CONVERT, &ds);
    EXPECT_EQ(cvt.pTargetWorker->nParaLoadSrc, 4);
    ASSERT_EQ(cvt.pTargetWorker->Get_MUnit_Count(), 1);
    EXPECT_EQ(cvt.pTargetWorker->Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 37)->Get_Value_Raw(),
              unit->Get_Para_By_GPID(1, 37)->Get_Value_Raw());
}

TEST_F(ParamThreadActions, MultiAxisCompareWithTheDriveThenCopy)
{
    th->CmpMaOpt.Source.nSrcType = 0;   // the set as it is
    th->CmpMaOpt.Source.pWorker = &ds;
    th->CmpMaOpt.Source.pDevice = &dev;
    th->CmpMaOpt.Source.AxisList = {station};
    th->CmpMaOpt.Target.nSrcType = 2;
    th->CmpMaOpt.Target.pDevice = &dev;
    th->CmpMaOpt.Target.AxisList = {station};
    ASSERT_TRUE(th->CmpMaOpt.Target.Create_ParaM_Worker_Obj());
    expect_success(CParaM_Thread::ACT_COMPARE_MA, &ds);
    const auto compared = last_outputs();
    EXPECT_EQ(compared.action, CParaM_Thread::ACT_COMPARE_MA);
    EXPECT_FALSE(compared.ResultList.empty());
    EXPECT_EQ(compared.ResultList, th->CmpMaOpt.ResultList);
    EXPECT_EQ(th->ParaFunction.nNotifyMode, 1);   // left set

    // The copy, which sets no window of its own, runs after the compare left it set.
    CParaM_Worker target;
    ASSERT_TRUE(target.Copy_Whole(ds));
    CParaM_Item* item = unit->Get_Para_By_GPID(1, 37);
    item->Set_Value_Raw(4321, 0);
    th->CopyAxisOpt.pSourceWorker = &ds;
    th->CopyAxisOpt.pTargetWorker = &target;
    th->CopyAxisOpt.pDevice = &dev;
    th->CopyAxisOpt.bWriteToDrive = false;
    th->CopyAxisOpt.PairList = {{station, station, {1}}};
    expect_success(CParaM_Thread::ACT_COPY_BY_AXIS, &target, false);
    EXPECT_EQ(target.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 37)->Get_Value_Raw(), 4321);
    const auto copied = last_outputs();
    EXPECT_EQ(copied.action, CParaM_Thread::ACT_COPY_BY_AXIS);
    EXPECT_TRUE(copied.FailedList.empty());
}

} // namespace
