// Item-text lists over the language files: numbered texts by language with the language-0
// fallback, the series sections and their "Tav_" default, the alarm sections and the
// macro commands.
#include "param/ListItemUtil.h"
#include "param_test_util.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace param_test;

namespace {

class ItemLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::make_unique<testsupport::Temp_Dir>();
        std::scoped_lock lk(IniCfg::csSysMsg, IniCfg::csMsg, IniCfg::csCaption, IniCfg::csAlarm);
        saved_[0] = IniCfg::pSysMessageIni;
        saved_[1] = IniCfg::pCaptionIni;
        saved_[2] = IniCfg::pMessageIni;
        saved_[3] = IniCfg::pAlarmInfIni;
        saved_lang_ = IniCfg::LangSW;
        IniCfg::pSysMessageIni = IniCfg::pCaptionIni = IniCfg::pMessageIni = IniCfg::pAlarmInfIni = nullptr;
    }
    void TearDown() override
    {
        std::scoped_lock lk(IniCfg::csSysMsg, IniCfg::csMsg, IniCfg::csCaption, IniCfg::csAlarm);
        IniCfg::pSysMessageIni = saved_[0];
        IniCfg::pCaptionIni = saved_[1];
        IniCfg::pMessageIni = saved_[2];
        IniCfg::pAlarmInfIni = saved_[3];
        IniCfg::LangSW = saved_lang_;
    }

    // Installs the text as one of the language files.
    void file(platform::IniFile*& slot, std::recursive_mutex& lock, const std::string& name, const std::string& text)
    {
        testsupport::write_bytes(dir_->path() / name, text);
        auto f = std::make_unique<platform::IniFile>(dir_->path() / name);
        std::lock_guard lk(lock);
        slot = f.get();
        files_.push_back(std::move(f));
    }
    void sys(const std::string& t) { file(IniCfg::pSysMessageIni, IniCfg::csSysMsg, "SysMessage.ini", t); }
    void caption(const std::string& t) { file(IniCfg::pCaptionIni, IniCfg::csCaption, "Caption.ini", t); }
    void msg(const std::string& t) { file(IniCfg::pMessageIni, IniCfg::csMsg, "Message.ini", t); }
    void alarms(const std::string& t) { file(IniCfg::pAlarmInfIni, IniCfg::csAlarm, "AlarmInf.ini", t); }

    using Items = std::vector<std::pair<int, std::string>>;
    static Items all(ListItemUtil& l)
    {
        Items out;
        int n = -1;
        for (int guard = 0; guard < 1000; ++guard) {
            const std::string t = l.Get_Text(n);
            if (t == "0") break;
            out.emplace_back(n, t);
        }
        int after = 12345;
        EXPECT_EQ(l.Get_Text(after), "0");   // and again after the end, number unchanged
        EXPECT_EQ(after, 12345);
        return out;
    }

    std::unique_ptr<testsupport::Temp_Dir> dir_;
    std::vector<std::unique_ptr<platform::IniFile>> files_;
    platform::IniFile* saved_[4] = {};
    int saved_lang_ = 0;
};

TEST_F(ItemLists, NumberedTextsByLanguage)
{
    sys("[Vel_Mon_Item]\n0.0=Speed\n0.1=Drehzahl\n1.0=Torque\n1.1=Moment\n3.0=Position\n3.1=\n"
        "[Vel_Only0]\n0.0=a\n1.0=b\n");
    const struct {
        int lang;
        const char* kind;
        bool ids;
        Items items;
    } cases[] = {
        {1, "Mon_Item", false, {{0, "Drehzahl"}, {1, "Moment"}, {3, "Position"}}},
        {0, "Mon_Item", false, {{0, "Speed"}, {1, "Torque"}, {3, "Position"}}},
        {1, "Mon_Item", true, {{0, "[0]Drehzahl"}, {1, "[1]Moment"}, {3, "[3]Position"}}},
        {1, "Only0", false, {}},   // keys of language 0 only: nothing in language 1
    };
    for (const auto& c : cases) {
        IniCfg::LangSW = c.lang;
        ListItemUtil l(c.kind, "Vel", c.ids, false);
        EXPECT_EQ(all(l), c.items) << c.kind << " lang " << c.lang;
    }
}

