// The openers of a device's tool windows: each checks the guards of its tool, in their
// order, then asks the device's window registry to open or show the window in its
// family's way. A kind without a registration opens nothing and leaves a trace line.
// Also the openers of the parameter system and of the system analysis window, and the
// tests of the model's DEVICE_SPEC switches by which the project tree chooses its nodes.
#include "device/DEVICE_APP.h"

#include "Communication/BASE_COMM.h"
#include "app/Access_Codes.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "device/Selected_Device.h"
#include "platform/Error.h"
#include "platform/UiService.h"

namespace {

using K = Device_Form_Kind;

// The modal result of a confirmed question.
constexpr int MODAL_OK = 1;

// Returns void, so a guard can show its reason and end its opener in one statement, `return
// Say(...)`.
void Say(const std::string& text) { MyShowMessage(text, ""); }

std::string Scope_Running_Text() { return IniCfg::Get_Global_Value_Text(1, "Scope is Running!"); }
std::string Off_Line_Text() { return IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"); }
std::string DIO_Open_Text()
{
    return IniCfg::Get_Msg("GainControl_F", 90, "Digital I/O window is opened. Please close it before proceeding.");
}
std::string No_Auto_Tune_Text()
{
    return IniCfg::Get_Msg("ALL", 60, "The connected device's version doesn't support auto tuning function!");
}

} // namespace

// ---------------- the registry ----------------
void DEVICE_APP::Remove_Form(Device_Form_Kind kind)
{
    // Without a registry there is nothing to forget, so the close of a window then passes quietly.
    if (pForms) pForms->Remove(kind);
}

// A null device, or one without a registry, counts as having no registration, so a caller may ask
// before it has a device.
bool DEVICE_APP::Is_Form_Available(const DEVICE_APP* dev, Device_Form_Kind kind)
{
    return dev && dev->pForms && dev->pForms->Is_Registered(kind);
}

bool DEVICE_APP::Open_Form(Device_Form_Kind kind, int display)
{
    // The registration is tested before Open, so a kind without one ends in a trace line and
    // false, not in an exception that the openers would show to the user.
    if (!pForms || !pForms->Is_Registered(kind)) {
        ErrMsg::Log_Trace(std::string("No window registered for ") + Kind_Name(kind));
        return false;
    }
    // display goes to the registry as it came. In this file only Open_SysDist_Form gives one; the
    // other openers leave it at 0.
    return pForms->Open(kind, display);
}

// The open-or-show family: an error of the window's making is shown with its text; a
// handler with a text of its own shows that for anything else.
static void Open_Or_Show(DEVICE_APP* dev, Device_Form_Kind kind, const char* other_text = nullptr)
{
    // Null is caught here so that the one-line openers below can pass their device on unchecked.
    // An opener that reads the device before this call has to test it itself.
    if (!dev) return;
    try {
        dev->Open_Form(kind);
    } catch (const platform::app_error& e) {
        // Stands before the catch-all, so an app_error is shown with its own text even when
        // other_text is given.
        Say(e.what());
    } catch (...) {
        // Without other_text the same exception goes on to the caller of the opener; nothing is
        // shown for it here.
        if (!other_text) throw;
        Say(other_text);
    }
}

// ---------------- the open-or-show family ----------------
void DEVICE_APP::CommNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::Communication); }
void DEVICE_APP::ModeSettingNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::ControlModeSelect); }
void DEVICE_APP::HWconfigNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::HWconfig); }
void DEVICE_APP::ScopeNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::Scope); }
void DEVICE_APP::ScopeContourNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::ScopeContour); }

void DEVICE_APP::BallbarNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    // The scope comes first because the page request below needs it. ScopeNodeClick gives no
    // result, so whether the window really came up is asked of the registry with Is_Open.
    ScopeNodeClick(dev);
    Open_Or_Show(dev, K::BallBar);
    // The ball-bar test draws on the scope's X-Y chart.
    if (dev->pForms && dev->pForms->Is_Open(K::Scope))
        dev->pForms->Request(K::Scope, Form_Request::Scope_Show_XY_Chart_Page);
}

void DEVICE_APP::DIONodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    // The device is asked before Open_Or_Show is reached, which is why the null test above can't
    // be left to that function.
    if (dev->Is_Scope_Running()) return Say(Scope_Running_Text());
    Open_Or_Show(dev, K::DIO);
}

