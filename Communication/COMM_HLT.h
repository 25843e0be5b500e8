// The HLT link (link type 9): a TCP stream link whose drive frames replies with a
// one-byte length and sends fixed-size scope packets. Everything but the receive loop and
// its packet parser is the TCP stream link's.
//
// Packets, each starting with 0xFE:
//   reply packet: 0xFE, C (0x00..0x7F: bytes after it), 0x00, the Modbus reply, two check
//                 bytes over the type byte and the reply;
//   scope packet: 0xFE, C (0x80..0xFF), T (5..10), 4096 data bytes, 0xFF, 0x00.
#pragma once
#include "Communication/COMM_HLLT.h"

constexpr int HLT_SCOPE_PACKET_SIZE = 4101;

class COMM_HLT : public COMM_HLLT {
public:
    COMM_HLT();
    ~COMM_HLT() override;

    void Com_Thread_Start() override;
    // Its reply packets have a one-byte length.
    Comm_Frame_Layout Frame_Layout(Comm_Frame_Buf which) override
    {
        return which == Comm_Frame_Buf::RX_OG ? Comm_Frame_Layout::HCT : Comm_Frame_Layout::RTU;
    }
    // Cuts the raw packet queue into packets; the packets taken, -1 on an exception.
    int Parse_HLT_Packet_V2();
};
