// The PR editor as the PrMode kind of a device's window registry.
#include "Motion/TPrMode_F_Registration.h"

#include "Motion/TPrMode_F.h"
#include "Motion/TPrMode_Page_Home_F.h"
#include "device/Qt_Form_Registry.h"
#include "device/Device.h"
#include "param/TPara_Field_View_F.h"

#include <QLayout>

void Register_PrMode_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TPrMode_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TPrMode_F*>(w)->FormActivate(); };
    r.message_target = [](QWidget* w) { return static_cast<TPrMode_F*>(w)->Handle(); };
    r.link_dropped = [](QWidget* w) {
        auto* f = static_cast<TPrMode_F*>(w);
        if (f->cbEnablePrMon->isChecked()) f->cbEnablePrMon->setChecked(false);
    };
    Qt_Form_Registry::Register(Device_Form_Kind::PrMode, std::move(r));

    // The parameter helper's hidden homing tab shows this editor's homing page.
    TPara_Field_View_F::Make_Homing_Page = [](QWidget* host) {
        auto* page = new TPrMode_Page_Home_F(host);
        host->layout()->addWidget(page);
        return page;
    };
    TPara_Field_View_F::Show_Homing_Page = [](TPrMode_Page_Home_F* page, Device* device, int32_t axis) {
        // No editor: the page reads and writes through its own buttons.
        page->Set_Owner(nullptr, device);
        page->Set_Station(axis);
        page->Setup_Homming_Spec();
        page->Show_Page();
    };
}
