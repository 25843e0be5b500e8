// A capture of the drive a person runs (vadoz_drive_sim's Vel on its USB link), taken by
// the capture controller as the scope window takes it: every channel carries the
// simulated motor's item its selector names, the value the status monitor reads, at rest
// and while the motor jogs.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_spec_factory.h"
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Standalone.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scope_motor_sim {
namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

constexpr int kPort = 963;
constexpr int kWidth = 650;
constexpr int kSamples = 400;   // enough samples of each run to look at, a few packets' worth

// A channel of the capture: the scope's item and how its samples stand to the status
// monitor's item. Both lists are the drive's monitor items; the scope's catalogue
// (Data/ScopeMonItems/Scope.xml) gives the torque in 0.01 % where the monitor reads whole
// %, and the DC bus voltage as its item 15 in 0.1 V where the monitor reads item 14 in V.
struct Channel {
    const char* name;
    int slot;
    int32_t scope_item;
    int32_t monitor_item;
    int32_t per_monitor_unit;   // scope units in one monitor unit
};
// Slots 0 and 4 are the low halves of 32-bit pairs (slots 2 and 6 their high halves):
// the positions, which leave the 16-bit range while the motor jogs.
const Channel kChannels[] = {
    {"feedback position", 0, 0, 0, 1}, {"position command", 4, 1, 1, 1}, {"motor speed", 1, 7, 7, 1},
    {"torque command", 3, 11, 11, 100}, {"DC bus voltage", 5, 15, 14, 10}, {"speed command", 7, 9, 9, 1},
};
bool Is_Pair(int slot) { return slot == 0 || slot == 4; }

class Motor_On_The_Scope : public ::testing::Test {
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
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (served) served->stop();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }

    int32_t Monitor(int32_t item)
    {
        int32_t v = 0;
        EXPECT_TRUE(dev.CMD_read_monitor_data(0, item, v)) << dev.Get_Last_Error();
        return v;
    }

    // A capture of kSamples samples or more of every channel, from its start to its stop.
    void Capture(CSCOPE_WORKER& w)
    {
        ASSERT_TRUE(w.Setup_default_with_Device(&dev)) << w.asLastErr;
        ASSERT_EQ(w.ScpType, 503);
        for (const Channel& c : kChannels)
            ASSERT_TRUE(w.Setup_CH_Setting(c.slot, 0, 0, c.scope_item, Is_Pair(c.slot), false));
        ASSERT_TRUE(w.SetCH_DefMaxMin(true)) << w.asLastErr;
        ASSERT_TRUE(w.SetCH_DefStartEnd()) << w.asLastErr;
        ASSERT_TRUE(dev.Set_Link_Receiver(target.handle(), WM_COMM_SCOPE_MSG));
        ASSERT_TRUE(w.Set_Scope_Run(kWidth)) << w.asLastErr;
        while (w.Get_CH(1)->DataQue->nCount.load() < kSamples) {
            platform::Message m;
            ASSERT_TRUE(target.take(m, 5000)) << "no data message";
        }
        dev.Get_Comm()->Set_Scope_Run(0);
        ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
        ASSERT_TRUE(served->scope->wait_idle());
        dev.Set_Link_Receiver(platform::NO_TARGET, 0);
    }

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

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    std::optional<sim::Standalone_Serial> served;
    Device dev;
    platform::QueueTarget target;
};

TEST_F(Motor_On_The_Scope, EveryChannelCarriesWhatTheMonitorReadsAtRestAndWhileTheMotorJogs)
{
    // Somewhere away from 0: a jog there and back.
    ASSERT_TRUE(dev.CMD_write_para(0, 4, 5, 300)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_write_para(0, 4, 5, 4999)) << dev.Get_Last_Error();
    platform::sleep_ms(20);
    ASSERT_TRUE(dev.CMD_write_para(0, 4, 5, 0)) << dev.Get_Last_Error();

    struct Run {
        const char* name;
        int32_t jog;   // P4.005 after the speed: 4999 forward, 4998 back, 0 at rest
    };
    for (const Run& r : {Run{"at rest", 0}, Run{"jogging back", 4998}}) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(dev.CMD_write_para(0, 4, 5, 200)) << dev.Get_Last_Error();
        ASSERT_TRUE(dev.CMD_write_para(0, 4, 5, r.jog)) << dev.Get_Last_Error();
        std::vector<int32_t> before;
        for (const Channel& c : kChannels) before.push_back(Monitor(c.monitor_item));
        CSCOPE_WORKER w;
        ASSERT_NO_FATAL_FAILURE(Capture(w));
        std::vector<int32_t> after;
        for (const Channel& c : kChannels) after.push_back(Monitor(c.monitor_item));
        if (r.jog != 0) {
            EXPECT_EQ(after[2], -2000) << "the monitor's " << kChannels[2].name << " while jogging back at 200 rpm";
            EXPECT_LT(after[0], before[0]) << "the motor did not move";
        }
        ASSERT_TRUE(dev.CMD_write_para(0, 4, 5, 0)) << dev.Get_Last_Error();

        for (size_t k = 0; k < std::size(kChannels); ++k) {
            const Channel& c = kChannels[k];
            SCOPED_TRACE(c.name);
            const std::vector<double> s = Samples(w, c.slot);
            ASSERT_EQ(s.size(), size_t(kSamples));
            // The monitor's values before and after the capture bound every sample; the
            // items that stand still during a run are those values exactly.
            const double lo = double(std::min(before[k], after[k])) * c.per_monitor_unit;
            const double hi = double(std::max(before[k], after[k])) * c.per_monitor_unit;
            int outside = 0;
            for (size_t i = 0; i < s.size(); ++i)
                if ((s[i] < lo || s[i] > hi) && outside++ < 3)
                    ADD_FAILURE() << "sample " << i << ": " << s[i] << " outside " << lo << " .. " << hi;
            if (Is_Pair(c.slot) && r.jog != 0) {
                // Moving back: the samples fall as the position does.
                EXPECT_GT(s.front(), s.back());
                for (size_t i = 1; i < s.size(); ++i) ASSERT_LE(s[i], s[i - 1]) << "sample " << i;
            }
        }
    }
    // The bus voltage is a drive's on line, not 0.
    EXPECT_GT(Monitor(14), 0);
}

} // namespace
} // namespace scope_motor_sim
