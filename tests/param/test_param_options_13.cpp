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
