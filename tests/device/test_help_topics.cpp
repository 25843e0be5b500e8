// Context help by help ID, the Help menu's documents and the Language menu, over a program
// folder of the test's own and the recording UI service.
#include "tests/app/Log_Fixture.h"

#include "app/IniCfg.h"
#include "device/Device_base.h"
#include "device/Help_Docs.h"
#include "device/Help_Topics.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::write_bytes;

namespace {

class Help_Topics : public Log_Fixture {
protected:
    void SetUp() override
    {
        Log_Fixture::SetUp();
        write_bytes(prog / "APP.ini", app_ini);
        IniCfg::Create_Locks();
        ASSERT_TRUE(IniCfg::Init_INI_File());
        IniCfg::Load_Language();
    }
    testsupport::Ini_Tables_Scope tables;
    std::string p(const std::string& rel) const { return (prog.path() / rel).string(); }

    std::string app_ini = "[Global]\nLangSW=0\n[Help]\nSupport_URL_ENG=\nSupport_URL_CHT=\nSupport_URL_CHS=\n";
};

class Help_Topics_Support : public Help_Topics {
protected:
    Help_Topics_Support()
    {
        app_ini = "[Help]\nSupport_URL_ENG=https://example.com/en\nSupport_URL_CHT=https://example.com/tw\n"
                  "Support_URL_CHS=https://example.com/cn\n";
    }
};

DEV_INF dov()
{
    DEV_INF d;
    d.Set_Dev_ID(3, 16, 0);
    return d;
}

} // namespace

TEST_F(Help_Topics, HelpIdsOpenTheirPageInTheLanguagesHelpFile)
{
    struct Case {
        int id;
        const char* page;
    };
    const Case ids[] = {
        {0x505, "505OneTouchTune.html"},
        {0x506, "501_2GainTune.html"},
        {0, "721Version.html"},       // no page of its own: the default
        {0x41A, "721Version.html"},   // between the setting pages, but none of them
        {0x302, "240Alarm.html"},
        {0x601, "651EDS.html"},
    };
    // Only the two Chinese languages have a help file of their own.
    const char* files[8] = {"EngHtml", "ChtHtml", "ChsHtml", "EngHtml", "EngHtml", "EngHtml", "EngHtml", "EngHtml"};
    for (int lang = 0; lang < 8; ++lang) {
        IniCfg::LangSW = lang;
        for (const Case& c : ids) {
            const std::string address = Help_Topic_Address(c.id);
            EXPECT_EQ(address, p(std::string("Document/") + files[lang] + ".chm::/Functions/" + c.page))
                << lang << " " << c.id;
            // The unpacked help folder holds the page.
            EXPECT_EQ(Help_Address_To_File(address), p(std::string("Document/") + files[lang] + "/Functions/" + c.page));
        }
    }
}

// The help opens at its place in the program folder; the message pane names it as the
// program folder holds it, never by the folder's own place.
TEST_F(Help_Topics, ShowHelpTopicOpensThePageAndNamesItInThePane)
{
    IniCfg::LangSW = 5;
    EXPECT_TRUE(Show_Help_Topic(0x506));
    const std::string name = "Document/EngHtml.chm::/Functions/501_2GainTune.html";
    EXPECT_EQ(ui.helps, std::vector<std::string>{p(name)});
    const auto pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), 1u);
    EXPECT_EQ(pane[0].front(), '[');
    EXPECT_NE(pane[0].find("]:" + name), std::string::npos) << pane[0];
    EXPECT_EQ(pane[0].size(), pane[0].find("]:") + 2 + name.size()) << pane[0];
}

TEST_F(Help_Topics, DocumentsFollowTheLanguageFromTheProgramFolder)
{
    struct Case {
        int lang;
        const char* manual;
        const char* change_log;
    };
    const Case cases[] = {
        {0, "Document/SW_Manual-ENG.pdf", "Document/SW_Change_Log_ENG.pdf"},
        {1, "Document/SW_Manual-CHT.pdf", "Document/SW_Change_Log_CHT.pdf"},
        {2, "Document/SW_Manual-CHS.pdf", "Document/SW_Change_Log_CHS.pdf"},
        {3, "Document/SW_Manual-ENG.pdf", "Document/SW_Change_Log_ENG.pdf"},
        {4, "Document/SW_Manual-ENG.pdf", "Document/SW_Change_Log_ENG.pdf"},
        {5, "Document/SW_Manual-ENG.pdf", "Document/SW_Change_Log_ENG.pdf"},
        {6, "Document/SW_Manual-ENG.pdf", "Document/SW_Change_Log_ENG.pdf"},
        {7, "Document/SW_Manual-ENG.pdf", "Document/SW_Change_Log_ENG.pdf"},
    };
    for (const Case& c : cases) {
        IniCfg::LangSW = c.lang;
        ui.helps.clear();
        Help_Menu::muTopicClick();
        // The change log is found from any working folder, like the manual.
        Help_Menu::muVersionChangeClick();
        EXPECT_EQ(ui.helps, (std::vector<std::string>{p(c.manual), p(c.change_log)})) << c.lang;
    }
    // The hidden manual items open nothing.
    ui.helps.clear();
    Help_Menu::muVadozServoManualClick();
    Help_Menu::muVadozSoftOprationManualClick();
    EXPECT_TRUE(ui.helps.empty());
    EXPECT_TRUE(ui.pane_lines().empty());
}

