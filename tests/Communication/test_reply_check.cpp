// Whether a reply answers the request it is taken for: everything the request fixes,
// whatever the framing around it.
#include "Communication/Comm_Reply_Check.h"

#include "Communication/Comm_Check_Codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Reply_Bytes = std::vector<uint8_t>;

// The verdict of each reply, and whether the request takes it as its answer
// (Comm_Reply_Taken): its own, or the drive's exception reply to it in either form; a
// reply of its station and function that another request of that shape asked (another
// byte count, length or echo) it does not.
TEST(ReplyCheck, AReplyMustAnswerTheRequestInFull)
{
    const Reply_Bytes read{1, 0x03, 0x01, 0x0A, 0x00, 0x02};              // two registers at 0x010A
    const Reply_Bytes any_station{255, 0x03, 0x03, 0x00, 0x00, 0x02};     // the station is not known yet
    const Reply_Bytes write1{1, 0x06, 0x02, 0x10, 0x12, 0x34};
    const Reply_Bytes writen{1, 0x10, 0x04, 0x0A, 0x00, 0x02, 0x04, 0, 1, 0, 2};
    const Reply_Bytes read_fe{1, 0xFE, 0x02, 0x10, 0x00, 0x01};
    const Reply_Bytes download{1, 0xF5, 0x04, 0x00, 0x10, 0x00};
    struct Case {
        const char* what;
        const Reply_Bytes& req;
        Reply_Bytes rep;
        Reply_Verdict want;
        int code;
        bool owed = false;   // a try was owed when the reply came (it answers an earlier try)
        int taken = -1;      // taken as the answer: 1 or 0; -1 as its verdict says (Ok, Exception)
    };
    const Case cases[] = {
        {"read", read, {1, 0x03, 4, 1, 2, 3, 4}, Reply_Verdict::Ok, 0},
        {"read, another station", read, {2, 0x03, 4, 1, 2, 3, 4}, Reply_Verdict::Station, 0},
        {"read, station 255 takes the drive's own", any_station, {7, 0x03, 4, 0, 7, 0, 0}, Reply_Verdict::Ok, 0},
        {"read, another function", read, {1, 0x04, 4, 1, 2, 3, 4}, Reply_Verdict::Function, 0},
        {"read, byte count of another count", read, {1, 0x03, 2, 1, 2}, Reply_Verdict::Byte_Count, 0},
        {"read, odd byte count", read, {1, 0x03, 5, 1, 2, 3, 4, 5}, Reply_Verdict::Byte_Count, 0},
        {"read, a byte missing", read, {1, 0x03, 4, 1, 2, 3}, Reply_Verdict::Length, 0},
        {"read, a byte too many", read, {1, 0x03, 4, 1, 2, 3, 4, 5}, Reply_Verdict::Length, 0},
        {"read, exception", read, {1, 0x83, 2}, Reply_Verdict::Exception, 2},
        {"read, another station's exception", read, {3, 0x83, 2}, Reply_Verdict::Station, 0},
        {"read, exception to another function", read, {1, 0x86, 2}, Reply_Verdict::Function, 0},
        {"read, exception with a tail", read, {1, 0x83, 2, 0}, Reply_Verdict::Length, 0, false, 1},
        {"write 1", write1, {1, 0x06, 0x02, 0x10, 0x12, 0x34}, Reply_Verdict::Ok, 0},
        {"write 1, owed", write1, {1, 0x06, 0x02, 0x10, 0x12, 0x34}, Reply_Verdict::Ok, 0, true},
        // The echo is compared only while an answer given up on may still come.
        {"write 1, another value echoed", write1, {1, 0x06, 0x02, 0x10, 0x12, 0x35}, Reply_Verdict::Ok, 0},
        {"write 1, another value echoed, owed", write1, {1, 0x06, 0x02, 0x10, 0x12, 0x35}, Reply_Verdict::Echo, 0, true},
        {"write 1, another address echoed, owed", write1, {1, 0x06, 0x02, 0x12, 0x12, 0x34}, Reply_Verdict::Echo, 0,
         true},
        {"write 1, too short", write1, {1, 0x06, 0x02, 0x10, 0x12}, Reply_Verdict::Length, 0},
        {"write n", writen, {1, 0x10, 0x04, 0x0A, 0x00, 0x02}, Reply_Verdict::Ok, 0},
        {"write n, another count echoed", writen, {1, 0x10, 0x04, 0x0A, 0x00, 0x04}, Reply_Verdict::Ok, 0},
        {"write n, another count echoed, owed", writen, {1, 0x10, 0x04, 0x0A, 0x00, 0x04}, Reply_Verdict::Echo, 0, true},
        {"write n, another address echoed, owed", writen, {1, 0x10, 0x04, 0x0B, 0x00, 0x02}, Reply_Verdict::Echo, 0,
         true},
        {"write n, a read's reply", writen, {1, 0x03, 4, 1, 2, 3, 4}, Reply_Verdict::Function, 0},
        {"write n, exception", writen, {1, 0x90, 4}, Reply_Verdict::Exception, 4},
        // 0xFE has bit 7 set of its own: its replies are never taken for exceptions.
        {"read 0xFE", read_fe, {1, 0xFE, 2, 0, 9}, Reply_Verdict::Ok, 0},
        {"read 0xFE, three bytes", read_fe, {1, 0xFE, 2}, Reply_Verdict::Length, 0},
        {"nothing", read, {}, Reply_Verdict::Length, 0},
        // The drives' own functions answer their exception with bit 7 clear: to the
        // check another function, to the request its answer.
        {"download, its exception form", download, {1, 0x75, 3}, Reply_Verdict::Function, 0, false, 1},
    };
    for (const Case& c : cases) {
        uint8_t code = 0xEE;
        EXPECT_EQ(Comm_Check_Reply(c.req.data(), int(c.req.size()), c.rep.data(), int(c.rep.size()), code, c.owed),
                  c.want)
            << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        const bool taken = c.taken >= 0 ? c.taken == 1 : c.want == Reply_Verdict::Ok || c.want == Reply_Verdict::Exception;
        EXPECT_EQ(Comm_Reply_Taken(c.req.data(), int(c.req.size()), c.rep.data(), int(c.rep.size()), c.owed), taken)
            << c.what;
    }
}

