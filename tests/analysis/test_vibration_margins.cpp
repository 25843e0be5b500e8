// The vibration point search on the smoothed magnitude, and the gain and phase margin
// search with its persistence rule, its five candidates and its choice among them.
#include "analysis/BODE_DS.h"
#include "analysis/FindGainAndPhsMargin.h"
#include "analysis_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace analysis_test;

namespace {

// A line whose searched curve is s(f) on the given axis (reported magnitudes equal to it
// unless given), ready for DoFindVibration.
void line_for_search(BODE_DS& line, const std::vector<double>& axis, const std::function<double(double)>& s,
                     const std::function<double(double)>& m = {})
{
    const int n = int(axis.size());
    line.InitDataArray(n);
    for (int i = 0; i < n; ++i) {
        line.sys_frq[i] = axis[i];
        line.sys_mag_smooth[i] = s(axis[i]);
        line.sys_mag[i] = m ? m(axis[i]) : s(axis[i]);
    }
    line.nNyquistIdx = n;
}

std::vector<double> linear_axis(int n, double df)
{
    std::vector<double> a(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) a[i] = i * df;
    return a;
}

// 0 dB to 100 Hz, down to -10 dB at 200 Hz, up to +2 dB at 300 Hz, down to -6 dB at 400 Hz.
double one_dip(double f)
{
    if (f <= 100) return 0;
    if (f <= 200) return -(f - 100) / 10;
    if (f <= 300) return -10 + (f - 200) * 0.12;
    if (f <= 400) return 2 - (f - 300) * 0.08;
    return -6;
}

TEST(Vibration, OneDipGivesOnePairAtTheCurvesExtremes)
{
    BODE_DS line;
    line_for_search(line, linear_axis(1000, 1), one_dip);
    line.nHzE = 900;
    ASSERT_TRUE(line.DoFindVibration(9, 6));
    ASSERT_EQ(line.vibPoints.nCount, 1);
    EXPECT_EQ(line.vibPoints.dValleyFrq[0], 200);
    EXPECT_EQ(line.vibPoints.dPeakFrq[0], 300);
    EXPECT_DOUBLE_EQ(line.vibPoints.dValleyMag[0], -10);
    EXPECT_DOUBLE_EQ(line.vibPoints.dPeakMag[0], 2);
    EXPECT_EQ(line.vibPoints.nValleyIdx[0], 200);
    EXPECT_EQ(line.vibPoints.nPeakIdx[0], 300);

    // The valley at or above the limit is not recorded.
    line.nHzE = 150;
    ASSERT_TRUE(line.DoFindVibration(9, 6));
    EXPECT_EQ(line.vibPoints.nCount, 0);
    EXPECT_FALSE(line.vibPoints.Is_Empty());

    // A flat curve: nothing, and valid.
    BODE_DS flat;
    line_for_search(flat, linear_axis(500, 1), [](double) { return -3.0; });
    flat.nHzE = 400;
    EXPECT_TRUE(flat.DoFindVibration(9, 6));
    EXPECT_EQ(flat.vibPoints.nCount, 0);
}

TEST(Vibration, AFallBelow2HzIsIgnored)
{
    // Down 8 dB by 1 Hz, then -7 dB from 1.5 Hz on, up to +3 dB at 50 Hz, down after.
    auto s = [](double f) {
        if (f <= 1) return -8 * f;
        if (f < 10) return -7.0;
        if (f <= 50) return -7 + (f - 10) / 4;
        return 3 - (f - 50) / 5;
    };
    BODE_DS line;
    line_for_search(line, linear_axis(400, 0.5), s);
    line.nHzE = 150;
    ASSERT_TRUE(line.DoFindVibration(9, 6));
    ASSERT_EQ(line.vibPoints.nCount, 1);
    // The valley is the first point above 2 Hz, not the -8 dB point at 1 Hz.
    EXPECT_EQ(line.vibPoints.dValleyFrq[0], 2.5);
    EXPECT_EQ(line.vibPoints.dPeakFrq[0], 50);
}

TEST(Vibration, SevenPairsStopAfterTheSixthAndCountFive)
{
    // Pairs a quarter decade apart on a logarithmic axis: neither pruned nor rejected.
    std::vector<double> axis;
    for (double f = 3; f < 3e6; f *= 1.01) axis.push_back(f);
    auto s = [](double f) { return 10 * std::cos(2 * M_PI * (std::log10(f) - 1) / 0.5); };
    BODE_DS line;
    line_for_search(line, axis, s);
    line.nHzE = 1000000000;
    ASSERT_TRUE(line.DoFindVibration(9, 6));
    EXPECT_EQ(line.vibPoints.nCount, 5);
    EXPECT_EQ(line.vibPoints.nRoom, 7);
    EXPECT_NEAR(std::log10(line.vibPoints.dPeakFrq[0]), 1.0, 0.01);
    EXPECT_NEAR(std::log10(line.vibPoints.dValleyFrq[1]), 1.25, 0.01);
    EXPECT_NEAR(std::log10(line.vibPoints.dPeakFrq[5]), 3.5, 0.01);   // the sixth, kept uncounted
    EXPECT_EQ(line.vibPoints.dPeakFrq[6], 0);
}

TEST(Vibration, APairWhoseReportedValleyIsAboveItsPeakIsInvalid)
{
    BODE_DS line;
    line_for_search(line, linear_axis(1000, 1), one_dip, [](double f) { return -one_dip(f); });
    line.nHzE = 900;
    EXPECT_FALSE(line.DoFindVibration(9, 6));
    EXPECT_EQ(line.vibPoints.nCount, 1);   // the list stays in place
}

TEST(Vibration, ADraggedPointChangesTheValuesOnly)
{
    VibrationPoints v;
    EXPECT_TRUE(v.Is_Empty());
    v.Set_Size(2);
    v.nPeakIdx[1] = 40;
    EXPECT_FALSE(v.Commit_Dragged_Point(123, 4));
    v.bDragging = 1, v.bDragValley = 0, v.nDragIdx = 1;
    EXPECT_TRUE(v.Commit_Dragged_Point(123, 4));
    EXPECT_EQ(v.dPeakFrq[1], 123);
    EXPECT_EQ(v.dPeakMag[1], 4);
    EXPECT_EQ(v.dValleyFrq[1], 0);
    EXPECT_EQ(v.nPeakIdx[1], 40);
    EXPECT_EQ(v.bDragging + v.bDragValley + v.nDragIdx, 0);
    v.bDragging = 1, v.bDragValley = 1, v.nDragIdx = 0;
    EXPECT_TRUE(v.Commit_Dragged_Point(7, -2));
    EXPECT_EQ(v.dValleyFrq[0], 7);
    v.Free_Storage();
    EXPECT_TRUE(v.Is_Empty());
    EXPECT_EQ(v.nCount, 0);
}

// A curve of many points whose first ~130 points the growing window leaves unsmoothed,
// with a magnitude and a phase given per index.
struct Margin_Curve {
    std::vector<double> f, mag, phs;
    explicit Margin_Curve(int n = 40000) : f(size_t(n)), mag(size_t(n), -20), phs(size_t(n), -100)
    {
        for (int i = 0; i < n; ++i) f[i] = 20 + i;   // above 10 Hz from the first point
    }
    void set_mag(int from, int to, double v)
    {
        for (int i = from; i < to; ++i) mag[i] = v;
    }
    FindGainAndPhsMargin run(int fs = 1000000) const
    {
        FindGainAndPhsMargin m;
        m.Find_Margins(int(f.size()), fs, phs.data(), mag.data(), f.data());
        return m;
    }
};

TEST(Margins, PhaseMarginCandidatesPersistForTenPoints)
{
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> above;   // index ranges at +1 dB (else -20 dB)
        std::vector<std::pair<int, double>> phase_from;
        double margin, frq;
    } rows[] = {
        {"one crossing", {{0, 50}}, {}, 80, 70},
        {"a reversal within ten points is no candidate", {{0, 50}, {55, 90}}, {}, 80, 110},
        {"six crossings: the fifth of equal candidates wins", {{0, 20}, {32, 40}, {52, 60}, {72, 80}, {92, 100}, {112, 120}},
         {}, 80, 120},
        {"the smallest candidate wins", {{0, 20}, {32, 40}, {52, 60}}, {{35, -150}, {50, -110}}, 30, 60},
    };
    for (const Row& r : rows) {
        Margin_Curve c;
        for (auto [a, b] : r.above) c.set_mag(a, b, 1);
        for (auto [from, p] : r.phase_from)
            for (size_t i = size_t(from); i < c.phs.size(); ++i) c.phs[i] = p;
        const auto m = c.run();
        EXPECT_NEAR(m.dPhsMargin, r.margin, 1e-4) << r.name;
        EXPECT_EQ(m.dPhsMarginFrq, r.frq) << r.name;
        EXPECT_EQ(m.dGainMargin, 5555.0) << r.name;
        EXPECT_EQ(m.dGainMarginFrq, 0) << r.name;
    }
}

