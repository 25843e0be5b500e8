// The gain and phase margin search through its two exports.
#include "plantsim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Result {
    int32_t status;
    MarginPair m;
};

Result find(const std::vector<BodePoint>& rows)
{
    Result r{0, {-1.0f, -1.0f}};
    r.status = FindGMPM(rows.data(), uint32_t(rows.size()), &r.m);
    // The row-pointer form must agree in every case.
    std::vector<const BodePoint*> ptr;
    for (const auto& row : rows)
        ptr.push_back(&row);
    MarginPair m2{-1.0f, -1.0f};
    const int32_t st2 = FindGMPM_DynamicIO(ptr.data(), uint32_t(rows.size()), &m2);
    EXPECT_EQ(st2, r.status);
    EXPECT_EQ(m2.gain_margin_db, r.m.gain_margin_db);
    EXPECT_EQ(m2.phase_margin_deg, r.m.phase_margin_deg);
    return r;
}

} // namespace

TEST(plantsim_margins, reads_both_margins_at_the_point_after_each_crossing)
{
    struct Case {
        const char* what;
        std::vector<BodePoint> rows;
        int32_t status;
        float gm, pm;
    };
    const Case cases[] = {
        {"gain crossing 800 -> 810 Hz, phase wrap later",
         {{700, 6, -100}, {800, 3, -110}, {810, -2, -120}, {1500, -6, -179}, {1600, -9, 178}, {1700, -12, 170}},
         5, 9.0f, 60.0f},
        {"halves round away from zero",
         {{100, 2, -100}, {200, -1, -129.75f}, {300, -5, -179}, {400, -7.25f, 179}},
         5, 7.3f, 50.3f},
        {"a rising gain crossing counts, only the first of each kind",
         {{10, -3, -30}, {20, 4, -40}, {30, -4, -50}, {40, -6, -179}, {50, -8, 175}, {60, -9, -179}, {70, -12, 176}},
         5, 8.0f, 140.0f},
        {"phase crossing before the gain crossing",
         {{10, 8, -179}, {20, 6, 179}, {30, -1, 150}},
         5, -6.0f, 330.0f},
    };
    for (const Case& c : cases) {
        const Result r = find(c.rows);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_FLOAT_EQ(r.m.gain_margin_db, c.gm) << c.what;
        EXPECT_FLOAT_EQ(r.m.phase_margin_deg, c.pm) << c.what;
    }
}

TEST(plantsim_margins, no_crossing_leaves_the_result_untouched)
{
    const std::vector<std::pair<const char*, std::vector<BodePoint>>> cases = {
        {"gain exactly 0 dB hides the crossing", {{10, 3, -100}, {20, 0, -120}, {30, -3, -179}, {40, -5, 179}}},
        {"no phase wrap", {{10, 3, -100}, {20, -3, -120}, {30, -5, -170}}},
        {"a step below -340 is not a crossing", {{10, 3, 179}, {20, -3, -179}, {30, -5, -170}}},
        {"wrap of exactly 340 is not enough", {{10, 3, -170}, {20, -3, 170}, {30, -5, 160}}},
        {"crossings whose earlier point is at 4000 Hz",
         {{3000, 3, -100}, {3990, 2, -120}, {4000, 1, -179}, {4100, -1, 179}}},
        {"a single row", {{10, -3, -179}}},
    };
    for (const auto& [what, rows] : cases) {
        const Result r = find(rows);
        EXPECT_EQ(r.status, 108) << what;
        EXPECT_EQ(r.m.gain_margin_db, -1.0f) << what;
        EXPECT_EQ(r.m.phase_margin_deg, -1.0f) << what;
    }
    // Just below 4000 Hz both crossings are still seen.
    const Result r = find({{3000, 3, -100}, {3999.5f, 1, -179}, {4100, -1, 179}});
    EXPECT_EQ(r.status, 5);
}

TEST(plantsim_margins, empty_or_missing_tables)
{
    MarginPair m{-1.0f, -1.0f};
    EXPECT_EQ(FindGMPM(nullptr, 0, &m), 108);
    EXPECT_EQ(FindGMPM_DynamicIO(nullptr, 0, &m), 108);
    EXPECT_EQ(m.gain_margin_db, -1.0f);
    testing::internal::CaptureStderr();
    EXPECT_EQ(FindGMPM(nullptr, 3, &m), 105);
    const BodePoint row{10, 1, -100};
    const BodePoint* ptrs[2] = {&row, nullptr};
    EXPECT_EQ(FindGMPM_DynamicIO(ptrs, 2, &m), 105);
    EXPECT_EQ(FindGMPM(&row, 1, nullptr), 105);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("exception occur: ", 0), 0u) << err;
    EXPECT_EQ(m.gain_margin_db, -1.0f);
}
