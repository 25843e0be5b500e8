// The gain panels model without a drive: construction values, the accessors' scaling,
// texts and refusals, the copy into the user panel, the off-line proposal of the three
// variants against a numpy reference of the same formulas, and the panel close notice.
#include "GainTuning/C_GAINJOG.h"
#include "GainTuning/GainPanelNotify.h"
#include "platform/Clock.h"
#include "tests/device/device_ds_util.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

// The model is handed a pointer to dev, so dev is declared before jog and is destroyed after it.
class GainModel : public ::testing::Test {
protected:
    void SetUp() override { jog.Set_Device(&dev); }
    void Tav() { dev.Spec_Tune.nGain_Spec_ID = 110120; }
    device_test::DS_Device dev;
    C_GAINJOG jog;
};

// Both refusal texts are compared character for character, so a change of wording or spacing in
// the model has to be repeated here.
constexpr const char* kNoAxis = "The axis isn't existed !";
constexpr const char* kNoSlot = "Theparameter  isn't existed !";

} // namespace

TEST_F(GainModel, NewModelHoldsTheConstructionValues)
{
    for (int a = 0; a < 16; ++a)
        for (int s = 0; s < 31; ++s) {
            // These five slots are the first of each notch pair, downloaded as P2.023, P2.043,
            // P2.045, P2.098 and P2.101. They start at 1000 in the user panel, but at 0 in the
            // drive panel like the rest.
            const bool notch = s == 7 || s == 12 || s == 14 || s == 21 || s == 23;
            EXPECT_EQ(jog.Get_User_Panel_Para_Value(a, s), notch ? 1000.0 : 0.0) << a << "/" << s;
            EXPECT_EQ(jog.Get_Drive_Panel_Para_Value(a, s), 0.0);
            EXPECT_EQ(jog.bUserParaEnable[a][s].load(), 1);
        }
    int bw = 0;
    double jr = 0, rigid = 0;
    // Axis 15 is the last valid one, so this also checks that the defaults reach the end of the
    // arrays.
    ASSERT_TRUE(jog.Get_Offline_Compute_Attributes(15, bw, jr, rigid));
    EXPECT_EQ(bw, 100);
    EXPECT_EQ(jr, 4.0);
    EXPECT_EQ(rigid, 0.5);
}

TEST_F(GainModel, AccessorsScaleFormatAndRefuseAsSpecified)
{
    struct Case {
        bool tav;
        int axis, slot;
        int32_t stored;
        double value;       // the getter of both panels
        const char* text;   // the text getter of both panels
        const char* err;    // the failure text, or null
    };
    // Slots 9, 11 and 16 are stored in tenths, so 45 reads as 4.5. Slot 16 differs by variant:
    // with Tav the number getter returns the raw 5.0 while the text still says "0.5". Slot 18 is
    // printed in decimal, 0x11 as "17". A bad axis or slot gives 0.0, "---" and the matching
    // refusal text.
    const Case cases[] = {
        {false, 0, 11, 45, 4.5, "4.5", nullptr},
        {false, 3, 9, 123, 12.3, "12.3", nullptr},
        {false, 0, 16, 5, 0.5, "0.5", nullptr},
        {true, 0, 16, 5, 5.0, "0.5", nullptr},
        {false, 15, 4, 628, 628.0, "628", nullptr},
        {false, 0, 18, 0x11, 17.0, "17", nullptr},
        {false, 16, 4, 1, 0.0, "---", kNoAxis},
        {false, -1, 4, 1, 0.0, "---", kNoAxis},
        {false, 0, 31, 1, 0.0, "---", kNoSlot},
        {false, 0, -1, 1, 0.0, "---", kNoSlot},
    };
    for (const Case& c : cases) {
        dev.Spec_Tune.nGain_Spec_ID = c.tav ? 110120 : 110130;
        // The message is cleared for each case, because otherwise the text of an earlier refusal
        // could be taken for this one's.
        jog.sErrMsg.exchange("");
        EXPECT_EQ(jog.Set_User_Panel_Para_Value(c.axis, c.slot, c.stored), !c.err);
        EXPECT_EQ(jog.Set_Drive_Panel_Para_Value(c.axis, c.slot, c.stored), !c.err);
        EXPECT_DOUBLE_EQ(jog.Get_User_Panel_Para_Value(c.axis, c.slot), c.value) << c.slot;
        EXPECT_DOUBLE_EQ(jog.Get_Drive_Panel_Para_Value(c.axis, c.slot), c.value) << c.slot;
        EXPECT_EQ(jog.Get_User_Panel_Para_Value_String(c.axis, c.slot), c.text);
        EXPECT_EQ(jog.Get_Drive_Panel_Para_Value_String(c.axis, c.slot), c.text);
        EXPECT_EQ(jog.Get_Err_Msg(), c.err ? c.err : "") << c.axis << "/" << c.slot;
    }
}

