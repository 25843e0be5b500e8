// The digital I/O window as the DIO kind of a device's window registry.
#include "tools/TDIO_F_Registration.h"

#include "tools/TDIO_F.h"
#include "device/Qt_Form_Registry.h"

void Register_DIO_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TDIO_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TDIO_F*>(w)->FormActivate(); };
    r.message_target = [](QWidget* w) { return static_cast<TDIO_F*>(w)->Handle(); };
    Qt_Form_Registry::Register(Device_Form_Kind::DIO, std::move(r));
}
