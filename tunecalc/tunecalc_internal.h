// The library's internal building blocks. The shared library exports only the eight
// functions of tunecalc.h; these are reachable from the C++ tests through the static
// library tunecalc_impl.
#pragma once

#include "tunecalc/tunecalc.h"

#include <array>
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tunecalc {

using cplx = std::complex<double>;

// A call that cannot go on: carries the status the export returns. Thrown only inside
// the library and turned into a status at the export boundary.
struct refusal : std::runtime_error {
    int32_t status;
    explicit refusal(int32_t s) : std::runtime_error("tunecalc refusal"), status(s) {}
};

// The device constants of one drive kind.
struct Dev_define {
    int32_t low_decimation = 0;
    int32_t high_freq_divisor = 0;
    double high_period_factor = 0.0;
    double low_period_factor = 0.0;
    int32_t notch_max_depth = 0;
    int32_t notch_max_freq = 0;
    int32_t notch_min_freq = 0;
    int32_t notch_count = 0;
};

// Cut-off in Hz of each P2-49 setting on a kind-2 drive.
extern const std::array<int32_t, 32> Tav_P249_TABLE;

// ---- device constants (the library's one shared state) ----

// Writes the constants of cal->drive_type into dev and sets cal->smooth_rank; writes
// nothing for another kind. Returns whether the kind is known.
bool Dev_define_func(Cal_para *cal, Dev_define *dev);

// Sets the shared constants under the exclusive lock: 0, or 999 for an unknown kind.
int32_t set_device_constants(Cal_para *cal);
// A copy of the shared constants taken under the shared lock.
Dev_define device_constants();
// Whether a copy holds the constants of a successful one_touch_initial.
bool device_constants_valid(const Dev_define &dev);
// Back to the state at load (all zero); for tests.
void reset_device_constants();

// ---- grid ----

struct Grid_lengths {
    int32_t bode_length = 0;
    int32_t low_bode_length = 0;
};

bool is_power_of_two(int64_t n);
// Counts the Bode grid; refuses (TUNECALC_STATUS_BAD_LENGTH) lengths that are not
// powers of two of at least 2 and a sampling frequency that is not positive.
Grid_lengths count_bode_grid(const Cal_para &cal, const Dev_define &dev);

double low_period(const Cal_para &cal, const Dev_define &dev);
double high_period(const Cal_para &cal, const Dev_define &dev);
// Sample period of the drive's control filters at grid point i.
inline double point_period(int32_t i, int32_t low_bode_length, double T_low, double T_high) {
    return i < low_bode_length ? T_low : T_high;
}

// Growing centred moving average. Returns false (writing nothing) when the window of
// the first points would reach before the first element, i.e. 2*((rankmax-1)/2) >= total_N,
// or when rankmax < 1 or total_N < 1.
bool SmoothSpectrum(int32_t rankmax, const double *Mag_in, int32_t total_N, double *Mag_out);

// Nearest integer, halves away from zero, saturated to int32 (NaN gives 0).
int32_t round_int(double x);
// Saturating conversion of an already integral value (floor or ceil results).
int32_t to_int(double x);

double mag_dB(const cplx &v);
// Angle in degrees in (-180, 180].
double angle_deg(const cplx &v);

// ---- transform ----

bool fft_rec(int32_t N, int32_t offset, int32_t step, const double *in_re, const double *in_im,
             double *out_re, double *out_im, double *scr_re, double *scr_im);
bool fft_II(int32_t N, const double *x_re, const double *x_im, double *X_re, double *X_im);
bool fft_fun(cplx *plant, int32_t data_n, const double *data_input, const double *data_output);

// ---- filter models (bode_length complex values each) ----

void P225_low_pass_filter(int32_t P225_value, const Cal_para &cal, const Dev_define &dev,
                          const cplx *z_inv, cplx *P225_filter);
void P249_low_pass_filter(int32_t P249_value, const Cal_para &cal, const Dev_define &dev,
                          const cplx *z_inv, cplx *P249_filter);
void Notch_filter(int32_t hz, int32_t db_depth, const Cal_para &cal, const Dev_define &dev,
                  const cplx *z_inv, cplx *Notch_filter_I);
void modify_phase(int32_t bode_length, const cplx *speed_open_loop, const double *bode_frequency,
                  double *modify_phs);

// Total inertia of the open loop: the ratio itself in ratio mode, else
// (ratio + 1) * motor_inertia.
double total_inertia(const Cal_para &cal);
// Speed controller Kv (1 + Ki T / (1 - z^-1)) with point 0 taking point 1's value.
void speed_controller(double Kv, double Ki, const Cal_para &cal, const Dev_define &dev,
                      const cplx *z_inv, cplx *C);

// Open loop of one stored set: magnitude (dB) and phase (degrees), 3-point smoothed.
void speed_open_loop_one_set(const double *bode_frequency, const sPara &para, const cplx *plant,
                             const cplx *z_inv, const Cal_para &cal, const Dev_define &dev,
                             double *speed_open_loop_mag, double *speed_open_loop_phs);

// ---- plant ----

void plant_bode_impl(const double *torque_high, const double *speed_high, const double *torque_low,
                     const double *speed_low, const Cal_para &cal, const Dev_define &dev, cplx *plant,
                     cplx *z_inv, double *bode_frequency);

struct Resonance_list {
    std::array<int32_t, 6> Wa_index{};
    std::array<double, 6> Wa_Hz{};
    std::array<double, 6> Wa_dB{};
    std::array<int32_t, 6> Wr_index{};
    std::array<double, 6> Wr_Hz{};
    std::array<double, 6> Wr_dB{};
    int32_t resonance_number = 0;
};

Resonance_list Wa_Wr_search(const cplx *plant, const double *bode_frequency, const Cal_para &cal,
                            const Dev_define &dev);

// Writes cal's estimate and quality (except on 24 and on refusals) and returns the status.
int32_t inertia_estimate_impl(const double *torque_high, const double *speed_high,
                              const double *torque_low, const double *speed_low, const cplx *plant,
                              const double *bode_frequency, Cal_para &cal, const Dev_define &dev);

// ---- bandwidth table, gain rules, stability ----

double BW_LOOKUP_TABLE(double P137, int32_t P231_level, const Cal_para &cal);
void gain_assignment(double speed_BW, sPara *Gain_assignment, const Cal_para &cal);
int32_t filter_2dB(double BW, int32_t resonance_frequency, const Cal_para &cal);
void speed_open_loop_bode(const double *bode_frequency, double speed_BW, const int32_t *notch_freq,
                          const int32_t *notch_dB, const cplx *plant, const cplx *z_inv,
                          const Cal_para &cal, const Dev_define &dev, cplx *speed_open_loop);

struct Stability_result {
    int32_t resonance_search_index = 0;
    std::array<int32_t, 5> gain_margine{};
    std::array<int32_t, 5> gain_margine_freq{};
    std::array<int32_t, 5> phase_margine{};
    std::array<int32_t, 5> phase_margine_freq{};
    double resonance_dB = -5555.0;
    double resonance_Hz = 0.0;
};

Stability_result stability_check(const cplx *speed_open_loop, const double *bode_frequency,
                                 const int32_t *Wr_index, const double *Wr_Hz,
                                 int32_t resonance_number, const Cal_para &cal,
                                 const Dev_define &dev);

// ---- auto-tune ----

void freq_auto_tune_impl(const cplx *plant, const double *bode_frequency, const cplx *z_inv,
                         const Cal_para &cal, const Dev_define &dev, sParas *P);

// Checks shared by the exports that work on a finished grid: the constants are set,
// the sampling frequency is positive, 0 <= low_bode_length <= bode_length and the grid
// is at least as long as the smoothing window (smooth_rank when smoothed_by_rank, else
// 3). Throws refusal.
void check_grid(const Cal_para &cal, const Dev_define &dev, bool smoothed_by_rank);

}  // namespace tunecalc
