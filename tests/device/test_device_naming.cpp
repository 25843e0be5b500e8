// The device's naming texts (parameter names, DI/DO function texts, a raw value in a
// parameter's format), its parameter-field worker, the user-defined descriptions switch
// and its access to the parameter data set.
#include "app/IniCfg.h"
#include "device/Device.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "tests/device/device_ds_util.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace {

using device_test::DS_Device;

namespace fs = std::filesystem;

void write_file(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(ParaNames, DotAndDashFormsByGroup)
{
    struct Case {
        int group, index;
        const char* dotted;
        const char* dashed;
    } cases[] = {
        {1, 1, "P1.001", "P1 - 01"},     {0, 0, "P0.000", "P0 - 00"},       {5, 10, "P5.010", "P5 - 10"},
        {2, 1000, "P2.1000", "P2 - 1000"}, {-1, 20, "H1.020", "H1 - 20"}, {-2, 5, "H2.005", "H2 - 05"},
        {-3, 5, "PM.005", "H3 - 05"},    {-3, 0, "PM.000", "H3 - 00"},      {-4, 7, "H4.007", "H4 - 07"},
    };
    DS_Device dev;
    for (const auto& c : cases) {
        EXPECT_EQ(DEVICE_MODULE::Para_Name_Text(true, c.group, c.index), c.dotted);
        EXPECT_EQ(DEVICE_MODULE::Para_Name_Text(false, c.group, c.index), c.dashed);
        EXPECT_EQ(dev.Get_Para_Name_Text(c.group, c.index), c.dotted);   // every drive uses the dot form
    }
}

TEST(ParaNames, ControlAndPowerModuleStationsPrefixEveryForm)
{
    struct Case {
        int station, group, index;
        const char* text;
    } cases[] = {
        {200, 1, 1, "CP1.001"}, {0, 1, 1, "P1.001"},    {1, 1, 1, "P1.001"},   {200, -3, 2, "CPM.002"},
        {100, 5, 10, "VP5.010"}, {100, -1, 3, "VH1.003"}, {3, -3, 2, "PM.002"}, {201, 1, 1, "P1.001"},
    };
    DS_Device dev;
    for (const auto& c : cases) EXPECT_EQ(dev.Get_Para_ID_Text(c.station, c.group, c.index), c.text) << c.station;
}

class FunctionTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path p = device_test::temp_root() / "prog" / "Language" / "SysMessage_fn.ini";
        write_file(p, "[Vel_DI_Function]\n23.0=Servo On\n1.0=Alarm reset\n[Vel_DO_Function]\n23.0=Ready\n");
        std::lock_guard lk(IniCfg::csSysMsg);
        saved_ = IniCfg::pSysMessageIni;
        ini_ = std::make_unique<platform::IniFile>(p);
        IniCfg::pSysMessageIni = ini_.get();
        saved_lang_ = IniCfg::LangSW;
        IniCfg::LangSW = 0;
    }
    void TearDown() override
    {
        std::lock_guard lk(IniCfg::csSysMsg);
        IniCfg::pSysMessageIni = saved_;
        IniCfg::LangSW = saved_lang_;
    }
    platform::IniFile* saved_ = nullptr;
    std::unique_ptr<platform::IniFile> ini_;
    int saved_lang_ = 0;
};

TEST_F(FunctionTexts, TheLanguageTextOrTheNumberWithTheContactMarker)
{
    struct Case {
        uint16_t value;
        const char* di;
        const char* dout;
    } cases[] = {
        {0x0117, "Servo On", "Ready"},   {0x0017, "Servo On", "Ready"},   {0x0101, "Alarm reset", "1(A)"},
        {0x0118, "24(A)", "24(A)"},      {0x0018, "24(B)", "24(B)"},      {0xFE18, "24(B)", "24(B)"},
        {0xFF18, "24(A)", "24(A)"},      {0x0100, "0(A)", "0(A)"},
    };
    DS_Device dev;
    for (const auto& c : cases) {
        EXPECT_EQ(dev.Get_DI_Function_Text(c.value), c.di) << std::hex << c.value;
        EXPECT_EQ(dev.Get_DO_Function_Text(c.value), c.dout) << std::hex << c.value;
    }
}

