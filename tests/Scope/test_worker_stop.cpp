// The worker's stop condition: the source channel's samples fed in slot order, the stop
// point nLastPoints samples after the one that met the comparison.
#include "Scope/CSCOPE_WORKER.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

struct Stop_Case {
    std::string name;
    int32_t op;
    double raw;
    int32_t last_points;
    int32_t src;                       // nSrcCH
    int32_t capacity;                  // queue slots of channel 2 (0: no buffer)
    int32_t start_pos;                 // nReadPos before the first call
    std::vector<double> samples;       // pushed into channel 2's queue
    std::vector<int32_t> calls;        // n of each call
    std::vector<bool> answers;         // answer of each call
    int32_t read_pos_after;
    bool met_after;
    int32_t count_after;
};

void fill(CQueue_Short& q, int32_t capacity, int32_t start_pos, const std::vector<double>& samples)
{
    if (capacity <= 0) return;
    ASSERT_TRUE(q.Create_Buffer(capacity));
    // The writer starts where the reader starts, as the decoder and the examination do.
    q.nWrite.store(start_pos);
    for (double v : samples) q.Push(v);
}

TEST(Worker_Stop, SequencesFromTheChannelQueue)
{
    const std::vector<double> seq = {10, 150, 20, 30, 40, 50};
    const std::vector<Stop_Case> cases = {
        // One call of six: met at 150, counts 20, 30, 40 and stops there; 50 left unread.
        {"one_call", 0, 100, 3, 2, 16, 0, seq, {6}, {true}, 5, true, 3},
        // The same one per call; the reached state answers true on.
        {"per_sample", 0, 100, 3, 2, 16, 0, seq, {1, 1, 1, 1, 1, 1}, {false, false, false, false, true, true}, 6,
         true, 3},
        // Equality that never holds exactly never stops.
        {"equal_never", 1, 100.5, 0, 2, 16, 0, seq, {6}, {false}, 6, false, 0},
        {"equal_hits", 1, 20, 1, 2, 16, 0, seq, {6}, {true}, 4, true, 1},
        // nLastPoints 0: the first sample after the triggering one.
        {"last_zero", 0, 100, 0, 2, 16, 0, seq, {6}, {true}, 3, true, 1},
        {"less_equal", 2, 10, 2, 2, 16, 0, seq, {2, 1, 3}, {false, true, true}, 4, true, 2},
        // An unknown comparison never holds.
        {"unknown_op", 3, 0, 0, 2, 16, 0, seq, {6}, {false}, 6, false, 0},
        // A source beyond the channel count, or a negative one, answers false untouched.
        {"src_beyond", 0, 0, 0, 8, 16, 0, seq, {6}, {false}, 0, false, 0},
        {"src_negative", 0, 0, 0, -1, 16, 0, seq, {6}, {false}, 0, false, 0},
        // No new samples: false, nothing read.
        {"n_zero", 0, 0, 0, 2, 16, 0, seq, {0, -3}, {false, false}, 0, false, 0},
        // The read position wraps at the capacity and goes on from slot 0.
        {"wraps", 0, 100, 2, 2, 5, 3, {10, 150, 20, 30}, {4}, {true}, 2, true, 2},
        // A source channel whose queue has no buffer answers false.
        {"no_buffer", 0, 0, 0, 2, 0, 0, {}, {6, 1}, {false, false}, 0, false, 0},
    };
    for (const Stop_Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        fill(*w.Get_CH(2)->DataQue, c.capacity, c.start_pos, c.samples);
        w.StopCond.bEnable = true;
        w.StopCond.nSrcCH = c.src;
        w.StopCond.nOp = c.op;
        w.StopCond.dRawValue = c.raw;
        w.StopCond.nLastPoints = c.last_points;
        w.StopCond.nReadPos = c.start_pos;
        ASSERT_EQ(c.calls.size(), c.answers.size());
        for (size_t k = 0; k < c.calls.size(); ++k) EXPECT_EQ(w.Exam_Stop_Condtion(c.calls[k]), c.answers[k]) << k;
        EXPECT_EQ(w.StopCond.nReadPos, c.read_pos_after);
        EXPECT_EQ(w.StopCond.bMet, c.met_after);
        EXPECT_EQ(w.StopCond.nCount, c.count_after);
        EXPECT_EQ(w.asLastErr, "");
    }
}

