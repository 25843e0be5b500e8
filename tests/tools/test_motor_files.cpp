// The motor libraries (rotary and linear folders with broken, empty and misplaced files),
// the motor parameter file .pmc (ours read by Python's ElementTree and xmllint, Python's
// read by ours, the refusal table), the snapshots read from and written to the simulated
// drive in process, and the motor parameter group's configuration pass.
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "tests/device/device_ds_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"
#include "tests/tools/tools_test_util.h"
#include "tools/motor/ModuleParaGroup.h"
#include "tools/motor/MotorProfile_PMC.h"
#include "tools/motor/Motor_Profile_Library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path library(const char* kind) { return platform::AppPaths::program_path(std::string("Data/MotorProfile/") + kind); }

std::string rotate_file(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<NorvikKVRMotorSpec><RotateMotor>" + body + "</RotateMotor></NorvikKVRMotorSpec>";
}

class Library : public ::testing::Test {
protected:
    void SetUp() override
    {
        tools_test::temp_root();
        fs::remove_all(platform::AppPaths::program_path("Data/MotorProfile"));
    }
    void TearDown() override { fs::remove_all(platform::AppPaths::program_path("Data/MotorProfile")); }
};

} // namespace

// ---------------- motor libraries ----------------
TEST_F(Library, RotaryFileItemsAndUnits)
{
    write_file(library("Rotate") / "ECM-A" / "m1.xml",
               rotate_file("<ModelName> ECM 400W </ModelName>"
                           "<ContinuousCurrent Unit=\" 1 \"> 2.5 </ContinuousCurrent>"
                           "<PeakCurrent/>"
                           "<RatedRPM Unit=\"1\">3000</RatedRPM>"
                           "<MaxRPM>fast</MaxRPM>"
                           "<TorqueConstant Unit=\"x\">0.64</TorqueConstant>"
                           "<ThermalResistance Unit=\"2\">10000</ThermalResistance>"
                           "<PitchHole>10</PitchHole><Unlisted>1</Unlisted>"));
    MotorProfileProviderFromXML provider;
    MotorProfileManager m(&provider);
    Rotate_Profile_List* list = m.Find_Rotate_Series("ecm-a");   // the case of the letters does not count
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    const RotateMotorProfile& p = *(*list)[0];
    EXPECT_EQ(p.ModelName, " ECM 400W ");   // taken unchanged
    struct Row {
        const char* name;
        const MP_PARA_ITEM& item;
        bool valid;
        double value;
        int32_t unit;
    };
    const Row rows[] = {
        {"ContinuousCurrent", p.ContinuousCurrent, true, 2.5, 1},
        {"PeakCurrent (empty)", p.PeakCurrent, false, 0.0, 0},
        {"RatedRPM (unit not read)", p.RatedRPM, true, 3000, -1},
        {"MaxRPM (no number)", p.MaxRPM, false, 0.0, -1},
        {"TorqueConstant (unit no integer)", p.TorqueConstant, true, 0.64, 0},
        {"RotorInertia (missing)", p.RotorInertia, false, 0.0, -1},
        {"ThermalResistance", p.ThermalResistance, true, 10000, 2},
        {"PitchHole", p.PitchHole, true, 10, -1},
        {"LLResistance (missing)", p.LLResistance, false, 0.0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.item.bValid, r.valid);
        if (r.valid) {
            EXPECT_DOUBLE_EQ(r.item.dValue, r.value);
        }
        EXPECT_EQ(r.item.nUnit, r.unit);
    }
    EXPECT_EQ(p.ContinuousCurrent.Get_Text(), "2.5");
    EXPECT_EQ(p.PeakCurrent.Get_Text(), "");
    EXPECT_EQ(m.Find_Rotate_Series("none"), nullptr);
}

