// Registers the window as the PrMode kind of the devices' window registries, and its homing
// page as the parameter helper's.
#pragma once

void Register_PrMode_Form();
