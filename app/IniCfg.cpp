/*
 * Keeps the settings and language tables behind static pointers and answers text lookups from
 * them. Init_INI_File opens the tables with LangSW at 0, Load_Language swaps the four text tables
 * for those of the LangSW in force, and Free_INI_File drops them all. Replacing a table and
 * looking a text up in it take the same mutex, so that a lookup does not meet a table that is
 * being freed. A lookup joins the caller's key with LangSW, and the caller's default comes back
 * when its table is null.
 */
#include "app/IniCfg.h"

#include "app/ErrMsg.h"
#include "platform/AppPaths.h"

#include <cerrno>
#include <cstring>
#include <locale>

using platform::AppPaths;
using platform::IniFile;

IniFile* IniCfg::pAppIni = nullptr;
IniFile* IniCfg::pCaptionIni = nullptr;
IniFile* IniCfg::pMessageIni = nullptr;
IniFile* IniCfg::pSysMessageIni = nullptr;
IniFile* IniCfg::pAlarmInfIni = nullptr;
IniFile* IniCfg::pUnitIni = nullptr;
IniFile* IniCfg::pUDParaDescIni = nullptr;
std::atomic<int> IniCfg::LangSW{0};
bool IniCfg::bDecimalComma = false;
// csCaption, csMsg, csSysMsg and csAlarm guard the caption, message, system message and alarm
// tables. They are recursive because the caption loader holds csCaption for a whole form while
// each Caption_Read takes it again.
std::recursive_mutex IniCfg::csSysMsg, IniCfg::csMsg, IniCfg::csSpare, IniCfg::csAlarm, IniCfg::csCaption;

namespace {

bool g_locks_created = false;
// "APP.ini" and the unit and user-description tables have no lookup lock of their own;
// this one guards their replacement.
std::recursive_mutex g_tables_m;

IniFile* open_language(const std::string& name)
{
    // The caller owns the new table and frees it through drop().
    return new IniFile(AppPaths::program_path("Language/" + name));
}

// Frees the table and clears the pointer.
void drop(IniFile*& p)
{
    // The pointer must be cleared as well: if opening the next table throws, the lookups find null
    // and return their default instead of reading a freed table.
    delete p;
    p = nullptr;
}

// Reads the first key; when it is present but empty, the fallback key serves. A missing
// first key gives the default.
std::string read_with_fallback(IniFile* t, const std::string& section, const std::string& key,
                               const std::string& fallback, const std::string& def)
{
    // With language 3 and id 5 the keys are "5.3" and "5.0": an empty "5.3" gives the text of
    // "5.0", while a missing "5.3" gives def even if "5.0" has a text. For language 0 both keys
    // are the same.
    std::string text = t->ReadString(section, key, def);
    std::string fb = t->ReadString(section, fallback, def);
    if (text.empty()) text = fb;
    return text;
}

std::string n_text() { return std::to_string(IniCfg::LangSW); }

} // namespace

void IniCfg::Create_Locks() { g_locks_created = true; }

void IniCfg::Free_Locks() { g_locks_created = false; }

bool IniCfg::Locks_Created() { return g_locks_created; }

// Opens the tables anew, each under its own lock, and can run again because drop() frees what was
// open. The language stored in the settings is not applied here: Get_LangSW reads it, and
// Load_Language opens the tables for whatever LangSW then holds.
bool IniCfg::Init_INI_File()
{
    try {
        LangSW = 0;
        {
            std::lock_guard lk(g_tables_m);
            drop(pAppIni);
            pAppIni = new IniFile(AppPaths::seeded_user_file("APP.ini"));
            // People edit APP.ini while the program runs (a [PortMap] line for a new
            // port): each write-back makes only the program's changes to the file on disk.
            pAppIni->set_merge_on_update(true);
        }
        {
            std::lock_guard lk(csCaption);
            drop(pCaptionIni);
            pCaptionIni = open_language("Caption.ini");
        }
        {
            std::lock_guard lk(csMsg);
            drop(pMessageIni);
            pMessageIni = open_language("Message.ini");
        }
        {
            std::lock_guard lk(csSysMsg);
            drop(pSysMessageIni);
            pSysMessageIni = open_language("SysMessage.ini");
        }
        {
            std::lock_guard lk(csAlarm);
            drop(pAlarmInfIni);
            pAlarmInfIni = open_language("AlarmInf_3.ini");
        }
        {
            std::lock_guard lk(g_tables_m);
            drop(pUnitIni);
            pUnitIni = open_language("Unit.ini");
        }
        Read_Decimal_Separator();
        // Needs pAppIni open. It stands outside the locked blocks, and Open_UD_Para_Desc takes the
        // tables' lock itself.
        if (pAppIni->ReadBool("UDPD", "Enabled", false)) Open_UD_Para_Desc();
    } catch (...) {
        // Taken before anything else, since building the message could change errno.
        int e = errno;
        MyShowMessage("@0-1-0\nInit_INI_File() fail!\nGetLastError()=" + std::to_string(e) + ":" + std::strerror(e), "");
        return false;
    }
    return pCaptionIni && pMessageIni && pAppIni && pSysMessageIni && pUnitIni;
}

