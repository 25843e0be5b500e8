// The setting pages as kinds of a device's window registry. Every page is a tool window of
// the main window made for one device; the registry keeps one per kind and device, and
// the tree-node openers show the existing page instead of making a second one.
#pragma once
#include "device/Device_Form_Registry.h"
#include "device/Qt_Form_Registry.h"

class DEVICE_APP;
class QWidget;

// The usual registration of a page class: made with its owner and device, activated with
// FormActivate, redrawn with Refresh_Para_Data, and told of the data set's changes.
template <class Page>
Form_Registration Setting_Page_Registration()
{
    Form_Registration reg;
    reg.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new Page(owner, &d); };
    reg.activate = [](QWidget* w) { static_cast<Page*>(w)->FormActivate(); };
    reg.refresh = [](QWidget* w) { static_cast<Page*>(w)->Refresh_Para_Data(); };
    reg.para_changed = [](QWidget* w, const std::vector<Para_Ref>& changed) {
        static_cast<Page*>(w)->Para_Changed_In_Set(changed);
    };
    return reg;
}

template <class Page>
void Register_Setting_Page(Device_Form_Kind kind)
{
    Qt_Form_Registry::Register(kind, Setting_Page_Registration<Page>());
}

// Registers every setting page (the program's start, with the other built-in windows).
void Register_Setting_Pages();
