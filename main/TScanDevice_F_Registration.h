// Makes "Search Device" open the scan window through the program-wide registry.
#pragma once

class Qt_App_Form_Registry;

void Register_ScanDevice_Form(Qt_App_Form_Registry& registry);
