// The eight exports. Each copies the device constants once under the lock, checks its
// arguments before writing anything, and turns every failure into a status: nothing
// thrown inside the library leaves it.
#include "tunecalc/tunecalc_internal.h"

#include <chrono>
#include <new>
#include <thread>

using namespace tunecalc;

namespace {

constexpr int32_t library_version = 0x1031;
constexpr int32_t proposed_sets = 5;

template <class F>
int32_t guarded(F &&body) noexcept {
    try {
        return body();
    } catch (const refusal &r) {
        return r.status;
    } catch (const std::bad_alloc &) {
        return TUNECALC_STATUS_NO_MEMORY;
    } catch (const std::length_error &) {
        return TUNECALC_STATUS_NO_MEMORY;
    } catch (...) {
        return TUNECALC_STATUS_INTERNAL;
    }
}

const cplx *as_complex(const double *p) { return reinterpret_cast<const cplx *>(p); }
cplx *as_complex(double *p) { return reinterpret_cast<cplx *>(p); }

template <class... T>
void require(const T *...p) {
    const bool any_null = ((p == nullptr) || ...);
    if (any_null) throw refusal(TUNECALC_STATUS_NULL_ARGUMENT);
}

}  // namespace

TUNECALC_API int32_t info_func(int32_t select_info) {
    if (select_info == 0) return library_version;
    if (select_info == 1) return proposed_sets;
    return TUNECALC_STATUS_UNKNOWN_SELECTOR;
}

TUNECALC_API int32_t one_touch_initial(Cal_para *cal) {
    return guarded([&] {
        require(cal);
        return set_device_constants(cal);
    });
}

TUNECALC_API int32_t check_bode_length(Cal_para *cal) {
    return guarded([&] {
        require(cal);
        const Dev_define dev = device_constants();
        try {
            const Grid_lengths g = count_bode_grid(*cal, dev);
            cal->bode_length = g.bode_length;
            cal->low_bode_length = g.low_bode_length;
        } catch (const refusal &) {
            // No grid can be allocated from a refused count.
            cal->bode_length = 0;
            cal->low_bode_length = 0;
            throw;
        }
        return TUNECALC_STATUS_OK;
    });
}

TUNECALC_API int32_t plant_bode(const double *torque_high, const double *speed_high,
                                const double *torque_low, const double *speed_low, Cal_para *cal,
                                double *plant, double *z_inv, double *bode_frequency) {
    return guarded([&] {
        require(torque_high, speed_high, torque_low, speed_low, cal, plant, z_inv, bode_frequency);
        const Dev_define dev = device_constants();
        plant_bode_impl(torque_high, speed_high, torque_low, speed_low, *cal, dev, as_complex(plant),
                        as_complex(z_inv), bode_frequency);
        return TUNECALC_STATUS_OK;
    });
}

TUNECALC_API int32_t inertia_estimate(const double *torque_high, const double *speed_high,
                                      const double *torque_low, const double *speed_low,
                                      const double *plant, const double *bode_frequency,
                                      Cal_para *cal) {
    return guarded([&] {
        require(torque_high, speed_high, torque_low, speed_low, plant, bode_frequency, cal);
        const Dev_define dev = device_constants();
        check_grid(*cal, dev, true);
        // Work on a copy so a refusal part way leaves the caller's record as it was.
        Cal_para work = *cal;
        const int32_t status = inertia_estimate_impl(torque_high, speed_high, torque_low, speed_low,
                                                     as_complex(plant), bode_frequency, work, dev);
        *cal = work;
        return status;
    });
}

TUNECALC_API int32_t freq_auto_tune(const double *plant, const double *bode_frequency,
                                    const double *z_inv, Cal_para *cal, sParas *P) {
    return guarded([&] {
        require(plant, bode_frequency, z_inv, cal, P);
        const Dev_define dev = device_constants();
        check_grid(*cal, dev, true);
        sParas out = *P;
        freq_auto_tune_impl(as_complex(plant), bode_frequency, as_complex(z_inv), *cal, dev, &out);
        *P = out;
        return TUNECALC_STATUS_OK;
    });
}

TUNECALC_API int32_t speed_open_loop_mag_phs_A_line(const double *bode_frequency,
                                                    int32_t P1_37_estimate,
                                                    const sPara *para_temp_point,
                                                    const double *plant, const double *z_inv,
                                                    Cal_para *cal, double *speed_open_loop_mag,
                                                    double *speed_open_loop_phs) {
    (void)P1_37_estimate;  // the inertia comes from cal
    return guarded([&] {
        require(bode_frequency, para_temp_point, plant, z_inv, cal, speed_open_loop_mag,
                speed_open_loop_phs);
        const Dev_define dev = device_constants();
        check_grid(*cal, dev, false);
        speed_open_loop_one_set(bode_frequency, *para_temp_point, as_complex(plant),
                                as_complex(z_inv), *cal, dev, speed_open_loop_mag,
                                speed_open_loop_phs);
        return TUNECALC_STATUS_OK;
    });
}

TUNECALC_API int32_t speed_open_loop_mag_phs(const double *bode_frequency, int32_t P1_37_estimate,
                                             const sParas *paras, const double *plant,
                                             const double *z_inv, Cal_para *cal,
                                             double *speed_open_loop_mag,
                                             double *speed_open_loop_phs) {
    (void)P1_37_estimate;
    return guarded([&] {
        require(bode_frequency, paras, plant, z_inv, cal, speed_open_loop_mag, speed_open_loop_phs);
        const Dev_define dev = device_constants();
        check_grid(*cal, dev, false);
        const size_t n = static_cast<size_t>(cal->bode_length);
        for (size_t k = 0; k < proposed_sets; ++k) {
            speed_open_loop_one_set(bode_frequency, paras->para[k], as_complex(plant),
                                    as_complex(z_inv), *cal, dev, speed_open_loop_mag + k * n,
                                    speed_open_loop_phs + k * n);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return TUNECALC_STATUS_OK;
    });
}
