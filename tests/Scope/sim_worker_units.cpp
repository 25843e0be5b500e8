// The capture controller's unit conversion with its parameter image read from the
// simulated drive over Modbus RTU on a pseudo-terminal: the image's items are the drive's
// P1.044, P1.045 and PM.004, and the conversion takes the values as the drive gave them.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "device/DEVICE_CMD.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

constexpr int kPort = 947;

} // namespace

TEST(Worker_Units_Sim, ConversionUsesTheGearRatioAndResolutionReadFromTheDrive)
{
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kPort, drive.path());
    DEVICE_CMD dev;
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
        drive.model().set_param(1, 1, 44, 10);
        drive.model().set_param(1, 1, 45, 4);
        drive.model().set_param(1, -3, 4, 200);
    }

    CSCOPE_WORKER w;
    std::vector<std::string> errors;
    EXPECT_TRUE(w.ScpUnitParaBin.Read_all_paras(dev, &errors));
    EXPECT_TRUE(errors.empty());
    struct Ch {
        int32_t slot, cvt;
        double scaler;
        const char* format;
    };
    const std::vector<Ch> chans{{0, 1002, 0.0005, "%10.3f"}, {1, 2002, 0.0002, "%10.3f"}, {2, 0, 0.5, "%6.1f"}};
    for (const auto& c : chans) {
        CSCP_CHITEM_II* ch = w.Get_CH(c.slot);
        ch->Used = true;
        ch->CvtType = c.cvt;
        ch->Scaler = 0.5;
        ch->asFormat = "%6.1f";
    }
    ASSERT_TRUE(w.Process_CH_Unit_Cvt_Opt());
    for (const auto& c : chans) {
        EXPECT_DOUBLE_EQ(w.Get_CH(c.slot)->Scaler, c.scaler) << c.slot;
        EXPECT_EQ(w.Get_CH(c.slot)->asFormat, c.format) << c.slot;
    }

    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kPort);
}
