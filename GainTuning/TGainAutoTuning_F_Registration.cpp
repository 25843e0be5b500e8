// The auto-tuning window as the GainAutoTuning kind of a device's window registry.
#include "GainTuning/TGainAutoTuning_F.h"

#include "device/Qt_Form_Registry.h"

void TGainAutoTuning_F::Register_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TGainAutoTuning_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TGainAutoTuning_F*>(w)->FormActivate(); };
    r.message_target = [](QWidget* w) { return static_cast<TGainAutoTuning_F*>(w)->Handle(); };
    Qt_Form_Registry::Register(Device_Form_Kind::GainAutoTuning, std::move(r));
}
