// A stopped capture is its owner's: packets a drive sends after the stop are loaded
// nowhere, so the virtual channels and the scope file made from the capture meet queues
// that no receive thread writes. The streaming serial drive (link type 4) takes the stop
// late and keeps sending; on the threaded serial link (type 2) the drive's stream never
// ends. Under ThreadSanitizer the conversion and the save run while those packets come in,
// also on a full ring, where a late packet would overwrite the samples they read.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_VCH_Convert.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/Scope_spec_factory.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Test_Folders.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

// Waits (bounded, only as a safety net) until cond holds.
bool wait_until(const std::function<bool()>& cond)
{
    for (int i = 0; i < 20000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The sample counts of the capture's used channel items, in slot order.
std::vector<int32_t> used_counts(const CSCOPE_WORKER& w)
{
    std::vector<int32_t> n;
    for (int i = 0; i < w.TotChNo; ++i)
        if (const CSCP_CHITEM_II* ch = w.Get_CH(i); ch && ch->Used) n.push_back(ch->DataQue->nCount.load());
    return n;
}

// After the stop: three rounds of a conversion to virtual channels and a save, each after
// the drive has sent more packets (`more` waits for them). The capture keeps what it held
// at the stop, every used channel as many samples, and so does each file.
void convert_and_save_while_packets_come(CSCOPE_WORKER& w, const std::function<void()>& more,
                                         const std::filesystem::path& dir)
{
    const std::vector<int32_t> at_stop = used_counts(w);
    ASSERT_GE(at_stop.size(), 2u);
    ASSERT_GT(at_stop.front(), 0);
    for (int32_t n : at_stop) EXPECT_EQ(n, at_stop.front()) << "the stop left the channels unequal";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(more());
        CSCP_VCH_Convert cvt;
        cvt.Add_VCH_Setting(SVIRTUALCH{1, 0, 0, 3, 0, 0, ""});
        cvt.Add_VCH_Setting(SVIRTUALCH{2, 0, 0, 0, 0, 0, "ch1+ch2"});
        ASSERT_TRUE(cvt.ConvertDataToVCH(&w)) << cvt.Last_Failure();
        const std::string path = (dir / ("late" + std::to_string(round) + ".scp")).string();
        {
            CScope_File_FV2001 out;
            ASSERT_TRUE(out.Save_As_Scp_File_FV2001(&w, path)) << out.strLastErr;
        }
        EXPECT_EQ(used_counts(w), at_stop);
        CSCOPE_WORKER back;
        CScope_File_FV2001 in;
        ASSERT_TRUE(in.Load_From_Scp_File_FV2001(&back, path)) << in.strLastErr;
        EXPECT_EQ(in.nLoad_DataNo, at_stop.front());
        EXPECT_EQ(in.vCH_BlockInfo.size(), at_stop.size());
    }
}

// ------------------------------------------------------------------ type 4: a late stop

constexpr int kStreamPort = 976;

class Late_Packets_On_Serial_Drive : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
        }
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kStreamPort, drive.path()));
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        // A drive that never takes the stop: it streams on until the next run command.
        scope->late_packets = 1 << 30;
        scope->start();
        w.pDevice = &dev;
        w.DevInf_Scp = dev.DevInf;
        w.pScpSpec = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(4);
        ASSERT_NE(w.pScpSpec, nullptr);
    }
    void TearDown() override
    {
        scope.reset();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kStreamPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }

    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    CSCOPE_WORKER w;   // before the device goes
};

