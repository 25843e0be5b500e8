// The analysis file: the binary layout byte for byte, the reader's refusals of counts the
// file cannot hold, the crash-safe writes, the text export and the older text layout.
#include "analysis/BODE_DS.h"
#include "analysis/CSYS_DIST_FILE.h"
#include "analysis_test_util.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

using namespace analysis_test;
using testsupport::read_bytes;
using testsupport::write_bytes;

namespace {

// Builds the value from the highest byte down, so the bytes 07 00 03 00 give 0x30007. The cast to
// uint8_t is needed where char is signed: a byte such as 0xFF would otherwise widen to -1 and fill
// the upper bits. The index is not checked, so the caller must know that four bytes follow.
uint32_t u32_at(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}
// Low byte first, as in u32_at. The result is unsigned, so a stored -1 comes back as 65535.
uint16_t u16_at(const std::string& b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
// Overwrites four bytes in place, low byte first. The string keeps its length, so the section
// addresses in the table still fit after an edit.
void put_u32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
// The 16-bit form of put_u32. Passing 0xFFFF plants a count that reads as -1 in a signed 16-bit
// field.
void put_u16(std::string& b, size_t at, uint16_t v)
{
    b[at] = char(v), b[at + 1] = char(v >> 8);
}

// A ready line with rounds of n1 (and n2) raw samples and v vibration points.
void make_line(BODE_DS& line, int n1, int n2 = -1, int v = 0)
{
    // The code 0x30007 holds two numbers, 3 in the upper half and 7 in the lower. The text export
    // lists them as DEV0=3 and DEV1=7, with the second argument as DEV2=5.
    line.devInf.Set_Dev_ID_By_Code(0x30007, 5);
    line.nBodeType = 2, line.nRatedCurrent = 40, line.nCH1_idx = 0, line.nCH2_idx = 1, line.nPow = 15;
    line.nSampleFrq = 16000, line.nHzE = 2000;
    // The parameters differ from one another, so two fields swapped in the layout or in the reader
    // change a checked value instead of passing unnoticed.
    line.nP137 = 37, line.nP249 = 9, line.nP231 = 31, line.nP232 = 32, line.nH100 = 100, line.nH101 = 101;
    line.nH105 = 105, line.nH107 = 107, line.nPM00 = 2, line.nPM33 = 33, line.nPM49 = 49, line.nP2102 = 2102;
    line.timeText = "2026/12/19 10:00:00";
    // 19 characters, more than the 16 that the binary file keeps. The text export writes the full
    // string, so the two formats are checked against different lengths.
    std::strcpy(line.barcode, "BARCODE-12345678901");
    line.normalFreqData.CreateDataArray(n1);
    // The fractions tell truncation toward zero from the other roundings: 3.9 must become 3, where
    // rounding gives 4, and -0.7 must become 0, where floor gives -1.
    for (int i = 0; i < n1; ++i) {
        line.normalFreqData.raw_px[i] = i + 0.9;
        line.normalFreqData.raw_py[i] = -i - 0.7;
    }
    // A negative n2 means no low-frequency round. Zero would still set the flag, with an empty
    // round behind it.
    line.bFreqLow = n2 >= 0;
    if (n2 >= 0) {
        line.lowFreqData.CreateDataArray(n2);
        for (int i = 0; i < n2; ++i) line.lowFreqData.raw_px[i] = 1000 + i, line.lowFreqData.raw_py[i] = 2000 + i;
    }
    // Counts both rounds together: 32768 and 4096 samples give 36864. The max keeps the default n2
    // of -1 from taking one point off the total.
    line.nCatchPoints = n1 + std::max(n2, 0);
    line.InitDataArray(line.nCatchPoints);
    line.bReady = true;
    if (v > 0) {
        line.vibPoints.Set_Size(v);
        for (int k = 0; k < v; ++k) {
            // The first valleys lie at 100.9 and 200.9 with a height of -3.7, so the integers in
            // the file must be 100, 200 and -3.
            line.vibPoints.dValleyFrq[k] = 100 * (k + 1) + 0.9;
            line.vibPoints.dValleyMag[k] = -3.7;
            line.vibPoints.dPeakFrq[k] = 150 * (k + 1);
            line.vibPoints.dPeakMag[k] = 10.2;
        }
    }
}

// Saves the line and returns the bytes of the file. The checks are EXPECT because ASSERT cannot be
// used in a function that returns a value. With the default name, a later save into the same
// directory replaces a.dit, which is the file the read-back tests then open.
std::string saved(const BODE_DS& line, const testsupport::Temp_Dir& dir, const std::string& name = "a.dit")
{
    CSYS_DIST_FILE f;
    EXPECT_TRUE(f.Save_SysDisFileBinary_V1003((dir / name).string(), line)) << f.strErrMsg;
    EXPECT_EQ(f.strErrMsg, "");
    return read_bytes(dir / name);
}

TEST(DitBinary, LayoutOfTheDocumentedLines)
{
    testsupport::Temp_Dir dir;
    BODE_DS a;
    make_line(a, 32768);
    const std::string b = saved(a, dir);
    ASSERT_EQ(b.size(), 263056u);
    EXPECT_EQ(u16_at(b, 0), 0x6A31);
    // The version 0x1003 is the 4099 of the text export. The file code is not shared: 0x6A31 is
    // 27185 here, while the text layouts carry 27184 (0x6A30).
    EXPECT_EQ(u16_at(b, 2), 0x1003);
    EXPECT_EQ(u32_at(b, 6), 0x30007u);
    EXPECT_EQ(u16_at(b, 10), 5);
    EXPECT_EQ(u16_at(b, 12), 1);
    EXPECT_EQ(b.substr(16, 1), "V");
    EXPECT_EQ(u16_at(b, 128 + 6), 6);
    // The table starts 16 bytes into section 0 with 16 bytes per entry: a 16-bit section number,
    // then the 32-bit address. Six entries make section 0 take 16 + 6 × 16 = 112 bytes, which puts
    // section 1 at 240.
    const uint32_t addr[6] = {128, 240, 384, 528, 832, 263024};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(u16_at(b, 128 + 16 + 16 * i), i);
        EXPECT_EQ(u32_at(b, 128 + 16 + 16 * i + 2), addr[i]) << i;
        EXPECT_EQ(u16_at(b, addr[i]), i);
    }
    // Section 4 is a 16-byte head and two sample arrays with their padding: 16 + 2 × (131072 + 16)
    // = 262192. The padding is a full 16 bytes because 4 × 32768 already divides by 16. Adding the
    // 32 bytes of a section 5 without points gives the file size, 832 + 262192 + 32 = 263056.
    EXPECT_EQ(u32_at(b, 832 + 2), 262192u);
    EXPECT_EQ(u32_at(b, 528 + 2), 304u);
    EXPECT_EQ(u32_at(b, 240 + 16), 2u);       // BodeOpt
    EXPECT_EQ(u32_at(b, 240 + 40), 2u);       // BodeType
    EXPECT_EQ(u16_at(b, 240 + 46), 0);        // LowFreq
    // Cut to 16 characters, so the last three digits of the barcode are lost in this format.
    EXPECT_EQ(b.substr(384 + 32, 16), "BARCODE-12345678");
    EXPECT_EQ(u32_at(b, 384 + 52), 32768u);
    EXPECT_EQ(u32_at(b, 848 + 4 * 3), 3u);             // 3.9 truncated
    EXPECT_EQ(int32_t(u32_at(b, 848 + 131072 + 16)), 0);   // -0.7 truncated toward zero

    BODE_DS low;
    make_line(low, 32768, 4096, 3);
    const std::string c = saved(low, dir, "b.dit");
    // The low round adds its own two padded arrays after the normal ones: 262192 + 2 × (16384 +
    // 16) = 294992.
    EXPECT_EQ(u32_at(c, 832 + 2), 294992u);
    // Section 5 has no fixed place, since it follows the samples. Its address has to come from the
    // table.
    const uint32_t s5 = u32_at(c, 128 + 16 + 16 * 5 + 2);
    EXPECT_EQ(s5, 832u + 294992u);
    // A 32-byte head and 16 bytes for each vibration point: 32 + 3 × 16 = 80.
    EXPECT_EQ(u32_at(c, s5 + 2), 80u);
    EXPECT_EQ(c.size(), s5 + 80u);
    EXPECT_EQ(u16_at(c, 240 + 46), 1);
    EXPECT_EQ(u32_at(c, 384 + 56), 4096u);
    EXPECT_EQ(u32_at(c, s5 + 32), 100u);                   // FreqLow 100.9
    EXPECT_EQ(int32_t(u32_at(c, s5 + 36)), -3);            // dBLow -3.7
}

// Every sample is written as its own value truncated toward zero, clamped to the 32-bit
// range and NaN as 0, wherever it lies in a long round (around the writer's pieces of
// 4096 samples too); the open gives the same integers back.
TEST(DitBinary, EverySampleOfALongRoundIsWrittenTruncated)
{
    // Three full pieces and a short one of 5 samples, 12293 in total, so both the change from
    // piece to piece and the incomplete tail are covered.
    const int n = 3 * 4096 + 5;
    const std::pair<int, double> special[] = {
        {0, std::nan("")}, {1, 3e9}, {2, -3e9}, {3, -2.9}, {4095, -1.5}, {4096, 4096.99}, {4097, std::nan("")},
        {4098, HUGE_VAL}, {4099, -HUGE_VAL}, {8191, 2147483647.5}, {8192, -2147483648.0}, {n - 1, -7.99}};
    testsupport::Temp_Dir dir;
    BODE_DS a;
    make_line(a, n);
    // The order of the tests matters. NaN fails every ordered comparison and would reach the cast,
    // and casting NaN or a value outside the 32-bit range is undefined behaviour. So 3e9 gives
    // INT32_MAX, -3e9 gives INT32_MIN, and only values that fit are truncated.
    auto expected = [](double v) { return std::isnan(v) ? 0 : v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : int32_t(v); };
    std::vector<int32_t> px(n), py(n);
    for (int i = 0; i < n; ++i) {
        a.normalFreqData.raw_py[i] = -i * 1.5 - 0.25;
        px[size_t(i)] = expected(a.normalFreqData.raw_px[i]), py[size_t(i)] = expected(a.normalFreqData.raw_py[i]);
    }
    // Runs after the plain fill so that the special values and their expectations replace the
    // ordinary ones. The second array gets them mirrored and negated: index 8192 lands at 4100,
    // where -2147483648 turns into 2147483648 and must clamp to INT32_MAX.
    for (auto [i, v] : special) {
        a.normalFreqData.raw_px[i] = v, a.normalFreqData.raw_py[n - 1 - i] = -v;
        px[size_t(i)] = expected(v), py[size_t(n - 1 - i)] = expected(-v);
    }
    const std::string b = saved(a, dir);
    // Finds the second array behind the padding of the first. Here 4 × 12293 = 49172 leaves 4 over
    // a multiple of 16, so 12 bytes of padding follow and the array starts at 848 + 49172 + 12 =
    // 50032.
    const size_t py_at = 848 + 4 * size_t(n) + size_t(16 - (4 * n) % 16);
    // Must stop the test on a short file, because u32_at does not check its index in the loop
    // below.
    ASSERT_GE(b.size(), py_at + 4 * size_t(n));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(int32_t(u32_at(b, 848 + 4 * size_t(i))), px[size_t(i)]) << "px " << i;
        ASSERT_EQ(int32_t(u32_at(b, py_at + 4 * size_t(i))), py[size_t(i)]) << "py " << i;
    }
    CSYS_DIST_FILE f;
    BODE_DS back;
    ASSERT_TRUE(f.Open_SysDisFileBinary_V1003_Temp((dir / "a.dit").string(), back)) << f.strErrMsg;
    ASSERT_EQ(back.normalFreqData.nSize, n);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(back.normalFreqData.raw_px[i], px[size_t(i)]) << i;
        ASSERT_EQ(back.normalFreqData.raw_py[i], py[size_t(i)]) << i;
    }
}

