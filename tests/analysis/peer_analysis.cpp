// The frequency-response core against independent references (label peer): numpy's FFT
// and unwrap, plain-Python rewrites of the smoothing and the resonance search, numpy's
// polyval in extended precision, scipy's response of a known chain for the fit, a known
// loop for the margins, Python struct readers and writers of the .dit layout, plantsim's
// reader, configparser for the export, and tunecalc through ctypes for the bridge.
#include "analysis/BODE_DS.h"
#include "analysis/CSYS_DIST_FILE.h"
#include "analysis/CSysPrediction_Bridge.h"
#include "analysis/CurveFit_CurveFitting.h"
#include "analysis/FindGainAndPhsMargin.h"
#include "analysis/SysDist_Format.h"
#include "analysis_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

using namespace analysis_test;

namespace {

// The tests hand data to one Python script and back through a temporary folder: each array is a
// file of raw doubles named after its content, and the script's exit code is the verdict. Most
// tests run the C++ code first, put its inputs and results in the folder and then call python()
// with the name of a check. Others call python() first, because the script makes the input or the
// expected values, and read them with get(). File names and the order of values inside a file are
// therefore a contract with the script, and a change on one side needs the same change on the
// other.
const std::string kScript = std::string(ANALYSIS_TEST_DIR) + "/analysis_peer.py";

// The file has no header and no count: the reader takes the length from the file size, 8 bytes a
// value in the machine's byte order. The stream closes on return, so the file is complete before a
// script starts.
void put(const testsupport::Temp_Dir& dir, const std::string& name, const double* v, size_t n)
{
    std::ofstream o(dir / (name + ".f64"), std::ios::binary);
    o.write(reinterpret_cast<const char*>(v), std::streamsize(n * sizeof(double)));
}
void put(const testsupport::Temp_Dir& dir, const std::string& name, const std::vector<double>& v)
{
    put(dir, name, v.data(), v.size());
}
std::vector<double> get(const testsupport::Temp_Dir& dir, const std::string& name)
{
    const std::string b = testsupport::read_bytes(dir / (name + ".f64"));
    // The count comes from the size alone, so 64 bytes give 8 values and an incomplete last value
    // is dropped. The bytes are copied because a string's buffer promises no alignment for double.
    std::vector<double> v(b.size() / 8);
    std::memcpy(v.data(), b.data(), v.size() * 8);
    return v;
}

// This has to return void, since ASSERT_EQ leaves the enclosing function with a plain return. The
// script's own output goes into the failure message, where its reason for a mismatch can be read.
void python(const std::string& check, const testsupport::Temp_Dir& dir, const std::string& library = {})
{
    std::vector<std::string> argv = {"/usr/bin/python3", kScript, check, dir.path().string()};
    // The library path is an optional last argument; without it the script gets just the check's
    // name and the folder.
    if (!library.empty()) argv.push_back(library);
    const auto r = testsupport::run_program(argv);
    ASSERT_EQ(r.exit_code, 0) << check << ": " << r.describe << "\n" << r.out << r.err;
}

TEST(AnalysisPeer, TransformsResponseAndAxisAgainstNumpy)
{
    const int n = 65536, fs = 16000, fmax = 8000;
    BODE_DS line;
    line.InitDataArray(n);
    line.nSampleFrq = fs, line.nHzE = fmax;
    // A fixed seed repeats the same signal in each run. The script needs no copy of the generator,
    // because it gets the samples themselves.
    std::mt19937 rng(61);
    std::normal_distribution<double> noise(0, 1);
    double y1 = 0;
    for (int i = 0; i < n; ++i) {
        const double x = noise(rng) * 1000;
        // The lag has gain 0.1 / (1 - 0.9) = 1 at 0 Hz and 0.1 / 1.9, about 0.053 or -25.6 dB, at
        // half the sampling rate, so the two channels differ in both magnitude and phase.
        y1 = 0.9 * y1 + 0.1 * x;   // channel 2: channel 1 through a first-order lag
        line.px_re[i] = x, line.py_re[i] = y1, line.px_im[i] = line.py_im[i] = 0;
    }
    testsupport::Temp_Dir dir;
    // The time signals are saved before Calc_Bode, so the script gets the untouched input whatever
    // the calculation does with the line's arrays.
    put(dir, "px", line.px_re.get(), n);
    put(dir, "py", line.py_re.get(), n);
    ASSERT_TRUE(line.Calc_Bode());
    ASSERT_TRUE(line.Find_StartEnd());
    put(dir, "setup", {double(fs), double(fmax)});
    // Only the first entry names std::pair; it fixes the element type, which lets the others be
    // plain braces. The pairs hold addresses of the line's smart pointers, hence a->get().
    for (auto [name, a] : {std::pair{"fx_re", &line.fx_re}, {"fx_im", &line.fx_im}, {"fy_re", &line.fy_re},
                           {"fy_im", &line.fy_im}, {"sys_mag", &line.sys_mag}, {"sys_phs", &line.sys_phs},
                           {"sys_frq", &line.sys_frq}})
        put(dir, name, a->get(), n);
    put(dir, "ne", {double(line.nE)});
    python("transforms", dir);
}

TEST(AnalysisPeer, UnwrappedPhaseAgainstNumpyUnwrap)
{
    const int n = 8192, fs = 8000, fmax = 4000;
    // The phase falls in a straight line from -90 degrees at 0 Hz to -690 at 4000 Hz. Held within
    // ±180 it would jump at 600 Hz (-180) and at 3000 Hz (-540), so up to fmax there are two wraps
    // to undo. One step of 8000 / 8192 Hz changes it by about 0.15 degrees, far below the 180 at
    // which unwrapping becomes ambiguous.
    auto phi = [](double f) { return -90 - 600 * f / 4000; };
    BODE_DS line;
    line_with_response(line, n, fs, fmax, [&](double f, double& re, double& im) {
        const double p = phi(f) * M_PI / 180;
        re = 2 * std::cos(p), im = 2 * std::sin(p);
    });
    ASSERT_TRUE(line.CalcMagPhs());
    testsupport::Temp_Dir dir;
    put(dir, "sys_frq", line.sys_frq.get(), n);
    put(dir, "sys_phs", line.sys_phs.get(), n);
    put(dir, "sys_phs_mod", line.sys_phs_mod.get(), n);
    put(dir, "to", {double(line.nPhsToIdx)});
    python("unwrap", dir);
}

TEST(AnalysisPeer, SmoothingAndResonancesAgainstPlainPython)
{
    // The same curve falls on two grids: 8192 points are 0.98 Hz apart at 8000 Hz and 2.44 Hz
    // apart at 20000 Hz, so a hump covers fewer points in the second pass.
    for (int fs : {8000, 20000}) {
        BODE_DS line;
        const int n = 8192;
        line_with_mag(line, n, fs, [](double f) {
            // On a floor of -20 dB stand a lone hump at 320 Hz, reaching about -6 dB, and two
            // close ones at 900 and 960 Hz. The sine adds a ripple of ±0.4 dB, and from 1700 Hz
            // the curve climbs 1 dB per 30 Hz, which gives 10 dB at 2000 Hz.
            return -20 + 14 * std::exp(-std::pow((f - 320) / 9, 2)) + 9 * std::exp(-std::pow((f - 900) / 15, 2)) +
                   11 * std::exp(-std::pow((f - 960) / 12, 2)) + 0.4 * std::sin(f / 3) + (f > 1700 ? (f - 1700) / 30 : 0);
        });
        // line_with_mag leaves nHzE alone and sets the smoothed curve to zero, so both are filled
        // in here before the searches run and the arrays are written.
        line.nHzE = fs / 4;
        line.DoSmoothMag(3);
        ASSERT_TRUE(line.Find_StartEnd());
        ASSERT_TRUE(line.Find_Resonance3());
        testsupport::Temp_Dir dir;
        put(dir, "sys_mag", line.sys_mag.get(), n);
        put(dir, "sys_frq", line.sys_frq.get(), n);
        put(dir, "smooth", line.sys_mag_smooth.get(), n);
        put(dir, "setup", {double(fs), double(line.nNyquistIdx)});
        put(dir, "ne", {double(line.nE)});
        put(dir, "res", {line.dResFrq[0], line.dResFrq[1], line.dResFrq[2], line.dResMag[0], line.dResMag[1],
                         line.dResMag[2]});
        // Both checks read the same folder, so all files of this pass must be written before the
        // first call.
        python("smoothing", dir);
        python("resonances", dir);
    }
}

TEST(AnalysisPeer, GainAgainstPolyvalInExtendedPrecision)
{
    const std::vector<double> num = {1e6, 30, 2.5e3, 0.1, 1, 0}, den = {0, 4e7, 12, 9e3, 0.02, 1.5};
    std::vector<double> w, g;
    // Steps of 7 percent spread 191 frequencies evenly on a logarithmic axis from 0.5 up to just
    // under 2e5.
    for (double x = 0.5; x < 2e5; x *= 1.07) {
        w.push_back(x);
        double m = 0, p = 0;
        CurveFit_Base::GetGain(num.data(), den.data(), 2, x, m, p);
        // Both outputs of GetGain go into one file in turn: values 2k and 2k + 1 belong to w[k].
        g.push_back(m), g.push_back(p);
    }
    testsupport::Temp_Dir dir;
    put(dir, "num", num);
    put(dir, "den", den);
    put(dir, "w", w);
    put(dir, "gain", g);
    python("gain", dir);
}

TEST(AnalysisPeer, FitOfAThreeInertiaChainFromScipy)
{
    testsupport::Temp_Dir dir;
    // The script writes the chain's response, its valley and peak points and the true parameters,
    // so it must run before the reads below.
    python("chain", dir);
    const auto f = get(dir, "frq"), pts = get(dir, "points"), truth = get(dir, "chain");
    ASSERT_EQ(pts.size(), 8u);   // two valley/peak pairs
    double pk_mag[2], pk_frq[2], va_mag[2], va_frq[2];
    // Each pair takes four values in the order valley frequency, valley magnitude, peak frequency,
    // peak magnitude; pair 1 starts at pts[4]. The size check above keeps these reads in range.
    for (int k = 0; k < 2; ++k)
        va_frq[k] = pts[4 * k], va_mag[k] = pts[4 * k + 1], pk_frq[k] = pts[4 * k + 2], pk_mag[k] = pts[4 * k + 3];
    CurveFit_CurveFitting fit;
    fit.Do_Curve_Fitting(0, 0, int(f.size()), f.data(), 2, pk_mag, pk_frq, va_mag, va_frq, truth[0], 0);
    // The tolerance is 1 percent of the true value, which works only while the true values are
    // positive. Entries 0 to 2 are compared as J and 3 to 4 as K, in the same order in dParams and
    // in the script's file.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(fit.dParams[i], truth[i], truth[i] * 0.01) << "J" << i;
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(fit.dParams[3 + i], truth[3 + i], truth[3 + i] * 0.01) << "K" << i;
}

TEST(AnalysisPeer, MarginsOfAKnownLoop)
{
    testsupport::Temp_Dir dir;
    python("margins_input", dir);
    const auto f = get(dir, "frq"), mag = get(dir, "mag"), phs = get(dir, "phs"), want = get(dir, "expect");
    FindGainAndPhsMargin m;
    // Phase comes before magnitude here. Both are plain double pointers, so a swap would still
    // compile.
    m.Find_Margins(int(f.size()), 4000, phs.data(), mag.data(), f.data());
    // The expected values come as gain margin, its frequency, phase margin, its frequency. The
    // tolerances are absolute, not relative.
    EXPECT_NEAR(m.dGainMargin, want[0], 0.3);
    EXPECT_NEAR(m.dGainMarginFrq, want[1], 2.0);
    EXPECT_NEAR(m.dPhsMargin, want[2], 1.0);
    EXPECT_NEAR(m.dPhsMarginFrq, want[3], 2.0);
}

// Fills a line as if it had been captured: n1 samples per channel in the normal block, n2 in the
// low-frequency block and v vibration points. A negative n2 means no low-frequency block, while 0
// would still set bFreqLow.
void dit_line(BODE_DS& line, int n1, int n2, int v)
{
    line.devInf.Set_Dev_ID_By_Code(0x30007, 5);
    line.nBodeType = 2, line.nSampleFrq = 16000, line.nHzE = 2000, line.nPow = 15;
    line.nP249 = 9, line.nH107 = 107, line.nPM00 = 0, line.nH105 = 105;
    line.timeText = "2026/12/19 10:00:00";
    std::strcpy(line.barcode, "BARCODE-12345678901");
    line.normalFreqData.CreateDataArray(n1);
    for (int i = 0; i < n1; ++i) {
        // The two channels differ in sign, scale and period (2000 against 777 samples), so swapped
        // or shifted blocks do not compare equal.
        line.normalFreqData.raw_px[i] = (i % 2000 - 1000) * 1234.56;
        line.normalFreqData.raw_py[i] = -(i % 777) - 0.75;
    }
    line.bFreqLow = n2 >= 0;
    if (n2 >= 0) line.lowFreqData.CreateDataArray(n2);
    // A negative n2 must not lower the sum: 32768 and -1 give 32768, while 32768 and 4096 give
    // 36864.
    line.nCatchPoints = n1 + std::max(0, n2);
    // The result arrays get 4 points whatever n1 is; a test that fills more has to call
    // InitDataArray again first.
    line.InitDataArray(4);
    // The fractions tell truncating from rounding wherever a value is stored whole: 100.9 becomes
    // 100 or 101, and -3.7 becomes -3 or -4.
    if (v > 0) {
        line.vibPoints.Set_Size(v);
        for (int k = 0; k < v; ++k)
            line.vibPoints.dValleyFrq[k] = 100.9, line.vibPoints.dValleyMag[k] = -3.7,
            line.vibPoints.dPeakFrq[k] = 150, line.vibPoints.dPeakMag[k] = 10.2;
    }
    line.bReady = true;
}

// The tests that load our libraries into Python (names ending in "ThroughCtypes") run in
// the optimised build only: an instrumented library cannot load into the interpreter.
TEST(AnalysisPeer, PlantsimReadsOurDitThroughCtypes)
{
    testsupport::Temp_Dir dir;
    CSYS_DIST_FILE f;
    BODE_DS a;
    dit_line(a, 32768, -1, 0);
    ASSERT_TRUE(f.Save_SysDisFileBinary_V1003((dir / "a.dit").string(), a));
    // Both channels go into one array, channel 1 at 0 to 32767 and channel 2 from 32768 on.
    std::vector<double> raw(a.normalFreqData.raw_px.get(), a.normalFreqData.raw_px.get() + 32768);
    raw.insert(raw.end(), a.normalFreqData.raw_py.get(), a.normalFreqData.raw_py.get() + 32768);
    put(dir, "raw_a", raw);
    python("plantsim_reads", dir, PLANTSIM_LIBRARY);
}

TEST(AnalysisPeer, DitFilesAgainstStructReaderAndWriter)
{
    testsupport::Temp_Dir dir;
    CSYS_DIST_FILE f;
    BODE_DS a;
    dit_line(a, 32768, -1, 0);
    ASSERT_TRUE(f.Save_SysDisFileBinary_V1003((dir / "a.dit").string(), a));
    std::vector<double> raw(a.normalFreqData.raw_px.get(), a.normalFreqData.raw_px.get() + 32768);
    raw.insert(raw.end(), a.normalFreqData.raw_py.get(), a.normalFreqData.raw_py.get() + 32768);
    put(dir, "raw_a", raw);
    BODE_DS b;
    dit_line(b, 32768, 4096, 3);
    ASSERT_TRUE(f.Save_SysDisFileBinary_V1003((dir / "b.dit").string(), b));
    // Divided by 4 these counts leave 0, 1 and 3 over, and the last one is an empty capture. The
    // count is part of the file name, so the script can tell the files apart.
    for (int n1 : {1000, 1001, 1003, 0}) {
        BODE_DS c;
        dit_line(c, n1, -1, 0);
        ASSERT_TRUE(f.Save_SysDisFileBinary_V1003((dir / ("c" + std::to_string(n1) + ".dit")).string(), c));
    }
    python("dit_ours", dir);

    // Now the other direction: the script writes py.dit and the values it put there, and our
    // reader has to give them back.
    python("dit_theirs", dir);
    BODE_DS r;
    ASSERT_TRUE(f.Open_SysDisFileBinary_V1003_Temp((dir / "py.dit").string(), r)) << f.strErrMsg;
    const auto blocks = get(dir, "py_blocks");
    // The sizes are asserted first because the loop and the index 98 below rely on them.
    ASSERT_EQ(r.normalFreqData.nSize, 1001);
    ASSERT_EQ(r.lowFreqData.nSize, 99);
    for (int i = 0; i < 1001; ++i) {
        ASSERT_EQ(r.normalFreqData.raw_px[i], blocks[i]) << i;
        ASSERT_EQ(r.py_re[i], blocks[1001 + i]) << i;
    }
    // py_blocks holds 1001 + 1001 normal values and then 99 + 99 low-frequency ones, so index 2002
    // + 99 + 98 = 2199 is the very last of 2200.
    EXPECT_EQ(r.lowFreqData.raw_py[98], blocks[2002 + 99 + 98]);
    EXPECT_EQ(r.nP249, 2049);
    EXPECT_EQ(r.nPM49, 10049);
    EXPECT_EQ(r.nH107, 8007);
    EXPECT_EQ(std::string(r.barcode), "PY-WRITTEN-CODE1");
    EXPECT_EQ(r.timeText, "2026-12-19 11:00:00");
    ASSERT_EQ(r.vibPoints.nCount, 2);
    EXPECT_EQ(r.vibPoints.dPeakFrq[1], 650);
    EXPECT_EQ(r.nCatchPoints, 1100);
}

// A bridge with made-up results (no library call): five sets and curves of 16 points.
void filled_bridge(CSysPrediction_Bridge& b)
{
    b.nDllInfo = 0x1031;
    b.stCalPara.bode_length = 16;
    b.stCalPara.inertia_ratio_estimate = 55;
    b.stCalPara.inertia_fit_quality = 0.97;
    for (int s = 0; s < 5; ++s) b.stParas.para[s].P2_00 = 100 + s, b.stParas.para[s].set_status = 0;
    // The curves must be allocated before they are filled: 16 points for the open loop and 5 × 16
    // = 80 for the predictions.
    b.Alloc_OpenLoop_Curves(16);
    ASSERT_TRUE(b.Alloc_Prediction_Curves(5, 16));
    for (int i = 0; i < 16; ++i) b.pOpenLoopMag[i] = i * 0.5, b.pOpenLoopPhs[i] = -i;
    // One index runs through all five curves, so a value tells its place: index 16 holds 4.0 and
    // -32.
    for (int i = 0; i < 80; ++i) b.pPredictMag[i] = i * 0.25, b.pPredictPhs[i] = -2.0 * i;
}

TEST(AnalysisPeer, OneTouchFilesAgainstAStructReader)
{
    testsupport::Temp_Dir dir;
    CSysPrediction_Bridge b;
    filled_bridge(b);
    b.nResult = 0;
    BODE_DS line;
    dit_line(line, 1000, 1001, 0);
    for (int i = 0; i < 1000; ++i) line.normalFreqData.raw_px[i] = i;
    line.nP2103 = 103;
    ASSERT_TRUE(b.Save_OneTouch_File((dir / "full.onetouch").string(), line)) << b.strErrMsg;
    // A result other than 0 must not stop the save; the same bridge and line are written again
    // with result 23.
    b.nResult = 23;
    ASSERT_TRUE(b.Save_OneTouch_File((dir / "short.onetouch").string(), line));
    // The four curves are joined in this order into 16 + 16 + 80 + 80 = 192 values.
    std::vector<double> curves = b.pOpenLoopMag;
    curves.insert(curves.end(), b.pOpenLoopPhs.begin(), b.pOpenLoopPhs.end());
    curves.insert(curves.end(), b.pPredictMag.begin(), b.pPredictMag.end());
    curves.insert(curves.end(), b.pPredictPhs.begin(), b.pPredictPhs.end());
    put(dir, "curves", curves);
    python("onetouch", dir);

    // The 7 and the 99 are markers: a refused file must leave the bridge and the line as they
    // were, not half loaded. The file comes from the script run above.
    CSysPrediction_Bridge r;
    r.stCalPara.bode_length = 7;
    BODE_DS into;
    into.nRatedCurrent = 99;
    EXPECT_FALSE(r.Open_OneTouch_File((dir / "v1001.onetouch").string(), into));
    EXPECT_EQ(r.strErrMsg, "Can't Read this file in this software version");
    EXPECT_EQ(into.nRatedCurrent, 99);
    EXPECT_EQ(r.stCalPara.bode_length, 7);
    EXPECT_EQ(r.nDllInfo, 0);
}

TEST(AnalysisPeer, TextExportAndOlderLayoutAgainstPython)
{
    testsupport::Temp_Dir dir;
    BODE_DS a;
    dit_line(a, 13, 5, 1);
    a.vibPoints.dValleyFrq[0] = 1234.9;
    // dit_line made room for 4 points, so the arrays are made anew before 13 are written.
    a.InitDataArray(13);
    for (int i = 0; i < 13; ++i)
        a.px_re[i] = i, a.py_re[i] = -i, a.sys_frq[i] = i * 0.5, a.sys_mag[i] = -1.25, a.sys_phs[i] = 90;
    CSYS_DIST_FILE f;
    ASSERT_TRUE(f.Save_SysDisFile_V1003((dir / "e.txt").string(), a));
    python("export", dir);

    // The script writes two older files: the one named 4098 must open, and the one named 4097 must
    // be refused with the exact text checked below.
    python("older", dir);
    BODE_DS o;
    ASSERT_TRUE(f.Open_SysDisFile_V1002((dir / "older4098.dit").string(), o)) << f.strErrMsg;
    ASSERT_EQ(o.nSize, 4);
    EXPECT_EQ(o.px_re[3], 4.5);
    EXPECT_EQ(o.py_re[3], -0.75);
    EXPECT_EQ(o.nP231, 7);
    EXPECT_EQ(o.nP249, 16);
    EXPECT_EQ(o.nBodeType, 2);
    EXPECT_EQ(o.nPow, 13);
    EXPECT_EQ(o.devInf.Get_Dev01_Code(), 0x30007);
    BODE_DS old;
    EXPECT_FALSE(f.Open_SysDisFile_V1002((dir / "older4097.dit").string(), old));
    EXPECT_EQ(f.strErrMsg, "This is an old version format of file, it can't be open!");
}

TEST(AnalysisPeer, BridgeAgainstTunecalcThroughCtypes)
{
    testsupport::Temp_Dir dir;
    python("bridge_inputs", dir);
    const auto ih = get(dir, "cur_high"), sh = get(dir, "spd_high"), il = get(dir, "cur_low"), sl = get(dir, "spd_low"),
               setup = get(dir, "setup");
    CSysPrediction_Bridge b;
    // The lengths are announced before the calculation and are those of the arrays passed to it.
    b.Set_Capture_Lengths(int32_t(ih.size()), int32_t(il.size()));
    b.dP137_Present = setup[6];
    b.nResult = -1;
    // The script's setup values are not in the order of the arguments: 1 follows the high captures
    // and 2 the low ones, then come 0, 3, 4 and 5, while 6 was set above.
    const int32_t code = b.Calc_Plant_And_Inertia({ih.data(), int64_t(ih.size())}, {sh.data(), int64_t(sh.size())},
                                                  setup[1], {il.data(), int64_t(il.size())},
                                                  {sl.data(), int64_t(sl.size())}, setup[2], setup[0], int32_t(setup[3]),
                                                  int32_t(setup[4]), int32_t(setup[5]));
    ASSERT_EQ(code, 0) << b.strErrMsg;
    const Cal_para& c = b.stCalPara;
    put(dir, "bridge_cal", {double(c.bode_length), double(c.low_bode_length), double(c.inertia_ratio_estimate),
                            c.inertia_fit_quality, double(c.smooth_rank)});
    std::vector<double> sets;
    for (const sPara& p : b.stParas.para) {
        // This walks over the struct as an array, so sPara has to keep 39 int32_t values in a row
        // starting at set_status. A member added, moved or changed in type shifts the values the
        // script compares.
        const int32_t* field = &p.set_status;
        for (int k = 0; k < 39; ++k) sets.push_back(field[k]);
    }
    put(dir, "bridge_sets", sets);
    put(dir, "bridge_torque", b.pTorqueHigh);
    put(dir, "bridge_om", b.pOpenLoopMag);
    put(dir, "bridge_op", b.pOpenLoopPhs);
    put(dir, "bridge_pm", b.pPredictMag);
    put(dir, "bridge_pp", b.pPredictPhs);
    put(dir, "bridge_f", b.Bode_Frequency(), size_t(b.Bode_Frequency_Length()));
    python("bridge_check", dir, TUNECALC_LIBRARY);
}

// The shown fit values: RoundDecimals at the three precisions the window uses and the
// scaled text, against numpy's trunc of the same products and Python's shortest repr.
TEST(AnalysisPeer, ShownRoundingAndScaledTextAgainstNumpy)
{
    const std::vector<double> xs = {0.0001234, -0.0001234, 1.25, -1.25, 2.0005, 0.123456789, 123456.789, -7.77777,
                                    1e-9, 3.5e-7, 0.0, 99.99995, -0.00049, 12.5e-3, 4.2e3, 5e9, 1e-11};
    std::vector<double> rounded;
    std::string texts;
    for (double x : xs) {
        // Each number gives three results in the order 1, 3, 5 decimals, so those of xs[k] start
        // at 3k; 17 numbers make 51 values.
        for (int n : {1, 3, 5}) rounded.push_back(RoundDecimals(x, n));
        texts += Format_Scaled(x) + "\n";
    }
    testsupport::Temp_Dir dir;
    put(dir, "xs", xs);
    put(dir, "rounded", rounded);
    // The unnamed stream closes at the end of this statement, so the texts are on disk before the
    // script runs.
    std::ofstream(dir / "texts.txt") << texts;
    // The exponent is a multiple of three: 0.0001234 is 123.4 × 10^-6.
    EXPECT_EQ(Format_Scaled(0.0001234), "123.4*10^-6");
    // Nothing that is not a number gets a text.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 1e303}) EXPECT_EQ(Format_Scaled(bad), "") << bad;
    EXPECT_EQ(Shortest_Text(std::nan("")), "");
    // A whole number is shown without a fraction, where Python's repr would give 100.0.
    EXPECT_EQ(Shortest_Text(100.0), "100");
    EXPECT_EQ(Shortest_Text(1e21), "1e+21");
    python("shown_numbers", dir);
}

} // namespace
