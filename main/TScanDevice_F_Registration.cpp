// The scan window as the ScanDevice window of the program-wide window registry.
#include "main/TScanDevice_F_Registration.h"

#include "main/TScanDevice_F.h"
#include "app/Qt_App_Form_Registry.h"

void Register_ScanDevice_Form(Qt_App_Form_Registry& registry)
{
    registry.Register(App_Form_Kind::ScanDevice, [](QWidget* owner) -> QWidget* { return new TScanDevice_F(owner); });
}
