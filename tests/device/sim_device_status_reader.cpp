// The status panel's reader thread against the simulated drive on a pseudo-terminal: a
// request made while a read waits on the drive takes the place of one not yet begun, every
// read made is posted with its number, and a stop during a read ends after that read and
// takes no request more.
#include "device/Device.h"
#include "device/Device_Status_Reader.h"
#include "platform/MessageTarget.h"
#include "tests/device/device_test_util.h"
#include "tests/device/sim_device_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Held_Answer.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kStatusReaderPort = 946;
constexpr uint32_t kStatusReadDone = platform::WM_APP + 900;
constexpr platform::LPARAM kStatusReadTag = 77;

// Waits (a bound only) until cond holds.
template <class F>
bool status_eventually(F cond, int ms = 30000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class StatusReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
            drive.model().set_param(1, 4, 7, 0x1234);   // the inputs' word
            drive.model().set_param(1, 4, 9, 0x0055);   // the outputs' word
            hold.next = drive.model().hook;
            drive.model().hook = &hold;
        }
        device_test::attach_rtu(dev, drive, kStatusReaderPort);
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    }
    void TearDown() override
    {
        hold.release();
        dev.Stop_Status_Reader();
        device_test::detach(dev, drive, kStatusReaderPort);
    }
    // The posted messages so far, by request number.
    std::vector<platform::WPARAM> posted()
    {
        std::vector<platform::WPARAM> seqs;
        platform::Message m;
        while (sink.take(m)) {
            EXPECT_EQ(m.msg, kStatusReadDone);
            EXPECT_EQ(m.lparam, kStatusReadTag);
            seqs.push_back(m.wparam);
        }
        return seqs;
    }

    // The link waits for a held answer however long the test takes (a bound only).
    testsupport::Reply_Wait_Floor wait_for_it{60000};
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Held_Answer hold;
    Device dev;
    platform::QueueTarget sink;
    const Device_Status_Request words{-1, {}, 0};   // the I/O words of axis 0
    const Device_Status_Request nothing{};
};

TEST_F(StatusReader, ARequestWhileAReadWaitsReplacesTheOneNotBegunAndTheNewestIsRead)
{
    Device_Status_Reader& reader = dev.Status_Reader();
    hold.arm();
    EXPECT_EQ(reader.Request(words, sink.handle(), kStatusReadDone, kStatusReadTag), 1u);
    ASSERT_TRUE(status_eventually([&] { return hold.held(); })) << "the first read never reached the drive";
    EXPECT_TRUE(reader.Busy());
    EXPECT_EQ(reader.Request(nothing, sink.handle(), kStatusReadDone, kStatusReadTag), 2u);
    EXPECT_EQ(reader.Request(words, sink.handle(), kStatusReadDone, kStatusReadTag), 3u);
    hold.release();

    std::vector<platform::WPARAM> seqs;
    ASSERT_TRUE(status_eventually([&] {
        for (const auto s : posted()) seqs.push_back(s);
        return !seqs.empty() && seqs.back() == 3 && !reader.Busy();
    })) << "the newest request was not read";
    EXPECT_EQ(seqs, (std::vector<platform::WPARAM>{1, 3})) << "the request that was replaced was read";
    Device_Status_Result last;
    ASSERT_TRUE(reader.Last_Result(last));
    EXPECT_EQ(last.seq, 3u);
    EXPECT_EQ(last.di_word, 0x1234);
    EXPECT_EQ(last.do_word, 0x0055);
}

TEST_F(StatusReader, AStopDuringAReadEndsAfterItAndTakesNoRequestMore)
{
    Device_Status_Reader& reader = dev.Status_Reader();
    hold.arm();
    ASSERT_EQ(reader.Request(words, sink.handle(), kStatusReadDone, kStatusReadTag), 1u);
    ASSERT_TRUE(status_eventually([&] { return hold.held(); })) << "the read never reached the drive";
    std::thread stopper([&] { reader.Stop(); });
    // Until the stop has begun a request still queues (and the stop drops it); after it,
    // none is taken.
    EXPECT_TRUE(status_eventually([&] { return reader.Request(words, sink.handle(), kStatusReadDone, kStatusReadTag) == 0; }));
    hold.release();
    stopper.join();
    EXPECT_FALSE(reader.Busy());
    EXPECT_EQ(posted(), (std::vector<platform::WPARAM>{1})) << "only the read under way is posted";
    Device_Status_Result last;
    ASSERT_TRUE(reader.Last_Result(last));
    EXPECT_EQ(last.di_word, 0x1234);
}

} // namespace
