// The Bode line and its capture data sets: arrays, sampling frequency, scope run code,
// copy, chart ranges and scales, loading from the channel queues, and the computation
// (transforms, axis, response, unwrapping, shown range, resonances).
#include "analysis/BODE_DS.h"
#include "analysis/Bode_Calc.h"
#include "analysis_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace analysis_test;

namespace {

TEST(BodeLine, ArraysAreMadeByInitAndZeroFilledOnlyByCreate)
{
    BODE_DS line;
    EXPECT_FALSE(line.Is_Data_Array_Ready());
    EXPECT_EQ(line.nCursorX, -10);
    ASSERT_TRUE(line.InitDataArray(16));
    EXPECT_TRUE(line.Is_Data_Array_Ready());
    EXPECT_TRUE(line.sys_mag_smooth);
    EXPECT_FALSE(line.sys_mag_avg);
    line.DeleteAllDataArray();
    EXPECT_FALSE(line.Is_Data_Array_Ready());

    SysDistData d;
    d.bReady = true;
    ASSERT_TRUE(d.CreateDataArray(8));
    EXPECT_FALSE(d.bReady);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.sys_phs_mod[i] + d.raw_py[i] + d.px_im[i], 0.0);
    EXPECT_FALSE(d.sys_mag_avg);

    // A size that cannot be made leaves no array and no size that would claim one.
    EXPECT_FALSE(d.CreateDataArray(-5));
    EXPECT_EQ(d.nSize, 0);
    EXPECT_FALSE(d.px_re);
    EXPECT_FALSE(line.InitDataArray(-1));
    EXPECT_EQ(line.nSize, 0);
    EXPECT_FALSE(line.Is_Data_Array_Ready());
}

TEST(BodeLine, SamplingFrequencyFollowsTheModelThenTheRateType)
{
    struct Row {
        int dev01, sub, rate;
        bool half;
        int hz;
    } rows[] = {
        {0x30008, 0, 0, true, 8000},  {0x30004, 0, 1, false, 8000}, {0x30006, 0, 0, false, 8000},
        {0x30009, 0, 1, true, 8000},  {0x30005, 0, 0, false, 4000}, {0x30010, 3, 0, true, 4000},
        {0x30007, 1, 0, false, 20000}, {0x30007, 1, 0, true, 10000}, {0x30007, 1, 1, false, 16000},
        {0x30007, 1, 1, true, 8000},
    };
    for (const Row& r : rows) {
        BODE_DS line;
        line.devInf.Set_Dev_ID_By_Code(r.dev01, int16_t(r.sub));
        line.nScpRateType = r.rate;
        line.bHalfRate = r.half;
        EXPECT_TRUE(line.DevSetFrq());
        EXPECT_EQ(line.nSampleFrq, r.hz) << std::hex << r.dev01 << " sub " << r.sub;
    }
}

TEST(BodeLine, ScopeRunCodeByFamilyModelAndRate)
{
    struct Row {
        int dev01, sub, rate, code;
    } rows[] = {
        {0x30012, 0, 0, 0xFFFF}, {0x30010, 3, 1, 2}, {0x30018, 3, 0, 2}, {0x30007, 1, 1, 3}, {0x30007, 1, 0, 5},
    };
    for (const Row& r : rows) {
        BODE_DS line;
        line.devInf.Set_Dev_ID_By_Code(r.dev01, int16_t(r.sub));
        line.nScpRateType = r.rate;
        EXPECT_EQ(line.Get_Scope_Run_Type(), r.code) << std::hex << r.dev01;
    }
}

void fill_ready(BODE_DS& src, int n)
{
    src.InitDataArray(n);
    for (int i = 0; i < n; ++i) {
        for (Bode_Array* a : {&src.px_re, &src.px_im, &src.py_re, &src.py_im, &src.fx_re, &src.fx_im, &src.fy_re,
                              &src.fy_im, &src.sys_mag, &src.sys_phs, &src.sys_phs_mod, &src.sys_frq, &src.sys_frq_log,
                              &src.sys_mag_smooth, &src.raw_px, &src.raw_py, &src.h_re, &src.h_im, &src.sys_phs_work})
            (*a)[i] = 100 + i;
    }
    src.bReady = true;
}

