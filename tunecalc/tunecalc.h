/* tunecalc: frequency-domain auto-tuning proposal.
 *
 * From two captures of motor torque and motor speed, taken at a high and at a low
 * sampling rate, the library computes the plant frequency response, an estimate of
 * the load inertia ratio, five proposed sets of gain and filter settings and the
 * speed open-loop response of any set.
 *
 * Calling order (each step relies on the ones before):
 *   1. info_func(0)                       version, 0x1031
 *   2. one_touch_initial(&cal)            device constants for cal.drive_type
 *   3. check_bode_length(&cal)            sizes the Bode grid (cal.bode_length points)
 *   4. plant_bode(...), inertia_estimate(...)
 *   5. freq_auto_tune(...)                into five default-constructed sets
 *   6. speed_open_loop_mag_phs_A_line(...) for the drive's present settings
 *   7. info_func(1) sets, then speed_open_loop_mag_phs(...)
 *
 * Records and arrays are owned by the caller; the library keeps no pointer beyond a
 * call. A complex value is two doubles, real part first, so an array of n complex
 * values is 2*n doubles. Every export returns an int32 status and never throws.
 *
 * Statuses: 0 success; 11 plant_bode cannot use the captures (length 1 or not a
 * power of two); 21 to 25 inertia_estimate (see there); 999 one_touch_initial with a
 * drive kind other than 1 or 2, or any export that needs the device constants
 * before a successful one_touch_initial; TUNECALC_STATUS_* (90 to 99) the other
 * refusals. A refused call writes nothing, except that check_bode_length refused
 * with 999 or TUNECALC_STATUS_BAD_LENGTH sets both grid lengths to 0.
 *
 * Thread safety: the device constants are the library's only shared state. They are
 * read under a shared lock and written by one_touch_initial under an exclusive one,
 * so calls may run concurrently on distinct buffers.
 */
#ifndef TUNECALC_TUNECALC_H
#define TUNECALC_TUNECALC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define TUNECALC_EXTERN_C extern "C"
/* In C++ a record declared without an initialiser takes the documented defaults. */
#define TUNECALC_DEFAULT(v) = v
#define TUNECALC_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define TUNECALC_EXTERN_C
#define TUNECALC_DEFAULT(v)
#define TUNECALC_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#if defined(__GNUC__)
#define TUNECALC_API TUNECALC_EXTERN_C __attribute__((visibility("default")))
#else
#define TUNECALC_API TUNECALC_EXTERN_C
#endif

/* Refusals beyond the statuses the program already reads. */
#define TUNECALC_STATUS_OK 0
#define TUNECALC_STATUS_TRANSFORM_FAILED 11 /* plant_bode: a capture length is 1 or not a power of two */
#define TUNECALC_STATUS_NOT_INITIALISED 999 /* no device constants yet, or drive kind not 1 or 2 */
#define TUNECALC_STATUS_BAD_LENGTH 90       /* capture length or sampling frequency cannot make a grid */
#define TUNECALC_STATUS_BAD_GRID 91         /* grid lengths inconsistent, or shorter than the smoothing window */
#define TUNECALC_STATUS_PEAK_AT_START 92    /* inertia_estimate: speed peak so early that a segment has length 0 */
#define TUNECALC_STATUS_NO_MEMORY 93        /* a work array could not be allocated */
#define TUNECALC_STATUS_NULL_ARGUMENT 94    /* a record or array pointer is null */
#define TUNECALC_STATUS_UNKNOWN_SELECTOR 95 /* info_func: selector other than 0 or 1 */
#define TUNECALC_STATUS_INTERNAL 99         /* an unexpected internal failure */

