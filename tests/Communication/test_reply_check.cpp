// Whether a reply answers the request it is taken for: everything the request fixes,
// whatever the framing around it.
#include "Communication/Comm_Reply_Check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Reply_Bytes = std::vector<uint8_t>;

TEST(ReplyCheck, AReplyMustAnswerTheRequestInFull)
{
    const Reply_Bytes read{1, 0x03, 0x01, 0x0A, 0x00, 0x02};              // two registers at 0x010A
    const Reply_Bytes any_station{255, 0x03, 0x03, 0x00, 0x00, 0x02};     // the station is not known yet
    const Reply_Bytes write1{1, 0x06, 0x02, 0x10, 0x12, 0x34};
    const Reply_Bytes writen{1, 0x10, 0x04, 0x0A, 0x00, 0x02, 0x04, 0, 1, 0, 2};
    const Reply_Bytes read_fe{1, 0xFE, 0x02, 0x10, 0x00, 0x01};
    struct Case {
        const char* what;
        const Reply_Bytes& req;
        Reply_Bytes rep;
        Reply_Verdict want;
        int code;
        bool owed = false;   // a try was owed when the reply came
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
        {"read, exception with a tail", read, {1, 0x83, 2, 0}, Reply_Verdict::Length, 0},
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
    };
    for (const Case& c : cases) {
        uint8_t code = 0xEE;
        EXPECT_EQ(Comm_Check_Reply(c.req.data(), int(c.req.size()), c.rep.data(), int(c.rep.size()), code, c.owed),
                  c.want)
            << c.what;
        EXPECT_EQ(code, c.code) << c.what;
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

} // namespace
