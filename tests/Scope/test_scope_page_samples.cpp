// What the scope pages read from a capture's queues without a window: the gap page's
// patch-point list, view walk and forward differences (in sample order on a wrapped ring,
// never outside the held samples), and the low-rate timer's reading of a 65-byte frame.
#include "Scope/Scope_Gap_Points.h"
#include "Scope/TLowScopeThread.h"
#include "stream/CQueue_Short.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A ring of capacity cap holding the values pushed in order (the oldest dropped when
// more are pushed than it holds), with tags.
std::unique_ptr<CQueue_Short> ring(int cap, const std::vector<double>& values, const std::vector<uint8_t>& tags = {})
{
    auto q = std::make_unique<CQueue_Short>();
    EXPECT_TRUE(q->Create_Buffer(cap));
    for (size_t i = 0; i < values.size(); ++i) q->Push_With_Tag(i < tags.size() ? tags[i] : 1, values[i]);
    return q;
}

std::vector<double> held(const CQueue_Short& q)
{
    std::vector<double> out;
    for (int i = 0; i < q.nCount.load(); ++i) {
        double v = 0;
        uint8_t t = 0;
        q.Get_At(i, v, t);
        out.push_back(v);
    }
    return out;
}

TEST(ScopeGapPoints, ForwardDifferencesTakeTheSamplesInOrderWhereverTheRingStarts)
{
    struct Case {
        const char* what;
        int cap;
        std::vector<double> pushed;
        bool changed;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"1, 4, 9", 8, {1, 4, 9}, true, {3, 5, 5}},
        // Capacity 3 after five pushes: the ring holds 1, 4, 9 starting at slot 2.
        {"wrapped ring", 3, {100, 200, 1, 4, 9}, true, {3, 5, 5}},
        {"two samples", 4, {2, -3}, true, {-5, -5}},
        {"one sample", 4, {7}, false, {7}},
        {"empty", 4, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto q = ring(c.cap, c.pushed);
        const int write = q->nWrite.load();
        EXPECT_EQ(Scope_Forward_Differences(*q), c.changed);
        EXPECT_EQ(held(*q), c.want);
        EXPECT_EQ(q->nWrite.load(), write);
    }
}

TEST(ScopeGapPoints, PatchPointsAreListedInSampleOrderAndOnlyFromHeldSamples)
{
    // Tags 0 mark filled-in points; on a wrapped ring their positions count from the oldest.
    auto q = ring(4, {9, 9, 10, 11, 12, 13}, {1, 0, 1, 0, 1, 0});
    EXPECT_EQ(Scope_Patch_Point_Lines(*q, 2, 0.5),
              (std::vector<std::string>{"ScpInf->CH2 pos=1 Time=0.5 is Inter point",
                                        "ScpInf->CH2 pos=3 Time=1.5 is Inter point"}));
    EXPECT_TRUE(Scope_Patch_Point_Lines(*ring(8, {1, 2, 3}), 1, 0.1).empty());
    // A ring never filled lists nothing, even though its unwritten tags are zero.
    EXPECT_TRUE(Scope_Patch_Point_Lines(*ring(8, {}), 1, 0.1).empty());
}

TEST(ScopeGapPoints, TheViewWalkIsClippedToTheHeldSamples)
{
    auto q = ring(16, {1.9, -2.7, 3}, {1, 0, 1});
    // A view end at the capacity while three samples are held.
    EXPECT_EQ(Scope_View_Point_Lines(*q, 1, -4, 16),
              (std::vector<std::string>{"ScpInf->CH1, Pos=0 V=1, B=1", "ScpInf->CH1, Pos=1 V=-2, B=0",
                                        "ScpInf->CH1, Pos=2 V=3, B=1"}));
    EXPECT_TRUE(Scope_View_Point_Lines(*q, 1, 5, 9).empty());
}

// A frame whose set s, byte b holds 16 * s + b (the label byte 0xEE), so a value tells the
// place it was read from.
std::vector<uint8_t> numbered_frame()
{
    std::vector<uint8_t> f(LOW_SCOPE_FRAME_SIZE);
    f[0] = 0xEE;
    for (int s = 0; s < LOW_SCOPE_SETS; ++s)
        for (int b = 0; b < 8; ++b) f[size_t(1 + 8 * s + b)] = uint8_t(16 * s + b);
    return f;
}

double le16(int s, int b) { return double(int16_t(uint16_t((16 * s + b) | (16 * s + b + 1) << 8))); }

TEST(ScopeLowFrame, TheTimerReadsEachChannelSignedAtItsPlace)
{
    std::vector<uint8_t> f = numbered_frame();
    // Set 7 of channel 0 negative as 16 bits.
    f[1 + 8 * 7 + 1] = 0xFF;
    struct Case {
        const char* what;
        bool used[4];
        bool b32[4];
    };
    const Case cases[] = {
        {"all 16-bit", {true, true, true, true}, {false, false, false, false}},
        {"channels 2 and 3 only", {false, true, true, false}, {false, false, false, false}},
        {"32-bit flags everywhere", {true, true, true, true}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double out[32] = {};
        const int n = TLowScopeThread::Unpack_Timer_Frame(f.data(), f.size(), c.used, c.b32, out);
        std::vector<double> want;
        for (int s = 0; s < 8; ++s)
            for (int ch = 0; ch < 4; ++ch) {
                if (!c.used[ch]) continue;
                const int b = TLowScopeThread::Place_Of(ch);
                const uint8_t* p = f.data() + 1 + 8 * s + b;
                if (c.b32[ch] && ch < 2) {
                    int32_t v;
                    std::memcpy(&v, p, 4);   // the test machine is little-endian, as the frame
                    want.push_back(double(v));
                } else {
                    want.push_back(double(int16_t(uint16_t(p[0] | p[1] << 8))));
                }
            }
        ASSERT_EQ(n, int(want.size()));
        EXPECT_EQ(std::vector<double>(out, out + n), want);
    }
    // Channel 2 at set bytes 4 and 5, channel 3 at bytes 2 and 3; 16-bit values signed.
    double out[32] = {};
    const bool used[4] = {false, true, true, false}, b32[4] = {};
    ASSERT_EQ(TLowScopeThread::Unpack_Timer_Frame(f.data(), f.size(), used, b32, out), 16);
    EXPECT_EQ(out[0], le16(0, 4));
    EXPECT_EQ(out[1], le16(0, 2));
    const bool ch1[4] = {true, false, false, false};
    ASSERT_EQ(TLowScopeThread::Unpack_Timer_Frame(f.data(), f.size(), ch1, b32, out), 8);
    EXPECT_EQ(out[7], -144.0);   // 0xFF70
    // FF FF is -1 to the timer (the thread reads it as 65535).
    std::vector<uint8_t> ff(LOW_SCOPE_FRAME_SIZE, 0xFF);
    ASSERT_EQ(TLowScopeThread::Unpack_Timer_Frame(ff.data(), ff.size(), ch1, b32, out), 8);
    EXPECT_EQ(out[0], -1.0);
    EXPECT_EQ(TLowScopeThread::Sample_Of(ff.data(), 0, 0, false), 65535.0);
    // Not a frame: nothing read.
    EXPECT_EQ(TLowScopeThread::Unpack_Timer_Frame(f.data(), f.size() - 1, ch1, b32, out), -1);
}

} // namespace
