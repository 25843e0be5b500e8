// The scope window's read guard against the writers, under ThreadSanitizer: rings small
// enough to wrap several times a second, filled by each writer a capture can have (the Vel
// drive's 20 kHz four-channel serial stream, type 504; the Kip drive's HLLT stream of
// sixteen channels at 20 kHz, type 827; the low-rate poller on its own thread, type 506),
// while this thread plays the window: per data notice it takes the guard, reads the newest
// samples of every channel (the whole ring every tenth notice), the held count and the
// stop condition. Every run read must be the drive's own samples in order (a slot
// overwritten under the read, a late push or a sample of another channel breaks the
// order), every sample measured, no packet lost. The longest hold of the lock is reported
// against the writer's frame period.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "stream/CScope_Decoder.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/TLowScopeThread.h"
#include "Scope/Scope_spec_factory.h"
#include "device/Device.h"
#include "platform/AppPaths.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>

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

// The FFT worker copies a running capture's samples while the receive thread appends:
// Init_Array and Calc_RMS take the read guard themselves, so every window they copy is a
// run of the drive's own samples in order, although the rings wrap under them.
TEST(ScopeQueueReadGuard, FftWorkerCopiesRunsOfTheDrivesSamplesWhileTheStreamRuns)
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
        for (int i = 0; i < 4; ++i) w.Get_CH(i)->Show = true;

        CScopeFFT_Worker f;
        int64_t copied = 0;
        int notices = 0;
        for (int k = 0; k < 100000 && notices < 60; ++k) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 5000)) << "no data message";
            if (m.msg != WM_COMM_SCOPE_MSG || m.wparam != COMM_SCOPE_SAMPLES) continue;
            ++notices;
            // A range over the oldest samples, which the next packets overwrite first.
            for (int i = 0; i < 4; ++i) {
                w.Get_CH(i)->FFT_start = 0;
                w.Get_CH(i)->FFT_end = 600;
            }
            ASSERT_TRUE(f.Init_Array(&w));
            if (f.nFFT_Point_Size < 512) continue;   // the rings are still filling
            for (int c = 0; c < 4; ++c) {
                const float* in = f.Get_Input(c);
                std::vector<double> run(in, in + f.nFFT_Point_Size);
                std::string why;
                ASSERT_TRUE(is_generated_run(run, selectors[size_t(c)], why)) << "FFT copy of channel " << c << ": " << why;
                copied += f.nFFT_Point_Size;
            }
            ASSERT_TRUE(f.DO_FFT());
            ASSERT_TRUE(f.Calc_RMS(0, 1 << 30));
            EXPECT_GT(f.Get_RMS(0, false), 0.0);
        }
        EXPECT_EQ(notices, 60);
        EXPECT_GT(copied, 4 * 512 * 10);
        BASE_COMM* link = dev.Get_Comm();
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

// ---------------------------------------------------------------- the window, played

// What a reading of one channel found wrong (empty: nothing). It gets the channel, its
// queue, the count held and the run read: the samples from queue index `from` to the
// newest, oldest first.
using Run_Check =
    std::function<std::string(int channel, const CQueue_Short& q, int held, int from, const std::vector<double>& run)>;

struct Play {
    platform::WPARAM data_code = COMM_SCOPE_SAMPLES;   // the notice that samples arrived
    int channels = 0;
    int notices = 240;
    // Asked under the guard before the channels are read (the pollers are parked).
    std::function<void()> under_guard;
    Run_Check check;

    int taken = 0;            // data notices played
    int lost_notices = 0;     // notices of lost packets among the messages
    int64_t samples_read = 0;
    double longest_ms = 0.0;  // the longest hold of the guard
};

