// End to end: a capture of the Vel drive's scope on the streaming serial link (link type 4
// on a pseudo-terminal), run by the capture controller as the scope window runs it: set-up
// for the device, one 32-bit pair, the default ranges, the start, the link's data messages
// each examined for the stop condition until it is reached, then the stop. Every expected
// sample comes from the simulated drive's word function, never from the link's loaders.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_spec_factory.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Test_Folders.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

constexpr int kPort = 962;
constexpr int kWidth = 650;

// The real clock for ticks and waits (the link's requests wait on it), with a wall time
// that stands still, so the stop's date-time is known.
class Fixed_Wall_Clock : public platform::Clock {
public:
    Fixed_Wall_Clock(platform::Clock& real, double wall) : real_(real), wall_(wall) {}
    uint32_t tick_count() override { return real_.tick_count(); }
    void sleep_ms(uint32_t ms) override { real_.sleep_ms(ms); }
    double wall_now() override { return wall_; }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return real_.wait_until_done(cv, lk, ms, done);
    }

private:
    platform::Clock& real_;
    const double wall_;
};

// 2024-05-06 at a time of day given in ms.
double at_ms_of_day(int64_t ms)
{
    double dt = 0.0;
    EXPECT_TRUE(platform::Encode_DateTime(2024, 5, 6, int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60),
                                          int(ms % 1000), dt));
    return dt;
}

class Capture_On_Serial_Link : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            // The drive offers the list of 503 and 504.
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
            // The unit parameters: gear ratio 10/4, 200 pulses a revolution.
            drive.model().set_param(1, 1, 44, 10);
            drive.model().set_param(1, 1, 45, 4);
            drive.model().set_param(1, -3, 4, 200);
        }
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kPort, drive.path()));
        // The model's tables (with its scope capability) for the identity read.
        dev.SetDevInf(dev.DevInf);
        ASSERT_EQ(dev.Scp_Spec_TypeID, 4);
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        scope->start();
    }
    void TearDown() override
    {
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (scope) scope->stop();
        scope.reset();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }

    // The word a slot's selector goes to (P0.004, P0.006, P0.005, P0.007, then the same
    // for P0.065 to P0.068).
    static int word_of(int slot)
    {
        static const int w[8] = {0, 2, 1, 3, 4, 6, 5, 7};
        return w[slot];
    }

    // The whole capture, from the set-up to the stop. The stop's wall time is `wall`.
    void run_capture(double wall)
    {
        ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
        ASSERT_EQ(w.ScpType, 503);
        ASSERT_EQ(w.TotChNo, 8);
        // Slot 0 is the low half of a 32-bit pair (slot 2 its high half); every slot
        // watches its own monitor.
        for (int i = 0; i < w.TotChNo; ++i) ASSERT_TRUE(w.Setup_CH_Setting(i, 0, 0, 0x11 + i, i == 0, false));
        // The position channels whose scale comes from the unit parameters.
        w.Get_CH(1)->CvtType = 1002;
        w.Get_CH(3)->CvtType = 2002;
        ASSERT_TRUE(w.SetCH_DefMaxMin(true)) << w.asLastErr;
        ASSERT_TRUE(w.SetCH_DefStartEnd()) << w.asLastErr;
        // Stop once slot 4 has shown a value it shows at sample 2000, and 300 samples on.
        w.StopCond.bEnable = true;
        w.StopCond.nSrcCH = 4;
        w.StopCond.nOp = 1;
        w.StopCond.dRawValue = sim::serial_scope_word(w.Get_CH(4)->Make_MonCmdRipe(503), 2000);
        w.StopCond.nLastPoints = 300;
        ASSERT_TRUE(dev.Set_Link_Receiver(target.handle(), WM_COMM_SCOPE_MSG));

        drive.clear_log();
        ASSERT_TRUE(w.Set_Scope_Run(kWidth)) << w.asLastErr;
        ASSERT_TRUE(w.Is_Scope_Running());
        bool reached = false;
        for (int k = 0; k < 100000 && !reached; ++k) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 5000)) << "no data message";
            if (m.msg == WM_COMM_SCOPE_MSG && m.wparam == COMM_SCOPE_SAMPLES)
                reached = w.Exam_Stop_Condtion(int32_t(m.lparam));
        }
        ASSERT_TRUE(reached);
        dev.Get_Comm()->Set_Scope_Run(0);
        // The link's receive thread may still be inside the clock after it is taken out
        // again, so the clock lives as long as the link.
        fixed = std::make_unique<Fixed_Wall_Clock>(platform::clock(), wall);
        testsupport::Clock_Scope fixed_in_use(*fixed);
        const bool closed = w.Close_ScpCmd();
        fixed_in_use.put_back();
        ASSERT_TRUE(closed) << w.asLastErr;
        ASSERT_TRUE(scope->wait_idle());
    }

    // The first sample in the queues: the link drops the stream's first three packets.
    static int64_t first_sample() { return 3 * int64_t(sim::serial_kind(13, false)->samples); }

    // The selector value of a slot's word as the drive took it at the start.
    int32_t selector_of(int slot) const { return scope->selector_values().at(size_t(word_of(slot))); }

    std::unique_ptr<Fixed_Wall_Clock> fixed;   // outlives the link (TearDown frees the link)
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    platform::QueueTarget target;
    CSCOPE_WORKER w;   // before the device goes
};