// Long rounds opened one after another, each into a fresh line once the one before is
// released, so that the later ones get arrays of the same sizes the earlier ones gave
// back: every sample array holds its own file's samples, the line's arrays are zero
// beyond the normal round's points, and the arrays the open does not fill are zero.
TEST(DitBinary, LongRoundsOpenedOneAfterAnotherHoldOnlyTheirOwnSamples)
{
    // The base shifts the samples of each file, so a value left over from an earlier file cannot
    // pass for the right one. The second row splits the same 40000 points into 30000 and 10000,
    // which keeps the line length while the round lengths change.
    struct Row {
        const char* name;
        int n1, n2;   // n2 -1: no low-frequency round
        double base;
    } rows[] = {
        {"a normal round filling the line", 40000, -1, 5},
        {"a shorter normal round and a low round, the same line length", 30000, 10000, -70000},
        {"the first file's sizes again", 40000, -1, 123456},
        {"both rounds long", 40000, 40000, 9},
    };
    testsupport::Temp_Dir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        {
            // The inner block destroys the saved line before the open, so its arrays are back with
            // the allocator when the new line asks for its own.
            BODE_DS a;
            make_line(a, r.n1, r.n2);
            for (int i = 0; i < r.n1; ++i)
                a.normalFreqData.raw_px[i] = r.base + 3 * i, a.normalFreqData.raw_py[i] = -r.base - 7 * i;
            for (int i = 0; i < r.n2; ++i) a.lowFreqData.raw_px[i] = r.base * 2 + i, a.lowFreqData.raw_py[i] = -i;
            saved(a, dir);
        }
        BODE_DS b;
        CSYS_DIST_FILE f;
        ASSERT_TRUE(f.Open_SysDisFileBinary_V1003_Temp((dir / "a.dit").string(), b)) << f.strErrMsg;
        const int points = r.n1 + std::max(r.n2, 0);
        ASSERT_EQ(b.nSize, points);
        ASSERT_EQ(b.normalFreqData.nSize, r.n1);
        // Mismatches are counted and checked once, so a bad array gives one failure instead of
        // tens of thousands of messages.
        int wrong = 0;
        for (int i = 0; i < r.n1; ++i) {
            const double x = r.base + 3 * i, y = -r.base - 7 * i;
            const SysDistData& hi = b.normalFreqData;
            // The samples are whole numbers, so truncation leaves them unchanged and exact
            // comparison is right. The open puts each one in three places: the round's raw array,
            // the round's real part and the line's real part.
            wrong += hi.px_re[i] != x || hi.raw_px[i] != x || b.px_re[i] != x;
            wrong += hi.py_re[i] != y || hi.raw_py[i] != y || b.py_re[i] != y;
            wrong += hi.px_im[i] != 0 || hi.sys_mag[i] != 0 || hi.fx_re[i] != 0;
        }
        for (int i = 0; i < points; ++i) {
            // The low round is not appended to the line's arrays. With 30000 and 10000 samples the
            // line has 40000 points, and the last 10000 stay zero.
            wrong += i >= r.n1 && (b.px_re[i] != 0 || b.py_re[i] != 0);
            wrong += b.px_im[i] != 0 || b.raw_px[i] != 0 || b.sys_mag[i] != 0 || b.sys_frq[i] != 0;
        }
        EXPECT_EQ(wrong, 0);
        if (r.n2 >= 0) {
            const SysDistData& lo = b.lowFreqData;
            ASSERT_EQ(lo.nSize, r.n2);
            int low_wrong = 0;
            for (int i = 0; i < r.n2; ++i) {
                low_wrong += lo.px_re[i] != r.base * 2 + i || lo.raw_px[i] != r.base * 2 + i;
                low_wrong += lo.py_re[i] != -i || lo.raw_py[i] != -i || lo.sys_phs[i] != 0;
            }
            EXPECT_EQ(low_wrong, 0);
        }
    }
}