/* The calibration record, one per prediction run. */
typedef struct Cal_para {
    int32_t tuning_mode;            /* in: 0 looser margins (9 dB, 30 deg), else 12 dB, 40 deg */
    int32_t drive_type;             /* in: drive kind, 1 or 2 */
    int32_t smooth_rank;            /* out of one_touch_initial: smoothing window, 601 or 101 */
    int32_t P2_49_value;            /* in: P2-49 setting while the captures were taken */
    int32_t sample_frequency;       /* in: high-rate sampling frequency in Hz */
    double motor_inertia;           /* in: the motor's own inertia */
    int32_t low_length;             /* in: samples in each low-rate capture (power of two) */
    int32_t high_length;            /* in: samples in each high-rate capture (power of two) */
    int32_t estimate_mode;          /* in: 2 = ratio mode, else normal mode */
    int32_t bode_length;            /* out of check_bode_length: points of the Bode grid */
    int32_t low_bode_length;        /* out of check_bode_length: points from the low-rate capture */
    int32_t inertia_ratio_estimate; /* out of inertia_estimate: ratio x 10, at most 2000 */
    double inertia_fit_quality;     /* out of inertia_estimate: correlation, or 2.0 (frequency fallback) */
} Cal_para;

/* One set of drive settings; the field names follow the drive parameters. */
typedef struct sPara {
    int32_t set_status TUNECALC_DEFAULT(5555); /* proposed set: 0, or 31 to 35 when replaced */
    int32_t P2_00 TUNECALC_DEFAULT(0);
    int32_t P2_02 TUNECALC_DEFAULT(50);
    int32_t P2_04 TUNECALC_DEFAULT(0); /* speed controller proportional gain */
    int32_t P2_06 TUNECALC_DEFAULT(0); /* speed controller integral gain */
    int32_t P2_25 TUNECALC_DEFAULT(0); /* P2-25 low-pass setting */
    int32_t P2_49 TUNECALC_DEFAULT(0); /* P2-49 low-pass setting */
    int32_t P2_31 TUNECALC_DEFAULT(10); /* bandwidth table level, 1 to 50 */
    int32_t P2_32 TUNECALC_DEFAULT(0);
    int32_t P2_89 TUNECALC_DEFAULT(0);
    int32_t P2_90 TUNECALC_DEFAULT(0);
    int32_t P2_26 TUNECALC_DEFAULT(0);
    int32_t P2_23 TUNECALC_DEFAULT(1000); /* notch 1: Hz, dB (0 = off) */
    int32_t P2_24 TUNECALC_DEFAULT(0);
    int32_t P2_43 TUNECALC_DEFAULT(1000); /* notch 2 */
    int32_t P2_44 TUNECALC_DEFAULT(0);
    int32_t P2_45 TUNECALC_DEFAULT(1000); /* notch 3 */
    int32_t P2_46 TUNECALC_DEFAULT(0);
    int32_t P2_98 TUNECALC_DEFAULT(1000); /* notch 4 */
    int32_t P2_99 TUNECALC_DEFAULT(0);
    int32_t P2_101 TUNECALC_DEFAULT(1000); /* notch 5 */
    int32_t P2_102 TUNECALC_DEFAULT(0);
    int32_t P2_95 TUNECALC_DEFAULT(5); /* notch widths 1 to 5 */
    int32_t P2_96 TUNECALC_DEFAULT(5);
    int32_t P2_97 TUNECALC_DEFAULT(5);
    int32_t P2_100 TUNECALC_DEFAULT(5);
    int32_t P2_103 TUNECALC_DEFAULT(5);
    int32_t P2_94 TUNECALC_DEFAULT(4112); /* vibration-elimination switch word */
    int32_t P1_89 TUNECALC_DEFAULT(4000); /* first vibration elimination: 0.1 Hz, 0.1 Hz, 0.1 dB */
    int32_t P1_90 TUNECALC_DEFAULT(4000);
    int32_t P1_91 TUNECALC_DEFAULT(10);
    int32_t P1_92 TUNECALC_DEFAULT(4000); /* second vibration elimination */
    int32_t P1_93 TUNECALC_DEFAULT(4000);
    int32_t P1_94 TUNECALC_DEFAULT(10);
    int32_t reserved_1 TUNECALC_DEFAULT(1000); /* carried, never read or written */
    int32_t reserved_2 TUNECALC_DEFAULT(0);
    int32_t reserved_3 TUNECALC_DEFAULT(1000);
    int32_t reserved_4 TUNECALC_DEFAULT(0);
    int32_t reserved_5 TUNECALC_DEFAULT(0);
} sPara;

/* The five proposed sets, lowest level first. */
typedef struct sParas {
    sPara para[5];
} sParas;

