// The ".cac" file against Python's configparser, written from the file's documented
// layout (tests/Motion/capcmp_reference.py): our writer's sections and keys in their order
// with their values, and the files Python writes (versions 0x1002 and 0x1001) read by ours.
#include "Motion/Capcmp_ds.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Saves a cam capture and compare file with our worker and has a Python script list it back, then
// has the script write files for our worker to open. The script answers on its standard output,
// one line for each section or key, and the first test compares that list in order with one built
// from the worker's own fields. The second test opens two files in turn with the same worker, so
// anything left over from the first shows after the second.
std::string script() { return std::string(VADOZ_SOURCE_DIR) + "/tests/Motion/capcmp_reference.py"; }

// A non-zero exit is recorded with EXPECT, because ASSERT needs a void function; the caller goes
// on with whatever output there was.
testsupport::Run_Result py(std::vector<std::string> args)
{
    args.insert(args.begin(), {"/usr/bin/python3", script()});
    auto r = testsupport::run_program(args);
    EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
    return r;
}

// The order is part of the test: the expected lines for each axis are built by walking this list
// from front to back.
const char* const kKeys[] = {"P5-36", "P5-37", "P5-38", "P5-39", "P5-76", "P5-56", "P5-57",
                             "P5-58", "P5-59", "ExistCAP2", "P5-107", "P5-108", "P5-109", "P5-110",
                             "P5-111", "P5-10", "P5-11", "P5-12", "P5-13", "P5-81", "P5-82"};

