// The ".cac" file of the capture/compare worker: a round trip of every setting, count and
// value, the version and code checks, the data array size's fallbacks, and files whose
// axis count, counts or sizes no worker should take, which leave the worker as it was.
#include "Motion/Capcmp_ds.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/IniFile.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Drives a CCAPCMP_WORKER through saving, opening and header reading of its file, using real files
// in a temporary directory. SetUp fills one worker with recognisable values; the tests then write
// a header and sections as text, open them with that worker, and compare its fields, the last
// error text and the messages the recording UI caught. An open either replaces the worker's
// settings and arrays or fails and leaves the sampled fields alone, so the refusal test can reuse
// one worker for its whole table of bad files.
class CapCmpFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These three numbers have to agree with the header that v1002 writes: DEV1=196612 is 3 *
        // 65536 + 4 and DEV2 is 2. With another ID, an open would add the device notice and the
        // tests that expect no messages would fail.
        dev.DevInf.Set_Dev_ID(3, 4, 2);
        ASSERT_TRUE(w.Init_CAPCMP(&dev, 6));
        // 77 differs from the P5-36=3 in the v1002 text, so a refused file that was partly loaded
        // shows up as a 3 here.
        w.Cap1Para[0][0] = 77;
        w.pDataArray = {1, 2, 3, 4, 5, 6};
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string p = (dir / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller opens it by the returned path.
        std::ofstream(p) << text;
        return p;
    }
    // A 0x1002 header of one axis and the given [ARYVALS] / counts.
    static std::string v1002(const std::string& header_tail, const std::string& rest)
    {
        // header_tail lands inside [Header], because [PARA_AXIS0] starts right after it. It must
        // therefore hold plain key lines such as AxisNo=1 and end with a newline; new sections
        // belong in rest.
        return "[Header]\nFileCode=26928\nFileVer=4098\nDEV1=196612\nDEV2=2\nAryInf=1\n" + header_tail +
               "[PARA_AXIS0]\nP5-36=3\nP5-10=4\n" + rest;
    }
    void expect_unchanged()
    {
        // These are the values from SetUp, so this helper holds only in a test that has not
        // changed them or opened a file successfully.
        EXPECT_EQ(w.Cap1Para[0][0], 77);
        EXPECT_EQ(w.pDataArray, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(w.nMain_DataArray_Size, 6);
        EXPECT_EQ(w.nAxis, 1);
    }

    testsupport::Temp_Dir dir;
    testsupport::Recording_Ui ui;
    DEVICE_MODULE dev;
    // Declared after dev, so it is destroyed first and the device outlives the worker that was
    // given its address.
    CCAPCMP_WORKER w;
};

TEST_F(CapCmpFile, RoundTripKeepsEverySettingCountAndValue)
{
    for (int k = 0; k < 4; ++k) {
        w.Cap1Para[0][k] = 11 + k;
        w.CmpPara[0][k] = -21 - k;
        w.Cap2Para[0][k] = 31 + k;
        w.MainPara[0][k] = 41 + k;
    }
    // Replaces the 41 from the loop with 6, the number of values in pDataArray.
    w.MainPara[0][0] = 6;
    w.Cap1P5_76[0] = 51;
    w.Cap2P5_111[0] = 52;
    w.EcamPara[0][0] = 53;
    w.EcamPara[0][1] = 54;
    w.bExistCAP2 = true;
    ASSERT_TRUE(w.InitCAP1Ary(0, 0));
    ASSERT_TRUE(w.InitCMP1Ary(0, 4));
    // Both ends of the 32-bit range go through the text file. The minimum is written as a
    // subtraction because 2147483648 does not fit an int literal. Four values match the count
    // given to InitCMP1Ary.
    w.pCmpArray[0] = {2147483647, -2147483647 - 1, 0, 9};
    w.pCap2Array[0] = {123};
    const std::string file = (dir / "a.cac").string();
    ASSERT_TRUE(w.Save_CAPCMP_File(file)) << ErrMsg::Last_Msg_Text.get();
    {
        // A count of 0 writes only its count key.
        platform::IniFile ini(file);
        EXPECT_EQ(ini.ReadSection("CAPVALS_AXIS0"), (std::vector<std::string>{"nCapDataArraySize"}));
        EXPECT_EQ(ini.ReadInteger("CAPVALS_AXIS0", "nCapDataArraySize", -1), 0);
    }

    CCAPCMP_WORKER r;
    // The second worker gets its device but no Init_CAPCMP call, so the settings, counts and array
    // sizes checked below have to come from the file.
    r.pDev = &dev;
    ASSERT_TRUE(r.Open_CAPCMP_File(file)) << ErrMsg::Last_Msg_Text.get();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.Cap1Para[0][k], w.Cap1Para[0][k]);
        EXPECT_EQ(r.CmpPara[0][k], w.CmpPara[0][k]);
        EXPECT_EQ(r.Cap2Para[0][k], w.Cap2Para[0][k]);
        EXPECT_EQ(r.MainPara[0][k], w.MainPara[0][k]);
    }
    EXPECT_EQ(r.Cap1P5_76[0], 51);
    EXPECT_EQ(r.Cap2P5_111[0], 52);
    EXPECT_EQ(r.EcamPara[0][1], 54);
    EXPECT_TRUE(r.bExistCAP2);
    EXPECT_TRUE(r.pCap1Array[0].empty());
    EXPECT_EQ(r.nCapDataArraySize[0], 0);
    EXPECT_EQ(r.pCmpArray[0], w.pCmpArray[0]);
    EXPECT_EQ(r.nCmpDataArraySize[0], 4);
    EXPECT_EQ(r.pDataArray, w.pDataArray);
    EXPECT_EQ(r.pCap2Array[0], (std::vector<int32_t>{0}));   // the second capture's values are not kept
    EXPECT_TRUE(ui.messages.empty());

    // A save onto something that is no file fails.
    EXPECT_FALSE(w.Save_CAPCMP_File(dir.path().string()));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Save File Failed!");
}

