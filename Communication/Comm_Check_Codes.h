// The check codes of the drive frames, as pure functions over bytes. The links, the
// simulated drive and the benchmarks share them.
#pragma once
#include <cstddef>
#include <cstdint>

// CRC-16/MODBUS (init 0xFFFF, reflected polynomial 0xA001); sent low byte first.
uint16_t Comm_CRC16(const uint8_t* p, size_t n);
// The Modbus ASCII LRC: two's complement of the 8-bit sum of the bytes.
uint8_t Comm_LRC(const uint8_t* p, size_t n);
// The two check bytes of a frame of the threaded serial link over n bytes from its kind
// byte: c1 starts at 0xFF and becomes (c1 ^ b) >> 1, c2 is the 8-bit sum.
void Comm_HCT_Sum(const uint8_t* p, size_t n, uint8_t& c1, uint8_t& c2);
// CRC-32/ISO-HDLC (the CRC-32 of Ethernet and zlib).
uint32_t Comm_CRC32(const uint8_t* p, size_t n);
// CRC-32/BZIP2 (polynomial 0x04C11DB7, not reflected).
uint32_t Comm_CRC32_BZIP2(const uint8_t* p, size_t n);
