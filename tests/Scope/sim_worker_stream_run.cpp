// End to end: the streaming capture of a Kip drive over the TCP stream link, run by the
// capture controller itself: the channels chosen as the channel frames choose them,
// exported as configuration rows (which the simulated drive reads from the saved file with
// its own reader), the worker's decoder handed to the link, Run_Scope_HLLT, a stream with
// a lost frame, Stop_Scope_HLLT. Then the refusals of the drive and of the worker, a stop
// the silent drive never answers, the gap filling settings, and the threads: settings
// changed, runs and stops cycled, the stop's tick stamp read, and the cuts and the copy
// refused, all while the drive streams.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sim::Stream_Fault;

constexpr int kFrames = 24;
constexpr int kLost = 14;   // the frame the drive leaves out

bool wait_count(const CQueue_Short& q, int64_t n)
{
    for (int i = 0; i < 4000; ++i) {
        if (q.nCount.load() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The real clock for ticks and waits, with a wall time the test sets.
class Set_Wall_Clock : public platform::Clock {
public:
    explicit Set_Wall_Clock(platform::Clock& real) : real_(real) {}
    uint32_t tick_count() override
    {
        // A clock that fails once, on the test's thread, while the link stamps replies:
        // the request under way raises where it first reads the time.
        if (BASE_COMM* l = fail_while_stamping.load(); l && std::this_thread::get_id() == failing_thread &&
                                                        l->bEnableDebugPrint.load()) {
            fail_while_stamping = nullptr;
            failed = true;
            throw std::runtime_error("The clock failed!");
        }
        return real_.tick_count();
    }
    void sleep_ms(uint32_t ms) override { real_.sleep_ms(ms); }
    double wall_now() override { return wall.load(); }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return real_.wait_until_done(cv, lk, ms, done);
    }
    std::atomic<double> wall{0.0};
    std::atomic<BASE_COMM*> fail_while_stamping{nullptr};
    std::thread::id failing_thread;   // set before fail_while_stamping
    std::atomic<bool> failed{false};

private:
    platform::Clock& real_;
};

double at(int h, int mi, int s, int ms)
{
    double dt = 0.0;
    EXPECT_TRUE(platform::Encode_DateTime(2025, 7, 1, h, mi, s, ms, dt));
    return dt;
}

class Stream_Run : public scope_test::Scope_Test {
protected:
    void SetUp() override
    {
        Scope_Test::SetUp();
        for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
            scope_test::put_catalogue(
                f, scope_test::read_bytes(scope_test::source_dir() / "data" / "Data" / "ScopeMonItems" / f));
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
        ASSERT_EQ(dev.Get_Para_Station_No(), 200);
        clock = std::make_unique<Set_Wall_Clock>(platform::clock());
        clock_in_use.emplace(*clock);
    }
    void TearDown() override
    {
        scope.stop();
        w.reset();
        dev.FreeComm();
        drive.stop();
        // The link's receive thread is gone: the clock may go.
        clock_in_use.reset();
        Scope_Test::TearDown();
    }

    // The channel frames' choice: NOR channels 0x0B (int16) and 0x07 (int32) on axis 0,
    // the first two slots shown; then the export and the drive's own reading of the rows.
    void export_channels()
    {
        ASSERT_TRUE(w->Setup_default_with_Device(&dev)) << w->asLastErr;
        ASSERT_EQ(w->ScpType, 825);
        for (int i = 0; i < w->TotChNo; ++i) {
            CSCP_CHITEM_II& ch = *w->Get_CH(i);
            const bool wide = i % 2 == 1;
            ch.Setup_Mon_Item_Short(0, 0, wide ? 0x07 : 0x0B);
            ch.nDataType = wide ? SCP_DS_INT32 : SCP_DS_INT16;
            ch.Set_32bit(wide);
            ch.Show = i < 2;
        }
        ASSERT_TRUE(w->Convert_Setting_To_CSV_Standard()) << w->asLastErr;
        const fs::path file = platform::AppPaths::program_dir() / "stream_run.csv";
        ASSERT_TRUE(w->HLT_Config.save_as_csv_file(file));
        ASSERT_TRUE(sim::load_scope_config_file(file.string(), cfg));
        ASSERT_EQ(cfg.channels.size(), size_t(w->TotChNo));
        std::error_code ec;
        fs::remove(file, ec);
        for (int i = 0; i < w->TotChNo; ++i) EXPECT_EQ(w->Get_CH(i)->Show, i < 2) << i;
    }

    void start_stream(std::map<int64_t, Stream_Fault> faults = {}, int64_t limit = kFrames)
    {
        scope.kip = cfg;
        scope.limit = limit;
        scope.period_us = 500;
        scope.faults = std::move(faults);
        scope.start();
    }

    void hand_over_decoder()
    {
        dev.Get_Comm()->Set_Scope_Decoder(w->pDecoder);
        ASSERT_TRUE(w->Setup_All_CH_Full_Scale_MaxMin(false));
    }

    // The queue a channel should hold: the drive's samples from `first` frame on, a lost
    // frame as rows of zeros tagged 0.
    std::vector<std::pair<double, int>> expected(size_t c, int first, const std::map<int64_t, Stream_Fault>& plan) const
    {
        std::vector<std::pair<double, int>> out;
        const int rows = cfg.rows_per_frame();
        for (int p = first; p < kFrames; ++p) {
            const bool lost = plan.count(p) && plan.at(p) == Stream_Fault::Skip;
            for (int r = 0; r < rows; ++r)
                out.push_back(lost ? std::pair<double, int>{0.0, 0}
                                   : std::pair<double, int>{sim::scope_value(cfg.channels[c].code, int(c), int64_t(p) * rows + r), 1});
        }
        return out;
    }

    std::vector<std::pair<double, int>> queue(int c) const
    {
        std::vector<std::pair<double, int>> out;
        const CQueue_Short& q = *w->Get_CH(c)->DataQue;
        for (int i = 0; i < q.nCount.load(); ++i) {
            double v = 0.0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            out.push_back({v, tag});
        }
        return out;
    }

    // The drive's frame that begins the queues (-1: none of them).
    int first_frame() const
    {
        double v = 0.0;
        uint8_t tag = 0;
        w->Get_CH(0)->DataQue->Get_At(0, v, tag);
        for (int k = 0; k < kFrames; ++k)
            if (v == sim::scope_value(cfg.channels[0].code, 0, int64_t(k) * cfg.rows_per_frame())) return k;
        return -1;
    }

    // The writes the drive took since `from`: station and value, all of them P3.008's.
    std::vector<std::pair<int, uint32_t>> writes(size_t from)
    {
        std::vector<std::pair<int, uint32_t>> out;
        const auto log = drive.requests();
        for (size_t i = from; i < log.size(); ++i) {
            const auto& r = log[i];
            if (r.function != 0x10 && r.function != 0x06) continue;
            EXPECT_EQ(r.pdu[2] << 8 | r.pdu[3], 0x0310);
            out.emplace_back(r.station, uint32_t(r.pdu[7] << 8 | r.pdu[8]) | uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16);
        }
        return out;
    }

    int32_t drive_p3_008()
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(200, 3, 8);
    }

    void refuse_p3_008()
    {
        sim::Fault_Spec f;
        f.kind = sim::Fault::Refuse_Write;
        f.group = 3;
        f.index = 8;
        f.station = 200;
        f.code = 3;
        drive.inject(f);
    }

    sim::Sim_Commands cmds;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT, 1};
    sim::Tcp_Scope scope{drive};
    Device dev;
    std::unique_ptr<Set_Wall_Clock> clock;   // outlives the link (TearDown frees the link first)
    std::optional<testsupport::Clock_Scope> clock_in_use;
    std::unique_ptr<CSCOPE_WORKER> w = std::make_unique<CSCOPE_WORKER>();
    sim::Hllt_Config cfg;
};

