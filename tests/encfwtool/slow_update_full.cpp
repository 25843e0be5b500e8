// The update end to end on the simulated drive: whole runs (20,480 words written and read
// back), so these take tens of seconds each.
#include "Update_Rig.h"

#include <gtest/gtest.h>

namespace {
using namespace enctest;

TEST(EncUpdateSlow, FullRunWritesAndVerifiesTheImage)
{
    Rig r(5);
    const encfw::Update_Outcome out = r.run();
    EXPECT_EQ(out.code, 0);
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(r.committed(), r.request.image);
    EXPECT_EQ(r.dump(), encfw::image_bytes(r.request.image));
    EXPECT_EQ(r.display.closes, 1);
    EXPECT_TRUE(r.display.errors.empty());
    EXPECT_TRUE(r.display.shown("Please connect or reconnect the encoder"));
    EXPECT_TRUE(r.display.shown("Page 9 data write to RAM"));
    EXPECT_TRUE(r.display.shown("Update page 9 data..."));
    EXPECT_TRUE(r.display.shown("Review Data..."));
    EXPECT_EQ(r.display.statuses.back().text, "Update finished");
    // Per page: 2,048 steps of the write pass, then 1,024 of the read-back.
    ASSERT_EQ(r.display.progress.size(), 10u * 2048 + 10u * 1024);
    EXPECT_EQ(r.display.progress[1023], 50);
    EXPECT_EQ(r.display.progress[2047], 100);
    EXPECT_EQ(r.display.progress[2048], 0);
    EXPECT_EQ(r.display.progress.back(), 100);

    // The drive at station 5 is asked through station 1 until its station is read.
    const auto log = r.drive->requests();
    ASSERT_GT(log.size(), 10u);
    EXPECT_EQ(log[0].station, 1);
    EXPECT_EQ(log[0].pdu, (std::vector<uint8_t>{1, 0x03, 0x03, 0x00, 0x00, 0x02}));
    for (size_t i = 1; i < log.size(); ++i) ASSERT_EQ(log[i].station, 5) << i;
    for (const auto& q : log) ASSERT_EQ(q.line.baud, 921600);

    // Page 0's first word: data, index, IDF1 to encoder 0, then the echo read.
    size_t first = 0;
    while (first < log.size() && !(log[first].function == 0x06 && log[first].pdu[2] == 0xFE && log[first].pdu[3] == 0x24))
        ++first;
    ASSERT_LT(first + 3, log.size());
    const uint16_t w0 = r.request.image[0];
    EXPECT_EQ(log[first].pdu, (std::vector<uint8_t>{5, 0x06, 0xFE, 0x24, uint8_t(w0 >> 8), uint8_t(w0)}));
    EXPECT_EQ(log[first + 1].pdu, (std::vector<uint8_t>{5, 0x06, 0xFE, 0x26, 0x00, 0x00}));
    EXPECT_EQ(log[first + 2].pdu, (std::vector<uint8_t>{5, 0x06, 0xFE, 0x28, 0x00, 0xF1}));
    EXPECT_EQ(log[first + 3].pdu, (std::vector<uint8_t>{5, 0x03, 0xFE, 0x2C, 0x00, 0x04}));
}

TEST(EncUpdateSlow, PowerCutInTheWritePassThenASecondRunSucceeds)
{
    Rig r;
    r.with_encoder([](sim::Sim_Encoder& e) { e.power_cut = {3, 700, false}; });
    const encfw::Update_Outcome out = r.run();
    EXPECT_EQ(out.code, 2007);
    expect_failed_run(r, out);
    std::vector<uint16_t> before;
    r.with_encoder([&](sim::Sim_Encoder& e) {
        EXPECT_EQ(e.power_cuts, 1);
        EXPECT_FALSE(e.boot_mode);
        // Pages committed before the cut stay.
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(std::equal(e.pages[size_t(p)].begin(), e.pages[size_t(p)].end(),
                                   r.request.image.begin() + p * 2048));
    });
    r.power_on();
    r.display.statuses.clear();
    r.display.errors.clear();
    const encfw::Update_Outcome again = r.run();
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(r.committed(), r.request.image);
    EXPECT_EQ(r.dump(), encfw::image_bytes(r.request.image));
    EXPECT_EQ(r.display.closes, 1);
}

TEST(EncUpdateSlow, ADumpThatCannotBeWrittenLeavesTheUpdateStanding)
{
    Rig r;
    // A non-empty folder in the dump's place: no rename can replace it.
    std::filesystem::create_directories(r.tmp.dump() / "inside");
    const encfw::Update_Outcome out = r.run();
    EXPECT_EQ(out.code, 0);
    EXPECT_TRUE(out.dumpFailed);
    EXPECT_EQ(r.committed(), r.request.image);
    ASSERT_FALSE(r.display.statuses.empty());
    const auto last = r.display.statuses.back();
    EXPECT_EQ(last.kind, 2);
    EXPECT_EQ(last.text.rfind("Update finished\nRAM_Verify2.bin could not be written", 0), 0u) << last.text;
    EXPECT_EQ(r.display.closes, 0);
    EXPECT_TRUE(std::filesystem::is_directory(r.tmp.dump() / "inside"));
    EXPECT_FALSE(std::filesystem::exists(r.tmp.dir / "RAM_Verify2.bin.tmp"));
}

} // namespace
