// The one-touch prediction bridge (parameter table, capture scaling, the library's calling
// order and its failure texts, curve copies) and its .onetouch file.
#include "analysis/BODE_DS.h"
#include "analysis/CSysPrediction_Bridge.h"
#include "analysis_test_util.h"
#include "app/ErrMsg.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace analysis_test;
using testsupport::read_bytes;
using testsupport::write_bytes;

namespace {

// A stand-in library that records the calls and answers as told.
struct Stub {
    // The members are static because the bridge takes plain function pointers, so one recording
    // and one set of answers serve the whole test program. Each call a test wants to trace adds
    // its name here in the order it was made.
    static inline std::vector<std::string> calls;
    // Return codes that a test sets after install() to make one library step fail; 0 means
    // success.
    static inline int32_t initial_code = 0, auto_tune_code = 0, a_line_code = 0, all_code = 0;
    // Selector 0 gives a value that differs from the answer for other selectors, so a test can
    // tell from nDllInfo which query was stored.
    static int32_t info(int32_t s) { return s == 0 ? 0x1031 : 5; }
    static int32_t initial(Cal_para* c)
    {
        calls.push_back("one_touch_initial");
        c->smooth_rank = 601;
        return initial_code;
    }
    static int32_t check(Cal_para* c)
    {
        calls.push_back("check_bode_length");
        // Grid length follows the capture length, so a test can predict each array size: 64
        // samples give 16 points, 128 give 32.
        c->bode_length = c->high_length / 4;
        c->low_bode_length = 3;
        return 0;
    }
    static int32_t plant(const double*, const double*, const double*, const double*, Cal_para* c, double* p, double*,
                         double* f)
    {
        calls.push_back("plant_bode");
        // The plant array holds two doubles per grid point, and just the first of each pair is
        // written here. With 16 points the frequencies run from 10 to 160.
        for (int i = 0; i < c->bode_length; ++i) p[2 * i] = 1, f[i] = 10.0 * (i + 1);
        return 0;
    }
    static int32_t inertia(const double*, const double*, const double*, const double*, const double*, const double*,
                           Cal_para* c)
    {
        calls.push_back("inertia_estimate");
        // This value comes back as the p137 argument of the later five-set call, which the test of
        // the calling order sees as "all 55".
        c->inertia_ratio_estimate = 55;
        c->inertia_fit_quality = 0.97;
        return 0;
    }
    static int32_t tune(const double*, const double*, const double*, Cal_para*, sParas* P)
    {
        calls.push_back("freq_auto_tune");
        // Set s gets P2_00 = 100 + s, so set 3 holds 103 and a mix-up between sets shows. P2_90 is
        // given a value that the read-back test expects not to be taken from the file.
        for (int s = 0; s < 5; ++s) P->para[s].set_status = 0, P->para[s].P2_00 = 100 + s, P->para[s].P2_90 = 9;
        return auto_tune_code;
    }
    static int32_t a_line(const double*, int32_t p137, const sPara*, const double*, const double*, Cal_para* c,
                          double* m, double* p)
    {
        calls.push_back("a_line " + std::to_string(p137));
        // Magnitude falls by one per point, so point 15 holds -15 and a copied value tells its own
        // index.
        for (int i = 0; i < c->bode_length; ++i) m[i] = -i, p[i] = -90;
        return a_line_code;
    }
    static int32_t all(const double*, int32_t p137, const sParas*, const double*, const double*, Cal_para* c, double* m,
                       double* p)
    {
        calls.push_back("all " + std::to_string(p137));
        // The five curves lie one after another, bode_length values each. Magnitude 10 * s + i
        // names row and column: row 4, point 9 is 49.
        for (int s = 0; s < 5; ++s)
            for (int i = 0; i < c->bode_length; ++i) m[s * c->bode_length + i] = 10 * s + i, p[s * c->bode_length + i] = -s;
        return all_code;
    }
    static void install(CSysPrediction_Bridge& b)
    {
        // Static state outlives a test, so calls and codes left by an earlier one must be cleared
        // before the bridge is wired up.
        calls.clear();
        initial_code = auto_tune_code = a_line_code = all_code = 0;
        b.Api.info_func = info;
        b.Api.one_touch_initial = initial;
        b.Api.check_bode_length = check;
        b.Api.plant_bode = plant;
        b.Api.inertia_estimate = inertia;
        b.Api.freq_auto_tune = tune;
        b.Api.speed_open_loop_mag_phs_A_line = a_line;
        b.Api.speed_open_loop_mag_phs = all;
    }
};

// Raw capture buffers for one calculation. They stay owned by this object while the bridge is
// given pointer and length pairs.
struct Captures {
    std::vector<double> ih, sh, il, sl;
    // The high-round values are chosen for simple scaled results: 2097152 divided by the same
    // divisor is 1, and 524288 becomes 1/sqrt(3). The low round is all zero.
    Captures(int high, int low) : ih(size_t(high), 524288), sh(size_t(high), 2097152), il(size_t(low), 0), sl(size_t(low), 0) {}
    // extra_high is subtracted from the stated length of the high-round current and leaves the
    // buffer itself alone, so 1 makes a 16-sample capture claim 15.
    int32_t run(CSysPrediction_Bridge& b, int extra_high = 0)
    {
        return b.Calc_Plant_And_Inertia({ih.data(), int64_t(ih.size()) - extra_high}, {sh.data(), int64_t(sh.size())},
                                        2097152, {il.data(), int64_t(il.size())}, {sl.data(), int64_t(sl.size())},
                                        0.0001, 1.0, 16000, 9, 1);
    }
};

TEST(PredictionBridge, DefaultsAndTheParameterTable)
{
    CSysPrediction_Bridge b;
    EXPECT_EQ(b.stParaNow.set_status, 5555);
    EXPECT_EQ(b.stParaNow.P2_02, 50);
    EXPECT_EQ(b.stParaNow.P2_94, 0x1010);
    EXPECT_EQ(b.stParaNow.reserved_3, 1000);
    EXPECT_EQ(b.stParas.para[4].P1_91, 10);
    EXPECT_EQ(b.stCalPara.bode_length, 0);
    EXPECT_EQ(b.nParaGroup[26], 1);
    EXPECT_EQ(b.nParaIndex[26], 89);
    // The table must point into this bridge's own stParas, set by set, so that a value written
    // through it lands in the set that is later passed to the library.
    EXPECT_EQ(b.pParaValuePtr[2][8], &b.stParas.para[2].P2_89);
    EXPECT_EQ(b.pParaValuePtr[2][9], &b.stParas.para[2].P2_26);
    EXPECT_EQ(b.pParaValuePtr[3][32], &b.stParas.para[3].P2_90);
    // Before a calculation there is no grid, and callers have to expect a null pointer.
    EXPECT_EQ(b.Bode_Frequency(), nullptr);
}

TEST(PredictionBridge, ScalingAndAFailedInitialStopBeforeTheGrid)
{
    CSysPrediction_Bridge b;
    Stub::install(b);
    // A failure in the first library step must come back unchanged as the result of the whole
    // calculation.
    Stub::initial_code = 999;
    // An old text is put in place to show that this kind of failure is reported by the code alone
    // and leaves strErrMsg as it was.
    b.strErrMsg = "earlier";
    b.Set_Capture_Lengths(16, 8);
    Captures c(16, 8);
    EXPECT_EQ(c.run(b), 999);
    // Scaling happens before the library is called, so the scaled arrays are filled even though
    // the run fails. The square root calls for a tolerance, while the speed ratio is exactly 1.
    EXPECT_NEAR(b.pTorqueHigh[3], 1 / std::sqrt(3.0), 1e-15);
    EXPECT_EQ(b.pSpeedHigh[3], 1);
    EXPECT_EQ(b.stCalPara.drive_type, 1);
    EXPECT_EQ(b.stCalPara.tuning_mode, 1);
    // The 9 that run() passes near the end of its argument list arrives here.
    EXPECT_EQ(b.stCalPara.P2_49_value, 9);
    EXPECT_EQ(b.nDllInfo, 0x1031);
    EXPECT_EQ(Stub::calls, std::vector<std::string>{"one_touch_initial"});
    EXPECT_EQ(b.strErrMsg, "earlier");
    // The grid length comes from check_bode_length, which was not reached, so nothing could be
    // sized.
    EXPECT_TRUE(b.pPlant.empty());
}

TEST(PredictionBridge, ACaptureShorterThanItsLengthIsRefusedBeforeTheLibrary)
{
    CSysPrediction_Bridge b;
    Stub::install(b);
    b.Set_Capture_Lengths(16, 8);
    Captures c(16, 8);
    // The stated length is 15 while Set_Capture_Lengths promised 16; going on would read past what
    // the caller said it owns.
    EXPECT_EQ(c.run(b, 1), -1);
    EXPECT_NE(b.strErrMsg.find("current_high"), std::string::npos);
    EXPECT_TRUE(Stub::calls.empty());
    // Even the version query is skipped, so nDllInfo keeps its starting value.
    EXPECT_EQ(b.nDllInfo, 0);
}

TEST(PredictionBridge, CallingOrderAndASecondCalculationWithNewLengths)
{
    CSysPrediction_Bridge b;
    Stub::install(b);
    // A fractional value shows the conversion to the library's integer argument: 37.9 is cut to
    // 37, not rounded to 38.
    b.dP137_Present = 37.9;
    b.Set_Capture_Lengths(64, 16);
    Captures c(64, 16);
    ASSERT_EQ(c.run(b), 0);
    // The A-line curve uses the present value (37) and the five-set curves the estimated one (55),
    // so inertia_estimate has to run before the last call.
    const std::vector<std::string> order = {"one_touch_initial", "check_bode_length", "plant_bode", "inertia_estimate",
                                            "freq_auto_tune",    "a_line 37",         "all 55"};
    EXPECT_EQ(Stub::calls, order);
    EXPECT_EQ(b.stCalPara.bode_length, 16);
    EXPECT_EQ(b.Bode_Frequency_Length(), 16);
    EXPECT_EQ(b.Bode_Frequency()[15], 160);
    // Five sets times 16 grid points.
    EXPECT_EQ(b.pPredictMag.size(), 80u);

    // The same bridge is used again with longer captures; each array must be resized to the new
    // lengths, or the library would write past the old ones. 128 / 4 gives 32 points, hence 64
    // plant values and 5 * 32 = 160 phases.
    b.Set_Capture_Lengths(128, 32);
    Captures d(128, 32);
    ASSERT_EQ(d.run(b), 0);
    EXPECT_EQ(b.pTorqueHigh.size(), 128u);
    EXPECT_EQ(b.pTorqueLow.size(), 32u);
    EXPECT_EQ(b.pPlant.size(), 64u);
    EXPECT_EQ(b.pOpenLoopMag.size(), 32u);
    EXPECT_EQ(b.pPredictPhs.size(), 160u);
}

TEST(PredictionBridge, AutoTuneFailureText)
{
    CSysPrediction_Bridge b;
    Stub::install(b);
    b.Set_Capture_Lengths(64, 16);
    Captures c(64, 16);
    // Calc_freq_auto_tune is called on its own below, so a full calculation first gives it its
    // captures, plant and lengths.
    ASSERT_EQ(c.run(b), 0);
    const std::string prefix = "CSysPrediction_Bridge::Calc_freq_auto_tune() :Exception:";
    // Each row points at the stub's code to raise, so one loop covers the three library calls that
    // share this prefix.
    struct Row {
        int32_t* code;
        int32_t value;
        std::string text;
    } rows[] = {
        {&Stub::auto_tune_code, 3, "Call DLL freq_auto_tune() failed! result=3"},
        {&Stub::a_line_code, 7, "Call DLL speed_open_loop_mag_phs_A_line() failed! result=7"},
        {&Stub::all_code, 12, "Call DLL speed_open_loop_mag_phs() failed! result=12"},
    };
    for (const Row& r : rows) {
        // Codes from the previous row are cleared first. Otherwise freq_auto_tune would still
        // return 3 and the two later calls would not be reached.
        Stub::auto_tune_code = Stub::a_line_code = Stub::all_code = 0;
        *r.code = r.value;
        EXPECT_EQ(b.Calc_freq_auto_tune(), r.value);
        EXPECT_EQ(b.strErrMsg, prefix + r.text);
    }
}

TEST(PredictionBridge, CurveCopiesStayWithinBothSides)
{
    testsupport::Recording_Ui ui;
    CSysPrediction_Bridge b;
    Stub::install(b);
    b.Set_Capture_Lengths(64, 16);
    Captures c(64, 16);
    ASSERT_EQ(c.run(b), 0);
    // The value 7 marks untouched places, as the stub writes no 7 at the points checked below.
    std::vector<double> mag(20, 7), phs(20, 7);
    // Row 4 has 16 points but the buffer is declared as 10 long, so the copy ends at index 9 with
    // 10 * 4 + 9 = 49.
    b.GetPredictionMagPhs(4, mag.data(), phs.data(), 10);
    EXPECT_EQ(mag[9], 49);
    EXPECT_EQ(mag[10], 7);   // the destination's size limits the copy
    EXPECT_EQ(phs[0], -4);
    // Rows outside 0 to 4 copy nothing and raise no message; index 12 still holds its marker after
    // both calls.
    b.GetPredictionMagPhs(7, mag.data(), phs.data(), 20);
    b.GetPredictionMagPhs(-1, mag.data(), phs.data(), 20);
    EXPECT_EQ(mag[12], 7);
    // Here the source is the shorter side: 16 points go into a buffer of 20, and index 16 stays as
    // it was.
    b.GetOpenLoopMagPhs(mag.data(), phs.data(), 20);
    EXPECT_EQ(mag[15], -15);
    EXPECT_EQ(mag[16], 7);
    EXPECT_TRUE(ui.messages.empty());

    // With the curves gone even row 0 cannot be served. Unlike a bad row number, this is shown to
    // the user as a message.
    b.pPredictMag.clear();
    b.nPredictRows = 0;
    b.GetPredictionMagPhs(0, mag.data(), phs.data(), 20);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "CSysPrediction_Bridge::GetPredictionMagPhs() Exception!");
}

