// The hardware configuration window's registration as the device window kind that the
// device's "HW configuration" node opens.
#pragma once

void Register_HWC_Forms();
