#include "main/Device_Hooks.h"

#include "app/CAPP_BG_Thread.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Device.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"

namespace App_Start {

void Install_Device_Hooks()
{
    // The developer window opens only for an active device whose model allows it.
    TMain_F::God_Permitted = [] { return selectedDevice && selectedDevice->SW_TOOL_MAIN_GOD; };

    TDlg_Msg_Detail_F::Active_Device_Text = []() -> std::string {
        if (!selectedDevice) return {};
        return selectedDevice->DevInf.Get_Model_Name() + " : " + selectedDevice->DevInf.Get_Version_Text();
    };

    CAPP_BG_Thread::Active_Device_Info = [](std::string& text) {
        auto* dev = dynamic_cast<Device*>(selectedDevice);
        if (!dev) return false;
        text = dev->Get_Size_Info_Text();
        return true;
    };
}

} // namespace App_Start