TEST_F(CapCmpFile, RefusedFilesLeaveTheWorkerAsItWas)
{
    struct Case {
        const char* name;
        std::string text;
        const char* error_start;
    } cases[] = {
        {"no file", "", "Open File Failed!"},
        {"another code", "[Header]\nFileCode=26672\nFileVer=4098\n", "Only Support CAP/CMP Files(*.cac)!"},
        {"version 0x1003", "[Header]\nFileCode=26928\nFileVer=4099\n", "CAPCMP File not support!"},
        {"17 axes", v1002("AxisNo=17\n", ""), "Open_CAPCMP_File_V1002 Faild! \nCAPCMP File not support! AxisNo 17"},
        {"0 axes", v1002("AxisNo=0\n", ""), "Open_CAPCMP_File_V1002 Faild! \nCAPCMP File not support! AxisNo 0"},
        {"negative capture count", v1002("AxisNo=1\n", "[CAPVALS_AXIS0]\nnCapDataArraySize=-1\n"),
         "Open_CAPCMP_File_V1002 Faild! \nCAPCMP File not support! nCapDataArraySize -1"},
        {"huge compare count", v1002("AxisNo=1\n", "[CMPVALS_AXIS0]\nnCmpDataArraySize=1048577\n"),
         "Open_CAPCMP_File_V1002 Faild! \nCAPCMP File not support! nCmpDataArraySize 1048577"},
        {"huge data array", v1002("AxisNo=1\n", "[ARYVALS]\nnMain_DataArray_Size=2000000000\n"),
         "Open_CAPCMP_File_V1002 Faild! \nCAPCMP File not support! The data array size"},
        {"negative fallback size", v1002("AxisNo=1\n", "[ARYVALS]\nnTotArySize=-5\n"),
         "Open_CAPCMP_File_V1002 Faild! \nCAPCMP File not support! The data array size -5"},
        {"0x1001 with a huge size", "[Header]\nFileCode=26928\nFileVer=4097\n[PARA]\nnNowArySize=99999999\n",
         "Open_CAPCMP_File_V1001 Faild! \nCAPCMP File not support! nNowArySize"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // An empty text means that nothing is written and the path names a missing file. The other
        // cases overwrite the same f.cac.
        const std::string p = k.text.empty() ? (dir / "missing.cac").string() : write("f.cac", k.text);
        EXPECT_FALSE(w.Open_CAPCMP_File(p));
        // rfind with position 0 can match only at the start, so this is a prefix test; the message
        // may go on with details such as a size.
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get().rfind(k.error_start, 0), 0u) << ErrMsg::Last_Msg_Text.get();
        expect_unchanged();
    }
    DEV_INF id;
    EXPECT_FALSE(w.Read_CAPCMP_File_DevInf(write("g.cac", "[Header]\nFileCode=1\n"), id));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Not Capture/Compare files!");
    // The ten refused opens and this refused header read together leave a single pane entry.
    EXPECT_EQ(ui.pane.size(), 1u);
}

TEST_F(CapCmpFile, DataArraySizeFallbacksAndAnotherModel)
{
    struct Case {
        const char* aryvals;
        size_t size;
    } cases[] = {{"[ARYVALS]\nnTotArySize=500\n7=-7\n", 500}, {"", 800}, {"[ARYVALS]\nnMain_DataArray_Size=3\n", 3}};
    for (const Case& k : cases) {
        ASSERT_TRUE(w.Open_CAPCMP_File(write("s.cac", v1002("AxisNo=1\n", k.aryvals)))) << ErrMsg::Last_Msg_Text.get();
        ASSERT_EQ(w.pDataArray.size(), k.size);
        EXPECT_EQ(w.nMain_DataArray_Size, int32_t(k.size));
        // Indexes without a key must read as 0. The worker is reused, so the -7 loaded at index 7
        // by the 500-value case must be gone when the 800-value case is checked.
        for (size_t i = 0; i < k.size; ++i) EXPECT_EQ(w.pDataArray[i], k.size == 500 && i == 7 ? -7 : 0) << i;
        EXPECT_EQ(w.Cap1Para[0][0], 3);
    }
    EXPECT_TRUE(ui.messages.empty());

    // Another model's file opens after the notice.
    const std::string other = "[Header]\nFileCode=26928\nFileVer=4098\nDEV1=196619\nDEV2=0\nAxisNo=1\n"
                              "[PARA_AXIS0]\nP5-56=9\n[ARYVALS]\nnMain_DataArray_Size=2\n0=5\n1=6\n";
    ASSERT_TRUE(w.Open_CAPCMP_File(write("o.cac", other))) << ErrMsg::Last_Msg_Text.get();
    // 196619 is 3 * 65536 + 11, against the 4 of the fixture's device. The difference gives one
    // notice and does not stop the load.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"The device ID are not the same!"}));
    EXPECT_EQ(w.CmpPara[0][0], 9);
    EXPECT_EQ(w.pDataArray, (std::vector<int32_t>{5, 6}));
    DEV_INF id;
    ASSERT_TRUE(w.Read_CAPCMP_File_DevInf((dir / "o.cac").string(), id));
    EXPECT_EQ(id.Get_Dev01_Code(), 0x3000B);
}

} // namespace
