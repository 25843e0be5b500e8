// A device's parameter field descriptions: the device model's description file (PFDD)
// and the field-text file of the current language. The device creates it on first
// request and deletes it with itself; the language file belongs to the field language
// cache and is only borrowed here.
#pragma once
#include "param/CPara_Field_XML_Worker.h"

#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

class CPARA_FIELD;
class DEVICE_MODULE;

namespace platform {
class IniFile;
}

class CPARA_FIELD_WORKER {
public:
    CPARA_FIELD_WORKER() = default;
    ~CPARA_FIELD_WORKER();
    CPARA_FIELD_WORKER(const CPARA_FIELD_WORKER&) = delete;
    CPARA_FIELD_WORKER& operator=(const CPARA_FIELD_WORKER&) = delete;

    // Opens "Data\PFDD\PFDD_" + the device's PFDD name + ".xml" (the default description
    // file "PFDD_R12KP.xml" when the device's own is missing) and switches to the language.
    bool Setup_Data(DEVICE_MODULE* device, int lang);
    // Points the worker at the field-text file of the device's family and the language
    // (none is fine: every text then takes its default).
    bool Chang_Lang_ID(int lang);

    const std::string& Get_File_Path() const { return strFile_Path; }
    DEVICE_MODULE* Get_Device() const { return pDevice; }
    platform::IniFile* Get_Lang_File() const { return pLang_File; }
    const std::string& Get_Last_Error() const { return strLast_Error; }

    // The text under the key in the section of the field language file, or the default
    // (also without a language file); never fails.
    std::string Get_Lang_Text(const std::string& section, const std::string& key, const std::string& def) const;

    // ---- the reader's answers (CPARA_FIELD_WORKER_Tables.cpp) ----
    // The field descriptions of parameter group.index of the axis ("Para_Fild_CP" for 200,
    // "Para_Fild_VP" for 100, "Para_Field2" otherwise); an undescribed parameter gives the
    // one "ALL" edit field. "failed to load para field cfg!" when the reader fails.
    bool Parse_Field_Config(int32_t axis, int32_t group, int32_t index, CPARA_FIELD& field);
    // The codes of the item table of that name under "Content", in file order ("item":
    // one code, "item_pour": start to end inclusive); a missing table gives none.
    bool Get_PFDD_Tabl_List(const std::string& table, std::vector<int32_t>& list);
    // The display texts of the items of the first field of that name of parameter
    // group.index of the axis; a parameter or field not described gives none.
    bool Get_PFDD_Para_Field_Text_List(int32_t axis, int32_t group, int32_t index, const std::string& field,
                                       std::vector<std::string>& list);
    // Most codes a table or a field may give (the reader's limit).
    static constexpr size_t Max_Table_Codes = CPara_Field_XML_Worker::Max_List_Values;

private:
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());

    std::string strFile_Path;
    DEVICE_MODULE* pDevice = nullptr;
    platform::IniFile* pLang_File = nullptr;   // owned by the field language cache
    CPara_Field_XML_Worker Reader;
    std::string strLast_Error;
};
