// Time samples -> measured response -> frequency response of the mechanical plant.
#pragma once

#include "Row_Views.h"
#include "plantsim.h"

#include <cstdint>

namespace plantsim {

// A point of the measured response as the second stage reads it.
struct StagePoint {
    float frequency;
    float real;
    float imag;
};

inline constexpr int32_t kPipelineDone = 6;
inline constexpr int32_t kPipelineFailed = 109;
inline constexpr int32_t kPipelineNotFinite = 205;

inline constexpr int32_t kStage1Done = 1;
inline constexpr int32_t kStage1NotFinite = 201;
inline constexpr int32_t kStage1Failed = 101;
inline constexpr int32_t kStage2Done = 2;
inline constexpr int32_t kStage2NotFinite = 202;
inline constexpr int32_t kStage2Failed = 102;
inline constexpr int32_t kStage2NotchFailed = 104;

// Stage 1: spectra of both channels (unscaled forward DFT of the full length n, no window) and
// their ratio H = Y / X into n measured-response rows. mode 1 or 2; drive_type only in mode 2.
int32_t Timeseries_To_Sys(int mode, RowTable<const SampleRow> samples, uint32_t sampling_frequency, uint32_t n,
                          uint16_t drive_type, PlantResponseRow* rows);

// Stage 2: divides the drive's own part out of the measured points. values: 27 drive values in
// mode 1, 5 in mode 2.
int32_t Sys_To_Plant(int mode, const StagePoint* points, const uint32_t* values, uint32_t n, uint16_t drive_type,
                     float T, PlantResponseRow* rows);

// The whole export: both stages on tables of its own, then the result rows copied to the caller.
// Throws std::invalid_argument for tables it cannot use and std::bad_alloc when its own tables
// cannot be made; nothing is written to the caller's rows then.
int32_t Run_Pipeline(RowTable<const SampleRow> samples, const int32_t* drive_values, const PipelineInfo& info,
                     RowTable<PlantResponseRow> result);

} // namespace plantsim
