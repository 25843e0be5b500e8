// The capture aligner on two capture controllers: which channels it takes for the command
// and feedback positions, where the commanded motion starts, and the common cut of both
// captures.
#include "Scope/Scope_xy_chart_sew.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "device/Device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One channel slot of a test capture.
struct Ch {
    int32_t code = 7;
    bool is32 = true;
    bool used = true;
};

// Sets up w with one item per entry of chs, each with period_ms and n samples of
// value_at(slot, i) in a queue of n + 10 slots (so a read past the samples stays inside
// the buffer only for small overruns).
void make_capture(CSCOPE_WORKER& w, const std::vector<Ch>& chs, int n,
                  const std::function<double(int, int)>& value_at, double period_ms = 1.0)
{
    ASSERT_TRUE(w.InitCH(int16_t(chs.size())));
    for (size_t s = 0; s < chs.size(); ++s) {
        CSCP_CHITEM_II& ch = *w.Get_CH(int(s));
        ch.Set_MonCmd(chs[s].code);
        ch.Set_32bit(chs[s].is32);
        ch.Used = chs[s].used;
        ch.Show = true;
        ch.dHZ_Tms = period_ms;
        ASSERT_TRUE(ch.DataQue->Create_Buffer(n + 10));
        for (int i = 0; i < n; ++i) ch.DataQue->Push(value_at(int(s), i));
    }
}

// A commanded position that holds still until sample `move` and then climbs by 1 each
// sample; every other channel counts 1000 * slot + index.
std::function<double(int, int)> motion_from(int move, int cmd_slot = 0)
{
    return [=](int s, int i) {
        if (s == cmd_slot) return i < move ? 5.0 : 5.0 + (i - move + 1);
        return 1000.0 * s + i;
    };
}

int count(CSCOPE_WORKER& w, int slot) { return w.Get_CH(slot)->DataQue->nCount.load(); }
double sample(CSCOPE_WORKER& w, int slot, int i) { return w.Get_CH(slot)->DataQue->Seek(i); }

const std::vector<Ch> plain_pair = {{1}, {0}};

} // namespace

