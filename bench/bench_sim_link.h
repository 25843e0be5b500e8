// A device connected to the simulated drive at station 1 for a benchmark: on loopback
// Modbus/TCP (MBAP framing) or on a pseudo-terminal (RTU) registered as serial port `port`.
#pragma once
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"

#include <memory>

// False when the drive does not start or the device cannot connect.
inline bool bench_connect_drive(bool tcp_link, std::unique_ptr<sim::Sim_Mbtcp_Drive>& tcp,
                                std::unique_ptr<sim::Sim_Drive>& rtu, sim::Model_Hook* hook, DEVICE_MODULE& dev,
                                int port)
{
    if (tcp_link) {
        tcp = std::make_unique<sim::Sim_Mbtcp_Drive>(sim::Mbtcp_Framing::MBAP, 1);
        tcp->model().hook = hook;
        if (!tcp->start() || !dev.CreateComm(5)) return false;
        dev.Set_Station(1);
        return dev.Get_Comm()->InitCom_TCP("127.0.0.1", tcp->port());
    }
    rtu = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 1);
    rtu->model().hook = hook;
    const bool started = rtu->start();
    platform::register_port_path(port, rtu->path());
    if (!started || !dev.CreateComm(1)) return false;
    dev.Set_Station(1);
    dev.Get_Comm()->ComInf.nPort = port;
    return dev.Get_Comm()->InitCom(port, 5, 6);
}
