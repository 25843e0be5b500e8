// End to end: a streaming capture of a Kip drive over the TCP stream link, set up by the
// capture controller from a channel configuration file and run as the scope window runs
// it: the worker's decoder bound to the link, reset, the link's scope flag raised, 0xFFFF
// written to P3.008 of the control module (station 200); the stop clears the flag and
// writes 0. The drive reads the same configuration file, and every expected sample
// comes from its sample function, never from the decoder.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "device/Device.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Offset_Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 24;   // frames the drive makes in one run

// Waits (bounded, a safety net only) until a queue holds n samples.
bool wait_count(const CQueue_Short& q, int64_t n)
{
    for (int i = 0; i < 2000; ++i) {
        if (q.nCount.load() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The catalogue files the program ships, so the NOR rows find their monitor-item lists.
void ship_catalogues()
{
    for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
        scope_test::put_catalogue(
            f, scope_test::read_bytes(scope_test::source_dir() / "data" / "Data" / "ScopeMonItems" / f));
}

class Hllt_Capture : public scope_test::Scope_Test {
protected:
    void SetUp() override
    {
        Scope_Test::SetUp();
        ship_catalogues();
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
        dir = platform::AppPaths::program_dir() / "hllt_capture";
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        scope.stop();
        // The worker gives the link back the device's own decoder as it goes.
        w.reset();
        if (dev.Get_Comm()) {
            EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), &dev.Scope_Converter());
        }
        dev.FreeComm();
        drive.stop();
        std::error_code ec;
        fs::remove_all(dir, ec);
        Scope_Test::TearDown();
    }

    // Writes a configuration file; the drive streams what it describes.
    std::string config_file(const std::string& name, const std::string& text)
    {
        const fs::path p = dir / name;
        scope_test::write_bytes(p, text);
        return p.string();
    }

    // The run as the scope window will play it, then the stop once the drive has made
    // its frames and the queues hold every frame the link took; `running` runs between
    // the start and the drive's last frame.
    void run_and_stop(const sim::Hllt_Config& cfg, const std::function<void()>& running = {})
    {
        scope.kip = cfg;
        scope.limit = kFrames;
        scope.period_us = 500;
        scope.start();
        BASE_COMM* link = dev.Get_Comm();
        link->Set_Scope_Decoder(w->pDecoder);
        ASSERT_TRUE(w->pDecoder->resetScpDecoder(w.get())) << w->pDecoder->Get_Err_Msg();
        log_from = drive.requests().size();
        // The flag goes up before the run command, as the worker's run raises it: the link
        // drops the frames that come while it is down, and the drive streams as soon as it
        // takes the command.
        link->Set_Scope_Run(1);
        ASSERT_TRUE(dev.CMD_write_para(dev.Get_Para_Station_No(), 3, 8, 0xFFFF)) << dev.Get_Last_Error();
        if (running) {
            ASSERT_NO_FATAL_FAILURE(running());
        }
        ASSERT_TRUE(scope.wait_made(kFrames));
        // Every frame reaches the queues, from the drive's first on. The decoder loads a
        // frame one channel after another, and the search reads every channel's first
        // sample: it waits until each channel holds one.
        for (size_t c = 0; c < cfg.channels.size(); ++c)
            if (cfg.values_per_row(c) > 0) ASSERT_TRUE(wait_count(*w->Get_CH(int(c))->DataQue, 1)) << c;
        first_frame = -1;
        for (int k = 0; k < kFrames && first_frame < 0; ++k) {
            bool all = true;
            for (size_t c = 0; c < cfg.channels.size() && all; ++c) {
                double v = 0.0;
                uint8_t tag = 0;
                w->Get_CH(int(c))->DataQue->Get_At(0, v, tag);
                all = v == sim::scope_value(cfg.channels[c].code, int(c), int64_t(k) * cfg.rows_per_frame() *
                                                                             cfg.values_per_row(c));
            }
            if (all) first_frame = k;
        }
        ASSERT_GE(first_frame, 0) << "the first sample is none of the drive's frames";
        ASSERT_EQ(first_frame, 0) << "the link dropped the drive's first frames";
        for (size_t c = 0; c < cfg.channels.size(); ++c)
            ASSERT_TRUE(wait_count(*w->Get_CH(int(c))->DataQue, expected_count(cfg, c))) << c;
        link->Set_Scope_Run(0);
        ASSERT_TRUE(dev.CMD_write_para(dev.Get_Para_Station_No(), 3, 8, 0)) << dev.Get_Last_Error();
    }

    int64_t expected_count(const sim::Hllt_Config& cfg, size_t c) const
    {
        return int64_t(kFrames - first_frame) * cfg.rows_per_frame() * cfg.values_per_row(c);
    }

    // Every slot of a configured channel against the drive's values, from the first
    // frame loaded on.
    void check_queues(const sim::Hllt_Config& cfg)
    {
        for (size_t c = 0; c < cfg.channels.size(); ++c) {
            SCOPED_TRACE(c);
            const CQueue_Short& q = *w->Get_CH(int(c))->DataQue;
            ASSERT_EQ(q.nCount.load(), expected_count(cfg, c));
            const int64_t first = int64_t(first_frame) * cfg.rows_per_frame() * cfg.values_per_row(c);
            int wrong = 0;
            for (int i = 0; i < q.nCount.load(); ++i) {
                double v = 0.0;
                uint8_t tag = 0;
                q.Get_At(i, v, tag);
                const double want = sim::scope_value(cfg.channels[c].code, int(c), first + i);
                if ((v != want || tag != 1) && wrong++ < 3)
                    ADD_FAILURE() << "sample " << i << ": " << v << "/" << int(tag) << ", drive " << want;
            }
            EXPECT_EQ(wrong, 0);
        }
    }

    // The run command and the stop reached the control module's P3.008, nothing else
    // was written.
    void check_writes()
    {
        std::vector<std::pair<int, uint32_t>> writes;   // station, value
        const auto log = drive.requests();
        for (size_t i = log_from; i < log.size(); ++i) {
            const auto& r = log[i];
            if (r.function != 0x10) continue;
            ASSERT_GE(r.pdu.size(), 11u);
            EXPECT_EQ(r.pdu[2] << 8 | r.pdu[3], 0x0310);
            writes.emplace_back(r.station, uint32_t(r.pdu[7] << 8 | r.pdu[8]) | uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16);
        }
        EXPECT_EQ(writes, (std::vector<std::pair<int, uint32_t>>{{200, 0xFFFFu}, {200, 0u}}));
    }

    // A test's moved-on clock, when it takes one: it outlives the link's thread, which
    // reads it until the link is freed.
    std::optional<testsupport::Offset_Clock> clock;
    sim::Sim_Commands cmds;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT, 1};
    sim::Tcp_Scope scope{drive};
    Device dev;
    std::unique_ptr<CSCOPE_WORKER> w = std::make_unique<CSCOPE_WORKER>();
    fs::path dir;
    int first_frame = -1;
    size_t log_from = 0;   // the first request of the run
};

