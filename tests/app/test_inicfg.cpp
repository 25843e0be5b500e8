#include "Log_Fixture.h"

#include "app/IniCfg.h"
#include "tests/support/Setting_Scope.h"

#include <atomic>
#include <thread>

using testsupport::write_bytes;

class IniCfgTest : public Log_Fixture {
protected:
    void SetUp() override
    {
        Log_Fixture::SetUp();
        write_bytes(prog / "APP.ini", "[Global]\nLangSW=1\n[ColorList]\n3=255\n");
        write_bytes(prog / "Language/Message.ini",
                    "[Main_F]\n12.0=zero\n13.0=zero13\n13.1=\n14.1=one14\n14.0=zero14\n[Form_F]\n5.1=form5\n");
        write_bytes(prog / "Language/Caption.ini",
                    "[Main_F]\nCap.1=Main caption\nCap.0=Main zero\nLabel1.Cap.1=\nLabel1.Cap.0=Label zero\n");
        write_bytes(prog / "Language/SysMessage.ini", "[Global value]\n1.1=\n105.1=Offline text\n[S]\n7.1=seven\nplain=raw\n");
        write_bytes(prog / "Language/AlarmInf.ini", "[AL011]\nName2=\nName0=Overcurrent\nHEX=0x11\n");
        write_bytes(prog / "Language/Unit.ini", "[U]\nrpm=r/min\n");
        write_bytes(prog / "Language/Caption_4.ini", "[Main_F]\nCap.4=Korean caption\n");
        IniCfg::Create_Locks();
        ASSERT_TRUE(IniCfg::Init_INI_File());
        IniCfg::LangSW = IniCfg::Get_LangSW();
        IniCfg::Load_Language();
    }
    testsupport::Ini_Tables_Scope tables;
};