TEST(Worker_Stop, DisabledAnswersFalseAndKeepsTheState)
{
    CSCOPE_WORKER w;
    fill(*w.Get_CH(0)->DataQue, 8, 0, {500, 1, 2});
    w.StopCond.bEnable = true;
    w.StopCond.nLastPoints = 1;
    w.StopCond.dRawValue = 100;
    EXPECT_FALSE(w.Exam_Stop_Condtion(1));
    EXPECT_TRUE(w.Exam_Stop_Condtion(1));
    w.StopCond.bEnable = false;
    EXPECT_FALSE(w.Exam_Stop_Condtion(1));
    EXPECT_FALSE(w.StopCond.Examine(0, 1.0));
    EXPECT_TRUE(w.StopCond.bReached);
    EXPECT_EQ(w.StopCond.nReadPos, 2);
    EXPECT_EQ(w.StopCond.nCount, 1);
    w.StopCond.bEnable = true;
    EXPECT_TRUE(w.StopCond.Examine(0, -5.0));
    // Another channel's sample is not examined.
    EXPECT_FALSE(w.StopCond.Examine(1, 1000.0));
}

TEST(Worker_Stop, ReadPositionBeyondAShrunkQueueStartsOver)
{
    CSCOPE_WORKER w;
    fill(*w.Get_CH(0)->DataQue, 4, 0, {1, 200, 3});
    w.StopCond.bEnable = true;
    w.StopCond.nLastPoints = 1;
    w.StopCond.dRawValue = 100;
    w.StopCond.nReadPos = 9;
    EXPECT_TRUE(w.Exam_Stop_Condtion(3));
    EXPECT_EQ(w.StopCond.nReadPos, 3);
}

} // namespace

namespace {

// The page's condition in the source channel's units; a refusal writes nothing.
TEST(Worker_Stop, ConditionUnitsTruncateTowardZeroAndStayWithin32Bits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double value;
        int32_t lasting_ms;
        double period;
        double scaler;
        bool ok;
        double raw;
        int32_t samples;
    } rows[] = {
        {"2.6 at a scale of 0.1", 2.6, 2000, 0.1, 0.1, true, 26, 20000},
        {"a scale of 0 takes the value itself", 2.6, 2000, 0.1, 0.0, true, 2, 20000},
        {"the half is added below 0 as well", -2.6, 2000, 0.1, 0.1, true, -25, 20000},
        {"lasting samples toward zero", 0.0, 7, 2.0, 1.0, true, 0, 3},
        {"the largest 32-bit raw value", 2147483647.0, 1, 1.0, 0.0, true, 2147483647.0, 1},
        {"one beyond it", 2147483648.0, 1, 1.0, 0.0, false, 0, 0},
        {"a sample period of 0", 1.0, 1, 0.0, 1.0, false, 0, 0},
        {"a negative sample period", 1.0, 1, -0.1, 1.0, false, 0, 0},
        {"no sample period", 1.0, 1, nan, 1.0, false, 0, 0},
        {"lasting samples beyond 32 bits", 1.0, 2000000000, 0.05, 1.0, false, 0, 0},
        {"a value that is no number", nan, 1, 1.0, 1.0, false, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        double raw = -1.0;
        int32_t samples = -1;
        EXPECT_EQ(Scope_Stop_Condition_To_Units(r.value, r.lasting_ms, r.period, r.scaler, raw, samples), r.ok);
        EXPECT_EQ(raw, r.ok ? r.raw : -1.0);
        EXPECT_EQ(samples, r.ok ? r.samples : -1);
    }
}

} // namespace
