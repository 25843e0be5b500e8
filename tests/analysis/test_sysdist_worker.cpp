// The run controller's object without a drive: the per-model settings by spec type, the
// active-line choice, the curve-fit test, the round tests and the texts the window shows.
#include "analysis/CSysDist_Worker.h"
#include "analysis/SysDist_Format.h"
#include "device/Device.h"
#include "platform/AppPaths.h"
#include "tests/analysis/analysis_test_util.h"
#include "tests/support/File_Size_Limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

// The columns after the type follow the order of the make_tuple below: bMotorParaFromPM,
// bLowFreqHalfRate, bVibrationElimination, nLowFreqSkip, nRound2_H228. Types 0 and 999 stand for
// unlisted numbers and must give the same row as 300.
TEST(SysDistWorker, SpecTypeSettingsWithUnlistedTypesAs300)
{
    using Row = std::tuple<int, bool, bool, bool, int, int>;
    const Row rows[] = {
        {200, false, false, true, 0, 1}, {201, false, false, false, 0, 1}, {300, true, true, true, 15, 65},
        {301, true, true, true, 15, 65}, {302, true, true, false, 0, 65},  {303, false, false, true, 0, 1},
        {0, true, true, true, 15, 65},   {999, true, true, true, 15, 65},
    };
    for (const auto& [type, pm, half, vib, skip, r2] : rows) {
        // Adds the type to a failure message, since all rows share the same checks.
        SCOPED_TRACE(type);
        SPEC_SYSDIST s;
        s.Setup_By_Spec_Type(201);   // not the defaults, so that every field must be set
        ASSERT_TRUE(s.Setup_By_Spec_Type(type));
        EXPECT_EQ(std::make_tuple(s.bMotorParaFromPM, s.bLowFreqHalfRate, s.bVibrationElimination, s.nLowFreqSkip,
                                  s.nRound2_H228),
                  std::make_tuple(pm, half, vib, skip, r2));
    }
}

TEST(SysDistWorker, NewWorkerDefaultsAndTexts)
{
    CSysDist_Worker w;
    EXPECT_EQ(w.Get_Axis_Error_Text(), "Axis[0]:");
    EXPECT_EQ(w.Get_Info_Text(), "Type=1,LowFreq=0, RatedCurrent=50");
    // Line numbers are fixed per object and are used elsewhere to tell which line is active, so
    // the three must stay distinct.
    EXPECT_EQ(w.BodeA.nLineID, 1);
    EXPECT_EQ(w.BodeB.nLineID, 2);
    EXPECT_EQ(w.bode_2nd.nLineID, 3);
    EXPECT_EQ(w.BodeA.TotChNo, 8);
    EXPECT_EQ(w.BodeA.nQueSize, 400000);
    EXPECT_EQ(w.Get_Active_Bode(), &w.BodeA);
    EXPECT_EQ(w.FineAdjust.nSmoothMagLevel, 3);
    EXPECT_EQ(w.FineAdjust.nVibHigh, 9);
    EXPECT_EQ(w.FineAdjust.nVibLow, 6);
    EXPECT_EQ(w.SpecSysDist.nRound2_H228, 65);
    // The axis has to reach the module functions too, or drive commands would go to another axis
    // than the one named in the error text.
    w.Set_Axis(3);
    w.strErrMsg = "boom";
    w.bLowFreq = true;
    w.nRatedCurrent = 120;
    // Both texts are put together from the present fields when asked for, so a change of a field
    // shows without a separate update.
    EXPECT_EQ(w.Get_Axis_Error_Text(), "Axis[3]:boom");
    EXPECT_EQ(w.Get_Info_Text(), "Type=1,LowFreq=1, RatedCurrent=120");
    EXPECT_EQ(w.Module_Function.nAxis, 3);
}

TEST(SysDistWorker, ActiveLinePrefersAThenB)
{
    CSysDist_Worker w;
    using Row = std::tuple<bool, bool, int>;
    // Line A wins when both are ready and is also the answer when neither is, so the result is a
    // usable pointer in all four cases.
    for (const auto& [a, b, id] : {Row{false, false, 1}, Row{false, true, 2}, Row{true, true, 1}, Row{true, false, 1}}) {
        w.BodeA.bReady = a;
        w.BodeB.bReady = b;
        // The third line is made active first. Were Select_Active_Bode to leave the choice alone,
        // the identifier would be 3 and the check would fail.
        w.Set_Active_Bode(&w.bode_2nd);
        EXPECT_EQ(w.Select_Active_Bode()->nLineID, id);
        // The choice is stored as well as returned.
        EXPECT_EQ(w.Get_Active_Bode()->nLineID, id);
    }
}

