// Plant response from captures, the resonance search and the inertia estimate.
#include "tunecalc_test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace tunecalc;
using namespace tunecalc_test;

namespace {

// Keeps the captures and output buffers together with the status, so the vectors whose raw
// pointers go to plant_bode outlive the call and can be compared afterwards. The status starts at
// -1 so that a default-built run cannot pass for a successful one.
struct PlantRun {
    Grid g;
    std::vector<double> th, sh, tl, sl;
    std::vector<cplx> plant, z;
    std::vector<double> f;
    int32_t status = -1;
};

// Torque is noise; speed = 0.5 torque + 0.25 torque one sample earlier (circularly), so
// every bin of speed / torque is 0.5 + 0.25 e^(-j 2 pi f / rate).
PlantRun run_plant_bode(int32_t kind, int32_t fs, int32_t low, int32_t high, int32_t P249) {
    PlantRun r;
    r.g = make_grid(kind, fs, low, high);
    // A caller's 0 means "no filter" for either kind: kind 1 passes it through, while kind 2 has
    // it replaced by 31. With the filter active, the plain 0.5 + 0.25 e^(...) ratio would no
    // longer be the expected plant.
    r.g.cal.P2_49_value = kind == 2 && P249 == 0 ? 31 : P249;  // kind 2 setting 31 is off
    // The fixed seed makes each run repeatable. Both captures draw from this one generator, so the
    // high and low torque are different noise and only the speed/torque ratio links them.
    std::mt19937 rng(11);
    std::normal_distribution<double> nd;
    auto make = [&](int32_t n, std::vector<double> &t, std::vector<double> &s) {
        t.resize(n), s.resize(n);
        for (double &v : t) v = nd(rng);
        // Sample 0 takes its delayed term from t[n - 1]; adding n keeps the index from going
        // negative. The wrap makes the delay an exact phase factor at each transform bin, which is
        // what allows the 1e-9 tolerance below without any leakage error.
        for (int32_t k = 0; k < n; ++k) s[k] = 0.5 * t[k] + 0.25 * t[(k + n - 1) % n];
    };
    make(high, r.th, r.sh);
    make(low, r.tl, r.sl);
    // The outputs are sized from the test's own grid and filled with -9, so a point plant_bode
    // leaves unwritten fails the comparison instead of passing by chance.
    r.plant.assign(r.g.f.size(), cplx(-9.0));
    r.z.assign(r.g.f.size(), cplx(-9.0));
    r.f.assign(r.g.f.size(), -9.0);
    r.status = plant_bode(r.th.data(), r.sh.data(), r.tl.data(), r.sl.data(), &r.g.cal, raw(r.plant),
                          raw(r.z), r.f.data());
    return r;
}

TEST(tunecalc_plant_bode, grid_and_response_for_both_kinds) {
    for (const int32_t kind : {1, 2}) {
        PlantRun r = run_plant_bode(kind, 16000, 2048, 8192, 0);
        ASSERT_EQ(r.status, 0);
        // Kind 1 halves the rate of the low capture, 16000 / 2 = 8000 Hz, so its one-sample delay
        // lasts twice as long. Kind 2 has both captures at 16000 Hz.
        const double low_rate = kind == 1 ? 8000.0 : 16000.0;
        for (size_t i = 0; i < r.f.size(); ++i) {
            ASSERT_DOUBLE_EQ(r.f[i], r.g.f[i]) << i;
            ASSERT_NEAR(std::abs(r.z[i] - r.g.z[i]), 0.0, 1e-12) << i;
            // The first low_bode_length points come from the low-rate capture. For kind 1 its bins
            // are 8000 / 2048 = 3.90625 Hz apart, so bins 0 to 25 (97.66 Hz) give 26 points, and
            // the high-rate capture supplies the rest.
            const double rate = int32_t(i) < r.g.cal.low_bode_length ? low_rate : 16000.0;
            const cplx expected = 0.5 + 0.25 * std::polar(1.0, -2 * pi * r.f[i] / rate);
            ASSERT_NEAR(std::abs(r.plant[i] - expected), 0.0, 1e-9) << kind << " " << i;
        }
    }
}

TEST(tunecalc_plant_bode, divides_out_the_p2_49_filter) {
    // Kind 1, P2-49 = 20 (500 Hz): the plant carries the inverse of that low-pass.
    PlantRun r = run_plant_bode(1, 16000, 2048, 8192, 20);
    ASSERT_EQ(r.status, 0);
    const Dev_define dev = device_constants();
    std::vector<cplx> F(r.f.size());
    P249_low_pass_filter(20, r.g.cal, dev, r.z.data(), F.data());
    // A sparse sample is enough here, as the test above compares each point with the filter off.
    // Multiplying by F undoes the division and must give back the plain ratio.
    for (size_t i = 1; i < r.f.size(); i += 97) {
        const double rate = int32_t(i) < r.g.cal.low_bode_length ? 8000.0 : 16000.0;
        const cplx bare = 0.5 + 0.25 * std::polar(1.0, -2 * pi * r.f[i] / rate);
        EXPECT_NEAR(std::abs(r.plant[i] * F[i] - bare), 0.0, 1e-9) << i;
    }
    // The product check alone would also pass if F were 1 everywhere. At the last point, 8000 Hz,
    // z is -1 and the plain ratio is 0.5 - 0.25 = 0.25, so the plant must exceed 0.5 there, which
    // shows that the filter really was divided out.
    EXPECT_GT(std::abs(r.plant.back()), 2.0 * std::abs(0.5 + 0.25 * r.z.back()));
}

TEST(tunecalc_plant_bode, refuses_unusable_captures_without_writing) {
    Grid g = make_grid(1, 16000, 2048, 8192);
    std::vector<double> cap(8192, 1.0), f(g.f.size(), -9.0);
    std::vector<cplx> plant(g.f.size(), -9.0), z(g.f.size(), -9.0);
    struct Bad {
        int32_t low, high, bode, status;
    };
    // Lengths of 1, 6000 and 0 are refused with 11, whichever capture they belong to. The grid
    // count must match the one that follows from the lengths exactly: one point more or one point
    // less is a bad grid.
    for (const Bad b : {Bad{1, 8192, g.N(), 11}, Bad{2048, 6000, g.N(), 11}, Bad{0, 8192, g.N(), 11},
                        Bad{2048, 8192, g.N() + 1, TUNECALC_STATUS_BAD_GRID},
                        Bad{2048, 8192, g.N() - 1, TUNECALC_STATUS_BAD_GRID}}) {
        // A fresh copy for each case keeps one case's bad lengths out of the next.
        Cal_para cal = g.cal;
        cal.low_length = b.low, cal.high_length = b.high, cal.bode_length = b.bode;
        EXPECT_EQ(plant_bode(cap.data(), cap.data(), cap.data(), cap.data(), &cal, raw(plant), raw(z),
                             f.data()),
                  b.status);
        EXPECT_EQ(f[0], -9.0);
        EXPECT_EQ(plant[0], cplx(-9.0));
    }
}

// Magnitude of an integrating plant with two-mass factors (anti-resonance fa, resonance fr).
Grid resonant_grid(const std::vector<std::pair<double, double>> &pairs, double zeta) {
    // Both lengths are 16384 to get a fine grid, about 0.49 Hz apart up to 100 Hz and 0.98 Hz
    // above it, so that lightly damped peaks and dips are covered by many points.
    Grid g = make_grid(1, 16000, 16384, 16384);
    fill_plant(g, [&](cplx s) {
        // The integrator falls steadily by 20 dB per decade, so a local minimum or maximum can
        // come only from the two-mass factors.
        cplx p = 1.0 / (1e-3 * s);
        for (const auto &[fa, fr] : pairs) p *= two_mass(s, fa, fr, zeta, zeta);
        return p;
    });
    return g;
}

TEST(tunecalc_resonance, falling_magnitude_has_no_pair) {
    Grid g = resonant_grid({}, 0.05);
    // The device constants are read after resonant_grid, because make_grid inside it is what sets
    // them for this kind.
    const Resonance_list r = Wa_Wr_search(g.plant.data(), g.f.data(), g.cal, device_constants());
    EXPECT_EQ(r.resonance_number, 0);
    // Slots without a pair stay zero, so resonance_number tells which entries count.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(r.Wa_index[k], 0);
        EXPECT_EQ(r.Wr_Hz[k], 0.0);
        EXPECT_EQ(r.Wr_dB[k], 0.0);
    }
}

