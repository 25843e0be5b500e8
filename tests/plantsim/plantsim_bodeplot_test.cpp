// The Bode-plot tuning simulation through its two exports.
#include "plantsim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace {

std::vector<PlantPoint> two_mass_plant(int n, double f_lo = 5.0, double f_hi = 5000.0)
{
    std::vector<PlantPoint> p;
    for (int i = 0; i < n; ++i) {
        const double f = f_lo * std::pow(f_hi / f_lo, double(i) / (n - 1));
        const std::complex<double> s(0.0, 2 * M_PI * f);
        const double wr = 2 * M_PI * 700, wa = 2 * M_PI * 450;
        const std::complex<double> P = (s * s / (wa * wa) + 0.05 * s / wa + 1.0) /
                                       (s * 0.0004 * (s * s / (wr * wr) + 0.04 * s / wr + 1.0));
        p.push_back({float(f), float(P.real()), float(P.imag())});
    }
    return p;
}

LoopTuningParams base_tuning()
{
    LoopTuningParams t{};
    t.inertia_ratio = 30;
    t.pos_gain = 35;
    t.vel_ff_gain = 50;
    t.vel_ff_filter = 50;
    t.speed_gain = 400;
    t.speed_int_gain = 60;
    t.accel_ff_gain = 20;
    t.torque_filter = 80;
    t.speed_fb_gain = 5;
    t.speed_filter = 25;
    t.model_gain = 40;
    t.model_damping = 700;
    t.model_vel_ff = 1000;
    t.model_torque_ff = 1000;
    t.notch1_freq = 1000;
    t.notch1_width = 5;
    return t;
}

struct Outcome {
    int32_t status;
    std::vector<LoopResponseRow> rows;
};

Outcome run(const std::vector<PlantPoint>& plant, const LoopTuningParams& t, uint32_t drive_type = 0,
        LoopDriveInfo d = {16000, 1500, 2000})
{
    Outcome r;
    r.rows.assign(plant.size(), LoopResponseRow{-1, -1, -1, -1, -1, -1, -1, -1, -1});
    r.status = Bodeplot_Tunning(plant.data(), &t, &d, uint32_t(plant.size()), drive_type, r.rows.data());
    return r;
}

bool same_rows(const Outcome& a, const Outcome& b)
{
    return a.rows.size() == b.rows.size() &&
           std::memcmp(a.rows.data(), b.rows.data(), a.rows.size() * sizeof(LoopResponseRow)) == 0;
}

} // namespace

TEST(plantsim_bodeplot, status_follows_the_position_structure)
{
    const std::vector<PlantPoint> plant = two_mass_plant(64);
    struct Case {
        uint32_t position_mode;
        int32_t status;
        bool closed_position_loop;
    };
    const Case cases[] = {{0x0000, 0, true},   {0x1000, 3, true},  {0x2000, 3, true},   {0x3000, 106, false},
                          {0xF000, 106, false}, {0x0100, 107, true}, {0x3100, 107, false}, {0x0021, 0, true}};
    for (const Case& c : cases) {
        LoopTuningParams t = base_tuning();
        t.position_mode = c.position_mode;
        const Outcome r = run(plant, t);
        EXPECT_EQ(r.status, c.status) << std::hex << c.position_mode;
        for (const auto& row : r.rows) {
            ASSERT_TRUE(std::isfinite(row.speed_open_gain) && row.speed_open_gain != -1.0f);
            if (c.closed_position_loop) {
                ASSERT_NE(row.pos_closed_gain, 0.0f) << std::hex << c.position_mode;
            } else {
                ASSERT_EQ(row.pos_closed_gain, 0.0f);
                ASSERT_EQ(row.pos_closed_phase, 0.0f);
            }
        }
        // n = 0: nothing read or written, the status still reflects the structure.
        LoopDriveInfo d{16000, 1500, 2000};
        EXPECT_EQ(Bodeplot_Tunning(nullptr, &t, &d, 0, 0, nullptr), c.status);
    }
    // 0x0100 computes the plain position loop.
    LoopTuningParams plain = base_tuning(), flagged = base_tuning();
    flagged.position_mode = 0x0100;
    const Outcome a = run(plant, plain), b = run(plant, flagged);
    EXPECT_TRUE(same_rows(a, b));
}

