// A healthy EtherCAT slave in the simulated drive's diagnosis space: both ports linked,
// synchronised, in Operational state, three RxPDO entries (7 bytes) and two TxPDO entries
// (6 bytes) matching sync managers 2 and 3, cyclic synchronous position mode, non-zero
// limits. Tests change single items from there.
#pragma once
#include "tests/sim/Sim_Drive.h"

namespace sim {

inline void healthy_ecat(Drive_Model::Ecat_Space& s)
{
    const std::pair<uint16_t, uint32_t> items[] = {
        {0x0000, 0x0030},                 // links on ports 0 and 1
        {0x0002, 0x0300},                 // sync active
        {0x0004, 125000},                 // timing 1 (ns)
        {0x0006, 2000000},                // timing 2 (ns): 2 ms
        {0x0008, 0x16000000},             // RxPDO object 0x1600
        {0x000A, 0x00001A00},             // TxPDO object 0x1A00
        {0x000C, 3}, {0x000E, 2},         // entry counts
        {0x0010, 0x60400010}, {0x0012, 0x607A0020}, {0x0014, 0x60600008},   // 56 bits
        {0x0024, 0x60410010}, {0x0026, 0x60640020},                         // 48 bits
        {0x0038, 0x00801000}, {0x003A, 0x00801080}, {0x003C, 0x00071100}, {0x003E, 0x00061180},
        {0x0040, 0x00010000}, {0x0042, 0x00070001}, {0x0044, 0x00001100},
        {0x0046, 0x00010007}, {0x0048, 0x00060001}, {0x004A, 0x00001180},
        {0x0100, 1001}, {0x0102, 7},      // station ID and alias
        {0x0104, 0x0008},                 // Operational, no error
        {0x0106, 0x0000}, {0x0108, 0},
        {0x010A, 0x000F}, {0x010C, 0x0237},
        {0x0200, 8}, {0x0202, 8},         // CSP commanded and current
        {0x0204, 3000}, {0x0206, 120}, {0x0208, 5000}, {0x020A, 15000},
        {0x020C, 61}, {0x020E, 62}, {0x0210, 123456},
    };
    for (const auto& [a, v] : items) s.set_item(a, v);
}

} // namespace sim