TEST(DitBinary, PaddingNeverZero)
{
    // Each length is 16 + 2 × (4 × n1 + padding), with padding from 1 to 16 bytes. 4000 bytes take
    // 16, 4004 take 12 and 4012 take 4, so the first three rows all come to 8048. An empty round
    // still has its two paddings: 16 + 2 × 16 = 48.
    const std::pair<int, uint32_t> rows[] = {{1000, 48 + 2 * (4000 + 16) - 32}, {1001, 16 + 2 * (4004 + 12)},
                                             {1003, 16 + 2 * (4012 + 4)},      {0, 48}};
    testsupport::Temp_Dir dir;
    for (auto [n1, len] : rows) {
        BODE_DS line;
        make_line(line, n1);
        const std::string b = saved(line, dir);
        EXPECT_EQ(u32_at(b, 832 + 2), len) << n1;
        EXPECT_EQ(b.size(), 832 + len + 32) << n1;
    }
}

TEST(DitBinary, ReadBackTruncatedValuesAndTheSnapshot)
{
    testsupport::Temp_Dir dir;
    BODE_DS a;
    make_line(a, 100, 40, 2);
    saved(a, dir);
    BODE_DS b;
    // Set beforehand to show what the open leaves alone. The saved line had nHzE 2000, yet 777
    // must survive, as must the line number.
    b.nLineID = 3;
    b.nHzE = 777;
    CSYS_DIST_FILE f;
    ASSERT_TRUE(f.Open_SysDisFileBinary_V1003_Temp((dir / "a.dit").string(), b)) << f.strErrMsg;
    EXPECT_TRUE(b.bReady);
    EXPECT_EQ(b.nLineID, 3);
    EXPECT_EQ(b.nHzE, 777);
    EXPECT_EQ(b.devInf.Get_Dev01_Code(), 0x30007);
    EXPECT_EQ(std::string(b.barcode), "BARCODE-12345678");
    EXPECT_EQ(b.timeText, "2026/12/19 10:00:00");
    EXPECT_EQ(b.nCatchPoints, 140);
    EXPECT_TRUE(b.bFreqLow);
    EXPECT_EQ(b.nP2102, 2102);
    EXPECT_EQ(b.nPM49, 49);
    EXPECT_EQ(b.ParNo, 33);
    ASSERT_EQ(b.normalFreqData.nSize, 100);
    EXPECT_EQ(b.normalFreqData.raw_px[12], 12);
    EXPECT_EQ(b.normalFreqData.py_re[12], -12);
    EXPECT_EQ(b.px_re[12], 12);
    EXPECT_EQ(b.px_re[120], 0);   // beyond N1 the line's arrays are zero
    ASSERT_EQ(b.lowFreqData.nSize, 40);
    EXPECT_EQ(b.lowFreqData.raw_py[39], 2039);
    ASSERT_EQ(b.vibPoints.nCount, 2);
    EXPECT_EQ(b.vibPoints.dValleyFrq[1], 200);
    EXPECT_EQ(b.vibPoints.dValleyMag[1], -3);
}