// The quantities in any order, each from its first element; and files of one series read one
// after another, none taking a value from the file before it.
TEST_F(Library, ItemsInAnyOrderFromTheirFirstElementAndNothingCarriedOver)
{
    write_file(library("Rotate") / "S" / "a.xml",
               rotate_file("<L-LInductance Unit=\"3\">4.5</L-LInductance><PitchHole>8</PitchHole>"
                           "<ModelName>A</ModelName><MaxRPM>6000</MaxRPM><MaxRPM>1</MaxRPM>"
                           "<ContinuousCurrent Unit=\"2\">1.5</ContinuousCurrent>"
                           "<ContinuousCurrent Unit=\"1\">9</ContinuousCurrent>"));
    write_file(library("Rotate") / "S" / "b.xml", rotate_file("<ModelName>B</ModelName><RatedRPM>2000</RatedRPM>"));
    MotorProfileProviderFromXML provider;
    MotorProfileManager m(&provider);
    Rotate_Profile_List* list = m.Find_Rotate_Series("S");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    for (const auto& p : *list) {
        SCOPED_TRACE(p->ModelName);
        if (p->ModelName == "A") {
            EXPECT_DOUBLE_EQ(p->LLInductance.dValue, 4.5);
            EXPECT_EQ(p->LLInductance.nUnit, 3);
            EXPECT_DOUBLE_EQ(p->PitchHole.dValue, 8);
            EXPECT_DOUBLE_EQ(p->MaxRPM.dValue, 6000);
            EXPECT_DOUBLE_EQ(p->ContinuousCurrent.dValue, 1.5);
            EXPECT_EQ(p->ContinuousCurrent.nUnit, 2);
            EXPECT_FALSE(p->RatedRPM.bValid);
        } else {
            ASSERT_EQ(p->ModelName, "B");
            EXPECT_TRUE(p->RatedRPM.bValid);
            EXPECT_DOUBLE_EQ(p->RatedRPM.dValue, 2000);
            for (const MP_PARA_ITEM* i : {&p->LLInductance, &p->PitchHole, &p->MaxRPM, &p->ContinuousCurrent})
                EXPECT_FALSE(i->bValid);
        }
    }
}

TEST_F(Library, FoldersBrokenEmptyAndMisplacedFiles)
{
    const std::string good = rotate_file("<ModelName>R1</ModelName><MaxRPM>5000</MaxRPM>");
    write_file(library("Rotate") / "A" / "1.xml", good);
    write_file(library("Rotate") / "A" / "2.XML", rotate_file("<ModelName>R2</ModelName>"));
    write_file(library("Rotate") / "A" / "broken.xml", "<NorvikKVRMotorSpec><RotateMotor>");
    write_file(library("Rotate") / "A" / "noname.xml", rotate_file("<MaxRPM>1</MaxRPM>"));
    write_file(library("Rotate") / "A" / "notes.txt", good);
    fs::create_directories(library("Rotate") / "A" / "folder.xml");
    write_file(library("Rotate") / "Empty" / "readme.txt", "x");          // no "*.xml": no series
    write_file(library("Rotate") / "Misplaced" / "lin.xml",                // a linear file: a series of no models
               "<NorvikKVRMotorSpec><LinearMotor><ModelName>L</ModelName></LinearMotor></NorvikKVRMotorSpec>");
    write_file(library("Rotate") / "loose.xml", good);                      // not in a series folder
    write_file(library("Linear") / "LM" / "l1.xml",
               "<NorvikKVRMotorSpec><LinearMotor><ModelName>L1</ModelName><ForceConstant Unit=\"1\">35.5</ForceConstant>"
               "</LinearMotor></NorvikKVRMotorSpec>");

    testsupport::Log_Capture log;
    MotorProfileProviderFromXML provider;
    MotorProfileManager m(&provider);
    std::vector<std::string> series;
    for (const auto& s : *m.Get_Rotate_Series_List()) series.push_back(s.Name);
    std::sort(series.begin(), series.end());
    EXPECT_EQ(series, (std::vector<std::string>{"A", "Misplaced"}));
    ASSERT_NE(m.Find_Rotate_Series("A"), nullptr);
    std::vector<std::string> models;
    for (const auto& p : *m.Find_Rotate_Series("A")) models.push_back(p->ModelName);
    std::sort(models.begin(), models.end());
    EXPECT_EQ(models, (std::vector<std::string>{"R1", "R2"}));
    EXPECT_TRUE(m.Find_Rotate_Series("misplaced")->empty());
    EXPECT_EQ(log.entries_starting({"Motor file error! :"}).size(), 2u);   // the broken file and the one without a model name

    ASSERT_NE(m.Find_Linear_Series("lm"), nullptr);
    const LinearMotorProfile& l = *(*m.Find_Linear_Series("lm"))[0];
    EXPECT_EQ(l.ModelName, "L1");
    EXPECT_DOUBLE_EQ(l.ForceConstant.dValue, 35.5);
    EXPECT_EQ(l.ForceConstant.nUnit, 1);
    EXPECT_FALSE(l.MaxSpeed.bValid);   // accepted without it
    EXPECT_FALSE(l.PitchHole.bValid);
}

