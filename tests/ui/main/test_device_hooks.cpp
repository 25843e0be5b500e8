// The application windows see the active device only through the hooks the program
// installs at start: the developer window's gate, the message window's device text and
// the background thread's size text.
#include "App_Fixture.h"

#include "app/CAPP_BG_Thread.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Device.h"
#include "device/Selected_Device.h"

class DeviceHooks : public App_Fixture {
protected:
    void TearDown() override
    {
        selectedDevice = nullptr;
        App_Fixture::TearDown();
    }
};

TEST_F(DeviceHooks, FollowTheActiveDevice)
{
    // Without a device nothing is permitted, named or switched.
    ASSERT_TRUE(TMain_F::God_Permitted);
    EXPECT_FALSE(TMain_F::God_Permitted());
    EXPECT_EQ(TDlg_Msg_Detail_F::Active_Device_Text(), "");
    std::string info;
    EXPECT_FALSE(CAPP_BG_Thread::Active_Device_Info(info));

    Device dev;
    dev.DevInf.nDev0 = 3;
    dev.DevInf.nDev1 = 7;
    dev.DevInf.nVer = 1234;
    selectedDevice = &dev;

    // The developer window follows the model's switch.
    dev.SW_TOOL_MAIN_GOD = false;
    EXPECT_FALSE(TMain_F::God_Permitted());
    dev.SW_TOOL_MAIN_GOD = true;
    EXPECT_TRUE(TMain_F::God_Permitted());

    EXPECT_EQ(TDlg_Msg_Detail_F::Active_Device_Text(),
              dev.DevInf.Get_Model_Name() + " : " + dev.DevInf.Get_Version_Text());
    EXPECT_FALSE(dev.DevInf.Get_Model_Name().empty());

    ASSERT_TRUE(CAPP_BG_Thread::Active_Device_Info(info));
    EXPECT_EQ(info, dev.Get_Size_Info_Text());
    selectedDevice = nullptr;
}
