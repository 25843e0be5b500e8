// The motor barcode on connect and the model information of a drive over a real serial
// link against the simulated drive on a pseudo-terminal (the drive's barcode object goes
// out scrambled, as the drive sends it). The motor set-up's encoder read is played by the
// test.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "param/CModelInfo_V2.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "device/CMotorBarcodeTranslator_V45.h"
#include "device/Encoder_Barcode_Access.h"

#include "tests/device/sim_device_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kPort = 933;

struct Serial_Model : ::testing::Test {
    void SetUp() override
    {
        device_test::temp_root();
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Vel, 3);
            drive.model().id_objects = {{0x00, "SimVendor"}, {0x05, "VZ-SIM-400"}, {0x84, "SRV-0042-BARCODE"}};
        }
        device_test::attach_rtu(dev, drive, kPort);

        Encoder_Barcode_Hooks h;
        h.read_barcode = [this](DEVICE_CMD*, int, int32_t& company, char* buffer) {
            company = 1;
            if (barcode.empty()) {
                ErrMsg::Last_Err_Text = "Bar Code Can't Read !!!";
                return false;
            }
            std::memcpy(buffer, barcode.data(), barcode.size());
            return true;
        };
        saved_enc = Set_Encoder_Barcode_Hooks(std::move(h));
        Motor_Barcode_Translator_Hooks t;
        t.translate = [](const std::string& b) { return "MODEL(" + b + ")"; };
        saved_tr = Set_Motor_Barcode_Translator_Hooks(std::move(t));
    }
    void TearDown() override
    {
        Set_Encoder_Barcode_Hooks(saved_enc);
        Set_Motor_Barcode_Translator_Hooks(saved_tr);
        device_test::detach(dev, drive, kPort);
    }
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device dev;
    std::string barcode = "MTR-SIM-BARCODE-0001";
    Encoder_Barcode_Hooks saved_enc;
    Motor_Barcode_Translator_Hooks saved_tr;
};

TEST_F(Serial_Model, ConnectKeepsTheMotorBarcodeOrAnEmptyTextWhenItCannotBeRead)
{
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Motor_Barcode_Text(), "MTR-SIM-BARCODE-0001");

    dev.DisConnect(discon_caller::Project_Tree);
    barcode.clear();
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Motor_Barcode_Text(), "");
}

TEST_F(Serial_Model, ModelInformationThroughDeviceIdentification)
{
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    CModelInfo_V2 info;
    ASSERT_TRUE(dev.ReadModelInf_STD(&info)) << dev.Get_Last_Error();
    ASSERT_EQ(info.ModelItemList.size(), 4u);
    EXPECT_EQ(info.ModelItemList[0].Title, "ServoBarcode");
    EXPECT_EQ(info.ModelItemList[0].Content, "SRV-0042-BARCODE");
    EXPECT_EQ(info.ModelItemList[1].Title, "ServoModel");
    EXPECT_EQ(info.ModelItemList[1].Content, "VZ-SIM-400");
    EXPECT_EQ(info.ModelItemList[2].Content, "MTR-SIM-BARCODE-0001");
    EXPECT_EQ(info.ModelItemList[3].Content, "MODEL(MTR-SIM-BARCODE-0001)");
    EXPECT_EQ(info.nParaReadSource, 1);

    // A drive that refuses the barcode read (an exception answer): the servo entries end
    // there, the motor entries follow.
    drive.inject({sim::Fault::Exception, 1, 0, 2});
    ASSERT_TRUE(dev.ReadModelInf_STD(&info));
    ASSERT_EQ(info.ModelItemList.size(), 3u);
    EXPECT_EQ(info.ModelItemList[0].Content, "---");
    EXPECT_EQ(info.ModelItemList[1].Title, "MotorBarcode");
    EXPECT_EQ(dev.Get_Last_Error(), "Read Servo Barcode failed! ");
}

} // namespace
