// What the window tests on a modular drive of the Kip family share: the module description
// the drive's module scan reads, in a test's program folder, a drive of three modules, and
// a device that reaches the simulated drive over loopback Modbus/TCP.
#pragma once
#include "device/Device.h"
#include "device/Project.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_Control.h"
#include "tests/sim/Sim_Link_Drive.h"

#include <cstdint>
#include <initializer_list>
#include <filesystem>
#include <mutex>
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

// The program folder's Data as the build lays it (the module description, the field
// descriptions and the rest), copied into a test's program folder.
template <class Folder> void Copy_Program_Data(const Folder& prog)
{
    namespace fs = std::filesystem;
    fs::create_directories(prog / "Data");
    fs::copy(fs::path(VADOZ_BIN_DIR) / "Data", prog / "Data", fs::copy_options::recursive);
}

// In slot order: the power module (station 100), a drive module of two axes (stations 1
// and 2) and the control module (station 200).
inline sim::Kip_HWC_Profile Two_Axis_Modules()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                 {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}}};
    return p;
}

// The simulated drive of those modules, its control module the Modbus/TCP server, started
// (false when it does not start).
inline bool Start_Two_Axis_Drive(sim::Link_Drive& drive, sim::Sim_HWC_Files& hwc, sim::Sim_Commands& cmds)
{
    {
        std::lock_guard lk(drive.lock());
        sim::serve_kip_drive(drive.model(), hwc, cmds, Two_Axis_Modules());
        sim::serve_kip_control_module(drive.model(), cmds);
    }
    return drive.start();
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

// The drive's parameter set as a read leaves it for the gain window, which shows its gains
// from it: a unit for each of the stations, groups 0 to 2 of 128 parameters each.
inline void Add_Gain_Units(CParaM_Worker& ds, std::initializer_list<int> stations)
{
    for (int st : stations) {
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = st;
        u->Setup_Group_Size(3, 0);
        for (int g = 0; g < 3; ++g) u->Setup_Group_Capacity(g, 128);
        ds.ModuleList.push_back(u);
    }
}

} // namespace kip_test
