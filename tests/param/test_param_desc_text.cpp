// The data set's description text of a parameter: the modules without descriptions,
// reserved items, PR path words and the language file's texts by group, index and language.
#include "app/IniCfg.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"
#include "platform/IniFile.h"

#include <memory>

using namespace param_test;

namespace {

class Desc_Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto dir = temp_root() / "prog" / "Language";
        testsupport::write_bytes(dir / "SysMessage_desc.ini",
                                 "[GeneralParaDescription]\nReserved.1=Spare\n"
                                 "[Vel_PARA]\nP6-01.0=Homing origin\nP6-01.1=Origin (1)\nPM-05.0=Motor poles\n"
                                 "P1-03.0=Not used\nP0-00.0=Firmware version\n");
        testsupport::write_bytes(dir / "Message_desc.ini", "[ParaList_F]\n222.0=(definition)\n223.0=(data)\n");
        std::scoped_lock lk(IniCfg::csSysMsg, IniCfg::csMsg);
        saved_sys_ = IniCfg::pSysMessageIni;
        saved_msg_ = IniCfg::pMessageIni;
        sys_ = std::make_unique<platform::IniFile>(dir / "SysMessage_desc.ini");
        msg_ = std::make_unique<platform::IniFile>(dir / "Message_desc.ini");
        IniCfg::pSysMessageIni = sys_.get();
        IniCfg::pMessageIni = msg_.get();
        saved_lang_ = IniCfg::LangSW;
        IniCfg::LangSW = 0;

        // One axis: groups 0 to 7 with two items each (group 6 with four), and the motor
        // group; P1.002 is reserved as a real parameter, P1.003 as a read-only one.
        ws.Create_Para_MUnit_For_Singleton();
        CParaM_MUnit* u = ws.Get_MUnit_By_Index(0);
        ASSERT_TRUE(u->Setup_Group_Size(8, 3));
        for (int gid : {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3}) {
            const int cap = gid == 6 ? 4 : gid == 1 ? 4 : 8;
            ASSERT_TRUE(u->Setup_Group_Capacity(gid, cap));
            for (int pid = 0; pid < cap; ++pid) {
                uint16_t aw2 = 0;
                if (gid == 1 && pid == 2) aw2 = 2;   // real reserved
                if (gid == 1 && pid == 3) aw2 = 1;   // reserved, read by the drive
                Record r = record23(1000, 0, 0, 0x0001, aw2);
                ASSERT_TRUE(u->Import_Config(gid, pid, 3, 16, r.data(), false));
            }
        }
    }
    void TearDown() override
    {
        std::scoped_lock lk(IniCfg::csSysMsg, IniCfg::csMsg);
        IniCfg::pSysMessageIni = saved_sys_;
        IniCfg::pMessageIni = saved_msg_;
        IniCfg::LangSW = saved_lang_;
    }

    CParaM_Worker ws;
    std::unique_ptr<platform::IniFile> sys_, msg_;
    platform::IniFile* saved_sys_ = nullptr;
    platform::IniFile* saved_msg_ = nullptr;
    int saved_lang_ = 0;
};

TEST_F(Desc_Text, ByKindOfParameter)
{
    struct Case {
        int lang, station, gid, pid;
        const char* text;
    } cases[] = {
        {0, 200, 6, 2, " "},                        // control module
        {0, 100, 1, 2, " "},                        // power module, even for a reserved item
        {0, 0, 6, 2, "PATH#1(definition)"},
        {0, 0, 6, 3, "PATH#1(data)"},
        {0, 0, 7, 0, "PATH#50(definition)"},
        {0, 0, 7, 7, "PATH#53(data)"},
        {0, 0, 6, 1, "Homing origin"},              // the homing path is described by the file
        {1, 0, 6, 1, "Origin (1)"},
        {0, 0, -3, 5, "Motor poles"},
        {0, 0, 0, 0, "Firmware version"},
        {0, 0, 0, 1, ""},                           // no text in the file
        {1, 0, -3, 5, ""},                          // the key carries the language: no fallback
        {0, 0, 1, 2, "Reserved.."},                 // the file has no "Reserved.0": the default
        {0, 0, 1, 3, "Reserved..."},
        {1, 0, 1, 2, "Spare.."},
        {0, 0, 1, 0, ""},                           // not reserved, no text
    };
    for (const auto& c : cases) {
        IniCfg::LangSW = c.lang;
        EXPECT_EQ(ws.Get_Para_Desc_Text(c.station, c.gid, c.pid), c.text)
            << c.lang << " " << c.station << " P" << c.gid << "." << c.pid;
    }
}

TEST_F(Desc_Text, AStationWithoutUnitIsReportedAndDescribedWithoutItem)
{
    testsupport::Recording_Ui ui;
    Log_Capture log;
    ws.strLastErr.clear();
    // P1.003 is reserved on station 0; station 5 has no unit, so no item says so.
    EXPECT_EQ(ws.Get_Para_Desc_Text(5, 1, 3), "Not used");
    EXPECT_EQ(ws.Get_Para_Desc_Text(5, 7, 1), "PATH#50(data)");
    EXPECT_EQ(ws.strLastErr, "The axis doesn't exist!");
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(pane_texts(ui).size(), 2u);
}

} // namespace
