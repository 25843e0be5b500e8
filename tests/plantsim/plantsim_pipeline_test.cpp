// The time-series-to-plant pipeline through its export.
#include "plantsim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Outcome {
    int32_t status;
    std::vector<PlantResponseRow> rows;
};

// Samples given as (x, y) pairs; every result row starts as a sentinel so a row left unwritten shows.
Outcome run(const std::vector<SampleRow>& samples, std::vector<int32_t> values, uint32_t fs, uint32_t mode,
        uint32_t drive_type = 0)
{
    std::vector<SampleRow> in = samples;
    std::vector<SampleRow*> in_ptr;
    for (auto& s : in)
        in_ptr.push_back(&s);
    Outcome r;
    r.rows.assign(samples.size(), PlantResponseRow{-1, -1, -1, -1, -1});
    std::vector<PlantResponseRow*> out_ptr;
    for (auto& row : r.rows)
        out_ptr.push_back(&row);
    values.resize(27, 0);
    const PipelineInfo info{fs, uint32_t(samples.size()), drive_type, mode};
    r.status = Timeseries_To_Sys_Plant_Pipeline_DynamicIO(in_ptr.data(), values.data(), &info, out_ptr.data());
    return r;
}

std::vector<SampleRow> same_channels(int n)
{
    std::vector<SampleRow> s;
    for (int i = 0; i < n; ++i) {
        const int32_t v = int32_t(300000 * std::sin(0.7 * i) + 200000 * std::cos(2.3 * i) + 1000 * (i % 5) + 17);
        s.push_back({v, v});
    }
    return s;
}

// Drive values of mode 1 with every notch off and the plain feedback low-pass.
std::vector<int32_t> mode1_values()
{
    std::vector<int32_t> v(27, 0);
    v[3] = 200;   // speed_gain
    v[4] = 20;    // speed_filter
    v[6] = 50;    // speed_int_gain
    v[7] = 3;     // speed_fb_gain
    v[8] = 100;   // torque_filter
    v[9] = 20;    // inertia_ratio
    v[10] = 500;  // torque_constant
    v[11] = 1000; // motor_inertia
    v[12] = 1000; // notch1_freq, depth 0
    v[14] = 5;
    return v;
}

} // namespace

TEST(plantsim_pipeline, frequency_axis_runs_past_nyquist)
{
    const Outcome r = run(same_channels(8), {0, 0, 0, 100, 0}, 8000, 2);
    ASSERT_EQ(r.status, 6);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(r.rows[k].frequency, 1000.0f * float(k));
}

TEST(plantsim_pipeline, measured_response_of_identical_channels)
{
    // Mode 2 with the feedback low-pass: P = M / Lp, so P * Lp recovers M. Compare the two scalings
    // of the second channel instead: their plants must differ by exactly the scaling ratio.
    const std::vector<SampleRow> s = same_channels(64);
    const Outcome m2 = run(s, {0, 0, 0, 100, 20}, 16000, 2, 0);
    const Outcome m2d = run(s, {0, 0, 0, 100, 20}, 16000, 2, 2);
    ASSERT_EQ(m2.status, 6);
    ASSERT_EQ(m2d.status, 6);
    for (int k = 1; k < 64; ++k) {
        EXPECT_NEAR(m2d.rows[k].real / m2.rows[k].real, 0.01, 1e-5) << k;
        EXPECT_NEAR(m2.rows[k].gain_db - m2d.rows[k].gain_db, 40.0, 1e-3) << k;
    }
    // At 0 Hz the feedback low-pass is 1: the plant is H itself, 0.25 in mode 2 (channel scaled by 2^21).
    EXPECT_NEAR(m2.rows[0].real, 0.25, 1e-6);
    EXPECT_NEAR(m2.rows[0].imag, 0.0, 1e-6);
    EXPECT_NEAR(m2d.rows[0].real, 0.0025, 1e-8);
}

TEST(plantsim_pipeline, zero_excitation_bin_is_written_as_zero)
{
    // x alternates (+1, -1): X is zero everywhere except at n/2, while y is not.
    std::vector<SampleRow> s;
    for (int i = 0; i < 16; ++i)
        s.push_back({i % 2 ? -(1 << 19) : (1 << 19), (i * 7919) % 1000 * 1000});
    const Outcome r = run(s, {0, 0, 0, 100, 20}, 16000, 2);
    EXPECT_EQ(r.status, 205);
    EXPECT_EQ(r.rows[3].gain_db, 0.0f);
    EXPECT_EQ(r.rows[3].frequency, 3000.0f); // the frequency cell keeps its value
    EXPECT_TRUE(std::isfinite(r.rows[8].gain_db));
    EXPECT_NE(r.rows[8].gain_db, 0.0f);
}

