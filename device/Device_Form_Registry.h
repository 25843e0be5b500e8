// The device's tool windows, as the device layer sees them. The user-interface layer
// implements the registry (one per device, made by the factory it installs at start) and
// the device asks it to open, show and close its windows; the core never touches a
// window. A window kind is known to the registry only once its registration exists: for a
// kind without one the registry opens nothing. Without a registry the device holds no
// windows.
#pragma once
#include "platform/MessageTarget.h"

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CParaM_Worker;
class DEVICE_APP;
class IMDS_Scope_Form;
namespace platform {
class Thread;
}

// One parameter of a station (-1: every station a window shows).
struct Para_Ref {
    int32_t station = 0;
    int32_t group = 0;
    int32_t index = 0;
    auto operator<=>(const Para_Ref&) const = default;
};
// What the data set held for a parameter when a window looked it up, and the parameters a
// window's showing looked up (DEVICE_MODULE::Para_Lookup_Record).
struct Para_Seen {
    int64_t value = 0;
    bool marked = false;
    bool operator==(const Para_Seen&) const = default;
};
using Para_Lookups = std::map<Para_Ref, Para_Seen>;

enum class Device_Form_Kind {
    Scope, ScopeContour, BallBar, DIO, MonState, Alarm, EDS, Gain_Mode_UI, GainAutoTuning,
    GainControl, SysDist, SystemPrediction, PrMode, ECAM, CapCmp, MotorSettingWizard,
    MotorBarCodeRW, DeviceInfo, Communication, EtherCAT_Diagnosis, CoggingTable,
    Regenerative_Resistor, HWconfig, ParaEditor,
    // the setting pages
    ControlModeSelect, GeneralSetting, GearRatio, Filter, NotchFilter, Limit, AnalogIO, FieldBus,
    CurrentLoop, CommandSource, FullCloseLoop, PulseDividor, PositionLoop, VelocityLoop,
    // the E-CAM editor's fast point input dialog
    ECAM_FastInput
};
constexpr int Device_Form_Kind_Count = int(Device_Form_Kind::ECAM_FastInput) + 1;

// How a kind's window is shown.
enum class Form_Family {
    Tool,        // a tool window handed to the main window's tool-window stack
    Modal,       // a dialog shown modally through the modal seam, kept until it closes
    Mdi_Child,   // a plain child of the main window's area, outside the tool-window stack
    SysDist,     // the system analysis window, shown by display type
};
Form_Family Family_Of(Device_Form_Kind kind);
// The kind's window class, for trace lines.
const char* Kind_Name(Device_Form_Kind kind);

// Requests the device makes of one open window; a registration answers those its window
// knows. An unanswered request, or one to a window that is not open, gives false.
enum class Form_Request {
    Gain_Panel_Active,         // the inertia evaluation window's control panel is running
    Stop_Gain_Panel,           // stop that panel
    Scope_Inertia_Page_Open,   // the scope's dashboard shows its inertia-estimation page
    Scope_Setup_Sample_Rate_List,
    Scope_Run_Stop_Click,      // presses the scope's Run/Stop button
    Scope_Show_XY_Chart_Page,  // the X-Y chart page with "Enable XY-Chart" and "Enable Ballbar" ticked
    // The device's link is about to be freed or replaced: the scope's poller lets go of it.
    Scope_Release_Link,
    Gain_Read_Status_Paras,
    // The gain window takes the inertia estimate text from the device's open inertia panel.
    Gain_Set_JL_Text,
    Gain_Stop_Servo_Status_Timer,
    Restore_Minimised,         // the window comes back from minimised
    Show,                      // the window is shown
    SysDist_Identification_Mode,   // the system analysis window enters system identification mode
};
const char* Request_Name(Form_Request r);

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
    // The editor's change notice of one parameter of a station (-1: every station a page
    // shows): each page that shows it takes its value from the data set again; the drive
    // is not read.
    virtual void Editor_Notify_Para_Changed(int station, int group, int index) = 0;
    // Compares the editor's data set with the connected drive and shows the result in the
    // editor's note line (the main window's status tick); true.
    virtual bool Editor_Check_Workspace_Match_Device() = 0;
    // The editor's parameter worker thread (the diagnostics' thread list); null without one.
    virtual const platform::Thread* Editor_Thread() = 0;

    // ---- the option dialog ----
    // Shows the dialog's load question (page 50 for the device and its data set) modally
    // through the modal-prompt seam; the modal result (mr::Ok when confirmed).
    virtual int Dialog_Ask_Load(DEVICE_APP& device, CParaM_Worker* ds) = 0;
    // The states of "Auto reload parameters from Servo when ON-LINE" and "ask me every time.".
    virtual bool Dialog_Get_Load_Option(bool& read_now, bool& ask) = 0;
    // Writes both boxes to the program settings and saves them.
    virtual bool Dialog_Save_Load_Option() = 0;
};