TEST_F(Stream_Run, ExportedChannelsStreamFromRunToStop)
{
    ASSERT_NO_FATAL_FAILURE(export_channels());
    const std::map<int64_t, Stream_Fault> plan = {{kLost, Stream_Fault::Skip}};
    start_stream(plan);
    ASSERT_NO_FATAL_FAILURE(hand_over_decoder());
    const size_t from = drive.requests().size();
    clock->wall = at(9, 30, 0, 0);
    ASSERT_TRUE(w->Run_Scope_HLLT()) << w->asLastErr;
    EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 1);
    EXPECT_EQ(w->dtPC_Start, at(9, 30, 0, 0));
    ASSERT_TRUE(scope.wait_made(kFrames));
    ASSERT_TRUE(wait_count(*w->Get_CH(0)->DataQue, 1));
    // The link takes frames from before the run command on: none of the drive's is lost.
    const int first = first_frame();
    ASSERT_EQ(first, 0);
    for (int c = 0; c < w->TotChNo; ++c) ASSERT_TRUE(wait_count(*w->Get_CH(c)->DataQue, expected(size_t(c), first, plan).size())) << c;

    ErrMsg::TT[2].store(12345, std::memory_order_relaxed);
    // When the drive takes the stop's write (P3.008 = 0 at station 200), nothing has been
    // stamped yet, and the stamp comes after that moment: with the write's reply.
    std::atomic<bool> stop_seen{false};
    std::atomic<uint32_t> tt2_at_stop{0}, tick_at_stop{0};
    drive.set_before_answer([&](const std::vector<uint8_t>& pdu) {
        if (pdu.size() >= 11 && pdu[0] == 200 && pdu[1] == 0x10 && (pdu[2] << 8 | pdu[3]) == 0x0310 &&
            (pdu[7] << 8 | pdu[8]) == 0 && !stop_seen.exchange(true)) {
            tt2_at_stop = ErrMsg::TT[2].load();
            tick_at_stop = platform::tick_count();
        }
    });
    testsupport::Log_Capture log;
    clock->wall = at(9, 30, 5, 0);
    ASSERT_TRUE(w->Stop_Scope_HLLT()) << w->asLastErr;
    const uint32_t after = platform::tick_count();
    drive.set_before_answer({});

    EXPECT_EQ(writes(from), (std::vector<std::pair<int, uint32_t>>{{200, 0xFFFFu}, {200, 0u}}));
    for (int c = 0; c < w->TotChNo; ++c) EXPECT_EQ(queue(c), expected(size_t(c), first, plan)) << c;
    EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 0);
    EXPECT_FALSE(dev.Get_Comm()->bEnableDebugPrint.load());
    // Sample 0's date-time: the stop's, less the base channel's samples at its rate.
    EXPECT_EQ(w->dtPC_End, at(9, 30, 5, 0));
    const CSCP_CHITEM_II* base = w->Find_Base_CH();
    ASSERT_EQ(base, w->Get_CH(0));
    ASSERT_GT(base->nSampleHZK, 0);
    const int64_t span = int64_t(double(base->DataQue->nCount.load() - 1) / base->nSampleHZK);
    EXPECT_EQ(w->dtPC_TimeBase, platform::Inc_Milli_Second(at(9, 30, 5, 0), -span));
    // The reply to the stop's write was stamped by the receive thread.
    const uint32_t tt2 = ErrMsg::TT[2].load();
    ASSERT_TRUE(stop_seen.load());
    EXPECT_EQ(tt2_at_stop.load(), 12345u) << "stamped before the stop's write reached the drive";
    EXPECT_NE(tt2, 12345u);
    EXPECT_LE(tt2 - tick_at_stop.load(), after - tick_at_stop.load());
    bool recorded = false;
    for (const auto& e : log.entries())
        if (e.rfind("DEGA1 OK : :", 0) == 0) recorded = true;
    EXPECT_TRUE(recorded);
}

