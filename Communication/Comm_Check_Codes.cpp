#include "Communication/Comm_Check_Codes.h"

#include <array>
#include <limits>

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define COMM_CRC_FOLD 1
#endif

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

#ifdef COMM_CRC_FOLD
namespace {
// CRC-32/ISO-HDLC state over a whole number of 16-byte blocks (at least four) by carry-
// less multiplication: four lanes folded 64 bytes at a time, then into one, then reduced
// to 32 bits (Barrett). The constants are powers of x modulo the polynomial, bit-reflected.
#define COMM_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))
COMM_FOLD_TARGET inline __m128i load(const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); }
COMM_FOLD_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i d)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), d);
}
COMM_FOLD_TARGET uint32_t crc32_fold(const uint8_t* p, size_t n, uint32_t state)
{
    const __m128i k1k2 = _mm_set_epi64x(0x00000001c6e41596LL, 0x0000000154442bd4LL);
    const __m128i k3k4 = _mm_set_epi64x(0x00000000ccaa009eLL, 0x00000001751997d0LL);
    const __m128i k5 = _mm_set_epi64x(0, 0x0000000163cd6124LL);
    const __m128i poly = _mm_set_epi64x(0x00000001f7011641LL, 0x00000001db710641LL);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(state)));
    __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; n -= 64, p += 64) {
        x1 = fold(x1, k1k2, load(p));
        x2 = fold(x2, k1k2, load(p + 16));
        x3 = fold(x3, k1k2, load(p + 32));
        x4 = fold(x4, k1k2, load(p + 48));
    }
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    for (; n >= 16; n -= 16, p += 16) x1 = fold(x1, k3k4, load(p));
    // 128 to 64 bits, then 64 to 32, then the reduction.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(k3k4, x1, 0x01));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    return uint32_t(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}
const bool kHaveFold = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
} // namespace
#endif

uint32_t Comm_CRC32(const uint8_t* p, size_t n)
{
#ifdef COMM_CRC_FOLD
    if (kHaveFold && n >= 64) {
        const size_t whole = n & ~size_t(15);
        uint32_t r = crc32_fold(p, whole, 0xFFFFFFFFu);
        p += whole;
        n -= whole;
        for (; n > 0; --n, ++p) r = kCrc32R[0][(r ^ *p) & 0xFF] ^ (r >> 8);
        return r ^ 0xFFFFFFFFu;
    }
#endif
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
