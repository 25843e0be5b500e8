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
    // each out of the list first; the list is empty at the end.
    void ClearDevices();
    // Passes the language index to every device.
    void Notify_Lang_Changed(int lang);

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