TEST_F(IniCfgTest, LookupsPreferTheLanguageThenZeroOnlyForPresentEmptyEntries)
{
    ASSERT_EQ(IniCfg::LangSW, 1);
    struct { int id; const char* want; } cases[] = {
        {12, "def"},     // language entry missing: the default, not ".0"
        {13, "zero13"},  // present and empty: the ".0" entry
        {14, "one14"},   // present
        {99, "def"},     // nothing at all
    };
    for (auto& c : cases) EXPECT_EQ(IniCfg::Get_Msg("Main_F", c.id, "def"), c.want) << c.id;
    EXPECT_EQ(IniCfg::Get_Msg_By_Key("Main_F", "14", "def"), "one14");
    EXPECT_EQ(IniCfg::Get_Form_Msg("Form_F", 5, "def"), "form5");
    EXPECT_EQ(IniCfg::Get_SysMsg("S", 7, "def"), "seven");
    EXPECT_EQ(IniCfg::Read_SysMsg("S", "plain", "def"), "raw");
    EXPECT_EQ(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now!"), "Offline text");
    EXPECT_EQ(IniCfg::Get_Global_Value_Text(1, "Scope is Running!"), "Scope is Running!");
    EXPECT_EQ(IniCfg::Get_Caption("Main_F", "Cap", "d"), "Main caption");   // "Cap.1", not "Cap.Cap.1"
    EXPECT_EQ(IniCfg::Get_Caption("Main_F", "Label1", "d"), "Label zero");
    EXPECT_EQ(IniCfg::Get_Form_Caption("Main_F", "Label1", "d"), "Label zero");
}

TEST_F(IniCfgTest, AlarmTextsCarryTheIndexRightAfterTheKey)
{
    IniCfg::LangSW = 2;
    IniCfg::Load_Language();
    EXPECT_EQ(IniCfg::Get_Alarm_Text("AL011", "Name", "d"), "Overcurrent");   // Name2 empty -> Name0
    EXPECT_EQ(IniCfg::Read_AlarmInf("AL011", "HEX", "d"), "0x11");
}

TEST_F(IniCfgTest, LanguagesAboveTwoReadTheirOwnFiles)
{
    IniCfg::LangSW = 4;
    IniCfg::Load_Language();
    EXPECT_EQ(IniCfg::Get_Caption("Main_F", "Cap", "d"), "Korean caption");
    EXPECT_EQ(IniCfg::Get_Msg("Main_F", 14, "English"), "English");   // Message_4.ini is missing
    EXPECT_EQ(IniCfg::pUnitIni->ReadString("U", "rpm", ""), "r/min");   // unit table stays
}

TEST_F(IniCfgTest, SettingsValues)
{
    IniCfg::Set_LangSW(-3);
    EXPECT_EQ(IniCfg::Get_LangSW(), 0);
    EXPECT_EQ(platform::IniFile(user / "APP.ini").ReadInteger("Global", "LangSW", 9), 0);   // flushed
    EXPECT_EQ(testsupport::read_bytes(prog / "APP.ini"), "[Global]\nLangSW=1\n[ColorList]\n3=255\n");   // shipped copy untouched
    EXPECT_EQ(IniCfg::Get_Color(3), 255);
    EXPECT_EQ(IniCfg::Get_Color(4), 16777215);
    struct { int lang; const char* code; } codes[] = {{0, "ENG"}, {1, "CHT"}, {2, "CHS"}, {7, "ENG"}};
    for (auto& c : codes) {
        IniCfg::LangSW = c.lang;
        EXPECT_EQ(IniCfg::Get_Lang_Code(), c.code);
    }
}

TEST_F(IniCfgTest, AfterFreeEveryLookupAnswersItsDefault)
{
    IniCfg::Free_INI_File();
    EXPECT_EQ(IniCfg::Get_Msg("Main_F", 14, "d1"), "d1");
    EXPECT_EQ(IniCfg::Get_Caption("Main_F", "Cap", "d2"), "d2");
    EXPECT_EQ(IniCfg::Get_Alarm_Text("AL011", "Name", "d3"), "d3");
    EXPECT_EQ(IniCfg::Get_Global_Value_Text(105, "d4"), "d4");
    EXPECT_EQ(IniCfg::Get_Color(3), 65280);
    EXPECT_EQ(IniCfg::Get_LangSW(), 0);
    IniCfg::Set_LangSW(5);   // nothing to write to, nothing happens
}

TEST_F(IniCfgTest, UserDescriptionsOpenOnlyWhenEnabled)
{
    EXPECT_EQ(IniCfg::pUDParaDescIni, nullptr);
    write_bytes(prog / "Language/UD_PARA_DESC.ini", "[P]\nx=1\n");
    IniCfg::pAppIni->WriteString("UDPD", "Enabled", "1");
    IniCfg::pAppIni->UpdateFile();
    IniCfg::Free_INI_File();
    ASSERT_TRUE(IniCfg::Init_INI_File());
    ASSERT_NE(IniCfg::pUDParaDescIni, nullptr);
    EXPECT_TRUE(IniCfg::Close_UD_Para_Desc());
    EXPECT_EQ(IniCfg::pUDParaDescIni, nullptr);
}

TEST_F(IniCfgTest, LookupsOnOtherThreadsSurviveALanguageSwitch)
{
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            auto t = IniCfg::Get_Msg("Main_F", 14, "d");
            ASSERT_TRUE(t == "one14" || t == "d" || t == "zero14");
        }
    });
    for (int i = 0; i < 200; ++i) {
        IniCfg::LangSW = i % 2;
        IniCfg::Load_Language();
    }
    stop = true;
    reader.join();
}

// APP.ini is edited by people while the program runs: the program's write-back keeps
// what they wrote into it meanwhile and makes only its own changes.
TEST_F(IniCfgTest, WriteBackKeepsWhatWasWrittenIntoAppIniMeanwhile)
{
    const std::filesystem::path file = IniCfg::pAppIni->path();
    IniCfg::pAppIni->WriteString("Global", "LangSW", "2");
    write_bytes(file, "[Global]\nLangSW=1\n[ColorList]\n3=255\n[PortMap]\n941=/dev/pts/77\n");
    ASSERT_TRUE(IniCfg::pAppIni->UpdateFile());
    EXPECT_EQ(testsupport::read_bytes(file), "[Global]\nLangSW=2\n[ColorList]\n3=255\n[PortMap]\n941=/dev/pts/77\n");
}