// Plays the window's notice handler on this thread until `p.notices` data notices were
// handled: each takes the guard, reads the notice's n newest samples of every channel (the
// whole ring every tenth notice) and their tags, the held count and the stop condition
// (which reads the source queue itself).
void play_window(platform::QueueTarget& target, CSCOPE_WORKER& w, BASE_COMM* link, Play& p)
{
    for (int k = 0; k < 1000000 && p.taken < p.notices; ++k) {
        platform::Message m;
        ASSERT_TRUE(target.take(m, 10000)) << "no notice after " << p.taken << " data notices";
        if (m.msg != WM_COMM_SCOPE_MSG) continue;
        if (m.wparam == platform::WPARAM(COMM_SCOPE_LOST) || m.wparam == platform::WPARAM(SCP_DEC_LOST)) ++p.lost_notices;
        if (m.wparam != p.data_code) continue;
        ++p.taken;
        const int n = int(m.lparam);
        ASSERT_GT(n, 0);
        const auto t0 = std::chrono::steady_clock::now();
        {
            Scope_Queue_Read_Guard guard(&w, link);
            ASSERT_TRUE(guard.Holds_Link());
            if (p.under_guard) p.under_guard();
            for (int c = 0; c < p.channels; ++c) {
                const CQueue_Short& q = *w.Get_CH(c)->DataQue;
                const int held = q.nCount.load();
                ASSERT_GT(held, 0) << "channel " << c;
                const int want = p.taken % 10 == 0 ? held : std::min(n, held);
                std::vector<double> run;
                run.reserve(size_t(want));
                for (int i = held - want; i < held; ++i) {
                    double v = 0.0;
                    uint8_t tag = 0;
                    ASSERT_TRUE(q.Get_At(i, v, tag));
                    ASSERT_EQ(tag, 1) << "channel " << c << ": a filled-in sample at " << i;
                    run.push_back(v);
                }
                const std::string why = p.check(c, q, held, held - want, run);
                ASSERT_TRUE(why.empty()) << "channel " << c << " at notice " << p.taken << ": " << why;
                p.samples_read += want;
            }
            EXPECT_FALSE(w.Exam_Stop_Condtion(n));
        }
        p.longest_ms = std::max(
            p.longest_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    EXPECT_EQ(p.taken, p.notices);
}

// A stop condition that reads channel 1 on every notice and is never met: the drives'
// samples are never 0.3.
void arm_unmet_stop_condition(CSCOPE_WORKER& w)
{
    w.StopCond = SCOPE_STOP_CONDITION_DS{};
    w.StopCond.bEnable = true;
    w.StopCond.nSrcCH = 0;
    w.StopCond.nOp = 1;
    w.StopCond.dValue = w.StopCond.dRawValue = 0.3;
    w.StopCond.bLastMsSet = true;
    w.StopCond.nLastMs = 0;
    w.StopCond.nLastPoints = 0;
}

// A measure, not a check: the longest hold of the lock against the writer's frame period.
void report_hold(const char* what, const Play& p, double frame_ms)
{
    std::printf("%s: longest guard hold %.3f ms over %d notices, frame period %.3f ms (%.0f %%)\n", what,
                p.longest_ms, p.taken, frame_ms, 100.0 * p.longest_ms / frame_ms);
    ::testing::Test::RecordProperty("longest_guard_hold_us", int(p.longest_ms * 1000));
    ::testing::Test::RecordProperty("frame_period_us", int(frame_ms * 1000));
}

// ---------------------------------------------------------------- HLLT, 16 x 20 kHz

// The sample index of a value of the drive's 8-byte channel c (its known function), or -1
// for a value the channel never carries.
int64_t float64_index_of(int c, double v)
{
    const int64_t magnitude = std::llround(std::fabs(v) * 8.0);
    const int64_t base = int64_t(c + 1) * 1000, step = int64_t(2 * c + 3) * 11;
    if (magnitude < base || (magnitude - base) % step != 0) return -1;
    const int64_t i = (magnitude - base) / step;
    return sim::scope_value(sim::DC_FLOAT64, c, i) == v ? i : -1;
}

constexpr int kHlltChannels = 16;
constexpr int kHlltRing = 4099;          // a fifth of a second at 20 kHz
constexpr int kHlltFrameUs = 16000;      // the drive's own 16 ms frames

class HlltGuard : public scope_test::Scope_Test {
protected:
    void SetUp() override
    {
        Scope_Test::SetUp();
        for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
            scope_test::put_catalogue(f, scope_test::read_bytes(scope_test::source_dir() / "data" / "Data" /
                                                                "ScopeMonItems" / f));
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Kip, 1);
        }
        ASSERT_TRUE(drive.start());
        DEV_INF kip;
        kip.Set_Dev_ID(3, 18, 0);
        dev.SetDevInf(kip);
        dev.ComInf.nCOMM_Type = 10;
        dev.ComInf.tcp_ip = "127.0.0.1";
        dev.ComInf.nPort = drive.port();
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        dir = platform::AppPaths::program_dir() / "hllt_guard";
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        scope.stop();
        w.reset();
        dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        dev.FreeComm();
        drive.stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Scope_Test::TearDown();
    }

    sim::Sim_Commands cmds;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT, 1};
    sim::Tcp_Scope scope{drive};
    Device dev;
    std::unique_ptr<CSCOPE_WORKER> w = std::make_unique<CSCOPE_WORKER>();
    std::filesystem::path dir;
};