TEST(ParaShortText, TheCopyShowsTheRawValueAndTheDataSetKeepsItsOwn)
{
    struct Case {
        int format;
        uint16_t aw1;
        int32_t raw;
        const char* text;
    } cases[] = {
        {3, 0x0021, 1234, "12.34"},          // 32-bit, two decimal places
        {3, 0x0021, -5, "-0.05"},
        {3, 0x0000, 77, "77"},
        {3, 0x0088, 0x1A2B, "0x1A2B"},       // hexadecimal, 16-bit unsigned
        {3, 0x0081, 0x1A2B, "0x00001A2B"},   // hexadecimal, 32-bit
        {2, 0x0000, 0xFFFF, "-1"},           // 16-bit signed: the raw value is narrowed
        {2, 0x0080, 0x1FFFF, "65535"},       // 16-bit unsigned
        {2, 0x2003, 31416, "314.16"},        // 32-bit, code 3: two places
    };
    for (const auto& c : cases) {
        DS_Device dev;
        auto* u = dev.Add_Unit(0, {1, 1, 1, 1, 1, 20});
        uint16_t words[16] = {};
        words[6] = c.aw1;
        ASSERT_TRUE(u->Import_Config(5, 12, c.format, 16, words, false));
        CParaM_Item* item = u->Get_Para_By_GPID(5, 12);
        item->Set_Value(500);
        item->Set_Modified(true);

        EXPECT_EQ(dev.Get_Para_Short_Text(0, 5, 12, c.raw), c.text) << c.format << "/" << c.aw1;
        EXPECT_EQ(item->Get_Value_Int(), 500);
        EXPECT_TRUE(item->Is_Modified());
        // The same text the item shows when it holds the value.
        item->Set_Value(c.raw);
        EXPECT_EQ(item->Get_Value_Text(), c.text);
        EXPECT_TRUE(dev.link->reqs.empty());
    }
}

TEST(ParaShortText, AParameterOutsideTheDataSetIsERR)
{
    DS_Device dev;
    EXPECT_EQ(dev.Get_Para_Short_Text(0, 1, 1, 5), "ERR");   // no data set
    dev.Add_Unit(0, {1, 2});
    EXPECT_EQ(dev.Get_Para_Short_Text(1, 1, 1, 5), "ERR");   // no unit for the axis
    EXPECT_EQ(dev.Get_Para_Short_Text(0, 1, 2, 5), "ERR");   // index beyond the group
    EXPECT_EQ(dev.Get_Para_Short_Text(0, 4, 0, 5), "ERR");   // no such group
    EXPECT_EQ(dev.Get_Para_Short_Text(0, 1, 1, 5), "5");
}

class FieldWorker : public ::testing::Test {
protected:
    fs::path pfdd = device_test::temp_root() / "prog" / "Data" / "PFDD";
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(pfdd, ec);
        fs::remove_all(device_test::temp_root() / "prog" / "Language" / "PFDD_LANG", ec);
        CPARA_FIELD_MANAGER::Free_All();
    }
    testsupport::Recording_Ui ui;
};

TEST_F(FieldWorker, CreatedOnceFromTheDeviceFileOrTheDefault)
{
    write_file(pfdd / "PFDD_R12KP.xml", "<PFDD><Content/></PFDD>");
    write_file(pfdd / "PFDD_R77ZZ.xml", "<PFDD><Content/></PFDD>");
    write_file(device_test::temp_root() / "prog" / "Language" / "PFDD_LANG" / "R77ZZ" / "ParaField_0.ini",
               "[P1]\nx=1\n");
    struct Case {
        const char* pfdd_name;
        const char* file;
        bool lang_file;
    } cases[] = {{"R77ZZ", "PFDD_R77ZZ.xml", true}, {"R55XX", "PFDD_R12KP.xml", false}};
    for (const auto& c : cases) {
        DS_Device dev;
        dev.strPFDD_Name = c.pfdd_name;
        CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
        ASSERT_NE(w, nullptr) << c.pfdd_name << ": " << dev.Get_Last_Error();
        EXPECT_EQ(fs::path(w->Get_File_Path()).filename(), c.file);
        EXPECT_EQ(w->Get_Device(), &dev);
        EXPECT_EQ(w->Get_Lang_File() != nullptr, c.lang_file) << c.pfdd_name;   // language 0 serves any
        EXPECT_EQ(dev.Get_Para_Field_Worker(), w);
    }
}

