// Device constants, the Bode grid count, smoothing and the numeric helpers that every
// stage shares.
#include "tunecalc/tunecalc_internal.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <shared_mutex>

namespace tunecalc {

const std::array<int32_t, 32> Tav_P249_TABLE = {2500, 2250, 2100, 2000, 1800, 1600, 1500, 1400,
                                                1300, 1200, 1100, 1000, 950,  900,  850,  800,
                                                750,  700,  650,  600,  550,  500,  450,  400,
                                                350,  300,  250,  200,  175,  150,  125,  100};

namespace {
// The one shared state: zero at load, written only by one_touch_initial. Every export
// copies it once under the lock so it never sees it half written.
std::shared_mutex g_conf_lock;
Dev_define Dev_define_conf{};
}  // namespace

bool Dev_define_func(Cal_para *cal, Dev_define *dev) {
    if (cal->drive_type == 1) {
        *dev = Dev_define{2, 2, 1.0, 2.0, 32, 5000, 50, 5};
        cal->smooth_rank = 601;
        return true;
    }
    if (cal->drive_type == 2) {
        *dev = Dev_define{1, 4, 0.5, 0.5, 32, 2000, 50, 3};
        cal->smooth_rank = 101;
        return true;
    }
    return false;
}

int32_t set_device_constants(Cal_para *cal) {
    if (cal->drive_type != 1 && cal->drive_type != 2) return TUNECALC_STATUS_NOT_INITIALISED;
    std::unique_lock lock(g_conf_lock);
    Dev_define_func(cal, &Dev_define_conf);
    return TUNECALC_STATUS_OK;
}

Dev_define device_constants() {
    std::shared_lock lock(g_conf_lock);
    return Dev_define_conf;
}

bool device_constants_valid(const Dev_define &dev) {
    return dev.low_decimation > 0 && dev.high_freq_divisor > 0;
}

void reset_device_constants() {
    std::unique_lock lock(g_conf_lock);
    Dev_define_conf = Dev_define{};
}

bool is_power_of_two(int64_t n) { return n >= 2 && (n & (n - 1)) == 0; }

Grid_lengths count_bode_grid(const Cal_para &cal, const Dev_define &dev) {
    if (!device_constants_valid(dev)) throw refusal(TUNECALC_STATUS_NOT_INITIALISED);
    if (cal.sample_frequency <= 0 || !is_power_of_two(cal.low_length) ||
        !is_power_of_two(cal.high_length))
        throw refusal(TUNECALC_STATUS_BAD_LENGTH);
    const double fs = cal.sample_frequency;
    const double df_low = (fs / dev.low_decimation) / cal.low_length;
    const double df_high = fs / cal.high_length;
    const int32_t f_max = cal.sample_frequency / dev.high_freq_divisor;

    Grid_lengths g;
    // A low capture whose bins never pass 100 Hz has no low segment boundary; its
    // points still count, and the low-segment length is then 0.
    int32_t low_count = 0;
    for (int32_t i = 0; i < cal.low_length; ++i) {
        if (i * df_low > 100.0) {
            g.low_bode_length = low_count;
            break;
        }
        ++low_count;
    }
    int32_t high_count = 0;
    for (int32_t k = 0; k < cal.high_length; ++k) {
        const double f = k * df_high;
        if (f > f_max) break;
        if (f > 100.0) ++high_count;
    }
    g.bode_length = low_count + high_count;
    return g;
}

double low_period(const Cal_para &cal, const Dev_define &dev) {
    return dev.low_period_factor / cal.sample_frequency;
}
double high_period(const Cal_para &cal, const Dev_define &dev) {
    return dev.high_period_factor / cal.sample_frequency;
}

void check_grid(const Cal_para &cal, const Dev_define &dev, bool smoothed_by_rank) {
    if (!device_constants_valid(dev)) throw refusal(TUNECALC_STATUS_NOT_INITIALISED);
    if (cal.sample_frequency <= 0) throw refusal(TUNECALC_STATUS_BAD_LENGTH);
    if (cal.bode_length < 1 || cal.low_bode_length < 0 || cal.low_bode_length > cal.bode_length)
        throw refusal(TUNECALC_STATUS_BAD_GRID);
    // The smoothing windows must stay inside the grid: the open-loop curves use 3 points,
    // the resonance search smooths all points but the first with smooth_rank.
    if (cal.bode_length < 3) throw refusal(TUNECALC_STATUS_BAD_GRID);
    if (smoothed_by_rank && (cal.smooth_rank < 1 || cal.bode_length - 1 < cal.smooth_rank))
        throw refusal(TUNECALC_STATUS_BAD_GRID);
}

bool SmoothSpectrum(int32_t rankmax, const double *Mag_in, int32_t total_N, double *Mag_out) {
    if (rankmax < 1 || total_N < 1) return false;
    const int32_t half = (rankmax - 1) / 2;
    if (2 * static_cast<int64_t>(half) >= total_N) return false;
    std::vector<double> ext(static_cast<size_t>(total_N) + half);
    for (int32_t j = 0; j < total_N; ++j) ext[j] = Mag_in[j];
    for (int32_t j = 0; j < half; ++j) ext[total_N + j] = Mag_in[total_N - 1];
    for (int32_t i = 0; i < total_N; ++i) {
        const int32_t w =
            static_cast<int32_t>(std::round(static_cast<double>(i + 1) / total_N * half));
        double sum = 0.0;
        for (int32_t j = i - w; j <= i + w; ++j) sum += ext[j];
        Mag_out[i] = sum / (2 * w + 1);
    }
    return true;
}

int32_t to_int(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

int32_t round_int(double x) { return to_int(std::round(x)); }

double mag_dB(const cplx &v) { return 20.0 * std::log10(std::abs(v)); }

double angle_deg(const cplx &v) {
    double a = std::arg(v) * (180.0 / std::numbers::pi);
    if (a <= -180.0) a += 360.0;
    return a;
}

}  // namespace tunecalc