TEST_F(Library, MissingFoldersGiveEmptyLibraries)
{
    MotorProfileProviderFromXML provider;
    MotorProfileManager m(&provider);
    EXPECT_TRUE(m.Get_Rotate_Series_List()->empty());
    EXPECT_TRUE(m.Get_Linear_Series_List()->empty());
    MotorProfileManager none(nullptr);
    EXPECT_EQ(none.Find_Rotate_Series("A"), nullptr);
}

// ---------------- .pmc files ----------------
namespace {

const char* const kPmcHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string pmc(const std::string& root_attrs, const std::string& list_attrs, const std::string& body)
{
    return std::string(kPmcHead) + "<NorvikKVRMotorSpec " + root_attrs + "><ParaList " + list_attrs + ">" + body +
           "</ParaList></NorvikKVRMotorSpec>";
}

const std::string kDrive = "<P1_037>10</P1_037><H1_020>-20</H1_020><H1_033>30</H1_033>";

class Pmc : public ::testing::Test {
protected:
    void SetUp() override { tools_test::temp_root(); }
    std::string path(const char* name) const { return (dir.path() / name).string(); }
    testsupport::Temp_Dir dir;
    MotorProfile_PMC pmc_file;
};

} // namespace

TEST_F(Pmc, RefusedFilesLeaveSetTwoNotReady)
{
    const std::string root = "FileCode=\"0x6E30\" FileVer=\"3\"";
    std::string pm40;
    for (int i = 0; i < 39; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "H3_%03d", i);
        pm40 += std::string("<") + n + ">1</" + n + ">";
    }
    struct Case {
        const char* name;
        std::string text;   // empty: no file at all
        std::string error;  // the start of the refusal
    };
    const Case cases[] = {
        {"missing file", "", "The file is not existed!"},
        {"not XML", "this is no XML", ""},
        {"another root", std::string(kPmcHead) + "<Other/>", "The root node is not existed!"},
        {"no FileCode", pmc("FileVer=\"3\"", "", kDrive), "The file format is not a MCF files!"},
        {"other FileCode", pmc("FileCode=\"0x6E31\" FileVer=\"3\"", "", kDrive), "The file code is not a MCF files!"},
        {"no FileVer", pmc("FileCode=\"0x6E30\"", "", kDrive), "The file format is not a PMC files!"},
        {"other FileVer", pmc("FileCode=\"0x6E30\" FileVer=\"3.0\"", "", kDrive), "The file code is not a PMC files!"},
        {"no ParaList", std::string(kPmcHead) + "<NorvikKVRMotorSpec " + root + "/>", "The file format is not correct!"},
        {"no H1_033", pmc(root, "", "<P1_037>1</P1_037><H1_020>2</H1_020>"), "unable to find the parameter :H1_033"},
        {"PM_SIZE 40 without H3_039", pmc(root, "PM_SIZE=\"40\"", kDrive + pm40), "unable to find the parameter :H3_039"},
        {"no number", pmc(root, "PM_SIZE=\"1\"", kDrive + "<H3_000>1.5</H3_000>"), "'1.5' is not a valid integer value"},
        {"PM_SIZE no number", pmc(root, "PM_SIZE=\"x\"", kDrive), "'x' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = path("bad.pmc");
        fs::remove(p);
        if (!c.text.empty()) write_file(p, c.text);
        pmc_file.Load_From_PMC_Text(pmc(root, "PM_SIZE=\"1\"", kDrive + "<H3_000>1</H3_000>"));   // ready before
        ASSERT_TRUE(pmc_file.Is_Target_Ready());
        EXPECT_FALSE(pmc_file.Load_From_PMC_File(p));
        EXPECT_FALSE(pmc_file.Is_Target_Ready());
        EXPECT_TRUE(pmc_file.Get_Set(2).PM.size() <= 39u);
        if (!c.error.empty()) {
            EXPECT_EQ(pmc_file.Get_Last_Error(), c.error);
        }
        else EXPECT_FALSE(pmc_file.Get_Last_Error().empty());
    }
}