TEST_F(FieldWorker, AFailedCreationLeavesNoneAndTheNextRequestTriesAgain)
{
    DS_Device dev;
    dev.strPFDD_Name = "R55XX";
    EXPECT_EQ(dev.Get_Para_Field_Worker(), nullptr);   // no description file at all
    EXPECT_EQ(dev.Get_Last_Error(), "Failed to create Para. field worker!");
    write_file(pfdd / "PFDD_R12KP.xml", "<PFDD><Content>");   // malformed
    EXPECT_EQ(dev.Get_Para_Field_Worker(), nullptr);
    EXPECT_EQ(dev.Get_Last_Error(), "Failed to create Para. field worker!");
    write_file(pfdd / "PFDD_R12KP.xml", "<PFDD><Content/></PFDD>");
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(dev.Get_Para_Field_Worker(), w);
}

class UserDescriptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = IniCfg::pAppIni;
        app_ = device_test::temp_root() / "user" / "APP_udpd.ini";
        write_file(app_, "[Global]\nLangSW=0\n");
        ini_ = std::make_unique<platform::IniFile>(app_);
        IniCfg::pAppIni = ini_.get();
    }
    void TearDown() override
    {
        IniCfg::Close_UD_Para_Desc();
        IniCfg::pAppIni = saved_;
        std::error_code ec;
        fs::remove(desc_, ec);
        fs::remove(shipped_, ec);
        fs::remove(app_, ec);
    }
    // The description file is the user's: it lives in the user data folder.
    fs::path desc_ = device_test::temp_root() / "user" / "Language" / "UD_PARA_DESC.ini";
    fs::path shipped_ = device_test::temp_root() / "prog" / "Language" / "UD_PARA_DESC.ini";
    fs::path app_;
    std::unique_ptr<platform::IniFile> ini_;
    platform::IniFile* saved_ = nullptr;
};

TEST_F(UserDescriptions, OnOnlyWithTheFlagAndTheDescriptionFile)
{
    DS_Device dev;
    struct Case {
        bool flag, file, on;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        ini_->WriteBool("UDPD", "Enabled", c.flag);
        std::error_code ec;
        if (c.file)
            write_file(desc_, "[UDD_DESC]\nP1.001=mine\n");
        else
            fs::remove(desc_, ec);
        EXPECT_EQ(dev.Is_UDPD_Enabled(), c.on) << c.flag << c.file;
    }
    write_file(desc_, "[UDD_DESC]\n");
    IniCfg::pAppIni = nullptr;   // no settings file: off
    EXPECT_FALSE(dev.Is_UDPD_Enabled());
}

TEST_F(UserDescriptions, AShippedFileSeedsTheUsersOnceAndIsNeverReadItself)
{
    DS_Device dev;
    ini_->WriteBool("UDPD", "Enabled", true);
    write_file(shipped_, "[UDD_DESC]\nP1.001=shipped\n");
    EXPECT_TRUE(dev.Is_UDPD_Enabled());
    EXPECT_EQ(testsupport::read_bytes(desc_), "[UDD_DESC]\nP1.001=shipped\n");
    // The user's copy is the one in use: it is not copied again, and removing it turns
    // the descriptions off although the shipped one is still there.
    write_file(desc_, "[UDD_DESC]\nP1.001=mine\n");
    EXPECT_TRUE(dev.Set_UDPD_Enabled(true));
    ASSERT_NE(IniCfg::pUDParaDescIni, nullptr);
    EXPECT_EQ(IniCfg::pUDParaDescIni->ReadString("UDD_DESC", "P1.001", ""), "mine");
    fs::remove(shipped_);
    EXPECT_TRUE(dev.Is_UDPD_Enabled());
}