// Reads a little-endian value at any byte offset, aligned or not. The cast to uint8_t keeps bytes
// of 0x80 and above from being sign-extended. The four bytes must lie inside the string, and
// callers mask with 0xFFFF for a 16-bit field.
uint32_t u32_at(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}
// Overwrites four bytes in place, low byte first, as the counterpart of u32_at. It does not
// lengthen the string.
void put_u32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

// Brings a bridge to the state after a successful run with 16 grid points. The captures die on
// return, so later saves depend on the bridge's own arrays. nResult is set by hand because it
// decides between the long and the short file form.
void calculated(CSysPrediction_Bridge& b)
{
    Stub::install(b);
    b.Set_Capture_Lengths(64, 16);
    Captures c(64, 16);
    ASSERT_EQ(c.run(b), 0);
    b.nResult = 0;
}

// Fills a line with n1 normal and n2 low-round points. Zero is allowed for n2 and gives an empty
// low round with bFreqLow off.
void line_of(BODE_DS& line, int n1, int n2)
{
    line.devInf.Set_Dev_ID_By_Code(0x30007, 5);
    line.devInf.nVer = 1234;
    line.nP232 = 32, line.nP2103 = 103, line.nH107 = 107, line.nCatchPoints = n1;
    // Twenty letters are more than the file keeps, which the read-back test uses to find the cut
    // after 16.
    std::strcpy(line.barcode, "ABCDEFGHIJKLMNOPQRST");
    line.normalFreqData.CreateDataArray(n1);
    // The half in raw_px shows whether the file stores fractions: 7.5 comes back as 7.
    for (int i = 0; i < n1; ++i) line.normalFreqData.raw_px[i] = i + 0.5, line.normalFreqData.raw_py[i] = -i;
    line.lowFreqData.CreateDataArray(n2);
    line.bFreqLow = n2 > 0;
}

