// The device's hardware-configuration access over the in-process link: the axis lists
// and their order, the alarm parts of the captions, taking over another configuration,
// and the read of the drive's HWC files with its diagnostic dump.
#include "HWconfig/HWConfig_DS.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/IniFile.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using device_test::Fake_Link;
using device_test::Req;

// Module codes of the test catalogue (tests/fixtures/HWconfig).
const std::string CM_48 = "0x0001002000080000";   // KCM-KT20A
const std::string PM = "0x0002002000000000";      // KPM-P20A
const std::string DM_1 = "0x0003004000000000";    // DMK40A-1
const std::string DM_2 = "0x0003004100000100";    // DMK41A-2

// A modular drive (Kip family) on the in-process link, answering at its own station 1 and
// at the stations of its axes and modules.
class Kip_Device : public DEVICE_MODULE {
public:
    Kip_Device()
    {
        // link and pCOMM point to the same object. The typed copy lets the tests reach the
        // simulated model, the request log and the failure hook, which the device does not need to
        // know about.
        link = new Fake_Link(1, 1);
        pCOMM = link;
        Set_Station(1);
        DevInf.nDev0 = 3;
        DevInf.nDev1 = 18;
        // Together with station 1 these cover the stations that Fill_Mixed hands out, apart from
        // the 0 of the virtual module's unit.
        link->model.extra_stations = {2, 3, 4, 9, 50, 100, 200};
    }
    void Drop_Link()
    {
        // link is only a second pointer to the connector, so it is cleared along with it. After
        // this call a test must not touch dev.link any more.
        FreeComm();
        link = nullptr;
    }
    Fake_Link* link;
};

// One unit of a test module. A table of -1 marks a unit that is no real axis, and the axis lists
// are expected to leave it out.
struct U {
    int station, table;
};

// Builds a module whose units get layout IDs counted on from the module's own: Module(3, 0x300,
// {{1, 0}, {2, 1}}) has units 0x301 and 0x302. The model name contains both IDs in decimal, so
// 0x300 appears as 768.
std::unique_ptr<Module_Base> Module(int mid, int lid, std::vector<U> units)
{
    auto m = std::make_unique<Module_Base>();
    m->moduleID = mid;
    m->layoutID = lid;
    m->modelName = "kind " + std::to_string(mid) + " at " + std::to_string(lid);
    m->unitCount = int32_t(units.size());
    // Must come before the loop, which writes through the entries of unitList and does not create
    // them.
    m->InitialUnitList(uint32_t(units.size()));
    for (size_t i = 0; i < units.size(); ++i) {
        m->unitList[i]->stationID = units[i].station;
        m->unitList[i]->tableID = units[i].table;
        m->unitList[i]->layoutID = lid + int(i) + 1;
    }
    return m;
}

class DeviceHwc : public ::testing::Test {
protected:
    void SetUp() override { device_test::temp_root(); }

    // Drive module A (axes 1, 2), the control module, drive module B (axes 3, 4 and a unit
    // that is no real axis), the power module, an I/O module with one unit and a virtual
    // module whose unit is no real axis, in that list order.
    void Fill_Mixed()
    {
        // The modules are deliberately out of station order, and a non-axis unit sits both inside
        // a drive module and alone in its own module, so that order and skipping are tested
        // together.
        auto& w = dev.HWC();
        w.moduleList.push_back(Module(3, 0x300, {{1, 0}, {2, 1}}));
        w.moduleList.push_back(Module(1, 0x100, {{200, 0}}));
        w.moduleList.push_back(Module(3, 0x400, {{3, 2}, {4, 3}, {9, -1}}));
        w.moduleList.push_back(Module(2, 0x200, {{100, 0}}));
        w.moduleList.push_back(Module(4, 0x500, {{50, 0}}));
        w.moduleList.push_back(Module(6, 0x110, {{0, -1}}));
    }

    Kip_Device dev;
};

