#pragma once
// The device's link to a drive held by an independent Modbus server, and raw register
// access to it: a 32-bit parameter sits at holding registers group * 256 + index * 2, low
// word first. The reads and writes go by address, apart from the parameter path a window
// uses, so a test checks what the window wrote without trusting the same code to read it
// back.
#include "Communication/BASE_COMM.h"
#include "device/Device.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ui_test {

// The device's serial link on `port` (mapped to the server's end), station 1, at the
// baud and protocol codes the servers run.
inline ::testing::AssertionResult Peer_Link(Device& dev, int port)
{
    if (!dev.CreateComm(1)) return ::testing::AssertionFailure() << "no link";
    dev.Set_Station(1);
    if (!dev.Get_Comm()->InitCom(port, 5, 6)) return ::testing::AssertionFailure() << dev.Get_Last_Error();
    return ::testing::AssertionSuccess();
}

inline int32_t Peer_Held(Device& dev, int group, int index)
{
    uint16_t w[2] = {0xAAAA, 0xAAAA};
    EXPECT_TRUE(dev.CMD_Read_By_Addr(0, uint16_t(group * 256 + index * 2), 2, w)) << dev.Get_Last_Error();
    return int32_t(uint32_t(w[0]) | uint32_t(w[1]) << 16);
}

inline void Peer_Hold(Device& dev, int group, int index, int32_t v)
{
    const uint16_t w[2] = {uint16_t(uint32_t(v) & 0xFFFF), uint16_t(uint32_t(v) >> 16)};
    ASSERT_TRUE(dev.CMD_Write_By_Addr(0, uint16_t(group * 256 + index * 2), 2, w)) << dev.Get_Last_Error();
}

} // namespace ui_test
