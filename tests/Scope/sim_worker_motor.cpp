// A capture of the drives a person runs (vadoz_drive_sim's Vel on its USB link, and a
// Vel-EP on the TCP stream link), taken by the capture controller as the scope window
// takes it: every channel carries the simulated motor's item its selector names, the value
// the status monitor reads, at rest and while the motor jogs.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_spec_factory.h"
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Standalone.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scope_motor_sim {
namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

constexpr int kPort = 963;
constexpr int kWidth = 650;
constexpr int kSamples = 400;   // samples of each channel looked at, a few packets' worth

// A channel of the capture: the scope's item and how its samples stand to the status
// monitor's item. Both are the drive's monitor items; the scope's catalogue
// (Data/ScopeMonItems/Scope.xml) gives the torque in 0.01 % where the monitor reads whole
// %, and the DC bus voltage as its item 15 in 0.1 V where the monitor reads item 14 in V.
struct Channel {
    const char* name;
    int slot;
    int32_t scope_item;
    int32_t monitor_item;
    int32_t per_monitor_unit;   // scope units in one monitor unit
    bool pair;                  // the low half of a 32-bit pair (its high half two slots on)
    bool position;
};

// Both drives' monitors in one capture controller's run; what differs is the drive.
class Motor_On_The_Scope : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }

    int32_t Monitor(int32_t item)
    {
        int32_t v = 0;
        EXPECT_TRUE(dev.CMD_read_monitor_data(0, item, v)) << dev.Get_Last_Error();
        return v;
    }
    void Jog(int32_t command) { ASSERT_TRUE(dev.CMD_write_para(0, 4, 5, command)) << dev.Get_Last_Error(); }

    // The capture's set-up of the drive's scope type; then its channels.
    virtual void Set_Up(CSCOPE_WORKER& w) = 0;
    // After the stop: the drive's stream has ended, or will not reach the queues.
    virtual void Stopped() = 0;

    // A capture of kSamples samples or more of every channel, from its start to its stop.
    void Capture(CSCOPE_WORKER& w, const std::vector<Channel>& channels)
    {
        ASSERT_NO_FATAL_FAILURE(Set_Up(w));
        for (const Channel& c : channels) ASSERT_TRUE(w.Setup_CH_Setting(c.slot, 0, 0, c.scope_item, c.pair, false));
        ASSERT_NO_FATAL_FAILURE(Before_Run(w));
        ASSERT_TRUE(w.SetCH_DefStartEnd()) << w.asLastErr;
        ASSERT_TRUE(dev.Set_Link_Receiver(target.handle(), WM_COMM_SCOPE_MSG));
        ASSERT_TRUE(w.Set_Scope_Run(kWidth)) << w.asLastErr;
        while (w.Get_CH(channels.front().slot)->DataQue->nCount.load() < kSamples) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 5000)) << "no data message";
        }
        dev.Get_Comm()->Set_Scope_Run(0);
        ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
        Stopped();
        dev.Set_Link_Receiver(platform::NO_TARGET, 0);
    }
    virtual void Before_Run(CSCOPE_WORKER&) {}

    // The samples of a slot (the first kSamples).
    static std::vector<double> Samples(CSCOPE_WORKER& w, int slot)
    {
        const CQueue_Short& q = *w.Get_CH(slot)->DataQue;
        std::vector<double> out;
        for (int i = 0; i < kSamples && i < q.nCount.load(); ++i) {
            double v = 0.0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            out.push_back(v);
        }
        return out;
    }

    // At rest, a little away from 0, and jogging back at 200 rpm: every sample of every
    // channel lies between what the monitor reads of its item before the capture and
    // after it, which for an item that stands still during a run is that value itself; a
    // position falls sample by sample while the motor jogs back. `jog_positions` false:
    // the positions are looked at while the motor stands only (a 16-bit channel's range).
    void Runs(const std::vector<Channel>& channels, bool jog_positions)
    {
        ASSERT_NO_FATAL_FAILURE(Jog(100));
        ASSERT_NO_FATAL_FAILURE(Jog(4998));   // the positive sense
        platform::sleep_ms(20);
        ASSERT_NO_FATAL_FAILURE(Jog(0));
        struct Run {
            const char* name;
            int32_t jog;   // P4.005 after the speed: 4999 back (the negative sense), 0 at rest
        };
        for (const Run& r : {Run{"at rest", 0}, Run{"jogging back", 4999}}) {
            SCOPED_TRACE(r.name);
            ASSERT_NO_FATAL_FAILURE(Jog(200));
            ASSERT_NO_FATAL_FAILURE(Jog(r.jog));
            std::vector<int32_t> before, after;
            for (const Channel& c : channels) before.push_back(Monitor(c.monitor_item));
            CSCOPE_WORKER w;
            ASSERT_NO_FATAL_FAILURE(Capture(w, channels));
            for (const Channel& c : channels) after.push_back(Monitor(c.monitor_item));
            ASSERT_NO_FATAL_FAILURE(Jog(0));
            if (r.jog != 0) EXPECT_EQ(Monitor(7), 0) << "the jog did not stop";

            for (size_t k = 0; k < channels.size(); ++k) {
                const Channel& c = channels[k];
                SCOPED_TRACE(c.name);
                if (c.monitor_item == 7 && r.jog != 0) EXPECT_EQ(after[k], -2000) << "the monitor's speed, 0.1 rpm";
                if (c.monitor_item == 0 && r.jog != 0) EXPECT_LT(after[k], before[k]) << "the motor did not move";
                if (c.position && r.jog != 0 && !jog_positions) continue;
                const std::vector<double> s = Samples(w, c.slot);
                ASSERT_EQ(s.size(), size_t(kSamples));
                const double lo = double(std::min(before[k], after[k])) * c.per_monitor_unit;
                const double hi = double(std::max(before[k], after[k])) * c.per_monitor_unit;
                int outside = 0;
                for (size_t i = 0; i < s.size(); ++i)
                    if ((s[i] < lo || s[i] > hi) && outside++ < 3)
                        ADD_FAILURE() << "sample " << i << ": " << s[i] << " outside " << lo << " .. " << hi;
                if (c.position && r.jog != 0) {
                    EXPECT_GT(s.front(), s.back());
                    for (size_t i = 1; i < s.size(); ++i) ASSERT_LE(s[i], s[i - 1]) << "sample " << i;
                }
            }
        }
        // The bus voltage is a drive's on line, not 0.
        EXPECT_GT(Monitor(14), 0);
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    Device dev;
    platform::QueueTarget target;
};

