// The FFT window's picture and view in the core, on a recording canvas: the spectrum
// curve of every shown channel in its colour, non-finite magnitudes left out, the tick
// rows, the tool buttons' view changes with their refusals, the rubber band's zoom and
// the cursor read-out.
#include "Scope/Scope_FFT_Plot.h"
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "stream/CQueue_Short.h"
#include "tests/Scope/plot_rig.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Channel 0 a sine of amplitude 2 on bin 8 of 128 (colour 0x0000FF), channel 1 a sine of
// amplitude 1 on bin 20 (0x00FF00), channel 2 hidden; all 130 samples long, N = 128.
struct Fft_Plot_Rig {
    CSCOPE_WORKER w;
    CScopeFFT_Worker f;
    plot_rig::Recording_Canvas img;
    CScope_FFT_Plot plot{f, img};
    explicit Fft_Plot_Rig(double nan_at = -1)
    {
        w.InitCH(3);
        w.ScpType = 503;
        const double bins[] = {8, 20, 30}, amp[] = {2, 1, 5};
        const int32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
        for (int c = 0; c < 3; ++c) {
            CSCP_CHITEM_II& ch = *w.Get_CH(c);
            ch.Used = true;
            ch.Show = c != 2;
            ch.nColor = colours[c];
            ch.DataQue->Create_Buffer(130);
            for (int i = 0; i < 130; ++i)
                ch.DataQue->Push(c == 1 && i == nan_at ? NAN : amp[c] * std::sin(2 * M_PI * bins[c] * i / 128));
            ch.FFT_start = 0;
            ch.FFT_end = 129;
        }
        img.w = 540;
        img.h = 400;
        plot.Setup_Rect();
        EXPECT_TRUE(f.Init_Array(&w));
        EXPECT_TRUE(f.DO_FFT());
    }
};

TEST(FftPlot, SpectrumOfEachShownChannelIsDrawnInItsColour)
{
    Fft_Plot_Rig r;
    ASSERT_EQ(r.f.nFFTDataSize, 64);
    EXPECT_EQ(r.f.nBottom, 350);
    r.plot.Clear_Plot();
    ASSERT_TRUE(r.plot.Draw_FFT(0, 63, r.f.FFTV_Max, r.f.FFTV_Min));
    EXPECT_EQ(r.img.ops[0], "fill 40,0,540,351 808000");
    int lines[3] = {0, 0, 0};
    int peak_y = INT_MAX, peak_x = -1;
    for (const std::string& o : r.img.with("line ")) {
        int x0, y0, x1, y1;
        unsigned colour;
        ASSERT_EQ(std::sscanf(o.c_str(), "line %d,%d-%d,%d %X", &x0, &y0, &x1, &y1, &colour), 5) << o;
        if (colour == 0x0000FF) ++lines[0];
        if (colour == 0x00FF00) ++lines[1];
        if (colour == 0xFF0000) ++lines[2];
        if (colour == 0x0000FF && y1 < peak_y) {
            peak_y = y1;
            peak_x = x1;
        }
    }
    EXPECT_EQ(lines[0], 63);
    EXPECT_EQ(lines[1], 63);
    EXPECT_EQ(lines[2], 0);   // hidden
    // Channel 0's peak (2.0, the largest magnitude) at the top, at bin 8's pixel.
    EXPECT_EQ(peak_y, 0);
    EXPECT_EQ(peak_x, 40 + int(8 * 500.0 / 63));
    // Ticks: frequencies (10 kHz over 128 points: 78.125 Hz a bin, 500 Hz steps) under
    // the plot, magnitudes left of it.
    const auto texts = r.img.with("text ");
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "text " + std::to_string(40 + int(500 / 78.125 * 500 / 63) - 8) +
                                                        ",361 FF00FF/000000 10 500"),
              texts.end());
}