void DEVICE_APP::GainNodeClick(DEVICE_APP* dev)
{
    // Only the value 3 leads to this window; with any other value the click ends without a message
    // or a trace line.
    if (!dev || dev->SW_GAIN_TUNE_NODE != 3) return;
    Open_Or_Show(dev, K::Gain_Mode_UI);
}

void DEVICE_APP::AlarmNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::Alarm); }

void DEVICE_APP::MonitorNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    if (!dev->Is_Online()) return Say(Off_Line_Text());
    Open_Or_Show(dev, K::MonState);
}

void DEVICE_APP::EDSNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::EDS); }
void DEVICE_APP::PRModeNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::PrMode); }
void DEVICE_APP::EcamNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::ECAM); }
void DEVICE_APP::CapCmpNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::CapCmp); }
void DEVICE_APP::PositionLoopNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::PositionLoop); }
void DEVICE_APP::VelocityLoopNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::VelocityLoop); }
// The text is for exceptions other than app_error: they are shown under this name and don't leave
// the handler.
void DEVICE_APP::DevTreeNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::DeviceInfo, "DEVICE_APP::DevTreeNodeClick()"); }
void DEVICE_APP::GeneralSettingNodeClick(DEVICE_APP* dev)
{
    Open_Or_Show(dev, K::GeneralSetting, "DEVICE_APP::GeneralSettingNodeClick()");
}
void DEVICE_APP::GearRatioNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::GearRatio); }
void DEVICE_APP::FilterNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::Filter); }
void DEVICE_APP::NotchFilterNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::NotchFilter); }
void DEVICE_APP::LimitNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::Limit); }
void DEVICE_APP::AioNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::AnalogIO); }
void DEVICE_APP::FieldBusNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::FieldBus); }
void DEVICE_APP::CurrentLoopNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::CurrentLoop); }
void DEVICE_APP::CommandSourceNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::CommandSource); }
void DEVICE_APP::FullClosedLoopNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::FullCloseLoop); }
void DEVICE_APP::PulseOutputNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::PulseDividor); }
void DEVICE_APP::EncoderBurnNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::MotorBarCodeRW); }
void DEVICE_APP::EtherCATDiagnosisNodeClick(DEVICE_APP* dev) { Open_Or_Show(dev, K::EtherCAT_Diagnosis); }

void DEVICE_APP::RegeCalcNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    std::string typed;
    const int r = platform::ui().input_text(IniCfg::Get_Msg("ALL", 96, "Please enter password to open :"), "",
                                            true, typed);
    // Leaving the dialog without confirming ends silently; only a confirmed wrong entry gets the
    // message below.
    if (r != MODAL_OK) return;
    if (typed != RegeCalc_Code()) return Say("Input error!");
    Open_Or_Show(dev, K::Regenerative_Resistor);
}

// ---------------- the modal family ----------------
void DEVICE_APP::AutoTuningNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    // The guards run from here down and the first one that fails is the only one shown. A running
    // scope on an off-line device therefore gives the scope's text.
    if (dev->Is_Scope_Running()) return Say(Scope_Running_Text());
    if (!dev->Is_Online()) return Say(Off_Line_Text());
    if (dev->Is_DIO_Form_Open()) return Say(DIO_Open_Text());
    // Judged from the device information already held, ahead of the support check further down.
    // Both refusals use the same text.
    if (!dev->DevInf.Is_Not_Vel_EP()) return Say(No_Auto_Tune_Text());
    try {
        // The gain window's status reads would cross the wizard's.
        if (dev->pForms && dev->pForms->Is_Open(K::Gain_Mode_UI))
            dev->pForms->Request(K::Gain_Mode_UI, Form_Request::Gain_Stop_Servo_Status_Timer);
        // Asked last, after the gain window has been told to stop its timer, and inside the try,
        // so an app_error from the check is shown like one from the opening. Other exceptions
        // leave this opener.
        if (dev->Check_Support_Auto_Tune_Status()) dev->Open_Form(K::GainAutoTuning);
        else Say(No_Auto_Tune_Text());
    } catch (const platform::app_error& e) {
        Say(e.what());
    }
}

void DEVICE_APP::SystemPredictionNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    if (dev->Is_Scope_Running()) return Say(Scope_Running_Text());
    // The scope and the model are the only guards of this tool; being off line does not keep its
    // window from opening.
    if (!dev->DevInf.Is_Not_Vel_EP()) return Say("Don't support One Touch Tuning for this version of the firmware! ");
    Open_Or_Show(dev, K::SystemPrediction);
}