TEST(OneTouchFile, LayoutWithAndWithoutTheProposal)
{
    testsupport::Temp_Dir dir;
    CSysPrediction_Bridge b;
    calculated(b);
    BODE_DS line;
    line_of(line, 1000, 0);
    ASSERT_TRUE(b.Save_OneTouch_File((dir / "a.onetouch").string(), line)) << b.strErrMsg;
    const std::string full = read_bytes(dir / "a.onetouch");
    EXPECT_EQ(u32_at(full, 0) & 0xFFFF, 0x8A30u);
    // The section table starts at 144 with 16 bytes per entry and the file offset at byte 2 of an
    // entry. Ten entries end at 144 + 160 = 304, where section 1 begins.
    EXPECT_EQ(u32_at(full, 128 + 6) & 0xFFFF, 10u);
    EXPECT_EQ(u32_at(full, 144 + 16 + 2), 304u);        // section 1
    // Entry numbers and section numbers differ: entry 4 describes section 7, entry 5 section 8 and
    // entry 9 section 12.
    const uint32_t s7 = u32_at(full, 144 + 16 * 4 + 2), s8 = u32_at(full, 144 + 16 * 5 + 2);
    // 48 bytes of header and 1000 points of 8 bytes.
    EXPECT_EQ(s8 - s7, 8048u);
    EXPECT_EQ(u32_at(full, s7 + 2), 8048u);
    EXPECT_EQ(u32_at(full, s8 + 2), 48u);                // an empty round still has its section
    const uint32_t s12 = u32_at(full, 144 + 16 * 9 + 2);
    EXPECT_EQ(u32_at(full, s12 + 2), 10u * (128 + 16) + 16);   // the over-counting size field
    // The real end of the file: after 16 bytes come two blocks, each with 5 * 16 doubles and 16
    // more bytes, 1328 in all, while the size field checked above says 1456.
    EXPECT_EQ(full.size(), s12 + 16 + 2u * (5 * 16 * 8 + 16));
    EXPECT_EQ(full.substr(48, 10), "Version :V");

    // A nonzero result leaves out the proposal sections. Seven entries remain, the table ends at
    // 144 + 112 = 256, and the code itself is kept at offset 24.
    b.nResult = 23;
    ASSERT_TRUE(b.Save_OneTouch_File((dir / "b.onetouch").string(), line));
    const std::string short_form = read_bytes(dir / "b.onetouch");
    EXPECT_EQ(u32_at(short_form, 128 + 6) & 0xFFFF, 7u);
    EXPECT_EQ(u32_at(short_form, 144 + 16 + 2), 256u);
    EXPECT_EQ(u32_at(short_form, 24), 23u);
}