TEST_F(Hllt_Capture, OneRateTableStreamsInt16AndInt32Channels)
{
    const std::string text = "16,2,0x25,16\r\n1,NOR,0,0x0B,int16\r\n2,NOR,0,0x07,int32\r\n";
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::parse_scope_config(text, cfg));
    ASSERT_EQ(cfg.rate_hz, 16000);

    ASSERT_TRUE(w->Setup_default_with_Device(&dev)) << w->asLastErr;
    // The Kip drive's monitor-item sets, which the table's NOR rows take their scales from.
    ASSERT_EQ(dev.Scp_MonList_CateID, 301);
    ASSERT_NE(w->pMonItems_Type0, nullptr);
    EXPECT_EQ(w->pMonItems_Type0, Scope_MonItem_Factory::Fetch_MonItem_List(301, 0, 0));
    ASSERT_TRUE(w->Load_From_MyScopeConfig(&dev.DevInf, config_file("v2.csv", text))) << w->asLastErr;
    ASSERT_EQ(w->ScpType, 825);
    EXPECT_EQ(w->Get_CH(0)->nDataType, 2);
    EXPECT_EQ(w->Get_CH(1)->nDataType, 3);
    EXPECT_DOUBLE_EQ(w->Get_CH(0)->Scaler, 0.01);
    EXPECT_DOUBLE_EQ(w->Get_CH(1)->Scaler, 0.1);
    // The frame the worker expects is the frame the drive sends.
    EXPECT_EQ(w->HLLT_Info.nFrameDataSize, cfg.frame_data_size());
    EXPECT_EQ(w->HLLT_Info.nRowsPerFrame, cfg.rows_per_frame());
    EXPECT_EQ(w->HLLT_Info.nRowBytes, cfg.row_bytes());
    const sim::Hllt_Source src(cfg);
    ASSERT_TRUE(w->pDecoder->resetScpDecoder(w.get()));
    EXPECT_EQ(w->pDecoder->Get_HLT_Frame_Size(), int32_t(src.frame(0, 0).size()));

    ASSERT_NO_FATAL_FAILURE(run_and_stop(cfg));
    check_queues(cfg);
    check_writes();
    // The slots the table leaves out stay empty.
    for (int i = 2; i < w->TotChNo; ++i) EXPECT_EQ(w->Get_CH(i)->DataQue->nCount.load(), 0) << i;
    EXPECT_EQ(dev.Get_Comm()->Is_Scope_Run(), 0);
}

