// "Write all paths" of the PR editor against an independent Modbus/TCP server (pymodbus,
// a separate process holding a drive's plain registers): a pymodbus client then reads
// P6.002 .. P7.099 back, and they equal the data set's path words.
#include "Communication/BASE_COMM.h"
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Drive.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Free_Port.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Registers of unit 1 read by the pymodbus client.
std::vector<uint16_t> read_back(int port, int address, int count)
{
    const std::string script =
        (std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/ui/peers/pymodbus_read_regs.py").string();
    testsupport::Peer_Process client(
        {"/usr/bin/python3", script, std::to_string(port), std::to_string(address), std::to_string(count)});
    std::vector<uint16_t> out;
    EXPECT_TRUE(client.started());
    EXPECT_TRUE(client.wait_end());
    EXPECT_EQ(client.status(), 0) << client.describe();
    std::istringstream in(client.out_text());
    for (unsigned v = 0; in >> v;) out.push_back(uint16_t(v));
    return out;
}

TEST(PrEditorPeer, WriteAllPathsLandsInThePathRegistersOfAPymodbusServer)
{
    device_test::temp_root();
    const int port = testsupport::free_port();
    const std::string script =
        (std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/ui/peers/pymodbus_drive_regs.py").string();
    testsupport::Peer_Process server({"/usr/bin/python3", script, std::to_string(port)});
    ASSERT_TRUE(server.started());

    CParaM_Worker ds;
    auto* u = new CParaM_MUnit(&ds);
    u->Setup_Group_Size(8, 0);
    for (int g = 0; g < 8; ++g) u->Setup_Group_Capacity(g, 100);
    ds.ModuleList.push_back(u);
    for (int p = 1; p <= 99; ++p) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(p, g, i);
        u->Get_Para_By_GPID(g, i)->Set_Value(int32_t(0x00400002u | uint32_t(p % 16) << 8 | (p % 2 ? 0xF0000000u : 0)));
        u->Get_Para_By_GPID(g, i + 1)->Set_Value(p % 3 ? p * 70001 : -p);
    }
    DEVICE_MODULE dev;
    dev.Set_ParaM_Worker(&ds);
    ASSERT_TRUE(dev.CreateComm(5));
    dev.Set_Station(1);
    dev.DevInf.nDev0 = 3;
    dev.DevInf.nDev1 = 7;
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(server.wait_until([&] { return link->InitCom_TCP("127.0.0.1", port); }, "the server to listen"));

    pr_mode::Write_All_Request r;
    r.path_count = 99;
    std::string failure;
    ASSERT_TRUE(pr_mode::Write_All_Paths(dev, r, failure)) << failure;

    const auto words_of = [&](int group) {
        std::vector<uint16_t> regs = read_back(port, group * 256, 100);
        const auto rest = read_back(port, group * 256 + 100, 100);
        regs.insert(regs.end(), rest.begin(), rest.end());
        return regs;
    };
    const std::vector<uint16_t> g6 = words_of(6), g7 = words_of(7);
    ASSERT_EQ(g6.size(), 200u);
    ASSERT_EQ(g7.size(), 200u);
    for (int g : {6, 7}) {
        const auto& regs = g == 6 ? g6 : g7;
        for (int i = g == 6 ? 2 : 0; i < 100; ++i) {
            const uint32_t v = uint32_t(regs[size_t(2 * i)]) | uint32_t(regs[size_t(2 * i + 1)]) << 16;
            EXPECT_EQ(v, uint32_t(u->Get_Para_By_GPID(g, i)->Get_Value())) << "P" << g << "." << i;
        }
    }
    dev.Set_ParaM_Worker(nullptr);
}

} // namespace