// Entries in any order, names past three digits, and a name given twice: the first one
// written counts, as a search of the list from its first entry finds it.
TEST_F(Pmc, EntriesInAnyOrderAndTheFirstOfARepeatedName)
{
    const std::string root = "FileCode=\"0x6E30\" FileVer=\"3\"";
    std::string body = kDrive;
    for (int i = 1001; i >= 0; --i) {
        char n[16];
        std::snprintf(n, sizeof n, "H3_%03d", i);
        body += std::string("<") + n + ">" + std::to_string(i * 3) + "</" + n + ">";
    }
    body += "<H3_000>77</H3_000><H1_020>5</H1_020>";
    write_file(path("order.pmc"), pmc(root, "PM_SIZE=\"1002\"", body));
    ASSERT_TRUE(pmc_file.Load_From_PMC_File(path("order.pmc"))) << pmc_file.Get_Last_Error();
    const std::vector<int32_t>& pm = pmc_file.Get_Set(2).PM;
    ASSERT_EQ(pm.size(), 1002u);
    for (size_t i = 0; i < pm.size(); ++i) ASSERT_EQ(pm[i], int32_t(i * 3)) << i;
    EXPECT_EQ(pmc_file.Get_Set(2).nH1_020, -20);
}

// A load that succeeds leaves no refusal behind: the error text read after it is empty,
// whether the load was of a file or of bytes.
TEST_F(Pmc, ALoadThatSucceedsClearsTheEarlierRefusal)
{
    const std::string good = pmc("FileCode=\"0x6E30\" FileVer=\"3\"", "PM_SIZE=\"1\"", kDrive + "<H3_000>1</H3_000>");
    write_file(path("good.pmc"), good);
    struct Case {
        const char* what;
        bool (*load)(MotorProfile_PMC&, const std::string& file, const std::string& bytes);
    };
    const Case cases[] = {
        {"a file", [](MotorProfile_PMC& p, const std::string& file, const std::string&) { return p.Load_From_PMC_File(file); }},
        {"bytes", [](MotorProfile_PMC& p, const std::string&, const std::string& bytes) { return p.Load_From_PMC_Text(bytes); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(pmc_file.Load_From_PMC_File(path("none.pmc")));
        ASSERT_EQ(pmc_file.Get_Last_Error(), "The file is not existed!");
        ASSERT_TRUE(c.load(pmc_file, path("good.pmc"), good));
        EXPECT_TRUE(pmc_file.Is_Target_Ready());
        EXPECT_EQ(pmc_file.Get_Last_Error(), "");
    }
}

TEST_F(Pmc, SizesAndIgnoredExtras)
{
    const std::string root = "FileCode=\"0x6E30\" FileVer=\"3\"";
    const std::pair<std::string, size_t> cases[] = {
        {pmc(root, "", kDrive), 0},   // no PM_SIZE
        {pmc(root, "PM_SIZE=\"-4\"", kDrive), 0},
        {pmc(root, "ProfileName=\"X\" PM_SIZE=\" 2 \"", kDrive + "<H3_000> 5 </H3_000><H3_001>-6</H3_001><H3_002>7</H3_002>"), 2},
    };
    for (const auto& [text, n] : cases) {
        SCOPED_TRACE(text);
        write_file(path("ok.pmc"), text);
        ASSERT_TRUE(pmc_file.Load_From_PMC_File(path("ok.pmc"))) << pmc_file.Get_Last_Error();
        EXPECT_TRUE(pmc_file.Is_Target_Ready());
        EXPECT_EQ(pmc_file.Get_Set(2).PM.size(), n);
        EXPECT_EQ(pmc_file.Get_Set(2).nH1_020, -20);
    }
    EXPECT_EQ(pmc_file.Get_Set(2).PM, (std::vector<int32_t>{5, -6}));
    int32_t v = 99;
    EXPECT_TRUE(pmc_file.Get_Value(2, 1, 37, v));   // another group: untouched
    EXPECT_EQ(v, 99);
    EXPECT_TRUE(pmc_file.Get_Value(2, -3, 1, v));
    EXPECT_EQ(v, -6);
    EXPECT_FALSE(pmc_file.Get_Value(2, -3, 2, v));
    EXPECT_EQ(pmc_file.Get_Last_Error(), "The parameter is not existed!");
    EXPECT_FALSE(pmc_file.Get_Value(3, -3, 0, v));
    EXPECT_EQ(pmc_file.Get_Last_Error(), "Unknown target set!");
    EXPECT_EQ(pmc_file.Get_Value_Text(nullptr, 3, -3, 0), "---");
}

TEST_F(Pmc, OursReadByPythonAndXmllintAndPythonsReadByOurs)
{
    // Python writes, ours reads (the motor group in reverse document order).
    const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/tools/pmc_reference.py";
    const auto w = testsupport::run_program({"/usr/bin/python3", script, "write", path("py.pmc"), "100", "-200", "300",
                                             "0", "-1", "2147483647", "-2147483648", "65539"});
    ASSERT_EQ(w.exit_code, 0) << w.err;
    ASSERT_TRUE(pmc_file.Load_From_PMC_File(path("py.pmc"))) << pmc_file.Get_Last_Error();
    EXPECT_EQ(pmc_file.Get_Set(2).nP1_037, 100);
    EXPECT_EQ(pmc_file.Get_Set(2).nH1_020, -200);
    EXPECT_EQ(pmc_file.Get_Set(2).nH1_033, 300);
    EXPECT_EQ(pmc_file.Get_Set(2).PM, (std::vector<int32_t>{0, -1, 2147483647, INT32_MIN, 65539}));

    // Ours written, read back field by field.
    ASSERT_TRUE(pmc_file.Save_As_PMC_File(path("ours.pmc"))) << pmc_file.Get_Last_Error();
    const auto lint = testsupport::run_program({"/usr/bin/xmllint", "--noout", path("ours.pmc")});
    EXPECT_EQ(lint.exit_code, 0) << lint.err;
    const auto r = testsupport::run_program({"/usr/bin/python3", script, "read", path("ours.pmc")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "0x6E30 3 NO_NAME 5\n"
                     "P1_037 1 37 100\nH1_020 -1 20 -200\nH1_033 -1 33 300\n"
                     "H3_000 -3 0 0\nH3_001 -3 1 -1\nH3_002 -3 2 2147483647\nH3_003 -3 3 -2147483648\n"
                     "H3_004 -3 4 65539\n");
    EXPECT_EQ(read_file(path("ours.pmc")).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    MotorProfile_PMC again;
    ASSERT_TRUE(again.Load_From_PMC_File(path("ours.pmc")));
    EXPECT_EQ(again.Get_Set(2).PM, pmc_file.Get_Set(2).PM);
}

TEST_F(Pmc, NothingIsSavedOrWrittenBeforeSetTwoIsReadyAndAFailedSaveKeepsTheFile)
{
    EXPECT_FALSE(pmc_file.Save_As_PMC_File(path("x.pmc")));
    EXPECT_EQ(pmc_file.Get_Last_Error(), "Data is not ready!");
    EXPECT_FALSE(fs::exists(path("x.pmc")));
    device_test::DS_Device d;
    EXPECT_FALSE(pmc_file.Write_Paras_To_Device_Rotate(&d, 0));
    EXPECT_EQ(pmc_file.Get_Last_Error(), "Data is not ready!");
    EXPECT_TRUE(d.link->reqs.empty());

    // A target that cannot be replaced (a folder) keeps what it was.
    ASSERT_TRUE(pmc_file.Load_From_PMC_Text(pmc("FileCode=\"0x6E30\" FileVer=\"3\"", "", kDrive)));
    fs::create_directories(path("folder.pmc"));
    EXPECT_FALSE(pmc_file.Save_As_PMC_File(path("folder.pmc")));
    EXPECT_TRUE(fs::is_directory(path("folder.pmc")));
}

// ---------------- snapshots on the drive ----------------
namespace {

class PmcDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit = d.Add_Unit(0, {1, 40}, {40, 30, 60});
    }
    // The PM indexes the requests read (first index, count) or wrote, in order.
    std::vector<std::pair<int, int>> pm_reads() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : d.link->of_kind('R'))
            if (((r.addr >> 8) & 0x1F) == 0x1D) out.emplace_back((r.addr & 0xFF) / 2, r.count / 2);
        return out;
    }
    std::vector<int> pm_writes() const
    {
        std::vector<int> out;
        for (const auto& r : d.link->of_kind('W'))
            if (((r.addr >> 8) & 0x1F) == 0x1D) out.push_back((r.addr & 0xFF) / 2);
        return out;
    }
    // Format 3 record: bit 2 of AW2 read-only.
    void limits(int index, int64_t max, int64_t min, bool read_only = false)
    {
        CParaM_Item* it = unit->Get_Para_By_GPID(-3, index);
        ASSERT_NE(it, nullptr);
        it->nConfigVer = 3;
        it->sConfig[6] = 1;   // 32 bits
        it->sConfig[7] = read_only ? 4 : 0;
        ASSERT_TRUE(it->Update_Cofig(max, min, 0));
    }

    device_test::DS_Device d;
    CParaM_MUnit* unit = nullptr;
    MotorProfile_PMC pmc_file;
};

} // namespace

