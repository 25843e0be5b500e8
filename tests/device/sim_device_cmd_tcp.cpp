// The command layer over the TCP links against the simulated Ethernet drives on loopback:
// Modbus/TCP (MBAP and RTU over TCP) and the TCP stream framings (HLLT, HLT). The drive's
// request log shows what went over the wire; the drive's side of the commands is the same
// hook as on the serial drive.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/device/sim_device_wire.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

struct Link_Case {
    const char* name;
    int type;   // also chooses the simulated drive's framing
    bool stream;   // a TCP stream link (carries the control command)
};

using device_test::W;

class DeviceOnTcp : public ::testing::TestWithParam<Link_Case> {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        drive = std::make_unique<sim::Link_Drive>(GetParam().type, 1);
        drive->model().hook = &cmds;
        ASSERT_TRUE(drive->start());
        ASSERT_TRUE(dev.CreateComm(GetParam().type));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        const int port = drive->port();
        ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", port)) << dev.Get_Comm()->Get_Err_Msg();
        dev.Get_Comm()->ComInf.tcp_ip = "127.0.0.1";
        dev.Get_Comm()->ComInf.nPort = port;
    }
    void TearDown() override
    {
        dev.FreeComm();
        if (drive) drive->stop();
    }
    std::mutex& lock() { return drive->lock(); }
    sim::Drive_Model& model() { return drive->model(); }
    // (function, first register, register count) of the requests since the last call.
    std::vector<W> wire()
    {
        const auto all = drive->requests();
        auto out = device_test::wire_of(all, seen);
        seen = all.size();
        return out;
    }

    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Link_Drive> drive;
    size_t seen = 0;
    DEVICE_CMD dev;
};

TEST_P(DeviceOnTcp, ParameterRunsAndHiddenGroups)
{
    std::vector<int32_t> in(9), out(9, 0);
    for (int i = 0; i < 9; ++i) in[size_t(i)] = i * 70001 - 5;
    ASSERT_TRUE(dev.CMD_write_para_N(0, 6, 2, 9, in.data())) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_read_para_N(0, 6, 2, 9, out.data())) << dev.Get_Last_Error();
    EXPECT_EQ(in, out);
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x0604, 8}, {0x10, 0x060C, 8}, {0x10, 0x0614, 2},
                                      {0x03, 0x0604, 10}, {0x03, 0x060E, 8}}));

    // The drive refuses the hidden groups until they are opened.
    int32_t v = 0;
    EXPECT_FALSE(dev.CMD_read_para(0, -2, 1, v));
    {
        std::lock_guard lk(lock());
        model().set_param(1, -2, 1, 0x0409);
        cmds.group_capacity = {{5, 111}};
    }
    wire();
    ASSERT_TRUE(dev.CMD_enable_hidden_par(0)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_read_para(0, -2, 1, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 0x0409);
    int32_t cap = 0;
    ASSERT_TRUE(dev.CMD_read_para_group_capacity(0, 5, cap)) << dev.Get_Last_Error();
    EXPECT_EQ(cap, 111);
    ASSERT_TRUE(dev.CMD_disable_hidden_par(0));
    EXPECT_FALSE(dev.CMD_read_para(0, -2, 1, v));
    const auto w = wire();
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w.front(), W(0x10, 0x0210, 2));   // the command register opens them
    {
        std::lock_guard lk(lock());
        EXPECT_FALSE(cmds.stations[1].hidden_open);
    }
}

TEST_P(DeviceOnTcp, CommandRegisterMonitorPasswordProfinetAndFileAction)
{
    device_test::check_command_register_sequence(dev, lock(), cmds, [&] { return wire(); });
}

TEST_P(DeviceOnTcp, ServoAlarmAndJog)
{
    {
        std::lock_guard lk(lock());
        model().set_param(1, 0, 1, 0x0013);   // alarm code shown in P0.001
    }
    int32_t code = 0;
    ASSERT_TRUE(dev.CMD_read_alarm_code(0, code)) << dev.Get_Last_Error();
    EXPECT_EQ(code, 0x0013);
    EXPECT_EQ(wire(), (std::vector<W>{{0x03, 0x0002, 2}}));
    ASSERT_TRUE(dev.CMD_write_jog_speed(0, 250)) << dev.Get_Last_Error();
    // A drive in alarm refuses the servo-on until the alarm's reset.
    EXPECT_FALSE(dev.CMD_set_servo_on(0));
    ASSERT_TRUE(dev.CMD_reset_alarm(0)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_set_servo_on(0)) << dev.Get_Last_Error();
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x040A, 2}, {0x10, 0x023C, 2}, {0x10, 0x0002, 2}, {0x10, 0x023C, 2}}));
    std::lock_guard lk(lock());
    EXPECT_EQ(model().param(1, 4, 5), 250);
    EXPECT_EQ(model().param(1, 0, 1), 0);
    EXPECT_EQ(model().param(1, 2, 30), 1);
}

TEST_P(DeviceOnTcp, IdentityAndConfigurationRecord)
{
    {
        std::lock_guard lk(lock());
        model().id_words[1] = 7;
        model().set_param(1, 0, 0, 1041);
        model().set_param(1, 5, 0, 20315);
        cmds.cfg[0xFD00] = {100, 0xFF9C, 5, 0, 0x0400};
    }
    DEV_INF inf;
    ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
    EXPECT_EQ(inf.nDev1, 7);
    EXPECT_EQ(inf.nVer, 1041);
    EXPECT_EQ(inf.nSubVer, 20315);
    uint16_t rec[5] = {};
    ASSERT_TRUE(dev.CMD_read_para_config(0, -3, 0, 5, rec)) << dev.Get_Last_Error();
    EXPECT_EQ(rec[1], 0xFF9C);
    EXPECT_EQ(rec[4], 0x0400);
    auto w = wire();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.front(), W(0x67, 0x0012, 3));
    EXPECT_EQ(w.back(), W(0xF0, 0xFD00, 16));
}

// The control command goes out on the TCP stream links; the Modbus/TCP links refuse it
// before anything is sent.
TEST_P(DeviceOnTcp, SoftwareReboot)
{
    uint16_t ans = 0;
    if (GetParam().stream) {
        ASSERT_TRUE(dev.Dev_Funt_Send_SW_Reboot(ans)) << dev.Get_Last_Error();
        EXPECT_EQ(ans, 1);
        EXPECT_EQ(wire(), (std::vector<W>{{0x70, 0x0001, 0}}));
        std::lock_guard lk(lock());
        EXPECT_EQ(cmds.reboots, 1);
    } else {
        EXPECT_FALSE(dev.Dev_Funt_Send_SW_Reboot(ans));
        EXPECT_NE(dev.Get_Last_Error().find("CMD reboot failed! :Sending cntrl cmd failed! :"), std::string::npos)
            << dev.Get_Last_Error();
        EXPECT_NE(dev.Get_Last_Error().find("Not supported on this link"), std::string::npos) << dev.Get_Last_Error();
        EXPECT_TRUE(wire().empty());
        std::lock_guard lk(lock());
        EXPECT_EQ(cmds.reboots, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceOnTcp,
                         ::testing::Values(Link_Case{"MBAP", 5, false},
                                           Link_Case{"RTU_TCP", 11, false},
                                           Link_Case{"HLLT", 10, true},
                                           Link_Case{"HLT", 9, true}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
