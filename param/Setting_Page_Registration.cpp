#include "param/Setting_Page_Registration.h"

// ---- control mode, the loops, filters and notch filters ----

// ---- digital inputs, command source, limits, general settings and pulse output ----
#include "param/TCommandSource_F.h"
#include "param/TGeneralSetting_F.h"
#include "param/TLimit_F.h"
#include "param/TPulseDividor_F.h"

// ---- gear ratio, analog I/O, full-closed loop and fieldbus ----

void Register_Setting_Pages()
{
    // ---- control mode, the loops, filters and notch filters ----

    // ---- digital inputs, command source, limits, general settings and pulse output ----
    Register_Setting_Page<TCommandSource_F>(Device_Form_Kind::CommandSource);
    Register_Setting_Page<TLimit_F>(Device_Form_Kind::Limit);
    Register_Setting_Page<TGeneralSetting_F>(Device_Form_Kind::GeneralSetting);
    Register_Setting_Page<TPulseDividor_F>(Device_Form_Kind::PulseDividor);

    // ---- gear ratio, analog I/O, full-closed loop and fieldbus ----
}
