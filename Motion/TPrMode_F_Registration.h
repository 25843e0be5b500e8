// Registers the window as the PrMode kind of the devices' window registries.
#pragma once

void Register_PrMode_Form();
