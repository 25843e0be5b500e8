// The chain model (polynomials from and to a ladder, evaluation, the P2-49 filter), the fit
// of vibration points with its inertia search, and the physical parameters and rigid curve.
#include "analysis/Checked_Math.h"
#include "analysis/CurveFit_CurveFitting.h"
#include "analysis/CurveFit_JtotalCurve.h"
#include "analysis/CurveFit_PhysicalParameterCalSpectrum.h"
#include "analysis_test_util.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace analysis_test;

namespace {

constexpr double kTwoPi = 6.28318530717959;

TEST(ChainModel, PolynomialsOfTheDocumentedLadders)
{
    double N[4], D[4];
    const double j0[1] = {0.5}, none[1] = {0};
    CurveFit_Base::Poly_From_Ladder(j0, none, none, 0, N, D);
    EXPECT_EQ(N[0], 2);
    EXPECT_EQ(N[1], 0);
    EXPECT_EQ(D[0], 0);
    EXPECT_EQ(D[1], 1);

    const double J[2] = {1, 1}, K[1] = {100}, C[1] = {0};
    CurveFit_Base::Poly_From_Ladder(J, K, C, 1, N, D);
    const double n_expect[4] = {100, 0, 1, 0}, d_expect[4] = {0, 200, 0, 1};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(N[t], n_expect[t]) << t;
        EXPECT_EQ(D[t], d_expect[t]) << t;
    }
    double Jr[2] = {}, Kr[1] = {};
    ASSERT_TRUE(CurveFit_Base::Ladder_From_Poly(N, D, 1, Jr, Kr));
    EXPECT_DOUBLE_EQ(Jr[0], 1);
    EXPECT_DOUBLE_EQ(Jr[1], 1);
    EXPECT_DOUBLE_EQ(Kr[0], 100);

    // Zero divisors are refused instead of flowing on as infinities.
    double zn[4] = {100, 0, 1, 0}, zd[4] = {0, 200, 0, 0};
    EXPECT_FALSE(CurveFit_Base::Ladder_From_Poly(zn, zd, 1, Jr, Kr));
    double an[4] = {100, 0, 0, 0}, ad[4] = {0, 200, 0, 1};
    EXPECT_FALSE(CurveFit_Base::Ladder_From_Poly(an, ad, 1, Jr, Kr));

    // The product may be written over one of its factors.
    double a[3] = {1, 2, 0};
    const double b[2] = {3, 1};
    CurveFit_Base::Poly_Mul(a, 2, b, 2, a);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a[1], 7);
    EXPECT_EQ(a[2], 2);
}

