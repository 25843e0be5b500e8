// The gain window as the Gain_Mode_UI kind of a device's window registry.
#include "GainTuning/TGain_Mode_UI_F.h"

#include "GainTuning/TGainControl_F.h"
#include "device/Qt_Form_Registry.h"
#include "app/Vcl_Timer.h"

void TGain_Mode_UI_F::Register_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TGain_Mode_UI_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TGain_Mode_UI_F*>(w)->FormActivate(); };
    r.message_target = [](QWidget* w) { return static_cast<TGain_Mode_UI_F*>(w)->Handle(); };
    r.requests[Form_Request::Gain_Read_Status_Paras] = [](QWidget* w) {
        return static_cast<TGain_Mode_UI_F*>(w)->Read_Status_Paras();
    };
    r.requests[Form_Request::Gain_Stop_Servo_Status_Timer] = [](QWidget* w) {
        static_cast<TGain_Mode_UI_F*>(w)->TimerServoStatus->Set_Enabled(false);
        return true;
    };
    // The inertia panel hands over its J/L text; the request carries none, so it is read
    // from the device's open panel.
    r.requests[Form_Request::Gain_Set_JL_Text] = [](QWidget* w) {
        auto* self = static_cast<TGain_Mode_UI_F*>(w);
        TGainControl_F* panel = TGainControl_F::Of_Device(self->pDevice);
        if (!panel) return false;
        self->Set_JR_Text(QString::fromStdString(panel->Get_JL_Text()));
        return true;
    };
    Qt_Form_Registry::Register(Device_Form_Kind::Gain_Mode_UI, std::move(r));
}
