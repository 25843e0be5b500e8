// The buffered-capture settings written to the simulated drive over the Modbus serial link:
// nine consecutive parameters from P0.069 in one multi-write, and a drive that refuses it.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "device/DEVICE_CMD.h"
#include "platform/SerialPort.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kPort = 947;

class Buffer_Scope_On_Wire : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.model().hook = &cmds;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.Get_Comm()->ComInf.nPort = kPort;
        dev.Get_Comm()->ComInf.nBaud = 5;
        dev.Get_Comm()->ComInf.nPtrl = 6;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // A record as the buffered-capture page fills it: 20 kHz, "!=", single shot, scope
    // channel 2 compared with -5, 2000 ms after the condition.
    void fill(CSCP_BUFFER_SCP_DS& ds)
    {
        ds.SampleRate = 2;
        ds.nOp_type = 6;
        ds.Over_Mode = 2;
        ds.CH_Src_Idx = 0x30000050 + 2;
        ds.Compared_Val = -5;
        ds.Last_ms = 2000;
        ds.aCH[0].Setup_Mon_Item_Short(0, 0, 0x12);
        ds.aCH[1].Setup_Mon_Item_Short(0, 1, 0x00012345);
        ds.aCH[2].Setup_Mon_Item_Short(0, 3, 0xE000);
        ds.aCH[3].Setup_Mon_Item_Short(0, 6, 0x51);
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_CMD dev;
};

const std::vector<uint32_t> kWords = {0x00020621, 0x30000052, 0xFFFFFFFB, 0,          0x10000012,
                                      0x00012345, 0x20010000, 0x30000051, 2000};

TEST_F(Buffer_Scope_On_Wire, NineParametersFromP0_069InOneMultiWrite)
{
    CSCP_BUFFER_SCP_DS ds;
    fill(ds);
    {
        std::lock_guard lk(drive.lock());
        for (int i = 0; i < 9; ++i) drive.model().set_param(1, 0, 69 + i, 0x5A5A5A5A);
    }
    drive.clear_log();
    scope_test::Log_Capture log;
    ASSERT_TRUE(ds.Write_To_Device(dev, 503)) << dev.Get_Last_Error();

    // Only writes, over registers 0x8A to 0x9B without gap or overlap, in runs of
    // several parameters (not one request a parameter).
    const auto reqs = drive.requests();
    EXPECT_LT(reqs.size(), 9u);
    int next = 0x8A;
    for (const auto& r : reqs) {
        ASSERT_EQ(r.function, 0x10);
        ASSERT_GE(r.pdu.size(), 6u);
        EXPECT_EQ(r.pdu[2] << 8 | r.pdu[3], next);
        next += r.pdu[4] << 8 | r.pdu[5];
    }
    EXPECT_EQ(next, 0x8A + 18);
    {
        std::lock_guard lk(drive.lock());
        for (int i = 0; i < 9; ++i) EXPECT_EQ(uint32_t(drive.model().param(1, 0, 69 + i)), kWords[size_t(i)]) << i;
    }
    // One trace line a value, in order.
    const auto lines = log.entries_starting({"P0."});
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "P0.069 = 0x00020621(132641)");
    EXPECT_EQ(lines[2], "P0.071 = 0xFFFFFFFB(-5)");
    EXPECT_EQ(lines[8], "P0.077 = 0x000007D0(2000)");
    EXPECT_TRUE(ds.aCH[1].Is_Address_CH());
}

TEST_F(Buffer_Scope_On_Wire, ARefusedWriteIsLoggedAndReportedFalse)
{
    CSCP_BUFFER_SCP_DS ds;
    fill(ds);
    drive.inject({sim::Fault::Exception, 100, 0, 4});
    scope_test::Log_Capture log;
    EXPECT_FALSE(ds.Write_To_Device(dev, 503));
    drive.clear_faults();

    EXPECT_EQ(log.entries_starting({"P0."}).size(), 9u);
    const auto fail = log.entries_starting({"Write P.0.69~P0.077 failed! : "});
    ASSERT_EQ(fail.size(), 1u);
    // The log keeps the text with its "<br>" written as the line break it stands for.
    std::string logged = "Write P.0.69~P0.077 failed! : " + dev.Get_Last_Error();
    for (size_t at = logged.find("<br>"); at != std::string::npos; at = logged.find("<br>", at)) logged.replace(at, 4, "\n");
    EXPECT_EQ(fail[0], logged);
    const auto rec = log.entries_starting({"(400): Write P.0.69~P0.077 failed! : "});
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_NE(rec[0].find(" ::CSCP_BUFFER_SCP_DS::Write_To_Device in #L"), std::string::npos) << rec[0];
    // The command words stay composed.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uint32_t(ds.aCH[i].nMonCmdRipe), kWords[size_t(4 + i)]) << i;
}

} // namespace
