// A run of parameters read and written through the device and its data set against an
// independent Modbus/TCP server (pymodbus, a separate process): parameter group.index
// lies in holding registers group * 256 + index * 2, low word first.
#include "tests/support/Free_Port.h"
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::free_port;

TEST(DeviceParaPeer, RunsLandInTheDocumentedRegistersOfAPymodbusServer)
{
    device_test::temp_root();
    const int port = free_port();
    const std::string script =
        (std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/Communication/peers/pymodbus_tcp_server.py").string();
    testsupport::Peer_Process py({"/usr/bin/python3", script, std::to_string(port)});
    ASSERT_TRUE(py.started());

    CParaM_Worker ds;
    auto* u = new CParaM_MUnit(&ds);
    u->Setup_Group_Size(1, 0);
    u->Setup_Group_Capacity(0, 50);   // the server holds registers 0 to 99: group 0
    ds.ModuleList.push_back(u);
    DEVICE_MODULE dev;
    dev.Set_ParaM_Worker(&ds);
    ASSERT_TRUE(dev.CreateComm(5));
    dev.Set_Station(1);
    dev.DevInf.nDev0 = 3;
    dev.DevInf.nDev1 = 7;
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(py.wait_until([&] { return link->InitCom_TCP("127.0.0.1", port); }, "the server to listen"));

    // Written through the device: P0.010 .. P0.016.
    const std::vector<int32_t> out{0x12345678, -2, 0x0000FFFF, 0x7FFF0001, -70000, 1, 0};
    ASSERT_TRUE(dev.PARA_Write_Sync_DS(0, 0, 10, out.data(), int(out.size()), true)) << dev.Get_Last_Error();
    std::vector<uint16_t> regs(14, 0xAAAA);
    // Raw register reads of at most ten words, as the drive's link takes them.
    ASSERT_TRUE(dev.CMD_Read_By_Addr(0, 20, 10, regs.data())) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_Read_By_Addr(0, 30, 4, regs.data() + 10)) << dev.Get_Last_Error();
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(regs[2 * i], uint16_t(uint32_t(out[i]) & 0xFFFF)) << i;
        EXPECT_EQ(regs[2 * i + 1], uint16_t(uint32_t(out[i]) >> 16)) << i;
        EXPECT_FALSE(u->Get_Para_By_GPID(0, 10 + int(i))->Is_Modified());
    }

    // Placed in the registers of P0.030 .. P0.040, read through the device.
    std::vector<uint16_t> words(22);
    for (size_t i = 0; i < 11; ++i) {
        words[2 * i] = uint16_t(0x1000 + i);
        words[2 * i + 1] = uint16_t(0xF000 | i);
    }
    for (uint16_t at = 0; at < 22; at = uint16_t(at + 8)) {
        const uint16_t n = uint16_t(std::min(8, 22 - at));
        ASSERT_TRUE(dev.CMD_Write_By_Addr(0, uint16_t(60 + at), n, words.data() + at)) << dev.Get_Last_Error();
    }
    for (int i = 30; i <= 40; ++i) u->Get_Para_By_GPID(0, i)->Set_Modified(true);
    std::vector<int32_t> in(11, 0);
    ASSERT_TRUE(dev.PARA_Read_Sync_DS(0, 0, 30, in.data(), 11)) << dev.Get_Last_Error();
    for (int i = 0; i < 11; ++i) {
        const int32_t expect = int32_t(uint32_t(0xF000 | i) << 16 | uint32_t(0x1000 + i));
        EXPECT_EQ(in[size_t(i)], expect) << i;
        EXPECT_EQ(u->Get_Para_By_GPID(0, 30 + i)->Get_Value_Int(), expect);
        EXPECT_FALSE(u->Get_Para_By_GPID(0, 30 + i)->Is_Modified());
    }
    dev.Set_ParaM_Worker(nullptr);
    dev.FreeComm();
}

} // namespace
