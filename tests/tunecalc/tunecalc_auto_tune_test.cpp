// The level climb of the frequency auto-tune and the five sets it proposes.
#include "tunecalc_test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace tunecalc;
using namespace tunecalc_test;

namespace {

struct Tuned {
    int32_t status;
    sParas P;
};

Tuned tune(Grid &g) {
    Tuned t;
    for (sPara &p : t.P.para) p.reserved_2 = 4242;
    t.status = freq_auto_tune(raw(g.plant), g.f.data(), raw(g.z), &g.cal, &t.P);
    return t;
}

std::vector<int32_t> levels(const Tuned &t) {
    std::vector<int32_t> v;
    for (const sPara &p : t.P.para) v.push_back(p.P2_31);
    return v;
}
std::vector<int32_t> statuses(const Tuned &t) {
    std::vector<int32_t> v;
    for (const sPara &p : t.P.para) v.push_back(p.set_status);
    return v;
}

// A plant with no resonance and ample margins: a tenth of the rigid inertia's response.
Grid clean(int32_t kind, int32_t E) {
    Grid g = make_grid(kind, 16000, 16384, 16384);
    g.cal.inertia_ratio_estimate = E;
    const double J = (0.1 * E + 1.0) * g.cal.motor_inertia;
    fill_plant(g, [&](cplx s) { return 0.1 / (J * s); });
    return g;
}

struct CleanCase {
    int32_t kind, E;
    std::vector<int32_t> expected_levels;
};

TEST(tunecalc_auto_tune, clean_plant_climbs_to_level_35_and_reduces_by_inertia) {
    // Level 36 is evaluated and stops the climb, 36 to 39 are recorded after the stop;
    // the sets are 35 -4, -2, 0, +2, +4, less the reduction once slot 0 holds 36.
    const CleanCase cases[] = {
        {1, 0, {31, 33, 35, 37, 39}},
        {1, 4, {31, 33, 35, 37, 39}},
        {1, 12, {29, 31, 33, 35, 37}},
        {2, 60, {27, 29, 31, 33, 35}},
    };
    for (const CleanCase &c : cases) {
        Grid g = clean(c.kind, c.E);
        const Tuned t = tune(g);
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(levels(t), c.expected_levels) << "kind " << c.kind << " E " << c.E;
        EXPECT_EQ(statuses(t), std::vector<int32_t>(5, 0));
        for (const sPara &p : t.P.para) {
            sPara expected;
            gain_assignment(BW_LOOKUP_TABLE(0.1 * c.E, p.P2_31, g.cal), &expected, g.cal);
            EXPECT_EQ(p.P2_04, expected.P2_04);
            EXPECT_EQ(p.P2_06, expected.P2_06);
            EXPECT_EQ(p.P2_25, expected.P2_25);
            EXPECT_EQ(p.P2_49, expected.P2_49);
            EXPECT_EQ(p.P2_89, expected.P2_89);
            EXPECT_EQ(p.P2_32, 3);
            EXPECT_EQ(p.P2_24, 0);
            EXPECT_EQ(p.P2_94, 0x1010);
            EXPECT_EQ(p.P2_95 + p.P2_96 + p.P2_97 + p.P2_100 + p.P2_103, 25);
            EXPECT_EQ(p.reserved_2, 4242);
        }
    }
}

TEST(tunecalc_auto_tune, low_resonance_above_the_line_ends_with_status_35) {
    // A 40 Hz resonance (at or below the notch's lower limit) rises above the line
    // at the third level: the last good level is 2, and every set whose slot does not
    // hold the right level repeats it with status 35.
    Grid g = make_grid(1, 16000, 16384, 16384);
    const double wr = 2 * pi * 40.0, Jm = g.cal.motor_inertia;
    fill_plant(g, [&](cplx s) { return 1.0 / (Jm * s) * wr * wr / (s * s + 0.4 * wr * s + wr * wr); });
    const Tuned t = tune(g);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(statuses(t), (std::vector<int32_t>{35, 35, 0, 35, 35}));
    EXPECT_EQ(levels(t), std::vector<int32_t>(5, 2));
    for (const sPara &p : t.P.para) EXPECT_EQ(p.P2_24, 0);
}

TEST(tunecalc_auto_tune, notches_follow_the_resonance_and_kind_2_carries_them_as_2_and_3) {
    for (const int32_t kind : {1, 2}) {
        Grid g = make_grid(kind, 16000, 16384, 16384);
        const double wr = 2 * pi * 500.0, Jm = g.cal.motor_inertia;
        fill_plant(g, [&](cplx s) { return 1.0 / (Jm * s) * wr * wr / (s * s + 0.2 * wr * s + wr * wr); });
        const Tuned t = tune(g);
        ASSERT_EQ(t.status, 0);
        int32_t previous_depth = 0;
        for (int k = 0; k < 3; ++k) {
            const sPara &p = t.P.para[k];
            const int32_t hz = kind == 1 ? p.P2_23 : p.P2_43;
            const int32_t dB = kind == 1 ? p.P2_24 : p.P2_44;
            EXPECT_NEAR(hz, 490, 15) << kind << " set " << k;
            EXPECT_GT(dB, previous_depth) << "deepened with the level, kind " << kind;
            EXPECT_LE(dB, 32);
            previous_depth = dB;
            if (kind == 2) {
                EXPECT_EQ(p.P2_23, 1000);
                EXPECT_EQ(p.P2_24, 0);
            }
            EXPECT_EQ(p.P2_99, 0);
            EXPECT_EQ(p.P2_102, 0);
        }
    }
}

TEST(tunecalc_auto_tune, stricter_tuning_mode_stops_lower) {
    // Rigid inertia with 0.5 ms delay: the margins shrink as the level rises.
    auto last_good = [](int32_t mode) {
        Grid g = make_grid(1, 16000, 16384, 16384);
        g.cal.tuning_mode = mode;
        const double Jm = g.cal.motor_inertia;
        fill_plant(g, [&](cplx s) { return 1.0 / (Jm * s) * std::exp(-s * 0.5e-3); });
        return tune(g).P.para[2].P2_31;
    };
    const int32_t loose = last_good(0), strict = last_good(1);
    EXPECT_LT(strict, loose);
    EXPECT_GT(strict, 10);
}

TEST(tunecalc_auto_tune, noisy_phase_limits_the_bandwidth) {
    // Above 300 Hz the phase flips between +175 and -175 degrees at every point, so each
    // band from there on is noisy. The climb ends once twice the bandwidth passes the
    // first noisy band, below level 35, and the two sets above the last good level
    // repeat it with status 34.
    Grid g = clean(1, 0);
    for (size_t i = 0; i < g.f.size(); ++i)
        if (g.f[i] > 300.0) g.plant[i] = std::polar(std::abs(g.plant[i]), (i % 2 ? 175.0 : -175.0) * pi / 180);
    const Tuned t = tune(g);
    EXPECT_EQ(statuses(t), (std::vector<int32_t>{0, 0, 0, 34, 34}));
    const std::vector<int32_t> lv = levels(t);
    EXPECT_EQ(lv[0] + 4, lv[2]);
    EXPECT_EQ(lv[3], lv[2]);
    EXPECT_EQ(lv[4], lv[2]);
    EXPECT_LT(2 * t.P.para[2].P2_06, 300 * 1.13);
    EXPECT_LT(lv[2], 35);
}

}  // namespace
