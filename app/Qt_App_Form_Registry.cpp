#include "app/Qt_App_Form_Registry.h"

#include "app/Modal_Prompt.h"
#include "platform/Error.h"

#include <QDialog>
#include <QMdiSubWindow>

#include <string>

namespace {

Form_Host& host()
{
    static Form_Host h;
    return h;
}

} // namespace

const Form_Host& Installed_Form_Host() { return host(); }

void Set_Installed_Form_Host(Form_Host h) { host() = std::move(h); }

void Show_Form(const std::function<void(QWidget*)>& show, QWidget* w)
{
    if (show) show(w);
    else {
        // Asked for again, a window already open behind another comes to the front with
        // the keyboard, as a newly opened one does.
        w->show();
        w->raise();
        w->activateWindow();
    }
}

// ---------------- the program-wide windows ----------------
Qt_App_Form_Registry::Qt_App_Form_Registry(Form_Host host) : host_(std::move(host)) { Set_App_Forms(this); }

Qt_App_Form_Registry::~Qt_App_Form_Registry()
{
    if (App_Forms() == this) Set_App_Forms(nullptr);
}

void Qt_App_Form_Registry::Register(App_Form_Kind kind, Maker make, bool in_window_area)
{
    makers_[kind] = std::move(make);
    in_area_[kind] = in_window_area;
}

QWidget* Qt_App_Form_Registry::Window(App_Form_Kind kind) const
{
    auto it = open_.find(kind);
    if (it == open_.end() || !it->second) return nullptr;
    // A closed window no longer counts, freed or only hidden; a child of the window area
    // that was minimised still does (its frame hides it but stays).
    QWidget* w = it->second.data();
    if (w->isVisible()) return w;
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    return frame && frame->isVisible() ? w : nullptr;
}

bool Qt_App_Form_Registry::Is_Registered(App_Form_Kind kind) const
{
    auto it = makers_.find(kind);
    return it != makers_.end() && it->second;
}

bool Qt_App_Form_Registry::Is_Open(App_Form_Kind kind) const { return Window(kind) != nullptr; }

bool Qt_App_Form_Registry::Open(App_Form_Kind kind)
{
    if (!Is_Registered(kind)) return false;
    QWidget* w = Window(kind);
    if (!w) {
        // A hidden window left from an earlier opening goes before its successor comes.
        if (auto it = open_.find(kind); it != open_.end() && it->second) delete it->second.data();
        w = makers_[kind](host_.owner);
        if (!w) throw platform::app_error(std::string("Create ") + App_Kind_Name(kind) + " failed!");
        open_[kind] = w;
    }
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isModal()) prompt().exec_dialog(*d);
    else Show_Form(in_area_[kind] ? host_.show_mdi_child : std::function<void(QWidget*)>{}, w);
    return true;
}

void Qt_App_Form_Registry::Close_All()
{
    for (auto& [kind, w] : open_)
        if (w) w->close();
    open_.clear();
}
