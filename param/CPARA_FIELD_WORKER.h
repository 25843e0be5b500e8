// A device's parameter field descriptions: the device model's description file (PFDD)
// and the field-text file of the current language. The device creates it on first
// request and deletes it with itself; the language file belongs to the field language
// cache and is only borrowed here.
#pragma once
#include "param/CPara_Field_XML_Worker.h"

#include <string>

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

private:
    bool Fail(const char* method, const std::string& text, int line);

    std::string strFile_Path;
    DEVICE_MODULE* pDevice = nullptr;
    platform::IniFile* pLang_File = nullptr;   // owned by the field language cache
    CPara_Field_XML_Worker Reader;
    std::string strLast_Error;
};
