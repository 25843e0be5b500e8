// The windows the program opens once, whatever the device: the add-device and scan
// dialogs and the tools of the tools menu. The user-interface layer installs the registry
// at start; while a window kind has no registration its menu items stay disabled and the
// callers skip it. The registry holds a reference to each open window and clears it when
// the window closes, so the next request makes a new one.
#pragma once

// Para_Tool: the engineering parameter tool, opened from the parameter editor's debug tab.
enum class App_Form_Kind { AddDevice, ScanDevice, Encoder_Tool, COM_Tool, Log_Tool, Para_RD_Tool, Para_Tool, EEPROM_Tool };
constexpr int App_Form_Kind_Count = int(App_Form_Kind::EEPROM_Tool) + 1;

// The window class, for trace lines.
const char* App_Kind_Name(App_Form_Kind kind);

class App_Form_Registry {
public:
    virtual ~App_Form_Registry() = default;
    virtual bool Is_Registered(App_Form_Kind kind) const = 0;
    virtual bool Is_Open(App_Form_Kind kind) const = 0;
    // Shows the kind's window, creating it first when none is open. False, with nothing
    // opened, when the kind has no registration.
    virtual bool Open(App_Form_Kind kind) = 0;
    // Closes every open window.
    virtual void Close_All() = 0;
};

// The registry in use (null until the user interface installs one; not owned).
App_Form_Registry* App_Forms();
void Set_App_Forms(App_Form_Registry* registry);

// Opens the kind through the installed registry; without a registry or a registration it
// opens nothing, writes a trace line and gives false.
bool Open_App_Form(App_Form_Kind kind);
