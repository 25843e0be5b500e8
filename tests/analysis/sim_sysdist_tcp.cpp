// The analysis' streaming captures on the simulated Ethernet drives (loopback TCP, the
// streaming framing): a Vel-EP drive, whose analysis capture runs in the streaming twin
// of its scope type with the ordinary run code, and a Kip drive, whose capture is the
// configuration file the worker uploads to the drive's FTP service (an independent FTP
// server, pyftpdlib) and the streaming run of the scope worker. Both drives sweep: the
// queues must hold the drive's chirp and its response through the plant model.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_spec_factory.h"
#include "analysis/CSysDist_Worker.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/MessageTarget.h"
#include "stream/CQueue_Short.h"
#include "tests/analysis/analysis_ftp_settings.h"
#include "tests/analysis/analysis_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_SysDist.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace analysis_test;

namespace {

std::string plant_file() { return std::string(VADOZ_SOURCE_DIR) + "/tests/fixtures/analysis/two_mass_model.txt"; }

// A sweeping Ethernet drive of a family at station 1 and a worker on its device.
class SysDistTcp : public ::testing::Test {
protected:
    void start(sim::Profile profile, const std::vector<uint16_t>& id_words)
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        ASSERT_TRUE(sweep.plant.load(plant_file()));
        tuning.motion = true;
        tuning.switch_code = DEVICE_CMD_Settings::Switch_Code();
        {
            std::lock_guard lk(drive.lock());
            auto& m = drive.model();
            sim::apply_profile(m, cmds, profile, 1);
            for (size_t i = 0; i < id_words.size(); ++i) m.id_words[i] = id_words[i];
            m.hook = &sweep;
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
            m.set_param(1, 1, 1, 0x0102);
            m.set_param(1, 2, 47, 0x0013);
            m.set_param(1, -3, 0, 0);
            m.set_param(1, 0, 46, 2);
        }
        ASSERT_TRUE(drive.start());
        dev.ComInf.nCOMM_Type = 10;
        dev.ComInf.tcp_ip = "127.0.0.1";
        dev.ComInf.nPort = drive.port();
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        dev.SetDevInf(dev.DevInf);
        scope.sample_hook = sweep.source();
        scope.also_gate = [this] { return sweep.armed(); };
        scope.period_us = 2000;
        scope.start();
        worker = std::make_unique<CSysDist_Worker>();
        worker->Set_Device(&dev);
        worker->Set_Axis(0);
        worker->HzRange = {true, 20, 2000, kPoints, 100, 12, kPoints};
    }
    void TearDown() override
    {
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        scope.stop();
        worker.reset();
        dev.FreeComm();
        drive.stop();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }
    // The round as the window drives it, up to the stop; then its completion.
    void sweep_round()
    {
        CSysDist_Worker& w = *worker;
        ASSERT_TRUE(w.Read_Check_Dev_FW_Support()) << w.strErrMsg;
        ASSERT_TRUE(w.Do_Prepare_Setup()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(w.Setup_Round1()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(w.Assign_Scp_HWND_MSG(target.handle(), WM_COMM_SCOPE_MSG));
        ASSERT_TRUE(w.Do_Enter_SysDist_Mode()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(dev.CMD_set_servo_on(w.nAxis)) << dev.Get_Last_Error();
        ASSERT_TRUE(w.Do_Start_SysDist_Scan(1)) << w.Get_Axis_Error_Text();
        EXPECT_TRUE(w.bScopeRunning);
        const CQueue_Short& q = *w.ScpWorker_SysDist.Get_CH(0)->DataQue;
        // Bounded: notices of samples that never reach channel 0 end the wait too.
        for (int notices = 0; q.nCount.load() < w.BodeA.nCatchPoints; ++notices) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 5000)) << "no data notice at " << q.nCount.load() << " samples";
            ASSERT_LT(notices, 64 + w.BodeA.nCatchPoints / 64) << "channel 0 holds " << q.nCount.load() << " samples";
        }
        ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
        EXPECT_FALSE(w.bScopeRunning);
        EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), nullptr);
        ASSERT_TRUE(w.Process_Dist_Normal_Done()) << w.Get_Axis_Error_Text();
        ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
        EXPECT_EQ(sweep.phase(), sim::Sim_SysDist::Phase::Idle);
    }
    // Channel 0 holds the drive's response and channel 1 its excitation, sample for
    // sample from one place of the sweep's period on (the drive's own rounding).
    void expect_sweep_in_queues(int rate_hz)
    {
        const CSysDist_Worker& w = *worker;
        const sim::Sim_SysDist::Sweep s = sweep.sweep();
        const std::vector<double> x =
            sim::sweep_chirp(s.f0, s.f1, s.points, rate_hz, sweep.amplitude_per_percent * s.level);
        const std::vector<double> y = sweep.plant.steady_response(x);
        const CQueue_Short& q0 = *w.ScpWorker_SysDist.Get_CH(0)->DataQue;
        const CQueue_Short& q1 = *w.ScpWorker_SysDist.Get_CH(1)->DataQue;
        ASSERT_GE(q0.nCount.load(), w.BodeA.nCatchPoints);
        ASSERT_GE(q1.nCount.load(), w.BodeA.nCatchPoints);
        double v = 0;
        uint8_t tag = 0;
        q1.Get_At(0, v, tag);
        int first = -1;
        for (int k = 0; k < s.points && first < 0; ++k) {
            double a = 0;
            q1.Get_At(1, a, tag);
            if (v == double(std::llround(x[size_t(k)])) && a == double(std::llround(x[size_t((k + 1) % s.points)])))
                first = k;
        }
        ASSERT_GE(first, 0) << "channel 2 does not carry the chirp: " << v;
        int wrong = 0;
        for (int i = 0; i < w.BodeA.nCatchPoints; ++i) {
            const size_t k = size_t((first + i) % s.points);
            double a = 0, b = 0;
            q0.Get_At(i, a, tag);
            q1.Get_At(i, b, tag);
            if ((a != double(std::llround(y[k])) || b != double(std::llround(x[k]))) && wrong++ < 3)
                ADD_FAILURE() << "sample " << i << ": " << a << ", " << b;
        }
        EXPECT_EQ(wrong, 0);
    }

    // The values written to P3.008 of a station, in order.
    std::vector<int32_t> p308_writes(uint8_t station)
    {
        std::vector<int32_t> out;
        const uint16_t reg = sim::axis_param_reg(0, 3, 8);
        for (const auto& r : drive.requests()) {
            const auto& p = r.pdu;
            if (r.function == 0x10 && p.size() >= 11 && p[0] == station && uint16_t(p[2] << 8 | p[3]) == reg)
                out.push_back(int32_t(uint32_t(p[7] << 8 | p[8]) | uint32_t(p[9] << 8 | p[10]) << 16));
        }
        return out;
    }

    // The sweep settings H2-28..H2-34 a station took, as (index, value), in order.
    std::vector<std::pair<int, int32_t>> h2_writes(uint8_t station)
    {
        std::vector<std::pair<int, int32_t>> out;
        for (const auto& r : drive.requests()) {
            const auto& p = r.pdu;
            if (r.function != 0x10 || p.size() < 11 || p[0] != station) continue;
            for (int i = 28; i <= 34; ++i)
                if (uint16_t(p[2] << 8 | p[3]) == sim::axis_param_reg(0, -2, i))
                    out.emplace_back(i, int32_t(uint32_t(p[7] << 8 | p[8]) | uint32_t(p[9] << 8 | p[10]) << 16));
        }
        return out;
    }

    static constexpr int kPoints = 4096;
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_SysDist sweep{&tuning};
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT, 1};
    sim::Tcp_Scope scope{drive};
    Device dev;
    platform::QueueTarget target;
    std::unique_ptr<CSysDist_Worker> worker;   // before the device goes
};

