// The system analysis window as the SysDist kind of a device's window registry.
#include "analysis/TSysDist_F.h"

#include "device/Qt_Form_Registry.h"

// The static_cast in each callback is unchecked: it relies on the registry handing back only
// widgets that this create lambda made under the SysDist kind.
void TSysDist_F::Register_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TSysDist_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TSysDist_F*>(w)->FormActivate(); };
    r.message_target = [](QWidget* w) { return static_cast<TSysDist_F*>(w)->Handle(); };
    r.link_dropped = [](QWidget* w) { static_cast<TSysDist_F*>(w)->Notify_Offline(); };
    // Answers true in every case; nothing that SystemIdentificationMode might report reaches the
    // requester.
    r.requests[Form_Request::SysDist_Identification_Mode] = [](QWidget* w) {
        static_cast<TSysDist_F*>(w)->SystemIdentificationMode(true);
        return true;
    };
    Qt_Form_Registry::Register(Device_Form_Kind::SysDist, std::move(r));
}
