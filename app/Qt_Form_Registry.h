// The Qt side of the window registries: which window class stands for each kind of a
// device's window (its registration), one registry per device that keeps the device's
// open windows, one live window per kind, and the program-wide registry of the windows the
// program opens once. The main window installs both at start; a later window kind adds
// its registration and nothing else.
#pragma once
#include "device/App_Form_Registry.h"
#include "device/Device_Form_Registry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class Vcl_Timer;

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
    // The window stays with its device when closed (its close only hides or minimises it):
    // the registry keeps it instead of forgetting it.
    bool keep_on_close = false;
};

// What the registries need of the main window.
struct Form_Host {
    // The owner of every window made. The host is installed for the life of the program
    // and copied into the registries, while the window it names may go first (a main
    // window destroyed before the program ends): the guard clears itself, and a window
    // made after that has no owner rather than a freed one.
    QPointer<QWidget> owner;
    // Shows a tool window in the tool-window stack (a plain show when empty).
    std::function<void(QWidget*)> show_tool_form;
    // Shows a plain child of the window area, outside the stack (a plain show when empty).
    std::function<void(QWidget*)> show_mdi_child;
    // A device's window has gone: the stack drops it and the tabs are rebuilt.
    std::function<void(QWidget*)> form_removed;

    // What a device's window asks of the main window and the project tree around a
    // connection it makes or ends. Each may be empty.
    std::function<void()> update_tool_bar;
    std::function<void()> notify_companion;   // the companion program lets go of the port
    std::function<void()> reconstruct_tree;
    std::function<void(DEVICE_APP*)> hide_sp_tool_panel;
    // The main window's on/off-line switch for a given device: connect gives true when the
    // device's link is open afterwards; disconnect takes it off-line as the switch does.
    std::function<bool(DEVICE_APP*)> connect_device;
    std::function<void(DEVICE_APP*)> disconnect_device;

    // What the other windows ask of the main window itself. Each may be empty.
    // The head panel's on/off-line switch of the selected device.
    std::function<void()> switch_on_off;
    // The File menu's "New" (the add-device dialog).
    std::function<void()> add_new_device;
    // The status scan's timer: its switch and its period (null once the window is gone).
    std::function<Vcl_Timer*()> status_scan;
    // The status bar: the picture of its status button, the text of one of its panels.
    std::function<void(int index)> set_status_image;
    std::function<void(int panel, const QString& text)> set_status_text;
    // Shows a device's state in the project tree's status panel again (refresh: read it
    // from the device first).
    std::function<void(DEVICE_APP*, bool refresh)> refresh_device_status;
    // The head panel and the menus, disabled while a window is busy with its device.
    std::function<void(bool)> enable_main_controls;
    // Shows or hides the left dock area (the project tree and the message window).
    std::function<void()> toggle_project_panel;
    // Opens the docked message window (Window -> Message Window).
    std::function<void()> show_msg_window;
    // The language switch (the texts reloaded, every showing window re-captioned), and the
    // activation of the active tool window and the docked forms.
    std::function<void()> language_change;
    std::function<void()> activate_children;
    // The items of the main window that the developer options reveal or hide again.
    enum class Item { Encoder_Tool, App_Settings, Comm_Tool, Log_Tool, Zero_Menu, Setting_Menu };
    std::function<void(Item, bool)> show_item;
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
    // Registers every window kind of a device, each through its own registration beside its
    // window. Made with the program's start-up, which knows all the kinds; the registry
    // itself knows none.
    static void Register_Built_In_Forms();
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
    std::unique_ptr<QWidget> step_dialog_;
};

// The program-wide windows: each kind's maker, and the reference to its open window,
// cleared when it closes.
class Qt_App_Form_Registry : public App_Form_Registry {
public:
    using Maker = std::function<QWidget*(QWidget* owner)>;
    // Installs itself as the program's registry (and uninstalls when it goes).
    explicit Qt_App_Form_Registry(Form_Host host);
    ~Qt_App_Form_Registry() override;
    Qt_App_Form_Registry(const Qt_App_Form_Registry&) = delete;
    Qt_App_Form_Registry& operator=(const Qt_App_Form_Registry&) = delete;

    // A kind shown in the window area is a child of the main window's area; the others
    // are windows of their own (a modal dialog through the modal seam).
    void Register(App_Form_Kind kind, Maker make, bool in_window_area = false);
    QWidget* Window(App_Form_Kind kind) const;

    bool Is_Registered(App_Form_Kind kind) const override;
    bool Is_Open(App_Form_Kind kind) const override;
    bool Open(App_Form_Kind kind) override;
    void Close_All() override;

private:
    Form_Host host_;
    std::map<App_Form_Kind, Maker> makers_;
    std::map<App_Form_Kind, bool> in_area_;
    std::map<App_Form_Kind, QPointer<QWidget>> open_;
};
