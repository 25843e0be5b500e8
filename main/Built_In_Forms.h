// The window kinds of a device, as the program registers them at start.
#pragma once

// Registers every window kind of a device with the device's window registry
// (Qt_Form_Registry::Register), each through its own registration beside its window, in
// one fixed order. The start-up knows all the kinds; the registry itself knows none.
void Register_Built_In_Forms();
