// The simulated drive's plant margins as scipy gives them (tests/analysis/analysis_peer.py
// "plant_margins"), for the window tests that check the margins a sweep shows.
#pragma once
#include "analysis/TSysDist_Chart_F.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace ui_test {

struct Plant_Margins {
    double pm = 5555, pm_hz = 0;   // phase margin (deg) and where
    double gm = 5555, gm_hz = 0;   // gain margin (dB) and where; 5555: none in the band
    bool ok = false;
    std::string out;
};

// Of the fixture plant over the band f0..f1 Hz swept at fs.
inline Plant_Margins scipy_plant_margins(double f0, double f1, double fs)
{
    testsupport::Temp_Dir dir;
    {
        const double band[3] = {f0, f1, fs};
        std::ofstream o(dir / "band.f64", std::ios::binary);
        o.write(reinterpret_cast<const char*>(band), sizeof band);
    }
    const std::string src = VADOZ_SOURCE_DIR;
    const auto r = testsupport::run_program({"/usr/bin/python3", src + "/tests/analysis/analysis_peer.py", "plant_margins",
                                             dir.path().string(), src + "/tests/fixtures/analysis/two_mass_model.txt"});
    Plant_Margins m;
    m.out = r.out + r.err + r.describe;
    m.ok = r.exit_code == 0;
    std::istringstream in(r.out);
    std::string key;
    double v = 0, hz = 0;
    while (in >> key) {
        if (key == "pm" && in >> v >> hz) m.pm = v, m.pm_hz = hz;
        else if (key == "gm" && in >> v >> hz) m.gm = v, m.gm_hz = hz;
    }
    return m;
}

// The chart's margin fields of line A (or B) against scipy's: the phase margin within 1.5
// degrees, at a frequency within two points of the line's axis (`hz_step` apart; at least
// 2 Hz), since the search runs on the smoothed curve point by point; a gain margin the band
// does not have shows "---" in both fields.
inline void expect_margins_shown(TSysDist_Chart_F& chart, bool line_a, const Plant_Margins& want, double hz_step)
{
    const double hz_tol = std::max(2.0, 2 * hz_step);
    QLabel* pm = line_a ? chart.stPhsMarginA : chart.stPhsMarginB;
    QLabel* pm_hz = line_a ? chart.stPhsMarginFreqA : chart.stPhsMarginFreqB;
    QLabel* gm = line_a ? chart.stGainMarginA : chart.stGainMarginB;
    QLabel* gm_hz = line_a ? chart.stGainMarginFreqA : chart.stGainMarginFreqB;
    bool ok_pm = false, ok_hz = false;
    const double shown_pm = pm->text().toDouble(&ok_pm), shown_hz = pm_hz->text().toDouble(&ok_hz);
    ASSERT_TRUE(ok_pm && ok_hz) << pm->text().toStdString() << " at " << pm_hz->text().toStdString();
    EXPECT_NEAR(shown_pm, want.pm, 1.5) << want.out;
    EXPECT_NEAR(shown_hz, want.pm_hz, hz_tol) << want.out;
    if (want.gm == 5555) {
        EXPECT_EQ(gm->text(), "---");
        EXPECT_EQ(gm_hz->text(), "---");
    } else {
        EXPECT_NEAR(gm->text().toDouble(), want.gm, 1.0) << want.out;
        EXPECT_NEAR(gm_hz->text().toDouble(), want.gm_hz, hz_tol) << want.out;
    }
}

} // namespace ui_test
