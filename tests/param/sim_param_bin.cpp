// The compact parameter table's read of the drive through the command layer and the
// Modbus serial link against the simulated drive on a pseudo-terminal: the hidden groups
// are opened right before every item of one, and a failing item is marked and reported
// while the others are still read.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD.h"
#include "param/CPARAM_BIN.h"
#include "param_test_util.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <gtest/gtest.h>

using namespace param_test;

namespace {

constexpr int kPort = 942;
constexpr int kCommandRegister = 0x0210;   // P2.008

class ParaBinOnWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        drive.model().hook = &cmds;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.Get_Comm()->ComInf.nPort = kPort;
        dev.Get_Comm()->ComInf.nBaud = 5;
        dev.Get_Comm()->ComInf.nPtrl = 6;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_param(1, 1, 44, 440);
            drive.model().set_param(1, 1, 45, -45);
            drive.model().set_param(1, -3, 4, 7);
            drive.model().set_param(1, -3, 5, 8);
        }
        bin.strName = "ScpUnitParaBin";
        bin.Add_Para("UnitGrp", 0, 1, 44, 2);
        bin.Add_Para("UnitGrp", 0, -3, 4, 2);
        drive.clear_log();
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // Each request as "open" (a write of the command register) or "read".
    std::vector<std::string> wire()
    {
        std::vector<std::string> out;
        for (const auto& r : drive.requests()) {
            const int reg = r.pdu.size() >= 4 ? r.pdu[2] << 8 | r.pdu[3] : -1;
            out.push_back(r.function == 3 ? "read" : reg == kCommandRegister ? "open" : "other");
        }
        return out;
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (auto& it : bin.vGroups[0].vItems) out.push_back(it.Get_Info_Text());
        return out;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_CMD dev;
    CPARAM_BIN bin;
};

} // namespace

TEST_F(ParaBinOnWire, TheHiddenGroupsAreOpenedBeforeEveryItemOfOne)
{
    std::vector<std::string> errors;
    ASSERT_TRUE(bin.Read_all_paras(dev, &errors)) << dev.Get_Last_Error();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(texts(), (std::vector<std::string>{"<0>(1.044)=440 (Usage=0, OP=1)", "<0>(1.045)=-45 (Usage=0, OP=1)",
                                                 "<0>(-3.004)=7 (Usage=0, OP=1)", "<0>(-3.005)=8 (Usage=0, OP=1)"}));
    // Two command writes open them, before each item; nothing closes them.
    EXPECT_EQ(wire(), (std::vector<std::string>{"read", "read", "open", "open", "read", "open", "open", "read"}));
}

TEST_F(ParaBinOnWire, AFailingItemIsMarkedAndReportedAndTheOthersAreStillRead)
{
    bin.vGroups[0].vItems[0].Value = 12;
    Log_Capture log;
    drive.inject({sim::Fault::Exception, 1, 0, 2});
    std::vector<std::string> errors;
    EXPECT_FALSE(bin.Read_all_paras(dev, &errors));
    const std::string text = "<0>(1.044)=12 (Usage=0, OP=-1) read error:" + dev.Get_Last_Error();
    EXPECT_FALSE(dev.Get_Last_Error().empty());
    EXPECT_EQ(errors, (std::vector<std::string>{text}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"<0>(1.044)=12 (Usage=0, OP=-1)", "<0>(1.045)=-45 (Usage=0, OP=1)",
                                                 "<0>(-3.004)=7 (Usage=0, OP=1)", "<0>(-3.005)=8 (Usage=0, OP=1)"}));
    const auto records = log.errors();
    EXPECT_NE(std::find(records.begin(), records.end(), "(400): " + text + " CPARAM_BIN_GROUP::Read_all_paras::"),
              records.end());
    // Without an error list the failure is still marked and logged.
    drive.inject({sim::Fault::Exception, 1, 0, 2});
    EXPECT_FALSE(bin.Read_all_paras(dev, nullptr));
    EXPECT_EQ(bin.vGroups[0].vItems[0].OP, -1);
}
