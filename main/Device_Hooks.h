// The application windows reach the active device only through hooks, so that they build
// without the device layer; the program installs them once, before its forms exist.
#pragma once

namespace App_Start {

// Installs the developer window's gate, the message window's device text and the
// background thread's device text.
void Install_Device_Hooks();

} // namespace App_Start
