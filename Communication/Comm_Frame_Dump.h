// Dump texts of link frames for traces and error texts. A frame that writes a secret
// (the password registers P5.095/P5.096 of any axis, a protection, table, switch,
// software-input or encoder-access code into the command register P2.008, or any value
// into the table keep register H1.042) shows "**" in place of the secret bytes and of the check
// codes that cover them, which would otherwise give the value away.
//
// The secret sits at a different place in each link's frames, so the mask follows the
// frame's layout, which the link names; nothing is guessed from the bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Comm_Frame_Layout {
    RTU,          // station, PDU, CRC-16
    ASCII,        // ':', hexadecimal pairs of station, PDU and LRC, CR LF
    PDU,          // station (unit identifier) and PDU without a check code
    MBAP,         // Modbus/TCP: the 6-byte header (its length at bytes 4-5), then PDU
    HCT,          // 0xFE, L, kind, RTU reply (kind 0), two check bytes; L + 2 bytes
    Stream,       // 0xFE, L, kind, S, RTU reply of S bytes (kind 0), CRC-32; L + 2 bytes
    TCP_Stream,   // 0xFE, L (two bytes, high first), kind, RTU reply (kind 0), two check
                  // bytes; L + 3 bytes
};

// One flag per byte of the frame: true where the byte must not be shown.
std::vector<bool> Comm_Secret_Mask(const uint8_t* f, size_t n, Comm_Frame_Layout layout);
// True when a register (any axis) holds a password value.
bool Comm_Is_Password_Reg(uint16_t reg);

// "%02X " per byte ("** " for a hidden byte).
std::string Comm_Dump_Hex(const uint8_t* f, size_t n, Comm_Frame_Layout layout);
// The same for a Modbus ASCII text (ascii_frame) or an RTU frame.
std::string Comm_Dump_Hex(const uint8_t* f, size_t n, bool ascii_frame);
// The bytes of a Modbus ASCII text as text, "\CR" and "\LF" for the line ends, "*" for
// hidden characters.
std::string Comm_Dump_Text(const uint8_t* f, size_t n);
