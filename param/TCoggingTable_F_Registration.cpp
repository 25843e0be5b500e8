// The compensation tables window as the CoggingTable kind of a device's window registry.
#include "param/TCoggingTable_F_Registration.h"

#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "param/TCoggingTable_F.h"

void Register_CoggingTable_Form()
{
    Form_Registration cog;
    cog.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TCoggingTable_F(owner, &d); };
    Qt_Form_Registry::Register(Device_Form_Kind::CoggingTable, std::move(cog));
}
