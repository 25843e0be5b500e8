// The device's choice lists read from a description-file fixture and a system-message
// fixture: DI, DO, monitor and control-mode lists from item tables, the ACC/DEC and delay
// lists from the fields of P6.000 in the three parameter sections, with and without the
// current values, and the field worker's table and field readers beneath them.
#include "app/IniCfg.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "tests/device/device_ds_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using device_test::DS_Device;
using device_test::Log_Capture;
using Texts = std::vector<std::string>;

fs::path prog() { return device_test::temp_root() / "prog"; }

void copy_fixture(const std::string& name, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(device_test::fixture("dio/" + name), to, fs::copy_options::overwrite_existing);
}

class DioTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        copy_fixture("PFDD_DIOT.xml", prog() / "Data" / "PFDD" / "PFDD_DIOT.xml");
        copy_fixture("ParaField_0.ini", prog() / "Language" / "PFDD_LANG" / "DIOT" / "ParaField_0.ini");
        copy_fixture("SysMessage_dio.ini", prog() / "Language" / "SysMessage_dio.ini");
        std::lock_guard lk(IniCfg::csSysMsg);
        saved_ = IniCfg::pSysMessageIni;
        ini_ = std::make_unique<platform::IniFile>(prog() / "Language" / "SysMessage_dio.ini");
        IniCfg::pSysMessageIni = ini_.get();
        saved_lang_ = IniCfg::LangSW;
        IniCfg::LangSW = 0;
        dev.strPFDD_Name = "DIOT";
    }
    void TearDown() override
    {
        std::lock_guard lk(IniCfg::csSysMsg);
        IniCfg::pSysMessageIni = saved_;
        IniCfg::LangSW = saved_lang_;
    }

    DS_Device dev;
    testsupport::Recording_Ui ui;
    platform::IniFile* saved_ = nullptr;
    std::unique_ptr<platform::IniFile> ini_;
    int saved_lang_ = 0;
};