TEST(tunecalc_resonance, one_pair_reports_unsmoothed_levels) {
    Grid g = resonant_grid({{300.0, 600.0}}, 0.05);
    const Resonance_list r = Wa_Wr_search(g.plant.data(), g.f.data(), g.cal, device_constants());
    ASSERT_EQ(r.resonance_number, 1);
    // The search may land a few points off the true frequency; 15 Hz is about 15 grid points here.
    // The reported Hz and dB must still match the grid and the raw plant exactly at the reported
    // index.
    EXPECT_NEAR(r.Wa_Hz[0], 300.0, 15.0);
    EXPECT_NEAR(r.Wr_Hz[0], 600.0, 15.0);
    EXPECT_EQ(r.Wa_Hz[0], g.f[r.Wa_index[0]]);
    EXPECT_EQ(r.Wr_Hz[0], g.f[r.Wr_index[0]]);
    EXPECT_DOUBLE_EQ(r.Wa_dB[0], mag_dB(g.plant[r.Wa_index[0]]));
    EXPECT_DOUBLE_EQ(r.Wr_dB[0], mag_dB(g.plant[r.Wr_index[0]]));
    EXPECT_EQ(r.Wa_Hz[1], 0.0);
}

TEST(tunecalc_resonance, a_sixth_pair_is_not_reported) {
    // Each pair lies a factor of 3 above the one before, with its resonance at 1.5 times its
    // anti-resonance. The first two pairs fall in the low-rate part of the grid, and the last
    // stays below the 8000 Hz limit, so the sixth is dropped because of the count, not because it
    // is off the grid.
    const std::vector<std::pair<double, double>> six = {{20, 30},    {60, 90},     {180, 270},
                                                        {540, 810},  {1620, 2430}, {4860, 7290}};
    Grid g = resonant_grid(six, 0.03);
    const Resonance_list r = Wa_Wr_search(g.plant.data(), g.f.data(), g.cal, device_constants());
    ASSERT_EQ(r.resonance_number, 5);
    for (int k = 0; k < 5; ++k) {
        // The tolerance is relative: 0.03 in log10 is about 7 percent, so 20 Hz may come back as
        // roughly 18.7 to 21.4 Hz.
        EXPECT_NEAR(std::log10(r.Wa_Hz[k] / six[k].first), 0.0, 0.03) << k;
        EXPECT_NEAR(std::log10(r.Wr_Hz[k] / six[k].second), 0.0, 0.03) << k;
    }
    // The arrays have a sixth slot, but it must stay empty.
    EXPECT_EQ(r.Wa_Hz[5], 0.0);
    EXPECT_EQ(r.Wr_index[5], 0);
}