TEST_F(Capture_On_Serial_Link, StartCaptureAndStopOfScopeType503)
{
    const double wall = at_ms_of_day(12 * 3600000 + 10000);
    ASSERT_NO_FATAL_FAILURE(run_capture(wall));

    // The drive's writes: the selectors in slot order with the ripe codes, 5 ms apart by
    // the drive's clock, the run command, and the stop as a one-parameter block.
    using worker_rig::Write;
    // (Reading the motor group's PM.004 for the units writes P2.008 first; only the
    // selectors' group and P3.008 are the capture's.)
    const int p3_008 = dev.Get_Para_Addr(0, 3, 8).reg;
    std::vector<Write> got;
    for (const auto& r : drive.requests()) {
        const auto x = worker_rig::write_of(r);
        if (!x || (x->reg >= 256 && x->reg != p3_008)) continue;
        got.push_back(*x);
    }
    const int sel[8] = {4, 6, 5, 7, 65, 67, 66, 68};
    ASSERT_EQ(got.size(), 10u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[size_t(i)].reg, dev.Get_Para_Addr(0, 0, sel[i]).reg);
        EXPECT_EQ(got[size_t(i)].value, w.Get_CH(i)->nMonCmdRipe);
        if (i > 0) {
            EXPECT_GE(got[size_t(i)].rx_ms - got[size_t(i - 1)].rx_ms, 5);
        }
    }
    // The merge gave the pair's high half the low half's monitor.
    EXPECT_EQ(w.Get_CH(2)->nMonCmdRipe, w.Get_CH(0)->nMonCmdRipe);
    EXPECT_NE(w.Get_CH(1)->nMonCmdRipe, w.Get_CH(0)->nMonCmdRipe);
    EXPECT_EQ(got[8].reg, p3_008);
    EXPECT_EQ(got[8].value, 4);
    EXPECT_GE(got[8].rx_ms - got[7].rx_ms, 5);
    EXPECT_EQ(got[9].reg, p3_008);
    EXPECT_EQ(got[9].value, 0);
    EXPECT_EQ(got[9].words, 2);

    // The data: every 16-bit channel's queue holds the drive's words from the first
    // sample after the three dropped packets on, without a gap.
    const int n = w.Get_CH(1)->DataQue->nCount.load();
    EXPECT_GE(n, 2000 - int(first_sample()) + 300);
    for (int slot : {1, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(slot);
        const CQueue_Short& q = *w.Get_CH(slot)->DataQue;
        ASSERT_EQ(q.nCount.load(), n);
        const int32_t s = selector_of(slot);
        EXPECT_EQ(s, w.Get_CH(slot)->nMonCmdRipe);
        int wrong = 0;
        for (int i = 0; i < n; ++i) {
            double v = 0.0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            if (v != double(sim::serial_scope_word(s, first_sample() + i)) && wrong++ < 3)
                ADD_FAILURE() << "sample " << i << ": " << v;
        }
        EXPECT_EQ(wrong, 0);
    }

    // One notification size for the link, the decoder and the low-rate page:
    // 2 x (200,001 / 650) + 10.
    ASSERT_EQ(w.Get_CH(0)->nQueSize, 200001);
    EXPECT_EQ(w.nLowRateNotifySize, 624);
    EXPECT_EQ(dev.Get_Comm()->nNotifyCnt.load(), 624);
    EXPECT_EQ(w.pDecoder->nDataSize.load(), 624);

    // The position channels' scale from the drive's P1.044 / P1.045 and PM.004.
    EXPECT_DOUBLE_EQ(w.Get_CH(1)->Scaler, 10.0 / 4.0 * 200.0 / 1e6);
    EXPECT_DOUBLE_EQ(w.Get_CH(3)->Scaler, 200.0 / 1e6);

    // Sample 0's date-time: the stop's, less the base channel's (n - 1) samples at 10 kHz.
    EXPECT_EQ(w.dtPC_End, wall);
    ASSERT_EQ(w.Find_Base_CH(), w.Get_CH(0));
    ASSERT_EQ(w.Get_CH(0)->DataQue->nCount.load(), n);
    EXPECT_EQ(w.dtPC_TimeBase, at_ms_of_day(12 * 3600000 + 10000 - (n - 1) / 10));
    EXPECT_NE(w.dtPC_Start, 0.0);
}

