// A device connected to the simulated drive at station 1, on loopback Modbus/TCP (MBAP
// framing) or on a pseudo-terminal (RTU), as the parameter operations' drive tests use it.
// Call through ASSERT_NO_FATAL_FAILURE: a drive that does not start fails the test.
#pragma once
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace param_test {

inline void connect_tcp_drive(std::unique_ptr<sim::Sim_Mbtcp_Drive>& tcp, sim::Model_Hook* hook, DEVICE_MODULE& dev)
{
    tcp = std::make_unique<sim::Sim_Mbtcp_Drive>(sim::Mbtcp_Framing::MBAP, 1);
    tcp->model().hook = hook;
    ASSERT_TRUE(tcp->start());
    ASSERT_TRUE(dev.CreateComm(5));
    dev.Set_Station(1);
    ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", tcp->port()));
}

// The pseudo-terminal is registered as serial port `port`.
inline void connect_rtu_drive(std::unique_ptr<sim::Sim_Drive>& rtu, sim::Model_Hook* hook, DEVICE_MODULE& dev, int port)
{
    rtu = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 1);
    rtu->model().hook = hook;
    ASSERT_TRUE(rtu->start());
    platform::register_port_path(port, rtu->path());
    ASSERT_TRUE(dev.CreateComm(1));
    dev.Set_Station(1);
    ASSERT_TRUE(dev.Get_Comm()->InitCom(port, 5, 6));
}

// The identity the profile's drive reports.
inline void set_profile_identity(DEV_INF& inf, sim::Profile profile)
{
    const auto& info = sim::profile_info(profile);
    inf.nDev0 = info.id_words[0];
    inf.nDev1 = info.id_words[1];
    inf.nDev2 = info.id_words[2];
}

// The profile's registers and parameter table at station 1; the caller holds the drive's lock.
inline void serve_profile_table(sim::Drive_Model& m, sim::Sim_Commands& cmds, sim::Profile profile,
                                const sim::Param_Table& table)
{
    sim::apply_profile(m, cmds, profile, 1);
    sim::install_param_table(m, cmds, 1, table);
}

} // namespace param_test