// Lookups that come later find null pointers and return their defaults. The locks are taken one
// after another and not nested, so no lock order has to be kept against other threads.
void IniCfg::Free_INI_File()
{
    {
        std::lock_guard lk(g_tables_m);
        drop(pAppIni);
        drop(pUnitIni);
        drop(pUDParaDescIni);
    }
    {
        std::lock_guard lk(csCaption);
        drop(pCaptionIni);
    }
    {
        std::lock_guard lk(csMsg);
        drop(pMessageIni);
    }
    {
        std::lock_guard lk(csSysMsg);
        drop(pSysMessageIni);
    }
    {
        std::lock_guard lk(csAlarm);
        drop(pAlarmInfIni);
    }
}

void IniCfg::Load_Language()
{
    try {
        // Languages 0 to 2 share the files without a suffix and differ only by the number in the
        // key. From 3 on a language has files of its own, such as "Caption_3.ini", yet its keys
        // still end in the number, as in "Label1.Cap.3".
        std::string suffix = LangSW > 2 ? "_" + std::to_string(LangSW) : std::string();
        {
            std::lock_guard lk(csCaption);
            drop(pCaptionIni);
            pCaptionIni = open_language("Caption" + suffix + ".ini");
        }
        {
            std::lock_guard lk(csMsg);
            drop(pMessageIni);
            pMessageIni = open_language("Message" + suffix + ".ini");
        }
        {
            std::lock_guard lk(csSysMsg);
            drop(pSysMessageIni);
            pSysMessageIni = open_language("SysMessage" + suffix + ".ini");
        }
        {
            std::lock_guard lk(csAlarm);
            drop(pAlarmInfIni);
            pAlarmInfIni = open_language("AlarmInf" + suffix + ".ini");
        }
    } catch (...) {
        // The tables not yet replaced stay as they were.
    }
}

// Gives the stored choice, which can differ from the LangSW in force.
int IniCfg::Get_LangSW()
{
    std::lock_guard lk(g_tables_m);
    if (!pAppIni) return 0;
    return pAppIni->ReadInteger("Global", "LangSW", 0);
}

std::filesystem::path IniCfg::App_Ini_Path()
{
    std::lock_guard lk(g_tables_m);
    return pAppIni ? pAppIni->path() : std::filesystem::path();
}

std::vector<std::pair<std::string, std::string>> IniCfg::App_Ini_Section_Values(const std::string& section)
{
    std::lock_guard lk(g_tables_m);
    if (!pAppIni) return {};
    // The values are returned as a copy, so the caller can use them after the lock is released.
    return pAppIni->ReadSectionValues(section);
}

// Stores the choice and writes the file at once. Neither LangSW nor the open tables change; that
// takes a new LangSW and Load_Language.
void IniCfg::Set_LangSW(int index)
{
    std::lock_guard lk(g_tables_m);
    if (!pAppIni) return;
    pAppIni->WriteInteger("Global", "LangSW", index < 0 ? 0 : index);
    pAppIni->UpdateFile();
}

bool IniCfg::Open_UD_Para_Desc()
{
    std::lock_guard lk(g_tables_m);
    // Dropped before the file is looked for, so a false result also means that no table is open.
    drop(pUDParaDescIni);
    auto path = AppPaths::seeded_user_file("Language/UD_PARA_DESC.ini");
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, and a path that cannot be
    // examined counts as absent.
    if (!std::filesystem::exists(path, ec)) return false;
    pUDParaDescIni = new IniFile(path);
    return true;
}

bool IniCfg::Close_UD_Para_Desc()
{
    std::lock_guard lk(g_tables_m);
    drop(pUDParaDescIni);
    return true;
}

// There are two defaults: one while no settings are loaded, the other for a number without an
// entry in "ColorList".
int IniCfg::Get_Color(int number)
{
    std::lock_guard lk(g_tables_m);
    if (!pAppIni) return 65280;
    return pAppIni->ReadInteger("ColorList", std::to_string(number), 16777215);
}

// Any language other than 1 and 2 gives "ENG", those from 3 on included.
std::string IniCfg::Get_Lang_Code()
{
    if (LangSW == 1) return "CHT";
    if (LangSW == 2) return "CHS";
    return "ENG";
}

bool IniCfg::Is_Decimal_Comma() { return bDecimalComma; }

bool IniCfg::Read_Decimal_Separator()
{
    try {
        // The user's locale as the environment names it (LC_ALL, LC_NUMERIC, LANG).
        std::locale user("");
        char sep = std::use_facet<std::numpunct<char>>(user).decimal_point();
        bDecimalComma = sep == ',';
        return true;
    } catch (...) {
        bDecimalComma = false;
        return false;
    }
}

