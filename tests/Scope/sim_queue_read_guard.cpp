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
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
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

} // namespace
