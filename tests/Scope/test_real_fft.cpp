// The FFT worker's real transform against the transform's definition summed in double
// precision, at every power of two up to 4,096 samples (each pass kind, the vector paths
// and their scalar remainders, both parities of log2(N/2)), on noise with an offset and on
// single tones; and its bins do not depend on where the samples lie in memory.
#include "Scope/Real_Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<std::complex<double>> dft_half(const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> X(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) {
        std::complex<double> s = 0;
        for (size_t t = 0; t < n; ++t) {
            const double a = -2.0 * M_PI * double((k * t) % n) / double(n);
            s += double(x[t]) * std::complex<double>(std::cos(a), std::sin(a));
        }
        X[k] = s;
    }
    return X;
}

TEST(RealFft, BinsMatchTheDefinitionAtEveryPowerOfTwo)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int n = 1; n <= 4096; n *= 2) {
        struct Signal {
            const char* name;
            std::vector<float> x;
        };
        std::vector<Signal> signals(2);
        signals[0].name = "noise with an offset";
        signals[1].name = "tone";
        for (int t = 0; t < n; ++t) {
            signals[0].x.push_back(noise(rng) + 0.25f);
            signals[1].x.push_back(float(std::cos(2.0 * M_PI * double(t) * double(n / 3) / double(n) + 0.3)));
        }
        spectrum::Real_Fft fft(n);
        ASSERT_EQ(fft.Size(), n);
        for (const Signal& s : signals) {
            SCOPED_TRACE(std::string(s.name) + ", N=" + std::to_string(n));
            std::vector<std::complex<float>> out(size_t(n / 2 + 1), {-7.0f, -7.0f});
            fft.Forward(s.x.data(), out.data());
            const auto want = dft_half(s.x);
            // A few float roundings per pass, each of at most the sum of the magnitudes.
            double sum = 0;
            for (float v : s.x) sum += std::fabs(double(v));
            const double tol = 4e-7 * (1.0 + std::log2(double(n))) * sum + 1e-7;
            int wrong = 0;
            for (size_t k = 0; k < want.size(); ++k)
                if (std::abs(std::complex<double>(out[k]) - want[k]) > tol && ++wrong <= 5)
                    ADD_FAILURE() << "bin " << k << ": " << out[k] << " instead of " << want[k];
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(out[0].imag(), 0.0f);
            EXPECT_EQ(out.back().imag(), 0.0f);
        }
    }
}

TEST(RealFft, BinsDoNotDependOnWhereTheSamplesLie)
{
    const int n = 2048;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-100.0f, 100.0f);
    std::vector<float> buf(size_t(n) + 7);
    for (float& v : buf) v = noise(rng);
    spectrum::Real_Fft fft(n);
    std::vector<std::complex<float>> first(size_t(n / 2 + 1)), again(size_t(n / 2 + 2));
    fft.Forward(buf.data() + 3, first.data());
    for (int shift : {0, 1, 4}) {
        SCOPED_TRACE(shift);
        std::vector<float> moved(size_t(n) + 8);
        std::memcpy(moved.data() + shift, buf.data() + 3, sizeof(float) * size_t(n));
        fft.Forward(moved.data() + shift, again.data() + (shift & 1));
        EXPECT_EQ(std::memcmp(first.data(), again.data() + (shift & 1), sizeof(first[0]) * first.size()), 0);
    }
}

} // namespace