TEST(ReplyCheck, AsciiFramesAsBytes)
{
    uint8_t out[8];
    const std::string good = ":0103040102030401\r\n";
    EXPECT_EQ(Comm_ASCII_Bytes(reinterpret_cast<const uint8_t*>(good.data()), int(good.size()), out, 8), 8);
    EXPECT_EQ(out[1], 0x03);
    EXPECT_EQ(out[7], 0x01);
    for (const std::string& bad : {std::string("0103\r\n"), std::string(":013\r\n"), std::string(":01G3\r\n"),
                                  std::string(":0103"), std::string(":010304010203040101\r\n")}) {
        EXPECT_EQ(Comm_ASCII_Bytes(reinterpret_cast<const uint8_t*>(bad.data()), int(bad.size()), out, 8), -1) << bad;
    }
}

// The key of a frame is read alike from a request and from its reply, and a frame too
// short to carry a station and a function has none: the ledger of answers owed pays a
// reply only to a try of the same key, and a reply without one to no try.
TEST(ReplyCheck, AFramesKeyIsReadAlikeFromARequestAndItsReply)
{
    auto rtu = [](Reply_Bytes b) {
        const uint16_t c = Comm_CRC16(b.data(), b.size());
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        return b;
    };
    // 0xFE, the length (the threaded serial link's one byte, the Ethernet drive's two,
    // high first), kind 0, the reply, two check bytes over the kind byte and the reply.
    auto framed = [](const Reply_Bytes& reply, bool two_bytes) {
        const size_t L = reply.size() + 3;
        Reply_Bytes f{0xFE};
        if (two_bytes) f.push_back(uint8_t(L >> 8));
        f.push_back(uint8_t(L));
        const size_t kind = f.size();
        f.push_back(0x00);
        f.insert(f.end(), reply.begin(), reply.end());
        uint8_t x = 0, y = 0;
        Comm_HCT_Sum(f.data() + kind, f.size() - kind, x, y);
        f.push_back(x);
        f.push_back(y);
        return f;
    };
    auto wrapped = [&](const Reply_Bytes& reply) { return framed(reply, false); };
    auto tcp = [&](const Reply_Bytes& modbus) { return framed(modbus, true); };
    struct Case {
        const char* what;
        uint32_t (*key)(const uint8_t*, int);
        Reply_Bytes frame;
        uint32_t want;
    };
    const Case cases[] = {
        {"RTU write to station 254, and its echo", &Comm_Key_RTU, rtu({0xFE, 0x06, 0x00, 0x10, 0x12, 0x34}),
         Comm_Key(254, 0x06)},
        {"RTU read of station 254", &Comm_Key_RTU, rtu({0xFE, 0x03, 0x00, 0x00, 0x00, 0x01}), Comm_Key(254, 0x03)},
        {"a write 8 of station 254", &Comm_Key_RTU, rtu({0xFE, 0x08, 0x00, 0x00, 0x12, 0x34}), Comm_Key(254, 0x08)},
        {"an exception in the wrapping", &Comm_Key_RTU, wrapped(rtu({1, 0x86, 2})), Comm_Key(1, 0x06)},
        {"a write's echo in the wrapping", &Comm_Key_RTU, wrapped(rtu({3, 0x06, 0x00, 0x10, 0x12, 0x34})),
         Comm_Key(3, 0x06)},
        {"one byte", &Comm_Key_RTU, {0x01}, 0},
        {"MBAP of unit and function", &Comm_Key_MBAP, {0, 0, 0, 0, 0, 2, 5, 0x03}, Comm_Key(5, 0x03)},
        {"MBAP of a unit alone", &Comm_Key_MBAP, {0, 0, 0, 0, 0, 1, 5}, 0},
        {"Ethernet drive's reply", &Comm_Key_RTU_TCP, tcp({2, 0x03, 2, 0x22, 0x22}), Comm_Key(2, 0x03)},
        {"Ethernet drive's frame of station and function", &Comm_Key_RTU_TCP, tcp({2, 0x03}), Comm_Key(2, 0x03)},
        {"Ethernet drive's frame of a station alone", &Comm_Key_RTU_TCP, tcp({2}), 0},
        {"Ethernet drive's frame without a reply", &Comm_Key_RTU_TCP, tcp({}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key(c.frame.data(), int(c.frame.size())), c.want) << c.what;
    // Whole frames cut from what came carry the same keys.
    const Reply_Bytes none = tcp({});
    const Reply_Cut cut = Comm_Cut_RTU_TCP(none.data(), int(none.size()));
    EXPECT_EQ(cut.size, 6);
    EXPECT_TRUE(cut.good);
    EXPECT_EQ(cut.key, 0u) << "its check bytes are no station and function";
    const Reply_Bytes echo = rtu({0xFE, 0x06, 0x00, 0x10, 0x12, 0x34});
    EXPECT_EQ(Comm_Cut_RTU(echo.data(), int(echo.size())).key, Comm_Key(254, 0x06));
}

// A frame short of its length tells how many bytes it still lacks, so that a reader asks
// for no more and returns as soon as they came: the rest of its length once its head
// gives it, before that only the bytes up to where the head gives it (an ASCII frame's in
// hexadecimal pairs, ':' and CR LF). Every row is a frame of the given length cut short
// after `have` bytes.
TEST(ReplyCheck, AFrameShortOfItsLengthTellsTheBytesItStillLacks)
{
    const auto ascii = [](const std::string& t) { return Reply_Bytes(t.begin(), t.end()); };
    struct Case {
        const char* what;
        Reply_Cut (*cut)(const uint8_t*, int);
        Reply_Bytes frame;   // the bytes that came
        int need;
    };
    const Case cases[] = {
        {"RTU: nothing yet (station, function)", &Comm_Cut_RTU, {}, 2},
        {"RTU: the station alone", &Comm_Cut_RTU, {0x01}, 1},
        {"RTU read: up to its byte count", &Comm_Cut_RTU, {0x01, 0x03}, 1},
        {"RTU read of 3 registers after its byte count", &Comm_Cut_RTU, {0x01, 0x03, 0x06}, 8},
        {"RTU read of 3 registers, 9 of its 11 bytes", &Comm_Cut_RTU, {0x01, 0x03, 0x06, 1, 2, 3, 4, 5, 6}, 2},
        {"RTU write echo: its 8 bytes from the function", &Comm_Cut_RTU, {0x01, 0x10}, 6},
        {"RTU exception: 5 bytes", &Comm_Cut_RTU, {0x01, 0x83, 0x02}, 2},
        {"RTU in the threaded serial link's wrapping", &Comm_Cut_RTU, {0xFE, 0x0B, 0x00, 0x01}, 9},
        {"ASCII: nothing yet (':', station, function)", &Comm_Cut_ASCII, {}, 5},
        {"ASCII: up to the function", &Comm_Cut_ASCII, ascii(":01"), 2},
        {"ASCII read: up to its byte count", &Comm_Cut_ASCII, ascii(":0103"), 2},
        {"ASCII read of 3 registers: 23 characters", &Comm_Cut_ASCII, ascii(":010306"), 16},
        {"ASCII read of 3 registers, 19 of them", &Comm_Cut_ASCII, ascii(":010306112211221122"), 4},
        {"ASCII write echo: 17 characters", &Comm_Cut_ASCII, ascii(":0106"), 12},
        {"ASCII head that is no hexadecimal: to its CR LF", &Comm_Cut_ASCII, ascii(":01Z3"), 1},
    };
    for (const Case& c : cases) {
        const Reply_Cut cut = c.cut(c.frame.data(), int(c.frame.size()));
        EXPECT_EQ(cut.size, 0) << c.what;
        EXPECT_EQ(cut.need, c.need) << c.what;
    }
}

} // namespace