TEST(DitBinary, MissingPm33AndOtherLowFreqValues)
{
    testsupport::Temp_Dir dir;
    BODE_DS a;
    make_line(a, 16, 8);
    std::string b = saved(a, dir);
    // The PM-33 record (number 32) becomes one of an unknown group; LowFreq becomes 2.
    put_u16(b, 528 + 32 + 8 * 31, 11);
    // Only the flag changes. The file still states 8 low samples and still contains them.
    put_u16(b, 240 + 46, 2);
    write_bytes(dir / "m.dit", b);
    BODE_DS r;
    // Three points serve as a marker: if the open touched the low round although the flag is not
    // 1, the size would no longer be 3.
    r.lowFreqData.CreateDataArray(3);
    CSYS_DIST_FILE f;
    ASSERT_TRUE(f.Open_SysDisFileBinary_V1003_Temp((dir / "m.dit").string(), r)) << f.strErrMsg;
    EXPECT_EQ(r.nPM33, 107);
    EXPECT_FALSE(r.bFreqLow);
    EXPECT_EQ(r.lowFreqData.nSize, 3);
    EXPECT_EQ(r.normalFreqData.nSize, 16);
}

// What a refused read leaves: false, the field's text, no readiness and no points.
void expect_refused(const std::string& bytes, const std::string& text, const char* name)
{
    testsupport::Temp_Dir dir;
    write_bytes(dir / "x.dit", bytes);
    BODE_DS line;
    // Gives the line two points before the open, so the check for emptiness proves that a refused
    // read clears them.
    line.vibPoints.Set_Size(2);
    CSYS_DIST_FILE f;
    EXPECT_FALSE(f.Open_SysDisFileBinary_V1003_Temp((dir / "x.dit").string(), line)) << name;
    EXPECT_EQ(f.strErrMsg, text) << name;
    EXPECT_FALSE(line.bReady) << name;
    EXPECT_TRUE(line.vibPoints.Is_Empty()) << name;
    // Bounds what a false count can make the reader allocate: no more 4-byte samples than the file
    // has bytes for. The product is taken in 64 bits because a size near 0x7FFFFFFF times 4
    // overflows an int.
    EXPECT_LE(int64_t(line.nSize) * 4, int64_t(bytes.size())) << name;
    EXPECT_LE(int64_t(line.normalFreqData.nSize) * 4, int64_t(bytes.size())) << name;
}

