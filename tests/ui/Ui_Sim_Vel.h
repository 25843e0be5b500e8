// A Vel drive of the simulated drive on its pseudo-terminal, reachable under a [PortMap]
// number, and a project device set up to reach it over Modbus RTU: what the window tests
// that switch a device on and off line share.
#pragma once
#include "app/IniCfg.h"
#include "device/Device.h"
#include "platform/IniFile.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"

#include <mutex>
#include <string>

namespace ui_test {

// The drive answers as a Vel drive at station 3, its commands through `hook`; its port is
// [PortMap] `port` of the program's settings. False when the drive could not start.
inline bool Start_Vel_Drive(sim::Sim_Drive& drive, sim::Model_Hook* hook, int port)
{
    drive.model().hook = hook;
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), sim::Profile::Vel, 3);
    }
    if (!drive.start()) return false;
    IniCfg::pAppIni->WriteString("PortMap", std::to_string(port), drive.path());
    return true;
}

// The same drive with the Vel parameter table at its station: its configuration and its
// values can be read and written.
inline bool Start_Vel_Drive_With_Table(sim::Sim_Drive& drive, sim::Sim_Commands& cmds, int port)
{
    if (!Start_Vel_Drive(drive, &cmds, port)) return false;
    std::lock_guard lk(drive.lock());
    sim::install_param_table(drive.model(), cmds, 3, sim::profile_param_table(sim::Profile::Vel));
    return true;
}

// A Vel device named "Vel" that finds its station on the link (RTU on `port`).
inline Device* New_Vel_Device(int port)
{
    auto* dev = new Device;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    dev->SetDevInf(inf);
    dev->Set_Dev_Name("Vel");
    dev->ComInf.nCOMM_Type = 1;
    dev->ComInf.nPort = port;
    dev->ComInf.nStat = 255;
    dev->ComInf.nBaud = 3;
    dev->ComInf.nPtrl = 6;
    return dev;
}

} // namespace ui_test
