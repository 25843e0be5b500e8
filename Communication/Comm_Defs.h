// Numbers shared by the drive links: link type codes, thread commands, window messages
// and the notices they carry; and the requests every link builds alike (write registers,
// the table download and upload).
#pragma once
#include "platform/MessageTarget.h"

#include <cstddef>
#include <cstdint>

// Link type codes (CCOMINF::nCOMM_Type).
constexpr int COM_TYPE_MODBUS = 1;
constexpr int COM_TYPE_HCT = 2;
constexpr int COM_TYPE_USB = 3;
constexpr int COM_TYPE_HCT_2 = 4;
constexpr int COM_TYPE_HCTL = 4;
constexpr int COM_TYPE_TCP_MB = 5;
constexpr int COM_TYPE_HLT = 9;
constexpr int COM_TYPE_HLLT = 10;
constexpr int COM_TYPE_HLLT_MB = 11;
constexpr int COM_TYPE_COMMGR = 12;

// Commands of a link's receive thread (the link's nThreadCmd).
constexpr int COM_TH_CMD_STOP = 0;
constexpr int COM_TH_CMD_START = 10;
constexpr int COM_TH_CMD_TERMINATE = 20;

// Window messages the links post (the owners set them as the link's message numbers).
constexpr uint32_t WM_COMM_MAIN_MSG = platform::WM_APP + 410;    // 33178, to the main window
constexpr uint32_t WM_COMM_SCOPE_MSG = platform::WM_APP + 418;   // 33186, to the scope window

// WParam of the main-window notices.
constexpr int COMM_MAIN_OFFLINE = 4;          // LParam 12
constexpr int COMM_MAIN_LOG_ONLY = 5;         // a notice that is only logged
constexpr int COMM_MAIN_DISCONNECTED = 101;   // LParam: the caller number
constexpr int COMM_MAIN_WRITE_ERROR = 0x8846;

// WParam of the scope-window notices.
constexpr int COMM_SCOPE_LOST = 7;
constexpr int COMM_SCOPE_SAMPLES = 18;
constexpr int COMM_SCOPE_NO_DATA = 21;
constexpr int COMM_SCOPE_PKT_KIND = 101;
constexpr int COMM_SCOPE_OFFLINE = 102;
constexpr int COMM_SCOPE_REPLY = 103;
constexpr int COMM_SCOPE_FIRST_PKT = 333;

// The fatal error numbers of a serial port: bad command, device gone, aborted, pending,
// no access.
inline bool Comm_Is_Fatal_Port_Error(int e) { return e == 22 || e == 31 || e == 995 || e == 997 || e == 998; }

// The request of function 0x10 (write registers) without its check code: station,
// function, start, count, byte count and the values high byte first. The caller has
// bounded count to what the frame and the 8-bit byte count hold. Returns its length.
inline int Put_Write_N_PDU(uint8_t* t, uint8_t st, uint16_t start, uint16_t count, const uint16_t* values)
{
    t[0] = st;
    t[1] = 0x10;
    t[2] = uint8_t(start >> 8);
    t[3] = uint8_t(start);
    t[4] = uint8_t(count >> 8);
    t[5] = uint8_t(count);
    t[6] = uint8_t(2 * count);
    for (int i = 0; i < count; ++i) {
        t[7 + 2 * i] = uint8_t(values[i] >> 8);
        t[8 + 2 * i] = uint8_t(values[i]);
    }
    return 7 + 2 * count;
}

// The request of function 0xF5 (DownLoad_RTU) without its check code: station, function,
// byte count (3 + 2 x count), sub-function, address and the values high byte first. The
// caller has bounded count to what the frame holds. Returns its length.
inline int Put_Download_PDU(uint8_t* t, uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* values)
{
    t[0] = st;
    t[1] = 0xF5;
    t[2] = uint8_t(2 * count + 3);
    t[3] = sub;
    t[4] = uint8_t(addr >> 8);
    t[5] = uint8_t(addr);
    for (int i = 0; i < count; ++i) {
        t[6 + 2 * i] = uint8_t(values[i] >> 8);
        t[7 + 2 * i] = uint8_t(values[i]);
    }
    return 6 + 2 * count;
}

// The request of function 0xF6 (UpLoad_RTU) without its check code: station, function, 4,
// sub-function, address and the count of words asked. Returns its length.
inline int Put_Upload_PDU(uint8_t* t, uint8_t st, uint8_t sub, uint16_t addr, uint8_t count)
{
    const uint8_t f[] = {st, 0xF6, 0x04, sub, uint8_t(addr >> 8), uint8_t(addr), count};
    for (size_t i = 0; i < sizeof f; ++i) t[i] = f[i];
    return int(sizeof f);
}
