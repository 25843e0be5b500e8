// Registers the EEPROM tool with the program-wide window registry.
#pragma once

class Qt_App_Form_Registry;

void Register_EEPROM_Tool_Form(Qt_App_Form_Registry& registry);