void DEVICE_APP::MotorParameterIdentificationWizardNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    if (!dev->Is_Online()) return Say(Off_Line_Text());
    // Reached only on line: an off-line device gets the off-line text even when the panel is open.
    if (dev->Is_GainControl_Panel_Open())
        return Say(IniCfg::Get_Msg("MonState_F", 35,
                                   "The Control Panel in Auto Gain Tuning is OPEN! Please close it first!"));
    Open_Or_Show(dev, K::MotorSettingWizard);
}

void DEVICE_APP::Open_CoggingTable_Form(DEVICE_APP* dev)
{
    if (!dev) return;
    if (!dev->Is_Online()) return Say(Off_Line_Text());
    Open_Or_Show(dev, K::CoggingTable);
}

// ---------------- the special ones ----------------
void DEVICE_APP::InertiaEvaluationNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    try {
        // The tests stand inside the try because bringing the DIO window to the front goes through
        // Open_Form, which can raise an app_error just as the opening at the end can.
        if (dev->Is_DIO_Form_Open()) {
            dev->Open_Form(K::DIO);   // brought to the front, then the reason
            return Say(DIO_Open_Text());
        }
        if (dev->Is_Scope_Inertia_Page_Open())
            return Say("Inertia estimation form in Scope's dashboard page is opne! <br>Please close it before open "
                       "this form!");
        if (dev->Is_Scope_Running()) return Say(Scope_Running_Text());
        dev->Open_Form(K::GainControl);
    } catch (const platform::app_error& e) {
        Say(e.what());
    }
}

void DEVICE_APP::ParaListNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    try {
        // The result can be dropped: where it is false, Open_ParaList_Form has already shown its
        // own message.
        dev->Open_ParaList_Form(true);
    } catch (const platform::app_error& e) {
        Say(e.what());
    } catch (...) {
        Say("ParaListNodeClick() Exception!");
    }
}

void DEVICE_APP::SystemAnalysisNodeClick(DEVICE_APP* dev)
{
    if (!dev) return;
    if (dev->Is_Scope_Running()) return Say(Scope_Running_Text());
    // 1 is neither the plain display (2) nor the hidden one (3), so the window comes up in system
    // identification mode on the tool-window stack.
    dev->Open_SysDist_Form(1);
}

bool DEVICE_APP::Open_ParaList_Form(bool show)
{
    // An editor that exists is never built again. It is restored if minimised, and shown only when
    // show is set; the call succeeds even when no registry is there to pass the requests on.
    if (ParaSystem.Has_Editor()) {
        if (pForms) {
            pForms->Request(K::ParaEditor, Form_Request::Restore_Minimised);
            if (show) pForms->Request(K::ParaEditor, Form_Request::Show);
        }
        return true;
    }
    // Reached only without an editor. show plays no part on this path; it matters only for an
    // editor that already exists.
    if (!ParaSystem.Create_ParaSys(this)) {
        // The caller reports the device's last error text: it names why the editor failed.
        Set_Last_Error(ParaSystem.Get_Last_Error());
        Say("DEVICE_APP::Open_ParaList_Form() Exception");
        return false;
    }
    return true;
}

bool DEVICE_APP::Open_SysDist_Form(int type)
{
    try {
        Open_Form(K::SysDist, type);
        return true;
    } catch (const platform::app_error& e) {
        Say(e.what());
        return false;
    }
}

bool DEVICE_APP::Create_Para_System(int type)
{
    bConnecting = true;
    bParaSysBuilding = true;
    // Must be read before Open_ParaList_Form: after a successful call there may be an editor
    // either way, and the choice of notice below depends on which case it was.
    const bool had_editor = ParaSystem.Has_Editor();
    // An editor that already exists is shown only for the Kip family; for other models it is
    // restored but not asked to show.
    const bool built = Open_ParaList_Form(DevInf.Is_Kip_Family());
    // Cleared before the result is looked at, so the flag is down on the throwing path as well.
    bParaSysBuilding = false;
    // The text added here is the one Open_ParaList_Form copied from the parameter system. The
    // device becomes current and selected only past this point, so a failed build leaves both
    // pointers as they were.
    if (!built) throw platform::app_error("Create Parameter System failed! :" + Get_Last_Error());
    Current_DevApp = this;
    selectedDevice = this;
    bConnecting = false;
    if (type == 2) return true;
    // An editor made just now has had its first fill on line (the load question, or the
    // stored choice): an on-line notice would ask the user a second time on one connect.
    if (!had_editor && ParaSystem.Has_Editor() && Is_Online()) return true;
    // Reached with an editor from an earlier connect, on line or off, and with a new editor while
    // off line. A new editor on line has returned above, and type 2 before that.
    ParaSystem.Notify_OnOff_Line(Is_Online());
    return true;
}

