/*
 * Keeps track of the open windows of one device, at most one per kind, and carries requests and
 * parameter notices to them. What a kind can do comes from a table of registrations shared by all
 * devices, while each registry holds its own list of open windows. Open creates a window through
 * its registration, Adopt enters and watches it, and Show displays it according to its family. A
 * window leaves the list after an accepted close, on its destruction or through Remove. Windows
 * are held by QPointer, so one freed elsewhere reads as null instead of dangling.
 */
#include "device/Qt_Form_Registry.h"

#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "device/IMDS_Scope_Form.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {

// The table is built on first use, so a registration made during static initialisation of another
// source file already finds it.
std::map<Device_Form_Kind, Form_Registration>& registrations()
{
    static std::map<Device_Form_Kind, Form_Registration> m;
    return m;
}

std::function<std::unique_ptr<Para_Editor_Forms>(DEVICE_APP&)>& para_maker()
{
    static std::function<std::unique_ptr<Para_Editor_Forms>(DEVICE_APP&)> f;
    return f;
}

// Every registry alive, so a window can be traced to its device's registry.
std::vector<Qt_Form_Registry*>& live_registries()
{
    static std::vector<Qt_Form_Registry*> v;
    return v;
}

// What goes with every device as its registry goes.
std::vector<std::function<void(const DEVICE_APP*)>>& device_gone()
{
    static std::vector<std::function<void(const DEVICE_APP*)>> v;
    return v;
}

// Tells when a watched window has closed: after its close event, once the event loop
// has seen whether the window accepted it (a refused close leaves it open).
class Close_Watch : public QObject {
public:
    explicit Close_Watch(std::function<void(QWidget*)> on_closed) : on_closed_(std::move(on_closed)) {}

protected:
    // The filter runs before the window handles its close event, so the outcome is not known yet
    // and the check waits for the next turn of the event loop. A window still visible then has
    // refused the close, and one already deleted is left to the destroyed connection made in
    // Adopt. The result is false so that the event still reaches the window.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Close && o->isWidgetType()) {
            QPointer<QWidget> w = static_cast<QWidget*>(o);
            // With this object as the timer's context, a check still pending is dropped when the
            // watch is destroyed.
            QTimer::singleShot(0, this, [this, w] {
                if (w && !w->isVisible()) on_closed_(w.data());
            });
        }
        return false;
    }

private:
    std::function<void(QWidget*)> on_closed_;
};

} // namespace

// ---------------- set-up ----------------
void Qt_Form_Registry::Install(Form_Host h)
{
    Set_Installed_Form_Host(std::move(h));
    DEVICE_APP::Form_Registry_Factory = [](DEVICE_APP& d) -> std::unique_ptr<Device_Form_Registry> {
        return std::make_unique<Qt_Form_Registry>(d);
    };
}

void Qt_Form_Registry::Uninstall()
{
    DEVICE_APP::Form_Registry_Factory = nullptr;
    Set_Installed_Form_Host({});
}

const Form_Host& Qt_Form_Registry::Host() { return Installed_Form_Host(); }

void Qt_Form_Registry::Register(Device_Form_Kind kind, Form_Registration registration)
{
    registrations()[kind] = std::move(registration);
}

void Qt_Form_Registry::Unregister(Device_Form_Kind kind) { registrations().erase(kind); }

void Qt_Form_Registry::Register_Para_Editor(std::function<std::unique_ptr<Para_Editor_Forms>(DEVICE_APP&)> make)
{
    para_maker() = std::move(make);
}

void Qt_Form_Registry::On_Device_Gone(std::function<void(const DEVICE_APP*)> gone)
{
    // The destructor calls each entry without testing it, and an empty std::function would throw
    // there, so none is let in.
    if (gone) device_gone().push_back(std::move(gone));
}

// ---------------- one device ----------------
Qt_Form_Registry::Qt_Form_Registry(DEVICE_APP& device) : dev_(device)
{
    live_registries().push_back(this);
    watch_ = std::make_unique<Close_Watch>([this](QWidget* w) {
        for (const Entry& e : open_)
            if (e.window == w) {
                const Form_Registration* reg = Registration(e.kind);
                // A kept window stays in the list while hidden, so the next Open shows the same
                // window instead of creating another.
                if (reg && reg->keep_on_close) return;
                // Remove erases from the vector this loop walks, so the loop must end with it.
                return Remove(e.kind);
            }
    });
    notice_retry_.setSingleShot(true);
    notice_retry_.setInterval(Para_Retry_Ms);
    // Delivery has two triggers, a message to the notice target and the retry timer. When the
    // device cannot deliver yet, the single-shot timer is started for one more try, and this
    // repeats until a delivery succeeds.
    auto deliver = [this] {
        if (!dev_.Deliver_Para_Landings()) notice_retry_.start();
    };
    QObject::connect(&notice_retry_, &QTimer::timeout, deliver);
    notices_ = std::make_unique<platform::Qt_Message_Target>([deliver](const platform::Message&) -> intptr_t {
        deliver();
        return 0;
    });
}

