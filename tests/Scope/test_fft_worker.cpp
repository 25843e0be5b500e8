// The spectrum and RMS worker on captures made in the test: the transform length from the
// base channel's range (cut to its recorded samples), what each channel's copy reads,
// the refusals, the magnitudes' extremes over the shown channels, the RMS range, the draw
// range with both axis scalings, the frequency step, the pixel conversions' fallbacks and
// the state listing. The magnitudes and RMS values against numpy: peer_fft_numpy.cpp.
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "stream/CQueue_Short.h"
#include "platform/Error.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Channel i of the worker holds counts[i] samples of value(i, index) in a ring of
// `ring` slots (0: exactly the count); every channel is used and shown.
void fill_fft_capture(CSCOPE_WORKER& w, const std::vector<int>& counts, double (*value)(int, int), int ring = 0)
{
    ASSERT_TRUE(w.InitCH(int16_t(counts.size())));
    w.ScpType = 503;   // 10 kHz
    for (size_t c = 0; c < counts.size(); ++c) {
        CSCP_CHITEM_II& ch = *w.Get_CH(int(c));
        ch.Used = true;
        ch.Show = true;
        const int n = counts[c];
        if (n == 0) continue;
        ASSERT_TRUE(ch.DataQue->Create_Buffer(ring > 0 ? ring : n));
        for (int i = 0; i < n; ++i) ch.DataQue->Push(value(int(c), i));
    }
}

double fft_index_value(int c, int i) { return 1000.0 * c + i; }

void set_fft_range(CSCOPE_WORKER& w, int first, int last)
{
    for (int c = 0; c < w.Get_CH_Count(); ++c) {
        w.Get_CH(c)->FFT_start = first;
        w.Get_CH(c)->FFT_end = last;
    }
}

