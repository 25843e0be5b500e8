// The one-touch prediction window as the SystemPrediction kind of a device's window
// registry.
#include "analysis/TSystemPrediction.h"

#include "device/Qt_Form_Registry.h"

void TSystemPrediction::Register_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TSystemPrediction(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TSystemPrediction*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::SystemPrediction, std::move(r));
}