Qt_Form_Registry::~Qt_Form_Registry()
{
    // The notice target and the timer go first, so no delivery can start on a registry that is
    // being taken down. The windows are only detached here; closing them is the work of Close_All.
    notices_.reset();
    notice_retry_.stop();
    std::erase(live_registries(), this);
    // The windows still open no longer report to this registry.
    QObject* watch = watch_.get();
    for (Entry& e : open_) {
        // The connection made in Adopt has no context object that would end it together with the
        // registry. Left in place, it would call into freed memory when the window is destroyed
        // later.
        QObject::disconnect(e.on_destroyed);
        if (e.window) e.window->removeEventFilter(watch);
    }
    open_.clear();
    para_.reset();
    for (const auto& gone : device_gone()) gone(&dev_);
}

Qt_Form_Registry* Qt_Form_Registry::Of(const DEVICE_APP* device)
{
    // The cast gives null for a device without a registry and for one whose registry is of another
    // class.
    return device ? dynamic_cast<Qt_Form_Registry*>(device->Get_Form_Registry()) : nullptr;
}

QWidget* Qt_Form_Registry::Window_Of(const DEVICE_APP* device, Device_Form_Kind kind)
{
    Qt_Form_Registry* r = Of(device);
    return r ? r->Window(kind) : nullptr;
}

bool Qt_Form_Registry::Activate_Window(QWidget* window)
{
    if (!window) return false;
    for (Qt_Form_Registry* r : live_registries())
        for (const Entry& e : r->Entries())
            if (e.window == window) {
                const Form_Registration* reg = r->Registration(e.kind);
                if (!reg || !reg->activate) return false;
                reg->activate(window);
                return true;
            }
    return false;
}

const Form_Registration* Qt_Form_Registry::Registration(Device_Form_Kind kind) const
{
    auto it = registrations().find(kind);
    // A registration without a create function counts as none. The pointer stays valid while other
    // kinds come and go, since map nodes do not move, but Unregister of this kind ends it.
    return it == registrations().end() || !it->second.create ? nullptr : &it->second;
}

// Drops the entries of destroyed windows before handing out the list itself. Opening or closing a
// window changes that list, so a loop whose body may do so has to walk a copy, as Activate_All
// does.
std::vector<Qt_Form_Registry::Entry>& Qt_Form_Registry::Entries() const
{
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const Entry& e) { return e.window.isNull(); }),
                open_.end());
    return open_;
}

QWidget* Qt_Form_Registry::Window(Device_Form_Kind kind) const
{
    for (const Entry& e : Entries())
        if (e.kind == kind) return e.window.data();
    return nullptr;
}

bool Qt_Form_Registry::Is_Registered(Device_Form_Kind kind) const { return Registration(kind) != nullptr; }

bool Qt_Form_Registry::Is_Open(Device_Form_Kind kind) const { return Window(kind) != nullptr; }

platform::MsgHandle Qt_Form_Registry::Handle(Device_Form_Kind kind) const
{
    QWidget* w = Window(kind);
    const Form_Registration* reg = Registration(kind);
    return w && reg && reg->message_target ? reg->message_target(w) : platform::NO_TARGET;
}

bool Qt_Form_Registry::Open(Device_Form_Kind kind, int display)
{
    const Form_Registration* reg = Registration(kind);
    if (!reg) return false;
    QWidget* w = Window(kind);
    const bool created = !w;
    if (created) {
        w = reg->create(dev_, Installed_Form_Host().owner);
        if (!w) throw platform::app_error(std::string("Create ") + Kind_Name(kind) + " failed!");
        // The window is entered before it is shown, so lookups made while a modal dialog runs
        // already find it and its closing is noticed.
        Adopt(kind, w);
    }
    Show(*reg, kind, w, display, created);
    return true;
}

bool Qt_Form_Registry::Adopt(Device_Form_Kind kind, QWidget* w)
{
    if (!w || Window(kind)) return false;
    Entry e{kind, w, {}};
    // A window freed without a close (its owner going) leaves the registry too.
    e.on_destroyed = QObject::connect(w, &QObject::destroyed, [this, kind, w] {
        for (const Entry& x : open_)
            if (x.kind == kind && (x.window.isNull() || x.window == w)) return Remove(kind);
    });
    w->installEventFilter(watch_.get());
    open_.push_back(std::move(e));
    return true;
}

void Qt_Form_Registry::Show(const Form_Registration& reg, Device_Form_Kind kind, QWidget* w, int display, bool)
{
    // The display argument matters for the SysDist family alone: 2 shows the window as it is, 3
    // leaves it minimised and hidden, and any other value first sends the identification request
    // and then shows it as a tool window.
    switch (Family_Of(kind)) {
    case Form_Family::Tool:
        Show_Form(Installed_Form_Host().show_tool_form, w);
        break;
    case Form_Family::Mdi_Child:
        Show_Form(Installed_Form_Host().show_mdi_child, w);
        break;
    case Form_Family::Modal:
        if (auto* d = qobject_cast<QDialog*>(w)) prompt().exec_dialog(*d);
        else Show_Form({}, w);
        break;
    case Form_Family::SysDist:
        if (display == 2) w->show();
        else if (display == 3) {
            w->showMinimized();
            // Hiding keeps the minimised state, so a later Restore_Minimised request that falls to
            // the default handling in Request still brings the window up.
            w->hide();
        } else {
            auto it = reg.requests.find(Form_Request::SysDist_Identification_Mode);
            if (it != reg.requests.end() && it->second) it->second(w);
            Show_Form(Installed_Form_Host().show_tool_form, w);
        }
        break;
    }
}