TEST_F(ItemLists, SectionLookupAndFallbacks)
{
    sys("[Vel_A]\n1.0=sys A\n[Tav_C]\n5.0=tav C from sys\n[Kind]\n2.0=as is\n[Unknown_Kind]\n9.0=unknown\n");
    caption("[Vel_A]\n1.0=caption A\n[Vel_B]\n7.0=caption B\n[Tav_D]\n1.0=not read\n");
    msg("[Tav_C]\n5.0=tav C from msg\n[Tav_D]\n4.0=tav D from msg\n[Vel_E]\n1.0=never\n");
    IniCfg::LangSW = 0;
    const struct {
        const char* kind;
        const char* series;   // null: the form without a series
        bool as_is;
        Items items;
        const char* section;
    } cases[] = {
        {"A", "Vel", false, {{1, "sys A"}}, "Vel_A"},
        {"B", "Vel", false, {{7, "caption B"}}, "Vel_B"},
        {"C", "Vel", false, {{5, "tav C from sys"}}, "Tav_C"},
        {"D", "Vel", false, {{4, "tav D from msg"}}, "Tav_D"},
        {"E", "Vel", false, {}, "Tav_E"},   // the message file serves only the Tav section
        {"Kind", "Vel", true, {{2, "as is"}}, "Kind"},
        {"Kind", nullptr, true, {{2, "as is"}}, "Kind"},
        {"Kind", nullptr, false, {{9, "unknown"}}, "Unknown_Kind"},
    };
    for (const auto& c : cases) {
        auto l = c.series ? std::make_unique<ListItemUtil>(c.kind, c.series, false, c.as_is)
                          : std::make_unique<ListItemUtil>(c.kind, false, c.as_is);
        EXPECT_EQ(l->Get_Section(), c.section) << c.kind;
        EXPECT_EQ(all(*l), c.items) << c.kind;
    }
}

TEST_F(ItemLists, AlarmsWithAndWithoutIds)
{
    alarms("[ALE1]\nHEX=AL001\nNAME0=Over current\nNAME1=Ueberstrom\n"
           "[Other]\nHEX=x\n"
           "[ALE22]\nHEX=AL022\nNAME0=Main power\nNAME1=\n");
    IniCfg::LangSW = 1;
    ListItemUtil plain("ALE", false, true);
    EXPECT_EQ(all(plain), (Items{{1, "Ueberstrom"}, {22, "Main power"}}));
    ListItemUtil ids("ALE", true, true);
    EXPECT_EQ(all(ids), (Items{{1, "[AL001] Ueberstrom"}, {22, "[AL022] Main power"}}));
}

TEST_F(ItemLists, MacroCommandsComeFromTheMessageFileOnly)
{
    sys("[Tav_P597_Macro_Command]\n1.0=not this\n[P597_Macro_Command]\n1.0=nor this\n");
    IniCfg::LangSW = 0;
    {
        ListItemUtil l("P597_Macro_Command", "Vel", false, false);
        EXPECT_EQ(all(l), Items{});
        EXPECT_EQ(l.Get_Source(), ListItemUtil::Source::None);
    }
    msg("[P597_Macro_Command]\n3.0=Home\n4.0=Jog\n");
    ListItemUtil l("P597_Macro_Command", "Vel", false, false);
    EXPECT_EQ(all(l), (Items{{3, "Home"}, {4, "Jog"}}));
}

TEST_F(ItemLists, EndMarkAndConversionErrors)
{
    sys("[Zero]\n1.0=one\n2.0=0\n3.0=three\n[Bad]\n1.0=one\nx.0=bad\n2.0=two\n");
    alarms("[ALE5]\nNAME0=five\n[ALEx]\nNAME0=bad\n[ALE6]\nNAME0=six\n");
    IniCfg::LangSW = 0;
    {
        // A text "0" reads as the end mark: the caller's enumeration stops there.
        ListItemUtil l("Zero", false, true);
        int n = -1;
        EXPECT_EQ(l.Get_Text(n), "one");
        EXPECT_EQ(l.Get_Text(n), "0");
        EXPECT_EQ(n, 2);
    }
    {
        // A numbered list stays on the bad key: every further call raises again.
        ListItemUtil l("Bad", false, true);
        int n = -1;
        EXPECT_EQ(l.Get_Text(n), "one");
        EXPECT_THROW(l.Get_Text(n), platform::app_error);
        EXPECT_THROW(l.Get_Text(n), platform::app_error);
        EXPECT_EQ(n, 1);
    }
    {
        // An alarm list moves past it.
        ListItemUtil l("ALE", false, true);
        int n = -1;
        EXPECT_EQ(l.Get_Text(n), "five");
        EXPECT_THROW(l.Get_Text(n), platform::app_error);
        EXPECT_EQ(l.Get_Text(n), "six");
        EXPECT_EQ(n, 6);
    }
}

// The files may be replaced by a language change between two calls: each read takes the
// file the language service holds at that moment.
TEST_F(ItemLists, ReadsTheFileOpenAtEachCall)
{
    sys("[L]\n1.0=old one\n2.0=old two\n");
    IniCfg::LangSW = 0;
    ListItemUtil l("L", false, true);
    int n = -1;
    EXPECT_EQ(l.Get_Text(n), "old one");
    sys("[L]\n1.0=new one\n2.0=new two\n");
    files_.erase(files_.begin());   // the old file is gone
    EXPECT_EQ(l.Get_Text(n), "new two");
}

} // namespace
