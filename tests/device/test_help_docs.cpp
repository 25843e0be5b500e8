// Help and document addressing over a program folder of our own: model words, language
// fallbacks, parameter and alarm pages, the EtherCAT folder, the link trouble-shooting
// documents and the mapping of help addresses to the unpacked help folders.
#include "app/IniCfg.h"
#include "device/DEVICE_CMD.h"
#include "device/Help_Docs.h"
#include "platform/AppPaths.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

DEV_INF id(int kind, int series, int sub)
{
    DEV_INF d;
    d.Set_Dev_ID(int16_t(kind), int16_t(series), int16_t(sub));
    return d;
}

class Help_Docs : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        // Shipped: the Dov help in English and Traditional Chinese, the English and
        // Simplified Chinese HTML folders.
        fs::create_directories(prog / "Document/HELP_Dov_ENG/Parameter");
        fs::create_directories(prog / "Document/HELP_Dov_CHT");
        fs::create_directories(prog / "HTML/ENG/ECAT");
        fs::create_directories(prog / "HTML/CHS");
    }
    std::string p(const std::string& rel) const { return (prog.path() / rel).string(); }

    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path()}};
    testsupport::Value_Scope<std::atomic<int>> language_kept{IniCfg::LangSW};
    const DEV_INF dov = id(3, 16, 0);
};

