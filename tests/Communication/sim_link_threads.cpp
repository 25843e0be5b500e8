// What the receive threads of the threaded links share with their callers: a reply that
// comes when no request waits for one is filed as the received wire frame (which callers
// dump while the thread files) but never overwrites the Modbus frame that the last
// request's caller checks and dumps. Run under ThreadSanitizer, these also show the
// accesses are ordered.
#include "Communication/BASE_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "app/ErrMsg.h"
#include "tests/Communication/link_rig.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Threaded_Case {
    const char* name;
    int type;
};

class ThreadedLink : public ::testing::TestWithParam<Threaded_Case> {};

// The reply frame of the case's framing around an RTU reply (with its CRC-16).
Bytes reply_frame(int type, const Bytes& rtu)
{
    switch (type) {
    case COM_TYPE_HCT: return sim::Sim_Drive::hct_frame(0, rtu);
    case COM_TYPE_HCTL: return sim::Sim_Drive::hctl_frame(0, uint8_t(rtu.size()), rtu);
    default: return sim::Sim_Tcp_Drive::hllt_reply(rtu);
    }
}

TEST_P(ThreadedLink, AReplyNobodyAskedForLeavesTheCallersFrameAlone)
{
    const int type = GetParam().type;
    commtest::Link_Rig r(type, 6);
    ASSERT_TRUE(r.link && r.opened) << ErrMsg::Last_Msg_Text.get();
    BASE_COMM& link = *r.link;
    {
        std::lock_guard lk(r.serial ? r.serial->lock() : r.tcp->lock());
        (r.serial ? r.serial->model() : r.tcp->model()).set_reg(1, 0x0300, 0x1234);
    }
    uint16_t v[1] = {};
    ASSERT_TRUE(link.Read_N(1, 0x0300, 1, v)) << link.Get_Err_Msg();
    EXPECT_EQ(v[0], 0x1234);
    uint8_t asked[MB_FRAME_SIZE];
    int asked_len = 0;
    ASSERT_TRUE(link.Get_RX_MB_Frame(MB_FRAME_SIZE, asked, asked_len));
    ASSERT_GE(asked_len, 5);

    // The same reply with another value, sent when no request waits.
    Bytes rtu{0x01, 0x03, 0x02, 0xBE, 0xEF};
    const uint16_t crc = sim::crc16(rtu.data(), rtu.size());
    rtu.push_back(uint8_t(crc));
    rtu.push_back(uint8_t(crc >> 8));
    const Bytes frame = reply_frame(type, rtu);
    if (r.serial) r.serial->send_raw(frame);
    else r.tcp->st->send_raw(frame);

    // The thread files it as the received wire frame; meanwhile the caller dumps both.
    Bytes og(OG_FRAME_SIZE);
    bool filed = false;
    for (int i = 0; i < 3000 && !filed; ++i) {
        (void)link.Get_RX_MB_Text();
        (void)link.Get_RX_OG_Text();
        int n = 0;
        ASSERT_TRUE(link.Get_RX_OG_Frame(OG_FRAME_SIZE, og.data(), n));
        filed = Bytes(og.begin(), og.begin() + n) == frame;
        if (!filed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(filed) << "the frame never came";
    uint8_t now[MB_FRAME_SIZE];
    int now_len = 0;
    ASSERT_TRUE(link.Get_RX_MB_Frame(MB_FRAME_SIZE, now, now_len));
    EXPECT_EQ(Bytes(now, now + now_len), Bytes(asked, asked + asked_len));

    // The next request takes its own reply.
    {
        std::lock_guard lk(r.serial ? r.serial->lock() : r.tcp->lock());
        (r.serial ? r.serial->model() : r.tcp->model()).set_reg(1, 0x0300, 0x5678);
    }
    ASSERT_TRUE(link.Read_N(1, 0x0300, 1, v)) << link.Get_Err_Msg();
    EXPECT_EQ(v[0], 0x5678);
}

INSTANTIATE_TEST_SUITE_P(Links, ThreadedLink,
                         ::testing::Values(Threaded_Case{"Threaded_Serial", COM_TYPE_HCT},
                                           Threaded_Case{"Streaming_Serial", COM_TYPE_HCTL},
                                           Threaded_Case{"HLLT", COM_TYPE_HLLT}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