TEST(SysDistWorker, CurveFitOnlyForType2RotaryOutsidePrediction)
{
    CSysDist_Worker w;
    // From here one condition at a time is broken and then restored, so each refusal has a single
    // cause. The first check also shows that bEnableCurveFit is on in a new worker.
    w.nType = 2;
    EXPECT_TRUE(w.Is_CurveFit_Applicable());
    w.DevInf.nRL = 2;
    EXPECT_FALSE(w.Is_CurveFit_Applicable());
    w.DevInf.nRL = 0;
    w.bPredictionMode = true;
    EXPECT_FALSE(w.Is_CurveFit_Applicable());
    w.bPredictionMode = false;
    w.nType = 1;
    EXPECT_FALSE(w.Is_CurveFit_Applicable());
    w.nType = 2;
    w.bEnableCurveFit = false;
    EXPECT_FALSE(w.Is_CurveFit_Applicable());
}

TEST(SysDistWorker, RoundTestsNeedTheLowFrequencyRun)
{
    CSysDist_Worker w;
    using Row = std::tuple<bool, bool, bool, bool>;
    // Columns are bLowFreq, bRound2 and the two expected answers. bRound2 has no meaning without
    // the low-frequency run, so the second row gives false for both tests.
    for (const auto& [low, r2, one, two] :
         {Row{false, false, false, false}, Row{false, true, false, false}, Row{true, false, true, false},
          Row{true, true, false, true}}) {
        w.bLowFreq = low;
        w.bRound2 = r2;
        EXPECT_EQ(w.Is_Round1_Of_LowFreq(), one);
        EXPECT_EQ(w.Is_Round2_Of_LowFreq(), two);
    }
}

TEST(SysDistWorker, WorkerWithoutDeviceFailsItsDriveStepsWithAText)
{
    CSysDist_Worker w;
    EXPECT_FALSE(w.Read_Backup_Paras());
    // The missing device is found before any access and leaves a readable text; the two calls
    // after it must likewise return false instead of using a null pointer.
    EXPECT_EQ(w.strErrMsg, "No device for the system analysis!");
    EXPECT_FALSE(w.Read_Check_Dev_FW_Support());
    EXPECT_FALSE(w.Module_Function.Write_SysDist_Cmd_H228(1));
}

} // namespace

