// Bandwidth table, gain rules, notch deepening step and the stability check.
#include "tunecalc_test_support.h"

#include <gtest/gtest.h>

using namespace tunecalc;
using namespace tunecalc_test;

namespace {

Cal_para cal_of(int32_t kind, int32_t mode = 0) {
    Cal_para c{};
    c.drive_type = kind;
    c.estimate_mode = mode;
    return c;
}

struct BwCase {
    double ratio;
    int32_t level, mode;
    double expected;
};

TEST(tunecalc_bandwidth, table_lookup) {
    const double two_pi = 2 * pi;
    const BwCase cases[] = {
        {0.0, 1, 0, 3.4723},
        {2.5, 1, 0, (14.332 + 13.251) / 2 * 0.991821289 / two_pi},
        {10.0, 20, 0, 10.543 * 14.11437988 / two_pi},
        {299.0, 50, 0, 8.008982 * 446.6705322 / two_pi},
        // Ratio mode ignores the ratio.
        {0.0, 1, 2, 8.008982 * 0.991821289 / two_pi},
        {57.0, 30, 2, 8.008982 * 44.66247559 / two_pi},
        // Outside the table: 300 or more is the end of the last segment, a negative
        // ratio the start of the first, levels the nearest valid level.
        {300.0, 1, 0, 8.008982 * 0.991821289 / two_pi},
        {5000.0, 1, 0, 8.008982 * 0.991821289 / two_pi},
        {-3.0, 1, 0, 21.997 * 0.991821289 / two_pi},
        {0.0, 0, 0, 21.997 * 0.991821289 / two_pi},
        {0.0, 99, 0, 21.997 * 446.6705322 / two_pi},
    };
    for (const BwCase &c : cases)
        EXPECT_NEAR(BW_LOOKUP_TABLE(c.ratio, c.level, cal_of(1, c.mode)), c.expected, 5e-5)
            << c.ratio << " level " << c.level;
}

struct GainCase {
    int32_t kind, mode;
    double bw;
    int32_t P2_00, P2_02, P2_04, P2_06, P2_25, P2_49, P2_89, P2_90;
};

TEST(tunecalc_gain_rules, assignment_by_kind_and_mode) {
    const GainCase cases[] = {
        {1, 0, 100.0, 157, 0, 628, 100, 8, 13, 102, 850},
        {1, 2, 100.0, 157, 100, 628, 100, 30, 30, 157, 500},
        {1, 0, 500.0, 785, 0, 3142, 500, 4, 4, 510, 850},   // v = 3 limited to 4
        {1, 0, 10.0, 16, 0, 63, 10, 8, 50, 10, 850},        // v = 125 limited to 50 and 8
        {2, 0, 200.0, 314, 0, 1257, 200, 7, 5, 204, 850},   // b 1600: table 1600 Hz
        {2, 0, 400.0, 628, 0, 2513, 400, 4, 0, 408, 850},   // b above 2500
        {2, 0, 100.0, 157, 0, 628, 100, 8, 11, 102, 850},   // b below 1250
        {2, 0, 250.0, 393, 0, 1571, 250, 5, 3, 255, 850},   // b 2000: table 2000 Hz
    };
    for (const GainCase &c : cases) {
        sPara p;
        p.P2_31 = 17;
        gain_assignment(c.bw, &p, cal_of(c.kind, c.mode));
        EXPECT_EQ(p.P2_00, c.P2_00) << c.kind << " " << c.bw;
        EXPECT_EQ(p.P2_02, c.P2_02) << c.kind << " " << c.bw;
        EXPECT_EQ(p.P2_04, c.P2_04) << c.kind << " " << c.bw;
        EXPECT_EQ(p.P2_06, c.P2_06) << c.kind << " " << c.bw;
        EXPECT_EQ(p.P2_25, c.P2_25) << c.kind << " " << c.bw;
        EXPECT_EQ(p.P2_49, c.P2_49) << c.kind << " " << c.bw;
        EXPECT_EQ(p.P2_89, c.P2_89) << c.kind << " " << c.bw;
        EXPECT_EQ(p.P2_90, c.P2_90) << c.kind << " " << c.bw;
        EXPECT_EQ(p.P2_26, 0);
        EXPECT_EQ(p.P2_31, 17);  // not a gain field
    }
    // Another kind keeps its filters.
    sPara p;
    p.P2_25 = 77, p.P2_49 = 66;
    gain_assignment(100.0, &p, cal_of(3));
    EXPECT_EQ(p.P2_25, 77);
    EXPECT_EQ(p.P2_49, 66);
    EXPECT_EQ(p.P2_04, 628);
}

struct StepCase {
    int32_t mode;
    double bw;
    int32_t fr, expected;
};

TEST(tunecalc_gain_rules, notch_deepening_step) {
    const StepCase cases[] = {
        {0, 24.9, 100, 0},   {2, 24.9, 100, 0},                       // b below 200
        {0, 50.0, 596, 1},   {0, 50.0, 597, 2},                       // 200 < b < 1250
        {0, 25.0, 106, 1},   {0, 25.0, 107, 2}, {0, 25.0, 298, 3}, {0, 25.0, 299, 4},  // b = 200
        {0, 250.0, 1060, 1}, {0, 250.0, 1800, 2}, {0, 250.0, 2980, 3}, {0, 250.0, 2981, 4},
        {0, 400.0, 1325, 1}, {0, 400.0, 3726, 4},                     // b above 2500 is 2500
        {2, 50.0, 1325, 1},  {2, 50.0, 1326, 2},                      // ratio mode: b > 333 is 2500
        {2, 30.0, 127, 1},   {2, 30.0, 358, 4},                       // ratio mode b = 240
    };
    for (const StepCase &c : cases)
        EXPECT_EQ(filter_2dB(c.bw, c.fr, cal_of(1, c.mode)), c.expected)
            << "mode " << c.mode << " bw " << c.bw << " fr " << c.fr;
}

class tunecalc_stability : public ::testing::Test {
protected:
    Grid g = make_grid(1, 16384, 16384, 16384);
    Dev_define dev = device_constants();
    std::vector<cplx> L = std::vector<cplx>(g.f.size());
    Stability_result check(int32_t smooth_rank) {
        Cal_para cal = g.cal;
        cal.smooth_rank = smooth_rank;
        return stability_check(L.data(), g.f.data(), nullptr, nullptr, 0, cal, dev);
    }
    void fill(const std::function<cplx(cplx)> &P) {
        fill_plant(g, P);
        L = g.plant;
    }
};

TEST_F(tunecalc_stability, third_order_loop_margins) {
    // L(s) = K w^3 / (s (s + w) (s + 2 w)), w = 2 pi 100: phase -180 at sqrt(2) w
    // (141.4 Hz) with gain margin 20 log10(6 / K); unit gain where
    // |s (s + w)(s + 2w)| = K w^3.
    const double w = 2 * pi * 100.0, K = 1.5;
    fill([&](cplx s) { return K * w * w * w / (s * (s + w) * (s + 2.0 * w)); });
    const Stability_result r = check(1);
    EXPECT_EQ(r.gain_margine[0], int(std::floor(20 * std::log10(6.0 / K))));
    EXPECT_NEAR(r.gain_margine_freq[0], 141, 1);
    EXPECT_NEAR(g.f[r.resonance_search_index], 141.4, 1.0);
    // Gain crossover: solve x (1 + x^2)^(1/2) (4 + x^2)^(1/2) = K for x = wc / w.
    double lo = 0.0, hi = 2.0;
    for (int i = 0; i < 100; ++i) {
        const double x = (lo + hi) / 2;
        (x * std::sqrt(1 + x * x) * std::sqrt(4 + x * x) < K ? lo : hi) = x;
    }
    const double pm = 180.0 - 90.0 - std::atan(lo) * 180 / pi - std::atan(lo / 2) * 180 / pi;
    EXPECT_NEAR(r.phase_margine[0], pm, 1.0);
    EXPECT_NEAR(r.phase_margine_freq[0], 100.0 * lo, 1.0);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(r.gain_margine[k], 5555);
    // Past the crossing the magnitude only falls: the highest point is the crossing.
    EXPECT_NEAR(r.resonance_Hz, g.f[r.resonance_search_index], 1e-9);
}

TEST_F(tunecalc_stability, phase_above_minus_180_has_no_resonance) {
    fill([&](cplx s) { return 2 * pi * 50.0 / s; });
    const Stability_result r = check(601);
    EXPECT_EQ(r.resonance_search_index, 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(r.gain_margine[k], 5555);
    EXPECT_EQ(r.resonance_dB, -5555.0);
    EXPECT_EQ(r.resonance_Hz, 0.0);
    EXPECT_EQ(r.phase_margine[0], 90);
    EXPECT_NEAR(r.phase_margine_freq[0], 50, 1);
}

TEST_F(tunecalc_stability, a_brief_dip_below_minus_180_is_not_a_crossing) {
    // Gain 0.5 everywhere; phase -170 except a 5-point dip to -190 around 300 Hz and a
    // lasting fall to -200 from 600 Hz.
    const auto at = [&](double hz) { return std::find(g.f.begin(), g.f.end(), hz) - g.f.begin(); };
    const auto dip = at(300.0), fall = at(600.0);
    for (size_t i = 0; i < L.size(); ++i) {
        double deg = -170.0;
        if (int64_t(i) >= dip && int64_t(i) < dip + 5) deg = -190.0;
        if (int64_t(i) >= fall) deg = -200.0;
        L[i] = std::polar(0.5, deg * pi / 180);
    }
    const Stability_result r = check(1);
    EXPECT_EQ(r.resonance_search_index, fall);
    EXPECT_EQ(r.gain_margine_freq[0], 600);
    EXPECT_EQ(r.gain_margine[0], 6);  // floor(-20 log10 0.5)
    EXPECT_EQ(r.gain_margine[1], 5555);
}

TEST_F(tunecalc_stability, resonance_snaps_to_a_plant_resonance_nearby) {
    // -30 dB with a 20 dB bump at 1000 Hz; phase below -180 from 300 Hz on.
    for (size_t i = 0; i < L.size(); ++i) {
        const double x = std::log10(std::max(g.f[i], 1.0) / 1000.0) / 0.02;
        const double dB = -30.0 + 20.0 * std::exp(-x * x);
        L[i] = std::polar(std::pow(10.0, dB / 20), (g.f[i] >= 300.0 ? -200.0 : -170.0) * pi / 180);
    }
    Cal_para cal = g.cal;
    cal.smooth_rank = 1;
    const auto idx = [&](double hz) { return int32_t(std::find(g.f.begin(), g.f.end(), hz) - g.f.begin()); };
    const Stability_result plain = stability_check(L.data(), g.f.data(), nullptr, nullptr, 0, cal, dev);
    EXPECT_EQ(plain.resonance_search_index, idx(300.0));
    EXPECT_EQ(plain.resonance_Hz, 1000.0);
    EXPECT_NEAR(plain.resonance_dB, -10.0, 1e-9);
    // A plant resonance within 0.02 decade takes its place; one further away does not.
    const int32_t near_index[] = {idx(1040.0)};
    const Stability_result snapped =
        stability_check(L.data(), g.f.data(), near_index, std::array{1040.0}.data(), 1, cal, dev);
    EXPECT_EQ(snapped.resonance_Hz, 1040.0);
    EXPECT_DOUBLE_EQ(snapped.resonance_dB, mag_dB(L[near_index[0]]));
    const int32_t far_index[] = {idx(1050.0)};
    const Stability_result far =
        stability_check(L.data(), g.f.data(), far_index, std::array{1050.0}.data(), 1, cal, dev);
    EXPECT_EQ(far.resonance_Hz, 1000.0);
}

}  // namespace
