// The frequency grid of a prediction read back from a .onetouch file. The file keeps the
// curves and the calculation record but not the grid the curves lie on; the grid follows
// from the record by the tuning library's rule, computed here with the same arithmetic so
// that each point is the very value the calculation had.
#include "analysis/CSysPrediction_Bridge.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool CSysPrediction_Bridge::Rebuild_Bode_Frequency()
{
    pBodeFrequency.clear();
    const Cal_para& c = stCalPara;
    // The library's per-kind constants: the low round's rate divider and the divisor of
    // the high round's upper frequency.
    int32_t low_decimation = 0, high_freq_divisor = 0;
    if (c.drive_type == 1) low_decimation = 2, high_freq_divisor = 2;
    else if (c.drive_type == 2) low_decimation = 1, high_freq_divisor = 4;
    else return false;
    // The record comes from a file: lengths the library would refuse make no grid.
    const auto power_of_two = [](int32_t n) { return n >= 2 && (n & (n - 1)) == 0; };
    if (c.sample_frequency <= 0 || !power_of_two(c.low_length) || !power_of_two(c.high_length) || c.bode_length < 1 ||
        c.low_bode_length < 0 || c.low_bode_length > c.bode_length)
        return false;
    const double fs = c.sample_frequency;
    const double df_low = (fs / low_decimation) / c.low_length;
    const double df_high = fs / c.high_length;
    const int32_t f_max = c.sample_frequency / high_freq_divisor;
    std::vector<double> grid;
    for (int32_t i = 0; i < c.low_length && int32_t(grid.size()) < c.bode_length; ++i) {
        const double f = i * df_low;
        if (f > 100.0) break;
        grid.push_back(f);
    }
    const int32_t low = int32_t(grid.size());
    // The high round's bins up to 100 Hz are never taken: start just below them (each
    // point is still k times the bin width, as the library makes it).
    const int32_t first = int32_t(std::max(0.0, std::min(double(c.high_length), std::floor(100.0 / df_high) - 1)));
    for (int32_t k = first; k < c.high_length && int32_t(grid.size()) < c.bode_length; ++k) {
        const double f = k * df_high;
        if (f > f_max) break;
        if (f > 100.0) grid.push_back(f);
    }
    if (int32_t(grid.size()) != c.bode_length || (low != c.low_bode_length && c.low_bode_length != 0)) return false;
    pBodeFrequency = std::move(grid);
    return true;
}
