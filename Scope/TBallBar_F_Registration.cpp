// The ball-bar window as the BallBar kind of a device's window registry.
#include "Scope/TBallBar_F.h"

#include "device/Qt_Form_Registry.h"

void TBallBar_F::Register_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TBallBar_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TBallBar_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::BallBar, std::move(r));
}