TEST(OneTouchFile, ReadBackIntoALineAndABridge)
{
    testsupport::Temp_Dir dir;
    CSysPrediction_Bridge b;
    calculated(b);
    BODE_DS line;
    line_of(line, 100, 20);
    ASSERT_TRUE(b.Save_OneTouch_File((dir / "a.onetouch").string(), line));

    CSysPrediction_Bridge r;
    // These three fields get values of their own first, so that the checks below can tell fields
    // left alone by the read from fields restored by it.
    r.stCalPara.estimate_mode = 2;
    r.stParas.para[1].P2_90 = 77;
    r.nResult = -1;
    BODE_DS back;
    // Filler shows how many barcode characters the read replaces; the last byte keeps its earlier
    // value.
    std::memset(back.barcode, 'z', sizeof back.barcode - 1);
    ASSERT_TRUE(r.Open_OneTouch_File((dir / "a.onetouch").string(), back)) << r.strErrMsg;
    EXPECT_TRUE(back.bReady);
    EXPECT_EQ(back.devInf.Get_Dev01_Code(), 0x30007);
    EXPECT_EQ(back.devInf.nVer, 0);   // firmware versions are not restored
    EXPECT_EQ(std::string(back.barcode, 20), "ABCDEFGHIJKLMNOPzzzz");
    EXPECT_EQ(back.nP2103, 103);
    EXPECT_EQ(back.nP232, 32);
    ASSERT_EQ(back.normalFreqData.nSize, 100);
    EXPECT_EQ(back.normalFreqData.raw_px[7], 7);
    // Opening also fills the working array from the raw samples, so the line can be used without a
    // further step.
    EXPECT_EQ(back.px_re[7], 7);
    EXPECT_EQ(back.lowFreqData.nSize, 20);
    EXPECT_EQ(r.nDllInfo, 0x1031);
    EXPECT_EQ(r.stCalPara.inertia_ratio_estimate, 55);
    EXPECT_EQ(r.stCalPara.inertia_fit_quality, 0.97);
    EXPECT_EQ(r.stCalPara.estimate_mode, 2);
    EXPECT_EQ(r.stParas.para[3].P2_00, 103);
    EXPECT_EQ(r.stParas.para[1].P2_90, 77);
    EXPECT_EQ(r.nResult, -1);
    EXPECT_EQ(r.pOpenLoopMag, b.pOpenLoopMag);
    EXPECT_EQ(r.pPredictPhs, b.pPredictPhs);
    EXPECT_EQ(r.Bode_Frequency(), nullptr);   // no grid in the file
}

