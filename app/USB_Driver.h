// The drives' USB port appears as a serial port only when the kernel has the driver for
// it. Start-up checks once that the drivers are there (built in, loaded or loadable) and
// tells the user which kernel module to load when one is missing. Nothing is installed.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Where the kernel's modules are looked for; tests point these at a fake tree.
struct USB_Driver_Roots {
    std::filesystem::path sys_module = "/sys/module";
    std::filesystem::path lib_modules;   // empty: /lib/modules/<kernel release>
};
void Set_USB_Driver_Roots(const USB_Driver_Roots& roots);
// The roots as set (empty fields: the system's).
USB_Driver_Roots Get_USB_Driver_Roots();

// 0: not Windows (kept for callers that branch on the Windows generation).
int Get_Windows_Version_Code();
// True when the kernel module is built in, loaded, or present to be loaded.
bool Kernel_Module_Available(const std::string& module);
// The drive's own USB port (CDC ACM).
bool Find_USB_Serial_Driver();
// The USB-to-serial bridge of the drives' RS-232/RS-485 cables (cp210x on usbserial).
bool Find_USB_Bridge_Driver();
// The modules that are missing, in the order they are checked.
std::vector<std::string> Missing_USB_Drivers();
// Nothing can be installed here: logs and returns false.
bool Install_USB_Driver();
// Logs a missing driver and gives one notice naming the module to load.
void Check_USB_Driver();