TEST(Help_Model_Name, FirstMatchingTestGivesTheWord)
{
    struct Case {
        DEV_INF inf;
        const char* word;
    };
    const Case cases[] = {
        {id(3, 11, 0), "Wik"},     {id(3, 19, 0), "Wik"},    {id(3, 11, 13), "Wik"},
        {id(3, 24, 6), "Cav-E"},   {id(0, 24, 6), "Cav-E"},  {id(3, 24, 3), "Cav-L"},
        {id(3, 24, 0), "Vel"},     {id(3, 16, 0), "Dov"},    {id(3, 16, 3), "Dov"},
        {id(3, 7, 5), "Vel-EP"},   {id(0, 7, 5), "Vel-EP"},  {id(3, 18, 0), "Kip"},
        {id(3, 20, 0), "Bry"},     {id(3, 29, 0), "Tovan"},  {id(3, 7, 0), "Vel"},
        {id(0, 11, 0), "Vel"},     {id(3, 99, 9), "Vel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Help_Get_Model_Name(c.inf), c.word) << c.inf.Get_Dev01_Code() << "/" << c.inf.nDev2;
}

TEST_F(Help_Docs, HelpFileFollowsTheLanguageWithEnglishFallback)
{
    struct Case {
        int lang;
        bool fallback;
        const char* file;
        bool used;
    };
    const Case cases[] = {
        {0, true, "Document/HELP_Dov_ENG.chm", false},
        {1, true, "Document/HELP_Dov_CHT.chm", false},   // shipped
        {3, false, "Document/HELP_Dov_ENG.chm", false},  // Turkish reads English without a fallback
        {7, true, "Document/HELP_Dov_ENG.chm", true},    // no Japanese help
        {7, false, "Document/HELP_Dov_JPN.chm", false},  // the missing one comes back
        {2, true, "Document/HELP_Dov_ENG.chm", true},
    };
    for (const Case& c : cases) {
        IniCfg::LangSW = c.lang;
        bool used = false;
        std::string model;
        EXPECT_EQ(Help_Get_CHM_File(dov, c.fallback, used, model), p(c.file)) << c.lang;
        EXPECT_EQ(used, c.used) << c.lang;
        EXPECT_EQ(model, "Dov");
    }
    // A model without any help still names its English file.
    IniCfg::LangSW = 7;
    bool used = false;
    std::string model;
    EXPECT_EQ(Help_Get_CHM_File(id(3, 19, 0), true, used, model), p("Document/HELP_Wik_ENG.chm"));
    EXPECT_EQ(model, "Wik");
}

TEST_F(Help_Docs, HtmlFolderFallsBackToEnglish)
{
    struct Case {
        int lang;
        bool fallback;
        const char* folder;
        bool used;
    };
    const Case cases[] = {
        {2, true, "HTML/CHS/", false},
        {1, true, "HTML/ENG/", true},
        {1, false, "HTML/CHT/", false},
        {5, false, "HTML/ENG/", false},
    };
    for (const Case& c : cases) {
        IniCfg::LangSW = c.lang;
        bool used = false;
        EXPECT_EQ(Help_Get_Lang_Suffix(c.fallback, used), p(c.folder)) << c.lang;
        EXPECT_EQ(used, c.used) << c.lang;
    }
    IniCfg::LangSW = 7;
    EXPECT_EQ(Help_Get_ECAT_Page(true), p("HTML/ENG/ECAT/"));
    EXPECT_EQ(Help_Get_ECAT_Page(false), p("HTML/JPN/ECAT/"));
}

TEST_F(Help_Docs, ParameterPageGoesToTheHelpServiceWithItsPageName)
{
    testsupport::Recording_Ui ui;
    struct Case {
        int group, index;
        const char* page;
    };
    const Case cases[] = {
        {1, 1, "P1.001"},  {6, 0, "P6.000"},  {6, 1, "P6.001"},  {6, 2, "P6.002"}, {6, 3, "P6.003"},
        {6, 4, "P6.002"},  {6, 99, "P6.003"}, {7, 0, "P7.002"},  {7, 1, "P7.003"}, {7, 10, "P7.002"},
        {5, 4, "P5.004"},  {-3, 5, "PM.005"}, {0, 123, "P0.123"},
    };
    for (const Case& c : cases) EXPECT_EQ(Help_Get_Para_Page(dov, c.group, c.index, true), "");
    ASSERT_EQ(ui.helps.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string addr = ui.helps[i];
        EXPECT_EQ(addr, p("Document/HELP_Dov_ENG.chm") + "::Parameter/Dov_" + cases[i].page + ".html");
        EXPECT_EQ(Help_Address_To_File(addr), p("Document/HELP_Dov_ENG/Parameter/Dov_") + cases[i].page + ".html");
    }
}

TEST_F(Help_Docs, ParameterAndAlarmAddressesUseTheCompiledHelpForm)
{
    IniCfg::LangSW = 7;
    bool used = false;
    const std::string url = Help_Get_Para_URL(dov, 0, 1, 1, true, used);
    EXPECT_EQ(url, "mk:@MSITStore:" + p("Document/HELP_Dov_ENG.chm") + "::/Parameter/Dov_P1.001.html");
    EXPECT_TRUE(used);
    // The address leads to the page inside the unpacked help folder.
    testsupport::write_bytes(prog / "Document/HELP_Dov_ENG/Parameter/Dov_P1.001.html", "<p>P1.001</p>");
    EXPECT_TRUE(fs::is_regular_file(Help_Address_To_File(url)));
    used = false;
    EXPECT_EQ(Help_Get_Para_URL(dov, 200, -3, 2, false, used),
              "mk:@MSITStore:" + p("Document/HELP_Dov_JPN.chm") + "::/Parameter/Dov_CPM.002.html");

    // The alarm address clears the flag first.
    IniCfg::LangSW = 1;
    used = true;
    EXPECT_EQ(Help_Get_Alarm_URL(dov, 0x2A, true, used),
              "mk:@MSITStore:" + p("Document/HELP_Dov_CHT.chm") + "::/Alarm/AL02A.html");
    EXPECT_FALSE(used);
    EXPECT_EQ(Help_Get_Alarm_URL(dov, 0x1A3F, true, used),
              "mk:@MSITStore:" + p("Document/HELP_Dov_CHT.chm") + "::/Alarm/AL1A3F.html");
    // No alarm: the page of the HTML folder, here the English one.
    EXPECT_EQ(Help_Get_Alarm_URL(dov, 0, true, used), p("HTML/ENG/AL_NONE.html"));
    EXPECT_TRUE(used);
}

TEST(Help_Address, CompiledHelpAddressesMapIntoTheHelpFolder)
{
    struct Case {
        const char* address;
        const char* file;
    };
    const Case cases[] = {
        {"mk:@MSITStore:/opt/v/Document/HELP_Kip_ENG.chm::/Alarm/AL001.html",
         "/opt/v/Document/HELP_Kip_ENG/Alarm/AL001.html"},
        {"MK:@MSITSTORE:/opt/v/HELP.CHM::/a/b.html", "/opt/v/HELP/a/b.html"},
        {"/opt/v/Document/HELP_Kip_ENG.chm::Parameter/Kip_P1.001.html",
         "/opt/v/Document/HELP_Kip_ENG/Parameter/Kip_P1.001.html"},
        {"C:\\v\\Document\\EngHtml.chm::\\Functions\\x.html", "C:/v/Document/EngHtml/Functions/x.html"},
        {"/opt/v/HTML/ENG/AL_NONE.html", "/opt/v/HTML/ENG/AL_NONE.html"},
        {"/opt/v/Document/Kip_COMM_Guide.pdf", "/opt/v/Document/Kip_COMM_Guide.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(Help_Address_To_File(c.address), c.file) << c.address;
}

TEST_F(Help_Docs, TroubleShootingDocumentByModelLanguageAndLink)
{
    // The Vel-EP model has its own guide, in Chinese for both Chinese languages.
    DEVICE_CMD vel_ep;
    vel_ep.DevInf = id(3, 7, 5);
    const std::pair<int, const char*> ep[] = {{0, "Document/Vel_EP_COMM_Trouble_ENG.pdf"},
                                              {1, "Document/Vel_EP_COMM_Trouble_CHT.pdf"},
                                              {2, "Document/Vel_EP_COMM_Trouble_CHT.pdf"},
                                              {7, "Document/Vel_EP_COMM_Trouble_ENG.pdf"}};
    for (const auto& [lang, doc] : ep) {
        IniCfg::LangSW = lang;
        EXPECT_EQ(Help_Get_Comm_Trouble_Doc(vel_ep), p(doc)) << lang;
    }
    ASSERT_TRUE(vel_ep.CreateComm(10));
    EXPECT_EQ(Help_Get_Comm_Trouble_Doc(vel_ep), p("Document/Vel_EP_COMM_Trouble_ENG.pdf"));

    // Any other model: the USB page of the HTML folder unless the link is a TCP link.
    DEVICE_CMD kip;
    kip.DevInf = id(3, 18, 0);
    IniCfg::LangSW = 2;
    EXPECT_EQ(Help_Get_Comm_Trouble_Doc(kip), p("HTML/CHS/USB_Trouble_Shooting.html"));   // no link yet
    IniCfg::LangSW = 1;
    EXPECT_EQ(Help_Get_Comm_Trouble_Doc(kip), p("HTML/ENG/USB_Trouble_Shooting.html"));   // English fallback
    ASSERT_TRUE(kip.CreateComm(1));
    EXPECT_EQ(Help_Get_Comm_Trouble_Doc(kip), p("HTML/ENG/USB_Trouble_Shooting.html"));
    // The Modbus/TCP links (both carry the class code 5) do not count as TCP links here.
    for (int type : {5, 11}) {
        ASSERT_TRUE(kip.CreateComm(type));
        EXPECT_EQ(Help_Get_Comm_Trouble_Doc(kip), p("HTML/ENG/USB_Trouble_Shooting.html")) << type;
    }
    for (int type : {9, 10}) {
        ASSERT_TRUE(kip.CreateComm(type));
        EXPECT_EQ(Help_Get_Comm_Trouble_Doc(kip), p("Document/Kip_COMM_Guide.pdf")) << type;
    }
    kip.FreeComm();
    vel_ep.FreeComm();
}

} // namespace
