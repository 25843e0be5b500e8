// The link window as the Communication kind of a device's window registry.
#include "device/TCommunication_F_Registration.h"

#include "device/Qt_Form_Registry.h"
#include "device/TCommunication_F.h"

void Register_Communication_Form()
{
    Form_Registration comm;
    comm.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TCommunication_F(owner, &d); };
    comm.activate = [](QWidget* w) { static_cast<TCommunication_F*>(w)->FormActivate(); };
    comm.refresh = [](QWidget* w) { static_cast<TCommunication_F*>(w)->UI_Update_Com_State(); };
    comm.link_dropped = comm.refresh;
    Qt_Form_Registry::Register(Device_Form_Kind::Communication, std::move(comm));
}
