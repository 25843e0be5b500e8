// The library's own transform and notch model against numpy and scipy.
#include "tunecalc_test_support.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace tunecalc;
using namespace tunecalc_test;

namespace {

// Runs the reference script from Debian's interpreter (which has numpy and scipy) on
// the given input text and returns its "re im" lines.
std::vector<cplx> reference(const std::string &mode, const std::string &input) {
    // The script sits beside this test's source.
    const std::string script = TUNECALC_TEST_SOURCE_DIR "/tunecalc_reference.py";
    // Calls with the same mode in one run use the same directory name. That works because they run
    // one after another and each removes the directory before it returns.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tunecalc_ref_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "_" + mode);
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.txt", out = dir / "out.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script opens it.
    std::ofstream(in) << input;
    const testsupport::Run_Result run =
        testsupport::run_program({"/usr/bin/python3", script, mode, in.string(), out.string()});
    // An ASSERT cannot be used in a function that returns a value. After a failed run the result
    // is empty or short, and the callers' size checks stop the test.
    EXPECT_EQ(run.exit_code, 0) << run.describe;
    std::vector<cplx> v;
    std::ifstream is(out);
    double re, im;
    while (is >> re >> im) v.emplace_back(re, im);
    std::filesystem::remove_all(dir);
    return v;
}

TEST(tunecalc_reference, fft_rec_matches_numpy) {
    for (const int32_t N : {2, 16, 4096, 65536}) {
        std::mt19937 rng(N);
        std::normal_distribution<double> nd;
        std::vector<double> re(N), im(N), Xre(N), Xim(N), sre(N), sim(N);
        std::ostringstream text;
        // 17 significant digits carry a double through text without loss, so both sides transform
        // the same numbers.
        text.precision(17);
        for (int32_t n = 0; n < N; ++n) {
            // The short lengths get complex input and the long ones a zero imaginary part, so both
            // forms are covered.
            re[n] = nd(rng), im[n] = N > 16 ? 0.0 : nd(rng);
            text << re[n] << ' ' << im[n] << '\n';
        }
        ASSERT_TRUE(fft_rec(N, 0, 1, re.data(), im.data(), Xre.data(), Xim.data(), sre.data(), sim.data()));
        const std::vector<cplx> X = reference("fft", text.str());
        ASSERT_EQ(X.size(), size_t(N));
        // The tolerance is relative to the largest bin, because rounding error in a transform
        // follows the overall size of the data; a small bin may be far less exact relative to
        // itself.
        double scale = 0.0;
        for (const cplx &x : X) scale = std::max(scale, std::abs(x));
        for (int32_t k = 0; k < N; ++k)
            ASSERT_NEAR(std::abs(cplx(Xre[k], Xim[k]) - X[k]), 0.0, 1e-12 * scale) << N << " " << k;
    }
}

TEST(tunecalc_reference, notch_matches_scipy_bilinear) {
    // Kind 1 at 16384 Hz: low points (below 100 Hz) use T = 2/fs, high points T = 1/fs.
    Grid g = make_grid(1, 16384, 16384, 16384);
    const Dev_define dev = device_constants();
    struct Case {
        int32_t hz, depth;
    };
    for (const Case c : {Case{500, 20}, Case{60, 8}, Case{2500, 32}, Case{1000, 3}}) {
        std::vector<cplx> H(g.f.size());
        Notch_filter(c.hz, c.depth, g.cal, dev, g.z.data(), H.data());
        // The script takes one sampling period per run, so the low and high parts of the grid,
        // which differ in T, are sent separately.
        for (const bool low : {true, false}) {
            const double T = (low ? 2.0 : 1.0) / 16384;
            const size_t begin = low ? 0 : g.cal.low_bode_length;
            const size_t end = low ? g.cal.low_bode_length : g.f.size();
            std::ostringstream text;
            text.precision(17);
            // The first line carries the notch and the period, followed by one frequency per line.
            // The reply has one value per frequency, which is why R is indexed from begin.
            text << c.hz << ' ' << c.depth << ' ' << T << '\n';
            for (size_t i = begin; i < end; ++i) text << g.f[i] << '\n';
            const std::vector<cplx> R = reference("notch", text.str());
            ASSERT_EQ(R.size(), end - begin);
            for (size_t i = begin; i < end; ++i)
                ASSERT_NEAR(std::abs(H[i] - R[i - begin]), 0.0, 1e-9) << c.hz << " " << g.f[i];
        }
        if (c.hz == 500) {
            // At 16384 Hz with 16384 samples the high bins are exactly 1 Hz apart, so 500.0 is a
            // grid value and can be found by equality. Another rate or length could leave no such
            // point.
            const auto at = std::find(g.f.begin(), g.f.end(), 500.0) - g.f.begin();
            // A depth of 20 means 20 dB at the centre: 10^(-20 / 20) = 0.1.
            EXPECT_NEAR(std::abs(H[at]), 0.1000, 5e-5);
        }
    }
}

}  // namespace