TEST(BodeLine, CopyTakesTheListedMembersAndLeavesTheOthers)
{
    BODE_DS src;
    fill_ready(src, 8);
    src.devInf.Set_Dev_ID_By_Code(0x30007, 5);
    src.devInf.nVer = 77;
    std::strcpy(src.barcode, "ABCDEFGHIJKLMNOPQRSTUVW");
    src.nLineID = 1;
    src.nP249 = 9, src.nP295 = 95, src.nPM33 = 33, src.nPM68 = 68, src.nH107 = 107;
    src.dResFrq[1] = 123, src.dResMag[1] = -4;
    src.normalFreqData.CreateDataArray(4);
    src.normalFreqData.raw_px[2] = 42;
    src.normalFreqData.px_im[2] = 5;

    BODE_DS dst;
    dst.nLineID = 2;
    dst.nP295 = -1, dst.nPM33 = -1;
    dst.dResMag[1] = 7;
    dst.vibPoints.Set_Size(2);
    dst.lowFreqData.CreateDataArray(3);
    dst.lowFreqData.px_re[1] = 11;
    dst.devInf.nVer = 5;

    ASSERT_TRUE(dst.Copy(src));
    EXPECT_TRUE(dst.bReady);
    EXPECT_EQ(dst.devInf.Get_Dev01_Code(), 0x30007);
    EXPECT_EQ(dst.devInf.Get_Dev2(), 5);
    EXPECT_EQ(dst.devInf.nVer, 5);   // firmware versions are not copied
    EXPECT_EQ(std::string(dst.barcode, 18), std::string(src.barcode, 18));
    EXPECT_EQ(dst.barcode[18], 0);
    EXPECT_EQ(dst.nLineID, 2);
    EXPECT_EQ(dst.nP249, 9);
    EXPECT_EQ(dst.nPM68, 68);
    EXPECT_EQ(dst.nH107, 107);
    EXPECT_EQ(dst.nP295, -1);
    EXPECT_EQ(dst.nPM33, -1);
    EXPECT_EQ(dst.dResFrq[1], 123);
    EXPECT_EQ(dst.dResMag[1], 7);
    EXPECT_EQ(dst.vibPoints.nCount, 2);
    EXPECT_EQ(dst.sys_mag_smooth[3], 103);
    EXPECT_EQ(dst.sys_frq_log[7], 107);
    EXPECT_EQ(dst.normalFreqData.nSize, 4);
    EXPECT_EQ(dst.normalFreqData.raw_px[2], 42);
    EXPECT_EQ(dst.normalFreqData.px_im[2], 0);
    // Without a low round in the source, the target's stays.
    EXPECT_FALSE(dst.bFreqLow);
    EXPECT_EQ(dst.lowFreqData.nSize, 3);
    EXPECT_EQ(dst.lowFreqData.px_re[1], 11);
}

TEST(BodeLine, CopyFromALineNotReadyChangesNothing)
{
    BODE_DS src;
    fill_ready(src, 4);
    src.bReady = false;
    src.nHzE = 999;
    BODE_DS dst;
    fill_ready(dst, 6);
    dst.nHzE = 5;
    EXPECT_FALSE(dst.Copy(src));
    EXPECT_TRUE(dst.bReady);
    EXPECT_EQ(dst.nSize, 6);
    EXPECT_EQ(dst.nHzE, 5);
    EXPECT_EQ(dst.sys_mag[5], 105);
}