TEST_F(PmcDrive, ReadsTheGroupInBlocksOfFive)
{
    for (const auto& [n, blocks] : std::vector<std::pair<int, std::vector<std::pair<int, int>>>>{
             {7, {{0, 5}, {5, 2}}}, {0, {}}, {10, {{0, 5}, {5, 5}}}}) {
        SCOPED_TRACE(n);
        d.link->reqs.clear();
        d.link->cmds.group_capacity[-3] = n;
        for (int i = 0; i < n; ++i) d.link->model.set_param(1, -3, i, 100 + i);
        d.link->model.set_param(1, -1, 20, 77);
        ASSERT_TRUE(pmc_file.Read_Paras_From_Device(&d, 0, 1)) << pmc_file.Get_Last_Error();
        const auto& s = pmc_file.Get_Set(1);
        EXPECT_TRUE(s.bReady);
        ASSERT_EQ(s.PM.size(), size_t(n));
        for (int i = 0; i < n; ++i) EXPECT_EQ(s.PM[size_t(i)], 100 + i);
        EXPECT_EQ(s.nH1_020, 77);
        EXPECT_EQ(pm_reads(), blocks);
    }
    // A refused block: the set stays not ready, the hidden groups are not closed.
    d.link->cmds.group_capacity[-3] = 7;
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'R' && ((r.addr >> 8) & 0x1F) == 0x1D && (r.addr & 0xFF) == 10; };
    d.link->reqs.clear();
    EXPECT_FALSE(pmc_file.Read_Paras_From_Device(&d, 0, 2));
    EXPECT_FALSE(pmc_file.Is_Target_Ready());
    EXPECT_EQ(pmc_file.Get_Set(2).PM.size(), 5u);
    EXPECT_EQ(d.link->cmds.stations[1].hidden_open, true);
    EXPECT_FALSE(pmc_file.Read_Paras_From_Device(&d, 0, 3));
    EXPECT_EQ(pmc_file.Get_Last_Error(), "Unknown target para set!");
}