TEST_F(UserDescriptions, SwitchingStoresTheFlagAndOpensOrClosesTheFile)
{
    DS_Device dev;
    write_file(desc_, "[UDD_DESC]\nP1.001=mine\n");
    EXPECT_TRUE(dev.Set_UDPD_Enabled(true));
    EXPECT_NE(IniCfg::pUDParaDescIni, nullptr);
    EXPECT_TRUE(platform::IniFile(app_).ReadBool("UDPD", "Enabled", false));   // saved to the file

    EXPECT_TRUE(dev.Set_UDPD_Enabled(false));
    EXPECT_EQ(IniCfg::pUDParaDescIni, nullptr);
    EXPECT_FALSE(platform::IniFile(app_).ReadBool("UDPD", "Enabled", true));

    fs::remove(desc_);
    EXPECT_TRUE(dev.Set_UDPD_Enabled(true));   // stored, but without the file it stays off
    EXPECT_EQ(IniCfg::pUDParaDescIni, nullptr);
    EXPECT_TRUE(platform::IniFile(app_).ReadBool("UDPD", "Enabled", false));
}

TEST(ParaDataSet, UnitsReadinessAndItemLookups)
{
    testsupport::Recording_Ui ui;
    DS_Device dev(6);
    EXPECT_EQ(dev.Get_ParaM_MUnit(0), nullptr);
    EXPECT_FALSE(dev.Is_ParaM_Worker_Ready());
    EXPECT_EQ(dev.PARA_Get_Para_ByGPID(0, 1, 1), nullptr);
    EXPECT_EQ(dev.Get_Last_Error(), "ParaM_Module is NULL!");

    auto* one = dev.Add_Unit(1, {1, 2}, {4});
    auto* two = dev.Add_Unit(2, {1, 2});
    EXPECT_EQ(dev.Get_ParaM_MUnit(1), one);
    EXPECT_EQ(dev.Get_ParaM_MUnit(2), two);
    EXPECT_EQ(dev.Get_ParaM_MUnit(3), nullptr);
    EXPECT_FALSE(dev.Is_ParaM_Worker_Ready());   // present, nothing loaded
    dev.DS().Set_Para_Load_Src(2);
    EXPECT_TRUE(dev.Is_ParaM_Worker_Ready());

    EXPECT_EQ(dev.PARA_Get_Para_ByGPID(3, 1, 1), nullptr);
    EXPECT_EQ(dev.Get_Last_Error(), "The axis doesn't exist!");

    device_test::set_ds(one, -1, 3, 42);
    one->Get_Para_By_GPID(-1, 3)->Set_Modified(true);
    int32_t value = 0;
    bool modified = false;
    ASSERT_TRUE(dev.PARA_Get_Value_Sync_DS(1, -1, 3, value, modified));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(modified);

    value = 7;
    EXPECT_FALSE(dev.PARA_Get_Value_Sync_DS(2, -1, 3, value, modified));   // unit 2 has no H1
    EXPECT_EQ(dev.Get_Last_Error(), "H1.003 the parameter doesn't exist!");
    EXPECT_EQ(value, 7);

    // Hidden groups are out of reach while the software protection is on.
    dev.bSW_Protect_Lock = true;
    EXPECT_EQ(dev.PARA_Get_Para_ByGPID(1, -1, 3), nullptr);
    EXPECT_NE(dev.PARA_Get_Para_ByGPID(1, 1, 1), nullptr);
    EXPECT_TRUE(dev.link->reqs.empty());
}

} // namespace

// A language switch reaches the device's field worker: its texts come from the new
// language's file from then on.
TEST_F(FieldWorker, LanguageSwitchOfTheDeviceReachesItsWorker)
{
    write_file(pfdd / "PFDD_R77ZZ.xml", "<PFDD><Content/></PFDD>");
    const fs::path lang = device_test::temp_root() / "prog" / "Language" / "PFDD_LANG" / "R77ZZ";
    write_file(lang / "ParaField_0.ini", "[P1]\nx=english\n");
    write_file(lang / "ParaField_3.ini", "[P1]\nx=other\n");
    Device dev;
    EXPECT_EQ(dev.LANG_Changed_ID(3), 0);   // no worker yet: nothing to follow
    dev.strPFDD_Name = "R77ZZ";
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr) << dev.Get_Last_Error();
    ASSERT_NE(w->Get_Lang_File(), nullptr);
    EXPECT_EQ(w->Get_Lang_File()->ReadString("P1", "x", ""), "english");
    EXPECT_EQ(dev.LANG_Changed_ID(3), 0);
    EXPECT_EQ(w->Get_Lang_File()->ReadString("P1", "x", ""), "other");
}
