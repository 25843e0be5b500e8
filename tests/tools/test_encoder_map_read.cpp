// The encoder memory tool's read of one map address against the simulated drive's
// encoder window (in-process link): the request list, the two polls of H2.021 bounded by
// 3,000 ms on the injected clock, failed polls, and the address texts.
#include "device/DEVICE_CMD_Settings.h"
#include "platform/Clock.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/sim/Sim_Encoder_Window.h"
#include "tests/support/Setting_Scope.h"
#include "tests/tools/tools_test_util.h"
#include "tools/motor/Encoder_Map_Read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EncoderMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        tools_test::temp_root();
        clock_in_use.emplace(clk);
        win.next = &d.link->cmds;
        d.link->model.hook = &win;
        d.DevInf.nDev1 = 4;
        win.encoder(1, 0).memory[0xEC8] = 0x1234;
        win.encoder(1, 0).memory[0xEC9] = 0xBEEF;
    }
    void TearDown() override { clock_in_use.reset(); }
    bool read(int32_t address)
    {
        lines.clear();
        return Read_Encoder_Map(&d, address, first, second, [this](const std::string& l) { lines.push_back(l); });
    }

    platform::ManualClock clk{1000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    device_test::Fake_Device d;
    sim::Sim_Encoder_Window win;
    int32_t first = 0, second = 0;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(EncoderMap, ReadsTheTwoWordsOfTheAddress)
{
    ASSERT_TRUE(read(0xEC8)) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(first, 0x1234);
    EXPECT_EQ(second, 0xBEEF);
    EXPECT_EQ(win.commands, (std::vector<int32_t>{0x86, 0x70, 0x70}));
    EXPECT_TRUE(lines.empty());
    const auto cmd = d.link->cmd_reg_writes();
    ASSERT_FALSE(cmd.empty());
    EXPECT_EQ(cmd.back(), DEVICE_CMD_Settings::Encoder_Codes().Access_1);   // code 1 only
    EXPECT_LT(clk.tick_count() - 1000, 10u);   // no waiting on a ready encoder
}

TEST_F(EncoderMap, NeverReadyEncoderEndsAfterThreeSecondsOfTheClock)
{
    win.busy_forever = true;
    const uint32_t t0 = clk.tick_count();
    EXPECT_FALSE(read(0xEC8));
    EXPECT_GE(clk.tick_count() - t0, Encoder_Map_Poll_Ms);
    EXPECT_LT(clk.tick_count() - t0, Encoder_Map_Poll_Ms + 10);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[Error] : H2.021!=0 !, H2.021=65535");
    EXPECT_EQ(win.commands, std::vector<int32_t>{0x86});   // stopped before the read command
}

TEST_F(EncoderMap, FailedPollsAreListedAndNameMinusOne)
{
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'R' && (r.addr & 0x1FFF) == 0x1E2A; };
    EXPECT_FALSE(read(0xEC8));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front().rfind("Reading H2-21 failed!:", 0), 0u) << lines.front();
    EXPECT_EQ(lines.back(), "[Error] : H2.021!=0 !, H2.021=-1");
    EXPECT_EQ(lines.size() - 1, d.link->of_kind('R').size());   // one line per failed poll
}

TEST_F(EncoderMap, RefusedStepsGiveTheirTexts)
{
    const std::pair<uint16_t, std::string> cases[] = {
        {0x1E26, "[Error] : Write H2.019=addr Failed!"},
        {0x1E28, "[Error] : Write H2.020=0x86 Failed!"},
        {0x0210, "[Error] : Write P2.008=**** Failed!"},
    };
    for (const auto& [reg, text] : cases) {
        SCOPED_TRACE(text);
        d.link->fail_when = [reg = reg](const device_test::Req& r) {
            return r.kind == 'W' && (r.addr & 0x1FFF) == reg && r.value() != 0 &&
                   (reg != 0x0210 || r.value() == DEVICE_CMD_Settings::Encoder_Codes().Access_1);
        };
        EXPECT_FALSE(read(0xEC8));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), text);
    }
}

TEST(EncoderMapAddress, DecimalOrHexadecimal)
{
    int32_t a = 0;
    std::string err;
    EXPECT_TRUE(Parse_Encoder_Map_Address(" 3784 ", a, err));
    EXPECT_EQ(a, 0xEC8);
    EXPECT_TRUE(Parse_Encoder_Map_Address("0xEC4", a, err));
    EXPECT_EQ(a, 0xEC4);
    EXPECT_FALSE(Parse_Encoder_Map_Address("EC8h", a, err));
    EXPECT_EQ(err, "'EC8h' is not a valid integer value");
}
