// Secrets in the frame dumps of every link type: each link writes a protection code into
// the command register and a password to its simulated drive, and none of its four frame
// texts (the Modbus frames and the wire frames, sent and received) shows the values or
// the check bytes after them, wherever the link's framing puts them.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/Communication/link_rig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Link_Case {
    const char* name;
    int type;   // link type code
    int ptrl;   // serial links: protocol index (below 6: ASCII)
    // The check bytes that end each frame after the code write, which must be hidden
    // with the code: TX_MB, RX_MB, TX_OG, RX_OG (0: none, or the frame is not kept).
    int tail[4];
};

// The byte tokens of a dump text ("OG Tx[8]:01 06 ** ** ").
std::vector<std::string> tokens(const std::string& text)
{
    std::istringstream is(text.substr(text.find("]:") + 2));
    std::vector<std::string> out;
    for (std::string t; is >> t;) out.push_back(t);
    return out;
}

// A value as the dumps would show it: hexadecimal bytes, ASCII text, and the bytes of
// that text in hexadecimal.
std::vector<std::string> shown_as(uint16_t v)
{
    char b[32];
    std::vector<std::string> out;
    std::snprintf(b, sizeof b, "%02X %02X", v >> 8, v & 0xFF);
    out.emplace_back(b);
    std::snprintf(b, sizeof b, "%04X", v);
    const std::string text = b;
    out.push_back(text);
    std::string hex;
    for (char ch : text) {
        std::snprintf(b, sizeof b, "%s%02X", hex.empty() ? "" : " ", unsigned(uint8_t(ch)));
        hex += b;
    }
    out.push_back(hex);
    return out;
}

class LinkSecrets : public ::testing::TestWithParam<Link_Case> {};

TEST_P(LinkSecrets, DumpsHideCodesPasswordsAndTheirCheckBytes)
{
    const Link_Case& c = GetParam();
    commtest::Link_Rig r(c.type, c.ptrl);
    ASSERT_TRUE(r.link && r.opened) << ErrMsg::Last_Msg_Text.get();
    BASE_COMM& link = *r.link;
    auto texts = [&] {
        return std::vector<std::string>{link.Get_TX_MB_Text(), link.Get_RX_MB_Text(), link.Get_TX_OG_Text(),
                                        link.Get_RX_OG_Text()};
    };
    auto expect_hidden = [](const std::vector<std::string>& t, std::initializer_list<uint16_t> values, size_t n) {
        for (size_t i = 0; i < n; ++i)
            for (uint16_t v : values)
                for (const auto& s : shown_as(v)) EXPECT_EQ(t[i].find(s), std::string::npos) << s << " in " << t[i];
    };

    // Protection access code 2711 (0x0A97), echoed by the drive.
    ASSERT_TRUE(link.Write_1(1, 0x0210, 2711)) << link.Get_Err_Msg();
    const auto code = texts();
    expect_hidden(code, {0x0A97}, 4);
    for (size_t i = 0; i < 4; ++i) {
        if (c.tail[i] == 0) continue;
        const auto t = tokens(code[i]);
        ASSERT_GE(t.size(), size_t(c.tail[i])) << code[i];
        for (size_t k = t.size() - size_t(c.tail[i]); k < t.size(); ++k) EXPECT_EQ(t[k], "**") << code[i];
    }

    // A password of axis 1 (P5.095): only the request carries it.
    const uint16_t pw[2] = {0x1234, 0x5678};
    link.Write_N(1, 0x25BE, 2, pw);
    expect_hidden(texts(), {0x1234, 0x5678}, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkSecrets,
    ::testing::Values(Link_Case{"Modbus_RTU", COM_TYPE_MODBUS, 6, {2, 2, 2, 2}},
                      Link_Case{"Modbus_ASCII", COM_TYPE_MODBUS, 1, {0, 0, 0, 0}},
                      Link_Case{"Threaded_Serial", COM_TYPE_HCT, 6, {2, 2, 2, 2}},
                      Link_Case{"Streaming_Serial", COM_TYPE_HCTL, 6, {2, 2, 2, 4}},
                      Link_Case{"Modbus_TCP", COM_TYPE_TCP_MB, 0, {0, 0, 0, 0}},
                      Link_Case{"HLT", COM_TYPE_HLT, 0, {2, 2, 2, 0}},
                      Link_Case{"HLLT", COM_TYPE_HLLT, 0, {2, 2, 2, 2}},
                      Link_Case{"RTU_over_TCP", COM_TYPE_HLLT_MB, 0, {0, 0, 0, 0}}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
