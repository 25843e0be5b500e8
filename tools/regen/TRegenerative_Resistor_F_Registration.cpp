// The regenerative-resistor calculator as the Regenerative_Resistor kind of a device's
// window registry.
#include "tools/regen/TRegenerative_Resistor_F.h"

#include "device/Qt_Form_Registry.h"

void TRegenerative_Resistor_F::Register_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TRegenerative_Resistor_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TRegenerative_Resistor_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::Regenerative_Resistor, std::move(r));
}
