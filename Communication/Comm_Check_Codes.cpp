#include "Communication/Comm_Check_Codes.h"

#include <array>

namespace {
constexpr std::array<uint16_t, 256> make_crc16()
{
    std::array<uint16_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint16_t r = uint16_t(i);
        for (int k = 0; k < 8; ++k) r = (r & 1) ? uint16_t((r >> 1) ^ 0xA001) : uint16_t(r >> 1);
        t[i] = r;
    }
    return t;
}
constexpr std::array<uint32_t, 256> make_crc32()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        t[i] = r;
    }
    return t;
}
constexpr std::array<uint32_t, 256> make_crc32_bzip2()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        t[i] = r;
    }
    return t;
}
constexpr auto kCrc16 = make_crc16();
constexpr auto kCrc32 = make_crc32();
constexpr auto kCrc32B = make_crc32_bzip2();
} // namespace

uint16_t Comm_CRC16(const uint8_t* p, size_t n)
{
    uint16_t r = 0xFFFF;
    for (size_t i = 0; i < n; ++i) r = uint16_t((r >> 8) ^ kCrc16[(r ^ p[i]) & 0xFF]);
    return r;
}

uint8_t Comm_LRC(const uint8_t* p, size_t n)
{
    uint8_t s = 0;
    for (size_t i = 0; i < n; ++i) s = uint8_t(s + p[i]);
    return uint8_t(-s);
}

void Comm_HCT_Sum(const uint8_t* p, size_t n, uint8_t& c1, uint8_t& c2)
{
    c1 = 0xFF;
    c2 = 0;
    for (size_t i = 0; i < n; ++i) {
        c2 = uint8_t(c2 + p[i]);
        c1 = uint8_t((c1 ^ p[i]) >> 1);
    }
}

uint32_t Comm_CRC32(const uint8_t* p, size_t n)
{
    uint32_t r = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) r = kCrc32[(r ^ p[i]) & 0xFF] ^ (r >> 8);
    return r ^ 0xFFFFFFFFu;
}

uint32_t Comm_CRC32_BZIP2(const uint8_t* p, size_t n)
{
    uint32_t r = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) r = kCrc32B[((r >> 24) ^ p[i]) & 0xFF] ^ (r << 8);
    return r ^ 0xFFFFFFFFu;
}