TUNECALC_STATIC_ASSERT(sizeof(Cal_para) == 64, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, tuning_mode) == 0, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, drive_type) == 4, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, smooth_rank) == 8, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, P2_49_value) == 12, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, sample_frequency) == 16, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, motor_inertia) == 24, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, low_length) == 32, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, high_length) == 36, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, estimate_mode) == 40, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, bode_length) == 44, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, low_bode_length) == 48, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, inertia_ratio_estimate) == 52, "Cal_para layout");
TUNECALC_STATIC_ASSERT(offsetof(Cal_para, inertia_fit_quality) == 56, "Cal_para layout");
TUNECALC_STATIC_ASSERT(sizeof(sPara) == 39 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, set_status) == 0, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, P2_26) == 11 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, P2_23) == 12 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, P2_102) == 21 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, P2_95) == 22 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, P2_94) == 27 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, P1_89) == 28 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, reserved_1) == 34 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(offsetof(sPara, reserved_5) == 38 * 4, "sPara layout");
TUNECALC_STATIC_ASSERT(sizeof(sParas) == 5 * sizeof(sPara), "sParas layout");

/* 0: the library version 0x1031; 1: the number of proposed sets (5);
 * any other selector: TUNECALC_STATUS_UNKNOWN_SELECTOR. */
TUNECALC_API int32_t info_func(int32_t select_info);

/* Chooses the device constants for cal->drive_type (1 or 2) and sets cal->smooth_rank;
 * any other kind returns 999 and changes nothing. */
TUNECALC_API int32_t one_touch_initial(Cal_para *cal);

/* Counts the Bode grid into cal->bode_length and cal->low_bode_length. The capture
 * lengths must be powers of two of at least 2 and the sampling frequency positive.
 * When no low-rate bin passes 100 Hz, low_bode_length is 0. */
TUNECALC_API int32_t check_bode_length(Cal_para *cal);

/* Plant response speed/torque on the Bode grid. plant and z_inv hold bode_length
 * complex values, bode_frequency bode_length doubles; the grid lengths in cal must
 * be those check_bode_length gave for the same captures. */
TUNECALC_API int32_t plant_bode(const double *torque_high, const double *speed_high,
                                const double *torque_low, const double *speed_low, Cal_para *cal,
                                double *plant, double *z_inv, double *bode_frequency);

/* Load inertia ratio into cal->inertia_ratio_estimate (x 10) and
 * cal->inertia_fit_quality. Statuses: 0; 21 too few segments; 22 negative ratio
 * (estimate set to 0); 23 quality below 0.9; 24 low_length is 0 (nothing written);
 * 25 ratio mode and the estimate is 0; TUNECALC_STATUS_PEAK_AT_START. */
TUNECALC_API int32_t inertia_estimate(const double *torque_high, const double *speed_high,
                                      const double *torque_low, const double *speed_low,
                                      const double *plant, const double *bode_frequency,
                                      Cal_para *cal);

/* Five proposed sets into P; what went wrong shows in their set_status. The
 * bandwidth table is read only inside its range: an inertia ratio of 300 or more
 * is taken as 299.0 on the last segment, a negative ratio as 0 on the first, and a
 * level outside 1 to 50 as the nearest level. */
TUNECALC_API int32_t freq_auto_tune(const double *plant, const double *bode_frequency,
                                    const double *z_inv, Cal_para *cal, sParas *P);

/* Open-loop magnitude (dB) and phase (degrees) of one set, bode_length doubles each.
 * P1_37_estimate is not used: the inertia comes from cal. */
TUNECALC_API int32_t speed_open_loop_mag_phs_A_line(const double *bode_frequency,
                                                    int32_t P1_37_estimate,
                                                    const sPara *para_temp_point,
                                                    const double *plant, const double *z_inv,
                                                    Cal_para *cal, double *speed_open_loop_mag,
                                                    double *speed_open_loop_phs);

/* The same for the five sets; set k fills elements k*bode_length to
 * (k+1)*bode_length-1 of each output. */
TUNECALC_API int32_t speed_open_loop_mag_phs(const double *bode_frequency, int32_t P1_37_estimate,
                                             const sParas *paras, const double *plant,
                                             const double *z_inv, Cal_para *cal,
                                             double *speed_open_loop_mag,
                                             double *speed_open_loop_phs);

#endif /* TUNECALC_TUNECALC_H */
