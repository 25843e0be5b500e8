// Transform, plant ratio, filter models and phase unwrapping.
#include "tunecalc_test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace tunecalc;
using namespace tunecalc_test;

namespace {

std::vector<cplx> naive_dft(const std::vector<cplx> &x) {
    const size_t N = x.size();
    std::vector<cplx> X(N);
    for (size_t k = 0; k < N; ++k) {
        cplx s = 0.0;
        for (size_t n = 0; n < N; ++n) s += x[n] * std::polar(1.0, -2 * pi * double((n * k) % N) / N);
        X[k] = s;
    }
    return X;
}

TEST(tunecalc_fft, matches_direct_transform) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int32_t N : {2, 4, 8, 64, 1024}) {
        std::vector<cplx> x(N);
        std::vector<double> re(N), im(N), Xre(N), Xim(N);
        for (int32_t n = 0; n < N; ++n) {
            x[n] = cplx(u(rng), u(rng));
            re[n] = x[n].real(), im[n] = x[n].imag();
        }
        ASSERT_TRUE(fft_II(N, re.data(), im.data(), Xre.data(), Xim.data()));
        const std::vector<cplx> X = naive_dft(x);
        for (int32_t k = 0; k < N; ++k) {
            EXPECT_NEAR(Xre[k], X[k].real(), 1e-11 * N) << "N=" << N << " k=" << k;
            EXPECT_NEAR(Xim[k], X[k].imag(), 1e-11 * N) << "N=" << N << " k=" << k;
        }
    }
}

TEST(tunecalc_fft, strided_transform_touches_only_its_positions) {
    // Eight elements at offset 1, step 3 inside a buffer of 25.
    const int32_t N = 8, off = 1, step = 3, size = 25;
    std::vector<double> in_re(size), in_im(size), out_re(size, 99.0), out_im(size, 99.0), s_re(size),
        s_im(size);
    std::vector<cplx> sub(N);
    for (int32_t i = 0; i < size; ++i) in_re[i] = i * 0.5 - 3.0, in_im[i] = (i % 4) - 1.5;
    for (int32_t k = 0; k < N; ++k) sub[k] = cplx(in_re[off + k * step], in_im[off + k * step]);
    ASSERT_TRUE(fft_rec(N, off, step, in_re.data(), in_im.data(), out_re.data(), out_im.data(),
                        s_re.data(), s_im.data()));
    const std::vector<cplx> X = naive_dft(sub);
    for (int32_t i = 0; i < size; ++i) {
        if (i >= off && (i - off) % step == 0 && (i - off) / step < N) {
            const int32_t k = (i - off) / step;
            EXPECT_NEAR(out_re[i], X[k].real(), 1e-12);
            EXPECT_NEAR(out_im[i], X[k].imag(), 1e-12);
        } else {
            EXPECT_EQ(out_re[i], 99.0) << i;
        }
    }
}

TEST(tunecalc_fft, refuses_lengths_that_are_not_powers_of_two) {
    std::vector<double> x(16, 1.0), X(16, -5.0);
    for (int32_t N : {0, 1, 3, 6, 12, -4}) {
        EXPECT_FALSE(fft_II(N, x.data(), x.data(), X.data(), X.data())) << N;
        EXPECT_EQ(X[0], -5.0);
    }
    std::vector<cplx> plant(12, -1.0);
    EXPECT_FALSE(fft_fun(plant.data(), 12, x.data(), x.data()));
    EXPECT_EQ(plant[0], cplx(-1.0));
}

TEST(tunecalc_fft, plant_ratio_recovers_a_circular_filter) {
    // output = 0.5 input + 0.25 input delayed by one sample (circularly), so every bin
    // of output / input is 0.5 + 0.25 e^(-j 2 pi k / N).
    const int32_t N = 256;
    std::mt19937 rng(3);
    std::normal_distribution<double> nd;
    std::vector<double> in(N), out(N);
    for (double &v : in) v = nd(rng);
    for (int32_t n = 0; n < N; ++n) out[n] = 0.5 * in[n] + 0.25 * in[(n + N - 1) % N];
    std::vector<cplx> plant(N);
    ASSERT_TRUE(fft_fun(plant.data(), N, in.data(), out.data()));
    for (int32_t k = 0; k < N; ++k) {
        const cplx expected = 0.5 + 0.25 * std::polar(1.0, -2 * pi * k / N);
        EXPECT_NEAR(std::abs(plant[k] - expected), 0.0, 1e-9) << k;
    }
}

class tunecalc_filters : public ::testing::Test {
protected:
    // kind 1, fs 16384: 0.5 Hz low bins then 1 Hz high bins, so 50, 500 and 1000 Hz
    // are grid points.
    Grid g = make_grid(1, 16384, 16384, 16384);
    Dev_define dev = device_constants();
    std::vector<cplx> H = std::vector<cplx>(g.f.size());
};

