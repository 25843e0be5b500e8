/*
 * Holds three independent lookups over the registry's enums: how a kind's window is shown, the
 * kind's window class text and a request's text. Each is a plain switch without state, so they
 * need no order of calls and no lock. A kind the family lookup doesn't name counts as a tool
 * window, while the two text lookups answer "?" for a value they don't know.
 */
#include "device/Device_Form_Registry.h"

// Names only the kinds that differ from an ordinary tool window: ECAM_FastInput gives Modal, for
// instance, while ECAM itself reaches the default and gives Tool.
Form_Family Family_Of(Device_Form_Kind kind)
{
    switch (kind) {
    case Device_Form_Kind::GainAutoTuning:
    case Device_Form_Kind::SystemPrediction:
    case Device_Form_Kind::MotorSettingWizard:
    case Device_Form_Kind::CoggingTable:
    case Device_Form_Kind::ECAM_FastInput:
        return Form_Family::Modal;
    case Device_Form_Kind::GainControl:
        return Form_Family::Mdi_Child;
    case Device_Form_Kind::SysDist:
        return Form_Family::SysDist;
    // A kind newly added to the enum lands here silently, so a new dialog needs its own case above
    // or it is treated as a tool window.
    default:
        return Form_Family::Tool;
    }
}

// The texts are string literals, so they stay valid for the whole run and the caller must not free
// them. They can't be derived from the enumerators by rule: ParaEditor gives TParaM_Editor_F and
// Alarm ends in a small f.
const char* Kind_Name(Device_Form_Kind kind)
{
    switch (kind) {
    case Device_Form_Kind::Scope: return "TScopeVel_F";
    // Both scope kinds share one class name; the suffix keeps them apart in a trace.
    case Device_Form_Kind::ScopeContour: return "TScopeVel_F (contour)";
    case Device_Form_Kind::BallBar: return "TBallBar_F";
    case Device_Form_Kind::DIO: return "TDIO_F";
    case Device_Form_Kind::MonState: return "TMonState_F";
    case Device_Form_Kind::Alarm: return "TAlarm_f";
    case Device_Form_Kind::EDS: return "TEDS_F";
    case Device_Form_Kind::Gain_Mode_UI: return "TGain_Mode_UI_F";
    case Device_Form_Kind::GainAutoTuning: return "TGainAutoTuning_F";
    case Device_Form_Kind::GainControl: return "TGainControl_F";
    case Device_Form_Kind::SysDist: return "TSysDist_F";
    case Device_Form_Kind::SystemPrediction: return "TSystemPrediction";
    case Device_Form_Kind::PrMode: return "TPrMode_F";
    case Device_Form_Kind::ECAM: return "TECAM_F";
    case Device_Form_Kind::CapCmp: return "TCapCmp_F";
    case Device_Form_Kind::MotorSettingWizard: return "TMotorSettingWizard_F";
    case Device_Form_Kind::MotorBarCodeRW: return "TMotorBarCodeRW_F";
    case Device_Form_Kind::DeviceInfo: return "TDeviceInfo_F";
    case Device_Form_Kind::Communication: return "TCommunication_F";
    case Device_Form_Kind::EtherCAT_Diagnosis: return "TEtherCAT_Diagnosis_F";
    case Device_Form_Kind::CoggingTable: return "TCoggingTable_F";
    case Device_Form_Kind::Regenerative_Resistor: return "TRegenerative_Resistor_F";
    case Device_Form_Kind::HWconfig: return "THWconfig_F";
    case Device_Form_Kind::ParaEditor: return "TParaM_Editor_F";
    case Device_Form_Kind::ECAM_FastInput: return "TECAM_FastInput_F";
    case Device_Form_Kind::ControlModeSelect: return "TControlModeSelect_F";
    case Device_Form_Kind::GeneralSetting: return "TGeneralSetting_F";
    case Device_Form_Kind::GearRatio: return "TGearRatio_F";
    case Device_Form_Kind::Filter: return "TFilter_F";
    case Device_Form_Kind::NotchFilter: return "TNotchFilter_F";
    case Device_Form_Kind::Limit: return "TLimit_F";
    case Device_Form_Kind::AnalogIO: return "TAnalogIO_F";
    case Device_Form_Kind::FieldBus: return "TFieldBus_F";
    case Device_Form_Kind::CurrentLoop: return "TCurrentLoop_F";
    case Device_Form_Kind::CommandSource: return "TCommandSource_F";
    case Device_Form_Kind::FullCloseLoop: return "TFullCloseLoop_F";
    case Device_Form_Kind::PulseDividor: return "TPulseDividor_F";
    case Device_Form_Kind::PositionLoop: return "TPositionLoop_F";
    case Device_Form_Kind::VelocityLoop: return "TVelocityLoop_F";
    }
    // Every enumerator returns above, so only a value cast from outside the enum gets here; the
    // result is never null.
    return "?";
}

const char* Request_Name(Form_Request r)
{
    switch (r) {
    case Form_Request::Gain_Panel_Active: return "Gain_Panel_Active";
    // The one text that differs from its enumerator: it matches the registry's
    // Stop_Gain_Control_Panel call.
    case Form_Request::Stop_Gain_Panel: return "Stop_Gain_Control_Panel";
    case Form_Request::Scope_Inertia_Page_Open: return "Scope_Inertia_Page_Open";
    case Form_Request::Scope_Setup_Sample_Rate_List: return "Scope_Setup_Sample_Rate_List";
    case Form_Request::Scope_Run_Stop_Click: return "Scope_Run_Stop_Click";
    case Form_Request::Scope_Release_Link: return "Scope_Release_Link";
    case Form_Request::Scope_Show_XY_Chart_Page: return "Scope_Show_XY_Chart_Page";
    case Form_Request::Gain_Read_Status_Paras: return "Gain_Read_Status_Paras";
    case Form_Request::Gain_Set_JL_Text: return "Gain_Set_JL_Text";
    case Form_Request::Gain_Stop_Servo_Status_Timer: return "Gain_Stop_Servo_Status_Timer";
    case Form_Request::Restore_Minimised: return "Restore_Minimised";
    case Form_Request::Show: return "Show";
    case Form_Request::SysDist_Identification_Mode: return "SysDist_Identification_Mode";
    }
    return "?";
}