TEST_F(Stream_Run, RefusedStartLeavesTheDriveQuiet)
{
    ASSERT_NO_FATAL_FAILURE(export_channels());
    start_stream();
    ASSERT_NO_FATAL_FAILURE(hand_over_decoder());
    refuse_p3_008();
    w->dtPC_Start = 0.0;
    ASSERT_FALSE(w->Run_Scope_HLLT());
    EXPECT_EQ(w->asLastErr, "Write P3.008 cmd failed! :" + dev.Get_Last_Error());
    EXPECT_FALSE(dev.Get_Last_Error().empty());
    EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 0);
    EXPECT_EQ(w->dtPC_Start, 0.0);
    EXPECT_EQ(drive_p3_008(), 0);   // not applied: the stream never starts
    for (int c = 0; c < w->TotChNo; ++c) EXPECT_EQ(w->Get_CH(c)->DataQue->nCount.load(), 0) << c;
}

// A second start that the drive refuses while a stream is being recorded leaves the link
// recording: the queues fill again from the frames that go on arriving.
TEST_F(Stream_Run, RefusedStartDuringARecordedStreamKeepsItRecording)
{
    ASSERT_NO_FATAL_FAILURE(export_channels());
    start_stream({}, -1);
    ASSERT_NO_FATAL_FAILURE(hand_over_decoder());
    ASSERT_TRUE(w->Run_Scope_HLLT()) << w->asLastErr;
    ASSERT_TRUE(wait_count(*w->Get_CH(0)->DataQue, 1));
    refuse_p3_008();
    ASSERT_FALSE(w->Run_Scope_HLLT());
    EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 1);
    EXPECT_EQ(drive_p3_008() & 0xFFFF, 0xFFFF);   // the drive streams on
    ASSERT_TRUE(wait_count(*w->Get_CH(0)->DataQue, 2)) << "the link dropped the frames of the running stream";
    ASSERT_TRUE(w->Stop_Scope_HLLT()) << w->asLastErr;
    EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 0);
}