void Qt_Form_Registry::Remove(Device_Form_Kind kind)
{
    auto it = std::find_if(open_.begin(), open_.end(), [kind](const Entry& e) { return e.kind == kind; });
    if (it == open_.end()) return;
    QWidget* w = it->window.data();
    // The signal and the filter are unhooked before the entry goes, so the window cannot report a
    // second time. The host is told last, when the registry already counts the window as closed,
    // and hears nothing if the window was destroyed before.
    QObject::disconnect(it->on_destroyed);
    if (w) w->removeEventFilter(watch_.get());
    open_.erase(it);
    if (w && Installed_Form_Host().form_removed) Installed_Form_Host().form_removed(w);
}

void Qt_Form_Registry::Close(Device_Form_Kind kind)
{
    QPointer<QWidget> w = Window(kind);
    if (!w) return;
    const Form_Registration* reg = Registration(kind);
    if (reg && reg->close) reg->close(w);
    else w->close();
}

void Qt_Form_Registry::Close_All()
{
    // The latest first; each window removes itself (or is removed here) as it goes.
    while (!Entries().empty()) {
        // The entry is copied because closing may take it out of the list. Remove then makes sure
        // the list shrinks, and the delete also frees windows that refused the close or are kept
        // on close; for a window already gone it does nothing.
        Entry e = open_.back();
        const Form_Registration* reg = Registration(e.kind);
        if (e.window) {
            if (reg && reg->close) reg->close(e.window);
            else e.window->close();
        }
        Remove(e.kind);
        delete e.window.data();
    }
}

void Qt_Form_Registry::Activate_All()
{
    // Activating a window may open or close others, so the loop walks a copy, whose QPointers turn
    // null for windows freed meanwhile.
    std::vector<Entry> now = Entries();
    for (const Entry& e : now) {
        const Form_Registration* reg = Registration(e.kind);
        if (e.window && reg && reg->activate) reg->activate(e.window);
    }
}

void Qt_Form_Registry::Link_Dropped(Device_Form_Kind kind)
{
    QWidget* w = Window(kind);
    const Form_Registration* reg = Registration(kind);
    if (w && reg && reg->link_dropped) reg->link_dropped(w);
}

void Qt_Form_Registry::Para_Changed(const std::vector<Para_Ref>& changed)
{
    // A window's showing may run an event loop (a box) in which others close.
    std::vector<std::pair<Device_Form_Kind, QPointer<QWidget>>> windows;
    for (const Entry& e : Entries()) windows.emplace_back(e.kind, e.window);
    // Each window is tested again at its turn, so one destroyed by an earlier handler is skipped;
    // one opened meanwhile is not in this round.
    for (const auto& [kind, w] : windows) {
        const Form_Registration* reg = Registration(kind);
        if (w && reg && reg->para_changed) reg->para_changed(w.data(), changed);
    }
}

platform::MsgHandle Qt_Form_Registry::Para_Notice_Target() const
{
    return notices_ ? notices_->handle() : platform::NO_TARGET;
}

void Qt_Form_Registry::Refresh(Device_Form_Kind kind)
{
    QWidget* w = Window(kind);
    const Form_Registration* reg = Registration(kind);
    if (w && reg && reg->refresh) reg->refresh(w);
}

bool Qt_Form_Registry::Request(Device_Form_Kind kind, Form_Request request)
{
    QWidget* w = Window(kind);
    const Form_Registration* reg = Registration(kind);
    if (!w || !reg) return false;
    auto it = reg->requests.find(request);
    // A handler registered for the request comes first and its answer is final. Without one, only
    // Restore_Minimised and Show have a default. A window that is not open is never created here.
    if (it != reg->requests.end() && it->second) return it->second(w);
    switch (request) {
    case Form_Request::Restore_Minimised:
        if (w->isMinimized()) w->showNormal();
        return true;
    case Form_Request::Show:
        Show_Form({}, w);
        return true;
    default:
        return false;
    }
}

Para_Editor_Forms* Qt_Form_Registry::Para_Editor()
{
    // The editor is made at the first call that finds a maker and is kept until the registry goes.
    // Before that the result is null, and the next call tries again.
    if (!para_ && para_maker()) para_ = para_maker()(dev_);
    return para_.get();
}

IMDS_Scope_Form* Qt_Form_Registry::MDS_Scope_Form()
{
    // The scope interface is not a base of QWidget, so the cast has to be made at run time. It
    // gives null when no scope window is open or when the window does not implement the interface.
    return dynamic_cast<IMDS_Scope_Form*>(Window(Device_Form_Kind::Scope));
}
