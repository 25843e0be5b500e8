// The update's failures that come only after a whole write pass: a page switch, a page
// load or a pair read that the encoder no longer answers, a committed word that the
// read-back finds changed, and a power cut while the pages are read back. Each writes
// all ten pages first, so these take seconds each.
#include "Update_Rig.h"
#include "protocol/Kvr_Vel_VelPTCL.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <memory>

namespace {
using namespace enctest;

enum class Step { Switch, Load, Pair };

// The program's protocol object, telling the test before each page switch, load and
// pair read (on the run's thread), so a fault can start at a chosen point of the run.
class Tapped_Protocol : public Kvr_Vel_VelPTCL {
public:
    using Tap = std::function<void(Step, int page, int pair)>;
    Tapped_Protocol(const encfw::Encoder_Codes& codes, Tap tap) : Kvr_Vel_VelPTCL(codes), tap_(std::move(tap)) {}
    int Switch_Page(uint16_t page, uint8_t id, int* tries) override
    {
        page_ = page;
        tap_(Step::Switch, page, -1);
        return Kvr_Vel_VelPTCL::Switch_Page(page, id, tries);
    }
    int Load_Page(uint8_t id, int* tries) override
    {
        tap_(Step::Load, page_, -1);
        return Kvr_Vel_VelPTCL::Load_Page(id, tries);
    }
    int Read_Page_Words(uint16_t pair, const uint16_t* image, uint16_t page, uint16_t* readBack, uint8_t id,
                        int* tries) override
    {
        tap_(Step::Pair, page, pair);
        return Kvr_Vel_VelPTCL::Read_Page_Words(pair, image, page, readBack, id, tries);
    }

private:
    Tap tap_;
    int page_ = -1;
};

encfw::Update_Outcome run_tapped(Rig& r, Tapped_Protocol::Tap tap)
{
    encfw::Firmware_Update u(r.display, [tap](const encfw::Encoder_Codes& codes, int wakeFd) {
        auto p = std::make_shared<Tapped_Protocol>(codes, tap);
        p->Set_Wake_Fd(wakeFd);
        return p;
    });
    return u.Run(r.request);
}

bool port_held(const std::string& path)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec).string() == path) ++n;
    }
    return n > 1;   // the simulated drive holds one itself
}

// The encoder stops answering (its tunnel stays busy) just before the chosen step.
std::function<void(Rig&, Step, int, int)> unplug_at(Step step, int page, int pair, bool readBack)
{
    return [=](Rig& r, Step s, int pg, int q) {
        r.with_encoder([&](sim::Sim_Encoder& e) {
            const bool inReadBack = e.commits == 10;
            if (s == step && pg == page && q == pair && inReadBack == readBack) e.linked = false;
        });
    };
}

struct Fault_Case {
    const char* name;
    std::function<void(Rig&, Step, int, int)> tap;
    std::function<void(Rig&)> setup;
    int code;
    const char* text;
    bool wholeImageCommitted;
    bool reviewed;   // the read-back had begun
};

const Fault_Case kFaultCases[] = {
    {"SwitchInTheWritePass", unplug_at(Step::Switch, 4, -1, false), nullptr, 2010, "Switch Page Error", false, false},
    {"SwitchInTheReadBack", unplug_at(Step::Switch, 4, -1, true), nullptr, 2010, "Switch Page Error", true, true},
    {"LoadInTheReadBack", unplug_at(Step::Load, 7, -1, true), nullptr, 2011, "To Ram Error", true, true},
    {"PairReadInTheReadBack", unplug_at(Step::Pair, 2, 300, true), nullptr, 2012, "Send IDF2 Cmd Error", true, true},
    {"ACommittedWordChanged", nullptr,
     [](Rig& r) {
         r.with_encoder([](sim::Sim_Encoder& e) {
             e.corrupt_page = 8;
             e.corrupt_word = 1001;
         });
     },
     2012, "Send IDF2 Cmd Error", false, true},
};

// One case a test: each is a whole write pass and more, so each stays well inside the
// test time-out however slowly the pseudo-terminal's round trips go.
class EncUpdateSlowFault : public ::testing::TestWithParam<Fault_Case> {};

TEST_P(EncUpdateSlowFault, FailuresAfterTheWritePass)
{
    const Fault_Case& c = GetParam();
    Rig r;
    if (c.setup) c.setup(r);
    const auto tap = c.tap;
    const encfw::Update_Outcome out =
        run_tapped(r, [&r, tap](Step s, int page, int pair) { if (tap) tap(r, s, page, pair); });
    EXPECT_EQ(out.code, c.code);
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(r.display.errors, std::vector<int>{c.code});
    ASSERT_FALSE(r.display.statuses.empty());
    EXPECT_EQ(r.display.statuses.back().text, c.text);
    EXPECT_EQ(r.display.enabled, std::vector<bool>{true});
    EXPECT_EQ(r.display.shown("Review Data..."), c.reviewed);
    expect_failed_run(r, out);
    EXPECT_FALSE(port_held(r.drive->path()));
    EXPECT_EQ(r.committed() == r.request.image, c.wholeImageCommitted);
}

INSTANTIATE_TEST_SUITE_P(Steps, EncUpdateSlowFault, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<Fault_Case>& i) { return std::string(i.param.name); });

TEST(EncUpdateSlow, PowerCutInTheReadBackThenASecondRunSucceeds)
{
    Rig r;
    r.with_encoder([](sim::Sim_Encoder& e) { e.power_cut = {5, 600, true}; });
    const encfw::Update_Outcome out = r.run();
    EXPECT_EQ(out.code, 2012);
    EXPECT_EQ(r.display.errors, std::vector<int>{2012});
    EXPECT_TRUE(r.display.shown("Review Data..."));
    expect_failed_run(r, out);
    r.with_encoder([](sim::Sim_Encoder& e) {
        EXPECT_EQ(e.power_cuts, 1);
        EXPECT_FALSE(e.boot_mode);
    });
    // Every page had been committed before the cut; the pages stay.
    EXPECT_EQ(r.committed(), r.request.image);

    // Power returns: a new drive on a new pseudo-terminal under the same port number.
    r.power_on();
    r.display.statuses.clear();
    r.display.errors.clear();
    const encfw::Update_Outcome again = r.run();
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(r.display.errors.empty());
    EXPECT_EQ(r.committed(), r.request.image);
    EXPECT_EQ(r.dump(), encfw::image_bytes(r.request.image));
    EXPECT_EQ(r.display.statuses.back().text, "Update finished");
    EXPECT_EQ(r.display.closes, 1);
}

} // namespace
