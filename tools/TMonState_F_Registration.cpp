// The status monitor window as the MonState kind of a device's window registry.
#include "tools/TMonState_F_Registration.h"

#include "tools/TMonState_F.h"
#include "device/Qt_Form_Registry.h"

void Register_MonState_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TMonState_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TMonState_F*>(w)->FormActivate(); };
    r.message_target = [](QWidget* w) { return static_cast<TMonState_F*>(w)->Handle(); };
    Qt_Form_Registry::Register(Device_Form_Kind::MonState, std::move(r));
}