// ---------------------------------------------------------------- the Vel on its USB link
class Vel_On_Usb : public Motor_On_The_Scope {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        {
            std::lock_guard lk(drive.lock());
            served.emplace(drive, cmds, sim::Profile::Vel, 1);
            // The drive offers the list of 503 and 504.
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
        }
        ASSERT_TRUE(drive.start());
        served->start();
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kPort, drive.path()));
        dev.SetDevInf(dev.DevInf);
    }
    void TearDown() override
    {
        Motor_On_The_Scope::TearDown();
        if (served) served->stop();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    void Set_Up(CSCOPE_WORKER& w) override
    {
        ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
        ASSERT_EQ(w.ScpType, 503);
    }
    void Before_Run(CSCOPE_WORKER& w) override { ASSERT_TRUE(w.SetCH_DefMaxMin(true)) << w.asLastErr; }
    void Stopped() override { ASSERT_TRUE(served->scope->wait_idle()); }

    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    std::optional<sim::Standalone_Serial> served;
};

TEST_F(Vel_On_Usb, EveryChannelCarriesWhatTheMonitorReadsAtRestAndWhileTheMotorJogs)
{
    // Slots 0 and 4 are the low halves of 32-bit pairs (slots 2 and 6 their high halves):
    // the positions, which leave the 16-bit range while the motor jogs.
    Runs({{"feedback position", 0, 0, 0, 1, true, true},
          {"position command", 4, 1, 1, 1, true, true},
          {"motor speed", 1, 7, 7, 1, false, false},
          {"torque command", 3, 11, 11, 100, false, false},
          {"DC bus voltage", 5, 15, 14, 10, false, false},
          {"speed command", 7, 9, 9, 1, false, false}},
         true);
}