TEST(FftPlot, NonFiniteMagnitudesAreLeftOut)
{
    Fft_Plot_Rig r(5);   // one NaN sample: every magnitude of channel 1 is NaN
    ASSERT_TRUE(r.plot.Draw_FFT(0, 63, r.f.FFTV_Max, r.f.FFTV_Min));
    for (const std::string& o : r.img.with("line ")) {
        EXPECT_EQ(o.find("00FF00"), std::string::npos) << o;
        EXPECT_EQ(o.find("-2147483648"), std::string::npos) << o;
    }
    size_t own = 0;
    for (const std::string& o : r.img.with("line "))
        if (o.find(" 0000FF ") != std::string::npos) ++own;
    EXPECT_EQ(own, 63u);   // channel 0's curve is whole
}

TEST(FftPlot, ToolButtonsChangeTheViewOrRefuse)
{
    struct Case {
        CScope_FFT_Plot::Tool tool;
        int start, end;   // the view before
        bool ok;
        double rs, re;
    };
    using T = CScope_FFT_Plot::Tool;
    const Case cases[] = {
        {T::ZoomIn, 0, 63, true, 0, 56},     // start 0 stays 0; 63 - 6.3 = 56.7
        {T::ZoomIn, 20, 50, true, 22, 45},
        {T::ZoomOut, 20, 50, true, 18, 55},
        {T::ShiftLeft, 20, 50, true, 30, 60},
        {T::ShiftLeft, 20, 54, false, 20, 54},   // 54 + 10 beyond bin 63
        {T::ShiftRight, 20, 50, true, 10, 40},
        {T::ShiftRight, 9, 50, false, 9, 50},
        {T::ShowAll, 20, 50, true, 0, 63},
    };
    for (const Case& c : cases) {
        Fft_Plot_Rig r;
        ASSERT_TRUE(r.plot.Draw_FFT(c.start, c.end, 2.0, 0.0));
        r.img.ops.clear();
        std::string refusal;
        EXPECT_EQ(r.plot.Apply_Tool(c.tool, refusal), c.ok) << int(c.tool) << " " << c.start;
        EXPECT_EQ(refusal, c.ok ? "" : "Out of boundaries!");
        EXPECT_EQ(r.f.ROD_start, c.rs) << int(c.tool) << " " << c.start;
        EXPECT_EQ(r.f.ROD_end, c.re) << int(c.tool) << " " << c.start;
        EXPECT_EQ(r.img.ops.empty(), !c.ok);   // a refusal draws nothing
    }
    // Up and down move the values only.
    Fft_Plot_Rig r;
    ASSERT_TRUE(r.plot.Draw_FFT(10, 40, 2.0, 1.0));
    std::string refusal;
    ASSERT_TRUE(r.plot.Apply_Tool(T::ShiftUp, refusal));
    EXPECT_DOUBLE_EQ(r.f.ROD_maxV, 1.8);
    EXPECT_DOUBLE_EQ(r.f.ROD_minV, 1.1);
    ASSERT_TRUE(r.plot.Apply_Tool(T::ShiftDown, refusal));
    EXPECT_DOUBLE_EQ(r.f.ROD_maxV, 1.98);
    EXPECT_DOUBLE_EQ(r.f.ROD_minV, 0.99);
    EXPECT_EQ(r.f.ROD_start, 10);
    EXPECT_EQ(r.f.ROD_end, 40);
}

TEST(FftPlot, RubberBandZoomsOnlyBeyondTwoPixels)
{
    Fft_Plot_Rig r;
    ASSERT_TRUE(r.plot.Draw_FFT(0, 50, 10.0, 0.0));   // 10 pixels a bin, 35 a value unit
    r.img.ops.clear();
    EXPECT_FALSE(r.plot.Zoom_To_Band({100, 100, 102, 102}));
    EXPECT_TRUE(r.img.ops.empty());
    EXPECT_EQ(r.f.ROD_end, 50);
    ASSERT_TRUE(r.plot.Zoom_To_Band({240, 70, 140, 280}));   // drawn right to left
    EXPECT_EQ(r.f.ROD_start, 10);   // (140 - 40) / 10
    EXPECT_EQ(r.f.ROD_end, 20);
    EXPECT_DOUBLE_EQ(r.f.ROD_minV, 2.0);   // (350 - 280) / 35
    EXPECT_DOUBLE_EQ(r.f.ROD_maxV, 8.0);   // 10 - 70 / 35
}

