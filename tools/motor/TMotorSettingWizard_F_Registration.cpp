// The motor setting wizard as the MotorSettingWizard kind of a device's window registry.
#include "tools/motor/TMotorSettingWizard_F_Registration.h"

#include "tools/motor/TMotorSettingWizard_F.h"
#include "device/Qt_Form_Registry.h"

void Register_MotorSettingWizard_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TMotorSettingWizard_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TMotorSettingWizard_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::MotorSettingWizard, std::move(r));
}
