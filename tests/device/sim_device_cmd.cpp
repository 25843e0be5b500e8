// The command layer over real links against the simulated drive on a pseudo-terminal:
// the Modbus serial link in RTU and ASCII framing, the threaded serial link and the
// streaming serial link. The drive's request log shows what went over the wire.
#include "Communication/BASE_COMM.h"
#include "Communication/SerialPortInfo.h"
#include "device/DEVICE_CMD.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include "tests/device/sim_device_wire.h"

#include <gtest/gtest.h>

namespace {

using device_test::W;

constexpr int kPort = 931;

struct Link_Case {
    const char* name;
    sim::Mode mode;
    int type;
    int ptrl;
    bool control = false;   // the link carries the control command (reboot)
};

class DeviceOnWire : public ::testing::TestWithParam<Link_Case> {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        drive.mode = GetParam().mode;
        drive.model().hook = &cmds;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        // The streaming link checks now and then that its port is still there.
        SerialPortInfo::Set_Enumerator([path = drive.path()](std::vector<SerialPortInfo::Port_Desc>& out) {
            out.push_back({path, "sim", false, 0, 0});
            return true;
        });
        ASSERT_TRUE(dev.CreateComm(GetParam().type));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        // The settings go in before the port opens: the streaming link's receive thread
        // reads them from then on.
        dev.Get_Comm()->ComInf.nPort = kPort;
        dev.Get_Comm()->ComInf.nBaud = 5;
        dev.Get_Comm()->ComInf.nPtrl = GetParam().ptrl;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, GetParam().type == 2 ? 401 : 5, GetParam().ptrl));
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        SerialPortInfo::Set_Enumerator({});
        platform::unregister_port_path(kPort);
    }
    // (function, first register, register count) of the requests since the last call.
    std::vector<W> wire()
    {
        auto out = device_test::wire_of(drive.requests());
        drive.clear_log();
        return out;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_CMD dev;
};

TEST_P(DeviceOnWire, ParameterRunsAndHiddenGroups)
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
    EXPECT_EQ(dev.Get_MB_Funt_Err(), 2);
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, -2, 1, 0x0409);
        cmds.group_capacity = {{5, 111}};
        cmds.cfg[0x056E] = std::vector<uint16_t>(16, 0);
    }
    int32_t vis = 0, semi = 0, hid = 0;
    ASSERT_TRUE(dev.CMD_read_para_group_size(0, vis, semi, hid)) << dev.Get_Last_Error();
    EXPECT_EQ(std::tuple(vis, semi, hid), std::tuple(9, 1, 3));
    bool cap2 = false;
    ASSERT_TRUE(dev.CMD_check_support_CAP2(cap2)) << dev.Get_Last_Error();
    EXPECT_TRUE(cap2);
    wire();
    ASSERT_TRUE(dev.CMD_disable_hidden_par(0));
    EXPECT_FALSE(dev.CMD_read_para(0, -2, 1, v));
}

TEST_P(DeviceOnWire, CommandRegisterMonitorPasswordAndProfinet)
{
    device_test::check_command_register_sequence(dev, drive.lock(), cmds, [&] { return wire(); });

    uint16_t ans = 0;
    if (GetParam().control) {
        ASSERT_TRUE(dev.Dev_Funt_Send_SW_Reboot(ans)) << dev.Get_Last_Error();
        EXPECT_EQ(ans, 1);
        EXPECT_EQ(wire(), (std::vector<W>{{0x70, 0x0001, 0}}));
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(cmds.reboots, 1);
        return;
    }
    // The other serial links carry no control command: the reboot fails without a request.
    EXPECT_FALSE(dev.Dev_Funt_Send_SW_Reboot(ans));
    EXPECT_EQ(dev.Get_Last_Error().rfind("CMD reboot failed! :Sending cntrl cmd failed! :CERR#", 0), 0u)
        << dev.Get_Last_Error();
    EXPECT_TRUE(wire().empty());
}

TEST_P(DeviceOnWire, IdentityAndConfigurationRecord)
{
    {
        std::lock_guard lk(drive.lock());
        drive.model().id_words[1] = 7;
        drive.model().set_param(1, 0, 0, 1041);
        drive.model().set_param(1, 5, 0, 20315);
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

INSTANTIATE_TEST_SUITE_P(Links, DeviceOnWire,
                         ::testing::Values(Link_Case{"RTU", sim::Mode::RTU, 1, 6}, Link_Case{"ASCII", sim::Mode::ASCII, 1, 1},
                                           Link_Case{"HCT", sim::Mode::HCT, 2, 6},
                                           Link_Case{"HCTL", sim::Mode::HCTL, 4, 6, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The drive's own serial settings over the Modbus serial link: the link closes, waits and
// reopens with the new code, and goes on talking to the drive.
TEST(DeviceOnWireSerial, BaudRateChangeReopensTheLink)
{
    device_test::temp_root();
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    drive.model().hook = &cmds;
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kPort, drive.path());
    DEVICE_CMD dev;
    ASSERT_TRUE(dev.CreateComm(1));
    dev.Set_Station(1);
    BASE_COMM& link = *dev.Get_Comm();
    ASSERT_TRUE(link.InitCom(kPort, 5, 6));
    link.ComInf.nPort = kPort;
    link.ComInf.nBaud = 5;
    link.ComInf.nPtrl = 6;
    link.ComInf.nMB_Type = 1;   // RS-485: the second digit
    ASSERT_TRUE(dev.CMD_write_para(0, 3, 1, 0x0041)) << dev.Get_Last_Error();
    EXPECT_EQ(link.ComInf.nBaud, 4);
    EXPECT_EQ(dev.ComInf.nBaud, 4);
    EXPECT_TRUE(link.Is_Open());
    int32_t v = 0;
    ASSERT_TRUE(dev.CMD_read_para(0, 3, 1, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 0x0041);
    {
        std::lock_guard lk(drive.lock());
        ASSERT_EQ(cmds.serial_writes.size(), 1u);
        EXPECT_EQ(cmds.serial_writes[0], std::make_pair(1, 0x0041));
    }
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kPort);
}

} // namespace
