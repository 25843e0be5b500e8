// Exports, records, device constants, the grid count and the smoothing.
#include "tunecalc_test_support.h"

#include <gtest/gtest.h>

using namespace tunecalc;
using namespace tunecalc_test;

namespace {

struct InfoCase {
    int32_t selector, expected;
};

TEST(tunecalc_info, answers_version_and_set_count) {
    // Selectors are tried on both sides of the valid range 0 to 1.
    for (const InfoCase c : {InfoCase{0, 4145}, InfoCase{1, 5}, InfoCase{2, TUNECALC_STATUS_UNKNOWN_SELECTOR},
                             InfoCase{-1, TUNECALC_STATUS_UNKNOWN_SELECTOR}})
        EXPECT_EQ(info_func(c.selector), c.expected) << "selector " << c.selector;
}

TEST(tunecalc_records, default_set_carries_documented_values) {
    const sPara p;
    // The value 5555 marks a set as still at its defaults. The refusal tests further down look for
    // it to prove that freq_auto_tune left the sets alone.
    EXPECT_EQ(p.set_status, 5555);
    EXPECT_EQ(p.P2_02, 50);
    EXPECT_EQ(p.P2_31, 10);
    const int32_t notches[][2] = {{p.P2_23, p.P2_24}, {p.P2_43, p.P2_44}, {p.P2_45, p.P2_46},
                                  {p.P2_98, p.P2_99}, {p.P2_101, p.P2_102}};
    for (const auto &n : notches) {
        EXPECT_EQ(n[0], 1000);
        EXPECT_EQ(n[1], 0);
    }
    for (int32_t w : {p.P2_95, p.P2_96, p.P2_97, p.P2_100, p.P2_103}) EXPECT_EQ(w, 5);
    EXPECT_EQ(p.P2_94, 0x1010);
    EXPECT_EQ(p.P1_89, 4000);
    EXPECT_EQ(p.P1_91, 10);
    EXPECT_EQ(p.P1_94, 10);
    EXPECT_EQ(p.reserved_1, 1000);
    EXPECT_EQ(p.reserved_3, 1000);
    const sParas five;
    for (const sPara &s : five.para) EXPECT_EQ(s.set_status, 5555);
}

TEST(tunecalc_device, one_touch_initial_sets_constants_by_kind) {
    // The device constants are shared by the whole process. Without this reset, values set by an
    // earlier test would make the validity check below fail.
    reset_device_constants();
    Cal_para cal{};
    for (int32_t kind : {0, 3, -1}) {
        cal.drive_type = kind;
        // A marker that an unknown kind must leave in place, since one_touch_initial sets
        // smooth_rank only for a kind it accepts.
        cal.smooth_rank = 77;
        EXPECT_EQ(one_touch_initial(&cal), 999);
        EXPECT_EQ(cal.smooth_rank, 77);
        EXPECT_FALSE(device_constants_valid(device_constants()));
    }
    cal.drive_type = 1;
    ASSERT_EQ(one_touch_initial(&cal), 0);
    EXPECT_EQ(cal.smooth_rank, 601);
    Dev_define d = device_constants();
    EXPECT_EQ(d.low_decimation, 2);
    // The divisor sets the top of the grid: at 16000 Hz, 2 gives a limit of 8000 Hz for kind 1 and
    // 4 gives 4000 Hz for kind 2. make_grid repeats these limits and the period factors on its
    // own, so a change here must be made there too.
    EXPECT_EQ(d.high_freq_divisor, 2);
    EXPECT_EQ(d.high_period_factor, 1.0);
    EXPECT_EQ(d.low_period_factor, 2.0);
    EXPECT_EQ(d.notch_max_freq, 5000);
    EXPECT_EQ(d.notch_count, 5);

    // A later unknown kind leaves the earlier constants in place.
    cal.drive_type = 3;
    EXPECT_EQ(one_touch_initial(&cal), 999);
    EXPECT_EQ(device_constants().notch_count, 5);

    cal.drive_type = 2;
    ASSERT_EQ(one_touch_initial(&cal), 0);
    EXPECT_EQ(cal.smooth_rank, 101);
    // d is a copy taken for kind 1, so it has to be fetched again to see the new constants.
    d = device_constants();
    EXPECT_EQ(d.low_decimation, 1);
    EXPECT_EQ(d.high_freq_divisor, 4);
    EXPECT_EQ(d.high_period_factor, 0.5);
    EXPECT_EQ(d.low_period_factor, 0.5);
    EXPECT_EQ(d.notch_max_depth, 32);
    EXPECT_EQ(d.notch_max_freq, 2000);
    EXPECT_EQ(d.notch_min_freq, 50);
    EXPECT_EQ(d.notch_count, 3);
    EXPECT_EQ(one_touch_initial(nullptr), TUNECALC_STATUS_NULL_ARGUMENT);
}

struct GridCase {
    int32_t kind, fs, low_length, high_length;
    int32_t status, bode_length, low_bode_length;
};

TEST(tunecalc_grid, check_bode_length_counts_and_refusals) {
    // In the first case the low bins are 8000 / 16384 = 0.488 Hz apart, so bins 0 to 204 reach 100
    // Hz and give 205 points. The high bins are 16000 / 65536 = 0.244 Hz apart, and bins 410 to
    // 32768 add 32359 points, 32564 in all. Kind 2 has 103 low points and stops at 4000 Hz, bin
    // 16384, which adds 15975 for a total of 16078.
    const GridCase cases[] = {
        {1, 16000, 16384, 65536, 0, 32564, 205},
        {2, 16000, 16384, 65536, 0, 16078, 103},
        // Low bins that never pass 100 Hz: all counted, no low segment boundary.
        {1, 200, 2, 4, 0, 2, 0},
        {1, 16000, 1, 65536, TUNECALC_STATUS_BAD_LENGTH, 0, 0},
        {1, 16000, 16384, 1, TUNECALC_STATUS_BAD_LENGTH, 0, 0},
        {1, 16000, 12000, 65536, TUNECALC_STATUS_BAD_LENGTH, 0, 0},
        {1, 16000, 0, 65536, TUNECALC_STATUS_BAD_LENGTH, 0, 0},
        {1, 0, 16384, 65536, TUNECALC_STATUS_BAD_LENGTH, 0, 0},
    };
    for (const GridCase &c : cases) {
        Cal_para cal{};
        cal.drive_type = c.kind;
        // The count depends on the device constants, so they have to be set for the kind before
        // check_bode_length is called.
        ASSERT_EQ(one_touch_initial(&cal), 0);
        cal.sample_frequency = c.fs;
        cal.low_length = c.low_length;
        cal.high_length = c.high_length;
        // Both counts start at 1234 because a refusal must reset them to 0, not leave the old
        // values for a caller to size buffers with.
        cal.bode_length = cal.low_bode_length = 1234;
        EXPECT_EQ(check_bode_length(&cal), c.status) << c.fs << " " << c.low_length;
        EXPECT_EQ(cal.bode_length, c.bode_length) << c.fs << " " << c.low_length;
        EXPECT_EQ(cal.low_bode_length, c.low_bode_length) << c.fs << " " << c.low_length;
    }
}

TEST(tunecalc_grid, exports_refuse_before_device_constants) {
    reset_device_constants();
    // An empty Grid is filled by hand here, because make_grid would call one_touch_initial and set
    // the very constants this test needs unset.
    Grid g;
    g.cal.sample_frequency = 16000;
    g.cal.low_length = 16384;
    g.cal.high_length = 65536;
    g.cal.bode_length = g.cal.low_bode_length = 7;
    EXPECT_EQ(check_bode_length(&g.cal), 999);
    EXPECT_EQ(g.cal.bode_length, 0);
    EXPECT_EQ(g.cal.low_bode_length, 0);

    // 700 points are enough for the smoothing window of 601, so the refusals below are not caused
    // by a short grid.
    g.cal.bode_length = 700;
    g.cal.smooth_rank = 601;
    // The captures hold 4096 samples although the record names 16384 and 65536, so the exports
    // must refuse before they read any samples. The output has room for five sets of 700 points.
    std::vector<double> d(4096, 1.0), out(5 * 700, -7.0);
    std::vector<cplx> c(700, 1.0);
    sParas sets;
    sPara one;
    EXPECT_EQ(plant_bode(d.data(), d.data(), d.data(), d.data(), &g.cal, raw(c), raw(c), d.data()), 999);
    EXPECT_EQ(inertia_estimate(d.data(), d.data(), d.data(), d.data(), raw(c), d.data(), &g.cal), 999);
    EXPECT_EQ(freq_auto_tune(raw(c), d.data(), raw(c), &g.cal, &sets), 999);
    EXPECT_EQ(sets.para[0].set_status, 5555);
    EXPECT_EQ(speed_open_loop_mag_phs_A_line(d.data(), 0, &one, raw(c), raw(c), &g.cal, out.data(),
                                             out.data()),
              999);
    EXPECT_EQ(speed_open_loop_mag_phs(d.data(), 0, &sets, raw(c), raw(c), &g.cal, out.data(), out.data()),
              999);
    EXPECT_EQ(out[0], -7.0);
}

TEST(tunecalc_grid, exports_refuse_grids_they_cannot_use) {
    Grid g = make_grid(1, 16000, 2048, 8192);
    // If the grid were shorter than the window, each case below would be refused for that reason
    // alone and the other conditions would go untested.
    ASSERT_GT(g.N(), 601);
    std::vector<double> out(5 * g.f.size(), -7.0);
    sParas sets;
    struct Bad {
        int32_t bode_length, low_bode_length, smooth_rank, fs;
    };
    // Shorter than the smoothing window, low segment longer than the grid, no smoothing
    // window, no sampling frequency.
    for (const Bad b : {Bad{600, 26, 601, 16000}, Bad{g.N(), g.N() + 1, 601, 16000},
                        Bad{g.N(), -1, 601, 16000}, Bad{g.N(), 26, 0, 16000}, Bad{g.N(), 26, 601, 0}}) {
        Cal_para cal = g.cal;
        cal.bode_length = b.bode_length;
        cal.low_bode_length = b.low_bode_length;
        cal.smooth_rank = b.smooth_rank;
        cal.sample_frequency = b.fs;
        // A missing sampling frequency has a status of its own; the other cases count as a bad
        // grid.
        const int32_t expected = b.fs == 0 ? TUNECALC_STATUS_BAD_LENGTH : TUNECALC_STATUS_BAD_GRID;
        EXPECT_EQ(freq_auto_tune(raw(g.plant), g.f.data(), raw(g.z), &cal, &sets), expected);
        EXPECT_EQ(sets.para[0].set_status, 5555);
        // The estimate must be unchanged after the refusal, whatever value the record started
        // with.
        const int32_t before = cal.inertia_ratio_estimate;
        std::vector<double> cap(8192, 1.0);
        EXPECT_EQ(inertia_estimate(cap.data(), cap.data(), cap.data(), cap.data(), raw(g.plant),
                                   g.f.data(), &cal),
                  expected);
        EXPECT_EQ(cal.inertia_ratio_estimate, before);
    }
    // The open-loop curves smooth over 3 points only.
    Cal_para cal = g.cal;
    // Only the two counts change and smooth_rank stays at 601, so the success with 3 points below
    // shows that this export does not need the long smoothing window.
    cal.bode_length = 2;
    cal.low_bode_length = 2;
    EXPECT_EQ(speed_open_loop_mag_phs(g.f.data(), 0, &sets, raw(g.plant), raw(g.z), &cal, out.data(),
                                      out.data()),
              TUNECALC_STATUS_BAD_GRID);
    cal.bode_length = 3;
    EXPECT_EQ(speed_open_loop_mag_phs(g.f.data(), 0, &sets, raw(g.plant), raw(g.z), &cal, out.data(),
                                      out.data()),
              0);
    EXPECT_EQ(speed_open_loop_mag_phs(nullptr, 0, &sets, raw(g.plant), raw(g.z), &cal, out.data(),
                                      out.data()),
              TUNECALC_STATUS_NULL_ARGUMENT);
    // The record still has 3 points, too few for the 601 window, yet the null result pointer is
    // what gets reported: the pointer check comes before the grid check.
    EXPECT_EQ(freq_auto_tune(raw(g.plant), g.f.data(), raw(g.z), &cal, nullptr),
              TUNECALC_STATUS_NULL_ARGUMENT);
}

TEST(tunecalc_smooth, growing_window_average) {
    const double in[] = {1.0, 2.0, 4.0, 8.0};
    double out[4];
    // A window of 1 has no neighbours on either side, so the input comes back unchanged.
    ASSERT_TRUE(SmoothSpectrum(1, in, 4, out));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], in[i]);
    // Windows 0, 1, 1, 1 (round(0.5) is 1); the last point's right neighbour is a copy.
    ASSERT_TRUE(SmoothSpectrum(3, in, 4, out));
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    // Points 0 to 2 are averaged: (1 + 2 + 4) / 3. At the last point the window runs past the end
    // and the final value is used again: (4 + 8 + 8) / 3.
    EXPECT_DOUBLE_EQ(out[1], 7.0 / 3);
    EXPECT_DOUBLE_EQ(out[2], 14.0 / 3);
    EXPECT_DOUBLE_EQ(out[3], 20.0 / 3);

    // rankmax 5 on 6 points: half 2, windows round((i+1)/6*2) = 0, 1, 1, 1, 2, 2.
    const double x[] = {0, 6, 12, 18, 24, 30};
    double y[6];
    ASSERT_TRUE(SmoothSpectrum(5, x, 6, y));
    const double expected[] = {0, 6, 12, 18, (12 + 18 + 24 + 30 + 30) / 5.0, (18 + 24 + 30 + 30 + 30) / 5.0};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(y[i], expected[i]) << i;
}

TEST(tunecalc_smooth, refuses_windows_reaching_before_the_first_point) {
    std::vector<double> in(601, 1.0), out(601, -1.0);
    // The first point's window is round(half / n). With half 300 and 600 points that is round(0.5)
    // = 1, which would reach index -1; with 601 points it is 0 and the call succeeds. The case of
    // 3 over 2 points below fails in the same way.
    EXPECT_FALSE(SmoothSpectrum(601, in.data(), 600, out.data()));
    EXPECT_EQ(out[0], -1.0);
    EXPECT_TRUE(SmoothSpectrum(601, in.data(), 601, out.data()));
    EXPECT_FALSE(SmoothSpectrum(0, in.data(), 601, out.data()));
    EXPECT_FALSE(SmoothSpectrum(3, in.data(), 2, out.data()));
}

}  // namespace
