// The drive's view of the command layer over a real link: each request as (function,
// first register, register count), and the command-register, monitor, password and
// PROFINET sequence that every link must put on the wire the same way.
#pragma once
#include "device/DEVICE_CMD.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace device_test {

using W = std::tuple<int, int, int>;

// The requests of the log from index `from` on.
inline std::vector<W> wire_of(const std::vector<sim::Logged_Request>& log, size_t from = 0)
{
    std::vector<W> out;
    for (size_t i = from; i < log.size(); ++i) {
        const auto& p = log[i].pdu;
        const int a = p.size() >= 4 ? p[2] << 8 | p[3] : 0;
        const int n = p.size() >= 6 ? p[4] << 8 | p[5] : 0;
        out.emplace_back(log[i].function, a, n);
    }
    return out;
}

// wire() gives the requests since its last call.
template <class Wire>
void check_command_register_sequence(DEVICE_CMD& dev, std::mutex& drive_lock, sim::Sim_Commands& cmds, Wire wire)
{
    {
        std::lock_guard lk(drive_lock);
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

    // The set: the state query (module version, then state), the settings P5.093 to
    // P5.096, the command 3 into P5.097 and its result read back from P5.097.
    ASSERT_TRUE(dev.CMD_Write_PW_Protection_Enable(1, 0, 2468013, 2468013)) << dev.Get_Last_Error();
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x0210, 2},
                                      {0x03, 0x0210, 2},
                                      {0x10, 0x0210, 2},
                                      {0x03, 0x0210, 2},
                                      {0x10, 0x05BA, 2},
                                      {0x10, 0x05BC, 2},
                                      {0x10, 0x05BE, 2},
                                      {0x10, 0x05C0, 2},
                                      {0x10, 0x05C2, 2},
                                      {0x03, 0x05C2, 2}}));
    EXPECT_TRUE(dev.CMD_Is_PW_Protected_Enabled());
    wire();
    // The clear: the password into P5.096, the command 4 into P5.097 once, the result.
    ASSERT_TRUE(dev.CMD_Write_PW_Protection_Disable(2468013)) << dev.Get_Last_Error();
    EXPECT_EQ(wire(), (std::vector<W>{{0x10, 0x05C0, 2}, {0x10, 0x05C2, 2}, {0x03, 0x05C2, 2}}));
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

} // namespace device_test