TEST_F(tunecalc_filters, unity_at_zero_hertz) {
    ASSERT_EQ(g.f[0], 0.0);
    P225_low_pass_filter(8, g.cal, dev, g.z.data(), H.data());
    EXPECT_NEAR(std::abs(H[0] - 1.0), 0.0, 1e-12);
    P249_low_pass_filter(13, g.cal, dev, g.z.data(), H.data());
    EXPECT_NEAR(std::abs(H[0] - 1.0), 0.0, 1e-12);
    Notch_filter(500, 20, g.cal, dev, g.z.data(), H.data());
    EXPECT_NEAR(std::abs(H[0] - 1.0), 0.0, 1e-12);
    Cal_para k2 = g.cal;
    k2.drive_type = 2;
    P249_low_pass_filter(5, k2, dev, g.z.data(), H.data());
    EXPECT_NEAR(std::abs(H[0] - 1.0), 0.0, 1e-12);
}

TEST_F(tunecalc_filters, switched_off_or_out_of_range_is_exactly_one) {
    struct Off {
        int which;  // 0 P2-25, 1 P2-49, 2 notch
        int32_t kind, value;
    };
    for (const Off o : {Off{0, 1, 0}, Off{0, 1, 1001}, Off{0, 2, 0}, Off{0, 3, 8}, Off{1, 1, 0},
                        Off{1, 1, 1001}, Off{1, 2, 31}, Off{1, 2, -1}, Off{1, 3, 13}, Off{2, 1, 0},
                        Off{2, 2, 0}}) {
        Cal_para cal = g.cal;
        cal.drive_type = o.kind;
        std::fill(H.begin(), H.end(), cplx(7.0));
        if (o.which == 0) P225_low_pass_filter(o.value, cal, dev, g.z.data(), H.data());
        if (o.which == 1) P249_low_pass_filter(o.value, cal, dev, g.z.data(), H.data());
        if (o.which == 2) Notch_filter(1234, o.value, cal, dev, g.z.data(), H.data());
        for (const cplx &h : H) ASSERT_EQ(h, cplx(1.0)) << o.which << " " << o.kind << " " << o.value;
    }
}

TEST_F(tunecalc_filters, notch_depth_at_its_centre_on_both_segments) {
    // 500 Hz lies on the high segment (T = 1/fs); 50 Hz on the low one (T = 2/fs).
    for (const auto &[hz, db] : {std::pair{500, 20}, std::pair{50, 12}, std::pair{777, 32}}) {
        Notch_filter(hz, db, g.cal, dev, g.z.data(), H.data());
        const auto at = std::find(g.f.begin(), g.f.end(), double(hz)) - g.f.begin();
        ASSERT_LT(size_t(at), g.f.size());
        EXPECT_NEAR(std::abs(H[at]), std::pow(10.0, -db / 20.0), 1e-9) << hz;
        // Away from the centre the notch lets the signal through.
        EXPECT_GT(std::abs(H[at / 4]), 0.9);
    }
}

TEST_F(tunecalc_filters, low_pass_cut_off_by_kind) {
    // Kind 1: P2-49 = 10 is 10000 / 10 = 1000 Hz; kind 2: setting 11 is the table's
    // 1000 Hz. Both give the same response; P2-25 = 10 too.
    P249_low_pass_filter(10, g.cal, dev, g.z.data(), H.data());
    const std::vector<cplx> k1 = H;
    Cal_para k2 = g.cal;
    k2.drive_type = 2;
    P249_low_pass_filter(11, k2, dev, g.z.data(), H.data());
    for (size_t i = 0; i < H.size(); ++i) ASSERT_NEAR(std::abs(H[i] - k1[i]), 0.0, 1e-12) << i;
    P225_low_pass_filter(10, g.cal, dev, g.z.data(), H.data());
    for (size_t i = 0; i < H.size(); ++i) ASSERT_NEAR(std::abs(H[i] - k1[i]), 0.0, 1e-12) << i;
    // Falling with frequency.
    auto at = [&](double hz) { return std::abs(k1[std::find(g.f.begin(), g.f.end(), hz) - g.f.begin()]); };
    EXPECT_GT(at(100.0), at(1000.0));
    EXPECT_GT(at(1000.0), at(4000.0));
}

TEST(tunecalc_phase, unwraps_a_falling_phase) {
    // Phase falling linearly to -720 degrees over 0..2000 Hz.
    const int32_t N = 2001;
    std::vector<double> f(N), out(N);
    std::vector<cplx> L(N);
    for (int32_t k = 0; k < N; ++k) {
        f[k] = k;
        const double deg = -0.36 * k;
        L[k] = std::polar(2.0, deg * pi / 180.0);
    }
    modify_phase(N, L.data(), f.data(), out.data());
    for (int32_t k = 0; k < N; ++k) ASSERT_NEAR(out[k], -0.36 * k, 1e-9) << k;
}

TEST(tunecalc_phase, first_copy_starts_at_point_twelve) {
    // Constant +170 degrees: no wrap anywhere. Points 0 to 11 keep the plain angle; the
    // first copy (from point 12) carries the branch cut turned by 30 degrees.
    const int32_t N = 100;
    std::vector<double> f(N), out(N);
    std::vector<cplx> L(N, std::polar(1.0, 170.0 * pi / 180.0));
    for (int32_t k = 0; k < N; ++k) f[k] = 0.5 * k;
    modify_phase(N, L.data(), f.data(), out.data());
    for (int32_t k = 0; k < 12; ++k) EXPECT_NEAR(out[k], 170.0, 1e-9) << k;
    for (int32_t k = 12; k < N; ++k) EXPECT_NEAR(out[k], -190.0, 1e-9) << k;
}

}  // namespace
