// The window kinds of a device, each registered by its own registration beside its window.
// They are installed here, at the program's start, in one fixed order.
#include "main/Built_In_Forms.h"

#include "device/Qt_Form_Registry.h"

#include "device/TCommunication_F_Registration.h"
#include "Dashboard/TScope_Page_Motion_F.h"
#include "GainTuning/TGainAutoTuning_F.h"
#include "GainTuning/TGainControl_F.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "HWconfig/THWconfig_F_Registration.h"
#include "Motion/Ecam_Registration.h"
#include "Motion/TCapCmp_F_Registration.h"
#include "Motion/TPrMode_F_Registration.h"
#include "Scope/ScopeVel.h"
#include "Scope/TBallBar_F.h"
#include "analysis/TSysDist_F.h"
#include "analysis/TSystemPrediction.h"
#include "main/DeviceInfo_Registration.h"
#include "main/TAlarm_f_Registration.h"
#include "param/Setting_Page_Registration.h"
#include "param/TCoggingTable_F_Registration.h"
#include "tools/TDIO_F_Registration.h"
#include "tools/TMonState_F_Registration.h"
#include "tools/ecat/TEtherCAT_Diagnosis_F_Registration.h"
#include "tools/eds/TEDS_F_Registration.h"
#include "tools/motor/TMotorBarCodeRW_F_Registration.h"
#include "tools/motor/TMotorSettingWizard_F_Registration.h"
#include "tools/regen/TRegenerative_Resistor_F.h"

namespace {

using Registration_Fn = void (*)();

// In the order of registration (a kind registered twice keeps the later one).
constexpr Registration_Fn built_in_form_registrations[] = {
    &Register_Communication_Form,
    &Register_CoggingTable_Form,
    &TGainControl_F::Register_Form,
    &TGain_Mode_UI_F::Register_Form,
    &TGainAutoTuning_F::Register_Form,
    &Register_HWC_Forms,
    &Register_DeviceInfo_Form,
    &Register_Alarm_Form,
    &Register_Setting_Pages,
    &Register_ECAM_Form,
    &Register_CapCmp_Form,
    &Register_MotorBarCodeRW_Form,
    &Register_MotorSettingWizard_Form,
    &Register_MonState_Form,
    &Register_DIO_Form,
    &TScopeVel_F::Register_Forms,
    &TBallBar_F::Register_Form,
    &TScope_Page_Motion_F::Register_Maker,
    &Register_PrMode_Form,
    &TRegenerative_Resistor_F::Register_Form,
    &Register_EtherCAT_Diagnosis_Form,
    &Register_EDS_Form,
    &TSysDist_F::Register_Form,
    &TSystemPrediction::Register_Form,
};

} // namespace

void Register_Built_In_Forms()
{
    for (Registration_Fn registration : built_in_form_registrations) registration();
}
