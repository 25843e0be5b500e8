/* plantsim: frequency-response tools for the servo drives.
 *
 * Six plain C functions form a chain that a caller drives step by step:
 *   Dit_Reader_DynamicIO                        .dit analysis file -> time samples + drive values
 *   Timeseries_To_Sys_Plant_Pipeline_DynamicIO  time samples -> frequency response of the plant
 *   Bodeplot_Tunning / Bodeplot_Tunning_DynamicIO  plant + gains and filters -> loop responses
 *   FindGMPM / FindGMPM_DynamicIO               Bode table -> gain and phase margins
 *
 * Conventions shared by all six:
 *  - Every array, row and record belongs to the caller, who allocates it before the call and frees
 *    it after; a function keeps no pointer and no state once it returns.
 *  - A plain form takes a row table as one contiguous array; a form whose name ends in DynamicIO
 *    takes an array of n pointers, one per row (the rows need not lie together).
 *  - Nothing is thrown: every function returns its own status (see each declaration). A caught
 *    failure is reported on stderr as "exception occur: <text>".
 *  - The records below are plain C structs of 32-bit fields with no padding; their sizes are
 *    checked at compile time.
 */
#ifndef PLANTSIM_H
#define PLANTSIM_H

#include <stdint.h>

#if defined(__GNUC__)
#define PLANTSIM_API __attribute__((visibility("default")))
#else
#define PLANTSIM_API
#endif

