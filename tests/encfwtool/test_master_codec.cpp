// The masters' frames and reply checks byte for byte, without a port.
#include "modbus/Modbus_Codec.h"
#include "modbus/Vadoz_Modbus.h"

#include "Communication/Comm_Check_Codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using namespace mbcodec;

Bytes framed(bool ascii, const Bytes& req)
{
    uint8_t out[kMaxFrame];
    const int n = Frame_Request(ascii, req.data(), int(req.size()), out);
    return Bytes(out, out + n);
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes with_crc16(Bytes b)
{
    const uint16_t c = Comm_CRC16(b.data(), b.size());
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
    return b;
}

// The newer drives' wrapping: head, reply, padding, CRC-32.
Bytes hctl(const Bytes& reply, size_t pad, uint8_t inner_len)
{
    Bytes f{0xFE, 0, 0x00, inner_len};
    f.insert(f.end(), reply.begin(), reply.end());
    f.insert(f.end(), pad, 0xCC);
    f[1] = uint8_t(f.size() + 4 - 2);
    const uint32_t c = Comm_CRC32(f.data(), f.size());
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(c >> (8 * i)));
    return f;
}

TEST(EncModbusCodec, RequestFrames)
{
    uint8_t six[16];
    struct Case {
        const char* what;
        Bytes got, want;
    } cases[] = {
        {"RTU read of 2 at 0x0100", framed(false, Bytes(six, six + Build_Six(false, 1, 3, 0x0100, 2, six))),
         {0x01, 0x03, 0x01, 0x00, 0x00, 0x02, 0xC5, 0xF7}},
        {"ASCII read of 2 at 0x0100", framed(true, Bytes(six, six + Build_Six(true, 1, 3, 0x0100, 2, six))),
         text(":010301000002F9\r\n")},
        {"RTU write of 0x1234 at 0x0100", framed(false, Bytes(six, six + Build_Six(false, 1, 6, 0x0100, 0x1234, six))),
         {0x01, 0x06, 0x01, 0x00, 0x12, 0x34, 0x85, 0x41}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // The expected reply lengths of a 2-register read: 9 bytes, 15 characters + LRC, CR LF.
    EXPECT_EQ(Rtu_Or_Ascii_Len(false, 2 * 2 + 3), 9);
    EXPECT_EQ(Rtu_Or_Ascii_Len(true, 4 * 2 + 7) - 4, 15);
}

TEST(EncModbusCodec, RequestsOutsideTheLimitsAreNotFramed)
{
    Bytes big(197, 0x01);
    EXPECT_TRUE(framed(false, big).empty());
    big.resize(196);
    EXPECT_EQ(framed(false, big).size(), 198u);
    EXPECT_TRUE(framed(false, {}).empty());
    EXPECT_TRUE(framed(true, text(":01G3")).empty());    // not hex
    EXPECT_TRUE(framed(true, text("0103")).empty());     // no colon
}

TEST(EncModbusCodec, HctCheckOfAbc)
{
    const uint8_t abc[3] = {'a', 'b', 'c'};
    uint8_t sx[2] = {};
    EXPECT_EQ(SerialPortMaster::HctCheck(abc, 3, sx), 2);
    EXPECT_EQ(sx[0], 0x26);   // S
    EXPECT_EQ(sx[1], 0x3A);   // X
}

TEST(EncModbusCodec, NewerDrivesWrappedReply)
{
    const Bytes reply = with_crc16({0x01, 0x03, 0x04, 0x12, 0x34, 0x56, 0x78});   // 9 bytes
    const Bytes f = hctl(reply, 3, 9);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(f[1], 0x12);
    EXPECT_EQ(Hctl_Wrapped_Len(false, 7), 20);
    uint8_t out[kMaxFrame];
    ASSERT_EQ(Vel_Reply(false, true, f.data(), int(f.size()), out), 7);
    EXPECT_EQ(Bytes(out, out + 7), Bytes(reply.begin(), reply.begin() + 7));

    struct Case {
        const char* what;
        Bytes frame;
    } bad[] = {
        {"CRC-32 wrong, CRC-16 right", [&] { Bytes b = f; b[19] ^= 1; return b; }()},
        {"inner length beyond the frame", hctl(reply, 3, 13)},
        {"inner length shorter than a CRC-16", hctl(reply, 3, 1)},
        {"length byte disagrees", [&] { Bytes b = f; b[1] = 0x13; return b; }()},
        {"inner CRC-16 wrong", [&] { Bytes r = reply; r[8] ^= 1; return hctl(r, 3, 9); }()},
        {"no start byte", [&] { Bytes b = f; b[0] = 0xFD; return b; }()},
    };
    for (const auto& c : bad) EXPECT_EQ(Vel_Reply(false, true, c.frame.data(), int(c.frame.size()), out), -1) << c.what;
}

TEST(EncModbusCodec, OlderDrivesWrappedReply)
{
    const Bytes reply = with_crc16({0x01, 0x03, 0x04, 0x12, 0x34, 0x56, 0x78});
    Bytes f{0xFE, uint8_t(reply.size() + 3), 0x00};
    f.insert(f.end(), reply.begin(), reply.end());
    uint8_t x = 0, s = 0;
    Comm_HCT_Sum(reply.data(), reply.size(), x, s);   // from the reply, not from byte 2
    f.push_back(x);
    f.push_back(s);
    ASSERT_EQ(int(f.size()), Hct_Wrapped_Len(false, 7));
    uint8_t out[kMaxFrame];
    ASSERT_EQ(Tav_Reply(false, true, 7, f.data(), int(f.size()), out), 4);   // the data bytes only
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
    // A byte count beyond the reply delivers no more than the reply holds.
    Bytes over = with_crc16({0x01, 0x03, 0x40, 0x12, 0x34, 0x56, 0x78});
    ASSERT_EQ(Tav_Reply(false, false, 7, over.data(), int(over.size()), out), 4);
    Bytes wrong = f;
    wrong[f.size() - 2] ^= 0x10;
    EXPECT_EQ(Tav_Reply(false, true, 7, wrong.data(), int(wrong.size()), out), -1);
}

TEST(EncModbusCodec, AsciiReplyChecks)
{
    uint8_t out[kMaxFrame];
    const Bytes good = text(":01030412345678E4\r\n");
    ASSERT_EQ(Check_Ascii(good.data(), int(good.size())), 15);
    struct Case {
        const char* what;
        std::string t;
    } bad[] = {
        {"wrong LRC", ":01030412345678E5\r\n"},
        {"non-hex data", ":01030412345G78E4\r\n"},
        // LRC right if the stray character were read as 0.
        {"non-hex data, LRC as if read as 0", ":01030412345G78EA\r\n"},
        {"non-hex LRC", ":01030412345678EG\r\n"},
        {"no CR", ":01030412345678E4\n\n"},
        {"odd length", ":01030412345678E\r\n"},
    };
    for (const auto& c : bad) {
        const Bytes b = text(c.t);
        EXPECT_EQ(Vel_Reply(true, false, b.data(), int(b.size()), out), -1) << c.what;
        EXPECT_EQ(Tav_Reply(true, false, 15, b.data(), int(b.size()), out), -1) << c.what;
    }
    EXPECT_EQ(Check_Ascii(text(":01030412345678E4\r\n").data(), 19), 15);
}

// The interface does nothing, and a master deleted through it is destroyed whole.
TEST(EncModbusCodec, InterfaceDefaultsAndDeletion)
{
    Vadoz_Modbus base;
    int32_t v[2] = {7, 7};
    uint8_t st = 9, frame[200] = {};
    EXPECT_EQ(base.ReadRegisters(0, 1, v), 0);
    EXPECT_EQ(base.WriteRegister(0, 1), 0);
    EXPECT_EQ(base.SetStation(3), 0);
    EXPECT_EQ(base.GetStation(st), 0);
    EXPECT_EQ(base.ReceiveFrame168(1, frame), 0);
    EXPECT_EQ(base.Purge(), 0);
    EXPECT_EQ(v[0], 7);

    static int destroyed = 0;
    struct Counting : Vadoz_Modbus_Vel {
        ~Counting() override { ++destroyed; }
    };
    Vadoz_Modbus* m = new Counting;
    delete m;
    EXPECT_EQ(destroyed, 1);
}

TEST(EncModbusCodec, SettingsStartAtStationOneWithBothFlagsClear)
{
    for (Vadoz_Modbus_Port* m : std::initializer_list<Vadoz_Modbus_Port*>{new Vadoz_Modbus_Tav, new Vadoz_Modbus_Vel}) {
        uint8_t st = 0;
        EXPECT_EQ(m->GetStation(st), 1);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(m->Port().asciiMode, 0);
        EXPECT_EQ(m->Port().hctReply, 0);
        int32_t v[1];
        EXPECT_EQ(m->ReadReserved(0, 1, v), 0);
        EXPECT_EQ(m->SetStation(7), 1);
        EXPECT_EQ(m->GetStation(st), 1);
        EXPECT_EQ(st, 7);
        delete m;
    }
}

} // namespace