bool fft_pane_has(testsupport::Recording_Ui& ui, const std::string& text)
{
    for (const std::string& l : ui.pane_lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(FftWorker, TransformLengthComesFromTheRangeCutToTheRecordedSamples)
{
    struct Case {
        int first, last, count, n;
    };
    const Case cases[] = {
        {0, 1025, 2000, 1024},   // 1,026 samples
        {0, 1023, 2000, 512},    // exactly 1,024 samples: d = 1022
        {0, 1001, 2000, 512},    // d = 1000
        {0, 1, 2000, 1},         // no bins
        {0, 2, 2000, 1},
        {7, 3, 2000, 1},         // reversed
        {9, 9, 2000, 1},
        {-300, 1025, 2000, 1024},   // a start below 0 counts as 0
        {0, 5000, 1026, 1024},      // the end cut to the last sample (1025)
        {1020, 5000, 1026, 4},      // cut to 1020 .. 1025: d = 4
    };
    for (const Case& c : cases) {
        CSCOPE_WORKER w;
        fill_fft_capture(w, {c.count}, fft_index_value);
        set_fft_range(w, c.first, c.last);
        CScopeFFT_Worker f;
        ASSERT_TRUE(f.Init_Array(&w));
        const int expect = c.n;
        EXPECT_EQ(f.nFFT_Point_Size, expect) << c.first << ".." << c.last << " of " << c.count;
        EXPECT_EQ(f.nFFTDataSize, expect / 2);
        EXPECT_EQ(f.Is_FFT_Ready(), expect / 2 > 0);
    }
}

TEST(FftWorker, EachShownChannelCopiesOnlyTheSamplesItHolds)
{
    CSCOPE_WORKER w;
    // Channel 0 the base (2,000 samples), 1 short, 2 starting beyond its samples, 3 hidden,
    // 4 in a ring that has wrapped (its oldest sample is index 0 of what it holds).
    fill_fft_capture(w, {2000, 300, 100, 2000, 0}, fft_index_value);
    CQueue_Short& ring = *w.Get_CH(4)->DataQue;
    ASSERT_TRUE(ring.Create_Buffer(700));
    for (int i = 0; i < 1000; ++i) ring.Push(4000.0 + i);   // holds 4300 .. 4999
    w.Get_CH(4)->Used = w.Get_CH(4)->Show = true;
    set_fft_range(w, 10, 1100);   // N = 1024
    w.Get_CH(2)->FFT_start = 150;
    w.Get_CH(3)->Show = false;
    w.Get_CH(4)->FFT_start = 600;

    CScopeFFT_Worker f;
    ASSERT_TRUE(f.Init_Array(&w));
    ASSERT_EQ(f.nFFT_Point_Size, 1024);
    const float* in0 = f.Get_Input(0);
    const float* in1 = f.Get_Input(1);
    const float* in2 = f.Get_Input(2);
    const float* in3 = f.Get_Input(3);
    const float* in4 = f.Get_Input(4);
    EXPECT_EQ(in0[0], 10.0f);
    EXPECT_EQ(in0[1023], 1033.0f);
    EXPECT_EQ(in1[0], 1010.0f);
    EXPECT_EQ(in1[289], 1299.0f);   // the last sample it holds
    for (int i = 290; i < 1024; ++i) ASSERT_EQ(in1[i], 0.0f) << i;
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(in2[i], 0.0f) << i;
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(in3[i], 0.0f) << i;
    EXPECT_EQ(in4[0], 4900.0f);
    EXPECT_EQ(in4[99], 4999.0f);   // the newest; nothing wraps round to the oldest
    EXPECT_EQ(in4[100], 0.0f);
}

TEST(FftWorker, InitRefusesWithoutWorkerOrData)
{
    CScopeFFT_Worker f;
    try {
        f.Init_Array(nullptr);
        FAIL() << "no worker accepted";
    } catch (const platform::app_error& e) {
        EXPECT_STREQ(e.what(), "Scope Worker object is NULL!");
    }
    CSCOPE_WORKER w;
    fill_fft_capture(w, {0, 0}, fft_index_value);
    try {
        f.Init_Array(&w);
        FAIL() << "a capture without samples accepted";
    } catch (const platform::app_error& e) {
        EXPECT_STREQ(e.what(), "Data is not ready!");
    }
    EXPECT_FALSE(f.Is_FFT_Ready());
    EXPECT_FALSE(f.DO_FFT());
    EXPECT_EQ(f.asErrText, "CScopeFFT_Worker::DO_FFT98");
}

double fft_sine_or_const(int c, int i)
{
    // Channel 0: amplitude 3 on bin 16 of 256 plus an offset; 1: a constant; 2: hidden,
    // larger than everything; 3: unused.
    if (c == 0) return 50.0 + 3.0 * std::sin(2 * M_PI * 16 * i / 256.0);
    if (c == 1) return 7.0;
    return 1e4 * std::sin(2 * M_PI * 5 * i / 256.0);
}

TEST(FftWorker, MagnitudesRemoveTheMeanAndExtremesSkipHiddenChannels)
{
    CSCOPE_WORKER w;
    fill_fft_capture(w, {300, 300, 300, 300}, fft_sine_or_const);
    set_fft_range(w, 0, 257);   // N = 256
    w.Get_CH(2)->Show = false;
    w.Get_CH(3)->Used = false;
    CScopeFFT_Worker f;
    ASSERT_TRUE(f.Init_Array(&w));
    ASSERT_TRUE(f.DO_FFT());
    ASSERT_EQ(f.nFFTDataSize, 128);
    const float* m0 = f.Get_Magnitudes(0);
    EXPECT_NEAR(m0[16], 3.0, 1e-4);
    EXPECT_NEAR(m0[0], 0.0, 1e-4);   // the offset is gone with the mean
    for (int k = 0; k < 128; ++k) {
        if (k != 16) {
            ASSERT_NEAR(m0[k], 0.0, 1e-4) << k;
        }
        ASSERT_NEAR(f.Get_Magnitudes(1)[k], 0.0, 1e-5) << k;
        ASSERT_EQ(f.Get_Magnitudes(2)[k], 0.0f) << k;   // hidden: zero input
        ASSERT_EQ(f.Get_Magnitudes(3)[k], 0.0f) << k;
    }
    EXPECT_NEAR(f.FFTV_Max, 3.0, 1e-4);
    EXPECT_NEAR(f.FFTV_Min, 0.0, 1e-4);
    // Element k (k = 1 .. N/2 - 1) and N/2 + k hold bin k's real and imaginary parts.
    const float* t = f.Get_Transform(0);
    EXPECT_NEAR(std::hypot(t[16], t[128 + 16]) / 128.0, 3.0, 1e-4);
}

TEST(FftWorker, RmsRangeIsCutToTheBaseChannelsSamples)
{
    struct Case {
        int start, end;
        bool ok;
        int first, n;
    };
    const Case cases[] = {
        {-5, 10, true, 0, 11},
        {990, 5000, true, 990, 10},
        {0, 999, true, 0, 1000},
        {20, 19, false, 0, 0},
        {2000, 3000, false, 0, 0},   // wholly past the samples: cut to an empty range
    };
    for (const Case& c : cases) {
        CSCOPE_WORKER w;
        fill_fft_capture(w, {1000, 5, 1000}, fft_index_value);
        w.Get_CH(1)->Scaler = 0.5;
        w.Get_CH(2)->Show = false;
        CScopeFFT_Worker f;
        // Nothing bound yet: no RMS.
        EXPECT_FALSE(f.Calc_RMS(c.start, c.end));
        set_fft_range(w, 0, 100);
        ASSERT_TRUE(f.Init_Array(&w));
        ASSERT_EQ(f.Calc_RMS(c.start, c.end), c.ok) << c.start << ".." << c.end;
        if (!c.ok) {
            EXPECT_FALSE(f.Is_RMS_Ready());
            continue;
        }
        EXPECT_EQ(f.nRMS_Point_Size, c.n);
        EXPECT_EQ(w.Get_CH(0)->RMS_s, c.first);
        EXPECT_EQ(w.Get_CH(2)->RMS_e, c.first + c.n - 1);
        double s0 = 0, s1 = 0;
        for (int i = c.first; i < c.first + c.n; ++i) {
            s0 += double(i) * i;
            if (i < 5) s1 += (1000.0 + i) * (1000.0 + i);   // channel 1 holds 5; zeros after
        }
        EXPECT_NEAR(f.Get_RMS(0, false), std::sqrt(s0 / c.n), 1e-9 * (1 + std::sqrt(s0 / c.n)));
        EXPECT_NEAR(f.Get_RMS(1, true), 0.5 * std::sqrt(s1 / c.n), 1e-9 * (1 + std::sqrt(s1 / c.n)));
        EXPECT_EQ(f.Get_RMS(2, false), 0.0);   // hidden
        EXPECT_EQ(f.Get_RMS(3, false), 0.0);   // no such channel
    }
}

double fft_alternating(int, int i) { return (i % 2) ? 0.5 : -0.5; }

TEST(FftWorker, DrawRangeCutsBinsAndValuesAndScalesBothAxes)
{
    CSCOPE_WORKER w;
    fill_fft_capture(w, {1100}, fft_alternating);
    set_fft_range(w, 0, 1025);   // N = 1024 at 10 kHz: 9.765625 Hz a bin
    CScopeFFT_Worker f;
    f.Set_Draw_Rect(40, 0, 540, 350);
    ASSERT_TRUE(f.Init_Array(&w));
    ASSERT_TRUE(f.DO_FFT());
    EXPECT_DOUBLE_EQ(f.Get_Freq_Per_Point(), 9.765625);

    struct Case {
        int start, end;
        double minV, maxV;
        bool ok;
        double rs, re, rmin, rmax;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {30, 30, 0, 1, true, 10, 30, 0, 1},
        {0, 0, 0, 1, true, 0, 1, 0, 1},
        {5, 100, 2, 2, true, 5, 100, -1, 5},
        {5, 100, 4, 2, true, 5, 100, -1, 5},   // min above max: min = max
        {-9, 9999, 0, 1, true, 0, 511, 0, 1},
        {600, 700, 0, 1, false, 0, 0, 0, 0},   // both beyond the last bin
        {-9, -1, 0, 1, false, 0, 0, 0, 0},
        {0, 100, nan, 1, false, 0, 0, 0, 0},
        {0, 100, 0, std::numeric_limits<double>::infinity(), false, 0, 0, 0, 0},
        {0, 100, -1e308, 1e308, false, 0, 0, 0, 0},   // a span beyond double
        {0, 100, 0, 5e-311, false, 0, 0, 0, 0},       // a span no pixel can hold: the scale overflows
    };
    for (const Case& c : cases) {
        const bool ok = f.Set_Draw_Range(c.start, c.end, c.minV, c.maxV);
        ASSERT_EQ(ok, c.ok) << c.start << ".." << c.end << " " << c.minV << ".." << c.maxV;
        if (!ok) continue;
        EXPECT_EQ(f.ROD_start, c.rs);
        EXPECT_EQ(f.ROD_end, c.re);
        EXPECT_EQ(f.ROD_minV, c.rmin);
        EXPECT_EQ(f.ROD_maxV, c.rmax);
        EXPECT_DOUBLE_EQ(f.dPixelPerPoint, 500.0 / (c.re - c.rs));
        EXPECT_DOUBLE_EQ(f.dPixelPerValue, 350.0 / (c.rmax - c.rmin));
        EXPECT_DOUBLE_EQ(f.X_Axis.dValueS, c.rs * 9.765625);
        EXPECT_TRUE(std::isfinite(f.Y_Axis.dBaseGrid));
    }

    // Magnitudes from 0 to 0.5 (the alternating signal is all Nyquist, which is not kept,
    // so set the extremes as the window's data would): normalised to 9,900 units unless
    // the original scale is asked for.
    f.FFTV_Min = 0.0;
    f.FFTV_Max = 0.5;
    ASSERT_TRUE(f.Set_Draw_Range(0, 511, 0.0, 0.5));
    EXPECT_DOUBLE_EQ(f.Y_Axis.dValueS, 0.0);
    EXPECT_DOUBLE_EQ(f.Y_Axis.dValueE, 9900.0);
    EXPECT_DOUBLE_EQ(f.Y_Axis.dUnitValue, 1000.0);
    EXPECT_DOUBLE_EQ(f.X_Axis.dSpanRange, 511 * 9.765625);
    EXPECT_DOUBLE_EQ(f.X_Axis.dUnitValue, 500.0);   // 4990 Hz: 1000 halved
    f.bUseOriginalScale = true;
    ASSERT_TRUE(f.Set_Draw_Range(0, 511, 0.0, 0.5));
    EXPECT_DOUBLE_EQ(f.Y_Axis.dValueE, 0.5);
    EXPECT_DOUBLE_EQ(f.Y_Axis.dUnitValue, 0.1);   // log10(0.5) < 0 goes one decade down: 5 steps
}

TEST(FftWorker, FrequencyStepFollowsTheScopeTypeAndFallsBackToOne)
{
    struct Case {
        int16_t type;
        int32_t period;
        double step;
    };
    const Case cases[] = {
        {503, 1, 10000.0 / 1024},
        {504, 1, 20000.0 / 1024},
        {505, 3, 333.0 / 1024},   // low rate: trunc(1000 / 3 + 0.5) Hz
        {211, 7, 143.0 / 1024},
        {505, 0, 1.0},            // no period: no rate
        {999, 1, 1.0},            // unknown type
    };
    for (const Case& c : cases) {
        CSCOPE_WORKER w;
        fill_fft_capture(w, {1100}, fft_index_value);
        set_fft_range(w, 0, 1025);
        CScopeFFT_Worker f;
        ASSERT_TRUE(f.Init_Array(&w));
        w.ScpType = c.type;
        w.nLowRatePeriod = c.period;
        EXPECT_DOUBLE_EQ(f.Get_Freq_Per_Point(), c.step) << c.type << " " << c.period;
    }
    CScopeFFT_Worker unbound;
    EXPECT_EQ(unbound.Get_Freq_Per_Point(), 1.0);
}

TEST(FftWorker, PixelConversionsMapTheShownRangeAndFallBackWithoutOne)
{
    testsupport::Recording_Ui ui;
    CSCOPE_WORKER w;
    fill_fft_capture(w, {1100}, fft_sine_or_const);
    set_fft_range(w, 0, 1025);
    CScopeFFT_Worker f;
    f.Set_Draw_Rect(40, 0, 540, 350);
    ASSERT_TRUE(f.Init_Array(&w));
    ASSERT_TRUE(f.DO_FFT());
    f.bUseOriginalScale = true;
    ASSERT_TRUE(f.Set_Draw_Range(100, 200, 0.0, 2.0));
    EXPECT_DOUBLE_EQ(f.Pixel_To_Point(40), 100.0);
    EXPECT_DOUBLE_EQ(f.Pixel_To_Point(290), 150.0);
    EXPECT_DOUBLE_EQ(f.Pixel_To_Freq(540), 200 * 9.765625 + 0.5);
    EXPECT_DOUBLE_EQ(f.Pixel_To_Amp(0), 2.0);
    EXPECT_DOUBLE_EQ(f.Pixel_To_Amp(175), 1.0);
    EXPECT_TRUE(ui.pane_lines().empty());

    // A plot of no width or height: the fallbacks, each with its line in the pane.
    f.Set_Draw_Rect(40, 10, 40, 10);
    EXPECT_EQ(f.Pixel_To_Point(300), 0.0);
    EXPECT_TRUE(fft_pane_has(ui, "Error!  !"));
    EXPECT_EQ(f.Pixel_To_Freq(300), 1.0);
    EXPECT_EQ(f.Pixel_To_Amp(300), 1.0);
    EXPECT_TRUE(fft_pane_has(ui, "Error! final Freq.=1.0!"));
}

TEST(FftWorker, DebugPrintWritesHugeValuesInFull)
{
    testsupport::Recording_Ui ui;
    CScopeFFT_Worker f;
    f.FFTV_Max = 1e300;   // "%f" of it is over 300 characters
    f.Debug_Print("tag1");
    EXPECT_TRUE(fft_pane_has(ui, "=== CScopeFFT_Worker ==== strTag=tag1"));
    char full[400];
    std::snprintf(full, sizeof full, "    bUseOriginalScale=0, FFTV_Min=%f, FFTV_Max=%f", 0.0, 1e300);
    EXPECT_TRUE(fft_pane_has(ui, full));
    EXPECT_TRUE(fft_pane_has(ui, "  SCALER_UNIT_DS ==== strTagY-Axis"));
}

} // namespace
