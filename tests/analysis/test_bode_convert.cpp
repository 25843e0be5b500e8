// The Bode line around the computation: unit conversion, the band merge at 100 Hz, the
// raw-data check, the growing-window smoothing, and the window's small services.
#include "analysis/BODE_DS.h"
#include "analysis/Bode_Calc.h"
#include "analysis_test_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace analysis_test;

namespace {

TEST(BodeConvert, FactorsByBodeTypeAndMotorKind)
{
    struct Row {
        int type, kind, h107;
        double x, y;
        const char* trace;
    } rows[] = {
        {1, 2, 1000, 1.0, 1.0, nullptr},
        {2, 2, 1000, 3200.0, 0.07216875, "BODE_DS::Get_ConvertUnit() PM00=2, H107=PM49=49"},
        {2, 3, 1000, 32.0, 0.07216875, "BODE_DS::Get_ConvertUnit() PM00=3, H107=PM49=0x5C"},
        {2, 0, 2000, 32.0, 0.1443375, "BODE_DS::Get_ConvertUnit() PM00=0, H107=PM33=33"},
    };
    for (const Row& r : rows) {
        BODE_DS line;
        line.nBodeType = r.type, line.nPM00 = r.kind, line.nH107 = r.h107, line.nPM33 = 33, line.nPM49 = 49;
        Log_Capture log;
        double x = 0, y = 0;
        EXPECT_TRUE(line.Get_ConvertUnit(x, y));
        EXPECT_EQ(x, r.x);
        EXPECT_DOUBLE_EQ(y, r.y);
        const auto traces = log.entries_starting({"(200)"});
        bool found = false, result = false;
        for (const auto& t : traces) {
            if (r.trace && t.find(r.trace) != std::string::npos) found = true;
            if (t.find("result : dCoeff_X=") != std::string::npos) result = true;
        }
        EXPECT_TRUE(result);
        if (r.trace) {
            EXPECT_TRUE(found) << r.trace;
        } else {
            EXPECT_EQ(traces.size(), 1u);
        }
    }
}

TEST(BodeConvert, ConversionByFileUses32AndH107)
{
    BODE_DS line;
    line.InitDataArray(2);
    line.nBodeType = 2, line.nH107 = 1000, line.nPM00 = 2;
    line.px_re[0] = 64, line.py_re[0] = 1000, line.px_re[1] = 1, line.py_re[1] = 1;
    line.ConvertSystemModelUnit_By_File();
    EXPECT_EQ(line.raw_px[0], 64);
    EXPECT_EQ(line.px_re[0], 2);
    EXPECT_DOUBLE_EQ(line.py_re[0], 72.16875);

    line.nBodeType = 1;
    line.px_re[0] = 64;
    line.ConvertSystemModelUnit(1, 32, 2);
    EXPECT_EQ(line.px_re[0], 64);
    EXPECT_EQ(line.raw_px[0], 64);
}

// A round of n points at df Hz steps whose px_re holds a tag plus the index.
void round_on_axis(SysDistData& d, int n, double df, double tag)
{
    d.CreateDataArray(n);
    for (int i = 0; i < n; ++i) {
        d.sys_frq[i] = i * df;
        d.px_re[i] = tag + i;
        d.raw_px[i] = tag + i;
        d.raw_py[i] = -(tag + i);
        d.sys_frq_lg[i] = i;
    }
}

TEST(BodeMerge, RoundsAreJoinedAt100Hz)
{
    struct Row {
        const char* name;
        double low_df, high_df;
        int low_n, high_n;
        int low_end, high_start;   // the merged points: low 0..low_end, then high high_start..
    } rows[] = {
        // low 0, 10, ..., 190 Hz (100 Hz at 10); high 0, 25, ... (100 Hz at 4)
        {"both reach 100 Hz", 10, 25, 20, 10, 9, 4},
        // the first low point is already at 100 Hz: LowEnd -1
        {"low starts at 100 Hz", 0, 25, 3, 10, -1, 4},
        // no normal point reaches 100 Hz: HighStart 0
        {"normal never reaches 100 Hz", 10, 5, 20, 8, 9, 0},
    };
    for (const Row& r : rows) {
        BODE_DS line;
        line.bFreqLow = true;
        round_on_axis(line.lowFreqData, r.low_n, r.low_df, 1000);
        if (r.low_df == 0)
            for (int i = 0; i < r.low_n; ++i) line.lowFreqData.sys_frq[i] = 100 + i;
        round_on_axis(line.normalFreqData, r.high_n, r.high_df, 2000);
        std::vector<double> expect;
        for (int i = 0; i <= r.low_end; ++i) expect.push_back(1000 + i);
        for (int i = r.high_start; i < r.high_n; ++i) expect.push_back(2000 + i);
        line.MergeData();
        const SysDistData& op = line.operationData;
        ASSERT_EQ(op.nSize, int(expect.size())) << r.name;
        EXPECT_EQ(line.nCatchPoints, op.nSize);
        EXPECT_TRUE(op.bReady);
        for (int k = 0; k < op.nSize; ++k) {
            EXPECT_EQ(op.px_re[k], expect[k]) << r.name << " point " << k;
            EXPECT_EQ(op.raw_py[k], -expect[k]);
            EXPECT_EQ(op.px_im[k], 0);
        }
    }
}

TEST(BodeMerge, OneRoundIsCopiedAndMovedIntoTheLine)
{
    BODE_DS line;
    round_on_axis(line.normalFreqData, 6, 50, 7);
    line.normalFreqData.sys_mag[2] = -3;
    line.operationData.dResFrq[1] = 0;
    line.MergeData();
    ASSERT_EQ(line.operationData.nSize, 6);
    EXPECT_EQ(line.nCatchPoints, 6);
    line.operationData.dResFrq[1] = 250, line.operationData.dResMag[1] = -1;
    line.Copy_From_Operation_Data();
    EXPECT_TRUE(line.bReady);
    ASSERT_EQ(line.nSize, 6);
    EXPECT_EQ(line.px_re[5], 12);
    EXPECT_EQ(line.sys_mag[2], -3);
    EXPECT_EQ(line.sys_frq_log[4], 4);
    EXPECT_EQ(line.py_im[3], 0);
    EXPECT_EQ(line.dResFrq[1], 250);
    EXPECT_EQ(line.dResMag[1], -1);
}

TEST(BodeMerge, RawDataCheckFindsSharedSamples)
{
    struct Row {
        bool low;
        std::vector<int> equal_at;
        bool overlay;
    } rows[] = {{true, {0}, true}, {true, {}, false}, {false, {0, 1, 2}, false}, {true, {3, 4}, true}};
    for (const Row& r : rows) {
        BODE_DS line;
        line.bFreqLow = r.low;
        round_on_axis(line.lowFreqData, 8, 1, 0);
        round_on_axis(line.normalFreqData, 6, 1, 100);
        for (int i : r.equal_at) line.normalFreqData.raw_px[i] = line.lowFreqData.raw_px[i] = 55;
        EXPECT_EQ(line.Check_Raw_Data(), r.overlay);
    }
}

// The growing-window average written out again, with plain loops over the extension.
std::vector<double> reference_smooth(const std::vector<double>& x, int h)
{
    const int count = int(x.size());
    std::vector<double> e(x);
    e.insert(e.end(), size_t(h), x.back());
    std::vector<double> y(x.size());
    for (int i = 0; i < count; ++i) {
        const int n = int(std::floor(double(i + 1) / count * h + 0.5));
        double s = e[i];
        for (int j = 1; j <= n; ++j) {
            s += e[i - j];
            s += e[i + j];
        }
        y[i] = s / (2 * n + 1);
    }
    return y;
}

TEST(BodeSmooth, GrowingWindowBySamplingFrequencyUpToNyquist)
{
    for (int fs : {8000, 16000}) {
        BODE_DS line;
        const int n = 2048;
        line_with_mag(line, n, fs, [](double f) { return std::sin(f / 37) * 10 + f / 100; });
        line.DoSmoothMag(3);
        ASSERT_EQ(line.nNyquistIdx, n / 2 + 1) << fs;
        const std::vector<double> x(line.sys_mag.get(), line.sys_mag.get() + line.nNyquistIdx);
        const auto y = reference_smooth(x, fs >= 16000 ? 250 : 35);
        for (int i = 0; i < line.nNyquistIdx; ++i) ASSERT_DOUBLE_EQ(line.sys_mag_smooth[i], y[i]) << fs << " " << i;
        // The last point averages 2H + 1 values, H of them copies of the last input.
        const int h = fs >= 16000 ? 250 : 35, last = line.nNyquistIdx - 1;
        double s = 0;
        for (int j = last - h; j <= last; ++j) s += x[j];
        s += h * x[last];
        EXPECT_NEAR(line.sys_mag_smooth[last], s / (2 * h + 1), 1e-9);
    }
}

TEST(BodeSmooth, ShortCurvesNeverReachBeforeTheFirstPoint)
{
    const std::vector<double> x = {1, 2, 3, 4, 5, 6};
    std::vector<double> y(x.size());
    bode_calc::smooth_growing_window(x.data(), y.data(), 6, 35);
    EXPECT_EQ(y[0], 1);               // half-width 0 at the first point
    EXPECT_EQ(y[1], (1 + 2 + 3) / 3.0);
    EXPECT_EQ(y[5], (1 + 2 + 3 + 4 + 5 + 6 + 5 * 6) / 11.0);
}

TEST(BodeServices, LookupNameAndInertia)
{
    BODE_DS line;
    line_with_mag(line, 16, 16, [](double f) { return -f; });
    double f = 0, m = 0;
    line.Find_Freq_Index(3.5, f, m);
    EXPECT_EQ(f, 4);
    EXPECT_EQ(m, -4);
    line.Find_Freq_Index(100, f, m);   // beyond the axis: the last point
    EXPECT_EQ(f, 15);

    const std::pair<int, const char*> names[] = {{1, "Bode_A"}, {2, "Bode_B"}, {3, "Bode_2nd"}, {0, "Bode_X"}, {9, "Bode_X"}};
    for (auto [id, name] : names) {
        line.nLineID = id;
        EXPECT_EQ(line.Get_Line_Name(), name);
    }

    testsupport::Recording_Ui ui;
    line.nH105 = 113;
    EXPECT_DOUBLE_EQ(line.Get_Load_Inertia(), 0.0000113);
    EXPECT_TRUE(ui.messages.empty());
    line.nH105 = 0;
    EXPECT_EQ(line.Get_Load_Inertia(), 0.000113);
    EXPECT_EQ(line.Get_Load_Inertia(), 0.000113);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], "The current load inertia is 0, assign the load inertia to 0.000113");
}

TEST(BodeServices, DebugDumpPrintsZeroForMissingElements)
{
    testsupport::Recording_Ui ui;
    BODE_DS line;
    line.nLineID = 2;
    EXPECT_EQ(line.Debug_Print_Info("P"), "nLineID=2, sys_frq_log is NULL ");
    line_with_mag(line, 12, 12, [](double) { return 0; });
    EXPECT_EQ(line.Debug_Print_Info("P"), "nLineID=2, sys_frq_log [0]=0.000000, [10]=1.000000, [20]=0.000000 ");
    ASSERT_GE(ui.pane.size(), 4u);
    bool head = false;
    for (const auto& l : ui.pane) head |= l.find("      BODE  INFO  ===>  : P") != std::string::npos;
    EXPECT_TRUE(head);
}

} // namespace
