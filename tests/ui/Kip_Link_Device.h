// What the window tests on a modular drive of the Kip family share: the module description
// the drive's module scan reads, in a test's program folder, and a device that reaches the
// simulated drive over loopback Modbus/TCP.
#pragma once
#include "device/Device.h"
#include "device/Project.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kip_test {

// The test copy of "HW Module Spec.csv" into the program folder's Data (a path or a
// test's temporary folder).
template <class Folder> void Copy_Module_Spec(const Folder& prog)
{
    namespace fs = std::filesystem;
    fs::create_directories(prog / "Data");
    fs::copy_file(fs::path(VADOZ_SOURCE_DIR) / "tests/fixtures/HWconfig/HW Module Spec.csv",
                  prog / "Data/HW Module Spec.csv");
}

// A Kip device named `name` whose link goes to 127.0.0.1:`port` and addresses `station`
// (the control module), added to the project (not yet connected).
inline Device* Add_Kip_Device(const std::string& name, int port, uint8_t station)
{
    auto* dev = new Device;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 18, 0);
    dev->SetDevInf(inf);
    dev->Set_Dev_Name(name);
    dev->ComInf.nCOMM_Type = 5;
    dev->ComInf.tcp_ip = "127.0.0.1";
    dev->ComInf.nPort = port;
    dev->ComInf.nStat = station;
    currentProject->DevVector.push_back(dev);
    return dev;
}

} // namespace kip_test