// The lists go in with stale entries and must come back empty with a true result: an empty
// configuration is an answer, not an error, and the old contents are replaced instead of extended.
TEST_F(DeviceHwc, EmptyConfigurationAnswersAsAnEmptyWorker)
{
    EXPECT_EQ(dev.Get_HWC_Worker(), &dev.HWC());
    std::vector<int> ids{7, 8};
    std::vector<std::string> texts{"stale"};
    EXPECT_TRUE(dev.HWC_Get_All_DM_Axis_ID_List(ids));
    EXPECT_TRUE(dev.HWC_Get_All_DM_Axis_Text_List(texts, true, true));
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(dev.HWC_Get_Axis_Count(), 0);
    EXPECT_EQ(dev.HWC_Get_Max_DI_Count(), 48);
    EXPECT_EQ(dev.HWC_Get_Max_DO_Count(), 0);
    EXPECT_TRUE(dev.link->reqs.empty());
}

// The modules are walked from last to first, but the units inside each one forwards. For all
// modules that gives: virtual unit skipped, Axis[50], PM, Axis[3] and Axis[4] with station 9
// skipped, CM, and finally Axis[1] and Axis[2].
TEST_F(DeviceHwc, AxisListsRunFromTheLastModuleAndSkipUnitsThatAreNoAxes)
{
    Fill_Mixed();
    std::vector<int> ids{99};
    ASSERT_TRUE(dev.HWC_Get_All_DM_Axis_ID_List(ids));
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 1, 2}));

    struct Case {
        const char* name;
        bool all;
        std::vector<std::string> want;
    } cases[] = {
        {"drive modules", false, {"Axis[3] ", "Axis[4] ", "Axis[1] ", "Axis[2] "}},
        {"all modules", true, {"Axis[50] ", "PM", "Axis[3] ", "Axis[4] ", "CM", "Axis[1] ", "Axis[2] "}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts{"stale"};
        ASSERT_TRUE(dev.HWC_Get_All_DM_Axis_Text_List(texts, false, c.all)) << c.name;
        EXPECT_EQ(texts, c.want) << c.name;
    }
    EXPECT_TRUE(dev.link->reqs.empty());   // no alarm asked, nothing sent
    // With a control module present the limits are 48 inputs and 24 outputs. Without one, as in
    // the empty configuration, the inputs stay at 48 while the outputs drop to 0.
    EXPECT_EQ(dev.HWC_Get_Max_DI_Count(), 48);
    EXPECT_EQ(dev.HWC_Get_Max_DO_Count(), 24);
}

TEST_F(DeviceHwc, AlarmPartsComeFromTheDriveOfEachAxis)
{
    Fill_Mixed();
    dev.link->model.set_param(3, 0, 1, 0x21);
    dev.link->model.set_param(4, 0, 1, 0);
    dev.link->model.set_param(2, 0, 1, 0x1A5);
    // Every request to station 1 fails. That axis is third in the list, so the alarm of axis 2
    // after it shows that the walk goes on past a failed read.
    dev.link->fail_when = [](const Req& r) { return r.st == 1; };

    std::vector<std::string> texts;
    ASSERT_TRUE(dev.HWC_Get_All_DM_Axis_Text_List(texts, true, false)) << dev.Get_Last_Error();
    // The alarm value is written as at least three hexadecimal digits, so 0x21 becomes AL021 and
    // 0x1A5 becomes AL1A5. A value of 0 adds nothing to the caption, and a failed read adds a
    // question mark.
    EXPECT_EQ(texts, (std::vector<std::string>{"Axis[3]    AL021", "Axis[4] ", "Axis[1]    ?", "Axis[2]    AL1A5"}));
    // One read of P0.001 at each axis's own station, in list order.
    std::vector<int> stations;
    for (const auto& r : dev.link->reqs) {
        EXPECT_EQ(r.kind, 'R');
        EXPECT_EQ(r.addr, 0x0002);
        stations.push_back(r.st);
    }
    EXPECT_EQ(stations, (std::vector<int>{3, 4, 1, 2}));
    // The failed read left its own message; the list did not fail.
    EXPECT_EQ(dev.Get_Last_Error().rfind("Read Alarm Code Failed! : ", 0), 0u) << dev.Get_Last_Error();
}