// A stop the drive refuses, and one it never answers (it has fallen silent: no frame, no
// answer, the connection kept open): either fails naming the station, with the link's
// reason in words ahead of the frame it sent, and leaves the link's flag clear, the stamp
// off and no time base; a stop that goes through afterwards ends the stream.
TEST_F(Stream_Run, AStopTheDriveRefusesOrNeverAnswersClearsTheFlagAndNamesTheStation)
{
    ASSERT_NO_FATAL_FAILURE(export_channels());
    struct Case {
        const char* name;
        bool silent;
        const char* words;   // what the device's error text says of the drive
    };
    const Case cases[] = {
        {"refused", false, "The drive refused the request."},
        {"no answer", true, "The drive did not answer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive.clear_faults();
        start_stream({}, -1);
        ASSERT_NO_FATAL_FAILURE(hand_over_decoder());
        ASSERT_TRUE(w->Run_Scope_HLLT()) << w->asLastErr;
        ASSERT_TRUE(wait_count(*w->Get_CH(0)->DataQue, 1));
        if (c.silent) {
            scope.stop();
            sim::Fault_Spec none;
            none.kind = sim::Fault::No_Answer;
            none.count = 1000;
            drive.inject(none);
        } else {
            refuse_p3_008();
        }
        clock->wall = at(10, 0, 0, 0);
        w->dtPC_End = 0.0;
        const std::string tb_before = std::to_string(w->dtPC_TimeBase);
        const size_t from = drive.requests().size();
        testsupport::Log_Capture log;
        ASSERT_FALSE(w->Stop_Scope_HLLT());
        EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 0);
        EXPECT_FALSE(dev.Get_Comm()->bEnableDebugPrint.load());
        EXPECT_EQ(w->dtPC_End, at(10, 0, 0, 0));
        const std::string why = dev.Get_Last_Error();
        EXPECT_EQ(w->asLastErr, "Write P3.008 cmd failed! :" + why + ", nAxis=200");
        const size_t words = why.find(c.words);
        EXPECT_NE(words, std::string::npos) << why;
        EXPECT_LT(words, why.find("OG_TX=")) << why;
        EXPECT_EQ(std::to_string(w->dtPC_TimeBase), tb_before);   // no time base after a failed stop
        const auto sent = writes(from);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), (std::pair<int, uint32_t>{200, 0u}));
        bool recorded = false;
        for (const auto& e : log.entries())
            if (e.rfind("DEGA1 failed:", 0) == 0) recorded = true;
        EXPECT_TRUE(recorded);
        if (!c.silent) EXPECT_EQ(drive_p3_008() & 0xFFFF, 0xFFFF);   // the drive streams on
        // A stop that goes through ends it. The silent drive took the tries of the failed
        // stop and never answered them: the link cannot tell its next answers from theirs
        // (a drive busy for long answers everything it took, in order), so the first stop
        // may pay them and fail in words; the one after it goes through.
        drive.clear_faults();
        if (c.silent && !w->Stop_Scope_HLLT()) {
            EXPECT_NE(dev.Get_Last_Error().find("this request's own did not come"), std::string::npos)
                << dev.Get_Last_Error();
        }
        ASSERT_TRUE(w->Stop_Scope_HLLT()) << w->asLastErr;
        EXPECT_EQ(drive_p3_008(), 0);
    }
}

