// Registers the window with the program-wide window registry: "New" and the start-up
// dialog show the open one, or make a new one after the last freed itself.
#pragma once

class Qt_App_Form_Registry;

void Register_AddDevice_Form(Qt_App_Form_Registry& registry);
