// The field description records: their new and cleared values, independent copies, the
// caption and range texts, the value texts of the built-in tables and of the field
// language file, the trace lines, and the order in which a changed field tells its owners.
#include "app/IniCfg.h"
#include "param/CPARA_FIELD.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "platform/Error.h"
#include "tests/device/device_ds_util.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets only the identity of a field. The rest keeps the values of a new item: a range of -1 to -1,
// dec_type 1, no mask and an empty value list.
CPARA_FIELD_ITEM item(int32_t axid, int32_t gid, int32_t pid, const char* name)
{
    CPARA_FIELD_ITEM f;
    f.axid = axid;
    f.gid = gid;
    f.pid = pid;
    f.name = name;
    return f;
}

// The message pane's lines without their time stamps.
std::vector<std::string> pane(testsupport::Recording_Ui& ui)
{
    std::vector<std::string> out;
    // The first "]:" ends the stamp, so a later one in the message itself, as in "[0]:", is kept.
    // Each line must hold a "]:" for the cut to land in the right place.
    for (const auto& l : ui.pane_lines()) out.push_back(l.substr(l.find("]:") + 2));
    return out;
}

TEST(ParaFieldRecords, NewClearedAndCopiedItems)
{
    CPARA_FIELD_ITEM a;
    EXPECT_EQ(a.Get_Range_Text(true), "(-1 ~ -1)");   // a new item has a range of -1 to -1
    EXPECT_EQ(a.Get_Range_Text(false), " -1 ~ -1");
    // A range of 0 to 0 counts as no range and gives no text at all, while -1 to -1 is printed
    // like any other.
    a.min = a.max = 0;
    EXPECT_EQ(a.Get_Range_Text(true), "");
    a.min = -3;
    a.max = 9;
    EXPECT_EQ(a.Get_Range_Text(true), "(-3 ~ 9)");

    // Each member gets a value other than that of a new item, so one that Copy left out would show
    // up in the comparisons below.
    CPARA_FIELD_ITEM src = item(200, -2, 7, "X");
    src.BitS = 4;
    src.BitE = 7;
    src.min = 1;
    src.max = 5;
    src.dec_type = 2;
    src.BitMask = 0x30;
    src.is_BitMask = src.read_only = src.ByFW = true;
    src.vcl_type = "ComboBox";
    src.container_type = "Self";
    src.unit = "ms";
    src.unit_LM = "mm";
    src.pic_path = "p.png";
    src.lang_sec = "ACC_DEC";
    src.Item_List = {1, 2, 3, 4, 5};
    CPARA_FIELD_ITEM copy;
    EXPECT_TRUE(copy.Copy(src));
    // One element is changed in place and one is appended. The source list must notice neither,
    // which proves that the two items share no storage.
    copy.Item_List[0] = 99;
    copy.Item_List.push_back(6);
    EXPECT_EQ(src.Item_List, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // Brings the list back to five values, on which the size check after the self-copy relies.
    copy.Item_List = src.Item_List;
    EXPECT_EQ(copy.name, "X");
    EXPECT_EQ(copy.axid, 200);
    EXPECT_EQ(copy.gid, -2);
    EXPECT_EQ(copy.pid, 7);
    EXPECT_EQ(copy.BitS, 4);
    EXPECT_EQ(copy.BitE, 7);
    EXPECT_EQ(copy.min, 1);
    EXPECT_EQ(copy.max, 5);
    EXPECT_EQ(copy.dec_type, 2);
    EXPECT_EQ(copy.BitMask, 0x30);
    EXPECT_TRUE(copy.is_BitMask && copy.read_only && copy.ByFW);
    // The six texts are joined so that one comparison covers them all, and two swapped texts would
    // show as well.
    EXPECT_EQ(copy.vcl_type + copy.container_type + copy.unit + copy.unit_LM + copy.pic_path + copy.lang_sec,
              "ComboBoxSelfmsmmp.pngACC_DEC");
    EXPECT_TRUE(copy.Copy(copy));   // a copy of itself changes nothing
    EXPECT_EQ(copy.Item_List.size(), 5u);

    copy.Clear();
    const CPARA_FIELD_ITEM fresh;
    EXPECT_EQ(copy.BitS, -1);
    EXPECT_EQ(copy.BitE, -1);
    EXPECT_EQ(copy.min, -1);
    EXPECT_EQ(copy.max, -1);
    EXPECT_EQ(copy.dec_type, 1);
    EXPECT_EQ(copy.BitMask, 0);
    EXPECT_EQ(copy.axid + copy.gid + copy.pid, 0);
    EXPECT_FALSE(copy.is_BitMask || copy.read_only || copy.ByFW);
    EXPECT_TRUE(copy.name.empty() && copy.vcl_type.empty() && copy.container_type.empty() && copy.unit.empty() &&
                copy.unit_LM.empty() && copy.pic_path.empty() && copy.lang_sec.empty() && copy.Item_List.empty());
    EXPECT_EQ(fresh.dec_type, 1);

    CPARA_FIELD f;
    f.axid = 100;
    f.GID = 3;
    f.PID = 4;
    f.strSP_VCL = "MAP_VCL";
    f.Field_List.push_back(src);
    // The item's Clear above also takes axid back to 0, from 200 here. The record's Clear differs
    // in that it leaves its axid alone.
    f.Clear();
    EXPECT_EQ(f.axid, 100);   // the axis stays
    EXPECT_EQ(f.GID, 0);
    EXPECT_EQ(f.PID, 0);
    EXPECT_TRUE(f.strSP_VCL.empty() && f.Field_List.empty());
}

TEST(ParaFieldRecords, DebugPrintWritesTheRecordsToThePane)
{
    testsupport::Recording_Ui ui;
    CPARA_FIELD f;
    f.GID = 2;
    f.PID = 47;
    f.Debug_Print();
    EXPECT_EQ(pane(ui), std::vector<std::string>{"Para  GID=2, PID=47, strSP_VCL=, Field_List.size()=0 "});

    // The newer recorder receives the lines from here on, so the count below does not include the
    // line of the first print.
    testsupport::Recording_Ui ui2;
    CPARA_FIELD_ITEM i = item(0, 2, 47, "X");
    i.BitS = 0;
    i.BitE = 3;
    i.vcl_type = "ComboBox";
    i.lang_sec = "L";
    f.strSP_VCL = "MAP_VCL";
    f.Field_List = {i, i};
    f.Debug_Print();
    const auto lines = pane(ui2);
    // One line for the record and two for each field: 1 + 2 * 2 = 5.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Para  GID=2, PID=47, strSP_VCL=MAP_VCL, Field_List.size()=2 ");
    EXPECT_EQ(lines[1], "  Field[0]  axid=0, gid=2, pid=47  name=X, BitS=0, BitE=3, min=-1, max=-1");
    EXPECT_EQ(lines[2], "    , vcl_type=ComboBox, container_type=    , unit=, unit_LM=    , pic_path=    , lang_sec=L");
    EXPECT_EQ(lines[3], "  Field[1]  axid=0, gid=2, pid=47  name=X, BitS=0, BitE=3, min=-1, max=-1");
}

TEST(ParaFieldRecords, TheViewHearsFirstThenTheContainer)
{
    // Both owners write into this one list, so it holds the order of the calls across them. They
    // get it by pointer because a local class cannot use the local variables of the function
    // around it.
    std::vector<std::string> heard;
    struct View : IPara_Field_View {
        std::vector<std::string>* h;
        // The comma operator logs the call first and then yields false as the answer.
        bool Update_Value() override { return h->push_back("view"), false; }
        bool Notify_Focus() override { return h->push_back("focus"), true; }
    } view;
    view.h = &heard;
    struct Container : IPara_Field_Container {
        std::vector<std::string>* h;
        bool Update_Value() override { return h->push_back("container"), false; }
    } container;
    container.h = &heard;

    PARA_FIELD_OBJ o;
    o.Notify_Value_Changed();   // no owners: nothing
    o.pContainer = &container;
    o.Notify_Value_Changed();
    o.pView = &view;
    o.Notify_Value_Changed();   // a false answer stops nothing
    o.pContainer = nullptr;
    o.Notify_Value_Changed();
    // The four calls add nothing, "container", "view" with "container", and "view". No "focus"
    // appears, since a changed value does not go through Notify_Focus.
    EXPECT_EQ(heard, (std::vector<std::string>{"container", "view", "container", "view"}));
}

// ---------------- texts from a device's worker ----------------
class ParaFieldTexts : public ::testing::Test {
protected:
    // The name TXT ties the set-up together: it stands in the description's file name, in the
    // language folder and in strPFDD_Name. Change one and the others must follow, or the worker
    // does not find its texts.
    void SetUp() override
    {
        const fs::path prog = device_test::temp_root() / "prog";
        fs::create_directories(prog / "Data" / "PFDD");
        std::ofstream(prog / "Data" / "PFDD" / "PFDD_TXT.xml") << "<P><Content/></P>";
        const fs::path lang = prog / "Language" / "PFDD_LANG" / "TXT" / "ParaField_0.ini";
        fs::create_directories(lang.parent_path());
        // The section holds the plain group number, but the key does not: group -2 is section P-2
        // with keys H2, group -3 is P-3 with keys PM. Axis 100 puts a V and axis 200 a C before
        // both. The index has three digits, and a value's text adds .Val and the number, as in
        // P1.000.X.Val2.
        std::ofstream(lang) << "[P1]\nP1.000.X=Control mode\nP1.000.X.Val2=[2] : Torque\nP1.000.X.Val-1=minus\n"
                               "[CP1]\nCP1.000.X=Of the control module\n[VP1]\nVP1.000.X.Val255=[0xFF] : all\n"
                               "[P-2]\nH2.010.B=Hidden bits\n[P-3]\nPM.005.Z=Motor\n";
        const fs::path sys = prog / "Language" / "SysMessage_fields.ini";
        // With LangSW at 0, value 5 of DI_LANG is looked up as 5.0, whereas the section
        // GVel_P1_000.UY, named by the field itself, uses the bare number 10.
        std::ofstream(sys) << "[Vel_DI_Function]\n5.0=Servo On\n[MonDesc_GVel]\n8.0=Motor speed\n"
                              "[Vel_P101_Control_Mode]\n1.0=PT\n[GVel_P1_000.UY]\n10=Ten\n";
        CPARA_FIELD_MANAGER::Free_All();
        // The message file pointer is shared by the whole program, so it is swapped under its
        // lock. The old pointer is saved before it is overwritten, because TearDown has to put it
        // back.
        std::lock_guard lk(IniCfg::csSysMsg);
        saved_ = IniCfg::pSysMessageIni;
        sys_ = std::make_unique<platform::IniFile>(sys);
        IniCfg::pSysMessageIni = sys_.get();
        saved_lang_ = IniCfg::LangSW;
        IniCfg::LangSW = 0;
        dev.strPFDD_Name = "TXT";
    }
    // Runs while sys_ is still alive. Without the restore, the global pointer would be left
    // pointing at a file object that dies with this fixture.
    void TearDown() override
    {
        CPARA_FIELD_MANAGER::Free_All();
        std::lock_guard lk(IniCfg::csSysMsg);
        IniCfg::pSysMessageIni = saved_;
        IniCfg::LangSW = saved_lang_;
    }

    // Members are destroyed in reverse order, so the recorder outlives the device.
    testsupport::Recording_Ui ui;
    device_test::DS_Device dev;
    platform::IniFile* saved_ = nullptr;
    std::unique_ptr<platform::IniFile> sys_;
    int saved_lang_ = 0;
};

TEST_F(ParaFieldTexts, CaptionsFromTheFieldLanguageFile)
{
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr) << dev.Get_Last_Error();
    // A caption is the key, " : " and the text from the language file. When the text is missing or
    // there is no worker, the key and the separator remain, as in "P1.000.Y : ". Axis 2 reads the
    // same entries as axis 0.
    struct Case {
        CPARA_FIELD_ITEM f;
        CPARA_FIELD_WORKER* worker;
        const char* caption;
    } cases[] = {
        {item(0, 1, 0, "X"), w, "P1.000.X : Control mode"},
        {item(2, 1, 0, "X"), w, "P1.000.X : Control mode"},
        {item(200, 1, 0, "X"), w, "CP1.000.X : Of the control module"},   // section CP1
        {item(100, 1, 0, "X"), w, "VP1.000.X : "},
        {item(0, -2, 10, "B"), w, "H2.010.B : Hidden bits"},
        {item(0, -3, 5, "Z"), w, "PM.005.Z : Motor"},
        {item(0, 1, 0, "Y"), w, "P1.000.Y : "},
        {item(0, 1, 0, "X"), nullptr, "P1.000.X : "},
        {item(200, -2, 10, "B"), nullptr, "CH2.010.B : "},
    };
    for (const auto& c : cases) EXPECT_EQ(c.f.Get_Field_Caption(c.worker), c.caption);
}

