// Dump texts of link frames for traces and error texts. A frame that writes a secret
// (the password registers P5.095/P5.096 of any axis, or a protection code into the
// command register P2.008) shows "**" in place of the secret bytes and of the frame's
// check code, which would otherwise give the value away.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One flag per byte of the frame: true where the byte must not be shown. ascii: the
// bytes are a Modbus ASCII text (":" and hexadecimal pairs); otherwise RTU bytes, or a
// reply wrapped in a frame of the threaded serial link (0xFE, length, kind 0, ...).
std::vector<bool> Comm_Secret_Mask(const uint8_t* f, size_t n, bool ascii);
// True when a register (any axis) holds a password value.
bool Comm_Is_Password_Reg(uint16_t reg);

// "%02X " per byte ("** " for a hidden byte).
std::string Comm_Dump_Hex(const uint8_t* f, size_t n, bool ascii_frame);
// The bytes as text, "\CR" and "\LF" for the line ends, "*" for hidden characters.
std::string Comm_Dump_Text(const uint8_t* f, size_t n);