TEST(DitBinary, CountsTheFileCannotHoldAreRefused)
{
    testsupport::Temp_Dir dir;
    BODE_DS a;
    make_line(a, 64, 32, 2);
    const std::string good = saved(a, dir);
    const uint32_t s4 = u32_at(good, 128 + 16 + 16 * 4 + 2), s5 = u32_at(good, 128 + 16 + 16 * 5 + 2);
    struct Row {
        const char* name;
        std::function<void(std::string&)> edit;
        const char* text;
    } rows[] = {
        {"table of 11 entries", [](std::string& b) { put_u16(b, 134, 11); }, "Read Sec0 : Sec. No. error !"},
        {"negative table", [](std::string& b) { put_u16(b, 134, 0xFFFF); }, "Read Sec0 : Sec. No. error !"},
        {"address beyond the end", [](std::string& b) { put_u32(b, 144 + 16 * 3 + 2, 0x7FFFFFF0); },
         "Seek fp of Sec3 to Sec. begin addr. Error !"},
        {"section id differs", [](std::string& b) { put_u16(b, 240, 7); }, "Unknown Secetion ID!"},
        {"negative N1", [](std::string& b) { put_u32(b, 384 + 52, 0xFFFFFFFF); }, "Read Sec2 : nCatchPoints error !"},
        {"huge N1", [](std::string& b) { put_u32(b, 384 + 52, 0x10000000); }, "Read Sec2 : nCatchPoints error !"},
        {"huge N2", [](std::string& b) { put_u32(b, 384 + 56, 0x10000000); }, "Read Sec2 : nCatchPoints error !"},
        {"N1 above CatchPoints", [](std::string& b) { put_u32(b, 240 + 36, 10); }, "Read Sec2 : nCatchPoints error !"},
        {"huge CatchPoints", [](std::string& b) { put_u32(b, 240 + 36, 0x7FFFFFFF); }, "Read Sec1 : nCatchPoints error !"},
        {"negative ParNo", [](std::string& b) { put_u16(b, 528 + 16, 0x8000); }, "Read Sec3 : Data No error !"},
        {"huge ParNo", [](std::string& b) { put_u16(b, 528 + 16, 0x7FFF); }, "Read Sec3 : Data No error !"},
        {"huge V", [s5](std::string& b) { put_u16(b, s5 + 16, 0x7FFF); }, "Read Sec5: Size(Vibration Points) Error !"},
        {"negative V", [s5](std::string& b) { put_u16(b, s5 + 16, 0xFFFF); }, "Read Sec5: Size(Vibration Points) Error !"},
        {"section 4 missing", [](std::string& b) {
             // Leaves a table of five entries numbered 0, 1, 2, 3 and 5, by copying the entry of
             // section 5 over that of section 4. The copy has the same 16 bytes, so nothing behind
             // it moves.
             put_u16(b, 134, 5);
             b.replace(144 + 16 * 4, 16, b.substr(144 + 16 * 5, 16));
         }, "Read Sec4 : Data error !"},
        {"a text file", [](std::string& b) { b = std::string("[Header]\nFileCode=27184\nFileVer=4099\n") + std::string(200, 'x'); },
         "Unknown Secetion ID!"},
    };
    // Each row edits a fresh copy of the good file, so a refusal comes from that row's damage
    // alone.
    for (const Row& r : rows) {
        std::string b = good;
        r.edit(b);
        expect_refused(b, r.text, r.name);
    }
    // Cut anywhere up to the last byte: every read stays within the file and fails.
    const size_t cuts[] = {0, 1, 100, 130, 200, 300, 530, 600, s4 + 10, s4 + 300, s5 + 1, s5 + 40, good.size() - 1};
    for (size_t cut : cuts) {
        testsupport::Temp_Dir d;
        write_bytes(d / "x.dit", good.substr(0, cut));
        BODE_DS line;
        CSYS_DIST_FILE f;
        EXPECT_FALSE(f.Open_SysDisFileBinary_V1003_Temp((d / "x.dit").string(), line)) << cut;
        // The text depends on which section the cut hits, so only the presence of a message is
        // checked.
        EXPECT_FALSE(f.strErrMsg.empty()) << cut;
        EXPECT_FALSE(line.bReady) << cut;
    }
    BODE_DS none;
    CSYS_DIST_FILE f;
    EXPECT_FALSE(f.Open_SysDisFileBinary_V1003_Temp((dir / "missing.dit").string(), none));
    // An open of a missing file reports the same text as a save that cannot create its file.
    EXPECT_EQ(f.strErrMsg, "Write Parameter File Init Failed !");
}

