// The FFT worker's transform: the forward transform of n real float samples (n a power of
// two), bins 0 to n/2.
//
// The even and odd samples make one complex sequence of m = n/2 points; its transform is
// taken by radix-4 Stockham passes (with one radix-2 pass when log2(m) is odd) on split real
// and imaginary arrays, each pass reading one array and writing the other in natural order,
// and is then split into the real sequence's bins. The twiddle factors are computed once
// for n, in double precision.
//
// The passes are written for vectors of independent elements: every element takes the same
// operations in the same order whatever the vector width (no fused multiply-add, no
// reordered sums), so the bins are the same on every x86-64 processor, the wide and the
// narrow code alike.
#pragma once
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace spectrum {

class Real_Fft {
public:
    // n: a power of two, at least 1.
    explicit Real_Fft(int32_t n);
    int32_t Size() const { return n_; }
    // out[0 .. n/2] from in[0 .. n-1]; in and out do not overlap.
    void Forward(const float* in, std::complex<float>* out);

    // One radix-4 pass: sub-transforms of n points at stride s, twiddles from `tw`.
    struct Pass {
        int32_t n = 0, s = 0;
        size_t tw = 0;
    };

private:
    int32_t n_ = 0, m_ = 0;
    std::vector<Pass> passes_;
    bool radix2_ = false;                 // a last radix-2 pass of stride m/2
    std::vector<float> tw_;               // per pass: w1 re, w1 im, w2 re, w2 im, w3 re, w3 im, n/4 each
    std::vector<float> cos_, sin_;        // of 2 pi k / n, k = 0 .. m-1
    std::vector<float> xr_, xi_, yr_, yi_;   // the passes' two arrays, m each
};

} // namespace spectrum