// Unlike the message lookups this has no step to language 0: for number 7 in language 1 only "7.1"
// is read, and an empty entry gives def.
std::string IniCfg::Get_Global_Value_Text(int number, const std::string& def)
{
    std::lock_guard lk(csSysMsg);
    try {
        if (!pSysMessageIni) return def;
        std::string t = pSysMessageIni->ReadString("Global value", std::to_string(number) + "." + n_text(), def);
        return t.empty() ? def : t;
    } catch (...) {
        return def;
    }
}

std::string IniCfg::Get_SysMsg(const std::string& section, int id, const std::string& def)
{
    return Get_SysMsg_By_Key(section, std::to_string(id), def);
}

std::string IniCfg::Get_SysMsg_By_Key(const std::string& section, const std::string& key, const std::string& def)
{
    std::lock_guard lk(csSysMsg);
    try {
        if (!pSysMessageIni) return def;
        return read_with_fallback(pSysMessageIni, section, key + "." + n_text(), key + ".0", def);
    } catch (...) {
        return def;
    }
}

// Takes the key as it stands, with no language number added and no fallback, so an entry that is
// present but empty comes back empty.
std::string IniCfg::Read_SysMsg(const std::string& section, const std::string& key, const std::string& def)
{
    std::lock_guard lk(csSysMsg);
    try {
        if (!pSysMessageIni) return def;
        return pSysMessageIni->ReadString(section, key, def);
    } catch (...) {
        return def;
    }
}

std::string IniCfg::Get_Msg(const std::string& section, int id, const std::string& def)
{
    return Get_Msg_By_Key(section, std::to_string(id), def);
}

std::string IniCfg::Get_Msg_By_Key(const std::string& section, const std::string& key, const std::string& def)
{
    std::lock_guard lk(csMsg);
    try {
        if (!pMessageIni) return def;
        return read_with_fallback(pMessageIni, section, key + "." + n_text(), key + ".0", def);
    } catch (const std::exception& e) {
        // Keeps the reason for the caller's side, since the return value alone does not tell a
        // failed read from a missing entry.
        ErrMsg::Last_Msg_Text = e.what();
        return def;
    } catch (...) {
        return def;
    }
}

std::string IniCfg::Get_Form_Msg(const std::string& form_name, int id, const std::string& def)
{
    return Get_Msg(form_name, id, def);
}

std::string IniCfg::Get_Form_Caption(const std::string& form_name, const std::string& key, const std::string& def)
{
    std::lock_guard lk(csCaption);
    try {
        if (!pCaptionIni) return def;
        // For key "Label1" in language 3 this reads "Label1.Cap.3", then "Label1.Cap.0".
        return read_with_fallback(pCaptionIni, form_name, key + ".Cap." + n_text(), key + ".Cap.0", def);
    } catch (...) {
        return def;
    }
}

std::string IniCfg::Get_Caption(const std::string& section, const std::string& key, const std::string& def)
{
    std::lock_guard lk(csCaption);
    try {
        if (!pCaptionIni) return def;
        // "Cap" stands for the section's own title, whose key has no component name in front:
        // "Cap.3", not "Cap.Cap.3".
        if (key == "Cap") return read_with_fallback(pCaptionIni, section, "Cap." + n_text(), "Cap.0", def);
        return read_with_fallback(pCaptionIni, section, key + ".Cap." + n_text(), key + ".Cap.0", def);
    } catch (...) {
        return def;
    }
}

std::string IniCfg::Read_AlarmInf(const std::string& section, const std::string& key, const std::string& def)
{
    std::lock_guard lk(csAlarm);
    try {
        if (!pAlarmInfIni) return def;
        return pAlarmInfIni->ReadString(section, key, def);
    } catch (...) {
        return def;
    }
}

std::string IniCfg::Get_Alarm_Text(const std::string& section, const std::string& key, const std::string& def)
{
    std::lock_guard lk(csAlarm);
    try {
        if (!pAlarmInfIni) return def;
        // Alarm keys carry the number without a dot: key "Text" in language 3 reads "Text3", then
        // "Text0".
        return read_with_fallback(pAlarmInfIni, section, key + n_text(), key + "0", def);
    } catch (...) {
        return def;
    }
}

// Has no handler of its own, so an exception from the table reaches the caller; in the caption
// loader LoadCaptions_Components catches and logs it.
std::string IniCfg::Caption_Read(const std::string& section, const std::string& key, const std::string& def)
{
    std::lock_guard lk(csCaption);
    if (!pCaptionIni) return def;
    return pCaptionIni->ReadString(section, key, def);
}

bool IniCfg::Caption_Table_Open()
{
    // The answer holds only as long as the caller keeps csCaption; without it the table can be
    // replaced right after the return.
    std::lock_guard lk(csCaption);
    return pCaptionIni != nullptr;
}
