#include "param/Setting_Page_Registration.h"

// ---- control mode, the loops, filters and notch filters ----
#include "param/TControlModeSelect_F.h"

// ---- digital inputs, command source, limits, general settings and pulse output ----

// ---- gear ratio, analog I/O, full-closed loop and fieldbus ----

void Register_Setting_Pages()
{
    // ---- control mode, the loops, filters and notch filters ----
    Register_Setting_Page<TControlModeSelect_F>(Device_Form_Kind::ControlModeSelect);

    // ---- digital inputs, command source, limits, general settings and pulse output ----

    // ---- gear ratio, analog I/O, full-closed loop and fieldbus ----
}