TEST(BodeLine, RangesRoundTheMagnitudeBy3dBAndFixThePhase)
{
    BODE_DS line;
    line.InitDataArray(3);
    const double mags[] = {-42.5, 7.9, 0};
    for (int i = 0; i < 3; ++i) {
        line.px_re[i] = line.py_re[i] = i;
        line.sys_mag[i] = mags[i];
        line.sys_phs_mod[i] = -300 + i;
        line.sys_frq_log[i] = 1;
        line.px_im[i] = line.py_im[i] = 0;
    }
    line.nS = 0, line.nE = 2;
    ASSERT_TRUE(line.Find_MaxMin());
    EXPECT_EQ(line.dMinMag, -52);
    EXPECT_DOUBLE_EQ(line.dMaxMag, 10.9);
    EXPECT_EQ(line.dMaxPhs, 180);
    EXPECT_EQ(line.dMinPhs, -180);
    line.Calc_Scale();
    EXPECT_DOUBLE_EQ(line.dScaleMag, 130 / (10.9 + 52));
    EXPECT_EQ(line.dScaleFrqLog, 500);   // an equal range is taken as 1
    EXPECT_EQ(line.dScaleIdx, 250);

    // The modified phase made symmetric; the maximum wins over a larger magnitude case.
    line.bViewModifiedPhase = true;
    line.sys_mag[0] = 20.2, line.sys_mag[1] = -3, line.sys_mag[2] = 0;
    ASSERT_TRUE(line.Find_MaxMin());
    EXPECT_EQ(line.dMaxPhs, 300);
    EXPECT_EQ(line.dMinPhs, -300);
    EXPECT_EQ(line.dMaxMag, 26);   // 3 × 6 + 3 = 21, trunc(23.1) = 23, + 3
    EXPECT_EQ(line.dMinMag, -6);

    line.nE = 0;
    line.Calc_Scale();
    EXPECT_EQ(line.dScaleIdx, 500);
}

TEST(CaptureDataSet, LoadersReadBothQueuesAlternatelyAndDecimateOddSamples)
{
    auto x = counting_channel(64, 0);
    auto y = counting_channel(64, 1000);
    struct Row {
        int count, skip;
        bool decimate;
        std::vector<double> kept;
    } rows[] = {
        {8, 2, true, {3, 5, 7, 9}},
        {7, 0, true, {1, 3, 5}},
        {5, 0, false, {0, 1, 2, 3, 4}},
        {3, 4, false, {4, 5, 6}},
    };
    for (const Row& r : rows) {
        SysDistData d;
        d.Load_Scope_Data_LowFreq(r.count, x.get(), y.get(), r.skip, r.decimate);
        ASSERT_EQ(d.nSize, int(r.kept.size()));
        for (int i = 0; i < d.nSize; ++i) {
            EXPECT_EQ(d.px_re[i], r.kept[i]) << r.count << "/" << r.skip << " point " << i;
            EXPECT_EQ(d.py_re[i], 1000 + r.kept[i]);
            EXPECT_EQ(d.px_im[i], 0);
        }
    }
    SysDistData plain;
    plain.Load_Scope_Data(5, x.get(), y.get());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(plain.px_re[i], i);

    BODE_DS line;
    line.InitDataArray(4);
    line.Load_Scope_Data(x.get(), y.get());
    EXPECT_EQ(line.py_re[3], 1003);
    EXPECT_EQ(line.py_im[3], 0);
}

TEST(CaptureDataSet, ConversionKeepsRawCopiesAndConvertsOnlyType2)
{
    SysDistData d;
    d.CreateDataArray(2);
    d.px_re[1] = 64, d.py_re[1] = 10;
    d.ConvertSystemModelUnit(1, 32, 2);
    EXPECT_EQ(d.raw_px[1], 64);
    EXPECT_EQ(d.px_re[1], 64);
    d.ConvertSystemModelUnit(2, 32, 2);
    EXPECT_EQ(d.px_re[1], 2);
    EXPECT_EQ(d.py_re[1], 20);
    EXPECT_EQ(d.raw_py[1], 10);
}

