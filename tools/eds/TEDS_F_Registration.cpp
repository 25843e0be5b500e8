// The EDS generator window as the EDS kind of a device's window registry.
#include "tools/eds/TEDS_F_Registration.h"

#include "tools/eds/TEDS_F.h"
#include "device/Qt_Form_Registry.h"

void Register_EDS_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TEDS_F(owner, &d); };
    Qt_Form_Registry::Register(Device_Form_Kind::EDS, std::move(r));
}