TEST(plantsim_bodeplot, neutral_settings_are_exactly_neutral)
{
    const std::vector<PlantPoint> plant = two_mass_plant(48);
    const LoopTuningParams t = base_tuning();
    const Outcome base = run(plant, t);
    ASSERT_EQ(base.status, 0);

    {   // Notches of depth 0 are 1 whatever their frequency and width.
        LoopTuningParams u = t;
        u.notch2_freq = 300;
        u.notch5_freq = 2500;
        u.notch3_width = 9;
        EXPECT_TRUE(same_rows(base, run(plant, u)));
        u.notch2_depth = 6;
        EXPECT_FALSE(same_rows(base, run(plant, u)));
    }
    {   // speed_filter below 4 is computed from 0.4.
        LoopTuningParams a = t, b = t;
        a.speed_filter = 3;
        b.speed_filter = 4;
        EXPECT_TRUE(same_rows(run(plant, a), run(plant, b)));
        b.speed_filter = 5;
        EXPECT_FALSE(same_rows(run(plant, a), run(plant, b)));
    }
    {   // Command filters with ratio 0 are off whatever their frequency.
        LoopTuningParams u = t;
        u.filter_a_freq = 1000;
        u.filter_b_freq = 3000;
        EXPECT_TRUE(same_rows(base, run(plant, u)));
        u.filter_a_ratio = 2;
        EXPECT_FALSE(same_rows(base, run(plant, u)));
    }
}

TEST(plantsim_bodeplot, smoothing_of_one_block_reads_15_of_16_at_low_frequency)
{
    std::vector<PlantPoint> plant = two_mass_plant(16, 0.5, 2.0);
    LoopTuningParams t = base_tuning();
    const Outcome off = run(plant, t);
    t.smoothing_length = 1;
    const Outcome on = run(plant, t);
    const double expect = 20.0 * std::log10(15.0 / 16.0); // -0.56 dB
    EXPECT_NEAR(on.rows[0].pos_closed_gain - off.rows[0].pos_closed_gain, expect, 0.002);
    // Only the closed position loop carries the command smoothing.
    EXPECT_EQ(on.rows[0].pos_open_gain, off.rows[0].pos_open_gain);
}

TEST(plantsim_bodeplot, feedback_estimator_choices)
{
    const std::vector<PlantPoint> plant = two_mass_plant(48);
    LoopTuningParams t = base_tuning();
    t.feedback_factor = 800;

    {   // 0x3000 runs the estimator with wr = 4.0, the same as 0x1000 with a ratio of 40 tenths.
        LoopTuningParams a = t, b = t;
        a.feedback_mode = 0x3000;
        b.feedback_mode = 0x1000;
        b.feedback_ratio = 40;
        EXPECT_TRUE(same_rows(run(plant, a), run(plant, b)));
        b.feedback_ratio = 50;
        EXPECT_FALSE(same_rows(run(plant, a), run(plant, b)));
        EXPECT_FALSE(same_rows(run(plant, a), run(plant, t))); // and differs from the low-pass
    }
    {   // 0x2000 takes wr from 2*pi*1000 while 0.1 x speed_filter is 1 or less.
        LoopTuningParams a = t, b = t;
        a.feedback_mode = b.feedback_mode = 0x2000;
        a.speed_filter = 5;
        b.speed_filter = 10;
        EXPECT_TRUE(same_rows(run(plant, a), run(plant, b)));
        b.speed_filter = 20;
        EXPECT_FALSE(same_rows(run(plant, a), run(plant, b)));
    }
}

TEST(plantsim_bodeplot, model_structures_ignore_the_feedback_side_gain)
{
    const std::vector<PlantPoint> plant = two_mass_plant(32);
    for (uint32_t pm : {0x1000u, 0x2000u}) {
        LoopTuningParams a = base_tuning(), b = base_tuning();
        a.position_mode = b.position_mode = pm;
        b.speed_fb_gain = 90;
        EXPECT_TRUE(same_rows(run(plant, a), run(plant, b))) << std::hex << pm;
    }
    LoopTuningParams c = base_tuning();
    c.speed_fb_gain = 90;
    EXPECT_FALSE(same_rows(run(plant, base_tuning()), run(plant, c)));
}

