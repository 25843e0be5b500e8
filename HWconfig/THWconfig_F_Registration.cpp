// The hardware configuration window as the HWconfig kind of a device's window registry.
#include "HWconfig/THWconfig_F_Registration.h"

#include "HWconfig/THWconfig_F.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"

void Register_HWC_Forms()
{
    Form_Registration reg;
    reg.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new THWconfig_F(owner, &d); };
    reg.activate = [](QWidget* w) { static_cast<THWconfig_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::HWconfig, std::move(reg));
}
