// Prediction of the drive's speed and position loop responses over a measured plant.
#pragma once

#include "Row_Views.h"
#include "plantsim.h"

#include <cstdint>

namespace plantsim {

inline constexpr int32_t kBodePlainLoop = 0;
inline constexpr int32_t kBodeModelLoop = 3;
inline constexpr int32_t kBodeFailed = 103;
inline constexpr int32_t kBodeNotchFailed = 104;
inline constexpr int32_t kBodeUnsupportedStructure = 106;
inline constexpr int32_t kBodeUnsupportedOption = 107;
inline constexpr int32_t kBodeNotFinite = 203;

// Both export forms. Throws on a caught failure (the export turns that into kBodeFailed).
int32_t Bodeplot_Compute(RowTable<const PlantPoint> plant, const LoopTuningParams& p, const LoopDriveInfo& d,
                         uint32_t n, uint16_t drive_type, RowTable<LoopResponseRow> out);

} // namespace plantsim
