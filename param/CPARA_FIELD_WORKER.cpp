/*
 * Ties a device to its description file, opened through Reader, and to a borrowed language file.
 * Setup_Data comes first, because it stores the device whose name Chang_Lang_ID uses to choose the
 * language file. An app_error caught in either ends in Fail, whose false becomes their result.
 */
#include "param/CPARA_FIELD_WORKER.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <filesystem>

CPARA_FIELD_WORKER::~CPARA_FIELD_WORKER() { Reader.Close_XML_File(); }

bool CPARA_FIELD_WORKER::Fail(const std::string& text, const std::source_location& where)
{
    // The default for where is evaluated at the call, so the log gets the failing method's
    // position.
    strLast_Error = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
    return false;
}

bool CPARA_FIELD_WORKER::Setup_Data(DEVICE_MODULE* device, int lang)
{
    try {
        pDevice = device;
        const std::string name = device ? device->strPFDD_Name : std::string();
        auto path = platform::AppPaths::program_path("Data\\PFDD\\PFDD_" + name + ".xml");
        // With ec, exists reports errors without throwing filesystem_error, which the handler
        // below would not catch.
        std::error_code ec;
        // Existence is the only test: a file that is there but unreadable is not replaced.
        if (!std::filesystem::exists(path, ec)) path = platform::AppPaths::program_path("Data\\PFDD\\PFDD_R12KP.xml");
        strFile_Path = path.string();
        if (!Reader.Open_XML_File(strFile_Path)) throw platform::app_error("failed to open the XML file!");
        return Chang_Lang_ID(lang);
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CPARA_FIELD_WORKER::Chang_Lang_ID(int lang)
{
    try {
        // Borrowed pointer: once CPARA_FIELD_MANAGER::Free_All has run, it must be fetched again
        // before any text lookup.
        pLang_File = CPARA_FIELD_MANAGER::Get_Lang_File(pDevice ? pDevice->strPFDD_Name : std::string(), lang);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

std::string CPARA_FIELD_WORKER::Get_Lang_Text(const std::string& section, const std::string& key,
                                              const std::string& def) const
{
    return pLang_File ? pLang_File->ReadString(section, key, def) : def;
}