#ifdef __cplusplus
#define PLANTSIM_STATIC_ASSERT(c, m) static_assert(c, m)
extern "C" {
#else
#define PLANTSIM_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* One time sample of two channels. The reader fills column 0 with the second block of the file
 * and column 1 with the first; the pipeline takes column 0 as the excitation x and column 1 as
 * the response y. */
typedef struct SampleRow {
    int32_t column0;
    int32_t column1;
} SampleRow;

/* The drive settings that the pipeline's mode 1 needs, 27 signed 32-bit values in this order.
 * The reader fills every field except feedback_mode, feedback_ratio, feedback_factor and the five
 * notch width codes, which the caller supplies (the reader leaves them as they are). The pipeline
 * takes the same 27 values as a pointer to int32_t. */
typedef struct DitParamVector {
    int32_t feedback_mode;   /*  0 bits 12-13 select the speed feedback structure (caller) */
    int32_t feedback_ratio;  /*  1 estimator ratio, tenths (caller) */
    int32_t feedback_factor; /*  2 estimator factor, per mille (caller) */
    int32_t speed_gain;      /*  3 P2-04 */
    int32_t speed_filter;    /*  4 P2-49 */
    int32_t position_mode;   /*  5 P2-94 */
    int32_t speed_int_gain;  /*  6 P2-06 */
    int32_t speed_fb_gain;   /*  7 P2-26 */
    int32_t torque_filter;   /*  8 P2-25 */
    int32_t inertia_ratio;   /*  9 P1-37, tenths */
    int32_t torque_constant; /* 10 H1-07 */
    int32_t motor_inertia;   /* 11 H1-05 when H3-00 is 0 or absent, else 0 */
    int32_t notch1_freq;     /* 12 P2-23 */
    int32_t notch1_depth;    /* 13 P2-24 */
    int32_t notch1_width;    /* 14 (caller) */
    int32_t notch2_freq;     /* 15 P2-43 */
    int32_t notch2_depth;    /* 16 P2-44 */
    int32_t notch2_width;    /* 17 (caller) */
    int32_t notch3_freq;     /* 18 P2-45 */
    int32_t notch3_depth;    /* 19 P2-46 */
    int32_t notch3_width;    /* 20 (caller) */
    int32_t notch4_freq;     /* 21 P2-98 */
    int32_t notch4_depth;    /* 22 P2-99 */
    int32_t notch4_width;    /* 23 (caller) */
    int32_t notch5_freq;     /* 24 P2-101 */
    int32_t notch5_depth;    /* 25 P2-102 */
    int32_t notch5_width;    /* 26 (caller) */
} DitParamVector;

/* How the pipeline reads its samples. drive_type and pipeline_mode use only their low 16 bits. */
typedef struct PipelineInfo {
    uint32_t sampling_frequency; /* Hz */
    uint32_t point_count;        /* n: samples per channel and result rows */
    uint32_t drive_type;         /* 2: direct scalings; any other value: motor-inertia scalings */
    uint32_t pipeline_mode;      /* 1 or 2 */
} PipelineInfo;

/* One point of a frequency response as the pipeline writes it. */
typedef struct PlantResponseRow {
    float frequency; /* Hz */
    float gain_db;
    float phase_deg; /* (-180, 180] */
    float real;
    float imag;
} PlantResponseRow;

/* One point of the plant response as the Bode-plot tuning takes it. */
typedef struct PlantPoint {
    float frequency; /* Hz */
    float real;
    float imag;
} PlantPoint;

/* The 39 tuning values of the Bode-plot tuning, in this order. */
typedef struct LoopTuningParams {
    uint32_t filter_a_freq;    /*  0 0.1 Hz */
    uint32_t filter_a_ratio;   /*  1 0 switches filter A off */
    uint32_t filter_b_freq;    /*  2 0.1 Hz */
    uint32_t filter_b_ratio;   /*  3 0 switches filter B off */
    uint32_t inertia_ratio;    /*  4 0.1 (with drive_type 2: the total inertia) */
    uint32_t smoothing_length; /*  5 16 samples; 0 switches the smoothing off */
    uint32_t pos_gain;         /*  6 */
    uint32_t vel_ff_gain;      /*  7 percent */
    uint32_t vel_ff_filter;    /*  8 corner 2*pi*1000 / (0.1 * value) rad/s */
    uint32_t speed_gain;       /*  9 */
    uint32_t speed_int_gain;   /* 10 */
    uint32_t accel_ff_gain;    /* 11 percent */
    uint32_t notch1_freq;      /* 12 Hz */
    uint32_t notch1_depth;     /* 13 dB, 0 = off */
    uint32_t torque_filter;    /* 14 corner 2*pi*1000 / (0.1 * value) rad/s */
    uint32_t speed_fb_gain;    /* 15 */
    uint32_t notch2_freq;      /* 16 */
    uint32_t notch2_depth;     /* 17 */
    uint32_t notch3_freq;      /* 18 */
    uint32_t notch3_depth;     /* 19 */
    uint32_t speed_filter;     /* 20 corner 2*pi*1000 / max(0.1 * value, 0.4) rad/s */
    uint32_t pos_int_gain;     /* 21 */
    uint32_t feedback_mode;    /* 22 bits 12-13 select the speed feedback structure */
    uint32_t model_gain;       /* 23 */
    uint32_t model_damping;    /* 24 per mille */
    uint32_t model_vel_ff;     /* 25 per mille */
    uint32_t model_torque_ff;  /* 26 per mille */
    uint32_t position_mode;    /* 27 bits 12-15 structure, bits 8-11 unsupported options */
    uint32_t notch1_width;     /* 28 */
    uint32_t notch2_width;     /* 29 */
    uint32_t notch3_width;     /* 30 */
    uint32_t notch4_freq;      /* 31 */
    uint32_t notch4_depth;     /* 32 */
    uint32_t notch4_width;     /* 33 */
    uint32_t notch5_freq;      /* 34 */
    uint32_t notch5_depth;     /* 35 */
    uint32_t notch5_width;     /* 36 */
    uint32_t feedback_ratio;   /* 37 0.1 */
    uint32_t feedback_factor;  /* 38 per mille */
} LoopTuningParams;

typedef struct LoopDriveInfo {
    uint32_t sampling_frequency; /* Hz */
    uint32_t torque_constant;    /* 0.001 units (0.01 with drive_type 2) */
    uint32_t motor_inertia;      /* 1e-7 units (unused with drive_type 2) */
} LoopDriveInfo;

/* One row of the Bode-plot tuning's result: gains in dB, phases in degrees in (-180, 180]. */
typedef struct LoopResponseRow {
    float frequency;
    float speed_open_gain;
    float speed_open_phase;
    float speed_closed_gain;
    float speed_closed_phase;
    float pos_open_gain;
    float pos_open_phase;
    float pos_closed_gain;
    float pos_closed_phase;
} LoopResponseRow;

/* One point of an open-loop Bode table for the margin search. */
typedef struct BodePoint {
    float frequency; /* Hz, ascending */
    float gain_db;
    float phase_deg; /* wrapped into (-180, 180] */
} BodePoint;

typedef struct MarginPair {
    float gain_margin_db;
    float phase_margin_deg;
} MarginPair;

PLANTSIM_STATIC_ASSERT(sizeof(SampleRow) == 8, "SampleRow is two int32");
PLANTSIM_STATIC_ASSERT(sizeof(DitParamVector) == 27 * 4, "DitParamVector is 27 int32");
PLANTSIM_STATIC_ASSERT(sizeof(PipelineInfo) == 16, "PipelineInfo is four 32-bit words");
PLANTSIM_STATIC_ASSERT(sizeof(PlantResponseRow) == 20, "PlantResponseRow is five floats");
PLANTSIM_STATIC_ASSERT(sizeof(PlantPoint) == 12, "PlantPoint is three floats");
PLANTSIM_STATIC_ASSERT(sizeof(LoopTuningParams) == 39 * 4, "LoopTuningParams is 39 uint32");
PLANTSIM_STATIC_ASSERT(sizeof(LoopDriveInfo) == 12, "LoopDriveInfo is three uint32");
PLANTSIM_STATIC_ASSERT(sizeof(LoopResponseRow) == 36, "LoopResponseRow is nine floats");
PLANTSIM_STATIC_ASSERT(sizeof(BodePoint) == 12, "BodePoint is three floats");
PLANTSIM_STATIC_ASSERT(sizeof(MarginPair) == 8, "MarginPair is two floats");
PLANTSIM_STATIC_ASSERT(sizeof(float) == 4, "float is IEEE single precision");

/* Reads a .dit analysis file. rows: 32768 pointers, each to one SampleRow. Returns 1 when the
 * file was read; 0 when it was refused (missing, extension not exactly "dit", unknown drive
 * model, or a layout that does not hold together), and then neither rows nor params are touched. */
PLANTSIM_API uint8_t Dit_Reader_DynamicIO(const char* path, SampleRow* const* rows, DitParamVector* params);

/* Turns n time samples into the frequency response of the plant. drive_values: the 27 values of
 * a DitParamVector in mode 1, at least its first five in mode 2. result: n row pointers.
 * Returns 6 done, 109 failed, 205 a non-finite value was written as 0. */
PLANTSIM_API int32_t Timeseries_To_Sys_Plant_Pipeline_DynamicIO(SampleRow* const* samples, const int32_t* drive_values,
                                                   const PipelineInfo* info, PlantResponseRow* const* result);

/* Predicts the speed and position loop responses. drive_type uses its low 16 bits.
 * Returns 0 or 3 done, 103 failure caught, 104 notch design failed, 106 unsupported position
 * structure, 107 unsupported position option bits, 203 a non-finite cell was written as 0. */
PLANTSIM_API int32_t Bodeplot_Tunning(const PlantPoint* plant, const LoopTuningParams* tuning, const LoopDriveInfo* drive,
                         uint32_t n, uint32_t drive_type, LoopResponseRow* result);
PLANTSIM_API int32_t Bodeplot_Tunning_DynamicIO(const PlantPoint* const* plant, const LoopTuningParams* tuning,
                                   const LoopDriveInfo* drive, uint32_t n, uint32_t drive_type,
                                   LoopResponseRow* const* result);

/* Reads the gain and phase margins off an open-loop Bode table (first crossings below 4000 Hz).
 * Returns 5 found and written, 108 not found (result untouched), 105 failure caught. */
PLANTSIM_API int32_t FindGMPM(const BodePoint* rows, uint32_t n, MarginPair* result);
PLANTSIM_API int32_t FindGMPM_DynamicIO(const BodePoint* const* rows, uint32_t n, MarginPair* result);

#ifdef __cplusplus
}
#endif

#endif /* PLANTSIM_H */
