// Gain and phase margins read off an open-loop Bode table.
#pragma once

#include "Row_Views.h"
#include "plantsim.h"

#include <cstdint>

namespace plantsim {

inline constexpr int32_t kMarginsFound = 5;
inline constexpr int32_t kMarginsFailed = 105;
inline constexpr int32_t kMarginsNotFound = 108;

// Both export forms. Throws on a caught failure (the export turns that into kMarginsFailed).
int32_t FindGMPM_Compute(RowTable<const BodePoint> rows, uint32_t n, MarginPair* result);

} // namespace plantsim