TEST_F(ParaFieldTexts, ValueTextsByTableOrLanguageFile)
{
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr);
    // The item is always parameter 1.0, field X, so its own texts stand under P1.000.X, or under
    // VP1.000.X when axid is 100. A dec of 2 prints the value in hexadecimal.
    const auto with = [](const char* lang, std::vector<int32_t> values, int32_t dec = 1, int32_t axid = 0) {
        CPARA_FIELD_ITEM f = item(axid, 1, 0, "X");
        f.lang_sec = lang;
        f.Item_List = std::move(values);
        f.dec_type = dec;
        return f;
    };
    // ACC_DEC and DLY_TBL compute their parameter: value 3 gives P5.023 (20 + 3) and value 12
    // gives P5.052 (40 + 12). The message file tables fall back to the number, so 33 stays "33". A
    // text from the field language file replaces the whole entry, prefix included, hence the bare
    // "minus". In hexadecimal a negative value shows its 32-bit pattern: -2 is 0xFFFFFFFE.
    struct Case {
        CPARA_FIELD_ITEM f;
        size_t position;
        const char* text;
    } cases[] = {
        {with("ACC_DEC", {3}), 0, "AC03 : P5.023"},
        {with("DLY_TBL", {0, 12}), 1, "DLY12 : P5.052"},
        {with("DI_LANG", {5}), 0, "Servo On"},
        {with("DI_LANG", {33}), 0, "33"},
        {with("DO_LANG", {7}), 0, "7"},
        {with("MON_LANG", {8}), 0, "[8] : Motor speed"},
        {with("MON_LANG", {7}), 0, "[7] : 7"},
        {with("CTRL_LANG", {1}), 0, "[1] : PT"},
        {with("GVel_P1_000.UY", {10}), 0, "[10] : Ten"},
        {with("GVel_P1_000.UY", {10}, 2), 0, "[0xA] : Ten"},
        {with("GVel_P1_000.UY", {11}), 0, "[11] : 11"},
        // The physical input and output rows show the position, whatever the list holds.
        {with("Kip_PHYSIC_DO", {}), 0, "[0]: N/A"},
        {with("Kip_PHYSIC_DO", {9}), 5, "[5] : DO#05 in CN1"},
        {with("Kip_PHYSIC_DI", {}), 12, "[12] : DI#12 in CN1"},
        {with("Kip_PHYSIC_DI", {}), 0, "[0]: N/A"},
        {with("Kip_PHYSIC_DI_MD", {}), 2, "[2] : IO Module #2"},
        {with("Kip_PHYSIC_DI_MD", {}), 0, "[0]:CM"},
        {with("Kip_PHYSIC_DO_MD", {}), 3, "[3] : IO Module #3"},
        // Anything else, letter case included, is the field's own text.
        {with("", {2}), 0, "[2] : Torque"},
        {with("acc_dec", {3}), 0, "[3]:"},
        {with("OWN", {-1}), 0, "minus"},
        {with("", {255}, 2), 0, "[0xFF]:"},
        {with("", {255}), 0, "[255]:"},
        {with("", {-2}, 2), 0, "[0xFFFFFFFE]:"},
        {with("", {255}, 2, 100), 0, "[0xFF] : all"},
        {with("", {255, 2, 7}), 1, "[2] : Torque"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f.lang_sec + " " + std::to_string(c.position));
        EXPECT_EQ(c.f.Get_Item_Text(w, c.position), c.text);
        // The whole list's texts, made at once, are the same texts in the list's order.
        const std::vector<std::string> all = c.f.Get_Item_Texts(w);
        // The number of texts follows the list even for the physical rows: an empty list gives
        // none, although Get_Item_Text answers for a single position there.
        ASSERT_EQ(all.size(), c.f.Item_List.size());
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], c.f.Get_Item_Text(w, i)) << i;
        // Some physical rows ask for a position beyond their list, such as 5 in a list of one
        // value, and have no counterpart in the whole list.
        if (c.position < all.size()) {
            EXPECT_EQ(all[c.position], c.text);
        }
    }
    EXPECT_EQ(with("", {2, 255}, 2).Get_Item_Texts(nullptr), (std::vector<std::string>{"[0x2]:", "[0xFF]:"}));
    // Without a worker every lookup of the language file takes its default.
    EXPECT_EQ(with("", {2}).Get_Item_Text(nullptr, 0), "[2]:");
    // A built-in table needs no worker, so its text is complete without one: 20 + 4 gives P5.024.
    EXPECT_EQ(with("ACC_DEC", {4}).Get_Item_Text(nullptr, 0), "AC04 : P5.024");
}

TEST_F(ParaFieldTexts, APositionOutsideTheListIsRefusedWhereTheValueIsUsed)
{
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr);
    // These are the sections whose text depends on the value at the position. The physical rows
    // are left out because they use the position alone and accept an empty list.
    for (const char* lang : {"ACC_DEC", "DLY_TBL", "DI_LANG", "DO_LANG", "MON_LANG", "CTRL_LANG", "GVel_P1_000.UY", ""}) {
        SCOPED_TRACE(lang);
        CPARA_FIELD_ITEM f = item(0, 1, 0, "X");
        f.lang_sec = lang;
        try {
            f.Get_Item_Text(w, 0);
            // Reached only if the call above did not throw.
            ADD_FAILURE() << "an empty list gave a text";
        } catch (const platform::app_error& e) {
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
        f.Item_List = {1, 2};
        EXPECT_THROW(f.Get_Item_Text(w, 2), platform::app_error);
        // The largest size_t. A bounds check that added 1 to the position would wrap to 0 and let
        // it through.
        EXPECT_THROW(f.Get_Item_Text(w, size_t(-1)), platform::app_error);
        // The last valid position of the two-value list must still be accepted.
        EXPECT_NO_THROW(f.Get_Item_Text(w, 1));
    }
}

} // namespace
