// The decoder's packet kinds against payloads built byte by byte: the lost-packet rule,
// the packed HLLT and T30 rows, the fixed layouts, the pair exchange of one drive model,
// and reads that stay inside the bytes the link cut.
#include "tests/Scope/decoder_rig.h"

#include <algorithm>
#include <cmath>

using dectest::Bytes;
using dectest::Rig;
using dectest::tags;
using dectest::values;

namespace {
std::vector<uint8_t> int16_rows(int rows, int chs, int first)
{
    Bytes b;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < chs; ++c) b.put<int16_t>(int16_t(first + 100 * c + r));
    return b.b;
}
} // namespace

// The lost-packet rule on HLLT frames (modulus 255) and HLT packets (modulus 127): zeros
// tagged 0 before the second packet's samples, or the second packet refused.
TEST(DecoderLostPackets, SequenceTable)
{
    struct Case {
        const char* name;
        bool hlt;
        int first, second;
        int lost;   // -1: refused
    };
    const Case cases[] = {
        {"255 next", false, 5, 6, 0},       {"255 two lost", false, 5, 8, 2},  {"255 wrap", false, 255, 0, 0},
        {"255 wrap lost", false, 250, 3, 8}, {"255 equal", false, 3, 3, 0},    {"255 one above", false, 0, 255, -1},
        {"127 wrap", true, 127, 0, 0},       {"127 two lost", true, 5, 8, 2},  {"127 near wrap", true, 122, 3, 8},
        {"127 one above", true, 0, 127, -1}, {"127 equal", true, 9, 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        int per = 0;
        std::vector<uint8_t> payload;
        uint8_t kind = 0;
        if (c.hlt) {
            r.bound(908, {CDT_INT16});
            per = 32;
            kind = 5;
            payload.assign(4096, 1);
        } else {
            ASSERT_TRUE(r.hllt(827, {"int16"}, {20}, 4));
            per = 4;
            kind = 0x20;
            payload = int16_rows(4, 1, 1);
        }
        ASSERT_TRUE(r.hlt(c.first, kind, payload));
        ASSERT_EQ(r.q(0).nCount, per);   // the first packet is never a loss
        ASSERT_TRUE(r.hlt(c.second, kind, payload));
        const auto t = tags(r.q(0));
        if (c.lost < 0) {
            EXPECT_EQ(r.q(0).nCount, per);
            EXPECT_NE(r.log.text().find("same pagckage sequence"), std::string::npos);
            continue;
        }
        ASSERT_EQ(r.q(0).nCount, per * (2 + c.lost));
        for (int i = per; i < per * (1 + c.lost); ++i) EXPECT_EQ(t[size_t(i)], 0) << i;
        for (int i = per * (1 + c.lost); i < r.q(0).nCount; ++i) EXPECT_EQ(t[size_t(i)], 1) << i;
    }
}

// Packed HLLT rows: each value takes its type's bytes, a boolean two, an unknown text
// none; T30 rows carry each channel's rate in values.
TEST(DecoderRows, HlltAndT30Layouts)
{
    {
        SCOPED_TRACE("int16, float32, uint8: 7-byte rows; Float32 reads nothing");
        Rig r;
        ASSERT_TRUE(r.hllt(827, {"int16", "float32", "uint8", "Float32"}, {}, 2));
        Bytes b;
        b.put<int16_t>(-7).put<float>(1.5f).put<uint8_t>(200).put<int16_t>(9).put<float>(-2.25f).put<uint8_t>(1);
        ASSERT_TRUE(r.hlt(0, 0x20, b.b));
        EXPECT_EQ(values(r.q(0)), (std::vector<double>{-7, 9}));
        EXPECT_EQ(values(r.q(1)), (std::vector<double>{1.5, -2.25}));
        EXPECT_EQ(values(r.q(2)), (std::vector<double>{200, 1}));
        EXPECT_EQ(r.q(3).nCount, 0);
    }
    {
        SCOPED_TRACE("boolean takes two bytes, the next value follows it");
        Rig r;
        ASSERT_TRUE(r.hllt(827, {"boolean", "int32", "uint64", "double"}, {}, 2));
        Bytes b;
        b.put<int16_t>(1).put<int32_t>(-100000).put<uint64_t>(0x8000000000000001ull).put<double>(0.125);
        b.put<int16_t>(0).put<int32_t>(7).put<uint64_t>(3).put<double>(-1e300);
        ASSERT_TRUE(r.hlt(0, 0x21, b.b));
        EXPECT_EQ(values(r.q(0)), (std::vector<double>{1, 0}));
        EXPECT_EQ(values(r.q(1)), (std::vector<double>{-100000, 7}));
        EXPECT_EQ(values(r.q(2)), (std::vector<double>{9223372036854775808.0, 3}));
        EXPECT_EQ(values(r.q(3)), (std::vector<double>{0.125, -1e300}));
        EXPECT_EQ(r.log.text().find("Parse one frame size error"), std::string::npos);
    }
    {
        SCOPED_TRACE("T30: channel 0 at 2 kHz, channel 1 at 1 kHz, three rows");
        Rig r;
        ASSERT_TRUE(r.hllt(848, {"int16", "int32"}, {2, 1}, 3));
        r.dec().Set_Data_Size(1000);
        Bytes b;
        for (int row = 0; row < 3; ++row)
            b.put<int16_t>(int16_t(10 * row)).put<int16_t>(int16_t(10 * row + 1)).put<int32_t>(-row);
        ASSERT_TRUE(r.hlt(4, 0x30, b.b));
        EXPECT_EQ(values(r.q(0)), (std::vector<double>{0, 1, 10, 11, 20, 21}));
        EXPECT_EQ(values(r.q(1)), (std::vector<double>{0, -1, -2}));
        EXPECT_EQ(r.dec().nPoints, 6);
    }
}

// Sequence 10 after 7 with 160 rows: 320 zeros in every queue, nPoints up by 480; the
// T30 fill is each channel's rate × frame span per lost frame.
TEST(DecoderRows, GapsFillEveryQueue)
{
    Rig r;
    ASSERT_TRUE(r.hllt(827, {"int16", "int16"}, {20, 20}, 160));
    r.dec().Set_Data_Size(100000);
    const auto f = int16_rows(160, 2, 1);
    ASSERT_TRUE(r.hlt(7, 0x20, f));
    ASSERT_TRUE(r.hlt(10, 0x20, f));
    EXPECT_EQ(r.dec().nPoints, 160 + 480);
    for (int ch = 0; ch < 2; ++ch) {
        const auto t = tags(r.q(ch));
        ASSERT_EQ(t.size(), 640u);
        EXPECT_EQ(std::count(t.begin() + 160, t.begin() + 480, 0), 320);
        EXPECT_EQ(values(r.q(ch))[480], 1 + 100 * ch);
    }

    Rig t30;
    ASSERT_TRUE(t30.hllt(848, {"int16", "int16"}, {2, 1}, 4, /*span=*/4));
    Bytes b;
    for (int i = 0; i < 4; ++i) b.put<int16_t>(5).put<int16_t>(6).put<int16_t>(7);
    ASSERT_TRUE(t30.hlt(1, 0x30, b.b));
    ASSERT_TRUE(t30.hlt(3, 0x30, b.b));   // one lost: 8 and 4 zeros
    EXPECT_EQ(t30.q(0).nCount, 8 + 8 + 8);
    EXPECT_EQ(t30.q(1).nCount, 4 + 4 + 4);
    EXPECT_EQ(tags(t30.q(0))[8], 0);
    EXPECT_EQ(tags(t30.q(1))[4], 0);
}

// A gap larger than a queue writes only what the ring keeps: the queue ends full of
// zeros, then the frame's own samples, and the receive thread is not held up.
TEST(DecoderRows, WildGapCappedByCapacity)
{
    Rig r;
    ASSERT_TRUE(r.hllt(848, {"int16"}, {30000}, 1, /*span=*/30000, /*cap=*/64));
    EXPECT_EQ(r.dec().pFillInfo[0].nFillPerLostPkt, 900000000);
    Bytes b;
    for (int i = 0; i < 30000; ++i) b.put<int16_t>(int16_t(i % 1000 + 1));
    ASSERT_TRUE(r.hlt(1, 0x30, b.b));
    ASSERT_TRUE(r.hlt(200, 0x30, b.b));   // 198 lost × 9·10^8 zeros
    EXPECT_EQ(r.q(0).nCount, 64);
    EXPECT_EQ(values(r.q(0)).back(), double((30000 - 1) % 1000 + 1));
    EXPECT_GE(r.dec().nPoints, 0);   // formed in 64 bits, never wrapped negative
}

// The fixed layouts of kinds 5 to 10, one table row per layout rule.
TEST(DecoderFixedLayouts, KindTable)
{
    struct Case {
        const char* name;
        uint8_t kind;
        std::vector<int32_t> codes;
        std::vector<uint8_t> row;             // first row (or block) bytes
        std::vector<std::vector<double>> v;   // first value of each channel; empty: none
        int per = 0;                          // samples per channel, 0: the kind's count
    };
    std::vector<Case> cases;
    {
        // Kinds 5 to 7: 8-byte slots; code 0 takes none, codes 1 and 5 skip one.
        Bytes b;
        b.put<int16_t>(-2).zeros(6);                   // ch0 int16
        b.put<uint16_t>(65535).zeros(6);               // ch1 uint16
        b.put<int32_t>(-70000).zeros(4);               // ch2 int32
        b.put<float>(0.5f).zeros(4);                   // ch3 float32
        b.put<int64_t>(-5000000000ll);                 // ch4 int64
        b.put<int16_t>(1).zeros(6);                    // ch5 boolean (2 bytes, signed)
        b.zeros(8);                                    // ch6 int8: slot skipped
        b.put<double>(2.5);                            // ch7 code 0 takes none: ch8 double
        b.zeros(8 * 8);                                // channels 9 to 15 skip
        cases.push_back({"kind 5 slots", 5, {2, 6, 3, 9, 4, 11, 1, 0, 10, 5, 5, 5, 5, 5, 5, 5}, b.b,
                         {{-2}, {65535}, {-70000}, {0.5}, {-5000000000.0}, {1}, {}, {}, {2.5}}});
    }
    {
        // Kind 8: 4-byte slots; a 64-bit value takes two and the next channel gets 0.0.
        Bytes b;
        b.put<int64_t>(123456789012ll).put<int16_t>(-3).zeros(2);
        std::vector<int32_t> codes(16, 2);
        codes[0] = 4;
        cases.push_back({"kind 8 wide", 8, codes, b.b, {{123456789012.0}, {0}, {-3}}});
    }
    {
        // Kind 8, 64-bit on the sixteenth channel: no seventeenth queue.
        Bytes b;
        for (int i = 0; i < 15; ++i) b.put<int16_t>(int16_t(i)).zeros(2);
        b.put<uint64_t>(77);
        std::vector<int32_t> codes(16, 2);
        codes[15] = 8;
        // Its rows are 68 bytes: 60 fit the 4096-byte payload.
        cases.push_back({"kind 8 last wide", 8, codes, b.b, {{0}, {1}}, 60});
    }
    {
        // Kind 9: group samples of four 2-byte slots; a 32-bit value takes two slots.
        Bytes b;
        b.put<int32_t>(-99).put<int16_t>(5).put<int16_t>(6);
        std::vector<int32_t> codes(16, 2);
        codes[0] = 3;
        cases.push_back({"kind 9 group", 9, codes, b.b, {{-99}, {0}, {5}, {6}}});
    }
    {
        // Kind 10: the pair follows its first channel's code: channel 1 reads signed.
        Bytes b;
        b.put<int16_t>(4).put<uint16_t>(0xFFFF);
        std::vector<int32_t> codes(16, 2);
        codes[1] = 6;
        cases.push_back({"kind 10 pair", 10, codes, b.b, {{4}, {-1}}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.bound(908, c.codes);
        std::vector<uint8_t> payload(4096, 0);
        std::copy(c.row.begin(), c.row.end(), payload.begin());
        ASSERT_TRUE(r.hlt(0x80, c.kind, payload));
        const int per = c.per ? c.per : c.kind <= 7 ? 32 : c.kind == 8 ? 64 : c.kind == 9 ? 128 : 256;
        for (size_t ch = 0; ch < c.v.size(); ++ch) {
            SCOPED_TRACE(ch);
            if (c.v[ch].empty()) {
                EXPECT_EQ(r.q(int(ch)).nCount, 0);
                continue;
            }
            ASSERT_EQ(r.q(int(ch)).nCount, per);
            EXPECT_EQ(values(r.q(int(ch)))[0], c.v[ch][0]);
        }
        if (c.kind == 10) {
            for (int ch = 8; ch < 16; ++ch) EXPECT_EQ(r.q(ch).nCount, 0);
        }
        EXPECT_EQ(r.dec().nPoints, per);
    }
}

// Every read stays within the bytes the link cut: a layout stops before the first row
// or block that does not fit whole, every channel with the same count, with the size
// message; a reply copies no more than it has.
TEST(DecoderBounds, ReadsStopAtTheCut)
{
    struct Case {
        const char* name;
        int16_t type;
        uint8_t kind;
        size_t cut;
        int expect;   // samples per channel
    };
    const Case cases[] = {
        {"kind 5 row 128", 908, 5, 1000, 7},    {"kind 8 row 64", 908, 8, 100, 1},
        {"kind 9 block 256", 908, 9, 600, 16},   {"kind 10 block 256", 908, 10, 255, 0},
        {"HLLT row 32", 827, 0x20, 20 * 32 + 5, 20}, {"T30 row 32", 848, 0x30, 33, 1},
        {"HLLT nothing", 827, 0x20, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        if (c.type == 908) r.bound(908, std::vector<int32_t>(16, CDT_INT16));
        else ASSERT_TRUE(r.hllt(c.type, std::vector<std::string>(16, "int16"), std::vector<int>(16, 1), 320));
        const std::vector<uint8_t> big(c.type == 908 ? 4096 : 10240, 3);
        ASSERT_TRUE(r.hlt(0x80, c.kind, big, c.cut));
        const int chs = c.kind == 10 ? 8 : 16;
        for (int ch = 0; ch < chs; ++ch) EXPECT_EQ(r.q(ch).nCount, c.expect) << ch;
        EXPECT_NE(r.log.text().find("Parse one frame size error!"), std::string::npos);
    }

    Rig r;
    const std::vector<uint8_t> four{1, 2, 3, 4};
    dectest::Exact e(four);
    // A reply whose length says 10 bytes while the frame holds 4.
    ASSERT_TRUE(r.dec().Decode_HLT(10, 13, 0, 0, e.p.get(), 4, r.reply, r.count));
    EXPECT_EQ(r.count, 4);
}

// One drive model sends channels 1 and 2 (and 5 and 6) in each other's places: the
// exchange happens only for a pair whose both channels exist.
TEST(DecoderExchange, PairsOnlyWhenBothExist)
{
    struct Case {
        int n;
        std::vector<int> from;   // channel whose position lands in queue i
    };
    const Case cases[] = {{8, {0, 2, 1, 3, 4, 6, 5, 7}}, {6, {0, 2, 1, 3, 4, 5}}, {2, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Rig r;
        r.w.DevInf_Scp.nDev1 = 7;
        r.w.DevInf_Scp.nDev2 = 5;
        std::vector<std::string> types(size_t(c.n), "int16");
        types[1] = "int32";   // the type moves with the queue
        ASSERT_TRUE(r.hllt(827, types, {}, 1));
        // Position p carries channel from[p]'s value, in that channel's type.
        Bytes b;
        for (int p = 0; p < c.n; ++p) {
            if (c.from[size_t(p)] == 1) b.put<int32_t>(1000 + p);
            else b.put<int16_t>(int16_t(1000 + p));
        }
        ASSERT_TRUE(r.hlt(0, 0x20, b.b));
        for (int i = 0; i < c.n; ++i) {
            ASSERT_EQ(r.q(i).nCount, 1) << i;
            EXPECT_EQ(values(r.q(i))[0], 1000 + c.from[size_t(i)]) << i;
        }
    }
}