TEST_F(HlltGuard, SixteenChannelsAtTwentyKilohertzReadUnderTheGuardWhileTheRingsWrap)
{
    // Sixteen 8-byte channels at 20 kHz: the widest frame of the fastest HLLT type.
    std::string text = "16,16,0x27,16\r\n";
    for (int c = 1; c <= kHlltChannels; ++c) text += std::to_string(c) + ",NOR,0,0x0B,double\r\n";
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::parse_scope_config(text, cfg));
    ASSERT_EQ(cfg.rate_hz, 20000);
    ASSERT_EQ(int(cfg.channels.size()), kHlltChannels);
    const std::filesystem::path file = dir / "MyScopeConfig.csv";
    scope_test::write_bytes(file, text);

    ASSERT_TRUE(w->Setup_default_with_Device(&dev)) << w->asLastErr;
    ASSERT_TRUE(w->Load_From_MyScopeConfig(&dev.DevInf, file.string())) << w->asLastErr;
    ASSERT_EQ(w->ScpType, 827);
    ASSERT_EQ(w->TotChNo, kHlltChannels);
    for (int c = 0; c < kHlltChannels; ++c) ASSERT_TRUE(w->Get_CH(c)->DataQue->Create_Buffer(kHlltRing)) << c;
    arm_unmet_stop_condition(*w);

    platform::QueueTarget target, main_target;
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(dev.Set_Link_Receiver(target.handle(), WM_COMM_SCOPE_MSG));
    link->Set_Scope_Decoder(w->pDecoder);
    w->Set_Data_Notify_Window(target.handle(), WM_COMM_SCOPE_MSG);
    w->Set_Notify_Window(main_target.handle(), WM_COMM_MAIN_MSG);
    scope.kip = cfg;
    scope.period_us = kHlltFrameUs;
    scope.start();
    ASSERT_TRUE(w->Run_Scope_HLLT()) << w->asLastErr;

    // The newest sample index seen of each channel: it never goes back.
    std::vector<int64_t> newest(kHlltChannels, -1);
    Play p;
    p.channels = kHlltChannels;
    p.check = [&](int c, const CQueue_Short& q, int held, int, const std::vector<double>& run) -> std::string {
        const int64_t first = float64_index_of(c, run.front());
        if (first < 0) return "a value the drive never sent: " + std::to_string(run.front());
        for (size_t k = 1; k < run.size(); ++k)
            if (float64_index_of(c, run[k]) != first + int64_t(k))
                return "sample " + std::to_string(k) + " of the run is " + std::to_string(run[k]) + ", not index " +
                       std::to_string(first + int64_t(k));
        const int64_t last = first + int64_t(run.size()) - 1;
        if (last < newest[size_t(c)]) return "the newest sample went back";
        newest[size_t(c)] = last;
        // The ring from its oldest slot to its newest holds one sample per index: nothing
        // dropped or loaded twice outside the run read.
        double oldest = 0.0;
        uint8_t tag = 0;
        q.Get_At(0, oldest, tag);
        if (float64_index_of(c, oldest) != last - held + 1) return "the ring's ends do not span its count";
        return {};
    };
    ASSERT_NO_FATAL_FAILURE(play_window(target, *w, link, p));
    ASSERT_TRUE(w->Stop_Scope_HLLT()) << w->asLastErr;

    EXPECT_EQ(p.lost_notices, 0);
    EXPECT_EQ(link->Get_Total_Lost_Pkt_Num(), 0);
    // Every ring wrapped several times under the reads.
    for (int c = 0; c < kHlltChannels; ++c) EXPECT_GT(newest[size_t(c)], 4 * kHlltRing) << c;
    report_hold("HLLT 16 x 20 kHz", p, kHlltFrameUs / 1000.0);
}

// ---------------------------------------------------------------- the low-rate poller

constexpr int kLowPort = 964;
constexpr int kLowRing = 200;   // a few tenths of a second of eight sets a poll

