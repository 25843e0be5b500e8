// The E-CAM editor as the ECAM kind of a device's window registry.
#include "Motion/Ecam_Registration.h"

#include "Motion/Ecam.h"
#include "Motion/Ecam_fastinput_Registration.h"
#include "device/Qt_Form_Registry.h"

void Register_ECAM_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TECAM_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TECAM_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::ECAM, std::move(r));
    Register_ECAM_FastInput_Form();
}