TEST(Margins, FallingPhaseIsUnwrappedBeforeTheGainCrossing)
{
    // The phase falls from -90 to -200 degrees; the magnitude falls linearly. Both pass
    // through the interior of the growing window, which keeps a straight line straight.
    Margin_Curve c(4000);
    const int n = int(c.f.size());
    for (int i = 0; i < n; ++i) {
        const double true_phs = -90 - 110.0 * i / (n - 1);
        c.phs[i] = std::remainder(true_phs, 360.0);
        c.mag[i] = 5.005 - 0.01 * i;
    }
    const auto m = c.run();
    // -180 is crossed between indexes 3271 and 3272 (-90 - 110·i/3999).
    EXPECT_EQ(m.dGainMarginFrq, c.f[3272]);
    EXPECT_NEAR(m.dGainMargin, -(5.005 - 0.01 * 3272), 0.05);
    EXPECT_NEAR(m.dPhsMargin, 180 - 90 - 110.0 * 501 / 3999, 0.05);   // 0 dB between 500 and 501
    EXPECT_EQ(m.dPhsMarginFrq, c.f[501]);
}

TEST(Margins, TooFewPointsBelowAQuarterOfTheRateGiveNoCandidate)
{
    // On 22 points the short-curve window averages points 0..2i: the 0 dB crossing is
    // between index 2 and 3 of the smoothed magnitude.
    Margin_Curve c(400);
    c.set_mag(0, 5, 10);
    c.set_mag(5, 400, -40);
    const auto m = c.run(4 * 40);   // fs/4 = 40 Hz: the first point above is index 21
    EXPECT_EQ(m.dPhsMargin, 5555.0);
    EXPECT_EQ(m.dPhsMarginFrq, 0);
    const auto wide = c.run(4 * 41);   // index 22: one candidate position, j = 2
    EXPECT_NEAR(wide.dPhsMargin, 80, 1e-4);
    EXPECT_EQ(wide.dPhsMarginFrq, c.f[3]);
}

} // namespace