TEST_F(Hllt_Capture, TableOfOwnRatesStreamsEachChannelAtItsRate)
{
    const std::string text =
        "3,3,0x30,16\r\n1,NOR,0,0x0B,int16,2\r\n2,NOR,0,0x07,int32,1\r\n3,MON,1,0x10,float32,4\r\n";
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::parse_scope_config(text, cfg));
    ASSERT_TRUE(cfg.per_channel_rate());

    ASSERT_TRUE(w->Setup_default_with_Device(&dev)) << w->asLastErr;
    ASSERT_TRUE(w->Load_From_MyScopeConfig(&dev.DevInf, config_file("t30.csv", text))) << w->asLastErr;
    ASSERT_EQ(w->ScpType, 848);
    ASSERT_EQ(w->TotChNo, 3);
    EXPECT_EQ(w->HLLT_Info.nLast, 4);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w->Get_CH(c)->nSampleHZK, cfg.channels[size_t(c)].khz) << c;
    EXPECT_EQ(w->HLLT_Info.nFrameDataSize, cfg.frame_data_size());
    EXPECT_EQ(w->HLLT_Info.nRowsPerFrame, cfg.rows_per_frame());
    const sim::Hllt_Source src(cfg);
    ASSERT_TRUE(w->pDecoder->resetScpDecoder(w.get()));
    EXPECT_EQ(w->pDecoder->Get_HLT_Frame_Size(), int32_t(src.frame(0, 0).size()));

    ASSERT_NO_FATAL_FAILURE(run_and_stop(cfg));
    check_queues(cfg);
    check_writes();
}

// The link's notices to the scope window, as they come.
class Notice_Log : public platform::MessageTarget {
public:
    ~Notice_Log() override { unregister(); }
    void enqueue(const platform::Message& m) override
    {
        {
            std::lock_guard lk(m_);
            codes_.push_back(int(m.wparam));
        }
        cv_.notify_all();
    }
    intptr_t dispatch(const platform::Message& m) override
    {
        enqueue(m);
        return 0;
    }
    // Waits at most ms for a notice of this code.
    bool wait_code(int code, int ms)
    {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, std::chrono::milliseconds(ms),
                            [&] { return std::find(codes_.begin(), codes_.end(), code) != codes_.end(); });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<int> codes_;
};

// The drive pauses its stream while P3.008 keeps the run command. Over three seconds on
// the program's clock (moved on, not waited for) the link tells the window that no data
// comes; the stream then goes on where it stopped, and no sample is lost.
TEST_F(Hllt_Capture, APausedStreamIsReportedAsMissingDataAndGoesOnWithoutALoss)
{
    clock.emplace();
    Notice_Log notices;
    const std::string text = "16,2,0x25,16\r\n1,NOR,0,0x0B,int16\r\n2,NOR,0,0x07,int32\r\n";
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::parse_scope_config(text, cfg));
    ASSERT_TRUE(w->Setup_default_with_Device(&dev)) << w->asLastErr;
    ASSERT_TRUE(w->Load_From_MyScopeConfig(&dev.DevInf, config_file("pause.csv", text))) << w->asLastErr;
    ASSERT_TRUE(dev.Set_Link_Receiver(notices.handle(), WM_COMM_SCOPE_MSG));
    constexpr int kPauseAfter = 8;
    scope.pause_after = kPauseAfter;
    scope.pause_ms = 1500;
    ASSERT_NO_FATAL_FAILURE(run_and_stop(cfg, [&] {
        ASSERT_TRUE(scope.wait_made(kPauseAfter));
        // The link may take the last frame before the pause after a jump: then the next
        // jump counts from that frame.
        bool told = false;
        for (int k = 0; k < 100 && !told; ++k) {
            clock->jump(3100);
            told = notices.wait_code(COMM_SCOPE_NO_DATA, 100);
        }
        ASSERT_TRUE(told);
        // The notice came within the pause.
        EXPECT_EQ(scope.made(), kPauseAfter);
    }));
    check_queues(cfg);
    check_writes();
    dev.Set_Link_Receiver(platform::NO_TARGET, 0);
}

} // namespace