// One device's windows: at most one live window per kind. Every call comes on the
// user-interface thread.
class Device_Form_Registry {
public:
    virtual ~Device_Form_Registry() = default;
    // A registration exists for the kind.
    virtual bool Is_Registered(Device_Form_Kind kind) const = 0;
    // The window of that kind is open for the device.
    virtual bool Is_Open(Device_Form_Kind kind) const = 0;
    // Its message target (NO_TARGET when not open).
    virtual platform::MsgHandle Handle(Device_Form_Kind kind) const = 0;
    // Shows the kind's window, creating it first when none is open, the way its family is
    // shown (`display` is the system analysis window's display type). False, with nothing
    // opened, when the kind has no registration. A failing window constructor raises
    // platform::app_error and leaves the kind closed.
    virtual bool Open(Device_Form_Kind kind, int display = 0) = 0;
    // The kind's window has closed: the registry forgets it and the main window takes it
    // out of its tool-window stack.
    virtual void Remove(Device_Form_Kind kind) = 0;
    // Closes the kind's open window, as its registration closes it (nothing when none is
    // open).
    virtual void Close(Device_Form_Kind kind) = 0;
    // Closes and frees every open window, the latest first; each removes itself.
    virtual void Close_All() = 0;
    // The device's link has dropped: the kind's open window is told (nothing when none is
    // open).
    virtual void Link_Dropped(Device_Form_Kind kind) = 0;
    // The kind's open window redraws from the device's state (nothing when none is open).
    virtual void Refresh(Device_Form_Kind kind) = 0;
    // Runs every open window's activation in opening order (re-captions them).
    virtual void Activate_All() = 0;
    // A request to the kind's open window (see Form_Request).
    virtual bool Request(Device_Form_Kind kind, Form_Request request) = 0;
    // The parameter-editor registration; null while the kind is not registered.
    virtual Para_Editor_Forms* Para_Editor() { return nullptr; }
    // The open scope window (kind Scope) as the multi-device scope drives it; null when
    // none is open.
    virtual IMDS_Scope_Form* MDS_Scope_Form() { return nullptr; }
    // The parameters whose value or mark changed in the device's data set: every open
    // window that shows one of them takes it from the data set again (the drive is not
    // read). The parameter editor hears of them through its own notice.
    virtual void Para_Changed(const std::vector<Para_Ref>&) {}
    // A target on the user-interface thread that hands the device its waiting parameter
    // values and notices (Para_Landing, DEVICE_MODULE::Deliver_Para_Landings); NO_TARGET
    // when the registry has none.
    virtual platform::MsgHandle Para_Notice_Target() const { return platform::NO_TARGET; }

    // ---- the requests the device makes ----
    bool Gain_Control_Panel_Active() { return Request(Device_Form_Kind::GainControl, Form_Request::Gain_Panel_Active); }
    void Stop_Gain_Control_Panel() { Request(Device_Form_Kind::GainControl, Form_Request::Stop_Gain_Panel); }
    bool Scope_Inertia_Page_Open() { return Request(Device_Form_Kind::Scope, Form_Request::Scope_Inertia_Page_Open); }
    void Scope_Setup_Sample_Rate_List() { Request(Device_Form_Kind::Scope, Form_Request::Scope_Setup_Sample_Rate_List); }
    void Gain_Read_Status_Paras() { Request(Device_Form_Kind::Gain_Mode_UI, Form_Request::Gain_Read_Status_Paras); }
    void Scope_Run_Stop_Click() { Request(Device_Form_Kind::Scope, Form_Request::Scope_Run_Stop_Click); }
};
