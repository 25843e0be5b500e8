// The scope window's read guard against the writers, under ThreadSanitizer: the Vel drive
// streams its 20 kHz four-channel type (504) over the streaming serial link into queues
// small enough to wrap many times, while this thread plays the window: per data notice it
// takes the guard, reads the newest samples of every channel (the whole ring every tenth
// notice), the held count and the stop condition. Every run read must be the drive's word
// function from sample to sample (a slot overwritten under the read breaks the step), every
// sample measured, no packet lost. The longest hold of the lock is reported.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/TLowScopeThread.h"
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

inline ::testing::Environment* const guard_folders_env = testsupport::program_folders_environment("scope_sim");

constexpr int kGuardPort = 963;
constexpr int kRing = 4099;      // samples a queue keeps: a few packets' worth
constexpr int kNotices = 240;

// Whether a run of samples read oldest first is the drive's word function of one monitor
// from sample to sample: the raw step is (selector % 13 + 7), and every third sample has
// its top bit flipped, so the differences are step, step + 0x8000, step + 0x8000 in turn.
bool is_generated_run(const std::vector<double>& v, int32_t selector, std::string& why)
{
    const uint16_t step = uint16_t(selector % 13 + 7);
    const uint16_t flipped = uint16_t(step + 0x8000);
    int since_plain = -1;
    for (size_t j = 1; j < v.size(); ++j) {
        const uint16_t d = uint16_t(uint16_t(int16_t(v[j])) - uint16_t(int16_t(v[j - 1])));
        if (d != step && d != flipped) {
            why = "step " + std::to_string(d) + " at " + std::to_string(j);
            return false;
        }
        if (d == step) {
            if (since_plain >= 0 && since_plain != 2) {
                why = "phase at " + std::to_string(j);
                return false;
            }
            since_plain = 0;
        } else if (since_plain >= 0) {
            ++since_plain;
        }
    }
    return true;
}

TEST(ScopeQueueReadGuard, ReadsUnderTheGuardSeeOnlyTheDrivesSamplesWhileTheRingsWrap)
{
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    CSCOPE_SPEC_FACTORY::Free_All_Spec();
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
        cmds.monitor[-143] = 0;
        cmds.station_monitor[1][-143] = 0;
    }
    ASSERT_TRUE(drive.start());
    Device dev;
    ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kGuardPort, drive.path()));
    dev.SetDevInf(dev.DevInf);
    auto scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
    scope->speed = 4.0;
    scope->start();
    platform::QueueTarget target;
    {
        CSCOPE_WORKER w;
        ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
        ASSERT_TRUE(w.InitScp(dev.DevInf, 504, -1)) << w.asLastErr;
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(w.Setup_CH_Setting(i, 0, 0, 0x11 + i, false, false));
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(w.Get_CH(i)->DataQue->Create_Buffer(kRing));
        ASSERT_TRUE(w.SetCH_DefMaxMin(true));
        ASSERT_TRUE(w.SetCH_DefStartEnd());
        ASSERT_TRUE(dev.Set_Link_Receiver(target.handle(), WM_COMM_SCOPE_MSG));
        ASSERT_TRUE(w.Set_Scope_Run(650)) << w.asLastErr;
        std::vector<int32_t> selectors;
        for (int i = 0; i < 4; ++i) selectors.push_back(w.Get_CH(i)->nMonCmdRipe);

        BASE_COMM* link = dev.Get_Comm();
        double longest_ms = 0.0;
        int64_t read_total = 0;
        int notices = 0;
        for (int k = 0; k < 100000 && notices < kNotices; ++k) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 5000)) << "no data message";
            if (m.msg != WM_COMM_SCOPE_MSG || m.wparam != COMM_SCOPE_SAMPLES) continue;
            ++notices;
            const int n = int(m.lparam);
            const auto t0 = std::chrono::steady_clock::now();
            {
                Scope_Queue_Read_Guard guard(&w, link);
                ASSERT_TRUE(guard.Holds_Link());
                for (int c = 0; c < 4; ++c) {
                    const CQueue_Short& q = *w.Get_CH(c)->DataQue;
                    const int held = q.nCount.load();
                    const int want = notices % 10 == 0 ? held : std::min(n, held);
                    std::vector<double> run;
                    run.reserve(size_t(want));
                    for (int i = held - want; i < held; ++i) {
                        double v = 0.0;
                        uint8_t tag = 0;
                        ASSERT_TRUE(q.Get_At(i, v, tag));
                        ASSERT_EQ(tag, 1) << "a filled-in sample at " << i;
                        run.push_back(v);
                    }
                    std::string why;
                    ASSERT_TRUE(is_generated_run(run, selectors[size_t(c)], why)) << "channel " << c << ": " << why;
                    read_total += want;
                }
                EXPECT_FALSE(w.Exam_Stop_Condtion(n));
            }
            longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(
                                                  std::chrono::steady_clock::now() - t0).count());
        }
        EXPECT_EQ(notices, kNotices);
        EXPECT_EQ(link->Get_Total_Lost_Pkt_Num(), 0);
        // The rings wrapped: more samples went through than a ring holds, several times.
        EXPECT_GT(read_total, 4 * 4 * kRing);
        // A measure, not a check: the lock against the time between two notices.
        std::printf("longest guard hold %.3f ms over %d notices\n", longest_ms, notices);
        RecordProperty("longest_guard_hold_us", int(longest_ms * 1000));
        link->Set_Scope_Run(0);
        ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
        ASSERT_TRUE(scope->wait_idle());
        dev.Set_Link_Receiver(platform::NO_TARGET, 0);
    }
    scope->stop();
    scope.reset();
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kGuardPort);
    CSCOPE_SPEC_FACTORY::Free_All_Spec();
}

