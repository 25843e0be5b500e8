// Registers the window as the MonState kind of the devices' window registries.
#pragma once

void Register_MonState_Form();
