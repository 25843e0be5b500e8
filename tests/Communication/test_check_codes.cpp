// The check codes against their documented values.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Check_Codes.h"
#include "tests/Communication/comm_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CheckCodes, Crc16IsAppendedLowByteFirstAndChecked)
{
    BASE_COMM link;
    const uint8_t req[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    std::memcpy(link.TX_MB_Frame, req, sizeof req);
    ASSERT_TRUE(link.Add_CRC16(6));
    EXPECT_EQ(link.TX_MB_Frame[6], 0x84);
    EXPECT_EQ(link.TX_MB_Frame[7], 0x0A);

    std::memcpy(link.RX_MB_Frame, link.TX_MB_Frame, 8);
    EXPECT_TRUE(link.Chk_CRC16(6));
    link.RX_MB_Frame[7] ^= 1;
    EXPECT_FALSE(link.Chk_CRC16(6));
    EXPECT_FALSE(link.Add_CRC16(MB_FRAME_SIZE - 1));   // no room for the two bytes
}

TEST(CheckCodes, LrcOfAsciiFrames)
{
    BASE_COMM link;
    std::strcpy(reinterpret_cast<char*>(link.TX_MB_Frame), ":010300000001");
    ASSERT_TRUE(link.Add_LRC());
    EXPECT_STREQ(reinterpret_cast<char*>(link.TX_MB_Frame), ":010300000001FB");

    std::strcpy(reinterpret_cast<char*>(link.RX_MB_Frame), ":010300000001FB\r\n");
    EXPECT_TRUE(link.Chk_LRC());
    std::strcpy(reinterpret_cast<char*>(link.RX_MB_Frame), ":010300000001FC\r\n");
    EXPECT_FALSE(link.Chk_LRC());
    std::strcpy(reinterpret_cast<char*>(link.RX_MB_Frame), ":0\r\n");
    EXPECT_FALSE(link.Chk_LRC());   // too short to hold an LRC
    EXPECT_EQ(Comm_LRC(reinterpret_cast<const uint8_t*>("\x01\x03\x03\x00\x00\x02"), 6), 0xF7);
}

TEST(CheckCodes, HctSum)
{
    // L = 2: no data bytes; the check bytes are the start values.
    const uint8_t empty[] = {0x02, 0xFF, 0x00};
    EXPECT_TRUE(BASE_COMM::Chk_HCT_Sum(empty + 1));
    // Kind 0 with one data byte 0x10: C1 = ((0xFF^0)>>1 ^ 0x10)>>1, C2 = 0x10.
    uint8_t c1, c2;
    const uint8_t body[] = {0x00, 0x10};
    Comm_HCT_Sum(body, 2, c1, c2);
    EXPECT_EQ(c1, uint8_t(((0xFF >> 1) ^ 0x10) >> 1));
    EXPECT_EQ(c2, 0x10);
    const uint8_t frame[] = {0x04, 0x00, 0x10, c1, c2};
    EXPECT_TRUE(BASE_COMM::Chk_HCT_Sum(frame + 1));
    const uint8_t bad[] = {0x04, 0x00, 0x10, c1, uint8_t(c2 + 1)};
    EXPECT_FALSE(BASE_COMM::Chk_HCT_Sum(bad + 1));
}

TEST(CheckCodes, Crc32Variants)
{
    commtest::Log_Env log;   // a refused length is logged
    const uint8_t iso[] = {'a', 'b', 'c', 0xC2, 0x41, 0x24, 0x35};
    EXPECT_TRUE(BASE_COMM::Chk_crc32(iso, 3));
    EXPECT_EQ(Comm_CRC32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);

    const uint8_t bz[] = {'a', 'b', 'c', 0x73, 0xBB, 0x8C, 0x64};
    EXPECT_TRUE(BASE_COMM::Chk_crc32_DovL(bz, 3));
    const uint8_t bz_msb[] = {'a', 'b', 'c', 0x64, 0x8C, 0xBB, 0x73};
    EXPECT_FALSE(BASE_COMM::Chk_crc32_DovL(bz_msb, 3));
    EXPECT_EQ(Comm_CRC32_BZIP2(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xFC891918u);
    EXPECT_FALSE(BASE_COMM::Chk_crc32_DovL(bz, -1));
    // With no bytes the CRC is that of nothing (0 for ISO-HDLC).
    const uint8_t none[] = {0, 0, 0, 0};
    EXPECT_TRUE(BASE_COMM::Chk_crc32(none, 0));
}

} // namespace
