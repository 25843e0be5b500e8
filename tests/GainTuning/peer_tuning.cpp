// The tuning core against an independent Modbus/TCP drive (pymodbus in its own process):
// a parameter bed round trip through the auto-tuning command layer's saved sets and one
// gain monitor read, each parameter at its documented registers.
#include "Communication/BASE_COMM.h"
#include "GainTuning/CGAIN_TUNE_AUTO.h"
#include "GainTuning/TGainMonThrd.h"
#include "device/DEVICE_MODULE.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Free_Port.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(TuningPeer, BedsAndMonitorItemsLandInTheDocumentedRegistersOfAPymodbusDrive)
{
    device_test::temp_root();
    const int port = testsupport::free_port();
    const std::string script = (std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/GainTuning/peer_tuning_server.py").string();
    testsupport::Peer_Process py({"/usr/bin/python3", script, std::to_string(port)});
    ASSERT_TRUE(py.started());
    DEVICE_MODULE dev;
    ASSERT_TRUE(dev.CreateComm(5));
    dev.Set_Station(1);
    dev.DevInf.nDev0 = 3;
    dev.DevInf.nDev1 = 7;
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(py.wait_until([&] { return link->InitCom_TCP("127.0.0.1", port); }, "the server to listen"));

    CGAIN_TUNE_AUTO tune;
    tune.pDevice = &dev;
    ASSERT_TRUE(tune.Read_Paras_Backup()) << tune.strLastErr;
    for (const auto* s : {&tune.Gain_Backup, &tune.Notch_Backup})
        for (const ST_PARA_BED& b : s->vBeds)
            for (int k = 0; k < b.nSize; ++k) EXPECT_EQ(b.nValue[k], b.nGID * 1000 + b.nPID + k) << b.Get_Text();

    // New values written back, read raw from the server's registers.
    for (ST_PARA_BED& b : tune.Gain_Backup.vBeds)
        for (int k = 0; k < b.nSize; ++k) b.nValue[k] = -(b.nGID * 100000 + (b.nPID + k) * 10);
    ASSERT_TRUE(tune.Write_Paras_Backup()) << tune.strLastErr;
    for (const ST_PARA_BED& b : tune.Gain_Backup.vBeds)
        for (int k = 0; k < b.nSize; ++k) {
            uint16_t w[2] = {};
            ASSERT_TRUE(dev.CMD_Read_By_Addr(0, uint16_t(b.nGID * 256 + 2 * (b.nPID + k)), 2, w)) << dev.Get_Last_Error();
            EXPECT_EQ(int32_t(uint32_t(w[0]) | uint32_t(w[1]) << 16), -(b.nGID * 100000 + (b.nPID + k) * 10))
                << b.Get_Text() << "+" << k;
        }

    CGainMonItem mon;
    mon.Set_Device(&dev);
    ASSERT_TRUE(mon.ReadMonItem());
    EXPECT_EQ(mon.nSettlingTime.load(), 1234);
    EXPECT_EQ(mon.nMaxOvershoot.load(), -77);
    EXPECT_EQ(mon.nMaxMotorCurrent.load(), 95);
    EXPECT_EQ(mon.nOverloadLevel.load(), 40);
}
