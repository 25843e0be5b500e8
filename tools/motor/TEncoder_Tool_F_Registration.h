// Registers the encoder memory tool with the program-wide window registry: the open one
// is shown, else a new one is made.
#pragma once

class Qt_App_Form_Registry;

void Register_Encoder_Tool_Form(Qt_App_Form_Registry& registry);
