// The NH4 classes' retry loops against a drive that fails some answers: the page blank's
// 20 tries and the calibration that goes on when reading the stored correction fails.
// Requests and pauses come in order from the rig's trace ("~n" a pause of n ms).
#include "Tav_Rig.h"
#include "protocol/Kvr_Tav_TavPTCL_NH4.h"
#include "protocol/Kvr_Vel_TavPTCL_NH4.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using enctest::Tav_Rig;
using sim::Drive_Model;
using sim::Sim_Encoder_Tav;

std::unique_ptr<Kvr_Model> make_nh4(bool newer)
{
    if (newer) return std::make_unique<Kvr_Vel_TavPTCL_NH4>(enctest::tav_codes());
    return std::make_unique<Kvr_Tav_TavPTCL_NH4>(enctest::tav_codes());
}

std::string repeat(int n, const std::string& once)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += (s.empty() ? "" : " ") + once;
    return s;
}
std::string join(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const auto& p : parts)
        if (!p.empty()) s += (s.empty() ? "" : " ") + p;
    return s;
}

// The answers after the first `clean` ones come with a broken check code, `bad` of them.
void spoil_answers(Tav_Rig& rig, int clean, int bad)
{
    if (clean > 0) rig.drive.inject({sim::Fault::None, clean});
    if (bad > 0) rig.drive.inject({sim::Fault::Bad_Check, bad});
}

// ---------------- Blank_Pages: up to 20 tries a page ----------------
TEST(Nh4RetryLoops, BlankPagesTwentyTries)
{
    struct Form {
        const char* name;
        bool newer;
        int per_try;            // answers spoiled by a try whose write enable fails
        std::string failed;     // such a try: its enable, then the pauses taken anyway
        std::string blanked;    // a try that blanks the page
    };
    // The newer drive's enable is one tunnel frame (5 sends, 70 ms after each failed
    // one); the older drive's three writes stop at the first (4 sends, 40 ms each).
    const Form forms[] = {
        {"newer drive", true, 5, join({repeat(5, "FE24<65,0,A55A,0,8,0> ~70"), "~2 ~2 ~50"}),
         "FE24<65,0,A55A,0,8,0> ~5 FE24:0 ~2 FE26:FFFF ~2 FE28:B ~50"},
        {"older drive", false, 4, join({repeat(4, "FE24:65 ~40"), "~2 ~2 ~12"}),
         "FE24:65 ~2 FE26:A55A ~2 FE28:8 ~4 FE24:0 ~2 FE26:FFFF ~2 FE28:B ~12"},
    };
    const std::string select = "FE24<46,0,3,0,8,0> ~10 ?FE2A/2";
    struct Case {
        const char* name;
        int failed_tries;
        int result;
    };
    const Case cases[] = {
        {"blanked at once", 0, 1},
        {"blanked at the 20th try", 19, 1},
        {"20 failed tries", 20, 0},
    };
    for (const Form& f : forms)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            Tav_Rig rig(sim::Tav_Variant::NH4);
            ASSERT_TRUE(rig.ok);
            auto obj = make_nh4(f.newer);
            ASSERT_TRUE(rig.connect(*obj));
            rig.with([](Sim_Encoder_Tav& e, Drive_Model&) { e.pages[3].fill(0x1234); });
            spoil_answers(rig, 2, c.failed_tries * f.per_try);   // after the page select and its wait
            EXPECT_EQ(obj->Blank_Pages(3, 3), c.result);
            std::string want = join({select, repeat(c.failed_tries, f.failed)});
            if (c.result) want = join({want, f.blanked, "~40"});
            EXPECT_EQ(rig.trace(), want);
            rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) {
                EXPECT_EQ(e.blanks, c.result);
                EXPECT_EQ(e.pages[3][0], c.result ? 0xFFFF : 0x1234);
            });
        }
}

// ---------------- Calibrate_Temperature: the stored correction's read failing ----------------
TEST(Nh4RetryLoops, CalibrationGoesOnWhenTheCorrectionReadFails)
{
    // Start (0xB0 with the two keys), 1,500 ms, the first readiness wait (busy for three
    // polls of 166 ms after a start), then the read of 0x244C.
    const std::string start = "FE24:4B1A ~10 FE26:C71 ~10 FE28:B0 ~10 ~1500 " +
                              repeat(4, "FE24:0 FE26:0 FE28:A ~10 ?FE2A/2 ~166");
    const std::string read = "FE26:244C FE28:C0 ~8 ?FE2A/2 ?FE2C/4";
    const std::string reset = "FE26:7BFF FE28:8E ~10 FE24:0 FE26:0 FE28:A ~10 ?FE2A/2 ~166";
    struct Case {
        const char* name;
        uint16_t stored;
        bool read_fails;
        int result, step;
        std::string trace;
        int resets;
    };
    // A failed read is the master's three attempts, each pausing nothing.
    const Case cases[] = {
        {"read: 300 is reset", 300, false, 1, 4, join({start, read, reset, "~50"}), 1},
        {"read fails: taken as 0, nothing reset", 300, true, 1, 3,
         join({start, read, "?FE2C/4 ?FE2C/4", "~50"}), 0},
        {"read: 255 is kept", 255, false, 1, 1, join({start, read, "~50"}), 0},
    };
    for (bool newer : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(newer ? "newer drive: " : "older drive: ") + c.name);
            Tav_Rig rig(sim::Tav_Variant::NH4);
            ASSERT_TRUE(rig.ok);
            auto obj = make_nh4(newer);
            ASSERT_TRUE(rig.connect(*obj));
            rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { e.correction() = c.stored; });
            // The read of 0x244C is the 23rd request: 3 start writes, 4 polls of 4, and
            // 3 of the second stage.
            if (c.read_fails) spoil_answers(rig, 22, 3);
            uint8_t step = 0;
            EXPECT_EQ(obj->Calibrate_Temperature(&step), c.result);
            EXPECT_EQ(step, c.step);
            EXPECT_EQ(rig.trace(), c.trace);
            rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) {
                EXPECT_EQ(e.calibrations, 1);
                EXPECT_EQ(e.correction_resets, c.resets);
            });
        }
}

} // namespace
