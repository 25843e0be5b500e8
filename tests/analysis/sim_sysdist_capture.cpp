// The analysis' scope capture against the simulated Vel drive's scope on the streaming
// serial link (a pseudo-terminal): the channel set-up of 504, the start with the active
// line's run code, the channel queues filled with the drive's 32-bit pairs, the stop
// that takes decoder and queues away from the link, and a refused stop.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CQueue_Short.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_spec_factory.h"
#include "analysis/CSysDist_Worker.h"
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/analysis/analysis_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kPort = 963;
constexpr int kQueue = 60000;

class SysDistCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
        }
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kPort, drive.path()));
        dev.SetDevInf(dev.DevInf);
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        scope->start();
        worker = std::make_unique<CSysDist_Worker>();
        worker->Set_Device(&dev);
        worker->Set_Axis(0);
        ASSERT_TRUE(worker->Read_Check_Dev_FW_Support()) << worker->strErrMsg;
        worker->BodeA.devInf = worker->DevInf;
        worker->BodeA.nScpRateType = 0;
    }
    void TearDown() override
    {
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (scope) scope->stop();
        scope.reset();
        worker.reset();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }
    // The P3-08 values the drive took since the log was cleared.
    std::vector<int32_t> p308_writes()
    {
        std::vector<int32_t> out;
        const int reg = dev.Get_Para_Addr(0, 3, 8).reg;
        for (const auto& r : drive.requests())
            if (auto w = worker_rig::write_of(r); w && w->reg == reg) out.push_back(w->value);
        return out;
    }
    // Takes the link's data notices until channel 0 holds n samples.
    void wait_samples(int n)
    {
        const CQueue_Short& q = *worker->ScpWorker_SysDist.Get_CH(0)->DataQue;
        while (q.nCount.load() < n) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 5000)) << "no data notice";
        }
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    platform::QueueTarget target;
    std::unique_ptr<CSysDist_Worker> worker;   // before the device goes
};

TEST_F(SysDistCapture, SweepSignalsArriveAsPairedChannelsUntilTheStop)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Scope_Setup_CH(4, kQueue)) << w.strErrMsg;
    EXPECT_EQ(w.ScpWorker_SysDist.ScpType, 504);
    ASSERT_TRUE(w.Assign_Scp_HWND_MSG(target.handle(), WM_COMM_SCOPE_MSG));
    drive.clear_log();
    ASSERT_TRUE(w.Scope_To_Run()) << w.strErrMsg;
    EXPECT_TRUE(w.bScopeRunning);
    EXPECT_EQ(dev.Get_Comm()->nNotifyCnt.load(), 256);
    EXPECT_EQ(w.BodeA.nCH1_idx, 0x7A);
    EXPECT_EQ(w.BodeA.nCH2_idx, 0x79);
    ASSERT_NO_FATAL_FAILURE(wait_samples(3000));
    ASSERT_TRUE(w.Scope_To_Stop()) << w.strErrMsg;
    EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), nullptr);
    EXPECT_EQ(p308_writes(), (std::vector<int32_t>{5, 0}));
    ASSERT_TRUE(scope->wait_idle());

    // Channel 0 carries the drive's 32-bit value of the first signal's selector, channel
    // 1 that of the second, sample after sample from the first kept packet on.
    const std::vector<int32_t> sel = scope->selector_values();
    ASSERT_GE(sel.size(), 4u);
    EXPECT_EQ(sel[0], sel[1]);
    EXPECT_EQ(sel[2], sel[3]);
    EXPECT_NE(sel[0], sel[2]);
    const CQueue_Short& q0 = *w.ScpWorker_SysDist.Get_CH(0)->DataQue;
    const CQueue_Short& q1 = *w.ScpWorker_SysDist.Get_CH(1)->DataQue;
    const int n = q0.nCount.load();
    ASSERT_GE(n, 3000);
    ASSERT_EQ(q1.nCount.load(), n);
    double v0 = 0;
    uint8_t tag = 0;
    q0.Get_At(0, v0, tag);
    int64_t first = -1;
    for (int64_t k = 0; k < 4096 && first < 0; ++k)
        if (double(sim::serial_scope_long(sel[0], k)) == v0) first = k;
    ASSERT_GE(first, 0) << "channel 0 does not start on a drive sample";
    int wrong = 0;
    for (int i = 0; i < n; ++i) {
        double a = 0, b = 0;
        q0.Get_At(i, a, tag);
        q1.Get_At(i, b, tag);
        if ((a != double(sim::serial_scope_long(sel[0], first + i)) ||
             b != double(sim::serial_scope_long(sel[2], first + i))) && wrong++ < 3)
            ADD_FAILURE() << "sample " << i << ": " << a << ", " << b;
    }
    EXPECT_EQ(wrong, 0);
    // Nothing loads the queues after the stop.
    EXPECT_EQ(q0.nCount.load(), n);
}

TEST_F(SysDistCapture, RefusedStopFailsWithTheDriveTextAndStillUnbinds)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Scope_Setup_CH(4, kQueue)) << w.strErrMsg;
    ASSERT_TRUE(w.Assign_Scp_HWND_MSG(target.handle(), WM_COMM_SCOPE_MSG));
    ASSERT_TRUE(w.Scope_To_Run()) << w.strErrMsg;
    drive.inject({sim::Fault::Refuse_Write, 1, 0, 3, 3, 8});
    EXPECT_FALSE(w.Scope_To_Stop());
    EXPECT_EQ(w.strErrMsg, "[Error]:Stop scope running failed! :" + dev.Get_Last_Error());
    EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), nullptr);
    dev.CMD_write_scope_run_cmd(0, 0);
}

TEST_F(SysDistCapture, RefusedRunCommandLeavesTheCaptureStopped)
{
    CSysDist_Worker& w = *worker;
    ASSERT_TRUE(w.Scope_Setup_CH(4, kQueue)) << w.strErrMsg;
    drive.inject({sim::Fault::Refuse_Write, 1, 0, 3, 3, 8});
    EXPECT_FALSE(w.Scope_To_Run());
    EXPECT_EQ(w.strErrMsg.rfind("Write P3-08 CMD failed!: ", 0), 0u) << w.strErrMsg;
    EXPECT_FALSE(w.bScopeRunning);
}

} // namespace