// A stop whose write raises instead of failing (here the clock the request reads as it
// begins) still ends the reply stamping and says why; the next stop goes through.
TEST_F(Stream_Run, AStopWhoseWriteRaisesStillEndsTheStamping)
{
    ASSERT_NO_FATAL_FAILURE(export_channels());
    start_stream({}, -1);
    ASSERT_NO_FATAL_FAILURE(hand_over_decoder());
    ASSERT_TRUE(w->Run_Scope_HLLT()) << w->asLastErr;
    ASSERT_TRUE(wait_count(*w->Get_CH(0)->DataQue, 1));
    clock->failing_thread = std::this_thread::get_id();
    clock->fail_while_stamping = dev.Get_Comm();
    EXPECT_FALSE(w->Stop_Scope_HLLT());
    ASSERT_TRUE(clock->failed.load()) << "the write did not raise while stamping";
    EXPECT_FALSE(dev.Get_Comm()->bEnableDebugPrint.load());
    EXPECT_NE(w->asLastErr.find("The clock failed!"), std::string::npos) << w->asLastErr;
    EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 0);
    ASSERT_TRUE(w->Stop_Scope_HLLT()) << w->asLastErr;
    EXPECT_EQ(drive_p3_008(), 0);
}

TEST_F(Stream_Run, StartWithoutItsDecoderOrWithARefusedResetWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(export_channels());
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<std::string()> text;
    };
    const Case cases[] = {
        {"device's own decoder on the link", [&] { dev.Get_Comm()->Set_Scope_Decoder(&dev.Scope_Converter()); },
         [] { return std::string("The link does not hold this capture's decoder!"); }},
        {"no decoder on the link", [&] { dev.Get_Comm()->Set_Scope_Decoder(nullptr); },
         [] { return std::string("The link does not hold this capture's decoder!"); }},
        {"reset refused",
         [&] {
             hand_over_decoder();
             w->ScpType = 999;   // no rate: the decoder refuses its reset
         },
         [&] { return w->pDecoder->Get_Err_Msg(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const size_t from = drive.requests().size();
        EXPECT_FALSE(w->Run_Scope_HLLT());
        EXPECT_EQ(w->asLastErr, c.text());
        EXPECT_FALSE(w->asLastErr.empty());
        EXPECT_TRUE(writes(from).empty());
        EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 0);
    }
    dev.Get_Comm()->Set_Scope_Decoder(&dev.Scope_Converter());
    CSCOPE_WORKER alone;
    EXPECT_FALSE(alone.Run_Scope_HLLT());
    EXPECT_EQ(alone.asLastErr, "Device is NULL!");
    clock->wall = at(11, 0, 0, 0);
    EXPECT_FALSE(alone.Stop_Scope_HLLT());
    EXPECT_EQ(alone.asLastErr, "Device is NULL!");
    EXPECT_EQ(alone.dtPC_End, at(11, 0, 0, 0));   // set even by a stop that fails
}

TEST_F(Stream_Run, GapFillingReachesTheDecoderAndTheLink)
{
    struct Case {
        int32_t kind;
        double value;
        int mode;
        double whole;
    };
    const Case cases[] = {{0, 0, 1, 0}, {1, 0, 2, 0}, {-1, 0, 1, 0}, {0, 7.8, 1, 7}, {0, 1e12, 1, 2147483647.0}};
    ASSERT_TRUE(w->Setup_default_with_Device(&dev)) << w->asLastErr;
    BASE_COMM* link = dev.Get_Comm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        w->Setup_Interpolation(false, c.kind, c.value);
        for (const CINTERPOLATION* ip : {&w->pDecoder->Interp, &link->Interp}) {
            EXPECT_FALSE(ip->bEnable);
            EXPECT_EQ(ip->nMode, c.mode);
            EXPECT_EQ(ip->dFixValue, c.whole);
        }
    }
}

