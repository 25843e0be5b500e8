// Registers the window as the CapCmp kind of the devices' window registries.
#pragma once

void Register_CapCmp_Form();