TEST(plantsim_pipeline, failures_return_109)
{
    const std::vector<SampleRow> s = same_channels(16);
    {   // An unknown mode: both stages fail and the caller's rows hold zeros.
        const Outcome r = run(s, mode1_values(), 16000, 3);
        EXPECT_EQ(r.status, 109);
        for (const auto& row : r.rows)
            EXPECT_TRUE(row.frequency == 0 && row.gain_db == 0 && row.phase_deg == 0 && row.real == 0 && row.imag == 0);
    }
    {   // The high half of the mode word is ignored.
        const Outcome r = run(s, {0, 0, 0, 100, 20}, 16000, 0x10002);
        EXPECT_EQ(r.status, 6);
    }
    testing::internal::CaptureStderr();
    {   // Nothing to transform: nothing written.
        std::vector<int32_t> v = mode1_values();
        const PipelineInfo info{16000, 0, 0, 1};
        PlantResponseRow row{-1, -1, -1, -1, -1};
        PlantResponseRow* out = &row;
        SampleRow sr{1, 1};
        SampleRow* in = &sr;
        EXPECT_EQ(Timeseries_To_Sys_Plant_Pipeline_DynamicIO(&in, v.data(), &info, &out), 109);
        EXPECT_EQ(row.frequency, -1.0f);
        const PipelineInfo one{16000, 1, 0, 1};
        EXPECT_EQ(Timeseries_To_Sys_Plant_Pipeline_DynamicIO(&in, v.data(), nullptr, &out), 109);
        EXPECT_EQ(Timeseries_To_Sys_Plant_Pipeline_DynamicIO(nullptr, v.data(), &one, &out), 109);
        EXPECT_EQ(Timeseries_To_Sys_Plant_Pipeline_DynamicIO(&in, nullptr, &one, &out), 109);
        EXPECT_EQ(row.frequency, -1.0f);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("exception occur: ", 0), 0u) << err;
}

TEST(plantsim_pipeline, mode2_feedback_structures)
{
    const std::vector<SampleRow> s = same_channels(32);
    // The estimator of 0x1000 does not use speed_filter; the low-pass (0 and 0x3000) does.
    const Outcome est_a = run(s, {0x1000, 40, 500, 100, 20}, 16000, 2);
    const Outcome est_b = run(s, {0x1000, 40, 500, 100, 90}, 16000, 2);
    const Outcome est_c = run(s, {0x1000, 80, 500, 100, 20}, 16000, 2);
    const Outcome lp_a = run(s, {0x3000, 40, 500, 100, 20}, 16000, 2);
    const Outcome lp_b = run(s, {0x0000, 0, 0, 100, 20}, 16000, 2);
    const Outcome lp_c = run(s, {0x0000, 0, 0, 100, 90}, 16000, 2);
    for (int k = 1; k < 32; ++k) {
        EXPECT_EQ(est_a.rows[k].real, est_b.rows[k].real) << k;
        EXPECT_EQ(lp_a.rows[k].real, lp_b.rows[k].real) << k;
    }
    EXPECT_NE(est_a.rows[5].real, est_c.rows[5].real);
    EXPECT_NE(lp_b.rows[5].real, lp_c.rows[5].real);
    EXPECT_NE(est_a.rows[5].real, lp_a.rows[5].real);
}

TEST(plantsim_pipeline, mode1_drive_chain)
{
    const std::vector<SampleRow> s = same_channels(32);
    std::vector<int32_t> v = mode1_values();
    const Outcome base = run(s, v, 16000, 1);
    // The speed integrator is infinite at 0 Hz, so that bin of a full spectrum is always written
    // as 0 and reported; every other bin is computed.
    ASSERT_EQ(base.status, 205);
    EXPECT_EQ(base.rows[0].gain_db, 0.0f);
    for (int k = 1; k < 32; ++k)
        ASSERT_TRUE(base.rows[k].gain_db != 0.0f && std::isfinite(base.rows[k].gain_db)) << k;

    {   // Notches with depth 0 are exactly neutral, whatever their frequency and width.
        std::vector<int32_t> w = v;
        w[12] = 3000;
        w[15] = 500;
        w[26] = 9;
        const Outcome r = run(s, w, 16000, 1);
        for (int k = 0; k < 32; ++k)
            ASSERT_EQ(base.rows[k].real, r.rows[k].real) << k;
        w[13] = 10;
        const Outcome deep = run(s, w, 16000, 1);
        EXPECT_NE(base.rows[10].real, deep.rows[10].real);
    }
    {   // With position structure bits set, speed_fb_gain has no effect.
        std::vector<int32_t> a = v, b = v;
        a[5] = b[5] = 0x2000;
        b[7] = 50;
        const Outcome ra = run(s, a, 16000, 1), rb = run(s, b, 16000, 1);
        for (int k = 0; k < 32; ++k)
            ASSERT_EQ(ra.rows[k].real, rb.rows[k].real) << k;
        std::vector<int32_t> c = v;
        c[7] = 50;
        EXPECT_NE(run(s, c, 16000, 1).rows[4].real, base.rows[4].real);
    }
    {   // No motor inertia: JK is 0 and every gain is -inf, written as 0.
        std::vector<int32_t> w = v;
        w[11] = 0;
        const Outcome r = run(s, w, 16000, 1);
        EXPECT_EQ(r.status, 205);
        for (const auto& row : r.rows)
            EXPECT_EQ(row.gain_db, 0.0f);
        // With drive_type 2 the motor inertia is not used.
        EXPECT_NE(run(s, w, 16000, 1, 2).rows[1].gain_db, 0.0f);
    }
}
