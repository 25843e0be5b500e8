// The device information window as a kind of a device's window registry.
#include "main/DeviceInfo_Registration.h"

#include "device/Qt_Form_Registry.h"
#include "main/TDeviceInfo_F.h"

void Register_DeviceInfo_Form()
{
    Form_Registration reg;
    reg.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TDeviceInfo_F(owner, &d); };
    reg.activate = [](QWidget* w) { static_cast<TDeviceInfo_F*>(w)->FormActivate(); };
    reg.refresh = [](QWidget* w) { static_cast<TDeviceInfo_F*>(w)->Refresh_Device_Info(); };
    Qt_Form_Registry::Register(Device_Form_Kind::DeviceInfo, std::move(reg));
}
