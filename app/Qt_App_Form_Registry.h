// The device-free side of the window registries: what they need of the main window (its
// hooks, installed once at start and read by any window) and the program-wide registry of
// the windows the program opens once. The registry of a device's windows, which installs
// the hooks, is device/Qt_Form_Registry.h.
#pragma once
#include "app/App_Form_Registry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

// The hooks about one device pass it along by pointer, never looking inside.
class DEVICE_APP;
class Vcl_Timer;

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

// The main window's hooks as installed (an empty host when none is).
const Form_Host& Installed_Form_Host();
void Set_Installed_Form_Host(Form_Host host);

// Shows a window through a host's hook; without one it comes to the front with the keyboard.
void Show_Form(const std::function<void(QWidget*)>& show, QWidget* w);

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