TEST(DitBinary, FailedSavesLeaveNoNewFileAndTheOldOneIntact)
{
    testsupport::Temp_Dir dir;
    BODE_DS a;
    make_line(a, 64);
    CSYS_DIST_FILE f;
    EXPECT_FALSE(f.Save_SysDisFileBinary_V1003((dir / "no" / "such.dit").string(), a));
    EXPECT_EQ(f.strErrMsg, "Write Parameter File Init Failed !");
    // The save must not create the missing directory on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));

    const std::string old = saved(a, dir, "keep.dit");
    BODE_DS big;
    // One sample array alone takes 262144 bytes, well over the limit of 100000 set below.
    make_line(big, 65536);
    {
        testsupport::File_Size_Limit limit(100000);
        CSYS_DIST_FILE g;
        EXPECT_FALSE(g.Save_SysDisFileBinary_V1003((dir / "keep.dit").string(), big));
        // Sections 0 to 3 end at byte 832 and fit under the limit, so the binary save first fails
        // in the samples. The text save reports the same limit as a close error.
        EXPECT_EQ(g.strErrMsg, "Sec[4] Data write error !");
        CSYS_DIST_FILE t;
        EXPECT_FALSE(t.Save_SysDisFile_V1003((dir / "keep.dit").string(), big));
        EXPECT_EQ(t.strErrMsg, "File Close Error !");
    }
    EXPECT_EQ(read_bytes(dir / "keep.dit"), old);
    // Counts the directory entries: a single one means that neither failed save left a partial or
    // temporary file beside keep.dit.
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
    CSYS_DIST_FILE t;
    EXPECT_FALSE(t.Save_SysDisFile_V1003((dir / "no" / "such.txt").string(), a));
    EXPECT_EQ(t.strErrMsg, "Write Parameter File Init Failed !");
}

