// Registers the tool as the program's RD tool window.
#pragma once

class Qt_App_Form_Registry;

void Register_Para_RD_Tool_Form(Qt_App_Form_Registry& registry);
