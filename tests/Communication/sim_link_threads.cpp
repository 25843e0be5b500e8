// What the receive threads of the threaded links share with their callers: a reply that
// comes when no request waits for one is filed as the received wire frame (which callers
// dump while the thread files) but never overwrites the Modbus frame that the last
// request's caller checks and dumps. Run under ThreadSanitizer, these also show the
// accesses are ordered.
#include "Communication/BASE_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "Communication/TComThrd.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/MessageTarget.h"
#include "tests/Communication/link_rig.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Mutex_Gone_Note.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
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

// The program's clock, except that every thread but the test's own is held at its first
// reading of it until the test lets them go: a receive loop whose thread starts late, as
// on a busy machine (each loop reads the clock before it reports the link open).
class Late_Loop_Clock : public platform::Clock {
public:
    Late_Loop_Clock() : prev_(platform::clock()), me_(std::this_thread::get_id()) { platform::set_clock(this); }
    ~Late_Loop_Clock() override
    {
        release();
        platform::set_clock(&prev_ == this ? nullptr : &prev_);
    }
    uint32_t tick_count() override
    {
        if (std::this_thread::get_id() != me_) {
            std::unique_lock lk(m_);
            cv_.wait(lk, [this] { return !held_; });
        }
        return prev_.tick_count();
    }
    void sleep_ms(uint32_t ms) override { prev_.sleep_ms(ms); }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }
    void release()
    {
        {
            std::lock_guard lk(m_);
            held_ = false;
        }
        cv_.notify_all();
    }

private:
    platform::Clock& prev_;
    std::thread::id me_;
    std::mutex m_;
    testsupport::Mutex_Gone_Note m_gone_{m_};
    std::condition_variable cv_;
    bool held_ = true;
};

class LateLoop : public ::testing::TestWithParam<Threaded_Case> {};

// A link that says it opened has its receive loop running, however late the loop's
// thread gets to run: its first request goes through.
TEST_P(LateLoop, AnOpenedLinksLoopRunsWhenTheOpenReturns)
{
    // The clock outlives the link: its loop's thread reads the clock until the link is
    // closed, and may have taken this clock as the program's just before it was put back.
    Late_Loop_Clock clk;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        clk.release();
    });
    auto r = std::make_unique<commtest::Link_Rig>(GetParam().type, 6);
    const bool open = r->link && r->link->Is_Open();
    late.join();
    ASSERT_TRUE(r->link && r->opened) << ErrMsg::Last_Msg_Text.get();
    EXPECT_TRUE(open) << "the open returned before the receive loop ran";
    uint16_t v[1] = {};
    EXPECT_TRUE(r->link->Read_N(1, 0, 1, v)) << r->link->Get_Err_Msg();
    r.reset();
}

INSTANTIATE_TEST_SUITE_P(Links, LateLoop,
                         ::testing::Values(Threaded_Case{"Threaded_Serial", COM_TYPE_HCT},
                                           Threaded_Case{"Streaming_Serial", COM_TYPE_HCTL},
                                           Threaded_Case{"HLT", COM_TYPE_HLT},
                                           Threaded_Case{"HLLT", COM_TYPE_HLLT}),
                         [](const auto& i) { return std::string(i.param.name); });

class SerialReopen : public ::testing::TestWithParam<Threaded_Case> {};

// The drive's port vanishes (the adapter pulled): the receive loop ends on that fatal
// error and its thread ends, still the link's. Plugged in again, the drive is reached by
// opening the link anew, with no close in between: the open starts a new receive loop,
// and a parameter reads.
TEST_P(SerialReopen, OpensAgainAndReadsAfterItsLoopEndedOnAFatalError)
{
    const int type = GetParam().type;
    commtest::Link_Rig r(type, 6);
    ASSERT_TRUE(r.link && r.opened) << ErrMsg::Last_Msg_Text.get();
    BASE_COMM& link = *r.link;
    platform::QueueTarget main_w;
    link.hMainWnd = main_w.handle();
    link.nMainMsg = WM_COMM_MAIN_MSG;
    r.set_regs({{0x0300, 0x1234}});
    uint16_t v[1] = {};
    ASSERT_TRUE(link.Read_N(1, 0x0300, 1, v)) << link.Get_Err_Msg();

    r.serial->hang_up();
    platform::Message m;
    bool lost = false;
    while (!lost && main_w.take(m, 10000)) lost = m.wparam == COMM_MAIN_DISCONNECTED;
    ASSERT_TRUE(lost) << "the loop never saw the port go";
    TComThrd* ended = link.Get_Thread();
    ASSERT_NE(ended, nullptr) << "the link let go of the thread its loop ended on";
    ASSERT_TRUE(ended->wait_idle(10000));
    ASSERT_TRUE(ended->finished());
    EXPECT_FALSE(link.Is_Open());

    r.serial->stop();
    ASSERT_TRUE(r.serial->start());
    platform::register_port_path(commtest::kRigPort, r.serial->path());
    r.set_regs({{0x0300, 0x5678}});
    const int baud = type == COM_TYPE_HCT ? 401 : 501;
    ASSERT_TRUE(link.InitCom(commtest::kRigPort, baud, 6)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_TRUE(link.Is_Open());
    EXPECT_FALSE(link.Is_Com_Failed());
    ASSERT_TRUE(link.Read_N(1, 0x0300, 1, v)) << link.Get_Err_Msg();
    EXPECT_EQ(v[0], 0x5678);
}

INSTANTIATE_TEST_SUITE_P(Links, SerialReopen,
                         ::testing::Values(Threaded_Case{"Threaded_Serial", COM_TYPE_HCT},
                                           Threaded_Case{"Streaming_Serial", COM_TYPE_HCTL}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
