/*
 * Turns a help ID or a language index into a file or web address and hands it to the UI service to
 * open. A function help address joins two pieces, the language's folder prefix and the page found
 * in a fixed table, while the manual, the change log and the support address take one of three
 * language suffixes. The current language is shared through IniCfg::LangSW: the language handlers
 * store it, and the topic, manual, change log and support handlers read it afresh on each call, so
 * a switch takes effect with the next click.
 */
#include "device/Help_Topics.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device_base.h"
#include "device/Help_Docs.h"
#include "platform/AppPaths.h"
#include "platform/UiService.h"

#include <filesystem>

namespace {

struct Topic {
    int id;
    const char* page;
};

const char* const kDefaultPage = "721Version.html";

// The page names do not follow from the IDs (0x203 gives "230DIO.html"), so the pairs are written
// out. The search takes the first match, so an ID entered twice would never reach its second page;
// the order is otherwise free.
const Topic kTopics[] = {
    {0x101, "721Version.html"},
    {0x102, "200Comm.html"},
    {0x104, "710USB_Trouble_Shooting.html"},
    {0x133, "133ScanDevice.html"},
    {0x134, "134FWUpdateTool.html"},
    {0x203, "230DIO.html"},
    {0x204, "250mon.html"},
    {0x206, "210Scope.html"},
    {0x20B, "610E_CAM.html"},
    {0x20D, "630CapCmp.html"},
    {0x302, "240Alarm.html"},
    {0x401, "410Para_List.html"},
    {0x403, "620PrModeSetup.html"},
    {0x404, "UDG.html"},
    {0x411, "411F_PAR_MODE_SETTING.html"},
    {0x412, "412F_PAR_General_SETTING.html"},
    {0x413, "413F_PAR_CMD_SRC.html"},
    {0x414, "414F_PAR_PULSE.html"},
    {0x415, "415F_PAR_GEAR.html"},
    {0x416, "416F_PAR_FILTER.html"},
    {0x417, "417F_PAR_Notch.html"},
    {0x418, "418F_PAR_LIMIT.html"},
    {0x419, "419F_PAR_HOME.html"},
    {0x420, "420F_PAR_AIO.html"},
    {0x421, "421F_PAR_FIELD_BUS.html"},
    {0x422, "422F_PAR_POS_LOOP.html"},
    {0x423, "423F_PAR_VEL_LOOP.html"},
    {0x424, "424F_PAR_CUR_LOOP.html"},
    {0x425, "425F_PAR_FULL_CLOSED_LOOP.html"},
    {0x501, "501_1GainTune.html"},
    {0x502, "502AutoTune.html"},
    {0x503, "503GainPanel.html"},
    {0x504, "504SysDist.html"},
    {0x505, "505OneTouchTune.html"},
    {0x506, "501_2GainTune.html"},
    {0x601, "651EDS.html"},
};

// The documents of the Help menu exist in Traditional and Simplified Chinese and in
// English, which every other language reads.
const char* doc_lang(int lang_index)
{
    switch (lang_index) {
    case 1: return "CHT";
    case 2: return "CHS";
    default: return "ENG";
    }
}

std::string prog_text(const std::string& relative)
{
    // The path operator puts a separator between the two parts and keeps a slash at the end of the
    // relative one. Help_Topic_Address relies on that slash when it appends the page name
    // directly.
    return (platform::AppPaths::program_dir() / relative).string();
}

} // namespace

const char* Help_Topic_Page(int help_id)
{
    for (const Topic& t : kTopics)
        if (t.id == help_id) return t.page;
    return kDefaultPage;
}

const char* Help_Topic_File(int lang_index)
{
    switch (lang_index) {
    case 1: return "Document/ChtHtml.chm::/Functions/";
    case 2: return "Document/ChsHtml.chm::/Functions/";
    default: return "Document/EngHtml.chm::/Functions/";
    }
}

std::string Help_Topic_Address(int help_id)
{
    // With language 1 and ID 0x203 this gives the program folder, then
    // "Document/ChtHtml.chm::/Functions/", then "230DIO.html"; an ID outside the table ends in
    // "721Version.html" instead.
    return prog_text(Help_Topic_File(IniCfg::LangSW.load())) + Help_Topic_Page(help_id);
}

bool Show_Help_Topic(int help_id)
{
    const std::string name = std::string(Help_Topic_File(IniCfg::LangSW.load())) + Help_Topic_Page(help_id);
    platform::ui().open_help(prog_text(name));
    // The message pane names the help as the program folder holds it: the folder's own
    // place says nothing to the person.
    Add_Msg_Time(name);
    return true;
}

std::string Help_Manual_File(int lang_index)
{
    return prog_text(std::string("Document/SW_Manual-") + doc_lang(lang_index) + ".pdf");
}

std::string Help_Change_Log_File(int lang_index)
{
    return prog_text(std::string("Document/SW_Change_Log_") + doc_lang(lang_index) + ".pdf");
}

std::string Help_Support_Address(int lang_index)
{
    // Without settings the answer is empty, the same as for a missing key, so callers have one
    // case to test. Index 4, say, reads "Support_URL_ENG".
    if (!IniCfg::pAppIni) return {};
    return IniCfg::pAppIni->ReadString("Help", std::string("Support_URL_") + doc_lang(lang_index), "");
}

std::string Help_Para_File(const DEV_INF& inf)
{
    // The call needs both variables, but their contents are dropped here.
    bool fallback_used = false;
    std::string model;
    return Help_Get_CHM_File(inf, false, fallback_used, model);
}

namespace Help_Menu {

void Set_Language(int lang_index, const std::function<void()>& language_change)
{
    // The index is stored first, because the callback reloads the texts and must find the new
    // language. An empty callback is skipped, as calling an empty std::function throws; the index
    // changes all the same.
    IniCfg::LangSW = lang_index;
    if (language_change) language_change();
}

void muLagEngClick(const std::function<void()>& language_change) { Set_Language(0, language_change); }
void muLagBig5Click(const std::function<void()>& language_change) { Set_Language(1, language_change); }
void muLagGBClick(const std::function<void()>& language_change) { Set_Language(2, language_change); }
void muLagTurkClick(const std::function<void()>& language_change) { Set_Language(3, language_change); }
void muLagKorClick(const std::function<void()>& language_change) { Set_Language(4, language_change); }
void muLagThaiClick(const std::function<void()>& language_change) { Set_Language(5, language_change); }
void muGermanClick(const std::function<void()>& language_change) { Set_Language(6, language_change); }
void muJapaneseClick(const std::function<void()>& language_change) { Set_Language(7, language_change); }

void muLagSetClick(const std::function<void()>& language_change)
{
    if (language_change) language_change();
}

void muParaHelpClick(const DEV_INF* selected)
{
    if (!selected) return;
    const std::string file = Help_Para_File(*selected);
    // An empty name opens nothing and leaves no message.
    if (!file.empty()) platform::ui().open_help(file);
}

void muTopicClick() { platform::ui().open_help(Help_Manual_File(IniCfg::LangSW.load())); }

void muVersionChangeClick() { platform::ui().open_help(Help_Change_Log_File(IniCfg::LangSW.load())); }

void muSupportClick()
{
    const std::string address = Help_Support_Address(IniCfg::LangSW.load());
    if (address.empty()) {
        Add_Msg_Time(IniCfg::Get_Msg_By_Key("Main_F", "NoSupportPage", "No support page is set for this language."));
        return;
    }
    platform::ui().open_help(address);
}

void muVadozServoManualClick() {}
void muVadozSoftOprationManualClick() {}

} // namespace Help_Menu
