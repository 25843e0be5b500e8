// The two CRC-32s of the stream frames against their documented check values and a
// bit-at-a-time reference on random buffers of every length around the routines' block
// sizes and at every start alignment.
#include "Communication/Comm_Check_Codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// One bit at a time, straight from the definitions.
uint32_t ref_iso_hdlc(const uint8_t* p, size_t n)
{
    uint32_t r = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        r ^= p[i];
        for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    }
    return ~r;
}

uint32_t ref_bzip2(const uint8_t* p, size_t n)
{
    uint32_t r = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        r ^= uint32_t(p[i]) << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return ~r;
}

struct Crc_Case {
    const char* name;
    uint32_t (*fast)(const uint8_t*, size_t);
    uint32_t (*ref)(const uint8_t*, size_t);
    uint32_t check;   // the documented value over "123456789"
};

const Crc_Case kCases[] = {
    {"ISO-HDLC", &Comm_CRC32, &ref_iso_hdlc, 0xCBF43926u},
    {"BZIP2", &Comm_CRC32_BZIP2, &ref_bzip2, 0xFC891918u},
};

TEST(CrcSliced, CheckValuesAndEmptyInput)
{
    const auto* nine = reinterpret_cast<const uint8_t*>("123456789");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fast(nine, 9), c.check);
        EXPECT_EQ(c.ref(nine, 9), c.check);
        EXPECT_EQ(c.fast(nine, 0), 0u);
    }
}

TEST(CrcSliced, MatchesBitwiseReferenceOnRandomBuffers)
{
    std::mt19937 rng(20261217);
    std::vector<uint8_t> buf(4200 + 16);
    for (auto& b : buf) b = uint8_t(rng());
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 70; ++n) lengths.push_back(n);
    for (size_t n : {127u, 128u, 129u, 255u, 256u, 257u, 511u, 512u, 513u, 1000u, 4095u, 4096u, 4097u, 4200u}) lengths.push_back(n);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        for (size_t off = 0; off < 8; ++off)
            for (size_t n : lengths) {
                ASSERT_EQ(c.fast(buf.data() + off, n), c.ref(buf.data() + off, n)) << "offset " << off << " n " << n;
            }
    }
}

TEST(CrcSliced, OneFlippedBitChangesTheCode)
{
    std::vector<uint8_t> buf(300);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 7);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const uint32_t good = c.fast(buf.data(), buf.size());
        for (size_t i : {0u, 7u, 8u, 150u, 299u}) {
            buf[i] ^= 0x10;
            EXPECT_NE(c.fast(buf.data(), buf.size()), good) << i;
            buf[i] ^= 0x10;
        }
    }
}

} // namespace