TEST_F(Help_Topics, ParameterHelpOpensTheModelsHelpFileOfTheLanguageWithoutFallback)
{
    // Without a selected device nothing happens.
    Help_Menu::muParaHelpClick(nullptr);
    EXPECT_TRUE(ui.helps.empty());

    // Only the English help is shipped; Japanese still asks for its own file.
    std::filesystem::create_directories(prog / "Document/HELP_Dov_ENG");
    const std::pair<int, const char*> cases[] = {
        {0, "Document/HELP_Dov_ENG.chm"}, {1, "Document/HELP_Dov_CHT.chm"}, {2, "Document/HELP_Dov_CHS.chm"},
        {3, "Document/HELP_Dov_ENG.chm"}, {7, "Document/HELP_Dov_JPN.chm"},
    };
    const DEV_INF d = dov();
    for (const auto& [lang, file] : cases) {
        IniCfg::LangSW = lang;
        ui.helps.clear();
        Help_Menu::muParaHelpClick(&d);
        EXPECT_EQ(ui.helps, std::vector<std::string>{p(file)}) << lang;
    }
    // A help file without a page opens its folder's start page.
    EXPECT_EQ(Help_Address_To_File(p("Document/HELP_Dov_ENG.chm")), p("Document/HELP_Dov_ENG/index.html"));
    EXPECT_EQ(Help_Address_To_File("mk:@MSITStore:" + p("Document/HELP_Dov_ENG.CHM") + "::/"),
              p("Document/HELP_Dov_ENG/index.html"));
    EXPECT_TRUE(ui.pane_lines().empty());
}

TEST_F(Help_Topics, EmptySupportAddressOpensNothingAndSaysSo)
{
    for (int lang : {0, 1, 2, 7}) {
        IniCfg::LangSW = lang;
        Help_Menu::muSupportClick();
    }
    EXPECT_TRUE(ui.helps.empty());
    const auto pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), 4u);
    for (const std::string& l : pane) EXPECT_NE(l.find("]:No support page is set for this language."), std::string::npos) << l;
}

TEST_F(Help_Topics_Support, SupportPageOfTheLanguageOpens)
{
    const std::pair<int, const char*> cases[] = {
        {0, "https://example.com/en"}, {1, "https://example.com/tw"}, {2, "https://example.com/cn"},
        {3, "https://example.com/en"}, {7, "https://example.com/en"},
    };
    for (const auto& [lang, url] : cases) {
        IniCfg::LangSW = lang;
        ui.helps.clear();
        Help_Menu::muSupportClick();
        EXPECT_EQ(ui.helps, std::vector<std::string>{url}) << lang;
    }
    EXPECT_TRUE(ui.pane_lines().empty());
}

TEST_F(Help_Topics, LanguageItemsSetTheIndexBeforeTheSwitchRuns)
{
    using Handler = void (*)(const std::function<void()>&);
    const std::pair<Handler, int> items[] = {
        {Help_Menu::muLagEngClick, 0},  {Help_Menu::muLagBig5Click, 1}, {Help_Menu::muLagGBClick, 2},
        {Help_Menu::muLagTurkClick, 3}, {Help_Menu::muLagKorClick, 4},  {Help_Menu::muLagThaiClick, 5},
        {Help_Menu::muGermanClick, 6},  {Help_Menu::muJapaneseClick, 7},
    };
    std::vector<int> seen;
    const std::function<void()> language_change = [&seen] { seen.push_back(IniCfg::LangSW.load()); };
    for (const auto& [handler, index] : items) {
        IniCfg::LangSW = index == 0 ? 4 : 0;
        handler(language_change);
        EXPECT_EQ(IniCfg::LangSW.load(), index);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // "Language Set", and choosing the active language again, still run the switch.
    seen.clear();
    IniCfg::LangSW = 3;
    Help_Menu::muLagSetClick(language_change);
    Help_Menu::muLagTurkClick(language_change);
    EXPECT_EQ(seen, (std::vector<int>{3, 3}));
}