TEST(CapCmpFilePeer, OurFileReadByConfigparserKeyByKeyInOrder)
{
    testsupport::Temp_Dir dir;
    testsupport::Recording_Ui ui;
    DEVICE_MODULE dev;
    dev.DevInf.Set_Dev_ID(3, 6, 2);
    CCAPCMP_WORKER w;
    ASSERT_TRUE(w.Init_CAPCMP(&dev, 5)) << ErrMsg::Last_Msg_Text.get();
    w.nAxis = 2;   // two axes saved, the second with counts of its own
    ASSERT_TRUE(w.InitCAP1Ary(1, 0));
    ASSERT_TRUE(w.InitCMP1Ary(1, 3));
    w.bExistCAP2 = true;
    // Each field gets a number of its own, so a value written under a wrong key or axis shows up.
    // For axis 1 and k = 2 the four arrays hold 102, 112, 122 and 132.
    for (int a = 0; a < 2; ++a) {
        for (int k = 0; k < 4; ++k) {
            w.Cap1Para[a][k] = 100 * a + k;
            w.CmpPara[a][k] = 100 * a + 10 + k;
            w.Cap2Para[a][k] = 100 * a + 20 + k;
            w.MainPara[a][k] = 100 * a + 30 + k;
        }
        w.Cap1P5_76[a] = 100 * a + 40;
        w.Cap2P5_111[a] = 100 * a + 41;
        w.EcamPara[a][0] = 100 * a + 50;
        w.EcamPara[a][1] = 100 * a + 51;
    }
    // The lowest 32-bit value, written as a difference because 2147483648 does not fit an int.
    // With 2147483647 below, it checks both ends of the range.
    w.pCap1Array[0] = {-2147483647 - 1};
    w.pCmpArray[0] = {7};
    w.pCmpArray[1] = {8, 9, 2147483647};
    w.pDataArray = {5, 4, 3, 2, 1};
    const std::string file = (dir / "set.cac").string();
    ASSERT_TRUE(w.Save_CAPCMP_File(file)) << ErrMsg::Last_Msg_Text.get();

    // DEV1 packs the first two identity numbers: 3 * 65536 + 6 = 196614. The third stands alone in
    // DEV2.
    std::vector<std::string> want = {"S\tHeader",       "K\tFileCode\t26928", "K\tFileVer\t4098",
                                     "K\tDEV1\t196614", "K\tDEV2\t2",         "K\tAryInf\t1",
                                     "K\tAxisNo\t2"};
    const std::string out = py({"read", file}).out;
    std::istringstream in(out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Must hold before lines[7] is read: the seven lines of want are indexes 0 to 6, and the
    // eighth is the software version.
    ASSERT_GT(lines.size(), want.size());
    EXPECT_EQ(lines[7].rfind("K\tSoftVer\tVersion :V", 0) == 0 || lines[7] == "K\tSoftVer\tVer.UnKnown", true) << lines[7];
    // The version text is checked by its form only, so it is taken out to let the rest be compared
    // exactly.
    lines.erase(lines.begin() + 7);
    auto values = [&](int a, const char* key) -> int32_t {
        const std::string k = key;
        // Has to come before std::stoi, which would throw on this key because it has no number
        // after its third character.
        if (k == "ExistCAP2") return 1;
        const int i = std::stoi(k.substr(3));
        if (i >= 36 && i <= 39) return w.Cap1Para[a][i - 36];
        if (i == 76) return w.Cap1P5_76[a];
        if (i >= 56 && i <= 59) return w.CmpPara[a][i - 56];
        if (i >= 107 && i <= 110) return w.Cap2Para[a][i - 107];
        if (i == 111) return w.Cap2P5_111[a];
        if (i >= 10 && i <= 13) return w.MainPara[a][i - 10];
        // Only 81 and 82 get this far, giving indexes 0 and 1.
        return w.EcamPara[a][i - 81];
    };
    for (int a = 0; a < 2; ++a) {
        want.push_back("S\tPARA_AXIS" + std::to_string(a));
        for (const char* k : kKeys) want.push_back(std::string("K\t") + k + "\t" + std::to_string(values(a, k)));
        want.push_back("S\tCAPVALS_AXIS" + std::to_string(a));
        // Axis 1 has an empty capture array, so its section is expected to hold the size key with
        // 0 and no value lines.
        want.push_back("K\tnCapDataArraySize\t" + std::to_string(w.pCap1Array[a].size()));
        for (size_t i = 0; i < w.pCap1Array[a].size(); ++i)
            want.push_back("K\t" + std::to_string(i) + "\t" + std::to_string(w.pCap1Array[a][i]));
        want.push_back("S\tCMPVALS_AXIS" + std::to_string(a));
        want.push_back("K\tnCmpDataArraySize\t" + std::to_string(w.pCmpArray[a].size()));
        for (size_t i = 0; i < w.pCmpArray[a].size(); ++i)
            want.push_back("K\t" + std::to_string(i) + "\t" + std::to_string(w.pCmpArray[a][i]));
    }
    want.push_back("S\tARYVALS");
    want.push_back("K\tnMain_DataArray_Size\t5");
    for (int i = 0; i < 5; ++i) want.push_back("K\t" + std::to_string(i) + "\t" + std::to_string(5 - i));
    // Comparing whole lists also catches a missing, extra or misplaced line.
    EXPECT_EQ(lines, want);
}

TEST(CapCmpFilePeer, PythonWrittenFilesOfBothVersionsOpen)
{
    testsupport::Temp_Dir dir;
    testsupport::Recording_Ui ui;
    DEVICE_MODULE dev;
    dev.DevInf.Set_Dev_ID(3, 4, 2);
    const std::string f2 = (dir / "two.cac").string(), f1 = (dir / "one.cac").string();
    py({"write1002", f2, "3"});
    py({"write1001", f1});

    CCAPCMP_WORKER w;
    // The worker is not initialised here, so opening the file has to size the arrays itself.
    w.pDev = &dev;
    ASSERT_TRUE(w.Open_CAPCMP_File(f2)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_TRUE(ui.messages.empty());   // the same model: no notice
    EXPECT_EQ(w.nAxis, 3);
    EXPECT_TRUE(w.bExistCAP2);
    EXPECT_TRUE(w.bReady);
    // Values are 1000 * axis plus the key's place in kKeys: P5-59 is at index 8, so axis 2 expects
    // 2008. P5-10 differs and holds 30 on each axis.
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(w.Cap1Para[a][0], 1000 * a + 0);
        EXPECT_EQ(w.Cap1P5_76[a], 1000 * a + 4);
        EXPECT_EQ(w.CmpPara[a][3], 1000 * a + 8);
        EXPECT_EQ(w.Cap2P5_111[a], 1000 * a + 14);
        EXPECT_EQ(w.MainPara[a][0], 30);
        EXPECT_EQ(w.EcamPara[a][1], 1000 * a + 20);
        // Sizes differ by axis (3, 4, 5), and are asserted first because the loop indexes by them.
        ASSERT_EQ(w.pCap1Array[a].size(), size_t(3 + a));
        ASSERT_EQ(w.nCapDataArraySize[a], 3 + a);
        for (int i = 0; i < 3 + a; ++i) EXPECT_EQ(w.pCap1Array[a][size_t(i)], a * 10 + i - 7);
        ASSERT_EQ(w.pCmpArray[a].size(), size_t(2 + 2 * a));
        for (int i = 0; i < 2 + 2 * a; ++i) EXPECT_EQ(w.pCmpArray[a][size_t(i)], -(a * 100 + i));
    }
    ASSERT_EQ(w.pDataArray.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(w.pDataArray[size_t(i)], i * i - 2147483000);
    DEV_INF id;
    ASSERT_TRUE(w.Read_CAPCMP_File_DevInf(f2, id));
    EXPECT_TRUE(id.Is_Same_Model(dev.DevInf));

    // Kept before the second file is opened into the same worker, to show that this open leaves
    // the value alone.
    const int32_t cap2_p110 = w.Cap2Para[0][3];
    ASSERT_TRUE(w.Open_CAPCMP_File(f1)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(w.nAxis, 1);
    EXPECT_FALSE(w.bExistCAP2);
    EXPECT_EQ(w.Cap2Para[0][3], cap2_p110);   // the second capture stays as it was
    const int32_t cap1[4] = {4, 1, 2, 8193}, cmp[4] = {20, 3, 3, 6553617};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w.Cap1Para[0][k], cap1[k]);
        EXPECT_EQ(w.CmpPara[0][k], cmp[k]);
    }
    EXPECT_EQ(w.Cap1P5_76[0], 7);
    // On axis 0 the capture array shrinks from 3 to 2 values while the compare array grows from 2
    // to 3, so old sizes must not survive.
    EXPECT_EQ(w.pCap1Array[0], (std::vector<int32_t>{11, -12}));
    EXPECT_EQ(w.pCmpArray[0], (std::vector<int32_t>{21, 22, -23}));
    ASSERT_EQ(w.pDataArray.size(), 12u);
    EXPECT_EQ(w.pDataArray[11], 89);
    EXPECT_TRUE(ui.messages.empty());   // no identity is compared in this version
}

} // namespace
