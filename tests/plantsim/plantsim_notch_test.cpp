// The notch designer: the drive's worked sections, the exact depth at the centre, and a notch
// that is switched off.
#include "Notch_Design.h"

#include <gtest/gtest.h>

using namespace plantsim;

namespace {

constexpr float kT = 1.0f / 16000.0f;

double response_db(const NotchSection& s, double f_hz)
{
    ArrayXd f(1);
    f << f_hz;
    return gain_db(Notch_Response(s, delay(f, kT))[0]);
}

NotchSection design(uint32_t a, uint32_t b, uint32_t c)
{
    NotchSection s;
    EXPECT_EQ(Notch_Design(a, b, c, kT, &s), kNotchDone);
    return s;
}

} // namespace

TEST(plantsim_notch, worked_sections_match_the_drive)
{
    struct Case {
        uint32_t a;
        float q[6];
        float tol[6];
    };
    const Case cases[] = {
        // Pre-warped centre with the recomputed damping (zeta ~ 0.6130, k ~ 0.1939).
        {1000, {0.07749f, 0.8701f, 4.9041f, 1.5508f, 1.5913f, 1.5913f}, {5e-5f, 5e-5f, 5e-4f, 5e-4f, 5e-4f, 5e-4f}},
        // Below 150 Hz: no pre-warping (zeta = 0.6) and the stored section rescaled.
        {100, {0.004794f, 0.9843f, 9.6f, 3.0358f, 0.31416f, 0.31416f}, {5e-7f, 5e-5f, 5e-5f, 5e-5f, 5e-6f, 5e-6f}},
    };
    for (const Case& c : cases) {
        const NotchSection s = design(c.a, 10, 5);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(s.q[i], c.q[i], c.tol[i]) << c.a << " Hz, q" << i;
    }
}

TEST(plantsim_notch, depth_is_met_exactly_at_the_centre_and_nowhere_else)
{
    // Both sides of the 150 Hz rescaling and of the 200 Hz pre-warping boundary.
    for (uint32_t a : {100u, 149u, 150u, 199u, 200u, 1000u, 3000u}) {
        const NotchSection s = design(a, 10, 5);
        EXPECT_NEAR(response_db(s, a), -10.0, 0.005) << a << " Hz";
    }
    const NotchSection s = design(1000, 10, 5);
    EXPECT_NEAR(response_db(s, 10.0), 0.0, 0.01);
    EXPECT_NEAR(response_db(s, 7000.0), 0.0, 0.01);
    // Unwarped below 200 Hz: the depth holds at the continuous centre only because it is low.
    EXPECT_NEAR(response_db(design(20, 20, 3), 20.0), -20.0, 0.01);
}

TEST(plantsim_notch, rescaling_below_150_Hz_keeps_the_response)
{
    const NotchSection lo = design(149, 12, 4);
    const NotchSection hi = design(150, 12, 4);
    EXPECT_FLOAT_EQ(lo.q[2], hi.q[2] * 2.0f); // same damping, stored doubled
    EXPECT_NE(lo.q[0] * 2.0f, hi.q[0]);      // different centres, so not a plain copy
    // Both have the same shape around their own centre.
    for (double ratio : {0.5, 0.9, 1.1, 2.0})
        EXPECT_NEAR(response_db(lo, 149 * ratio), response_db(hi, 150 * ratio), 0.02) << ratio;
}

TEST(plantsim_notch, switched_off_or_at_0_Hz_is_exactly_one)
{
    ArrayXd f = ArrayXd::LinSpaced(64, 0.0, 7900.0);
    const ArrayXcd zi = delay(f, kT);
    for (const NotchSection& s : {design(1000, 0, 5), design(0, 10, 5)}) {
        const ArrayXcd r = Notch_Response(s, zi);
        for (Eigen::Index i = 0; i < r.size(); ++i)
            ASSERT_EQ(r[i], cd(1.0)) << "point " << i;
    }
    const NotchSection off = design(1000, 0, 5);
    EXPECT_EQ(off.q[1], 1.0f);
    EXPECT_EQ(off.q[2], 0.0f);
    EXPECT_EQ(off.q[3], 0.0f);
    EXPECT_EQ(off.q[4], off.q[5]);
}

TEST(plantsim_notch, larger_width_code_gives_a_narrower_notch)
{
    const NotchSection wide = design(1000, 10, 1);
    const NotchSection narrow = design(1000, 10, 8);
    EXPECT_LT(response_db(wide, 800.0), response_db(narrow, 800.0) - 0.5);
}
