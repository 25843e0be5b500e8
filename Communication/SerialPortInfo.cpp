#include "Communication/SerialPortInfo.h"

#include "Communication/Comm_Settings.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <libserialport.h>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

int SerialPortInfo::nReappearTimeoutMs = 3000;

namespace {
std::mutex g_m;
SerialPortInfo::Enumerator g_enum;
std::string g_sys_root = "/sys";

bool libserialport_enum(std::vector<SerialPortInfo::Port_Desc>& out)
{
    struct sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK) return false;
    for (int i = 0; list[i]; ++i) {
        SerialPortInfo::Port_Desc d;
        const char* name = sp_get_port_name(list[i]);
        const char* desc = sp_get_port_description(list[i]);
        d.path = name ? name : "";
        d.description = desc ? desc : "";
        if (sp_get_port_transport(list[i]) == SP_TRANSPORT_USB) {
            int vid = 0, pid = 0;
            if (sp_get_port_usb_vid_pid(list[i], &vid, &pid) == SP_OK) {
                d.usb = true;
                d.vid = uint16_t(vid);
                d.pid = uint16_t(pid);
            }
        }
        out.push_back(std::move(d));
    }
    sp_free_port_list(list);
    return true;
}

struct Entry {
    int number;
    SerialPortInfo::Port_Desc desc;
};

bool is_cp210x(const SerialPortInfo::Port_Desc& d)
{
    return d.usb && d.vid == Comm_Settings::CP210x_VID() && d.pid == Comm_Settings::CP210x_PID();
}

bool is_drive(const SerialPortInfo::Port_Desc& d)
{
    return d.usb && d.vid == Comm_Settings::Drive_USB_VID() && d.pid == Comm_Settings::Drive_USB_PID();
}

std::string port_text(int n, const std::string& desc) { return "[COM" + std::to_string(n) + "] " + desc; }

bool write_file(const fs::path& p, const char* text)
{
    std::ofstream f(p);
    if (!f) return false;
    f << text;
    f.flush();
    return bool(f);
}
} // namespace

void SerialPortInfo::Set_Enumerator(Enumerator e)
{
    std::lock_guard lk(g_m);
    g_enum = std::move(e);
}

void SerialPortInfo::Set_Sys_Root(const std::string& root)
{
    std::lock_guard lk(g_m);
    g_sys_root = root.empty() ? "/sys" : root;
}

bool SerialPortInfo::Enumerate(std::vector<Port_Desc>& ports)
{
    Enumerator e;
    {
        std::lock_guard lk(g_m);
        e = g_enum;
    }
    if (e) return e(ports);
    if (!libserialport_enum(ports)) return false;
    // Ports registered under a number ([PortMap] of APP.ini: pseudo-terminals, udev
    // links) that the enumeration library does not report, while their node exists.
    Comm_Settings::Load_Port_Map();
    for (const auto& [number, path] : platform::registered_port_paths()) {
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;
        bool listed = false;
        for (const auto& d : ports) listed = listed || d.path == path;
        if (!listed) ports.push_back({path, path, false, 0, 0});
    }
    return true;
}

namespace {
bool numbered(SerialPortInfo& self, std::vector<Entry>& out, const std::function<bool(std::vector<SerialPortInfo::Port_Desc>&)>& en)
{
    (void)self;
    std::vector<SerialPortInfo::Port_Desc> ports;
    if (!en(ports)) return false;
    for (auto& d : ports) {
        int n = platform::port_number_for_path(d.path);
        if (n > 0) out.push_back({n, std::move(d)});
    }
    return true;
}
} // namespace

bool SerialPortInfo::Get_Port_Numbers(std::vector<int>& list, bool filter, const std::string& filter_text)
{
    std::vector<Entry> e;
    if (!numbered(*this, e, [this](auto& p) { return Enumerate(p); })) return false;
    for (const auto& x : e)
        if (!filter || x.desc.description.find(filter_text) != std::string::npos) list.push_back(x.number);
    return true;
}

bool SerialPortInfo::Get_Port_List(std::vector<ST_PORT_DATA>& list, int kind_wanted)
{
    list.clear();
    std::vector<Entry> e;
    if (!numbered(*this, e, [this](auto& p) { return Enumerate(p); })) return false;
    for (const auto& x : e) {
        int kind = is_cp210x(x.desc) ? 2 : is_drive(x.desc) ? 4 : 0;
        if ((kind_wanted == 2 || kind_wanted == 4) && kind != kind_wanted) continue;
        list.push_back({x.number, port_text(x.number, x.desc.description), kind});
    }
    return true;
}

bool SerialPortInfo::Get_Port_List_By_Type(std::vector<ST_PORT_DATA>& list, int kind_wanted)
{
    list.clear();
    std::vector<Entry> e;
    if (!numbered(*this, e, [this](auto& p) { return Enumerate(p); })) return false;
    for (const auto& x : e) {
        int kind = is_cp210x(x.desc) ? 2 : is_drive(x.desc) ? 3 : 0;
        if (kind_wanted != 0 && kind != kind_wanted) continue;
        list.push_back({x.number, port_text(x.number, x.desc.description), kind});
    }
    return true;
}

bool SerialPortInfo::Get_Present_Ports(std::vector<int>& list)
{
    list.clear();
    std::vector<Entry> e;
    if (!numbered(*this, e, [this](auto& p) { return Enumerate(p); })) return false;
    for (const auto& x : e) list.push_back(x.number);
    return true;
}

bool SerialPortInfo::ReenumeratorDevice(int port)
{
    std::vector<Entry> e;
    if (!numbered(*this, e, [this](auto& p) { return Enumerate(p); })) return false;
    std::string root;
    {
        std::lock_guard lk(g_m);
        root = g_sys_root;
    }
    for (const auto& x : e) {
        if (x.number != port || !is_drive(x.desc)) continue;
        // The USB device above the tty: the first ancestor of its device link with ids.
        std::error_code ec;
        fs::path tty = fs::path(root) / "class" / "tty" / fs::path(x.desc.path).filename() / "device";
        fs::path dev = fs::canonical(tty, ec);
        if (ec) return false;
        const fs::path top = fs::canonical(root, ec);
        fs::path usb;
        for (fs::path p = dev; !p.empty() && p != top && p != p.root_path(); p = p.parent_path()) {
            if (fs::exists(p / "idVendor") && fs::exists(p / "authorized")) {
                usb = p;
                break;
            }
        }
        if (usb.empty()) return false;
        std::ifstream state(usb / "authorized");
        std::string s;
        if (!state || !std::getline(state, s)) return false;
        // Without the right to re-bind the device the port simply stays as it is.
        if (!write_file(usb / "authorized", "0")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        write_file(usb / "authorized", "1");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nReappearTimeoutMs);
        while (!fs::exists(x.desc.path, ec) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
