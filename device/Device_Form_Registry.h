// The device's open tool windows, as the device layer sees them. The user-interface layer
// implements it (one registry per device) and installs it on the device; the core never
// touches a window. Without a registry the device holds no windows.
#pragma once
#include "platform/MessageTarget.h"

#include <cstdint>
#include <string>

class CParaM_Worker;
class DEVICE_APP;

enum class Device_Form_Kind {
    Scope, ScopeContour, BallBar, DIO, MonState, Alarm, EDS, Gain_Mode_UI, GainAutoTuning,
    GainControl, SysDist, SystemPrediction, PrMode, ECAM, CapCmp, MotorSettingWizard,
    MotorBarCodeRW, DeviceInfo, Communication, EtherCAT_Diagnosis, CoggingTable,
    Regenerative_Resistor, HWconfig, ParaEditor
};

// The parameter editor of a device with its two companions, the option dialog of the
// parameter actions and the parameter setting helper: what the device's parameter system
// asks of them. The user-interface layer registers it as the ParaEditor kind of the
// device's registry. It must stay valid as long as the device does: the parameter system
// detaches the editor and frees the helper when the device goes. Every call comes on the
// user-interface thread; a failure may raise platform::app_error with its text.
class Para_Editor_Forms {
public:
    virtual ~Para_Editor_Forms() = default;

    // ---- the three windows ----
    // Creates the device's editor (owned by the main window), adds it to the device's
    // tool windows and shows it as a tool window.
    virtual bool Create_Editor(DEVICE_APP& device) = 0;
    // Takes the editor out of the device's and the program's window lists and refreshes
    // the main window; the window itself is not freed (it may already be gone).
    virtual bool Detach_Editor() = 0;
    // Creates the option dialog, owned and later freed by the main window.
    virtual bool Create_Dialog(DEVICE_APP& device) = 0;
    virtual bool Create_Helper(DEVICE_APP& device) = 0;
    virtual bool Free_Helper() = 0;

    // ---- the editor ----
    // The editor's own data set, which becomes the device's.
    virtual CParaM_Worker* Editor_Data_Set() = 0;
    // The activation handler (re-applies the language texts).
    virtual void Editor_Activate() = 0;
    // The read-all command: starts the read on the editor's worker thread.
    virtual void Editor_Read_All() = 0;
    // The device's default configuration from the configuration database, then a redraw.
    // These two fills leave their failure's text as the last-error text when they give false.
    virtual bool Editor_Load_Default_Config() = 0;
    // Loads a parameter file into the editor's data set.
    virtual bool Editor_Open_Parameter_File(const std::string& path) = 0;
    virtual void Editor_Notify_OnOff_Line(bool on_line) = 0;
    // Redraws the editor's pages from its data set.
    virtual void Editor_Show_Data_Set() = 0;

    // ---- the option dialog ----
    // Shows the dialog's load question (page 50 for the device and its data set) modally
    // through the modal-prompt seam; the modal result (mr::Ok when confirmed).
    virtual int Dialog_Ask_Load(DEVICE_APP& device, CParaM_Worker* ds) = 0;
    // The states of "Auto reload parameters from Servo when ON-LINE" and "ask me every time.".
    virtual bool Dialog_Get_Load_Option(bool& read_now, bool& ask) = 0;
    // Writes both boxes to the program settings and saves them.
    virtual bool Dialog_Save_Load_Option() = 0;
};

class Device_Form_Registry {
public:
    virtual ~Device_Form_Registry() = default;
    // The window of that kind is open for the device.
    virtual bool Is_Open(Device_Form_Kind kind) const = 0;
    // Its message target (NO_TARGET when not open).
    virtual platform::MsgHandle Handle(Device_Form_Kind kind) const = 0;
    // Closes and frees every open window, the latest first; each removes itself.
    virtual void Close_All() = 0;
    // Runs every open window's activation in opening order (re-captions them).
    virtual void Activate_All() = 0;
    // The inertia evaluation window's control panel.
    virtual bool Gain_Control_Panel_Active() = 0;
    virtual void Stop_Gain_Control_Panel() = 0;
    // The scope window shows its dashboard's inertia-estimation page.
    virtual bool Scope_Inertia_Page_Open() = 0;
    // The scope window refills its sample-rate list; the gain window reads its status.
    virtual void Scope_Setup_Sample_Rate_List() = 0;
    virtual void Gain_Read_Status_Paras() = 0;
    // Presses the scope window's Run/Stop button (stops a running capture).
    virtual void Scope_Run_Stop_Click() = 0;
    // The parameter-editor registration; null while the kind is not registered.
    virtual Para_Editor_Forms* Para_Editor() { return nullptr; }
};