TEST_F(PmcDrive, WritersOrderSkipsAndCheckEveryValueFirst)
{
    std::string body = kDrive;
    for (int i = 0; i < 53; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "H3_%03d", i);
        body += std::string("<") + n + ">" + std::to_string(i) + "</" + n + ">";
    }
    ASSERT_TRUE(pmc_file.Load_From_PMC_Text(pmc("FileCode=\"0x6E30\" FileVer=\"3\"", "PM_SIZE=\"53\"", body)));
    for (int i = 0; i < 60; ++i) limits(i, 1000, -1000);
    limits(30, 1000, -1000, true);   // read-only: skipped
    limits(3, 1000, -1000, true);
    d.link->cmds.stations[1].hidden_open = true;
    d.link->cmds.stations[1].pm_open = true;

    ASSERT_TRUE(pmc_file.Write_Paras_To_Device_Rotate(&d, 0)) << pmc_file.Get_Last_Error();
    std::vector<int> want;
    for (int i = 28; i <= 38; ++i)
        if (i != 30) want.push_back(i);
    for (int i = 0; i <= 24; ++i)
        if (i != 3) want.push_back(i);
    EXPECT_EQ(pm_writes(), want);
    EXPECT_EQ(d.link->model.param(1, -3, 38), 38);

    d.link->reqs.clear();
    ASSERT_TRUE(pmc_file.Write_Paras_To_Device_Linear(&d, 0)) << pmc_file.Get_Last_Error();
    want.assign({48, 49, 50, 51, 52});
    for (int i = 0; i <= 24; ++i)
        if (i != 3) want.push_back(i);
    EXPECT_EQ(pm_writes(), want);

    // A value out of its limits, or one the set lacks, refuses before the first write.
    limits(20, 10, 0);
    d.link->reqs.clear();
    EXPECT_FALSE(pmc_file.Write_Paras_To_Device_Rotate(&d, 0));
    EXPECT_NE(pmc_file.Get_Last_Error().find("PM.020"), std::string::npos) << pmc_file.Get_Last_Error();
    EXPECT_TRUE(pm_writes().empty());
    limits(20, 1000, -1000);
    ASSERT_TRUE(pmc_file.Load_From_PMC_Text(pmc("FileCode=\"0x6E30\" FileVer=\"3\"", "PM_SIZE=\"30\"", body)));
    EXPECT_FALSE(pmc_file.Write_Paras_To_Device_Rotate(&d, 0));
    // PM.030 is read-only and not written; PM.031 is the first the set lacks.
    EXPECT_NE(pmc_file.Get_Last_Error().find("PM.031"), std::string::npos) << pmc_file.Get_Last_Error();
    EXPECT_TRUE(pm_writes().empty());

    // A refused write names the parameter; what was written stays.
    ASSERT_TRUE(pmc_file.Load_From_PMC_Text(pmc("FileCode=\"0x6E30\" FileVer=\"3\"", "PM_SIZE=\"53\"", body)));
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W' && (r.addr & 0xFF) == 2 * 31; };
    EXPECT_FALSE(pmc_file.Write_Paras_To_Device_Rotate(&d, 0));
    EXPECT_EQ(pmc_file.Get_Last_Error(), "Write the parameter failed!PM.031");
}