TEST_F(Capture_On_Serial_Link, TheMergedPairReadsAsOne32BitValue)
{
    ASSERT_NO_FATAL_FAILURE(run_capture(at_ms_of_day(12 * 3600000)));
    const int32_t s = selector_of(0);
    ASSERT_EQ(s, selector_of(2));
    const CQueue_Short& q = *w.Get_CH(0)->DataQue;
    ASSERT_GT(q.nCount.load(), 0);
    int wrong = 0;
    for (int i = 0; i < q.nCount.load(); ++i) {
        double v = 0.0;
        uint8_t tag = 0;
        q.Get_At(i, v, tag);
        if (v != double(sim::serial_scope_long(s, first_sample() + i)) && wrong++ < 3)
            ADD_FAILURE() << "sample " << i << ": " << v;
    }
    EXPECT_EQ(wrong, 0);
}

// The serial stream's loaders read the link's gap filler packet by packet while the window
// changes it (the interpolation page): every change goes through the binding lock.
TEST_F(Capture_On_Serial_Link, GapFillingChangesWhileTheDriveStreams)
{
    // Lost packets all along, so the loaders fill gaps with what the settings say.
    scope->stop();
    for (int64_t k = 8; k < 4000; k += 5) scope->faults[k] = sim::Stream_Fault::Skip;
    scope->start();
    ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
    for (int i = 0; i < w.TotChNo; ++i) ASSERT_TRUE(w.Setup_CH_Setting(i, 0, 0, 0x11 + i, false, false));
    ASSERT_TRUE(w.SetCH_DefMaxMin(true)) << w.asLastErr;
    ASSERT_TRUE(w.SetCH_DefStartEnd()) << w.asLastErr;
    ASSERT_TRUE(dev.Set_Link_Receiver(target.handle(), WM_COMM_SCOPE_MSG));
    ASSERT_TRUE(w.Set_Scope_Run(kWidth)) << w.asLastErr;
    int changes = 0;
    for (int k = 0; k < 100000 && changes < 40; ++k) {
        platform::Message m;
        ASSERT_TRUE(target.take(m, 5000)) << "no data message";
        if (m.msg != WM_COMM_SCOPE_MSG || m.wparam != COMM_SCOPE_SAMPLES) continue;
        w.Setup_Interpolation(changes % 2 == 0, changes % 3 - 1, changes * 2.5);
        ++changes;
    }
    dev.Get_Comm()->Set_Scope_Run(0);
    ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
    ASSERT_TRUE(scope->wait_idle());
    EXPECT_EQ(dev.Get_Comm()->Interp.nMode, w.pDecoder->Interp.nMode);
    EXPECT_GT(w.Get_CH(1)->DataQue->nCount.load(), 0);
}

} // namespace
