// The steps of the frequency-response computation, on plain arrays, shared by the Bode
// line and the capture data set (which hold the same arrays under the same names), and
// the growing-window average that the smoothing and the margin search both use.
#pragma once
#include "analysis/SysDistData.h"

#include <cstdint>
#include <memory>

namespace bode_calc {

constexpr double kTwoPi = 6.28318530717959;

// The arrays of one data set that the steps work on.
struct Curves {
    int n = 0;
    double *px_re = nullptr, *px_im = nullptr, *py_re = nullptr, *py_im = nullptr;
    double *fx_re = nullptr, *fx_im = nullptr, *fy_re = nullptr, *fy_im = nullptr;
    double *sys_mag = nullptr, *sys_phs = nullptr, *sys_frq = nullptr, *sys_frq_log = nullptr;
    double *h_re = nullptr, *h_im = nullptr, *sys_phs_work = nullptr, *sys_phs_mod = nullptr;
};

struct Unwrap_State {
    int32_t nPhsJumpIdx = 0, nPhsFromIdx = 0, nPhsJumpLimit = 0, nPhsToIdx = 0;
};

// Both transforms; false with the text "fft_II of px failed!" or "fft_II of py failed!".
bool transforms(const Curves& c, const char** failure);
// The frequency (fs × i formed as a 32-bit integer, divided by N) and its decimal
// logarithm (0 for 0 Hz and for values below 1 Hz).
void freq_point(const Curves& c, int fs, int i);
// Response, magnitude, phase and the working copies of one point, with the range indexes.
void response_point(const Curves& c, int fmax, int i, Unwrap_State& st);
// The ten-round unwrapping by 90° rotations; `rounds` counts them when given.
void unwrap(const Curves& c, int from, int to, Unwrap_State& st, int32_t* rounds);
void find_start_end(const Curves& c, int fmax, int32_t& nS, int32_t& nE);
// The three strongest resonances on the 11-point average (made anew into avg).
void find_resonance3(const Curves& c, int32_t nS, int32_t nE, Bode_Array& avg,
                     double res_frq[3], double res_mag[3]);

// The growing-window average of count points (half-width limit H, the window's reach
// before the first point limited to the index).
void smooth_growing_window(const double* x, double* y, int count, int half_width);

} // namespace bode_calc
