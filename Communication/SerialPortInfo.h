// The serial ports of the machine: numbers, texts and kinds for the link settings and
// the device scan, and the reset of a drive's USB port.
//
// Kinds come from the USB ids of each port: the CP210x bridge, or the drive's own
// adapter (its ids are a setting). A port's name is "COM" + its number (see the port
// numbers of the serial-port layer). The machine's ports are those the enumeration
// library reports and those registered under a number ([PortMap]) whose node exists.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ST_PORT_DATA {
    int nPort = 0;
    std::string Text;   // "[COM<n>] " + description
    int nKind = 0;
};

class SerialPortInfo {
public:
    // One port as the enumeration reports it.
    struct Port_Desc {
        std::string path;          // device node
        std::string description;
        bool usb = false;
        uint16_t vid = 0, pid = 0;
    };
    using Enumerator = std::function<bool(std::vector<Port_Desc>&)>;

    // Replaces the enumeration (tests); an empty function restores libserialport's.
    static void Set_Enumerator(Enumerator e);
    // Where the kernel's device tree is (tests point it at a copy); "" restores /sys.
    static void Set_Sys_Root(const std::string& root);

    bool Get_Port_Numbers(std::vector<int>& list, bool filter, const std::string& filter_text);
    bool Get_Port_List(std::vector<ST_PORT_DATA>& list, int kind_wanted);
    bool Get_Port_List_By_Type(std::vector<ST_PORT_DATA>& list, int kind_wanted);
    bool Get_Present_Ports(std::vector<int>& list);
    // Re-binds the drive's USB adapter behind the port and waits (bounded) for the port
    // to come back. True also when the port is absent, is not the drive's adapter, or the
    // kernel refuses for lack of rights; false only when the device's state cannot be read.
    bool ReenumeratorDevice(int port);

    // How long ReenumeratorDevice waits for the port to come back.
    static int nReappearTimeoutMs;

private:
    bool Enumerate(std::vector<Port_Desc>& ports);
};