TEST(Computation, AxisOf8kHzAnd32768PointsGivesTheDocumentedIndexes)
{
    BODE_DS line;
    line_with_response(line, 32768, 8000, 4000, [](double, double& re, double& im) { re = 1, im = -1; });
    EXPECT_DOUBLE_EQ(line.sys_frq[3], 0.244140625 * 3);
    EXPECT_EQ(line.sys_frq_log[0], 0);
    EXPECT_EQ(line.sys_frq_log[2], 0);   // log of 0.49 Hz is negative: 0
    bode_calc::Curves c;
    c.n = line.nSize;
    c.fx_re = line.fx_re.get(), c.fx_im = line.fx_im.get(), c.fy_re = line.fy_re.get(), c.fy_im = line.fy_im.get();
    c.sys_mag = line.sys_mag.get(), c.sys_phs = line.sys_phs.get(), c.sys_frq = line.sys_frq.get();
    c.h_re = line.h_re.get(), c.h_im = line.h_im.get(), c.sys_phs_work = line.sys_phs_work.get();
    c.sys_phs_mod = line.sys_phs_mod.get();
    bode_calc::Unwrap_State st;
    for (int i = 0; i < c.n; ++i) bode_calc::response_point(c, 4000, i, st);
    EXPECT_EQ(st.nPhsFromIdx, 45);
    EXPECT_EQ(st.nPhsToIdx, 16388);
    ASSERT_TRUE(line.CalcMagPhs());
    EXPECT_EQ(line.nPhsToIdx, 16388);
    EXPECT_TRUE(line.bReady);
    ASSERT_TRUE(line.Find_StartEnd());
    EXPECT_EQ(line.nS, 0);
    EXPECT_EQ(line.nE, 16384);
    EXPECT_EQ(line.sys_frq[16384], 4000);
}

TEST(Computation, ZeroDivisorAndZeroRealPartBecomeOne)
{
    BODE_DS line;
    line_with_response(line, 8, 8000, 4000, [](double, double& re, double& im) { re = 0, im = 2; });
    line.fy_re[3] = 0;   // Y is 0 at point 3
    ASSERT_TRUE(line.CalcMagPhs());
    EXPECT_EQ(line.sys_mag[3], 0);
    EXPECT_EQ(line.sys_phs[3], 0);
    EXPECT_DOUBLE_EQ(line.sys_mag[2], 20 * std::log10(std::sqrt(5.0)));   // re 0 taken as 1
    EXPECT_NEAR(line.sys_phs[2], std::atan2(2.0, 1.0) * 180 / M_PI, 1e-5);
}

TEST(Computation, FallingPhaseIsUnwrappedWithoutJumps)
{
    // A phase falling steadily from -90 to -500 degrees between 11 Hz and fmax.
    const int n = 4096, fs = 8000, fmax = 4000;
    auto phi = [](double f) { return -90 - 410 * std::max(0.0, f - 11) / (fmax - 11); };
    BODE_DS line;
    line_with_response(line, n, fs, fmax, [&](double f, double& re, double& im) {
        const double p = phi(f) * M_PI / 180;
        re = std::cos(p), im = std::sin(p);
    });
    ASSERT_TRUE(line.CalcMagPhs());
    int folded_jumps = 0;
    for (int i = 6; i <= 2048; ++i) {
        EXPECT_NEAR(line.sys_phs_mod[i], phi(line.sys_frq[i]), 0.01) << i;
        if (std::fabs(line.sys_phs[i] - line.sys_phs[i - 1]) > 300) ++folded_jumps;
    }
    EXPECT_GE(folded_jumps, 1);   // sys_phs keeps the folded values
}

TEST(Computation, TransformsAndResponseOfTwoSines)
{
    // x = 2·cos, y = cos of one bin: H = 2 there, 0 dB elsewhere (Y = 0 gives H = 1).
    const int n = 256;
    BODE_DS line;
    line.InitDataArray(n);
    line.nSampleFrq = 8000;
    line.nHzE = 4000;
    for (int i = 0; i < n; ++i) {
        line.px_re[i] = 2 * std::cos(2 * M_PI * 10 * i / n);
        line.py_re[i] = std::cos(2 * M_PI * 10 * i / n);
        line.px_im[i] = line.py_im[i] = 0;
    }
    ASSERT_TRUE(line.Calc_Bode());
    EXPECT_NEAR(line.fx_re[10], n, 1e-9);
    EXPECT_NEAR(line.sys_mag[10], 20 * std::log10(2.0), 1e-9);
    EXPECT_NEAR(line.sys_phs[10], 0, 1e-6);

    SysDistData d;
    d.CreateDataArray(n);
    for (int i = 0; i < n; ++i) d.px_re[i] = line.px_re[i], d.py_re[i] = line.py_re[i];
    ASSERT_TRUE(d.CaleFFT(8000, 4000));
    EXPECT_TRUE(d.bReady);
    EXPECT_EQ(d.nE, 128);
    for (int i = 0; i < n; ++i) EXPECT_EQ(d.sys_mag[i], line.sys_mag[i]) << i;
}

