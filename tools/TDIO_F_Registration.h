// Registers the window as the DIO kind of the devices' window registries.
#pragma once

void Register_DIO_Form();
