// Registers the log tool with the program-wide window registry.
#pragma once

class Qt_App_Form_Registry;

void Register_Log_Tool_Form(Qt_App_Form_Registry& registry);
