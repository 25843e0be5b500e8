// The EtherCAT diagnosis window as the EtherCAT_Diagnosis kind of a device's window
// registry.
#include "tools/ecat/TEtherCAT_Diagnosis_F_Registration.h"

#include "tools/ecat/TEtherCAT_Diagnosis_F.h"
#include "device/Qt_Form_Registry.h"

void Register_EtherCAT_Diagnosis_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TEtherCAT_Diagnosis_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TEtherCAT_Diagnosis_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::EtherCAT_Diagnosis, std::move(r));
}