TEST_F(DeviceHwc, NoAlarmIsAskedOfADriveThatIsOffLine)
{
    Fill_Mixed();
    // An alarm is waiting on axis 3, so a read that slipped through would show in its caption as
    // well as in the request log.
    dev.link->model.set_param(3, 0, 1, 0x21);
    const std::vector<std::string> plain{"Axis[3] ", "Axis[4] ", "Axis[1] ", "Axis[2] "};

    dev.link->CloseCom();
    std::vector<std::string> texts;
    ASSERT_TRUE(dev.HWC_Get_All_DM_Axis_Text_List(texts, true, false));
    EXPECT_EQ(texts, plain);
    EXPECT_TRUE(dev.link->reqs.empty());

    // The second off-line state: first the connector exists but is closed, now there is none at
    // all. The captions must come out plain without the missing connector being used.
    dev.Drop_Link();
    ASSERT_TRUE(dev.HWC_Get_All_DM_Axis_Text_List(texts, true, false));
    EXPECT_EQ(texts, plain);
}

TEST_F(DeviceHwc, SetInfoTakesASortedDeepCopyOrEmptiesTheConfiguration)
{
    HWconfig_Worker src;
    // Stations 200, 1 and 100 in this order, so the copy has to be rearranged to 1, 100, 200. That
    // is the layout order 0x300, 0x200, 0x100 checked below.
    src.moduleList.push_back(Module(1, 0x100, {{200, 0}}));
    src.moduleList.push_back(Module(3, 0x300, {{1, 0}}));
    src.moduleList.push_back(Module(2, 0x200, {{100, 0}}));
    ST_HWC_FILE_TABLE f;
    f.FileID = 1;
    const int16_t row[8] = {0, 0, 10, 5, 0, 0, 0, 0};
    ASSERT_TRUE(f.Add_Row(8, row));
    src.HWC_File_Table.push_back(f);
    src.ErrMsg = "left over";

    ASSERT_TRUE(dev.HWC_Set_Info(&src));
    HWconfig_Worker want;
    // The expected worker is built with the same Assign and sort operations, so the comparison
    // alone would not notice a wrong sort; the explicit layout list after it pins the order down.
    want.Assign(src);
    want.Sort_By_Station();
    EXPECT_TRUE(dev.HWC().Is_Same_Fully(want));
    std::vector<int> lids;
    for (const auto& m : dev.HWC().moduleList) lids.push_back(m->layoutID);
    EXPECT_EQ(lids, (std::vector<int>{0x300, 0x200, 0x100}));
    // The source keeps its own order, and the copy does not share its modules.
    EXPECT_EQ(src.moduleList[0]->layoutID, 0x100);
    // Emptying the source is the real test of the deep copy: with shared modules the station read
    // below would no longer be there.
    src.Clear();
    ASSERT_EQ(dev.HWC().moduleList.size(), 3u);
    EXPECT_EQ(dev.HWC().moduleList[0]->unitList[0]->stationID, 1);
    // Three, although just one of the units belongs to a drive module: the units of the control
    // and power modules are counted too.
    EXPECT_EQ(dev.HWC_Get_Axis_Count(), 3);

    ASSERT_TRUE(dev.HWC_Set_Info(nullptr));
    EXPECT_TRUE(dev.HWC().moduleList.empty());
    EXPECT_TRUE(dev.HWC().HWC_File_Table.empty());
    EXPECT_EQ(dev.HWC().ErrMsg, "");
}

// ---- the read of the drive's HWC files ----

sim::Kip_HWC_Profile Kip_Profile()
{
    sim::Kip_HWC_Profile p;
    // The read tests expect the built modules in this order, which is not the station order.
    // HWC_Read_Info therefore does not sort as HWC_Set_Info does.
    p.modules = {{2, 0x200, PM, {{100, 0x201, 0}}},
                 {3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, CM_48, {{200, 0x101, 0}}},
                 {3, 0x400, DM_1, {{3, 0x401, 2}}}};
    // Gives the module at layout 0x300 its barcode. That is the second module of the profile,
    // where the read test looks for MB-300.
    p.infos = {{1, 0x300, "MB-300"}};
    return p;
}