constexpr int kPollerPort = 964;
constexpr int kPollerRing = 129;   // samples a queue keeps: two notices' worth
constexpr int kPollerNotices = 40;

// The same reads against the low-rate poller in thread mode, which writes the queues
// without the link's lock: per notice the guard parks it, so a read never meets a push.
// Channel c's words step by 37 + 2c from set to set (sim::Low_Scope_Source::word); a slot
// overwritten under a read breaks the step. At the end the newest sample of every channel
// is the drive's word of the last set it sent, so no frame was lost or doubled.
TEST(ScopeQueueReadGuard, ReadsUnderTheGuardSeeOnlyThePollersSamplesWhileTheRingsWrap)
{
    testsupport::Recording_Ui ui;
    sim::Low_Scope_Source source;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    drive.model().low_scope_source = &source;
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kPollerPort, drive.path());
    DEVICE_CMD dev;
    ASSERT_TRUE(dev.CreateComm(1));
    dev.Set_Station(1);
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(link->InitCom(kPollerPort, 5, 6));
    // A loaded machine may answer late; a late answer only makes a poll fail.
    link->Timeouts.read_total_constant = 60000;
    link->hCom.set_timeouts(link->Timeouts);
    ASSERT_TRUE(dev.CMD_write_para(0, 3, 8, 6 + 16)) << dev.Get_Last_Error();
    platform::QueueTarget target;
    {
        CSCOPE_WORKER w;
        for (int c = 0; c < 4; ++c) {
            CSCP_CHITEM_II* ch = w.Get_CH(c);
            ch->Used = true;
            ch->Set_32bit(false);
            ASSERT_TRUE(ch->DataQue->Create_Buffer(kPollerRing));
        }
        TLowScopeThread poller(true);
        poller.hWin = target.handle();
        poller.dev = &dev;
        poller.ScpInf = &w;
        poller.Set_State(TLowScopeThread::Run);
        poller.resume();

        double longest_ms = 0.0;
        int64_t read_total = 0, posted = 0;
        int notices = 0;
        while (notices < kPollerNotices) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 60000)) << "no data message";
            if (m.msg != WM_COMM_SCOPE_MSG || m.wparam != LOW_SCOPE_DATA_NOTICE) continue;
            ++notices;
            const int n = int(m.lparam);
            posted += n;
            const auto t0 = std::chrono::steady_clock::now();
            {
                Scope_Queue_Read_Guard guard(&w, link);
                ASSERT_TRUE(guard.Holds_Link());
                for (int c = 0; c < 4; ++c) {
                    const CQueue_Short& q = *w.Get_CH(c)->DataQue;
                    const int held = q.nCount.load();
                    const int want = notices % 10 == 0 ? held : std::min(n, held);
                    double prev = 0.0;
                    for (int i = held - want; i < held; ++i) {
                        double v = 0.0;
                        uint8_t tag = 0;
                        ASSERT_TRUE(q.Get_At(i, v, tag));
                        ASSERT_EQ(tag, 1) << "channel " << c << " at " << i;
                        if (i > held - want)
                            ASSERT_EQ(uint16_t(uint32_t(v) - uint32_t(prev)), uint16_t(37 + 2 * c))
                                << "channel " << c << " at " << i;
                        prev = v;
                    }
                    read_total += want;
                }
            }
            longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(
                                                  std::chrono::steady_clock::now() - t0).count());
        }
        poller.Set_State(TLowScopeThread::Suspend);
        ASSERT_TRUE(poller.wait_idle(60000));
        const uint32_t sets = [&] {
            std::lock_guard lk(drive.lock());
            return source.sets_sent();
        }();
        // Every answered frame reached the queues once: the notices count all but the
        // last notice's remainder, and the newest samples are the drive's last set.
        EXPECT_GE(int64_t(sets), posted);
        EXPECT_LT(int64_t(sets), posted + LOW_SCOPE_NOTIFY_POINTS + 8);
        for (int c = 0; c < 4; ++c) {
            const CQueue_Short& q = *w.Get_CH(c)->DataQue;
            double v = 0.0;
            uint8_t tag = 0;
            ASSERT_TRUE(q.Get_At(q.nCount.load() - 1, v, tag));
            EXPECT_EQ(v, double(sim::Low_Scope_Source::word(c, sets - 1))) << c;
        }
        // The rings wrapped: more samples went through than a ring holds, several times.
        EXPECT_GT(read_total, 4 * 4 * kPollerRing);
        std::printf("longest guard hold with the poller %.3f ms over %d notices\n", longest_ms, notices);
        RecordProperty("longest_guard_hold_poller_us", int(longest_ms * 1000));
        poller.Set_State(TLowScopeThread::End);
        poller.join();
    }
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kPollerPort);
}

} // namespace
