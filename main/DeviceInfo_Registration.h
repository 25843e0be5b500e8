// Registers the device information window (TDeviceInfo_F) as the DeviceInfo kind of every
// device's window registry: it is made for the device, activated by the registry's
// activation and redrawn by the tool bar's refresh.
#pragma once

void Register_DeviceInfo_Form();
