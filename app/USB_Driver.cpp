/*
 * Decides whether the kernel modules for the USB serial ports are available by looking in the
 * sysfs module directory and then in the module lists of the running kernel. Check_USB_Driver
 * collects the missing names, logs them and shows one notice. The search roots are shared state
 * behind a mutex, and each lookup works on its own copy.
 */
#include "app/USB_Driver.h"

#include "app/ErrMsg.h"
#include "platform/UiService.h"

#include <fstream>
#include <mutex>
#include <sys/utsname.h>

namespace fs = std::filesystem;

namespace {

std::mutex g_m;
USB_Driver_Roots g_roots;

USB_Driver_Roots roots()
{
    std::lock_guard lk(g_m);
    USB_Driver_Roots r = g_roots;
    // The release path is filled into the copy, so Get_USB_Driver_Roots still returns an empty
    // field. If uname fails the path stays empty and the module lists are skipped.
    if (r.lib_modules.empty()) {
        utsname u{};
        if (::uname(&u) == 0) r.lib_modules = fs::path("/lib/modules") / u.release;
    }
    return r;
}

// Module names are written with '-' or '_' interchangeably by the kernel's tools.
std::string normal(std::string s)
{
    for (auto& c : s) if (c == '-') c = '_';
    return s;
}

// A file that cannot be opened yields no lines and so counts as not listing the module.
bool listed_in(const fs::path& file, const std::string& module)
{
    std::ifstream in(file);
    std::string line;
    std::string want = normal(module);
    while (std::getline(in, line)) {
        // lines such as "kernel/drivers/usb/class/cdc-acm.ko" or "...cdc-acm.ko.xz: deps"
        auto colon = line.find(':');
        // The part after the colon lists dependencies. Without the cut, the file name taken from
        // "a/cp210x.ko: b/usbserial.ko" would be usbserial.ko.
        std::string path = colon == std::string::npos ? line : line.substr(0, colon);
        std::string name = fs::path(path).filename().string();
        auto dot = name.find(".ko");
        if (dot == std::string::npos) continue;
        // The whole stem must match: "cdc-acm.ko.xz" is cut to "cdc-acm" and compared as
        // "cdc_acm".
        if (normal(name.substr(0, dot)) == want) return true;
    }
    return false;
}

} // namespace

void Set_USB_Driver_Roots(const USB_Driver_Roots& r)
{
    std::lock_guard lk(g_m);
    g_roots = r;
}

USB_Driver_Roots Get_USB_Driver_Roots()
{
    std::lock_guard lk(g_m);
    return g_roots;
}

int Get_Windows_Version_Code() { return 0; }

bool Kernel_Module_Available(const std::string& module)
{
    USB_Driver_Roots r = roots();
    std::error_code ec;
    // sysfs names use underscores, hence normal(). A built-in module may have no entry there, so
    // modules.builtin is read as well.
    if (fs::exists(r.sys_module / normal(module), ec)) return true;   // loaded or built in
    if (r.lib_modules.empty()) return false;
    return listed_in(r.lib_modules / "modules.builtin", module) || listed_in(r.lib_modules / "modules.dep", module);
}

bool Find_USB_Serial_Driver() { return Kernel_Module_Available("cdc_acm"); }

bool Find_USB_Bridge_Driver() { return Kernel_Module_Available("usbserial") && Kernel_Module_Available("cp210x"); }

std::vector<std::string> Missing_USB_Drivers()
{
    std::vector<std::string> missing;
    // usbserial stands before cp210x, which depends on it; the notice puts the first missing name
    // in its modprobe command.
    for (const char* m : {"cdc_acm", "usbserial", "cp210x"})
        if (!Kernel_Module_Available(m)) missing.emplace_back(m);
    return missing;
}

bool Install_USB_Driver()
{
    ErrMsg::Log_Trace("Install_USB_Driver(): drivers come with the kernel; nothing is installed.");
    return false;
}

void Check_USB_Driver()
{
    try {
        auto missing = Missing_USB_Drivers();
        if (missing.empty()) return;
        std::string names;
        for (auto& m : missing) names += (names.empty() ? "" : ", ") + m;
        std::string text = "The kernel driver for the drives' USB port is missing (" + names +
                           "). Load it with \"modprobe " + missing.front() + "\" as root, or install the kernel modules package.";
        ErrMsg::Log_Trace("Check_USB_Driver(): missing kernel module(s): " + names);
        platform::ui().show_notice(text);
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Check USB Driver installaion failed! \n") + e.what());
    }
}