// ------------------------------------------------------------------ threads

TEST_F(Stream_Run, SettingsRunsStopsAndRefusedCutsWhileTheDriveStreams)
{
    ASSERT_NO_FATAL_FAILURE(export_channels());
    start_stream({}, -1);
    ASSERT_NO_FATAL_FAILURE(hand_over_decoder());
    ASSERT_TRUE(w->Run_Scope_HLLT()) << w->asLastErr;
    ASSERT_TRUE(wait_count(*w->Get_CH(0)->DataQue, 1));
    // The gap filling changes while frames come in.
    for (int i = 0; i < 50; ++i) w->Setup_Interpolation(i % 2 == 0, i % 3 - 1, i * 1.5);

    // The cuts and the copy refuse a running capture and leave its queues whole.
    CSCOPE_WORKER other;
    for (int c = 0; c < w->TotChNo; ++c) other.Get_CH(c % 8)->DataQue->Create_Buffer(16);
    EXPECT_FALSE(w->Sew_All_CH_Queue(0, 1));
    EXPECT_EQ(w->asLastErr, "The scope is running!");
    EXPECT_FALSE(w->Trim_Front());
    EXPECT_FALSE(w->Sew_All_CH_Data_Queue(0));
    CSCP_CHITEM_II* item = w->Get_CH(0);
    *w = other;
    EXPECT_EQ(w->Get_CH(0), item);
    EXPECT_EQ(w->asLastErr, "The scope is running!");
    other = *w;   // the source runs: refused too
    EXPECT_EQ(other.asLastErr, "The scope is running!");
    EXPECT_GT(w->Get_CH(0)->DataQue->nCount.load(), 0);

    // A refused stop leaves the drive streaming; runs and stops go on in turn, while
    // another thread reads the tick table.
    refuse_p3_008();
    EXPECT_FALSE(w->Stop_Scope_HLLT());
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) ErrMsg::Debug_Show_TT(1, 4, "reader");
    });
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(w->Run_Scope_HLLT()) << w->asLastErr;
        ASSERT_TRUE(wait_count(*w->Get_CH(0)->DataQue, 1));
        ASSERT_TRUE(w->Stop_Scope_HLLT()) << w->asLastErr;
    }
    done = true;
    reader.join();
    EXPECT_EQ(drive_p3_008(), 0);
    // Stopped: the cuts work again.
    EXPECT_TRUE(w->Sew_All_CH_Queue(0, 1));
    EXPECT_LE(w->Get_CH(0)->DataQue->nCount.load(), 1);
}

} // namespace

