// The drive as vadoz_drive_sim serves it, met by the command layer over a pseudo-terminal:
// the tuning and sweep commands reach the drive's tuning and sweep models, and on the
// streaming framing the family's scope streams while P3.008 holds a run command; on the
// plain Modbus framing no scope is there to stream.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "platform/AppPaths.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Standalone.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kStandalonePort = 949;

struct Link_Case {
    const char* name;
    sim::Mode mode;
    int comm_type;   // the program's link type for it
    bool streams;
};

// The program's folders and its log in a temporary folder, from before the device is
// made until after it is gone.
struct Standalone_Folders {
    Standalone_Folders()
    {
        platform::AppPaths::set_program_dir(dir / "prog");
        platform::AppPaths::set_user_dir(dir / "user");
        ErrMsg::Set_Log_Dir(dir / "Log");
    }
    ~Standalone_Folders()
    {
        ErrMsg::EndLog("sim tests");
        ErrMsg::Set_Log_Dir({});
        platform::AppPaths::set_user_dir({});
        platform::AppPaths::set_program_dir({});
    }
    testsupport::Temp_Dir dir;
};

class StandaloneDrive : public ::testing::TestWithParam<Link_Case> {
protected:
    void TearDown() override
    {
        if (served) served->stop();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kStandalonePort);
    }

    Standalone_Folders folders;   // first: the device logs from its construction on
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{GetParam().mode, 1};
    std::optional<sim::Standalone_Serial> served;
    DEVICE_CMD dev;
};

TEST_P(StandaloneDrive, TakesTuningAndSweepAndStreamsWhereTheLinkStreams)
{
    const Link_Case& c = GetParam();
    {
        std::lock_guard lk(drive.lock());
        served.emplace(drive, cmds, sim::Profile::Vel, 1);
    }
    ASSERT_TRUE(drive.start());
    served->start();
    EXPECT_EQ(served->scope != nullptr, c.streams);
    platform::register_port_path(kStandalonePort, drive.path());
    ASSERT_TRUE(dev.CreateComm(c.comm_type));
    dev.Set_Station(1);
    BASE_COMM& link = *dev.Get_Comm();
    link.ComInf.nPort = kStandalonePort;
    ASSERT_TRUE(link.InitCom(kStandalonePort, 5, 6));
    ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, dev.DevInf)) << dev.Get_Last_Error();

    // The tuning command (taken while the hidden groups are open) and the sweep's first
    // command reach the drive's models.
    ASSERT_TRUE(dev.CMD_enable_hidden_par(0)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_write_para(0, -2, 45, 8)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_write_para(0, -2, 28, 1)) << dev.Get_Last_Error();
    {
        std::lock_guard lk(drive.lock());
        const auto& tuned = served->hooks.tuning.tune_cmds;
        EXPECT_NE(std::find(tuned.begin(), tuned.end(), 8), tuned.end());
        EXPECT_EQ(served->hooks.sweep.commands, std::vector<int32_t>{1});
    }
    // The group sizes come from the model's table.
    int32_t visible = 0, semi = 0, hidden = 0;
    ASSERT_TRUE(dev.CMD_read_para_group_size(0, visible, semi, hidden)) << dev.Get_Last_Error();
    EXPECT_EQ(visible, 10);
    if (!c.streams) return;
    // The run command of the family's scope type 503 (4 in P3.008) starts its stream.
    ASSERT_TRUE(dev.CMD_write_para(0, 3, 8, 4)) << dev.Get_Last_Error();
    EXPECT_TRUE(served->scope->wait_made(3));
    EXPECT_EQ(served->scope->scope_type(), 503);
}

INSTANTIATE_TEST_SUITE_P(Links, StandaloneDrive,
                         ::testing::Values(Link_Case{"ModbusRtu", sim::Mode::RTU, 1, false},
                                           Link_Case{"StreamingSerial", sim::Mode::HCTL, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