TEST_F(GainModel, BandwidthIsSlot4Over6_28RoundedHalfUpAndTheUDigitComesFromP2_094)
{
    // The values sit on both sides of a rounding step: 622 / 6.28 = 99.04 gives 99, 625 / 6.28 =
    // 99.52 gives 100, 631 / 6.28 = 100.48 stays at 100, and 634 / 6.28 = 100.96 gives 101.
    const std::pair<int32_t, int32_t> cases[] = {{622, 99}, {625, 100}, {631, 100}, {634, 101}, {0, 0}};
    for (auto [p2_004, hz] : cases) {
        jog.Set_User_Panel_Para_Value(2, 4, p2_004);
        jog.Set_Drive_Panel_Para_Value(2, 4, p2_004);
        EXPECT_EQ(jog.Get_User_Panel_Para_Bandwith(2), hz) << p2_004;
        EXPECT_EQ(jog.Get_Drive_Panel_Para_Bandwith(2), hz) << p2_004;
    }
    // Slot 25 holds P2.094, whose U is the top hex digit: 0x1003 gives 1, and the 3 at the bottom
    // must not leak into the result.
    jog.Set_Drive_Panel_Para_Value(0, 25, 0x1003);
    EXPECT_EQ(jog.Get_Drive_Panel_P294U_2_Dim_Control_Type(0), 1);
    for (int axis : {16, -1}) {
        jog.sErrMsg.exchange("");
        EXPECT_EQ(jog.Get_User_Panel_Para_Bandwith(axis), 0);
        EXPECT_EQ(jog.Get_Drive_Panel_P294U_2_Dim_Control_Type(axis), 0);
        EXPECT_FALSE(jog.Set_User_Panel_Para_Enable(axis, 2, false));
        EXPECT_FALSE(jog.Set_Active_Axis(axis));
        EXPECT_EQ(jog.Get_Err_Msg(), kNoAxis);
    }
    // The refused calls above must leave the active axis at its starting value.
    EXPECT_EQ(jog.nActiveAxis.load(), 0);
    EXPECT_TRUE(jog.Set_Active_Axis(15));
    EXPECT_EQ(jog.nActiveAxis.load(), 15);
}

TEST_F(GainModel, CopyTakesTheDrivesGainsAndLeavesModeAndFlagSlots)
{
    for (int s = 0; s < 31; ++s) {
        // The two panels get values that differ in every slot, 500 and up against 0 and down, so
        // each slot shows which panel its value came from.
        jog.Set_Drive_Panel_Para_Value(1, s, 500 + s);
        jog.Set_User_Panel_Para_Value(1, s, -s);
    }
    ASSERT_TRUE(jog.Copy_Paras_From_Drive_To_User_Panel(1));
    // Slots outside this set keep the user's value. Among them are 17 (P2.031), 18 (P2.047) and 25
    // (P2.094), which hold modes and flags rather than gains, so a copy must not overwrite the
    // user's choice there.
    const std::set<int> copied = {0, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 21, 22, 23, 24};
    for (int s = 0; s < 31; ++s)
        EXPECT_EQ(jog.nUserPanel[1][s].load(), copied.count(s) ? 500 + s : -s) << s;
    EXPECT_FALSE(jog.Copy_Paras_From_Drive_To_User_Panel(16));
    EXPECT_EQ(jog.Get_Err_Msg(), kNoAxis);
}

