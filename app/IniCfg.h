// The program's settings file ("APP.ini") and its language files. Every user-visible text
// is looked up here by section and key: the entry of the current language is preferred,
// the entry of language 0 serves when the language entry is present but empty, and the
// caller's built-in English text serves when the file has nothing.
#pragma once
#include "platform/IniFile.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class IniCfg {
public:
    static platform::IniFile* pAppIni;
    static platform::IniFile* pCaptionIni;
    static platform::IniFile* pMessageIni;
    static platform::IniFile* pSysMessageIni;
    static platform::IniFile* pAlarmInfIni;
    static platform::IniFile* pUnitIni;
    static platform::IniFile* pUDParaDescIni;

    static std::atomic<int> LangSW;   // read by lookups on any thread
    static bool bDecimalComma;

    // Re-entrant locks of the lookups. They are static objects that live as long as the
    // program, so a lookup on another thread during shutdown never meets a freed lock;
    // Create_Locks and Free_Locks only keep their bookkeeping.
    static std::recursive_mutex csSysMsg, csMsg, csSpare, csAlarm, csCaption;
    static void Create_Locks();
    static void Free_Locks();
    static bool Locks_Created();

    static bool Init_INI_File();
    static void Free_INI_File();
    static void Load_Language();
    static int Get_LangSW();
    // The settings file's path, read under the tables' lock: a thread other than the
    // window's reads the file through its own copy (the tables may be loaded anew
    // meanwhile). Empty while no settings are loaded.
    static std::filesystem::path App_Ini_Path();
    // A section's values as the program holds them (its own writes not yet in the file
    // too), read under the same lock.
    static std::vector<std::pair<std::string, std::string>> App_Ini_Section_Values(const std::string& section);
    static void Set_LangSW(int index);
    static bool Open_UD_Para_Desc();
    static bool Close_UD_Para_Desc();
    static int Get_Color(int number);
    static std::string Get_Lang_Code();
    static bool Is_Decimal_Comma();
    static bool Read_Decimal_Separator();

    static std::string Get_Global_Value_Text(int number, const std::string& def);
    static std::string Get_SysMsg(const std::string& section, int id, const std::string& def);
    static std::string Get_SysMsg_By_Key(const std::string& section, const std::string& key, const std::string& def);
    static std::string Read_SysMsg(const std::string& section, const std::string& key, const std::string& def);
    static std::string Get_Msg(const std::string& section, int id, const std::string& def);
    static std::string Get_Msg_By_Key(const std::string& section, const std::string& key, const std::string& def);
    // The form's Name is the section.
    static std::string Get_Form_Msg(const std::string& form_name, int id, const std::string& def);
    static std::string Get_Form_Caption(const std::string& form_name, const std::string& key, const std::string& def);
    static std::string Get_Caption(const std::string& section, const std::string& key, const std::string& def);
    static std::string Read_AlarmInf(const std::string& section, const std::string& key, const std::string& def);
    static std::string Get_Alarm_Text(const std::string& section, const std::string& key, const std::string& def);

    // A plain read of the caption table (the caption loader's reads); the caller holds
    // csCaption.
    static std::string Caption_Read(const std::string& section, const std::string& key, const std::string& def);
    static bool Caption_Table_Open();
};