TEST(OneTouchFile, RefusalsLeaveTheirTexts)
{
    testsupport::Temp_Dir dir;
    CSysPrediction_Bridge b;
    calculated(b);
    BODE_DS line;
    line_of(line, 64, 8);
    ASSERT_TRUE(b.Save_OneTouch_File((dir / "a.onetouch").string(), line));
    const std::string good = read_bytes(dir / "a.onetouch");
    // Offsets are taken from the good file's own table, so the edits below hit the intended fields
    // even if a section before them changes its size.
    const uint32_t s2 = u32_at(good, 144 + 16 * 2 + 2), s9 = u32_at(good, 144 + 16 * 6 + 2),
                   s10 = u32_at(good, 144 + 16 * 7 + 2);
    // One damaged file per row. A null text means that some message is required but its wording is
    // not fixed.
    struct Row {
        const char* name;
        std::function<void(std::string&)> edit;
        const char* text;
    } rows[] = {
        {"version 0x1001", [](std::string& f) { f[2] = 0x01; }, "Can't Read this file in this software version"},
        {"other code", [](std::string& f) { f[0] = 0x31; }, "Unmatch File type"},
        {"table of 11", [](std::string& f) { f[128 + 6] = 11; }, "Read One Touch File Failed! \nRead Sec0 : Sec. No. error !"},
        {"set index 7", [s10](std::string& f) { put_u32(f, s10 + 16, 7); }, "Read One Touch File Failed! \nRead Sec10 : Data 1 error !"},
        {"set count 6", [s9](std::string& f) { put_u32(f, s9 + 72, 6); }, "Read One Touch File Failed! \nRead Sec9 : Data 13 error !"},
        {"huge N1", [s2](std::string& f) { put_u32(f, s2 + 52, 0x10000000); }, "Read One Touch File Failed! \nRead Sec2 : nCatchPoints error !"},
        {"negative N2", [s2](std::string& f) { put_u32(f, s2 + 56, 0xFFFFFFFF); }, "Read One Touch File Failed! \nRead Sec2 : nCatchPoints error !"},
        {"huge bode_length", [s9](std::string& f) { put_u32(f, s9 + 20, 0x10000000); }, "Read One Touch File Failed! \nSeek fp of Sec11 data 2  Error !"},
        {"truncated", [](std::string& f) { f.resize(f.size() - 9); }, nullptr},
    };
    // Forty more cases: the file is cut at four depths into each of the ten table entries'
    // sections.
    std::vector<Row> cuts;
    for (int k = 0; k < 10; ++k) {
        const uint32_t at = u32_at(good, 144 + 16 * k + 2);
        // The cut is limited to one byte less than the full size, because resize beyond the end
        // would lengthen the file instead. The lambda copies its values since both are gone when
        // it is called.
        for (uint32_t into : {0u, 1u, 20u, 60u})
            cuts.push_back({"cut in a section", [at, into](std::string& f) { f.resize(std::min<size_t>(f.size() - 1, at + into)); },
                            nullptr});
    }
    std::vector<Row> all(std::begin(rows), std::end(rows));
    all.insert(all.end(), cuts.begin(), cuts.end());
    for (const Row& r : all) {
        std::string f = good;
        r.edit(f);
        write_bytes(dir / "x.onetouch", f);
        CSysPrediction_Bridge rb;
        // Marker values in the bridge and the line, to see whether a refused file has touched
        // them.
        rb.stCalPara.bode_length = 3;
        BODE_DS into;
        into.nRatedCurrent = 99;
        EXPECT_FALSE(rb.Open_OneTouch_File((dir / "x.onetouch").string(), into)) << r.name;
        if (r.text) {
            EXPECT_EQ(rb.strErrMsg, r.text) << r.name;
        }
        EXPECT_FALSE(rb.strErrMsg.empty()) << r.name;
        // The shared last-error text must match, as other code may show that one instead of the
        // bridge's.
        EXPECT_EQ(ErrMsg::Last_Err_Text.get_own(), rb.strErrMsg) << r.name;
        EXPECT_FALSE(into.bReady) << r.name;
        // Counts read from a damaged file must not lead to arrays larger than the file could fill,
        // at 8 bytes per point.
        EXPECT_LE(int64_t(into.nSize) * 8, int64_t(f.size())) << r.name;
        EXPECT_LE(rb.pPredictMag.size() * 8, f.size()) << r.name;
        // The version is tested before anything is stored, so the markers survive.
        if (std::string(r.name) == "version 0x1001") {
            EXPECT_EQ(into.nRatedCurrent, 99);
            EXPECT_EQ(rb.stCalPara.bode_length, 3);
        }
    }
}

