// The FFT worker's magnitudes and RMS values against numpy (fft_reference.py, run by
// Debian's interpreter): sines on bins with offsets, sums of sines with noise, random
// and large signals and a square wave, N from 8 to 16,384, two channels a capture. Every
// bin is numpy's abs(rfft(x - mean)) / (N/2) in double within single precision's error,
// and the RMS is sqrt(mean(x^2)) over the range.
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Hexadecimal floating-point text keeps every bit of the double, so the script reads exactly the
// values tested here; decimal text at default precision would round them.
std::string hexf(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// One channel's input and its expected results: x, n and the range go out to the script, and mag
// (n/2 values) and rms are filled in from its answer.
struct Signal {
    int n = 0;          // transform length
    int s = 0, e = 0;   // RMS range
    std::vector<double> x;
    std::vector<double> mag;
    double rms = 0;
};

std::vector<double> make_signal(int kind, int m, int n, std::mt19937& rng)
{
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    std::vector<double> x(static_cast<size_t>(m), 0.0);
    // A whole number of cycles from 1 to n/2 - 1, so the sine never lands on bin 0; for n = 8 that
    // is 1 to 3. An n of 2 would make the modulus zero.
    const double k1 = 1 + int(rng() % unsigned(n / 2 - 1));
    for (int i = 0; i < m; ++i) {
        const double t = 2 * M_PI * i / n;
        switch (kind) {
        case 0: x[i] = 250.0 + 3.0 * std::sin(k1 * t); break;   // on a bin, with an offset
        // 3.3 cycles per transform fall between bins, so this sine spreads over many of them.
        case 1: x[i] = -40 + 10 * std::cos(k1 * t) + 2.5 * std::sin(3.3 * t) + 0.1 * noise(rng); break;
        case 2: x[i] = 1000.0 * uni(rng); break;
        case 3: x[i] = 3.0e6 + 2.0e5 * uni(rng); break;   // large values, small spread
        // Each level lasts n/16 samples, 4 for n = 64. At n = 8 the division gives 0, and max
        // keeps the divisor at 1.
        default: x[i] = (i / std::max(1, n / 16)) % 2 ? 1.5 : -0.5; break;   // square wave
        }
        // Near 3e6 neighbouring floats are 0.25 apart, so unrounded input would give numpy a
        // different signal.
        x[i] = double(float(x[i]));   // what the worker's float32 copy holds
    }
    return x;
}

TEST(FftWorkerPeer, MagnitudesAndRmsMatchNumpy)
{
    std::mt19937 rng(57);
    const int lengths[] = {8, 64, 256, 1024, 4096, 16384};
    struct Capture {
        Signal ch[2];
    };
    std::vector<Capture> caps;
    for (int li = 0; li < 6; ++li) {
        for (int kind = 0; kind < 5; ++kind) {
            Capture c;
            const int n = lengths[li];
            // At least n + 3 samples, so index n + 1, used as FFT_end below, exists.
            const int m = n + 3 + int(rng() % 40);
            for (int k = 0; k < 2; ++k) {
                Signal& s = c.ch[k];
                s.n = n;
                s.x = make_signal(k == 0 ? kind : (kind + 2) % 5, m, n, rng);
                s.s = int(rng() % unsigned(m / 2));
                // Keeps s <= e <= m - 1: with m = 11 and s = 4, e is 4 to 10.
                s.e = s.s + int(rng() % unsigned(m - s.s));
            }
            // Calc_RMS takes a single range for both channels, so the script must be given that
            // same range for channel 1.
            c.ch[1].s = c.ch[0].s;   // one RMS range for the capture
            c.ch[1].e = c.ch[0].e;
            caps.push_back(std::move(c));
        }
    }
    testsupport::Temp_Dir dir;
    const auto in = dir.path() / "in.txt", out = dir.path() / "out.txt";
    {
        // The inner block closes the file, which flushes it before the script reads it.
        std::ofstream f(in);
        for (const Capture& c : caps)
            for (const Signal& s : c.ch) {
                f << "C " << s.n << ' ' << s.s << ' ' << s.e << ' ' << s.x.size() << '\n';
                for (double v : s.x) f << hexf(v) << '\n';
            }
    }
    const auto run = testsupport::run_program(
        {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/Scope/fft_reference.py", in.string(), out.string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe;
    {
        std::ifstream f(out);
        std::string line;
        for (Capture& c : caps)
            for (Signal& s : c.ch) {
                // Answers carry no index and are matched by order alone; checking for "C" catches
                // a slip between signals. For N = 8 an answer is "C", four magnitudes and the RMS.
                ASSERT_TRUE(std::getline(f, line));
                ASSERT_EQ(line, "C");
                for (int k = 0; k < s.n / 2; ++k) {
                    ASSERT_TRUE(std::getline(f, line));
                    s.mag.push_back(std::stod(line));
                }
                ASSERT_TRUE(std::getline(f, line));
                s.rms = std::stod(line);
            }
    }

    size_t bins = 0;
    for (const Capture& c : caps) {
        const int n = c.ch[0].n;
        CSCOPE_WORKER w;
        ASSERT_TRUE(w.InitCH(2));
        w.ScpType = 503;
        for (int k = 0; k < 2; ++k) {
            CSCP_CHITEM_II& ch = *w.Get_CH(k);
            ch.Used = ch.Show = true;
            ASSERT_TRUE(ch.DataQue->Create_Buffer(int(c.ch[k].x.size())));
            for (double v : c.ch[k].x) ch.DataQue->Push(v);
            ch.FFT_start = 0;
            ch.FFT_end = n + 1;   // d = N
        }
        CScopeFFT_Worker f;
        ASSERT_TRUE(f.Init_Array(&w));
        ASSERT_EQ(f.nFFT_Point_Size, n);
        ASSERT_TRUE(f.DO_FFT());
        ASSERT_TRUE(f.Calc_RMS(c.ch[0].s, c.ch[0].e));
        double lo = 1e300, hi = -1e300;
        for (int k = 0; k < 2; ++k) {
            const Signal& s = c.ch[k];
            // Single-precision error grows with the largest input, offset included, so the
            // tolerance does too: a peak of 253 allows about 5e-4 in each bin.
            double peak = 0;
            for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(s.x[i]));
            const float* m = f.Get_Magnitudes(k);
            for (int b = 0; b < n / 2; ++b, ++bins) {
                ASSERT_NEAR(m[b], s.mag[b], 2e-6 * peak) << "N=" << n << " ch" << k << " bin " << b;
                lo = std::min(lo, double(m[b]));
                hi = std::max(hi, double(m[b]));
            }
            EXPECT_NEAR(f.Get_RMS(k, false), s.rms, 1e-12 * s.rms) << "N=" << n << " ch" << k;
        }
        // The extremes span both channels, and widening float to double is exact, so equality
        // holds without a tolerance.
        EXPECT_EQ(f.FFTV_Min, lo);
        EXPECT_EQ(f.FFTV_Max, hi);
    }
    // Guards against loops that compare nothing; the six lengths give 10,916 bins per channel and
    // kind, 109,160 in all.
    EXPECT_GT(bins, 40000u);
}

} // namespace
