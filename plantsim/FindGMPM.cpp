#include "FindGMPM.h"

#include <Eigen/Core>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace plantsim {

int32_t FindGMPM_Compute(RowTable<const BodePoint> rows, uint32_t n, MarginPair* result)
{
    // An empty table holds no crossing (the shifted copies below need a last row).
    if (n == 0)
        return kMarginsNotFound;
    rows.require(n, "Bode table");
    if (!result)
        throw std::invalid_argument("margin result: null record");

    Eigen::ArrayXd fr(n), g(n), ph(n);
    for (uint32_t i = 0; i < n; ++i) {
        const BodePoint& r = rows[i];
        fr[i] = double(r.frequency);
        g[i] = double(r.gain_db);
        ph[i] = double(r.phase_deg);
    }

    // Next-point copies; the last point is its own successor, so it never marks a crossing.
    Eigen::ArrayXd gn(n), pn(n);
    gn.head(n - 1) = g.tail(n - 1);
    pn.head(n - 1) = ph.tail(n - 1);
    gn[n - 1] = g[n - 1];
    pn[n - 1] = ph[n - 1];
    const Eigen::ArrayXd dp = pn - ph; // a wrap from about -180 to about +180 is the -180 crossing
    const Eigen::ArrayXd gg = g * gn;  // negative where the gain changes sign: the 0 dB crossing

    std::vector<uint32_t> gain_cross, phase_cross;
    for (uint32_t i = 0; i < n; ++i) {
        if (!(fr[i] < 4000.0))
            continue;
        if (gg[i] < 0.0)
            gain_cross.push_back(i + 1);
        if (dp[i] > 340.0)
            phase_cross.push_back(i + 1);
    }
    if (gain_cross.empty() || phase_cross.empty())
        return kMarginsNotFound;

    const uint32_t ig = gain_cross.front();
    const uint32_t ip = phase_cross.front();
    // std::round rounds halves away from zero.
    result->gain_margin_db = float(std::round(-g[ip] * 10.0) / 10.0);
    result->phase_margin_deg = float(std::round((ph[ig] + 180.0) * 10.0) / 10.0);
    return kMarginsFound;
}

} // namespace plantsim