TEST_F(Late_Packets_On_Serial_Drive, AStoppedCaptureIsConvertedAndSavedAsItWasAtTheStop)
{
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full ring" : "a ring with room");
        ASSERT_TRUE(w.InitScp(dev.DevInf, 503, -1)) << w.asLastErr;
        // A length of 0 s keeps one sample: the ring is full at once, and a late packet
        // would overwrite what the conversion and the save read.
        if (full) {
            ASSERT_TRUE(w.Setup_Sec_Factor(0)) << w.asLastErr;
        }
        for (int i = 0; i < w.TotChNo; ++i) ASSERT_TRUE(w.Setup_CH_Setting(i, 0, 0, 0x11 + i, false, false));
        ASSERT_TRUE(w.Set_Scope_Run(650)) << w.asLastErr;
        const int32_t enough = full ? w.Get_CH(0)->DataQue->nSize : 1000;
        ASSERT_TRUE(wait_until([&] { return w.Get_CH(0)->DataQue->nCount.load() >= enough; }));

        // The stop as the scope window makes it: the flag, then the drive's stop command,
        // which this drive answers and then ignores.
        dev.Get_Comm()->Set_Scope_Run(0);
        ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
        ASSERT_FALSE(w.Is_Scope_Running());
        convert_and_save_while_packets_come(
            w,
            [&] {
                const int64_t late = scope->late_sent();
                ASSERT_TRUE(wait_until([&] { return scope->late_sent() >= late + 5; }));
            },
            dir.path());
        EXPECT_FALSE(dev.Get_Comm()->bQueSet.load());
    }
}

// ------------------------------------------------------------------ type 2: an endless stream

constexpr int kThreadedPort = 977;

TEST(Late_Packets_On_Threaded_Serial_Link, AStoppedCaptureIsConvertedAndSavedAsItWasAtTheStop)
{
    CSCOPE_SPEC_FACTORY::Free_All_Spec();
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    sim::Sim_Drive drive(sim::Mode::HCT, 1);
    const sim::Serial_Kind* k = sim::serial_kind(8, true);
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kThreadedPort, drive.path());
    Device dev;
    ASSERT_TRUE(dev.CreateComm(COM_TYPE_HCT));
    BASE_COMM& link = *dev.Get_Comm();
    link.ComInf.nPort = kThreadedPort;
    link.Set_Port_Check(false);
    link.nNotifyCnt = 1 << 30;
    ASSERT_TRUE(link.InitCom(kThreadedPort, 401, 6)) << ErrMsg::Last_Msg_Text.get();
    // The drive streams all along: the test starts it, and nothing stops it.
    sim::Serial_Source src(*k);
    sim::Stream_Player player(src, [&](const std::vector<uint8_t>& b) { drive.send_raw(b); }, nullptr);
    player.hold_writes = [&](const std::function<void()>& fn) { drive.with_writes_held(fn); };
    player.period_us = 200;
    player.start();

    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full ring" : "a ring with room");
        CSCOPE_WORKER w;
        w.pDevice = &dev;
        ASSERT_TRUE(w.InitScp(w.DevInf_Scp, 503, -1)) << w.asLastErr;
        if (full) {
            ASSERT_TRUE(w.Setup_Sec_Factor(0)) << w.asLastErr;   // one sample
        }
        for (int i = 0; i < w.TotChNo; ++i) w.Get_CH(i)->Used = true;
        ASSERT_TRUE(w.Decide_Decoder_Parser(dev.Scope_Sample_DS()));
        // The start's binding, as a run makes it, then the flag.
        ASSERT_TRUE(w.Reset_Decoder()) << w.asLastErr;
        link.Set_Scope_Run(1);
        const int32_t enough = full ? w.Get_CH(0)->DataQue->nSize : 1000;
        ASSERT_TRUE(wait_until([&] { return w.Get_CH(0)->DataQue->nCount.load() >= enough; }));

        link.Set_Scope_Run(0);
        ASSERT_FALSE(w.Is_Scope_Running());
        convert_and_save_while_packets_come(
            w,
            [&] {
                const int64_t made = player.made();
                ASSERT_TRUE(player.wait_made(made + 5));
            },
            dir.path());
        EXPECT_FALSE(link.bQueSet.load());
    }
    player.stop();
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kThreadedPort);
    CSCOPE_SPEC_FACTORY::Free_All_Spec();
}

} // namespace
