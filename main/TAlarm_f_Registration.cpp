// The alarm window as the Alarm kind of a device's window registry.
#include "main/TAlarm_f_Registration.h"

#include "main/TAlarm_f.h"
#include "device/Qt_Form_Registry.h"

void Register_Alarm_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TAlarm_f(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TAlarm_f*>(w)->FormActivate(); };
    r.refresh = [](QWidget* w) { static_cast<TAlarm_f*>(w)->bbShowClick(); };
    Qt_Form_Registry::Register(Device_Form_Kind::Alarm, std::move(r));
}