// The whole front of the prediction for a motion with torque = J dv/dt.
struct Estimate {
    int32_t status;
    // The record as it stands after the call, which lets a test see whether the inertia fields
    // were written or still hold their markers.
    Cal_para cal;
};

// Runs plant_bode first, since inertia_estimate takes the plant and frequencies it produces, and
// returns the status with the updated record.
Estimate estimate(double J, double Jm, int32_t mode, int32_t low_length = 8192) {
    Grid g = make_grid(1, 16000, 8192, 16384);
    g.cal.motor_inertia = Jm;
    g.cal.estimate_mode = mode;
    // Both captures cover the same time, 16384 / 16000 = 8192 / 8000 = 1.024 s, a little over two
    // periods of the 2 Hz motion.
    const Captures c = motion(J, 2.0, 16000, 2, 16384, 8192);
    std::vector<cplx> plant(g.f.size()), z(g.f.size());
    std::vector<double> f(g.f.size());
    EXPECT_EQ(plant_bode(c.torque_high.data(), c.speed_high.data(), c.torque_low.data(),
                         c.speed_low.data(), &g.cal, raw(plant), raw(z), f.data()),
              0);
    // The low length is replaced only after plant_bode has succeeded, so a length of 0 tests the
    // refusal in inertia_estimate and not the one in plant_bode.
    g.cal.low_length = low_length;
    g.cal.inertia_ratio_estimate = -77;
    g.cal.inertia_fit_quality = -7.0;
    const int32_t s = inertia_estimate(c.torque_high.data(), c.speed_high.data(), c.torque_low.data(),
                                       c.speed_low.data(), raw(plant), f.data(), &g.cal);
    return {s, g.cal};
}

