// The device that the tool bar, the menus and the status scan act on: the main window's
// device list, the project tree, every tool window on activation and the parameter
// system's creation set it; freeing the device clears it. Null while none. It never owns
// the device (the project does).
#pragma once

class DEVICE_APP;

extern DEVICE_APP* selectedDevice;