TEST(Computation, CaptureSetStopsAtTheFirstFailedStepWithItsText)
{
    Log_Capture log;
    SysDistData d;
    d.CreateDataArray(6);   // not a power of two: the transform refuses it
    EXPECT_FALSE(d.CaleFFT(8000, 4000));
    EXPECT_FALSE(d.bReady);
    bool text = false;
    for (const auto& e : log.entries()) text |= e.find("DO_fft() failed!") != std::string::npos;
    EXPECT_TRUE(text);
    BODE_DS line;
    line.InitDataArray(6);
    for (int i = 0; i < 6; ++i) line.px_re[i] = line.px_im[i] = line.py_re[i] = line.py_im[i] = 0;
    EXPECT_FALSE(line.Calc_Bode());
    EXPECT_EQ(line.errText, "fft_II of px failed!");
    EXPECT_FALSE(line.bReady);
}

// A magnitude of peaks of the given heights at the given frequencies (Gaussian bumps of
// 8 Hz width on a -20 dB floor with a ripple well below 3 dB: a peak is confirmed only
// where the curve rises again), on an axis of 1 Hz steps.
double bumps(double f, const std::vector<std::pair<double, double>>& peaks)
{
    double v = -20 + 0.3 * std::sin(2 * M_PI * f / 20);
    for (auto [pf, h] : peaks) v += h * std::exp(-(f - pf) * (f - pf) / 64);
    return v;
}

struct Resonance_Row {
    const char* name;
    std::vector<std::pair<double, double>> peaks;
    double frq[3];
};

TEST(Computation, ResonancesKeepOnePerNeighbourhoodInUnsortedSlots)
{
    const Resonance_Row rows[] = {
        {"first peak below 100 Hz lands in slot 3", {{80, 12}}, {0, 0, 80}},
        {"strength rule sorts far peaks", {{300, 10}, {700, 15}, {1100, 12}}, {700, 1100, 300}},
        {"a higher neighbour replaces in place", {{300, 10}, {360, 14}}, {360, 0, 0}},
        {"a lower neighbour is dropped", {{300, 14}, {360, 10}}, {300, 0, 0}},
        {"a neighbour in slot 2 keeps its place", {{300, 14}, {700, 12}, {760, 13}}, {300, 760, 0}},
    };
    for (const Resonance_Row& r : rows) {
        BODE_DS line;
        line_with_mag(line, 4096, 4096, [&](double f) { return bumps(f, r.peaks); });
        line.nHzE = 2000;
        ASSERT_TRUE(line.Find_StartEnd());
        ASSERT_TRUE(line.Find_Resonance3());
        for (int s = 0; s < 3; ++s) EXPECT_NEAR(line.dResFrq[s], r.frq[s], 1.0) << r.name << " slot " << s + 1;
        EXPECT_TRUE(line.sys_mag_avg);
    }
}

TEST(Computation, ResonanceEdges)
{
    // At or above 0 dB beyond 50 Hz nothing starts.
    BODE_DS flat;
    line_with_mag(flat, 4096, 4096, [](double f) { return 25 + bumps(f, {{300, 10}}); });
    flat.nHzE = 2000;
    flat.Find_StartEnd();
    ASSERT_TRUE(flat.Find_Resonance3());
    for (int s = 0; s < 3; ++s) EXPECT_EQ(flat.dResFrq[s] + flat.dResMag[s], 0);

    // A rise above 1500 Hz that never falls 3 dB before nE still counts.
    BODE_DS late;
    line_with_mag(late, 4096, 4096, [](double f) { return f < 1700 ? -20 : -20 + (f - 1700) * 0.5; });
    late.nHzE = 1900;
    late.Find_StartEnd();
    ASSERT_TRUE(late.Find_Resonance3());
    EXPECT_GT(late.dResFrq[0], 1800);
    EXPECT_EQ(late.dResMag[0], late.sys_mag[int(late.dResFrq[0])]);
}

} // namespace
