// The E-CAM editor's fast point input as the ECAM_FastInput kind of a device's window
// registry.
#include "Motion/Ecam_fastinput_Registration.h"

#include "Motion/Ecam_fastinput.h"
#include "device/Qt_Form_Registry.h"

void Register_ECAM_FastInput_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TECAM_FastInput_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TECAM_FastInput_F*>(w)->FormActivate(); };
    r.keep_on_close = true;
    Qt_Form_Registry::Register(Device_Form_Kind::ECAM_FastInput, std::move(r));
}
