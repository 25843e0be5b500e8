// The per-sample passes of the FFT worker around its transform: the channels' sums, the
// samples less their mean, and the magnitudes read off the half spectrum. Each gives
// exactly the values of the plain element-by-element formulas in its comment (the same
// operations in the same order per element; only independent elements run side by side),
// so a spectrum does not change with the machine's vector width.
#pragma once
#include <complex>
#include <cstddef>
#include <cstdint>

namespace spectrum {

// sums[c] = the double sum of channels[c][0 .. n-1], added in sample order. The channels
// are summed a few at a time: each sum is a chain of additions that cannot be reordered
// without changing its rounding, and several chains keep the processor busy where one
// would wait on each addition.
void Sums_In_Order(const float* const* channels, size_t count, int32_t n, double* sums);

// out[k] = float(double(in[k]) - mean), a difference beyond float's range becoming an
// infinity of its sign (not the largest float the conversion would round it to).
void Centre(const float* in, int32_t n, double mean, float* out);

// From bins 0 .. half of a real transform of 2 * half samples: transform[k] = real part of
// bin k (k = 0 .. half), transform[half + k] = imaginary part of bin k (k = 1 .. half-1),
// mags[0] = |real part of bin 0| / half and mags[k] = sqrt(re * re + im * im) / half
// (k = 1 .. half-1), all in float.
void Spread_And_Magnitudes(const std::complex<float>* bins, int32_t half, float* transform, float* mags);

} // namespace spectrum
