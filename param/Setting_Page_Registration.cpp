#include "param/Setting_Page_Registration.h"

// ---- control mode, the loops, filters and notch filters ----
#include "param/TNotchFilter_F.h"
#include "param/TFilter_F.h"
#include "param/TCurrentLoop_F.h"
#include "param/TPositionLoop_F.h"
#include "param/TVelocityLoop_F.h"
#include "param/TControlModeSelect_F.h"

// ---- digital inputs, command source, limits, general settings and pulse output ----

// ---- gear ratio, analog I/O, full-closed loop and fieldbus ----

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

    // ---- gear ratio, analog I/O, full-closed loop and fieldbus ----
}