// ---------------- motor parameter group ----------------
namespace {
struct Group : ModuleParaGroup {
    using ModuleParaGroup::GroupItems;
};
} // namespace

TEST(MotorParaGroup, ConfigurationPassAndLookups)
{
    tools_test::temp_root();
    device_test::Fake_Device d;
    Group g;
    EXPECT_FALSE(g.Read_Paras_From_Device());   // no device: nothing sent
    EXPECT_TRUE(d.link->reqs.empty());
    g.Set_Device(&d);
    EXPECT_TRUE(g.Read_Paras_From_Device());   // empty: opens and closes, reads nothing
    EXPECT_TRUE(d.link->of_kind('C').empty());
    EXPECT_FALSE(d.link->cmd_reg_writes().empty());
    EXPECT_EQ(g.Get_Para_By_GPID(-3, 1), nullptr);

    for (int i : {64, 65, 66, 67, 65}) g.Add_Para(-3, i);
    EXPECT_EQ(g.Get_Para_By_GPID(-3, 65), &g.GroupItems[1]);   // the first of two
    for (int i = 64; i <= 67; ++i) {
        std::vector<uint16_t> w(16, 0);
        w[0] = 0x0001;
        d.link->cmds.cfg[uint16_t(uint32_t(-3) * 256u + uint32_t(i))] = w;
    }
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'C' && (r.addr & 0xFF) == 66; };
    EXPECT_FALSE(g.Read_Paras_From_Device());
    EXPECT_EQ(g.GroupItems[0].nConfigVer, 2);
    EXPECT_EQ(g.GroupItems[1].nConfigVer, 2);
    for (size_t k = 2; k < 5; ++k) EXPECT_EQ(g.GroupItems[k].nConfigVer, 3) << k;
    d.link->fail_when = nullptr;
    EXPECT_TRUE(g.Read_Paras_From_Device());
    for (const auto& it : g.GroupItems) {
        EXPECT_EQ(it.nConfigVer, 2);
        EXPECT_FALSE(it.Is_Modified());
    }
}
