// The project: the program's one in-memory list of the devices the user works with. It
// owns its devices and frees them; nothing of it is stored.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Device;

class Project {
public:
    Project() = default;
    // Frees every device (ClearDevices).
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Disconnects (caller code 9990101) and frees every device, in list order, taking
    // each out of the list first; the list is empty at the end. An error ends the pass
    // with a trace line; the devices not yet handled stay in the list.
    void ClearDevices();
    // Takes the device out of the list and frees it (its destructor closes its windows
    // and link). A pointer not in the list frees nothing; both trace the new size.
    void DeleteDevice(Device* dev);
    // The first device whose number is n, null when none is.
    Device* Get_Device_By_Dev_No(int n);
    // The device with that serial number (DEVICE_MODULE::Get_Serial_No), null once it has
    // left the project: a later device never has it.
    Device* Get_Device_By_Serial_No(uint64_t serial);
    // The largest device number, 0 for none; a new device gets one above it, so a gap
    // left by a deleted device is never filled, but the largest number is given again
    // once its device is deleted.
    int Get_Max_Device_List_ID();
    // Whether a device's link uses the port number (serial port or TCP port alike); the
    // first such device in list order gives its link state. Devices without a link never
    // match; link_open is left alone when nothing matches.
    bool Is_Device_In_Project(int port, bool& link_open);
    // Passes the language index to every device.
    void Notify_Lang_Changed(int lang);
    void Set_Name(const std::string& name) { sProjectName = name; }
    void Set_Folder(const std::string& folder) { sProjectPath = folder; }
    // The device list lives in memory only: both return 0 and touch no file.
    int Save_Project() { return 0; }
    int Load_Project(const std::string& file_name);

    std::string sProjectName = "Device List";
    // The devices in the order they were added; owned.
    std::vector<Device*> DevVector;
    std::string sProjectPath;
    bool bSaved = false;
};

// The one project: null before the main window creates it and after its close freed it.
extern Project* currentProject;

// The reply code of the last reboot request the link carried; the next link loss after
// it is silent and clears it. 0 at start.
extern uint16_t nRebootReplyCode;