struct InertiaCase {
    double ratio;  // load / motor, or the inertia itself in ratio mode
    int32_t mode;
    int32_t status, estimate;
};

TEST(tunecalc_inertia, recovers_known_ratios) {
    const double Jm = 2e-4;
    const InertiaCase cases[] = {
        {2.0, 0, 0, 20},
        {0.5, 0, 0, 5},
        {12.0, 0, 0, 120},
        {250.0, 0, 0, 2000},  // clamped to 200
        {-0.1, 0, 0, 0},      // a slightly negative fit counts as 0
        {-0.3, 0, 21, -1},    // never accepted: too few segments
        {1.5, 2, 0, 15},      // ratio mode: the fitted inertia is the ratio
        {0.04, 2, 25, 0},     // ratio mode rounding to 0
    };
    for (const InertiaCase &c : cases) {
        // The ratio counts the load alone, so the motor's own inertia is added: ratio 2 with Jm =
        // 2e-4 gives J = 6e-4, and the estimate comes back in tenths as 20. In mode 2 the inertia
        // is the ratio, so 1.5 gives 15 and 0.04 gives 0.4, which rounds to 0.
        const double J = c.mode == 2 ? c.ratio : (c.ratio + 1.0) * Jm;
        const Estimate e = estimate(J, Jm, c.mode);
        EXPECT_EQ(e.status, c.status) << c.ratio;
        // An expected estimate of -1 marks a case where only the status is checked.
        if (c.estimate >= 0) {
            // The allowance grows with the value through an integer division: 1 for 20, 2 for 120
            // and 21 for 2000.
            EXPECT_NEAR(e.cal.inertia_ratio_estimate, c.estimate, 1 + c.estimate / 100) << c.ratio;
            EXPECT_GT(e.cal.inertia_fit_quality, 0.99) << c.ratio;
            EXPECT_LE(e.cal.inertia_fit_quality, 1.0) << c.ratio;
        }
    }
}

TEST(tunecalc_inertia, no_low_rate_capture_writes_nothing) {
    // The inertias describe an ordinary load of ratio 2, so the low length of 0 is the only reason
    // to refuse.
    const Estimate e = estimate(3e-4, 1e-4, 0, 0);
    EXPECT_EQ(e.status, 24);
    EXPECT_EQ(e.cal.inertia_ratio_estimate, -77);
    EXPECT_EQ(e.cal.inertia_fit_quality, -7.0);
}

TEST(tunecalc_inertia, speed_peak_at_the_start_is_refused) {
    // Speed decaying from its largest value at sample 0: no segment can be cut.
    Grid g = make_grid(1, 16000, 8192, 16384);
    std::vector<double> th(16384), sh(16384), tl(8192), sl(8192);
    // Torque is proportional to minus the speed, as for an inertia slowing down. The decay
    // constants describe one motion at two rates: 3000 / 16000 = 1500 / 8000 = 0.1875 s.
    for (int32_t k = 0; k < 16384; ++k) sh[k] = 100.0 * std::exp(-k / 3000.0), th[k] = -sh[k];
    for (int32_t k = 0; k < 8192; ++k) sl[k] = 100.0 * std::exp(-k / 1500.0), tl[k] = -sl[k];
    std::vector<cplx> plant(g.f.size()), z(g.f.size());
    std::vector<double> f(g.f.size());
    // The spectra of this motion are acceptable to plant_bode, so the refusal below comes from
    // inertia_estimate alone.
    ASSERT_EQ(plant_bode(th.data(), sh.data(), tl.data(), sl.data(), &g.cal, raw(plant), raw(z), f.data()), 0);
    g.cal.inertia_ratio_estimate = -77;
    EXPECT_EQ(inertia_estimate(th.data(), sh.data(), tl.data(), sl.data(), raw(plant), f.data(), &g.cal),
              TUNECALC_STATUS_PEAK_AT_START);
    EXPECT_EQ(g.cal.inertia_ratio_estimate, -77);
}

}  // namespace
