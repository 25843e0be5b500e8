// The capture/compare editor as the CapCmp kind of a device's window registry.
#include "Motion/TCapCmp_F_Registration.h"

#include "Motion/TCapCmp_F.h"
#include "device/Qt_Form_Registry.h"

void Register_CapCmp_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TCapCmp_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TCapCmp_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::CapCmp, std::move(r));
}
