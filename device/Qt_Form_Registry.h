// The Qt side of a device's window registry: which window class stands for each kind of a
// device's window (its registration), and one registry per device that keeps the device's
// open windows, one live window per kind. The main window installs it at start with its
// hooks (app/Qt_App_Form_Registry.h); a later window kind adds its registration and
// nothing else.
#pragma once
#include "app/Qt_App_Form_Registry.h"
#include "device/Device_Form_Registry.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// One kind of a device's window: how it is made, and what the main window and the device
// ask of it. Each function but `create` may be empty.
struct Form_Registration {
    // Makes the kind's window for the device, owned by `owner` (the main window). It may
    // raise platform::app_error; the kind then stays closed.
    std::function<QWidget*(DEVICE_APP& device, QWidget* owner)> create;
    // Closes the window (QWidget::close when empty).
    std::function<void(QWidget*)> close;
    // The device's link has dropped.
    std::function<void(QWidget*)> link_dropped;
    // Redraws from the device's state.
    std::function<void(QWidget*)> refresh;
    // The activation handler (re-applies the language texts).
    std::function<void(QWidget*)> activate;
    // The window's message target (NO_TARGET when empty).
    std::function<platform::MsgHandle(QWidget*)> message_target;
    // The requests the window answers.
    std::map<Form_Request, std::function<bool(QWidget*)>> requests;
    // Parameters whose value or mark changed in the device's data set: the window shows
    // those of them it shows from the data set again.
    std::function<void(QWidget*, const std::vector<Para_Ref>&)> para_changed;
    // The window stays with its device when closed (its close only hides or minimises it):
    // the registry keeps it instead of forgetting it.
    bool keep_on_close = false;
};

class Qt_Form_Registry : public Device_Form_Registry {
public:
    explicit Qt_Form_Registry(DEVICE_APP& device);
    ~Qt_Form_Registry() override;
    Qt_Form_Registry(const Qt_Form_Registry&) = delete;
    Qt_Form_Registry& operator=(const Qt_Form_Registry&) = delete;

    // ---- set up once by the program ----
    // Installs the main window and the factory that gives every new device its registry.
    static void Install(Form_Host host);
    // Takes the factory away again (devices made later have no registry).
    static void Uninstall();
    // The main window as installed (an empty host when none is).
    static const Form_Host& Host();
    static void Register(Device_Form_Kind kind, Form_Registration registration);
    static void Unregister(Device_Form_Kind kind);
    // The parameter editor's registration, made for each device.
    static void Register_Para_Editor(std::function<std::unique_ptr<Para_Editor_Forms>(DEVICE_APP&)> make);
    // Adds what goes with every device as its registry goes, after the device's windows
    // (a window that a device keeps outside the registry, made on first need).
    static void On_Device_Gone(std::function<void(const DEVICE_APP*)> gone);

    // The device's registry, when it is one of these.
    static Qt_Form_Registry* Of(const DEVICE_APP* device);
    // The device's open window of that kind, or null.
    static QWidget* Window_Of(const DEVICE_APP* device, Device_Form_Kind kind);
    // Runs the activation of a device's window, whichever device's it is; false when the
    // window is none of theirs or its kind has no activation.
    static bool Activate_Window(QWidget* window);
    QWidget* Window(Device_Form_Kind kind) const;
    // Keeps a window another window made and placed (the wizard's embedded panel) as the
    // device's window of that kind, without showing it; false when one is open already.
    bool Adopt(Device_Form_Kind kind, QWidget* w);
    DEVICE_APP& Device() const { return dev_; }
    // The system analysis' step dialog: made by the analysis window, kept here so that it
    // outlives that window and goes with the device.
    QWidget* Step_Dialog() const { return step_dialog_.get(); }
    void Keep_Step_Dialog(std::unique_ptr<QWidget> dlg) { step_dialog_ = std::move(dlg); }

    // ---- Device_Form_Registry ----
    bool Is_Registered(Device_Form_Kind kind) const override;
    bool Is_Open(Device_Form_Kind kind) const override;
    platform::MsgHandle Handle(Device_Form_Kind kind) const override;
    bool Open(Device_Form_Kind kind, int display = 0) override;
    void Remove(Device_Form_Kind kind) override;
    void Close(Device_Form_Kind kind) override;
    void Close_All() override;
    void Activate_All() override;
    void Link_Dropped(Device_Form_Kind kind) override;
    void Refresh(Device_Form_Kind kind) override;
    bool Request(Device_Form_Kind kind, Form_Request request) override;
    Para_Editor_Forms* Para_Editor() override;
    IMDS_Scope_Form* MDS_Scope_Form() override;
    void Para_Changed(const std::vector<Para_Ref>& changed) override;
    platform::MsgHandle Para_Notice_Target() const override;
    // How long the device's waiting values wait before they are tried again while a
    // parameter action holds the data set.
    static constexpr int Para_Retry_Ms = 100;

private:
    struct Entry {
        Device_Form_Kind kind;
        QPointer<QWidget> window;
        QMetaObject::Connection on_destroyed;
    };
    const Form_Registration* Registration(Device_Form_Kind kind) const;
    // The open entries (windows gone without a word are dropped first).
    std::vector<Entry>& Entries() const;
    void Show(const Form_Registration& reg, Device_Form_Kind kind, QWidget* w, int display, bool created);

    DEVICE_APP& dev_;
    mutable std::vector<Entry> open_;   // in opening order
    std::unique_ptr<Para_Editor_Forms> para_;
    std::unique_ptr<QObject> watch_;   // sees the windows' close events
    // Hands the device its waiting parameter values and notices on this thread, and tries
    // again after Para_Retry_Ms while the data set is busy.
    std::unique_ptr<platform::MessageTarget> notices_;
    QTimer notice_retry_;
    std::unique_ptr<QWidget> step_dialog_;
};
