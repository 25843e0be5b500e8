// The block extremes a channel queue keeps as its samples are written: after every kind of
// write (a file's arrays, single samples around the ring many times, gaps, NaN and infinite
// samples, one append longer than the ring, a cut of the ring followed by more samples, a
// reset, a copy, integer columns whose extremes are kept as they are written, an in-place
// rewrite), the extremes of any run of slots are those of
// reading the run sample by sample, alone or among slots that hold samples, and a run
// holding a NaN, an infinity or a gap sample is never clean.
#include "Scope/Scope_Gap_Points.h"
#include "stream/CQueue_Short.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double wave(int64_t k) { return 1000 * std::sin(double(k) / 37.0) + double((k * 7919) % 300); }

// The run's extremes read sample by sample; clean while every sample is a finite number
// with a non-zero tag.
Scope_Sample_Extent Read_One_By_One(const CQueue_Short& q, int32_t from, int32_t n)
{
    Scope_Sample_Extent e;
    for (int32_t i = from; i < from + n; ++i) {
        const double v = q.pData[i];
        if (!std::isfinite(v) || q.pTag[i] == 0) e.clean = false;
        else e.lo = std::min(e.lo, v), e.hi = std::max(e.hi, v);
    }
    return e;
}

// Every run [from, from + n) of slots, for starts and lengths in steps that cross block
// edges in every way, against a read of the run sample by sample: taken alone, and as a run
// among slots that all hold samples (the whole ring, whose partial blocks at the run's ends
// may then be told by their records).
void Expect_Extents_Of_Every_Run(const CQueue_Short& q, const std::string& what)
{
    int failures = 0;
    for (int32_t from = 0; from < q.nSize && failures < 5; from += 7) {
        for (int32_t n = 1; from + n <= q.nSize && failures < 5; n += n < 140 ? 1 : 61) {
            const Scope_Sample_Extent want = Read_One_By_One(q, from, n);
            for (const bool among : {false, true}) {
                const Scope_Sample_Extent got = among ? q.Extent_Of_Slots(from, n, 0, q.nSize) : q.Extent_Of_Slots(from, n);
                const bool same = got.clean == want.clean && (!want.clean || (got.lo == want.lo && got.hi == want.hi));
                if (!same) {
                    ++failures;
                    ADD_FAILURE() << what << ": slots " << from << " +" << n << (among ? " among the ring's" : "")
                                  << " give " << got.lo << ".." << got.hi << (got.clean ? " clean" : "")
                                  << ", read one by one " << want.lo << ".." << want.hi << (want.clean ? " clean" : "");
                }
            }
        }
    }
}