namespace {

constexpr int kVelFrames = 8;   // frames the Vel-EP drive makes in one run

// A Vel-EP drive on the TCP stream link: its ordinary capture of type 503 becomes the
// streaming type 533 and starts with the ordinary run command.
class Vel_Ep_Run : public scope_test::Scope_Test {
protected:
    void SetUp() override
    {
        Scope_Test::SetUp();
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Vel, 1);
            drive.model().id_words[0] = 3;
            drive.model().id_words[1] = 7;
            drive.model().id_words[2] = 5;
        }
        ASSERT_TRUE(drive.start());
        dev.ComInf.nCOMM_Type = 10;
        dev.ComInf.tcp_ip = "127.0.0.1";
        dev.ComInf.nPort = drive.port();
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        ASSERT_EQ(dev.DevInf.nDev1, 7);
        // The model's tables (with its scope capability) for the identity read.
        dev.SetDevInf(dev.DevInf);
    }
    void TearDown() override
    {
        drive.set_before_answer({});
        scope.stop();
        w.reset();
        dev.FreeComm();
        drive.stop();
        Scope_Test::TearDown();
    }

    // Eight 16-bit channels, each its own monitor, exported as type 533; the drive makes
    // kVelFrames frames once it takes the run command.
    void set_up_capture()
    {
        ASSERT_TRUE(w->Setup_default_with_Device(&dev)) << w->asLastErr;
        ASSERT_TRUE(w->InitScp(dev.DevInf, 503, -1)) << w->asLastErr;
        for (int i = 0; i < w->TotChNo; ++i) ASSERT_TRUE(w->Setup_CH_Setting(i, 0, 0, 0x11 + i, false, false));
        dev.Get_Comm()->Set_Scope_Decoder(w->pDecoder);
        ASSERT_TRUE(w->Convert_Setting_To_CSV()) << w->asLastErr;
        ASSERT_EQ(w->ScpType, 533);
        EXPECT_EQ(w->HLLT_Info.nRowsPerFrame, cfg.rows_per_frame());
        EXPECT_EQ(w->HLLT_Info.nFrameDataSize, cfg.frame_data_size());
        scope.vel_ep_codes = codes;
        scope.limit = kVelFrames;
        scope.period_us = 500;
        scope.start();
        ASSERT_TRUE(w->SetCH_DefStartEnd());
    }

    // The run command of type 533 (P3.008 = 4) as the drive takes it.
    static bool is_run_command(const std::vector<uint8_t>& pdu)
    {
        return pdu.size() >= 11 && pdu[1] == 0x10 && (pdu[2] << 8 | pdu[3]) == 0x0310 && (pdu[7] << 8 | pdu[8]) == 4;
    }

    // Every frame the drive made, from its first on, in every channel's queue: capture
    // channel k is stream column col[k], the drive carrying channels 1 and 2 (and 5 and 6)
    // in each other's place.
    void check_every_frame()
    {
        ASSERT_TRUE(scope.wait_made(kVelFrames));
        std::vector<size_t> col(8);
        for (size_t k = 0; k < col.size(); ++k) col[k] = k;
        std::swap(col[1], col[2]);
        std::swap(col[5], col[6]);
        const int64_t n = int64_t(kVelFrames) * cfg.rows_per_frame();
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            const CQueue_Short& q = *w->Get_CH(k)->DataQue;
            ASSERT_TRUE(wait_count(q, n)) << q.nCount.load() << " samples of " << n;
            ASSERT_EQ(q.nCount.load(), n);
            int wrong = 0;
            for (int i = 0; i < q.nCount.load(); ++i) {
                double v = 0.0;
                uint8_t tag = 0;
                q.Get_At(i, v, tag);
                const double want = sim::scope_value(sim::DC_INT16, int(col[size_t(k)]), i);
                if ((v != want || tag != 1) && wrong++ < 3) ADD_FAILURE() << "sample " << i << ": " << v << ", drive " << want;
            }
            EXPECT_EQ(wrong, 0);
        }
    }

    // Starts the capture by `run` while the drive sends every frame of its run before it
    // answers the run command; then the queues must hold them all.
    void run_with_frames_ahead_of_answer(const std::function<bool()>& run)
    {
        ASSERT_NO_FATAL_FAILURE(set_up_capture());
        std::atomic<bool> ahead{false};
        drive.set_before_answer([&](const std::vector<uint8_t>& pdu) {
            if (is_run_command(pdu)) ahead = scope.wait_made(kVelFrames);
        });
        const bool started = run();
        drive.set_before_answer({});
        ASSERT_TRUE(started) << w->asLastErr << " / " << dev.Get_Last_Error();
        EXPECT_TRUE(ahead.load()) << "the drive's frames did not all go out ahead of the answer";
        EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 1);
        ASSERT_NO_FATAL_FAILURE(check_every_frame());
        ASSERT_TRUE(w->Close_ScpCmd()) << w->asLastErr;
    }

    const std::vector<int> codes = std::vector<int>(8, sim::DC_INT16);
    const sim::Hllt_Config cfg = sim::Hllt_Config::vel_ep(4, codes);
    sim::Sim_Commands cmds;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT, 1};
    sim::Tcp_Scope scope{drive};
    Device dev;
    std::unique_ptr<CSCOPE_WORKER> w = std::make_unique<CSCOPE_WORKER>();
};

} // namespace

