#include "param/Setting_Page_Registration.h"

// ---- control mode, the loops, filters and notch filters ----
#include "param/TNotchFilter_F.h"
#include "param/TFilter_F.h"
#include "param/TCurrentLoop_F.h"
#include "param/TPositionLoop_F.h"
#include "param/TVelocityLoop_F.h"
#include "param/TControlModeSelect_F.h"

// ---- digital inputs, command source, limits, general settings and pulse output ----
#include "param/TCommandSource_F.h"
#include "param/TGeneralSetting_F.h"
#include "param/TLimit_F.h"
#include "param/TPulseDividor_F.h"

// ---- gear ratio, analog I/O, full-closed loop and fieldbus ----
#include "param/TAnalogIO_F.h"
#include "param/TFieldBus_F.h"
#include "param/TFullCloseLoop_F.h"
#include "param/TGearRatio_F.h"

void Register_Setting_Pages()
{
    // ---- control mode, the loops, filters and notch filters ----
    Register_Setting_Page<TNotchFilter_F>(Device_Form_Kind::NotchFilter);
    Register_Setting_Page<TFilter_F>(Device_Form_Kind::Filter);
    Register_Setting_Page<TCurrentLoop_F>(Device_Form_Kind::CurrentLoop);
    Register_Setting_Page<TVelocityLoop_F>(Device_Form_Kind::VelocityLoop);
    Register_Setting_Page<TPositionLoop_F>(Device_Form_Kind::PositionLoop);
    Register_Setting_Page<TControlModeSelect_F>(Device_Form_Kind::ControlModeSelect);

    // ---- digital inputs, command source, limits, general settings and pulse output ----
    Register_Setting_Page<TCommandSource_F>(Device_Form_Kind::CommandSource);
    Register_Setting_Page<TLimit_F>(Device_Form_Kind::Limit);
    Register_Setting_Page<TGeneralSetting_F>(Device_Form_Kind::GeneralSetting);
    Register_Setting_Page<TPulseDividor_F>(Device_Form_Kind::PulseDividor);

    // ---- gear ratio, analog I/O, full-closed loop and fieldbus ----
    Register_Setting_Page<TGearRatio_F>(Device_Form_Kind::GearRatio);
    Register_Setting_Page<TAnalogIO_F>(Device_Form_Kind::AnalogIO);
    Register_Setting_Page<TFullCloseLoop_F>(Device_Form_Kind::FullCloseLoop);
    Register_Setting_Page<TFieldBus_F>(Device_Form_Kind::FieldBus);
}
