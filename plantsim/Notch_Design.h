// The drive's notch filter as one discrete second-order section.
#pragma once

#include "Response_Blocks.h"

#include <cstdint>

namespace plantsim {

// Six coefficients q0..q5 of one section (see Notch_Response for how they enter).
struct NotchSection {
    float q[6] = {0, 0, 0, 0, 0, 0};
};

inline constexpr int32_t kNotchDone = 4;
inline constexpr int32_t kNotchFailed = 104;

// Designs the notch of centre `frequency_hz`, depth `depth_db` (0 switches it off) and width code
// `width_code` for the sampling period T. Returns kNotchDone, or kNotchFailed after a caught
// failure (what was written to `out` stays).
int32_t Notch_Design(uint32_t frequency_hz, uint32_t depth_db, uint32_t width_code, float T, NotchSection* out);

// Response of one section at each z^-1 of `zi`:
//   (q1 (1-z)^2 + q0 q3 (1-z) z + q0 q5 z) / ((1-z)^2 + q0 q2 (1-z) z + q0 q4 z),  z = z^-1.
ArrayXcd Notch_Response(const NotchSection& s, const ArrayXcd& zi);

} // namespace plantsim