TEST_F(SysDistTcp, VelEpRoundStreamsInTheStreamingTwinType)
{
    // The drive streams the two used 32-bit slots of 534 (the columns of channels 0 and 1).
    scope.vel_ep_codes = {sim::DC_INT32, sim::DC_NONE, sim::DC_INT32, sim::DC_NONE};
    scope.vel_ep_items = {0x7A, 0, 0x79, 0};
    ASSERT_NO_FATAL_FAILURE(start(sim::Profile::Vel, {3, 7, 5}));
    ASSERT_EQ(dev.DevInf.Get_Dev12_Code(), 0x70005);
    CSysDist_Worker& w = *worker;
    w.nType = 2;
    w.nRatedCurrent = 80;
    w.bAllowMoveMac = true;
    ASSERT_NO_FATAL_FAILURE(sweep_round());
    // The start's fixed order, as over the serial link: the first command, the six
    // settings, the arming; then the stop's 8 and 0.
    using H = std::pair<int, int32_t>;
    EXPECT_EQ(h2_writes(1), (std::vector<H>{{28, 1}, {29, 80}, {30, 2}, {31, 20}, {32, 2000}, {33, kPoints}, {34, 100},
                                           {28, 7}, {28, 8}, {28, 0}}));
    EXPECT_EQ(w.ScpWorker_SysDist.ScpType, 534);
    EXPECT_EQ(std::make_tuple(w.BodeA.nCH1_idx, w.BodeA.nCH2_idx), std::make_tuple(0x7A, 0x79));
    // The ordinary run code of the line (rate type 0), then the stop.
    EXPECT_EQ(p308_writes(1), (std::vector<int32_t>{5, 0}));
    EXPECT_TRUE(w.BodeA.bReady);
    ASSERT_NO_FATAL_FAILURE(expect_sweep_in_queues(20000));
}