namespace {

struct Offline_Case {
    const char* variant;   // rm, lm, tav
    int bw;
    double jr, rigid;
    bool two_dim;
};

std::string reference_arg(const Offline_Case& c)
{
    std::ostringstream os;
    // Seventeen significant digits carry a double through text unchanged, so the reference
    // computes with the same jr and rigid as the model, 199.99 for instance.
    os.precision(17);
    os << c.variant << "," << c.bw << "," << c.jr << "," << c.rigid << "," << (c.two_dim ? 1 : 0);
    return os.str();
}

} // namespace

TEST_F(GainModel, OfflineProposalMatchesTheNumpyReference)
{
    // Many rows come in neighbouring pairs, such as 24 and 25, 312 and 313 or 1023 and 1024, so
    // that a limit or lookup step moved by one shows up as a mismatch. The order matters too: the
    // rows checked by index at the end of the test refer to positions in this table.
    const Offline_Case cases[] = {
        {"rm", 100, 4.0, 1.0, false}, {"rm", 100, 4.0, 1.0, true},  {"lm", 100, 4.0, 1.0, false},
        {"lm", 100, 4.0, 1.0, true},  {"tav", 100, 4.0, 0.5, false}, {"rm", 24, 4.0, 1.0, false},
        {"rm", 25, 4.0, 1.0, false},  {"rm", 312, 4.0, 1.0, false}, {"rm", 313, 4.0, 1.0, false},
        {"lm", 51, 4.0, 1.0, false},  {"lm", 52, 4.0, 1.0, false},  {"lm", 1, 4.0, 1.0, false},
        {"rm", 1023, 4.0, 1.0, false}, {"rm", 1024, 4.0, 1.0, false}, {"rm", 1300, 4.0, 1.0, false},
        {"tav", 200, 4.0, 0.5, false}, {"tav", 201, 4.0, 0.5, false}, {"tav", 300, 4.0, 0.5, false},
        {"tav", 301, 4.0, 0.5, false}, {"tav", 321, 4.0, 0.5, false}, {"tav", 322, 4.0, 0.5, false},
        {"tav", 114, 4.0, 0.5, false}, {"tav", 115, 4.0, 0.5, false}, {"tav", 14, 4.0, 0.5, false},
        {"tav", 1300, 4.0, 3.0, false}, {"rm", 100, 0.05, 1.0, false}, {"rm", 100, 199.99, 1.0, false},
        {"rm", 100, 2.35, 1.0, false}, {"lm", 1300, 6553.5, 1.0, false}, {"rm", 700, 4.0, 2.5, false},
    };
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(VADOZ_SOURCE_DIR) + "/tests/GainTuning/offline_reference.py"};
    // The reference runs once for the whole table and prints one line per case in argument order,
    // which is what the getline in the loop relies on.
    for (const auto& c : cases) argv.push_back(reference_arg(c));
    const auto ref = testsupport::run_program(argv);
    ASSERT_EQ(ref.exit_code, 0) << ref.describe << ref.err;
    std::istringstream lines(ref.out);

    // This is the column order of the reference's output lines, so it can't be rearranged on this
    // side alone.
    constexpr int kSlotsOut[] = {11, 0, 2, 4, 6, 9, 10, 16, 19};
    for (const auto& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << reference_arg(c);
        dev.Spec_Tune.nGain_Spec_ID = std::string(c.variant) == "tav" ? 110120 : 110130;
        jog.DevInf.nRL = std::string(c.variant) == "lm" ? 2 : 0;
        // The -7 is a marker: the Tav variant must not write slot 19, and the reference prints "-"
        // in that column. If the slot was written, "changed" appears instead and the line no
        // longer matches.
        jog.Set_User_Panel_Para_Value(0, 19, -7);   // left alone by the Tav variant
        ASSERT_TRUE(jog.Set_Offline_Compute_Attributes(0, c.bw, c.jr, c.rigid));
        ASSERT_TRUE(jog.OffLineCompute(0, c.two_dim)) << jog.Get_Err_Msg();
        std::ostringstream got;
        for (int s : kSlotsOut) {
            if (s != 11) got << " ";
            const int32_t v = jog.nUserPanel[0][s].load();
            if (s == 19 && std::string(c.variant) == "tav") got << (v == -7 ? "-" : "changed");
            else got << v;
        }
        EXPECT_EQ(got.str(), line) << reference_arg(c);
        EXPECT_DOUBLE_EQ(jog.dOffline_BW_Rigid[0], c.bw * c.rigid);
        EXPECT_EQ(jog.dOffline_Limit[0], 1023.0);
    }
    // The Part's own figures, so the reference itself is held to them.
    const std::vector<std::string> rows = [&] {
        std::vector<std::string> r;
        std::istringstream all(ref.out);
        for (std::string l; std::getline(all, l);) r.push_back(l);
        return r;
    }();
    // Reading the row by kSlotsOut: slot 11 is the ratio 4.0 in tenths, 40; slot 4 is 100 * 6.28 =
    // 628; slots 0 and 19 are 628 / 4 = 157. With two_dim set, in the next row, slots 2 and 10
    // drop to 0 and the others stay the same.
    EXPECT_EQ(rows[0], "40 157 50 628 100 12 100 12 157");
    EXPECT_EQ(rows[1], "40 157 0 628 100 12 0 12 157");
    EXPECT_EQ(rows[2], "40 157 100 628 100 30 100 30 157");
    EXPECT_EQ(rows[4], "40 157 50 628 50 16 50 15 -");
    // Bandwidth 1300 gives 1300 * 6.28 = 8164 in slot 4 and 8164 / 4 = 2041 in slots 0 and 19,
    // while slots 6 and 10 are held at 1023.
    EXPECT_EQ(rows[14], "40 2041 50 8164 1023 4 1023 4 2041");
}