TEST(Scope_XY_Chart_Sew, FindsTheFirstPositionChannelsAndShowsOnlyPositions)
{
    struct Case {
        std::string name;
        std::vector<Ch> chs;
        bool ok;
        int32_t cmd, fdb;
        std::vector<bool> shown;   // per slot after the search
    };
    const Case cases[] = {
        {"two command channels", {{7}, {0}, {1}, {7, true, false}, {7, false}, {1}, {0}},
         true, 2, 1, {false, true, true, true, true, true, true}},
        {"16-bit and unused ones are skipped", {{1, false}, {0, true, false}, {0}, {1}},
         true, 3, 2, {true, true, true, true}},
        {"no feedback position", {{1}, {0, false}, {5}}, false, 0, -1, {true, true, false}},
        {"no command position", {{0}, {1, true, false}}, false, -1, 0, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w1, w2;
        make_capture(w1, c.chs, 20, motion_from(3));
        make_capture(w2, plain_pair, 20, motion_from(3));
        CScope_XY_Chart_Sew sew;
        sew.Set_Sources(&w1, &w2);
        EXPECT_EQ(sew.Find_PUU_CHs(), c.ok);
        EXPECT_EQ(sew.Src[0].CH_CmdPUU_Idx, c.cmd);
        EXPECT_EQ(sew.Src[0].CH_FdbPUU_Idx, c.fdb);
        for (size_t s = 0; s < c.shown.size(); ++s) EXPECT_EQ(w1.Get_CH(int(s))->Show, c.shown[s]) << "slot " << s;
    }
    // Without a second capture the pair fails after the first was searched.
    CSCOPE_WORKER w1;
    make_capture(w1, plain_pair, 20, motion_from(3));
    CScope_XY_Chart_Sew sew;
    sew.Set_Sources(&w1, nullptr);
    EXPECT_FALSE(sew.Find_PUU_CHs());
    EXPECT_EQ(sew.Src[0].CH_CmdPUU_Idx, 0);
}

TEST(Scope_XY_Chart_Sew, BaseStartComesFromTheSamplePeriod)
{
    struct Case {
        std::string name;
        int32_t source, ms;
        double period;
        bool ok;
        int32_t base_start;   // of the source asked for (source 0 for a refused index)
    };
    const Case cases[] = {
        {"ms at 0.1 ms", 1, 15, 0.1, true, 150},
        {"toward zero", 0, 7, 2.0, true, 3},
        {"negative start", 0, -7, 1.0, true, -7},
        {"zero period", 0, 15, 0.0, false, 42},
        {"negative period", 1, 15, -1.0, false, 42},
        {"source 2", 2, 15, 1.0, false, 42},
        {"source -1", -1, 15, 1.0, false, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w1, w2;
        make_capture(w1, plain_pair, 20, motion_from(3), c.period);
        make_capture(w2, plain_pair, 20, motion_from(3), c.period);
        CScope_XY_Chart_Sew sew;
        sew.Set_Sources(&w1, &w2);
        sew.Src[0].base_start = sew.Src[1].base_start = 42;
        EXPECT_EQ(sew.Set_Base_Start(c.source, c.ms), c.ok);
        const int32_t asked = c.source == 1 ? 1 : 0;
        EXPECT_EQ(sew.Src[asked].base_start, c.base_start);
        EXPECT_EQ(sew.Src[1 - asked].base_start, 42);
    }
    // A capture without channels has no period to take.
    CSCOPE_WORKER empty, w2;
    ASSERT_TRUE(empty.Free_CH());
    CScope_XY_Chart_Sew sew;
    sew.Set_Sources(&empty, &w2);
    sew.Src[0].base_start = 42;
    EXPECT_FALSE(sew.Set_Base_Start(0, 10));
    EXPECT_EQ(sew.Src[0].base_start, 42);
}

TEST(Scope_XY_Chart_Sew, AlignmentIsTheFirstSampleThatLeavesTheStartValue)
{
    struct Case {
        std::string name;
        int n, move;   // samples; the command moves from sample `move` (beyond n: never)
        int32_t start;
        bool ok;
        int32_t base_start, found;
    };
    const Case cases[] = {
        {"motion at 100", 1000, 100, 0, true, 0, 100},
        {"negative start searches from 0", 1000, 100, -30, true, 0, 100},
        {"start inside the motion", 1000, 100, 500, true, 500, 501},
        {"constant command", 1000, 5000, 0, false, 0, -1},
        {"motion at the last sample", 1000, 999, 998, true, 998, 999},
        {"start at the last sample", 1000, 100, 999, false, 999, -1},
        // Far past the queue's buffer: the search must not read there.
        {"start beyond the capture", 1000, 100, 5000, false, 5000, -1},
        {"empty capture", 0, 100, 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w1, w2;
        make_capture(w1, plain_pair, c.n, motion_from(c.move));
        make_capture(w2, plain_pair, 20, motion_from(3));
        CScope_XY_Chart_Sew sew;
        sew.Set_Sources(&w1, &w2);
        ASSERT_TRUE(sew.Find_PUU_CHs());
        EXPECT_EQ(sew.Find_Align_Pos_Of_Source(0, c.start), c.ok);
        EXPECT_EQ(sew.Src[0].base_start, c.base_start);
        EXPECT_EQ(sew.Src[0].found_start, c.found);
    }
    // Before the channels are known there is nothing to search.
    CSCOPE_WORKER w1, w2;
    make_capture(w1, plain_pair, 20, motion_from(3));
    CScope_XY_Chart_Sew sew;
    sew.Set_Sources(&w1, &w2);
    EXPECT_FALSE(sew.Find_Align_Pos_Of_Source(0, 0));
    EXPECT_EQ(sew.Src[0].found_start, -1);
}

TEST(Scope_XY_Chart_Sew, SewCutsBothCapturesToTheCommonLength)
{
    struct Case {
        std::string name;
        int n1, move1, n2, move2;
        int32_t kept1, kept2;
    };
    const Case cases[] = {
        {"1000 at 100 and 800 at 50", 1000, 100, 800, 50, 750, 750},
        {"first one shorter after its alignment", 300, 250, 800, 50, 50, 50},
        // A queue asked to keep from its last sample on empties itself.
        {"alignment at the last sample", 1000, 999, 800, 50, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w1, w2;
        // File 2 has its positions on other slots, with a third channel to be cut alike.
        make_capture(w1, plain_pair, c.n1, motion_from(c.move1));
        make_capture(w2, {{7}, {0}, {1}}, c.n2, motion_from(c.move2, 2));
        CScope_XY_Chart_Sew sew;
        sew.Set_Sources(&w1, &w2);
        ASSERT_TRUE(sew.Set_Base_Start(0, 0));
        ASSERT_TRUE(sew.Set_Base_Start(1, 0));
        ASSERT_TRUE(sew.Sew());
        EXPECT_EQ(sew.Src[0].found_start, 0);
        EXPECT_EQ(sew.Src[1].found_start, 0);
        for (int s = 0; s < 2; ++s) EXPECT_EQ(count(w1, s), c.kept1) << "file 1 slot " << s;
        for (int s = 0; s < 3; ++s) EXPECT_EQ(count(w2, s), c.kept2) << "file 2 slot " << s;
        // Sample 0 of every channel is its capture's alignment sample.
        if (c.kept1 > 0) {
            EXPECT_EQ(sample(w1, 0, 0), 6.0);
            EXPECT_EQ(sample(w1, 1, 0), 1000.0 + c.move1);
            EXPECT_EQ(sample(w1, 1, c.kept1 - 1), 1000.0 + c.move1 + c.kept1 - 1);
        }
        if (c.kept2 > 0) {
            EXPECT_EQ(sample(w2, 2, 0), 6.0);
            EXPECT_EQ(sample(w2, 0, 0), double(c.move2));
            EXPECT_EQ(sample(w2, 1, c.kept2 - 1), 1000.0 + c.move2 + c.kept2 - 1);
        }
    }
}

TEST(Scope_XY_Chart_Sew, SewStartsFromEachBaseStartAndCutsNothingOnFailure)
{
    // The command of file 1 moves at 10 and again at 400; a base start of 300 ms at
    // 1 ms aligns on the second motion.
    auto two_moves = [](int s, int i) {
        if (s == 0) return i < 10 ? 0.0 : i < 400 ? 1.0 : 2.0;
        return double(i);
    };
    CSCOPE_WORKER w1, w2;
    make_capture(w1, plain_pair, 1000, two_moves);
    make_capture(w2, plain_pair, 1000, motion_from(100));
    CScope_XY_Chart_Sew sew;
    sew.Set_Sources(&w1, &w2);
    ASSERT_TRUE(sew.Set_Base_Start(0, 300));
    ASSERT_TRUE(sew.Set_Base_Start(1, 0));
    ASSERT_TRUE(sew.Sew());
    EXPECT_EQ(count(w1, 0), 600);
    EXPECT_EQ(sample(w1, 1, 0), 400.0);
    EXPECT_EQ(count(w2, 0), 600);

    // File 2 never moves: neither capture is cut.
    CSCOPE_WORKER a, b;
    make_capture(a, plain_pair, 1000, motion_from(100));
    make_capture(b, plain_pair, 1000, motion_from(5000));
    CScope_XY_Chart_Sew still;
    still.Set_Sources(&a, &b);
    still.Src[0].base_start = still.Src[1].base_start = 0;
    EXPECT_FALSE(still.Sew());
    EXPECT_EQ(count(a, 0), 1000);
    EXPECT_EQ(count(b, 1), 1000);
}

TEST(Scope_XY_Chart_Sew, NeitherCaptureIsCutWhileEitherRuns)
{
    // File 2's device streams a capture; file 1 alone could be cut, but then the pair
    // would no longer line up.
    Device dev;
    ASSERT_TRUE(dev.CreateComm(COM_TYPE_HLLT));
    dev.Get_Comm()->Set_Scope_Run(1);
    CSCOPE_WORKER w1, w2;
    make_capture(w1, plain_pair, 1000, motion_from(100));
    make_capture(w2, plain_pair, 800, motion_from(50));
    w2.pDevice = &dev;
    CScope_XY_Chart_Sew sew;
    sew.Set_Sources(&w1, &w2);
    sew.Src[0].base_start = sew.Src[1].base_start = 0;
    EXPECT_FALSE(sew.Sew());
    EXPECT_EQ(count(w1, 0), 1000);
    EXPECT_EQ(count(w2, 0), 800);
    dev.Get_Comm()->Set_Scope_Run(0);
    EXPECT_TRUE(sew.Sew());
    EXPECT_EQ(count(w1, 0), 750);
    EXPECT_EQ(count(w2, 0), 750);
    w2.pDevice = nullptr;
}