TEST_F(SysDistTcp, KipRoundStreamsWhatTheUploadedConfigurationNames)
{
    testsupport::Temp_Dir root;
    std::filesystem::create_directories(root / "lua");
    testsupport::Py_Server server("tests/support/ftp_server.py", {root.path().string(), "normal"});
    ASSERT_TRUE(server.started());
    analysis_test::Ftp_Settings settings(uint16_t(server.port()));
    const auto uploaded = root / "lua" / "MyScopeConfig.csv";
    // The drive streams only what reached its FTP area.
    scope.kip_config_file = uploaded.string();
    // The model's scope catalogues, which the configuration file's rows are read against.
    const auto catalogues = platform::AppPaths::program_dir() / "Data" / "ScopeMonItems";
    std::filesystem::create_directories(catalogues);
    for (const char* f : {"Scope.xml", "Scope_Kip.xml"})
        std::filesystem::copy_file(std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Data/ScopeMonItems" / f,
                                   catalogues / f, std::filesystem::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(start(sim::Profile::Kip, {}));
    ASSERT_TRUE(dev.DevInf.Is_Kip_Family());
    // The Kip family's axes answer at their own stations: the first axis at 1.
    worker->Set_Axis(1);
    {
        // The control module answers the rate type: the 16 kHz rates.
        std::lock_guard lk(drive.lock());
        cmds.station_monitor[200][-143] = 1;
    }
    CSysDist_Worker& w = *worker;
    ASSERT_NO_FATAL_FAILURE(sweep_round());
    // Round 1's file: 16 kHz (0x25), the two analysis items of the axis as 32-bit rows.
    EXPECT_EQ(testsupport::read_bytes(uploaded), "16, 2, 0x25, 16\r\n1,nor,1,0x7A,int32\r\n2,nor,1,0x79,int32\r\n");
    EXPECT_EQ(testsupport::read_bytes(CSysDist_Worker::Kip_CSV_File(1)), testsupport::read_bytes(uploaded));
    // The streaming run and its stop on the control module; no ordinary run code.
    EXPECT_EQ(p308_writes(200), (std::vector<int32_t>{0xFFFF, 0}));
    EXPECT_TRUE(p308_writes(1).empty());
    EXPECT_TRUE(w.BodeA.bReady);
    ASSERT_NO_FATAL_FAILURE(expect_sweep_in_queues(16000));
}

} // namespace
