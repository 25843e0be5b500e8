// The command layer over the TCP links against the simulated Ethernet drives on loopback:
// Modbus/TCP (MBAP and RTU over TCP) and the TCP stream framings (HLLT, HLT). The drive's
// request log shows what went over the wire; the drive's side of the commands is the same
// hook as on the serial drive.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

enum class Drive_Kind { MBAP, RTU_TCP, HLLT, HLT };

struct Link_Case {
    const char* name;
    Drive_Kind kind;
    int type;
    bool stream;   // a TCP stream link (carries the control command)
};

using W = std::tuple<int, int, int>;

class DeviceOnTcp : public ::testing::TestWithParam<Link_Case> {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        const auto k = GetParam().kind;
        if (k == Drive_Kind::MBAP || k == Drive_Kind::RTU_TCP) {
            mb = std::make_unique<sim::Sim_Mbtcp_Drive>(
                k == Drive_Kind::MBAP ? sim::Mbtcp_Framing::MBAP : sim::Mbtcp_Framing::RTU_TCP, 1);
            mb->model().hook = &cmds;
            ASSERT_TRUE(mb->start());
        } else {
            st = std::make_unique<sim::Sim_Tcp_Drive>(k == Drive_Kind::HLLT ? sim::Tcp_Framing::HLLT
                                                                            : sim::Tcp_Framing::HLT,
                                                      1);
            st->model().hook = &cmds;
            ASSERT_TRUE(st->start());
        }
        ASSERT_TRUE(dev.CreateComm(GetParam().type));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        const int port = mb ? mb->port() : st->port();
        ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", port)) << dev.Get_Comm()->Get_Err_Msg();
        dev.Get_Comm()->ComInf.tcp_ip = "127.0.0.1";
        dev.Get_Comm()->ComInf.nPort = port;
    }
    void TearDown() override
    {
        dev.FreeComm();
        if (mb) mb->stop();
        if (st) st->stop();
    }
    std::mutex& lock() { return mb ? mb->lock() : st->lock(); }
    sim::Drive_Model& model() { return mb ? mb->model() : st->model(); }
    // (function, first register, register count) of the requests since the last call.
    std::vector<W> wire()
    {
        const auto all = mb ? mb->requests() : st->requests();
        std::vector<W> out;
        for (size_t i = seen; i < all.size(); ++i) {
            const auto& p = all[i].pdu;
            int a = p.size() >= 4 ? p[2] << 8 | p[3] : 0;
            int n = p.size() >= 6 ? p[4] << 8 | p[5] : 0;
            out.emplace_back(all[i].function, a, n);
        }
        seen = all.size();
        return out;
    }

    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> mb;
    std::unique_ptr<sim::Sim_Tcp_Drive> st;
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
    {
        std::lock_guard lk(lock());
        cmds.monitor = {{-143, 4000}};
        cmds.file_statuses = {0x010000, 0x050000};
    }
    bool reboot = false;
    ASSERT_TRUE(dev.Dev_Funt_Is_Support_SW_Reboot(reboot)) << dev.Get_Last_Error();
    EXPECT_TRUE(reboot);
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x0210, 2}, {0x03, 0x0210, 2}}));

    int32_t m = 0;
    ASSERT_TRUE(dev.CMD_read_monitor_data(0, -143, m));
    EXPECT_EQ(m, 4000);
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x005A, 2}, {0x03, 0x0058, 2}}));

    ASSERT_TRUE(dev.CMD_Write_PW_Protection_Enable(1, 0, 2468013, 2468013)) << dev.Get_Last_Error();
    EXPECT_TRUE(dev.CMD_Is_PW_Protected_Enabled());
    ASSERT_TRUE(dev.CMD_Write_PW_Protection_Disable(2468013)) << dev.Get_Last_Error();
    EXPECT_FALSE(dev.CMD_Is_PW_Protected_Enabled());
    wire();

    ASSERT_TRUE(dev.CMD_Write_Profitnet_IP(0, 192, 168, 1, 10)) << dev.Get_Last_Error();
    std::string ip;
    ASSERT_TRUE(dev.CMD_Read_Profitnet_IP_Text(0, ip));
    EXPECT_EQ(ip, "192.168.1.10");
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x096A, 2}, {0x10, 0x0210, 2}, {0x03, 0x0210, 2}, {0x03, 0x096A, 2}}));

    EXPECT_EQ(dev.CMD_write_para_file_action_cmd(0x0904), 0x050000) << dev.Get_Last_Error();
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x0202, 2}, {0x03, 0x0204, 2}, {0x03, 0x0204, 2}}));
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
    ASSERT_TRUE(dev.CMD_set_servo_on(0)) << dev.Get_Last_Error();
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x040A, 2}, {0x10, 0x023C, 2}}));
    std::lock_guard lk(lock());
    EXPECT_EQ(model().param(1, 4, 5), 250);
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
                         ::testing::Values(Link_Case{"MBAP", Drive_Kind::MBAP, 5, false},
                                           Link_Case{"RTU_TCP", Drive_Kind::RTU_TCP, 11, false},
                                           Link_Case{"HLLT", Drive_Kind::HLLT, 10, true},
                                           Link_Case{"HLT", Drive_Kind::HLT, 9, true}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
