// The configuration database "CfgAll.cfi": per drive model and firmware version, the
// parameter layout of one axis (groups, slots per group and the 16 configuration words of
// every slot), so that a whole drive read needs no parameter-by-parameter layout read when
// its configuration is stored. One INI-form text file in the user data folder: 7-bit ASCII
// ("?" for anything else), CR LF, an empty line after each section, case-blind names.
//
// Each use makes its own object, which loads the whole file and reads its own copy. The
// UI thread, the parameter worker thread and other copies of the program all change the
// same file, so every change (creation, save, delete) is made under an advisory lock on
// "CfgAll.cfi.lock" beside the database: the file is read again under the lock, changed and
// written whole (a temporary file renamed over it), and a change never replaces what
// another object saved after this one loaded the file.
//
// Failures follow the data classes' pattern: the text becomes the program's shared
// last-error text (Get_Last_Error), an error record (code 400) and a message-pane line,
// and the result is false; nothing is raised.
#pragma once
#include "platform/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class DEV_INF;
class CParaM_MUnit;
class CParaM_Worker;

class CPARAM_CONFIG_FILE_CFI {
public:
    // The database of the user data folder; opened (or created) at once.
    CPARAM_CONFIG_FILE_CFI();
    ~CPARAM_CONFIG_FILE_CFI();
    CPARAM_CONFIG_FILE_CFI(const CPARAM_CONFIG_FILE_CFI&) = delete;
    CPARAM_CONFIG_FILE_CFI& operator=(const CPARAM_CONFIG_FILE_CFI&) = delete;

    static std::filesystem::path Default_File_Name();

    // Loads an existing file; a file that exists but cannot be read gives the trace line
    // "Load CFI failed!", no INI object and false, so no later save can replace it. A
    // missing file is created (under the lock, after looking again).
    bool Open_Ini_File(const std::filesystem::path& file);
    bool Create_CFI_Ini_File(const std::filesystem::path& file);
    bool Close_Ini_File();

    bool Check_Config_Exist(const DEV_INF& dev, bool& exists);
    // The newest stored version of the identity's model; false without a message when
    // there is none.
    bool Find_Latest_Version(const DEV_INF& dev, int32_t& version, int32_t& sub_version);
    // Lays the unit out and configures its slots from the identity's configuration.
    bool Load_Config(const DEV_INF& dev, CParaM_MUnit& unit);
    // Stores the layout of the data set's first unit under its identity's name.
    bool Add_Config_To_DB(CParaM_Worker& ds);
    // Deletes a configuration listed in "REC" with 1; anything else changes nothing.
    bool Delete_Config_From_DB(const std::string& name);
    // The stored versions of the identity's model ("1001-Sub12"), sorted by code unit.
    bool Get_Config_List(const DEV_INF& dev, std::vector<std::string>& list);
    std::string Get_Last_Error() const;

    // The largest layout a stored configuration can give back (groups P0 to P19, H1 to H9).
    static constexpr int32_t MAX_NORMAL_GROUPS = 20;
    static constexpr int32_t MAX_NEGATIVE_GROUPS = 9;

    std::filesystem::path strFileName;
    std::unique_ptr<platform::IniFile> pIniFile;

private:
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // An INI object for the file in the database's form; the file need not exist.
    std::unique_ptr<platform::IniFile> Make_Ini(const std::filesystem::path& file) const;
    // The file as it stands now, read under the caller's lock; throws when it exists but
    // cannot be read. A missing file gives an empty table.
    std::unique_ptr<platform::IniFile> Reload() const;
    void Write_Whole(platform::IniFile& ini) const;
};
