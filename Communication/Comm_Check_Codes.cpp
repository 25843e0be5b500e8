#include "Communication/Comm_Check_Codes.h"

#include <array>
#include <limits>

#include <zlib.h>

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
// CRC-32/BZIP2 sliced by eight: table k gives the remainder of a byte followed by k
// zero bytes, so eight bytes are folded in with eight independent lookups.
using Slice_Tables = std::array<std::array<uint32_t, 256>, 8>;
constexpr Slice_Tables make_crc32_bzip2()
{
    Slice_Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        t[0][i] = r;
    }
    for (size_t k = 1; k < 8; ++k)
        for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
}
// CRC-32/ISO-HDLC (reflected) sliced by eight, for the short frames where zlib's setup
// costs more than the bytes.
constexpr Slice_Tables make_crc32_reflected()
{
    Slice_Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        t[0][i] = r;
    }
    for (size_t k = 1; k < 8; ++k)
        for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}
constexpr auto kCrc16 = make_crc16();
constexpr auto kCrc32R = make_crc32_reflected();
constexpr size_t kZlibFrom = 512;   // from this length zlib's routine is the faster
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
    if (n < kZlibFrom) {
        const auto& t = kCrc32R;
        uint32_t r = 0xFFFFFFFFu;
        for (; n >= 8; n -= 8, p += 8) {
            const uint32_t lo = r ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
            r = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
                t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        }
        for (; n > 0; --n, ++p) r = t[0][(r ^ *p) & 0xFF] ^ (r >> 8);
        return r ^ 0xFFFFFFFFu;
    }
    // zlib's crc32 is this CRC (reflected 0x04C11DB7, init and final xor all ones).
    uLong c = crc32(0L, Z_NULL, 0);
    constexpr size_t kChunk = std::numeric_limits<uInt>::max();
    while (n > 0) {
        const size_t k = n < kChunk ? n : kChunk;
        c = crc32(c, p, uInt(k));
        p += k;
        n -= k;
    }
    return uint32_t(c);
}

uint32_t Comm_CRC32_BZIP2(const uint8_t* p, size_t n)
{
    const auto& t = kCrc32B;
    uint32_t r = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
        r ^= uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
        r = t[7][r >> 24] ^ t[6][(r >> 16) & 0xFF] ^ t[5][(r >> 8) & 0xFF] ^ t[4][r & 0xFF] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p) r = t[0][((r >> 24) ^ *p) & 0xFF] ^ (r << 8);
    return r ^ 0xFFFFFFFFu;
}