TEST(ScopeQueueReadGuard, LowRatePollerThreadParkedPerNoticeLeavesEverySetInOrder)
{
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Low_Scope_Source source;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    CSCOPE_SPEC_FACTORY::Free_All_Spec();
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
    }
    drive.model().low_scope_source = &source;
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kLowPort, drive.path());
    Device dev;
    dev.ComInf.nCOMM_Type = 1;
    dev.ComInf.nPort = kLowPort;
    dev.ComInf.nBaud = 5;
    dev.ComInf.nPtrl = 6;
    dev.ComInf.nStat = 1;
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    dev.SetDevInf(dev.DevInf);
    BASE_COMM* link = dev.Get_Comm();
    // A loaded machine may answer late; a late answer would only fail a poll.
    link->Timeouts.read_total_constant = 60000;
    link->hCom.set_timeouts(link->Timeouts);
    platform::QueueTarget target;
    {
        CSCOPE_WORKER w;
        ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
        ASSERT_TRUE(w.InitScp(dev.DevInf, 506, 2)) << w.asLastErr;
        for (int c = 0; c < 4; ++c) ASSERT_TRUE(w.Setup_CH_Setting(c, 0, 0, 0x11 + c, false, false));
        for (int c = 0; c < 4; ++c) ASSERT_TRUE(w.Get_CH(c)->DataQue->Create_Buffer(kLowRing));
        ASSERT_TRUE(w.SetCH_DefMaxMin(true));
        ASSERT_TRUE(w.SetCH_DefStartEnd());
        ASSERT_TRUE(w.Set_Scope_Run(650)) << w.asLastErr;
        // Four 16-bit channels, each in its own queue.
        for (int c = 0; c < 4; ++c) ASSERT_TRUE(w.Get_CH(c)->Used && !w.Get_CH(c)->Is_32bit()) << c;
        arm_unmet_stop_condition(w);

        TLowScopeThread poller(true);
        poller.hWin = target.handle();
        poller.dev = &dev;
        poller.ScpInf = &w;
        poller.Set_State(TLowScopeThread::Run);
        poller.resume();

        // The sets the drive has sent, read while the poller is parked: then every one of
        // them is in the queues.
        uint32_t sets = 0;
        int requests = 0;
        Play p;
        p.data_code = LOW_SCOPE_DATA_NOTICE;
        p.channels = 4;
        p.notices = 60;
        p.under_guard = [&] {
            std::lock_guard lk(drive.lock());
            sets = source.sets_sent();
            requests = source.requests();
        };
        p.check = [&](int c, const CQueue_Short&, int held, int from, const std::vector<double>& run) -> std::string {
            if (uint32_t(held) > sets) return "more samples than the drive sent";
            const uint32_t first = sets - uint32_t(held) + uint32_t(from);
            for (size_t k = 0; k < run.size(); ++k) {
                const uint32_t i = first + uint32_t(k);
                const double want = double(sim::Low_Scope_Source::word(c, i));
                if (run[k] != want)
                    return "sample " + std::to_string(from + int(k)) + " is " + std::to_string(run[k]) + ", set " +
                           std::to_string(i) + " of the drive " + std::to_string(want);
            }
            return {};
        };
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_NO_FATAL_FAILURE(play_window(target, w, link, p));
        const double run_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        {
            auto parked = TLowScopeThread::Park_Pollers_Of(&w);
            ASSERT_TRUE(poller.suspended());
            p.under_guard();
            // Every request was answered with a frame and every frame's sets reached the
            // queues in order: no frame lost.
            EXPECT_EQ(uint32_t(requests) * LOW_SCOPE_SETS, sets);
            EXPECT_GT(sets, 4u * kLowRing);
        }
        poller.Set_State(TLowScopeThread::Suspend);
        ASSERT_TRUE(poller.wait_idle(60000));
        ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
        report_hold("low-rate poller", p, requests > 0 ? run_ms / requests : 0.0);
        poller.Set_State(TLowScopeThread::End);
        poller.join();
    }
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kLowPort);
    CSCOPE_SPEC_FACTORY::Free_All_Spec();
}

} // namespace

constexpr int kPollerPort = 965;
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
                        if (i > held - want) {
                            ASSERT_EQ(uint16_t(uint32_t(v) - uint32_t(prev)), uint16_t(37 + 2 * c))
                                << "channel " << c << " at " << i;
                        }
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