TEST(plantsim_bodeplot, non_finite_cells_are_written_as_zero)
{
    std::vector<PlantPoint> plant = two_mass_plant(8);
    plant[0] = {0.0f, 1.0f, 0.0f}; // 0 Hz: the accumulator is infinite
    const Outcome r = run(plant, base_tuning());
    EXPECT_EQ(r.status, 203);
    for (int c = 0; c < 9; ++c)
        EXPECT_TRUE(std::isfinite((&r.rows[0].frequency)[c]));
    EXPECT_NE(r.rows[4].speed_open_gain, 0.0f);

    // 203 overrides the structure's status.
    LoopTuningParams t = base_tuning();
    t.position_mode = 0x1000;
    EXPECT_EQ(run(plant, t).status, 203);
    t.torque_filter = 0;
    EXPECT_EQ(run(two_mass_plant(8), t).status, 203);
}

TEST(plantsim_bodeplot, row_pointer_form_matches_the_plain_form)
{
    const std::vector<PlantPoint> plant = two_mass_plant(40);
    for (uint32_t pm : {0x0000u, 0x1000u, 0x2000u, 0x3000u}) {
        LoopTuningParams t = base_tuning();
        t.position_mode = pm;
        t.filter_a_freq = 800;
        t.filter_a_ratio = 1;
        t.smoothing_length = 2;
        t.feedback_mode = 0x1000;
        t.feedback_ratio = 30;
        t.notch4_freq = 2200;
        t.notch4_depth = 8;
        t.notch4_width = 3;
        const LoopDriveInfo d{16000, 1500, 2000};
        const Outcome plain = run(plant, t, 0, d);

        // Rows scattered in reverse order.
        std::vector<PlantPoint> in(plant.rbegin(), plant.rend());
        std::vector<const PlantPoint*> in_ptr(plant.size());
        std::vector<LoopResponseRow> out(plant.size());
        std::vector<LoopResponseRow*> out_ptr(plant.size());
        for (size_t i = 0; i < plant.size(); ++i) {
            in_ptr[i] = &in[plant.size() - 1 - i];
            out_ptr[i] = &out[plant.size() - 1 - i];
        }
        const int32_t st = Bodeplot_Tunning_DynamicIO(in_ptr.data(), &t, &d, uint32_t(plant.size()), 0, out_ptr.data());
        EXPECT_EQ(st, plain.status);
        for (size_t i = 0; i < plant.size(); ++i)
            ASSERT_EQ(std::memcmp(out_ptr[i], &plain.rows[i], sizeof(LoopResponseRow)), 0) << i;
    }
}

TEST(plantsim_bodeplot, drive_type_two_uses_the_direct_scaling)
{
    const std::vector<PlantPoint> plant = two_mass_plant(16);
    const LoopTuningParams t = base_tuning();
    // The motor inertia is ignored with drive type 2 (high half of the argument ignored too).
    const Outcome a = run(plant, t, 2, {16000, 1500, 2000});
    const Outcome b = run(plant, t, 0x10002, {16000, 1500, 9999});
    EXPECT_TRUE(same_rows(a, b));
    EXPECT_FALSE(same_rows(a, run(plant, t, 1, {16000, 1500, 2000})));
}

TEST(plantsim_bodeplot, missing_records_are_a_caught_failure)
{
    const std::vector<PlantPoint> plant = two_mass_plant(4);
    const LoopTuningParams t = base_tuning();
    const LoopDriveInfo d{16000, 1500, 2000};
    std::vector<LoopResponseRow> out(4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Bodeplot_Tunning(plant.data(), nullptr, &d, 4, 0, out.data()), 103);
    EXPECT_EQ(Bodeplot_Tunning(plant.data(), &t, &d, 4, 0, nullptr), 103);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("exception occur: ", 0), 0u) << err;
}
