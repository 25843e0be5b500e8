#include "param/Setting_Page_Registration.h"

// ---- control mode, the loops, filters and notch filters ----

// ---- digital inputs, command source, limits, general settings and pulse output ----

// ---- gear ratio, analog I/O, full-closed loop and fieldbus ----
#include "param/TAnalogIO_F.h"
#include "param/TFieldBus_F.h"
#include "param/TFullCloseLoop_F.h"
#include "param/TGearRatio_F.h"

void Register_Setting_Pages()
{
    // ---- control mode, the loops, filters and notch filters ----

    // ---- digital inputs, command source, limits, general settings and pulse output ----

    // ---- gear ratio, analog I/O, full-closed loop and fieldbus ----
    Register_Setting_Page<TGearRatio_F>(Device_Form_Kind::GearRatio);
    Register_Setting_Page<TAnalogIO_F>(Device_Form_Kind::AnalogIO);
    Register_Setting_Page<TFullCloseLoop_F>(Device_Form_Kind::FullCloseLoop);
    Register_Setting_Page<TFieldBus_F>(Device_Form_Kind::FieldBus);
}
