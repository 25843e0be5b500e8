// The PR editor as the PrMode kind of a device's window registry.
#include "Motion/TPrMode_F_Registration.h"

#include "Motion/TPrMode_F.h"
#include "device/Qt_Form_Registry.h"

void Register_PrMode_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TPrMode_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TPrMode_F*>(w)->FormActivate(); };
    r.message_target = [](QWidget* w) { return static_cast<TPrMode_F*>(w)->Handle(); };
    r.link_dropped = [](QWidget* w) {
        auto* f = static_cast<TPrMode_F*>(w);
        if (f->cbEnablePrMon->isChecked()) f->cbEnablePrMon->setChecked(false);
    };
    Qt_Form_Registry::Register(Device_Form_Kind::PrMode, std::move(r));
}
