// The gain panel as the GainControl kind of a device's window registry.
#include "GainTuning/TGainControl_F.h"

#include "device/Qt_Form_Registry.h"

// Every callback is handed a plain QWidget and casts it down unchecked. That holds because create
// makes a TGainControl_F and nothing else.
void TGainControl_F::Register_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TGainControl_F(owner, 0, &d); };
    r.activate = [](QWidget* w) { static_cast<TGainControl_F*>(w)->FormActivate(); };
    r.message_target = [](QWidget* w) { return static_cast<TGainControl_F*>(w)->Handle(); };
    r.requests[Form_Request::Gain_Panel_Active] = [](QWidget* w) {
        return static_cast<TGainControl_F*>(w)->Is_Panel_Active();
    };
    r.requests[Form_Request::Stop_Gain_Panel] = [](QWidget* w) {
        // setChecked signals only a change, so a repeated request alters nothing and still answers
        // true.
        static_cast<TGainControl_F*>(w)->cbxEnabelPanel->setChecked(false);
        return true;
    };
    Qt_Form_Registry::Register(Device_Form_Kind::GainControl, std::move(r));
}
