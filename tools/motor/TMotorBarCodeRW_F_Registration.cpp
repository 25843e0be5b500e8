// The motor barcode window as the MotorBarCodeRW kind of a device's window registry.
#include "tools/motor/TMotorBarCodeRW_F_Registration.h"

#include "tools/motor/TMotorBarCodeRW_F.h"
#include "device/Qt_Form_Registry.h"

void Register_MotorBarCodeRW_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TMotorBarCodeRW_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TMotorBarCodeRW_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::MotorBarCodeRW, std::move(r));
}