TEST(FftPlot, ReadOutNamesBinFrequencyAndAmplitude)
{
    Fft_Plot_Rig r;
    r.f.bUseOriginalScale = true;
    ASSERT_TRUE(r.f.DO_FFT());
    ASSERT_TRUE(r.plot.Draw_FFT(0, 50, 10.0, 0.0));
    int32_t point = -1;
    std::string text;
    EXPECT_FALSE(r.plot.Read_Out(39, 10, point, text));
    ASSERT_TRUE(r.plot.Read_Out(126, 175, point, text));
    EXPECT_EQ(point, 9);   // 8.6 rounds to 9
    EXPECT_EQ(text, "X[9]:672.4(HZ), Y: 5.0(amp) ");
    EXPECT_EQ(r.img.with("text ").back(), "text 40,380 FFFFFF/000000 10 " + text);
}

TEST(FftPlot, WindowTextsForCaptionRmsCellsAndRange)
{
    EXPECT_EQ(Scope_FFT_Caption(true, false, 1024), "FFT : 1024 Points");
    EXPECT_EQ(Scope_FFT_Caption(true, true, 512), "FFT , RMS : 512 Points");
    EXPECT_EQ(Scope_FFT_Caption(false, true, 1), "RMS : 1 Points");

    const struct {
        double v;
        const char* text;
    } values[] = {{5.5, "005.500"},   {0.0, "000.000"},   {1234.5678, "1234.568"}, {-2.25, "-002.250"},
                  {-0.0001, "000.000"}, {NAN, "--"},     {INFINITY, "--"}};
    for (const auto& c : values) EXPECT_EQ(Scope_FFT_Format_000(c.v), c.text) << c.v;

    Fft_Plot_Rig r;
    r.w.Get_CH(1)->Used = false;
    r.w.Get_CH(0)->Scaler = 2.0;
    ASSERT_TRUE(r.f.Calc_RMS(0, 127));
    EXPECT_EQ(Scope_FFT_RMS_Text(r.f, 0), "002.828");   // 2 / sqrt(2), scaled by 2
    EXPECT_EQ(Scope_FFT_RMS_Text(r.f, 1), "N/A");       // not used
    EXPECT_EQ(Scope_FFT_RMS_Text(r.f, 2), "--");        // hidden
    EXPECT_EQ(Scope_FFT_RMS_Text(r.f, 3), "N/A");       // no such channel

    const struct {
        const char *start, *end;
        bool ok;
        int32_t s, e;
    } ranges[] = {{" 0 ", "32768", true, 0, 32768}, {"-5", " 10\t", true, -5, 10}, {"1.5", "10", false, 0, 0},
                  {"", "10", false, 0, 0},        {"0", "99999999999", false, 0, 0}, {"12a", "20", false, 0, 0}};
    for (const auto& c : ranges) {
        int32_t s = 0, e = 0;
        ASSERT_EQ(Scope_FFT_Parse_Range(c.start, c.end, s, e), c.ok) << c.start << "/" << c.end;
        if (!c.ok) continue;
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(e, c.e);
    }
    Scope_FFT_Set_Ranges(r.w, 100, 1200);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(r.w.Get_CH(c)->FFT_start, 100);
        EXPECT_EQ(r.w.Get_CH(c)->RMS_e, 1200);
    }
    // A second range recomputes N for it.
    ASSERT_TRUE(r.f.Init_Array(&r.w));
    EXPECT_EQ(r.f.nFFT_Point_Size, 16);   // cut to samples 100 .. 129: d = 28
}

} // namespace