class DeviceHwcRead : public DeviceHwc {
protected:
    void SetUp() override
    {
        DeviceHwc::SetUp();
        // The conversion sets the modules up from the module catalogue of the program folder.
        const fs::path cat = platform::AppPaths::program_path("Data/HW Module Spec.csv");
        fs::create_directories(cat.parent_path());
        fs::copy_file(fs::path(VADOZ_TEST_SOURCE_DIR) / "tests/fixtures/HWconfig/HW Module Spec.csv", cat,
                      fs::copy_options::overwrite_existing);
        Serve(sim::kip_hwc_files(Kip_Profile()));
        saved_ini = IniCfg::pAppIni;
        // The application settings are a global pointer. While a test runs it leads to the
        // fixture's own, initially empty settings, so no dump is written unless the test asks for
        // one.
        IniCfg::pAppIni = &ini;
    }
    // The fixture's ini dies with the fixture, so the pointer has to be put back or later code
    // would follow it to a destroyed object.
    void TearDown() override { IniCfg::pAppIni = saved_ini; }

    void Serve(const sim::HWC_Files& files)
    {
        // Cleared first, so that a test serving a changed set does not mix it with the files from
        // SetUp.
        dev.link->files.clear();
        for (const auto& [n, words] : files) dev.link->files[uint16_t(n)] = words;
    }
    bool Pane_Has(const std::string& text)
    {
        // Compares the end of the line, because the text is preceded by a changing prefix. The
        // length test must come first: for a line shorter than the text the unsigned subtraction
        // would wrap around.
        for (const auto& l : ui.pane_lines())
            if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
        return false;
    }

    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    // Declared after dir because its path is built from it; members are initialised in declaration
    // order and destroyed in reverse.
    platform::IniFile ini{dir / "APP.ini"};
    platform::IniFile* saved_ini = nullptr;
};

TEST_F(DeviceHwcRead, ReadsTheFilesIntoTheCallersWorkerAndBuildsItsModules)
{
    device_test::Log_Capture log;
    HWconfig_Worker target;
    ASSERT_TRUE(dev.HWC_Read_Info(target)) << dev.Get_Last_Error();

    // The result goes to the caller's worker alone. Someone who wants it in the device has to hand
    // it over with HWC_Set_Info.
    ASSERT_EQ(target.HWC_File_Table.size(), 10u);
    std::vector<std::string> names;
    for (const auto& m : target.moduleList) names.push_back(m->modelName);
    EXPECT_EQ(names, (std::vector<std::string>{"KPM-P20A", "DMK41A-2", "KCM-KT20A", "DMK40A-1"}));
    EXPECT_EQ(target.moduleList[1]->modelBarcode, "MB-300");
    EXPECT_EQ(target.ErrMsg, "");
    // Every file read at the device's station; the device's own configuration untouched.
    for (const auto& r : dev.link->reqs) EXPECT_EQ(r.st, 1);
    EXPECT_TRUE(dev.HWC().moduleList.empty());
    EXPECT_TRUE(Pane_Has("]:Read Full HWC ok!"));

    bool listed = false;
    for (const auto& e : log.entries())
        if (e.find("======Hardware Configuraiton Modules ======  after HWC_Read_Info ") != std::string::npos) listed = true;
    EXPECT_TRUE(listed);
}

TEST_F(DeviceHwcRead, ASilentDriveFailsWithTheConnectorsMessage)
{
    device_test::Log_Capture log;
    // Only the requests of kind H, the HWC file reads, fail. The very first one is hit, which is
    // why the message names File 1, row 0 and the size 8, and why the target stays empty.
    dev.link->fail_when = [](const Req& r) { return r.kind == 'H'; };
    HWconfig_Worker target;
    EXPECT_FALSE(dev.HWC_Read_Info(target));
    EXPECT_EQ(dev.Get_Last_Error(), "CMD_read_HWC_N() Failed! << F:1,R:0,Size:8");
    EXPECT_TRUE(target.HWC_File_Table.empty());
    EXPECT_TRUE(target.moduleList.empty());
    EXPECT_FALSE(Pane_Has("Read Full HWC ok!"));
    EXPECT_EQ(log.entries_starting({"(400): CMD_read_HWC_N() Failed! << F:1,R:0,Size:8 ::DEVICE_MODULE::HWC_Read_Info"})
                  .size(),
              1u);
}

