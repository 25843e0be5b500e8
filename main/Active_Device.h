// The device that the active tool window serves: tool windows, the main window's device
// list, the project tree and the parameter system's creation set it; null while none.
#pragma once

class DEVICE_APP;

extern DEVICE_APP* Active_Device;