TEST(DitText, ExportListsTheSectionsAndPointLines)
{
    testsupport::Temp_Dir dir;
    BODE_DS a;
    make_line(a, 13, 5, 1);
    a.nLineID = 2;
    // make_line sized the line for both rounds, 18 points. Sizing it again to 13 sets the number
    // of point lines expected in the export, 0 to 12.
    a.InitDataArray(13);
    for (int i = 0; i < 13; ++i) {
        // The minus sign is applied to the integer i, so point 0 gets a plain 0. Negating a double
        // would give -0.0, which prints with a sign and would not match the expected text.
        a.px_re[i] = i, a.py_re[i] = -i, a.sys_frq[i] = i * 0.5, a.sys_mag[i] = -1.25, a.sys_phs[i] = 90;
    }
    a.vibPoints.dValleyFrq[0] = 1234.9;
    CSYS_DIST_FILE f;
    ASSERT_TRUE(f.Save_SysDisFile_V1003((dir / "a.txt").string(), a));
    const std::string text = read_bytes(dir / "a.txt");
    for (const char* s : {"[Header]\nFileCode=27184\nFileVer=4099\nBodeOpt=2\nDEV0=3\nDEV1=7\nDEV2=5\nSoftVer=Version :V",
                          "\n\n[Input]\nRatedCurrent=40\nBodeType=2\nAllowMoveMac=0\nCH1Idx=0\nCH2Idx=1\nsize power=15\n"
                          "FreqLow=1\nCatchPoints_1_2000Hz=13\nCatchPoints_1_100Hz=5\n\n[Gain]\nP1-37=37\n",
                          "H1-07=107\nPM-00=2\n\n[Inf]\nP2-31=31\nP2-32=32\nH1-00=100\nH1-01=101\nBarcode=BARCODE-12345678901\n"
                          "Sample Rate=16000\nTime=2026/12/19 10:00:00\nDataBad=0\n\n[Vibration_Points]\nSize=1\n"
                          "FreqLow_0=1234\ndBLow_0=-3\nFreqHigh_0=150\ndBHigh_0=10\n\n[BODE]\n"
                          "    Fields=,                  CH1 x,                  CH2 y,                   freq,"
                          "                     dB,                  phase,\n"
                          "0000000000=           0.0000000000,           0.0000000000,           0.0000000000,"
                          "          -1.2500000000,          90.0000000000,       \n",
                          "\n0000000012=          12.0000000000,         -12.0000000000,           6.0000000000,"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find("0000000013="), std::string::npos);
}

// Builds a text file with the irregular input a reader has to cope with: a lower-case section
// name, a hexadecimal file code, a value that is no integer, a key present in two sections, labels
// before the numbers and text behind the semicolon. The version is a parameter so that the same
// body serves for an accepted and a refused file.
std::string older_layout(int version, const std::string& extra = "")
{
    std::ostringstream o;
    o << "[header]\nFileCode=0x6A30\nFileVer=" << version << "\nDEV0=3\nDEV1=16\nDEV2=3\n\n"
      << "[Input]\nRatedCurrent=50\nCH1Idx=2\nCatchPoints=3\nFreqLow=1\n\n"
      << "[Gain]\nP2-31=5\nP1-37=x\nH1-07=1000\nP2-98=7\n\n"
      << "[Inf]\nP2-31=6\nBarcode=ABCDEFGHIJKLMNOPQRSTUVWXYZ\nSample Rate=8000\nTime=T1\nDataBad=3\n\n"
      << "[Data]\n0000000000=lbl=1.5,-20.25;\n0000000001=2.5,3;\n0000000002=x=-1,0.5;rest\n" << extra;
    return o.str();
}

TEST(DitText, OlderLayoutIsReadIntoTheLine)
{
    testsupport::Temp_Dir dir;
    write_bytes(dir / "o.dit", older_layout(4098));
    BODE_DS line;
    // These values are in the line before the open, which separates a field that is kept when its
    // key is missing from one that gets a default.
    line.ParNo = 12;
    line.nP298 = 44;
    line.nLineID = 1;
    CSYS_DIST_FILE f;
    ASSERT_TRUE(f.Open_SysDisFile_V1002((dir / "o.dit").string(), line)) << f.strErrMsg;
    EXPECT_TRUE(line.bReady);
    // DEV1 is the upper half and DEV2 the lower: 16 is 0x10, so 16 and 3 give 0x100003.
    EXPECT_EQ(line.devInf.Get_Dev12_Code(), 0x100003);
    EXPECT_EQ(line.nRatedCurrent, 50);
    EXPECT_EQ(line.nCH1_idx, 2);
    EXPECT_EQ(line.nPow, 12);        // missing: 12
    EXPECT_EQ(line.nBodeType, 1);    // missing: 1
    EXPECT_TRUE(line.bFreqLow);
    EXPECT_EQ(line.ParNo, 12);       // missing: kept
    EXPECT_EQ(line.nP231, 6);        // Inf wins over Gain
    EXPECT_EQ(line.nP137, 0);        // not an integer: the default
    EXPECT_EQ(line.nH107, 1000);
    EXPECT_EQ(line.nP298, 44);       // not a key of the older layout
    // 23 of the 26 letters are kept.
    EXPECT_EQ(std::string(line.barcode), "ABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_EQ(line.timeText, "T1");
    // The file has DataBad=3, so a value other than 1 also counts as set.
    EXPECT_TRUE(line.bDataBad);
    EXPECT_EQ(line.nLineID, 1);
    ASSERT_EQ(line.nSize, 3);
    // The line reads "lbl=1.5,-20.25;", so the label up to its second equals sign has to be
    // skipped.
    EXPECT_EQ(line.px_re[0], 1.5);
    EXPECT_EQ(line.py_re[0], -20.25);
    EXPECT_EQ(line.px_re[1], 2.5);
    EXPECT_EQ(line.py_re[1], 3);
    EXPECT_EQ(line.px_re[2], -1);
    EXPECT_EQ(line.py_im[2], 0);
}

TEST(DitText, OlderLayoutRefusals)
{
    struct Row {
        const char* name;
        std::string text;
        const char* error;   // nullptr: any conversion message
    } rows[] = {
        {"version 4097", older_layout(4097), "This is an old version format of file, it can't be open!"},
        {"no version", "[Header]\nFileCode=27184\n", "This is an old version format of file, it can't be open!"},
        {"other code", "[Header]\nFileCode=27185\nFileVer=4099\n", "Unknow file format!"},
        {"negative count", "[Header]\nFileCode=27184\nFileVer=4099\n[Input]\nCatchPoints=-1\n", "Read CatchPoints error !"},
        {"huge count", "[Header]\nFileCode=27184\nFileVer=4099\n[Input]\nCatchPoints=1000000\n", "Read CatchPoints error !"},
        {"semicolon for comma", "[Header]\nFileCode=27184\nFileVer=4099\n[Input]\nCatchPoints=1\n[Data]\n0000000000=1.5;2;\n"
                                + std::string(40, ' '), nullptr},
        {"missing point", "[Header]\nFileCode=27184\nFileVer=4099\n[Input]\nCatchPoints=2\n[Data]\n0000000000=1,2;\n", nullptr},
    };
    for (const Row& r : rows) {
        testsupport::Temp_Dir dir;
        write_bytes(dir / "o.dit", r.text);
        BODE_DS line;
        CSYS_DIST_FILE f;
        EXPECT_FALSE(f.Open_SysDisFile_V1002((dir / "o.dit").string(), line)) << r.name;
        // Rows without a text accept any message, but the check below still demands that there is
        // one.
        if (r.error) {
            EXPECT_EQ(f.strErrMsg, r.error) << r.name;
        }
        EXPECT_FALSE(f.strErrMsg.empty()) << r.name;
        EXPECT_FALSE(line.bReady) << r.name;
    }
    // The export itself passes the header checks and reads as zero points.
    testsupport::Temp_Dir dir;
    BODE_DS a;
    make_line(a, 4);
    CSYS_DIST_FILE f;
    ASSERT_TRUE(f.Save_SysDisFile_V1003((dir / "e.txt").string(), a));
    BODE_DS back;
    ASSERT_TRUE(f.Open_SysDisFile_V1002((dir / "e.txt").string(), back));
    // The export names its counts CatchPoints_1_2000Hz and CatchPoints_1_100Hz. The plain
    // CatchPoints key is absent, so the count reads as zero and no point line is looked for.
    EXPECT_EQ(back.nSize, 0);
    // The export wrote BodeType=2, yet the older reader sets 1.
    EXPECT_EQ(back.nBodeType, 1);
}

} // namespace