TEST(QueueExtremes, EveryRunOfSlotsHasTheExtremesOfItsSamplesAfterEveryKindOfWrite)
{
    struct Case {
        const char* what;
        int ring;
        std::function<void(CQueue_Short&)> write;
    };
    const Case cases[] = {
        {"a file's arrays in one append", 5000, [](CQueue_Short& q) {
             std::vector<double> v(4321);
             std::vector<uint8_t> t(v.size(), 1);
             for (size_t k = 0; k < v.size(); ++k) v[k] = wave(int64_t(k));
             q.Push_Array_With_Tags(v.data(), t.data(), int(v.size()));
         }},
        {"single samples around a ring of no whole number of blocks, three times", 1000, [](CQueue_Short& q) {
             for (int k = 0; k < 3333; ++k) q.Push(wave(k));
         }},
        {"gap samples and measured ones, one by one and in runs", 2000, [](CQueue_Short& q) {
             for (int k = 0; k < 700; ++k) q.Push_With_Tag(k % 150 == 3 ? 0 : 1, wave(k));
             q.Push_Fill(0, 5.0, 90);
             q.Push_Generated(900, 1, [](int64_t k) { return wave(k); });
             q.Push_Fill(1, -7.0, 200);
         }},
        {"NaN and infinite samples", 1500, [](CQueue_Short& q) {
             q.Push_Generated(1400, 1, [](int64_t k) { return k == 300 ? kNaN : k == 777 ? kInf : k == 1100 ? -kInf : wave(k); });
         }},
        {"one append longer than the ring", 900, [](CQueue_Short& q) {
             for (int k = 0; k < 250; ++k) q.Push(-1e6);
             q.Push_Generated(2500, 1, [](int64_t k) { return wave(k); });
         }},
        {"a cut of the ring, then more samples from the middle of a block", 1200, [](CQueue_Short& q) {
             q.Push_Generated(1200, 1, [](int64_t k) { return wave(k); });
             ASSERT_TRUE(q.Sew_Data_Queue(100, 333));
             for (int k = 0; k < 50; ++k) q.Push(5e5 + k);
             q.Push_Generated(170, 1, [](int64_t k) { return -5e5 - double(k); });
         }},
        {"a reset, then fewer samples than before", 800, [](CQueue_Short& q) {
             q.Push_Generated(800, 1, [](int64_t k) { return 1e7 - double(k); });
             q.Reset();
             for (int k = 0; k < 300; ++k) q.Push(wave(k));
         }},
        {"a copy of a wrapped queue", 1000, [](CQueue_Short& q) {
             CQueue_Short src;
             ASSERT_TRUE(src.Create_Buffer(1000));
             for (int k = 0; k < 1777; ++k) src.Push_With_Tag(k % 400 == 9 ? 0 : 1, wave(k));
             q.Assign(src);
         }},
        // Rising and falling runs put a block's highest or lowest sample at its last slot.
        {"integer columns written with their extremes: from a block's middle, around the ring, after a cut", 1000,
         [](CQueue_Short& q) {
             q.Push_Finite_Generated(37, 1, [](int64_t k) { return -3.0 * double(k); });
             q.Push_Finite_Generated(300, 1, [](int64_t k) { return 5.0 * double(k); });
             q.Push_Finite_Generated(1500, 1, [](int64_t k) { return 20000 - 3.0 * double(k); });
             q.Push_Finite_Generated(90, 0, [](int64_t) { return 7.0; });
             q.Push_Finite_Generated(450, 1, [](int64_t k) { return double((k * 7919) % 1009 - 500) + double(k); });
             ASSERT_TRUE(q.Sew_Data_Queue(100, 333));
             q.Push_Finite_Generated(200, 1, [](int64_t k) { return -40000 + double(k); });
         }},
        {"appends with the upkeep turned off, then on again", 700, [](CQueue_Short& q) {
             q.Push_Generated(500, 1, [](int64_t k) { return wave(k); });
             q.Keep_Extremes(false);
             q.Push_Finite_Generated(400, 1, [](int64_t k) { return 3000.0 + double(k); });
             for (int k = 0; k < 100; ++k) q.Push(-3000.0 - k);
             q.Keep_Extremes(true);
         }},
        {"the samples rewritten in place (differences)", 1000, [](CQueue_Short& q) {
             q.Push_Generated(1000, 1, [](int64_t k) { return double(k * k % 977); });
             ASSERT_TRUE(Scope_Forward_Differences(q));
         }},
    };
    for (const Case& c : cases) {
        CQueue_Short q;
        ASSERT_TRUE(q.Create_Buffer(c.ring)) << c.what;
        c.write(q);
        Expect_Extents_Of_Every_Run(q, c.what);
    }
}

TEST(QueueExtremes, ARunWithANaNAnInfinityOrAGapIsNotClean)
{
    struct Case { const char* what; double value; uint8_t tag; bool clean; };
    const Case cases[] = {
        {"a measured sample", 12.5, 1, true}, {"a NaN", kNaN, 1, false}, {"an infinity", kInf, 1, false},
        {"a negative infinity", -kInf, 1, false}, {"a gap sample", 12.5, 0, false}, {"the largest double", 1.7e308, 1, true},
    };
    for (const Case& c : cases) {
        CQueue_Short q;
        ASSERT_TRUE(q.Create_Buffer(640));
        for (int k = 0; k < 640; ++k) q.Push_With_Tag(k == 333 ? c.tag : 1, k == 333 ? c.value : wave(k));
        // Runs of whole blocks only, of whole blocks with partial ends (alone and among the
        // ring's samples), and of one block.
        for (const auto& [from, n] : {std::pair{0, 640}, std::pair{5, 600}, std::pair{320, 64}, std::pair{330, 5}}) {
            for (const bool among : {false, true}) {
                const Scope_Sample_Extent e = among ? q.Extent_Of_Slots(from, n, 0, 640) : q.Extent_Of_Slots(from, n);
                EXPECT_EQ(e.clean, c.clean) << c.what << " in slots " << from << " +" << n << (among ? " among" : "");
                if (c.value > 1e300) {
                    EXPECT_EQ(e.hi, c.value) << c.what;
                }
            }
        }
        // The sample in the partial block at a run's start or end, the rest of the run clean.
        for (const auto& [from, n] : {std::pair{330, 200}, std::pair{100, 236}}) {
            const Scope_Sample_Extent e = q.Extent_Of_Slots(from, n, 0, 640);
            EXPECT_EQ(e.clean, c.clean) << c.what << " at an end of slots " << from << " +" << n;
            if (c.value > 1e300) {
                EXPECT_EQ(e.hi, c.value) << c.what;
            }
        }
    }
}

} // namespace