bool DEVICE_APP::HWC_Apply_To_Para_System()
{
    // The device takes over the editor's hardware configuration first, because the tree's refresh
    // reads its axes and stations from the device.
    HWC_Set_Info(ParaSystem.Get_Para_Form_HWC());
    // Tested because calling an empty std::function throws; without a main window that installed
    // it, only the device is updated.
    if (Tree_Refresh_AxisStation) Tree_Refresh_AxisStation(this);
    return true;
}

bool DEVICE_APP::Refresh_Para_System()
{
    ParaSystem.Show_ParaM_Worker();
    return true;
}

bool DEVICE_APP::Notify_Para_Changed(int station, int group, int index, int count)
{
    // Kept and put back whether or not the notice succeeds, so a caller that asks for the last
    // error afterwards finds the text of its own drive access.
    const std::string access_error = Get_Last_Error();
    const bool ok = ParaSystem.Notify_Para_Changed(station, group, index, count);
    Set_Last_Error(access_error);
    return ok;
}

void DEVICE_APP::Para_Set_Changed(const std::vector<Para_Ref>& changed)
{
    // One notice with a count of 1 for each entry, so the changed parameters need not lie next to
    // each other. The windows get the whole list in a single call afterwards.
    for (const Para_Ref& p : changed) Notify_Para_Changed(p.station, p.group, p.index);
    if (pForms) pForms->Para_Changed(changed);
}

// ---------------- switches ----------------
bool DEVICE_APP::Chk_SW_PAR_GENERAL() const { return SW_PAR_GENERAL == 1; }
// 1 means always and 2 means depending on the drive's mode: the node is there unless the drive is
// in CANopen or PR mode. With any other value it is off and the mode is not asked for.
bool DEVICE_APP::Chk_SW_PAR_CMD_SRC()
{
    if (SW_PAR_CMD_SRC == 1) return true;
    if (SW_PAR_CMD_SRC != 2) return false;
    const int vez = DevInf.Is_Vez_Family() ? 1 : 0;
    return !IsCANOpenMode(vez) && !IsPRMode(vez);
}
bool DEVICE_APP::Chk_SW_PAR_PULSE() const { return SW_PAR_PULSE == 1; }
bool DEVICE_APP::Chk_SW_PAR_GEAR() const { return SW_PAR_GEAR == 1; }
bool DEVICE_APP::Chk_SW_PAR_FILTER() const { return SW_PAR_FILTER == 1; }
bool DEVICE_APP::Chk_SW_PAR_Notch() const { return SW_PAR_Notch == 1; }
bool DEVICE_APP::Chk_SW_PAR_LIMIT() const { return SW_PAR_LIMIT == 1; }
bool DEVICE_APP::Chk_SW_PAR_AIO() const { return SW_PAR_AIO == 1; }
bool DEVICE_APP::Chk_SW_PAR_FIELD_BUS() const { return SW_PAR_FIELD_BUS == 1; }
bool DEVICE_APP::Chk_SW_PAR_POS_LOOP()
{
    // 1 switches the node on in every mode, 2 only in position mode; the mode is asked for only
    // with 2.
    if (SW_PAR_POS_LOOP == 1) return true;
    return SW_PAR_POS_LOOP == 2 && IsPositionMode(DevInf.Is_Vez_Family() ? 1 : 0);
}
bool DEVICE_APP::Chk_SW_PAR_VEL_LOOP() const { return SW_PAR_VEL_LOOP == 1; }
bool DEVICE_APP::Chk_SW_PAR_CUR_LOOP() const { return SW_PAR_CUR_LOOP == 1; }
// Needs both the model's switch and the firmware flag; either one alone leaves the node off.
bool DEVICE_APP::Chk_SW_PAR_FULL_CLOSED_LOOP() const { return SW_PAR_FULL_CLOSED_LOOP == 1 && FW_FULL_CLOSED_LOOP; }
bool DEVICE_APP::Is_Hidden_Para_Allowed() const { return Is_PM_Group_Display() || bGod_Hidden; }