TEST(OneTouchFile, MissingCurvesAndFailedWritesLeaveNoFile)
{
    testsupport::Temp_Dir dir;
    CSysPrediction_Bridge b;
    b.nResult = 0;
    // A grid length without curves: the save must look at the arrays themselves and refuse before
    // it creates a file.
    b.stCalPara.bode_length = 16;
    BODE_DS line;
    line_of(line, 8, 0);
    EXPECT_FALSE(b.Save_OneTouch_File((dir / "a.onetouch").string(), line));
    EXPECT_EQ(b.strErrMsg, "Write One Touch File Failed! \nNo prediction curves!");
    EXPECT_EQ(ErrMsg::Last_Err_Text.get_own(), b.strErrMsg);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.onetouch"));

    calculated(b);
    // The folder "no" does not exist. The save neither creates it nor leaves anything in its
    // parent.
    EXPECT_FALSE(b.Save_OneTouch_File((dir / "no" / "a.onetouch").string(), line));
    EXPECT_EQ(b.strErrMsg, "Write Parameter File Init Failed !");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace

namespace {

// A .onetouch file keeps no grid: rebuilt from the calculation record it is the very
// grid the real library made; a record of another drive kind or that disagrees with its
// own lengths gives no grid.
TEST(PredictionBridge, GridRebuiltFromTheRecordIsTheLibrarysOwn)
{
    for (const auto& [fs, high, low] : {std::tuple{16000, 8192, 2048}, std::tuple{20000, 65536, 16384}}) {
        SCOPED_TRACE(fs);
        CSysPrediction_Bridge b;
        // No stub is installed here, so the real library is called. Copying ih into sh just sets
        // the size; both are filled below.
        std::vector<double> ih(static_cast<size_t>(high)), sh(ih), il(static_cast<size_t>(low)), sl(il);
        for (int i = 0; i < high; ++i) ih[i] = 5e5 * std::sin(i * 0.37), sh[i] = 2e6 * std::cos(i * 0.11);
        for (int i = 0; i < low; ++i) il[i] = 5e5 * std::sin(i * 0.05), sl[i] = 2e6 * std::cos(i * 0.02);
        b.Set_Capture_Lengths(high, low);
        // The return code is not looked at; the checks on the grid's length and last frequency
        // decide whether the library did its work.
        b.Calc_Plant_And_Inertia({ih.data(), high}, {sh.data(), high}, 2097152, {il.data(), low}, {sl.data(), low},
                                 1e-4, 1.0, fs, 0, 1);
        const int n = b.Bode_Frequency_Length();
        ASSERT_GT(n, 10);
        ASSERT_GT(b.Bode_Frequency()[n - 1], 100.0) << "the library filled its grid";
        // Kept as a copy, because the rebuild replaces the array behind Bode_Frequency().
        const std::vector<double> made(b.Bode_Frequency(), b.Bode_Frequency() + n);
        ASSERT_TRUE(b.Rebuild_Bode_Frequency());
        ASSERT_EQ(b.Bode_Frequency_Length(), n);
        // Compared for exact equality, so the rebuild must follow the library's arithmetic and not
        // merely come close.
        for (int i = 0; i < n; ++i) ASSERT_EQ(b.Bode_Frequency()[i], made[size_t(i)]) << i;

        // A reference, so each change below alters the bridge's own record; keep is the copy that
        // restores it between cases.
        Cal_para& c = b.stCalPara;
        const Cal_para keep = c;
        c.drive_type = 3;
        EXPECT_FALSE(b.Rebuild_Bode_Frequency());
        EXPECT_EQ(b.Bode_Frequency_Length(), 0);
        c = keep;
        c.bode_length += 1;
        EXPECT_FALSE(b.Rebuild_Bode_Frequency());
        c = keep;
        c.low_bode_length += 1;
        EXPECT_FALSE(b.Rebuild_Bode_Frequency());
        c = keep;
        // A refusal does no lasting harm: with the record restored the grid can be built again.
        EXPECT_TRUE(b.Rebuild_Bode_Frequency());
    }
}

} // namespace