TEST_F(Vel_Ep_Run, ContinuousCaptureStreamsAsType533)
{
    ASSERT_NO_FATAL_FAILURE(set_up_capture());
    ASSERT_TRUE(w->Set_Scope_Run(600)) << w->asLastErr;
    EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 1);
    ASSERT_NO_FATAL_FAILURE(check_every_frame());
    ASSERT_TRUE(w->Close_ScpCmd()) << w->asLastErr;
}

// The drive streams as soon as it takes the run command: here every frame of the run goes
// out before the answer to that write does, and the queues still hold them all, whether
// the capture's run gives the command or, as the analysis starts its capture, the device.
TEST_F(Vel_Ep_Run, FramesStreamedAheadOfTheRunAnswerReachTheQueues)
{
    ASSERT_NO_FATAL_FAILURE(run_with_frames_ahead_of_answer([&] { return w->Set_Scope_Run(600); }));
}

TEST_F(Vel_Ep_Run, FramesStreamedAheadOfTheDeviceRunCommandsAnswerReachTheQueues)
{
    ASSERT_NO_FATAL_FAILURE(run_with_frames_ahead_of_answer([&] {
        return w->Reset_Decoder() && w->pDecoder->resetScpDecoder(w.get()) && dev.CMD_write_scope_run_cmd(0, 4);
    }));
}

// A run command the drive refuses leaves the link as it was: no capture running.
TEST_F(Vel_Ep_Run, RefusedRunCommandLeavesTheLinkStopped)
{
    ASSERT_NO_FATAL_FAILURE(set_up_capture());
    struct Case {
        const char* name;
        std::function<bool()> run;
        const char* error;   // part of the device's error text
    };
    const Case cases[] = {
        {"the capture's run", [&] { return w->Set_Scope_Run(600); }, "Para(3, 8)"},
        {"the device's run command", [&] { return dev.CMD_write_scope_run_cmd(0, 4); }, "Write P3.008 failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Fault_Spec f;
        f.kind = sim::Fault::Refuse_Write;
        f.group = 3;
        f.index = 8;
        f.code = 3;
        drive.inject(f);
        EXPECT_FALSE(c.run());
        EXPECT_NE(dev.Get_Last_Error().find(c.error), std::string::npos) << dev.Get_Last_Error();
        EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 0);
        EXPECT_EQ(scope.made(), 0);   // not applied: the stream never starts
    }
}