TEST_F(DeviceHwcRead, AFailedConversionKeepsWhatWasBuilt)
{
    // File 1 says module kinds go up to 2: the first drive module (File 2 record 1) is refused.
    auto files = sim::kip_hwc_files(Kip_Profile());
    // The profile has 5 in this word. With 2 the power module of kind 2 still passes, and the
    // drive module of kind 3 that follows is refused, so exactly one module has been built when
    // the conversion stops.
    files[1][3] = 2;
    Serve(files);
    HWconfig_Worker target;
    EXPECT_FALSE(dev.HWC_Read_Info(target));
    EXPECT_EQ(dev.Get_Last_Error(), "Convert_HWC_Table_To_DS() failed!");
    EXPECT_EQ(target.ErrMsg, "HWC Error: the current MIN is >max MID!");
    EXPECT_EQ(target.HWC_File_Table.size(), 10u);
    ASSERT_EQ(target.moduleList.size(), 1u);
    EXPECT_EQ(target.moduleList[0]->modelName, "KPM-P20A");
    // Reading and converting are separate steps. The files did arrive, so the success line appears
    // in the pane although the call as a whole returns false; callers must go by the return value.
    EXPECT_TRUE(Pane_Has("]:Read Full HWC ok!"));
}

TEST_F(DeviceHwcRead, TheDumpGoesWhereTheSettingSaysAndNeverFailsTheRead)
{
    const fs::path user = platform::AppPaths::user_dir();
    struct Case {
        const char* name;
        std::string setting;   // empty: key absent
        fs::path file;         // where the dump must be; empty: nowhere
        bool write_fails;
    } cases[] = {
        {"no setting", "", {}, false},
        {"absolute path", (dir / "dump.ini").string(), dir / "dump.ini", false},
        {"name in the user folder", "hwc_dump_test.ini", user / "hwc_dump_test.ini", false},
        {"missing folder", (dir / "no/such/folder/dump.ini").string(), {}, true},
    };
    for (const auto& c : cases) {
        ini.Clear();
        if (!c.setting.empty()) ini.WriteString("HWconfig", "Read_Dump_File", c.setting);
        // Counted after the setting is written, so anything that write leaves in the folder is in
        // both counts and cannot pass for a dump.
        const auto before = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
        HWconfig_Worker target;
        ASSERT_TRUE(dev.HWC_Read_Info(target)) << c.name << ": " << dev.Get_Last_Error();
        EXPECT_EQ(target.moduleList.size(), 4u) << c.name;
        // A dump that cannot be written leaves the read successful with all four modules; the only
        // trace is the path in ErrMsg. A caller therefore must not take a filled ErrMsg for a
        // failed read.
        if (c.write_fails) {
            EXPECT_NE(target.ErrMsg.find("dump.ini"), std::string::npos) << c.name << ": " << target.ErrMsg;
            // The missing folders of the path are not created on the way.
            EXPECT_FALSE(fs::exists(dir / "no")) << c.name;
        } else {
            EXPECT_EQ(target.ErrMsg, "") << c.name;
        }
        if (!c.file.empty()) {
            platform::IniFile dump(c.file);
            ASSERT_TRUE(dump.loaded()) << c.name;
            EXPECT_TRUE(dump.ValueExists("TDateTme", "DateTime")) << c.name;
            // The row is written as four-digit hexadecimal words, each followed by a comma, so 10
            // appears as 000A and the last word has a comma too.
            EXPECT_EQ(dump.ReadString("File_1", "0", ""), "0000, 0000, 000A, 0005, 0000, 0000, 0000, 0000,") << c.name;
            EXPECT_EQ(dump.ReadSections().size(), 11u) << c.name;   // File 9 holds a header row too
            // Removed so that no later case or run finds an old dump and takes it for a new one;
            // the user folder is not this fixture's temporary directory.
            fs::remove(c.file);
        } else {
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), before) << c.name;
        }
    }
    // Without a settings object there is no dump either.
    IniCfg::pAppIni = nullptr;
    HWconfig_Worker target;
    EXPECT_TRUE(dev.HWC_Read_Info(target));
    EXPECT_EQ(target.ErrMsg, "");
}

} // namespace