TEST_F(DioTables, TableListsNameEachCode)
{
    struct Case {
        const char* name;
        bool (DEVICE_MODULE::*op)(Texts&);
        int lang;
        Texts want;
    } cases[] = {
        {"DI", &DEVICE_MODULE::Get_DI_Item_List, 0, {"0", "[1] Servo On", "[2] Alarm reset", "3", "35", "47"}},
        {"DI language 1", &DEVICE_MODULE::Get_DI_Item_List, 1,
         {"0", "[1] Servo On (1)", "[2] Alarm reset", "[3] Only in language 1", "35", "47"}},
        {"DO", &DEVICE_MODULE::Get_DO_Item_List, 0, {"[17] Ready", "[17] Ready", "0"}},
        {"MON", &DEVICE_MODULE::Get_MON_Item_List, 0, {"[12] Motor speed", "[7] 7"}},
        {"CTRL (empty table)", &DEVICE_MODULE::Get_CTRL_Item_List, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniCfg::LangSW = c.lang;
        Texts list{"from a former call"};
        EXPECT_TRUE((dev.*c.op)(list));
        EXPECT_EQ(list, c.want);
    }
}

TEST_F(DioTables, FieldListsBySectionWithAndWithoutValues)
{
    auto* u0 = dev.Add_Unit(0, {1, 1, 1, 1, 1, 22});   // up to P5.021
    device_test::set_ds(u0, 5, 20, 200);
    device_test::set_ds(u0, 5, 21, 150);
    auto* u100 = dev.Add_Unit(100, {1, 1, 1, 1, 1, 45});
    device_test::set_ds(u100, 5, 41, 30);
    struct Case {
        const char* name;
        bool delay;
        int32_t axis;
        bool values;
        Texts want;
    } cases[] = {
        // Items before the field's table are dropped, those after it not read, and only
        // the first field of the name counts.
        {"axis 0 ACC/DEC", false, 0, false, {"AC00 : P5.020", "AC01 : P5.021", "AC02 : P5.022"}},
        {"axis 0 ACC/DEC values", false, 0, true,
         {"AC00 : P5.020 (200ms)", "AC01 : P5.021 (150ms)", "AC02 : P5.022 (---ms)"}},
        {"axis 2 reads the same section", false, 2, false, {"AC00 : P5.020", "AC01 : P5.021", "AC02 : P5.022"}},
        {"axis 0 delay", true, 0, false, {"DLY00 : P5.040", "DLY12 : P5.052"}},
        {"axis 0 delay values", true, 0, true, {"DLY00 : P5.040 (---ms)", "DLY12 : P5.052 (---ms)"}},
        {"control module", false, 200, false, {"AC00 : P5.020", "AC12 : P5.032"}},
        {"power module: a missing table", false, 100, false, {}},
        {"power module delay from the language file", true, 100, false, {"T1 : P5.041", "no point here", "[3]:"}},
        // The item without a "." ends the pass; the one before keeps its value.
        {"power module delay values", true, 100, true, {"T1 : P5.041 (30ms)", "no point here", "[3]:"}},
        {"control module has no delay field", true, 200, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texts list{"from a former call"};
        Log_Capture log;
        EXPECT_TRUE(c.delay ? dev.Get_DLY_Item_List(list, c.axis, c.values) : dev.Get_ACCDEC_Item_List(list, c.axis, c.values));
        EXPECT_EQ(list, c.want);
        if (std::string(c.name) == "power module delay values") {
            const std::string err = dev.Get_Last_Error();
            EXPECT_EQ(err.rfind("Parse ACC/DEC para value failed! :", 0), 0u) << err;
            EXPECT_GT(err.size(), std::string("Parse ACC/DEC para value failed! :").size());
            bool logged = false;
            for (const auto& e : log.entries_starting({"(400)"}))
                logged = logged || e.find("DEVICE_MODULE::Get_DLY_Item_List") != std::string::npos;
            EXPECT_TRUE(logged);
        }
    }
}

TEST_F(DioTables, WorkerReadsTablesAndFields)
{
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr) << dev.Get_Last_Error();
    struct Tbl {
        const char* table;
        std::vector<int32_t> codes;
    } tables[] = {
        {"DI_TBL", {0, 1, 2, 3, 35, 47}}, {"DO_TBL", {17, 17, 0}}, {"CTRL_TBL", {}}, {"NO_SUCH", {}}, {"", {}},
    };
    for (const auto& t : tables) {
        std::vector<int32_t> codes{99};
        EXPECT_TRUE(w->Get_PFDD_Tabl_List(t.table, codes)) << t.table;
        EXPECT_EQ(codes, t.codes) << t.table;
    }
    EXPECT_EQ(w->Get_Last_Error(), "");   // a missing table leaves it alone

    struct Fld {
        int32_t axis, group, index;
        const char* field;
        Texts texts;
    } fields[] = {
        {0, 6, 0, "M", {"[0]:", "[4]:", "[8]:", "[12]:"}},   // a mask filters the range
        {0, 6, 0, "H", {"[0xFF]:"}},
        {0, 6, 0, "z", {}},   // names compare exactly
        {0, 6, 1, "Z", {}},   // only the first group element of that number is searched
        {0, 6, 7, "Z", {}},
        {0, 5, 0, "Z", {}},
    };
    for (const auto& f : fields) {
        Texts texts{"stale"};
        EXPECT_TRUE(w->Get_PFDD_Para_Field_Text_List(f.axis, f.group, f.index, f.field, texts)) << f.field;
        EXPECT_EQ(texts, f.texts) << f.field << " " << f.index;
    }
}

TEST_F(DioTables, RangesTooLargeForAListAreRefused)
{
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr);
    Log_Capture log;
    std::vector<int32_t> codes{1};
    EXPECT_FALSE(w->Get_PFDD_Tabl_List("BIG_TBL", codes));
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(w->Get_Last_Error(), "failed to load DI list table cfg!");
    Texts texts{"stale"};
    EXPECT_FALSE(w->Get_PFDD_Para_Field_Text_List(100, 6, 1, "X", texts));
    EXPECT_TRUE(texts.empty());
    // The reader logs its own failures (naming the table) before the worker's.
    std::vector<std::string> errs, reader;
    for (const auto& e : log.entries_starting({"(400)"}))
        (e.find("CPARA_FIELD_WORKER::") != std::string::npos ? errs : reader).push_back(e);
    ASSERT_EQ(errs.size(), 2u);
    EXPECT_NE(errs[0].find("CPARA_FIELD_WORKER::Get_PFDD_Tabl_List"), std::string::npos) << errs[0];
    EXPECT_NE(errs[1].find("CPARA_FIELD_WORKER::Get_PFDD_Para_Field_Text_List"), std::string::npos) << errs[1];
    ASSERT_EQ(reader.size(), 3u);
    for (const auto& e : reader) EXPECT_NE(e.find("Item table BIG_TBL has more than 65536 values!"), std::string::npos) << e;
    const auto pane = ui.pane_lines();
    ASSERT_GE(pane.size(), 2u);
    EXPECT_NE(pane.back().find("failed to load DI list table cfg!"), std::string::npos);

    // The device's list takes the worker's text and goes on with what it got.
    const fs::path big = prog() / "Data" / "PFDD" / "PFDD_DIOBIG.xml";
    std::ofstream(big) << "<P><Content><DI_TBL><item value=\"1\"/><item_pour start=\"-5\" end=\"2147483647\"/>"
                          "</DI_TBL></Content></P>";
    DS_Device other;
    other.strPFDD_Name = "DIOBIG";
    Texts list{"stale"};
    Log_Capture log2;
    EXPECT_TRUE(other.Get_DI_Item_List(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(other.Get_Last_Error(), "failed to load DI list table cfg!");
    bool logged = false;
    for (const auto& e : log2.entries_starting({"(400)"}))
        logged = logged || e.find("DEVICE_MODULE::Get_DI_Item_List") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(DioTables, NoWorkerGivesEmptyLists)
{
    DS_Device none;
    none.strPFDD_Name = "NOFILE";
    std::error_code ec;
    fs::remove(prog() / "Data" / "PFDD" / "PFDD_R12KP.xml", ec);
    Texts list{"stale"};
    EXPECT_TRUE(none.Get_DI_Item_List(list));
    EXPECT_TRUE(list.empty());
    list = {"stale"};
    EXPECT_TRUE(none.Get_ACCDEC_Item_List(list, 0, true));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(none.Get_Last_Error(), "Failed to create Para. field worker!");
}

} // namespace
