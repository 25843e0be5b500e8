// Registers the tool as the program's engineering parameter tool.
#pragma once

class Qt_App_Form_Registry;

void Register_Para_Tool_Form(Qt_App_Form_Registry& registry);
