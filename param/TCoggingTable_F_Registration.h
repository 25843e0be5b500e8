// The compensation tables window as the CoggingTable kind of a device's window registry.
#pragma once

void Register_CoggingTable_Form();
