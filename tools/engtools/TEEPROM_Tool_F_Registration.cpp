// The EEPROM tool as the EEPROM_Tool window of the program-wide window registry.
#include "tools/engtools/TEEPROM_Tool_F_Registration.h"

#include "tools/engtools/TEEPROM_Tool_F.h"
#include "app/Qt_App_Form_Registry.h"

void Register_EEPROM_Tool_Form(Qt_App_Form_Registry& registry)
{
    registry.Register(App_Form_Kind::EEPROM_Tool, [](QWidget* owner) -> QWidget* { return new TEEPROM_Tool_F(owner); });
}