// ---------------------------------------------------------------- a Vel-EP on TCP
// The Vel-EP drive streams its columns on the HLLT link; vadoz_drive_sim's drive carries in
// each the item its selector names when the run starts.
class Vel_Ep_On_Tcp : public Motor_On_The_Scope {
protected:
    static constexpr int kFrames = 8;   // frames of one run at most: 1280 rows of 16 ms at 10 kHz
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        {
            std::lock_guard lk(drive.lock());
            hooks.emplace(drive.model(), cmds, sim::Profile::Vel, 1);
            drive.model().id_words[0] = 3;
            drive.model().id_words[1] = 7;
            drive.model().id_words[2] = 5;
            // The columns are 16 bits wide: a gear of 100 PUU a revolution keeps the
            // positions of the motor at rest within them.
            drive.model().set_param(1, 1, 44, 16777216);
            drive.model().set_param(1, 1, 45, 100);
        }
        ASSERT_TRUE(drive.start());
        scope.sample_hook = hooks->scope_source();
        scope.vel_ep_selected = true;
        scope.vel_ep_codes = std::vector<int>(8, sim::DC_INT16);
        scope.limit = kFrames;
        scope.period_us = 500;
        scope.start();
        dev.ComInf.nCOMM_Type = 10;
        dev.ComInf.tcp_ip = "127.0.0.1";
        dev.ComInf.nPort = drive.port();
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        dev.SetDevInf(dev.DevInf);
    }
    void TearDown() override
    {
        Motor_On_The_Scope::TearDown();
        scope.stop();
        dev.FreeComm();
        drive.stop();
    }
    void Set_Up(CSCOPE_WORKER& w) override
    {
        ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
        ASSERT_TRUE(w.InitScp(dev.DevInf, 503, -1)) << w.asLastErr;
    }
    void Before_Run(CSCOPE_WORKER& w) override
    {
        // The stream's decoder tells of its samples, as it tells the scope window.
        w.Set_Data_Notify_Window(target.handle(), WM_COMM_SCOPE_MSG);
        dev.Get_Comm()->Set_Scope_Decoder(w.pDecoder);
        ASSERT_TRUE(w.Convert_Setting_To_CSV()) << w.asLastErr;
        ASSERT_EQ(w.ScpType, 533);
    }
    // The stream's gate closes with the stop's answer (P3.008 = 0); a frame under way
    // finds the link's queues let go.
    void Stopped() override {}

    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT, 1};
    std::optional<sim::Standalone_Hooks> hooks;
    sim::Tcp_Scope scope{drive};
};

TEST_F(Vel_Ep_On_Tcp, EveryColumnCarriesWhatTheMonitorReadsAtRestAndWhileTheMotorJogs)
{
    // Eight 16-bit columns; the positions are looked at where they stand.
    Runs({{"feedback position", 0, 0, 0, 1, false, true},
          {"motor speed", 1, 7, 7, 1, false, false},
          {"position error", 2, 2, 2, 1, false, false},
          {"torque command", 3, 11, 11, 100, false, false},
          {"position command", 4, 1, 1, 1, false, true},
          {"DC bus voltage", 5, 15, 14, 10, false, false},
          {"speed command", 6, 9, 9, 1, false, false},
          {"torque command again", 7, 11, 11, 100, false, false}},
         false);
}

} // namespace
} // namespace scope_motor_sim