TEST_F(GainModel, OfflineInputsThatCannotGiveParametersAreRefusedBeforeAnySlotChanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        bool tav;
        int axis, bw;
        double jr, rigid;
        const char* text;
    };
    // Each row is an input with no usable result: a bandwidth of zero or less, a NaN or infinity,
    // or a product too large for the int32 slots. For example 400000000 * 6.28 is about 2.5e9,
    // above 2147483647.
    const Case cases[] = {
        {false, 0, 0, 4.0, 1.0, "Off-line input out of range!"},
        {true, 0, -5, 4.0, 0.5, "Off-line input out of range!"},
        {false, 0, 100, nan, 1.0, "Off-line input out of range!"},
        {false, 0, 100, 4.0, std::numeric_limits<double>::infinity(), "Off-line input out of range!"},
        {false, 0, 100, 3e9, 1.0, "Off-line input out of range!"},
        {false, 0, 400000000, 4.0, 1.0, "Off-line input out of range!"},
        {true, 0, 100, 4.0, -3e9, "Off-line input out of range!"},
    };
    for (const Case& c : cases) {
        dev.Spec_Tune.nGain_Spec_ID = c.tav ? 110120 : 110130;
        // Filling all slots with 9 makes a partly finished computation visible, since every slot
        // must still hold 9 after the refusal.
        for (int s = 0; s < 31; ++s) jog.Set_User_Panel_Para_Value(0, s, 9);
        // The setter accepts these values because it checks the axis but not this range; the
        // refusal comes from OffLineCompute.
        ASSERT_TRUE(jog.Set_Offline_Compute_Attributes(c.axis, c.bw, c.jr, c.rigid));
        EXPECT_FALSE(jog.OffLineCompute(c.axis, false)) << c.bw << " " << c.jr << " " << c.rigid;
        EXPECT_EQ(jog.Get_Err_Msg(), c.text);
        for (int s = 0; s < 31; ++s) EXPECT_EQ(jog.nUserPanel[0][s].load(), 9) << s;
    }
    for (int axis : {16, -1}) {
        int bw = 1;
        double jr = 1, r = 1;
        jog.sErrMsg.exchange("");
        EXPECT_FALSE(jog.Set_Offline_Compute_Attributes(axis, 100, 4.0, 1.0));
        EXPECT_FALSE(jog.Get_Offline_Compute_Attributes(axis, bw, jr, r));
        EXPECT_FALSE(jog.OffLineCompute(axis, false));
        EXPECT_FALSE(jog.OffLineCompute_GTav(axis));
        // A refused getter leaves the caller's variables as they were.
        EXPECT_EQ(bw, 1);
        EXPECT_EQ(jog.Get_Err_Msg(), kNoAxis);
    }
}

