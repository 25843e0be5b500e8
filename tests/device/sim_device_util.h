// A device on the simulated drive's pseudo-terminal: the terminal is registered under a
// port number and the device's link settings point at it (Modbus RTU, 8,N,2, the rate of
// index 5, station 1 until the drive tells its own).
#pragma once
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Drive.h"

#include <gtest/gtest.h>

namespace device_test {

inline void attach_rtu(Device& dev, sim::Sim_Drive& drive, int port)
{
    ASSERT_TRUE(drive.start());
    platform::register_port_path(port, drive.path());
    dev.ComInf.nCOMM_Type = 1;
    dev.ComInf.nPort = port;
    dev.ComInf.nBaud = 5;
    dev.ComInf.nPtrl = 6;
    dev.ComInf.nStat = 1;
}

// Frees the device's link first, so that nothing reads the terminal while it goes.
inline void detach(Device& dev, sim::Sim_Drive& drive, int port)
{
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(port);
}

} // namespace device_test