TEST(ChainModel, GainAtZeroAndAtTheCutOff)
{
    double m = 0, p = 0;
    const double n0[2] = {2, 0}, d0[2] = {0, 1};
    CurveFit_Base::GetGain(n0, d0, 0, 0, m, p);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(p, 0);
    const double wc = kTwoPi * 300;
    const double n1[2] = {wc, 0}, d1[2] = {wc, 1};
    CurveFit_Base::GetGain(n1, d1, 0, wc, m, p);
    EXPECT_NEAR(m, 1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(p, -45, 1e-5);
    // j^k signs on a cubic: H = 1 / (s^3) at w = 2 is j/8.
    const double n3[4] = {1, 0, 0, 0}, d3[4] = {0, 0, 0, 1};
    CurveFit_Base::GetGain(n3, d3, 1, 2, m, p);
    EXPECT_NEAR(m, 0.125, 1e-15);
    EXPECT_NEAR(p, 90, 1e-5);
}

TEST(ChainModel, FilterCutOffBySetting)
{
    const std::pair<double, double> rows[] = {{40, 100}, {32, 100}, {31, 100}, {11.7, 1000}, {0, 2500},
                                              {-3, 2500}, {12, 950}, {27, 200}, {28, 175}, {10, 1100}};
    for (auto [setting, hz] : rows) EXPECT_EQ(P249_Cutoff(setting), hz) << setting;
    CurveFit_Base b;
    const double f[3] = {0, 100, 1000};
    b.Calc_P249_Filter_Curve(f, 3, 11);
    EXPECT_EQ(b.nCurveLen, 3);
    EXPECT_EQ(b.dFilterMag[0], 0);
    EXPECT_NEAR(b.dFilterMag[2], -3.0103, 1e-3);
}

TEST(ChainModel, CheckedPowersGiveZeroOnOverflowAndUnderflow)
{
    EXPECT_EQ(checked_pow(10, 400), 0);
    EXPECT_EQ(checked_pow(10, -400), 0);
    EXPECT_EQ(checked_pow(10, 2), 100);
    EXPECT_EQ(checked_exp(1000), 0);
    EXPECT_EQ(checked_exp(0), 1);
}

// An axis of 1 Hz steps and the magnitude of a chain on it (dB), for the fits.
struct Chain_Curve {
    std::vector<double> f, mag;
    Chain_Curve(int n, const std::vector<double>& J, const std::vector<double>& K, const std::vector<double>& C)
        : f(size_t(n)), mag(size_t(n))
    {
        const int order = int(K.size());
        std::vector<double> N(static_cast<size_t>(2 * order + 2)), D(static_cast<size_t>(2 * order + 2));
        CurveFit_Base::Poly_From_Ladder(J.data(), K.data(), C.data(), order, N.data(), D.data());
        for (int i = 0; i < n; ++i) {
            f[i] = i;
            double m = 0, p = 0;
            CurveFit_Base::GetGain(N.data(), D.data(), order, kTwoPi * i, m, p);
            mag[i] = 20 * std::log10(m);
        }
    }
};

TEST(CurveFitting, RigidModelWithoutPoints)
{
    CurveFit_CurveFitting fit;
    const double f[4] = {0, 10, 100, 1000};
    fit.Do_Curve_Fitting(0, 0, 4, f, 0, nullptr, nullptr, nullptr, nullptr, 0.001, 0);
    EXPECT_TRUE(fit.bFitted);
    EXPECT_EQ(fit.nOrder, 0);
    EXPECT_EQ(fit.dParams[0], 0.001);
    EXPECT_EQ(fit.dModelMag[0], 0);   // point 0 is not written
    EXPECT_NEAR(fit.dModelMag[2], -20 * std::log10(0.001 * kTwoPi * 100) - 20 * std::log10(std::sqrt(1 + 1 / 625.0)),
                1e-4);
    EXPECT_NEAR(fit.dModelPhs[2], -90, 1e-5);

    // Motor kind 2 without a point: the rigid model 1/(l·s), l = P1-37 × 0.1.
    fit.Do_Curve_Fitting(2, 30, 4, f, 0, nullptr, nullptr, nullptr, nullptr, 0.001, 0);
    EXPECT_DOUBLE_EQ(fit.dParams[0], 3.0);
}

TEST(CurveFitting, MotorKind2TwoInertiaFormula)
{
    CurveFit_CurveFitting fit;
    std::vector<double> f(400);
    for (size_t i = 0; i < f.size(); ++i) f[i] = double(i);
    const double pk_mag[1] = {10}, pk_frq[1] = {100}, va_mag[1] = {-10}, va_frq[1] = {50};
    fit.Do_Curve_Fitting(2, 30, 400, f.data(), 1, pk_mag, pk_frq, va_mag, va_frq, 123, 0);
    EXPECT_DOUBLE_EQ(fit.dParams[0], 0.75);
    EXPECT_DOUBLE_EQ(fit.dParams[1], 2.25);
    EXPECT_NEAR(fit.dParams[2], std::pow(2 * 3.141592653589793 * 50, 2) * 2.25, 1e-6);
    EXPECT_GT(fit.dParams[3], 0);
}

TEST(CurveFitting, FitsTheRatiosOfTwoPairsGivenInIncreasingOrder)
{
    // A three-inertia chain; its pairs are passed low first, the fit sorts them.
    const std::vector<double> J = {1e-4, 2e-4, 4e-4}, K = {400, 300}, C = {0.002, 0.004};
    Chain_Curve chain(2000, J, K, C);
    // Extremes of the curve in order: valley, peak, valley, peak.
    std::vector<int> ext;
    for (int i = 2; i < 1999 && ext.size() < 4; ++i) {
        const bool valley = ext.size() % 2 == 0;
        const double a = chain.mag[i - 1], b = chain.mag[i], c = chain.mag[i + 1];
        if (valley ? (b < a && b <= c) : (b > a && b >= c)) ext.push_back(i);
    }
    ASSERT_EQ(ext.size(), 4u);
    double pk_mag[2], pk_frq[2], va_mag[2], va_frq[2];
    // Heights of our own choosing, far apart, so that a pair tuning the other link shows.
    const double height[2] = {8, 20};
    for (int k = 0; k < 2; ++k) {
        va_frq[k] = chain.f[ext[2 * k]], va_mag[k] = 0;
        pk_frq[k] = chain.f[ext[2 * k + 1]], pk_mag[k] = height[k];
    }
    CurveFit_CurveFitting fit;
    fit.Do_Curve_Fitting(0, 0, 2000, chain.f.data(), 2, pk_mag, pk_frq, va_mag, va_frq, J[0], 0);
    // The undamped ladder recovers the chain within the 1 Hz spacing of the extremes.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(fit.dParams[i], J[i], J[i] * 0.05) << "J" << i;
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(fit.dParams[3 + i], K[i], K[i] * 0.05) << "K" << i;
    // The points are sorted by falling anti-resonance first: given the other way round they
    // fit the same chain and the same dampings.
    double rpk_mag[2] = {pk_mag[1], pk_mag[0]}, rpk_frq[2] = {pk_frq[1], pk_frq[0]};
    double rva_mag[2] = {va_mag[1], va_mag[0]}, rva_frq[2] = {va_frq[1], va_frq[0]};
    CurveFit_CurveFitting reversed;
    reversed.Do_Curve_Fitting(0, 0, 2000, chain.f.data(), 2, rpk_mag, rpk_frq, rva_mag, rva_frq, J[0], 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(fit.dParams[i], reversed.dParams[i]) << i;
    EXPECT_NE(fit.dParams[5], fit.dParams[6]);   // the two heights tuned the links apart
}

TEST(CurveFitting, IterationSearchesTheInertiaAndRefinesHighPeaks)
{
    const std::vector<double> J = {2e-4, 3e-4}, K = {1200}, C = {0.001};
    Chain_Curve chain(3000, J, K, C);
    // The measured curve carries the drive's filter as the model does.
    CurveFit_Base filter;
    filter.Calc_P249_Filter_Curve(chain.f.data(), 3000, 0);
    for (int i = 0; i < 3000; ++i) chain.mag[i] += filter.dFilterMag[i];
    int valley = 0, peak = 0;
    for (int i = 2; i < 2999; ++i)
        if (chain.mag[i] < chain.mag[valley ? valley : 1]) valley = i;
    for (int i = valley; i < 2999; ++i)
        if (chain.mag[i] > chain.mag[peak ? peak : valley]) peak = i;
    // The peak given too low: the refinement moves it up toward the measured one.
    int32_t pk_idx[1] = {peak - 20}, va_idx[1] = {valley};
    double pk_mag[1] = {chain.mag[peak - 20]}, pk_frq[1] = {chain.f[peak - 20]};
    double va_mag[1] = {chain.mag[valley]}, va_frq[1] = {chain.f[valley]};
    CurveFit_CurveFitting fit;
    // Jb half the motor-side inertia: the search should land near twice it.
    fit.CurveFitting_Iteration(0, 0, 2500, pk_idx, va_idx, chain.mag.data(), 3000, chain.f.data(), 1, pk_mag, pk_frq,
                               va_mag, va_frq, J[0] / 2, 0);
    ASSERT_TRUE(fit.bFitted);
    EXPECT_NEAR(fit.dParams[0], J[0], J[0] * 0.15);
    EXPECT_EQ(fit.nCurveLen, 2501);   // the filter covers the first idx points

    // Point 0 keeps its peak (only k >= 1 is refined): a second point is needed to move one.
    EXPECT_EQ(pk_idx[0], peak - 20);
}

TEST(CurveFitting, IterationTracesAndRecordsItsFailures)
{
    Log_Capture log;
    CurveFit_CurveFitting fit;
    const double f[3] = {0, 50, 100}, measured[3] = {0, -1, -2};
    fit.CurveFitting_Iteration(0, 30, 10, nullptr, nullptr, measured, 3, f, 0, nullptr, nullptr, nullptr, nullptr, 1e-4,
                               9);
    EXPECT_TRUE(fit.bFitted);   // idx 1: every error undefined, the first candidate serves
    EXPECT_EQ(fit.dParams[0], 1e-4);
    CurveFit_CurveFitting none;
    none.bFitted = true;
    none.CurveFitting_Iteration(0, 30, 10, nullptr, nullptr, measured, 0, f, 0, nullptr, nullptr, nullptr, nullptr, 1e-4,
                                9);
    EXPECT_FALSE(none.bFitted);
    const auto entries = log.entries();
    auto has = [&](const std::string& s) {
        for (const auto& e : entries)
            if (e.find(s) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Enter CurveFit_CurveFitting::CurveFitting_Iteration"));
    EXPECT_TRUE(has("     iPM00=0, iP107=30, iP249=9"));
    EXPECT_TRUE(has("     n=0, data_num=3, freqThreshold=10"));
    EXPECT_TRUE(has("     MMCFT Waring 3=1"));
    EXPECT_TRUE(has("99998: No curve to fit!"));
}

TEST(PhysicalParameters, ReductionUnitsAndRigidCurve)
{
    const double params[] = {0.001, 0.002, 0.004, 1000, 2000, 0.01, 0.02};
    CurveFit_PhysicalParameterCalSpectrum phys;
    std::vector<double> f = {0, 50, 100, 500};
    phys.Calc_Physical_Para(params, 0, 4, f.data());
    EXPECT_FALSE(phys.bFitted);
    EXPECT_FALSE(phys.Para.JL);
    phys.Calc_Physical_Para(params, 2, 4, f.data());
    ASSERT_TRUE(phys.bFitted);
    EXPECT_DOUBLE_EQ(phys.Para.JL[0], 0.003);
    EXPECT_EQ(phys.Para.JL[1], 0.004);
    EXPECT_EQ(phys.Para.Kf[0], 2000);
    EXPECT_EQ(phys.Para.Cf[0], 0.02);
    EXPECT_EQ(phys.dModelMag[0], 0);
    EXPECT_EQ(phys.dModelPhs[0], 0);
    EXPECT_EQ(phys.nCurveLen, 4);
    EXPECT_EQ(phys.nOrder, 2);

    PhysicalPara p;
    p.Set_Size(1);
    p.JL[0] = 0.25, p.Kf[0] = 1234.5, p.Cf[0] = 0;
    EXPECT_EQ(p.Get_JL_Units(0), 250000);
    EXPECT_EQ(p.Get_Kf_Units(0), 12345);
    EXPECT_EQ(p.Get_Cf_Units(0), 1);
    p.Cf[0] = -2;
    EXPECT_EQ(p.Get_Cf_Units(0), 1);
    p.JL[1] = NAN;
    EXPECT_EQ(p.Get_JL_Units(1), 1);
    EXPECT_EQ(p.Get_Kf_Units(5), 1);

    CurveFit_JtotalCurve jt;
    const double f100[2] = {0, 100};
    jt.Calc_Jtotal_Curve(40, f100, 2, 7, 0.0001);
    CurveFit_Base filter;
    filter.Calc_P249_Filter_Curve(f100, 2, 40);
    EXPECT_NEAR(jt.dModelMag[1] - filter.dFilterMag[1], 20 * std::log10(1 / (0.0007 * kTwoPi * 100)), 1e-9);
    EXPECT_NEAR(jt.dModelMag[1] - filter.dFilterMag[1], 7.13, 0.01);
    EXPECT_NEAR(jt.dModelPhs[1], -90, 1e-5);
}

} // namespace