// ---------------- the panel close notice ----------------

class PanelNotify : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        // While this scope is held the waits run on the manual clock, so a 20000 tick timeout
        // costs no real time.
        clock_in_use.emplace(clock);
    }
    // The scope ends here, while the clock it refers to still exists.
    void TearDown() override { clock_in_use.reset(); }
    platform::ManualClock clock{100};
    std::optional<testsupport::Clock_Scope> clock_in_use;
};

TEST_F(PanelNotify, TheLatestSignalIsPendingAndTheWaitTakesIt)
{
    struct Case {
        std::vector<int> signals;
        int result;
        uint32_t waited;
    };
    // A new signal replaces the pending one, so {2, 1} gives 1 and {1, 2} gives 2. The value 5
    // names no event, yet it still drops what was pending: {1, 5} waits the full 20000 ticks and
    // returns 3, the timeout result, just as with no signal at all.
    const Case cases[] = {
        {{1}, 1, 0},
        {{0}, 0, 0},
        {{2, 1}, 1, 0},
        {{1, 2}, 2, 0},
        {{5}, 3, 20000},
        {{1, 5}, 3, 20000},
        {{}, 3, 20000},
    };
    GainPanelNotify n;
    for (const Case& c : cases) {
        n.Reset_Events();
        for (int s : c.signals) n.Signal_Event(s);
        const uint32_t t0 = clock.tick_count();
        EXPECT_EQ(n.Wait_Event(), c.result) << c.signals.size();
        EXPECT_EQ(clock.tick_count() - t0, c.waited);
        EXPECT_EQ(n.Wait_Event(), 3) << "the wait took the signal";
    }
}

namespace {
// Signal_Event keeps just the latest signal, so several at once can be set up only by writing the
// flags directly, under the same mutex. Nothing is notified here, so raise has to come before the
// wait.
struct Several_Pending : GainPanelNotify {
    void raise(std::initializer_list<int> signals)
    {
        std::lock_guard lk(m_);
        for (int s : signals) set_[s] = true;
    }
};
} // namespace

TEST_F(PanelNotify, SeveralPendingSignalsGiveTheLowestAndAFailedSetUpGivesFour)
{
    Several_Pending n;
    // The flags are raised in descending order, and the waits still return 0, 1 and 2: the lowest
    // index wins, and each wait clears only the flag it returns.
    n.raise({2, 1, 0});
    EXPECT_EQ(n.Wait_Event(), 0);
    EXPECT_EQ(n.Wait_Event(), 1);
    EXPECT_EQ(n.Wait_Event(), 2);
    n.raise({2, 1});
    EXPECT_EQ(n.Wait_Event(), 1);
    // Signal 2 is still pending at this point, so the timeout that follows proves that the reset
    // dropped it.
    n.Reset_Events();
    EXPECT_EQ(n.Wait_Event(), 3);

    // With the events closed a signal has no effect and the wait returns 4, distinct from the
    // timeout's 3. Create_Events makes the same object usable again.
    n.Close_Events();
    n.Signal_Event(1);
    EXPECT_EQ(n.Wait_Event(), 4);
    n.Create_Events();
    n.Signal_Event(1);
    EXPECT_EQ(n.Wait_Event(), 1);
}