namespace {

TEST(SysDistWorkerScope, ConfigurationFileHoldsThreeCrLfLinesByRate)
{
    CSysDist_Worker w;
    const auto dir = platform::AppPaths::user_path("sysdist_csv");
    using Row = std::tuple<int, const char*>;
    // The code does not rise with the rate: 16000 has 0x25 and 10000 has 0x26. A new rate
    // therefore needs its own entry and cannot be derived from its neighbours.
    for (const auto& [rate, code] : {Row{8000, "0x24"}, Row{16000, "0x25"}, Row{10000, "0x26"}, Row{20000, "0x27"}}) {
        const auto file = dir / ("c" + std::to_string(rate) + ".csv");
        ASSERT_TRUE(w.Scope_Create_CSV_File(rate, 2, file)) << w.strErrMsg;
        // Compared byte by byte, so the CR LF ends, the spaces in the first line and their absence
        // in the other two are part of the format.
        EXPECT_EQ(testsupport::read_bytes(file),
                  std::string("16, 2, ") + code + ", 16\r\n1,nor,2,0x7A,int32\r\n2,nor,2,0x79,int32\r\n");
    }
    // An unknown rate is refused before the file is opened, so no empty or half-written
    // configuration stays behind.
    const auto bad = dir / "c12000.csv";
    EXPECT_FALSE(w.Scope_Create_CSV_File(12000, 2, bad));
    EXPECT_EQ(w.strErrMsg, "Don't support the scope sample rate!");
    EXPECT_FALSE(std::filesystem::exists(bad));
}

// A disk that fills part-way through the configuration file leaves the previous file as
// it was and no temporary file beside it.
TEST(SysDistWorkerScope, ConfigurationFileOnAFullDiskKeepsThePreviousFile)
{
    CSysDist_Worker w;
    const auto dir = platform::AppPaths::user_path("sysdist_full");
    std::filesystem::create_directories(dir);
    const auto file = dir / "MyScopeConfigSysDist_1.csv";
    // Much longer than the new contents, so a file that was overwritten or shortened could not be
    // mistaken for the old one.
    const std::string old(4890, 'x');
    {
        // The inner block closes the stream, so the old contents are on disk before the limit is
        // set.
        std::ofstream(file, std::ios::binary) << old;
    }
    bool written = true;
    {
        // The complete text has 17 + 20 + 20 = 57 bytes, so a limit of 40 is passed in the third
        // line. The block ends the limit before the checks read files or the test program writes
        // its own output.
        testsupport::File_Size_Limit limit(40);
        written = w.Scope_Create_CSV_File(16000, 1, file);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::read_bytes(file), old);
    // Counts the directory entries: just the old file may be there, whatever name a temporary file
    // would have had.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST(SysDistWorkerScope, KipRoundFilesAreWrittenInTheUserDataFolderWithTheRoundsRate)
{
    Device dev;   // outlives the worker bound to it
    CSysDist_Worker w;
    // The device and the worker keep separate identifications, so both are set to the same model,
    // 18 being 0x12.
    dev.DevInf.Set_Dev_ID(3, 18, 0);
    w.Set_Device(&dev);
    w.DevInf.Set_Dev_ID_By_Code(0x30012, 0);
    w.Set_Axis(1);
    for (int round : {1, 2}) {
        SCOPED_TRACE(round);
        // Without a link (and without the drive's monitor-item sets) the set-up fails
        // after the file is written.
        EXPECT_FALSE(w.Scope_Setup_CH_Kip(round));
        const auto file = CSysDist_Worker::Kip_CSV_File(round);
        EXPECT_EQ(file, platform::AppPaths::user_path("Data/ScopeMonItems/MyScopeConfigSysDist_" +
                                                      std::to_string(round) + ".csv"));
        // Round 2 runs at half the rate of round 1: 0x24 is the code for 8000 and 0x25 the one for
        // 16000. The 14 characters compared end within the first line.
        EXPECT_EQ(testsupport::read_bytes(file).substr(0, 14), round == 2 ? "16, 2, 0x24, 1" : "16, 2, 0x25, 1");
    }
}

TEST(SysDistWorkerScope, ScopeTypeByModelAndRateType)
{
    CSysDist_Worker w;
    w.DevInf.Set_Dev_ID(3, 16, 3);   // Dov-L
    w.nScpRateType = 1;
    // This model gets its own scope type with rate type 1, where the other model below gets 502.
    EXPECT_EQ(w.Get_Scope_Type_For_SysDist(), 551);
    w.DevInf.Set_Dev_ID(3, 7, 1);
    EXPECT_EQ(w.Get_Scope_Type_For_SysDist(), 502);
    // For the same model the rate type alone switches between 502 and 504.
    w.nScpRateType = 0;
    EXPECT_EQ(w.Get_Scope_Type_For_SysDist(), 504);
}

TEST(SysDistWorkerScope, StatusTextNamesBothLinesAndTheActiveOne)
{
    CSysDist_Worker w;
    w.BodeA.nNowTotData = 12;
    w.bode_2nd.nNowTotData = 34;
    // The third line is made active so that the last number in the text comes from the choice and
    // not from a default.
    w.Set_Active_Bode(&w.bode_2nd);
    EXPECT_EQ(w.Get_Bode_Status_Text(), "bode_a now size=12, bode_2nd now size=34, Active Bode ID=3");
}

} // namespace

namespace {

// A line of the given frequencies whose row arrays carry tag * 1000 + index.
void tagged_line(BODE_DS& line, const std::vector<double>& f, int tag)
{
    ASSERT_TRUE(line.InitDataArray(int(f.size())));
    for (size_t i = 0; i < f.size(); ++i) {
        line.sys_frq[i] = f[i];
        const double v = tag * 1000 + double(i);
        for (Bode_Array* a : {&line.px_re, &line.px_im, &line.py_re, &line.py_im, &line.sys_mag, &line.sys_phs,
                              &line.sys_frq_log, &line.sys_phs_mod})
            (*a)[i] = v;
    }
}

TEST(SysDistMerge, RoundsJoinAt100HzLowRoundFirst)
{
    struct Case {
        const char* name;
        std::vector<double> normal, low;
        std::vector<double> tags;   // the merged rows' sys_mag
    };
    // In the first case the low round gives 10, 50 and 100 and the normal round continues with
    // 100, 200 and 300, so a row at exactly 100 Hz is kept from both. The other cases pin the
    // results when a round lies wholly on one side: a normal round without a row at 100 or above
    // joins whole, a low round ending below 100 gives its first row, and one starting above 100
    // gives none.
    const Case cases[] = {
        {"both at 100", {50, 100, 200, 300}, {10, 50, 100, 150}, {2000, 2001, 2002, 1001, 1002, 1003}},
        {"normal below 100", {20, 40, 60}, {10, 50, 100, 150}, {2000, 2001, 2002, 1000, 1001, 1002}},
        {"low all below", {50, 100, 200}, {10, 20, 30}, {2000, 1001, 1002}},
        {"low starts above", {50, 100, 200}, {150, 250}, {1001, 1002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSysDist_Worker w;
        BODE_DS low;
        ASSERT_NO_FATAL_FAILURE(tagged_line(w.BodeA, c.normal, 1));
        ASSERT_NO_FATAL_FAILURE(tagged_line(low, c.low, 2));
        // An unrelated count, to show that the merge replaces it with the number of merged rows.
        w.BodeA.nCatchPoints = 12345;
        ASSERT_TRUE(w.MergeData(w.BodeA, low)) << w.strErrMsg;
        ASSERT_EQ(w.BodeA.nSize, int(c.tags.size()));
        EXPECT_EQ(w.BodeA.nCatchPoints, w.BodeA.nSize);
        EXPECT_TRUE(w.BodeA.bReady);
        for (int i = 0; i < w.BodeA.nSize; ++i) {
            EXPECT_EQ(w.BodeA.sys_mag[i], c.tags[size_t(i)]) << i;
            // A row moves whole.
            EXPECT_EQ(w.BodeA.sys_phs_mod[i], w.BodeA.sys_mag[i]);
            EXPECT_EQ(w.BodeA.px_im[i], w.BodeA.sys_mag[i]);
        }
        // The low line is a source and must keep its rows.
        EXPECT_EQ(low.nSize, int(c.low.size()));
    }
}

TEST(SysDistMerge, AFailedMergeLeavesLineAAsItWas)
{
    CSysDist_Worker w;
    BODE_DS low;
    ASSERT_NO_FATAL_FAILURE(tagged_line(w.BodeA, {50, 100, 200}, 1));
    // Line A is set ready so that a merge which clears the flag before it finds the problem would
    // be noticed.
    w.BodeA.bReady = true;
    ASSERT_TRUE(low.InitDataArray(2));
    low.sys_frq[0] = 10;
    low.sys_frq[1] = 150;
    // One missing array is enough to refuse. The test for it has to come before line A is resized,
    // or its three rows would be lost.
    low.sys_phs_mod.reset();   // a low line without its corrected phase
    EXPECT_FALSE(w.MergeData(w.BodeA, low));
    EXPECT_EQ(w.strErrMsg, "Merge: the low-frequency line has no data!");
    EXPECT_EQ(w.BodeA.nSize, 3);
    EXPECT_EQ(w.BodeA.sys_mag[2], 1002);
    EXPECT_TRUE(w.BodeA.bReady);
}

TEST(SysDistRange, AutoRangeKeepsThePowerOfTwo)
{
    ST_HZ_RANGE r;
    // The start and the offset are given values of their own because Set_Auto_Range must not
    // change them.
    r.nHzS = 3;
    r.nHzOffset = 7;
    ASSERT_TRUE(r.Set_Auto_Range(100, 16384, 16384));
    // nPower is the exponent of the point count: 16384 is 2 to the 14th, and the 32768 below gives
    // 15.
    EXPECT_EQ(std::make_tuple(r.nHzS, r.nHzE, r.nHzInc, r.nHzOffset, r.nPower, r.nCatchPoint),
              std::make_tuple(3, 100, 16384, 7, 14, 16384));
    ASSERT_TRUE(r.Set_Auto_Range(100, 32768, 32768));
    EXPECT_EQ(r.nPower, 15);
    // 1000 is not a power of two, so the call fails. The new end frequency of 90 is still taken,
    // while the power and the point count keep their last valid values.
    EXPECT_FALSE(r.Set_Auto_Range(90, 1000, 1000));
    EXPECT_EQ(std::make_tuple(r.nHzE, r.nPower, r.nCatchPoint), std::make_tuple(90, 15, 32768));
}

TEST(SysDistDone, ACaptureShorterThanTheRoundIsRefused)
{
    CSysDist_Worker w;
    ASSERT_TRUE(w.ScpWorker_SysDist.InitCH(2));
    for (int c = 0; c < 2; ++c) {
        // Room for 1000 samples but 900 pushed, so the message must report what the queue holds
        // and not its capacity.
        ASSERT_TRUE(w.ScpWorker_SysDist.Get_CH(c)->DataQue->Create_Buffer(1000));
        for (int i = 0; i < 900; ++i) w.ScpWorker_SysDist.Get_CH(c)->DataQue->Push(i);
    }
    w.BodeA.nCatchPoints = 1024;
    // Going on would take 1024 samples from a queue of 900. Index 0 is reported as channel 1.
    EXPECT_FALSE(w.Process_Dist_Normal_Done());
    EXPECT_NE(w.strErrMsg.find("The capture holds 900 samples of channel 1, the round needs 1024!"), std::string::npos)
        << w.strErrMsg;
}

} // namespace

namespace {

TEST(SysDistFiles, RefusalsByNameAndData)
{
    CSysDist_Worker w;
    const auto dir = platform::AppPaths::user_path("sysdist_files");
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(w.Open_SysDist((dir / "missing.txt").string(), 1));
    EXPECT_EQ(w.strErrMsg, "File not Exists !");
    // The last extension decides; ".dit" in the middle of the name does not make it a known
    // format.
    const auto junk = dir / "junk.dit.bak";
    { std::ofstream(junk) << "x"; }
    EXPECT_FALSE(w.Open_SysDist(junk.string(), 1));
    EXPECT_EQ(w.strErrMsg, "Don't support this file format!");
    // Neither line holds data yet.
    EXPECT_FALSE(w.Save_SysDist((dir / "a.txt").string(), 1));
    EXPECT_EQ(w.strErrMsg, "No Data Exist!");
    EXPECT_FALSE(w.Save_SysDist_As_Text((dir / "a.txt").string(), 2));
    EXPECT_EQ(w.strErrMsg, "No Data Exist!");
    EXPECT_FALSE(w.Save_SystemPredictionFile((dir / "a.onetouch").string()));
    EXPECT_EQ(w.strErrMsg, "No Data Exist!");
    // For a prediction file the format is tested before the data: the line is still empty, yet the
    // answer names the format.
    EXPECT_FALSE(w.Save_SystemPredictionFile((dir / "a.dit").string()));
    EXPECT_EQ(w.strErrMsg, "Don't support this file format!");
    // The ready flag alone gets past the data test, so the refusal below comes from the extension.
    w.BodeA.bReady = true;
    EXPECT_FALSE(w.Save_SysDist((dir / "a.dix").string(), 1));
    EXPECT_EQ(w.strErrMsg, "Don't support this file format!");
}

TEST(SysDistFiles, AFailedOpenLeavesTheLineWithoutData)
{
    CSysDist_Worker w;
    const auto file = platform::AppPaths::user_path("sysdist_files") / "broken.DIT";
    // Four leading bytes and seven letters make 11. The hex escape before "garbage" ends there
    // because g is not a hex digit; a word starting with a to f would be drawn into it. The length
    // is passed explicitly to std::string.
    std::filesystem::create_directories(file.parent_path());
    { std::ofstream(file, std::ios::binary) << std::string("\x31\x6A\x03\x10garbage", 11); }
    // Line B starts with valid data, so the checks below show that the old contents are dropped
    // and not left to be taken for the new file's.
    ASSERT_TRUE(w.BodeB.InitDataArray(16));
    w.BodeB.bReady = true;
    EXPECT_FALSE(w.Open_SysDist(file.string(), 2));
    EXPECT_FALSE(w.strErrMsg.empty());
    EXPECT_FALSE(w.BodeB.bReady);
    EXPECT_FALSE(w.BodeB.Is_Data_Array_Ready());
    EXPECT_EQ(w.BodeB.nSize, 0);
}

} // namespace

namespace {

// A stand-in tuning library that notes what the prediction control handed over.
struct Pred_Stub {
    // Notes taken during a run for the test to compare. code is the answer of est(), and install()
    // does not reset it, so a test sets it itself.
    static inline int32_t high = 0, low = 0, code = 0;
    static inline double inertia = 0, speed0 = 0, current0 = 0;
    static int32_t info(int32_t s) { return s == 0 ? 0x1031 : 5; }
    static int32_t initial(Cal_para* c)
    {
        c->smooth_rank = 101;
        return 0;
    }
    static int32_t check(Cal_para* c)
    {
        // By this call the bridge has filled in its lengths and the inertia, so this is where they
        // are noted. The grid is fixed at 8 points whatever the capture length, the same size as
        // the line in prediction_line.
        high = c->high_length;
        low = c->low_length;
        inertia = c->motor_inertia;
        c->bode_length = 8;
        c->low_bode_length = 2;
        return 0;
    }
    static int32_t plant(const double* ih, const double* sh, const double*, const double*, Cal_para* c, double* p,
                         double*, double* f)
    {
        current0 = ih[0];
        // The library gets scaled samples, so the first speed shows which divisor was used.
        speed0 = sh[0];
        for (int i = 0; i < c->bode_length; ++i) p[2 * i] = 1, f[i] = 10.0 * (i + 1);
        return 0;
    }
    static int32_t est(const double*, const double*, const double*, const double*, const double*, const double*,
                       Cal_para* c)
    {
        c->inertia_ratio_estimate = 30;
        return code;
    }
    static int32_t a_line(const double*, int32_t, const sPara*, const double*, const double*, Cal_para* c, double* m,
                          double* p)
    {
        // Starting at -1000 keeps the open loop clear of the magnitudes of 1 in the prepared line:
        // point 3 is -1003.
        for (int i = 0; i < c->bode_length; ++i) m[i] = -1000 - i, p[i] = -45;
        return 0;
    }
    static int32_t tune(const double*, const double*, const double*, Cal_para*, sParas*) { return 0; }
    static int32_t all(const double*, int32_t, const sParas*, const double*, const double*, Cal_para* c, double* m,
                       double* p)
    {
        // Five curves of bode_length points lie one after another in a single array.
        for (int i = 0; i < 5 * c->bode_length; ++i) m[i] = 0, p[i] = 0;
        return 0;
    }
    static void install(CSysPrediction_Bridge& b)
    {
        b.Api.freq_auto_tune = tune;
        b.Api.speed_open_loop_mag_phs = all;
        b.Api.info_func = info;
        b.Api.one_touch_initial = initial;
        b.Api.check_bode_length = check;
        b.Api.plant_bode = plant;
        b.Api.inertia_estimate = est;
        b.Api.speed_open_loop_mag_phs_A_line = a_line;
    }
};

// Prepares line A as if both rounds had been captured: 1024 raw points in the normal round and 512
// in the low one, and 8 finished Bode rows.
void prediction_line(CSysDist_Worker& w, int pm00)
{
    BODE_DS& a = w.BodeA;
    a.nH105 = 1000;
    a.nH107 = 2500;
    a.nPM00 = pm00;
    a.nP137 = 42;
    a.nP249 = 3;
    a.nSampleFrq = 16000;
    ASSERT_TRUE(a.InitDataArray(8));
    for (int i = 0; i < 8; ++i) a.sys_mag[i] = 1, a.sys_phs[i] = 2;
    a.bReady = true;
    ASSERT_TRUE(a.normalFreqData.CreateDataArray(1024));
    ASSERT_TRUE(a.lowFreqData.CreateDataArray(512));
    // For motor kind 2 the raw speed is 100 times larger, 209715200 against 2097152, which its
    // larger divisor brings back to the same 1.0.
    for (SysDistData* d : {&a.normalFreqData, &a.lowFreqData})
        for (int i = 0; i < d->nSize; ++i) d->raw_px[i] = pm00 == 2 ? 209715200.0 : 2097152.0, d->raw_py[i] = 524288;
}

TEST(SysDistPrediction, BridgeGetsTheLineAndBoundedLengths)
{
    for (int pm00 : {0, 2}) {
        SCOPED_TRACE(pm00);
        CSysDist_Worker w;
        Pred_Stub::install(w.Prediction_Bridge);
        Pred_Stub::code = 0;
        ASSERT_NO_FATAL_FAILURE(prediction_line(w, pm00));
        // The result is a reference to the worker's own bridge, so it stays valid as long as the
        // worker and changes with the next calculation.
        CSysPrediction_Bridge& br = w.Process_Final_PredictionControl(0, 1);
        EXPECT_EQ(&br, &w.Prediction_Bridge);
        EXPECT_EQ(br.nResult, 0) << br.strErrMsg;
        // The lengths are bounded by the raw copies (65536 and 16384 asked).
        EXPECT_EQ(std::make_tuple(Pred_Stub::high, Pred_Stub::low), std::make_tuple(1024, 512));
        // nH105 is 1000 and is scaled by 1e-7 on its way to the library.
        EXPECT_DOUBLE_EQ(Pred_Stub::inertia, 1000e-7);
        // Each speed sample was divided by the divisor of its motor kind.
        EXPECT_DOUBLE_EQ(Pred_Stub::speed0, 1.0);
        EXPECT_DOUBLE_EQ(br.dP137_Present, 42);
        EXPECT_TRUE(w.BodeB.bReady);   // line B is a copy of line A
        EXPECT_EQ(w.BodeB.nH107, 2500);
        // The other calculation did not run, so its result keeps the value -1.
        EXPECT_EQ(w.nPlant2Speed_Result, -1);
    }
}

TEST(SysDistPrediction, Plant2SpeedKeepsCodeMinusOneAndTheResultApart)
{
    CSysDist_Worker w;
    Pred_Stub::install(w.Prediction_Bridge);
    Pred_Stub::code = 0;
    ASSERT_NO_FATAL_FAILURE(prediction_line(w, 0));
    // With this flag and the first argument 4 the measured line is turned into an open loop. A
    // zero in nPlant2Speed_Result reports success while the bridge's nResult stays -1, so that no
    // proposal is taken to exist.
    w.FineAdjust.bSystemModelToOpenLoop = true;
    // A larger count than the raw data has; the lengths handed over are still 1024 and 512.
    w.HzRange.nCatchPoint = 4096;
    CSysPrediction_Bridge& br = w.Process_Final_PredictionControl(4, 1);
    EXPECT_EQ(br.nResult, -1);
    EXPECT_EQ(w.nPlant2Speed_Result, 0) << br.strErrMsg;
    EXPECT_EQ(std::make_tuple(Pred_Stub::high, Pred_Stub::low), std::make_tuple(1024, 512));
    // Unlike the full prediction, this path makes no copy in line B; it overwrites the magnitudes
    // of line A.
    EXPECT_FALSE(w.BodeB.bReady);
    EXPECT_EQ(w.BodeA.sys_mag[3], -1003);   // the open loop
}

} // namespace

namespace {

// The "0.#" format of the one-touch texts: at most one decimal, none when it rounds whole.
TEST(SysDistFormat, OneDecimalTextDropsAWholeNumbersDecimal)
{
    // Halves go away from zero, so 2.25 gives 2.3, where printf with one decimal would normally
    // give 2.2. 0.95 is stored slightly below its value and must still become 1. A small negative
    // number loses its sign with its digits, and NaN gives an empty text.
    const std::pair<double, const char*> cases[] = {
        {12.34, "12.3"}, {30, "30"},   {2.5, "2.5"},   {3.47, "3.5"},  {0.95, "1"}, {2.25, "2.3"},        {-0.04, "0"},
        {1234, "1234"},  {-12.5, "-12.5"}, {3.5, "3.5"}, {214748364.7, "214748364.7"}, {std::nan(""), ""},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(Format_One_Decimal(x), text) << x;
}

} // namespace
