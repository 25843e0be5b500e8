// The scope's part of the file access: loading a scope file into the capture controller by
// its version's reader and the capture's text and workbook exports. The archive handling
// and the scope file check they start from are the parameter layer's (param/File_API.cpp).
#include "param/File_API.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/Scope_File_FV1.h"
#include "app/ErrMsg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

bool File_API::Load_Scope_File(CSCOPE_WORKER* worker, const std::string& name)
{
    try {
        if (!worker) {
            strLastErr = "The scope worker is NULL!";
            return false;
        }
        // An archive's scope part lies in the shared work folder under a fixed name: no
        // other extraction may replace it between unpacking and reading.
        std::string ext = std::filesystem::path(name).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        std::unique_lock<std::recursive_mutex> lock(Work_Folder_Lock(), std::defer_lock);
        if (ext == ".parscp") lock.lock();

        std::string path;
        uint16_t version = 0;
        if (!Check_Scope_File(name, path, version)) return false;
        if (version == kScopeVersion1) {
            Scope_File_FV1 file;
            if (!file.Load_Scope_File(worker, path)) {
                strLastErr = file.strLastErr;
                return false;
            }
        } else if (version == kScopeVersion2001) {
            CScope_File_FV2001 file;
            if (!file.Load_From_Scp_File_FV2001(worker, path)) {
                strLastErr = file.strLastErr;
                return false;
            }
        } else {
            strLastErr = "NOT SCP file name!";
            return false;
        }
        if (lock.owns_lock()) lock.unlock();
        Set_Scope_File_Name(worker, name);
        worker->Assign_CH_With_ScpType();
        return true;
    } catch (const std::exception& e) {
        strLastErr = e.what();
    } catch (...) {
        strLastErr = "Load_Scope_File failed!";
    }
    return false;
}

void File_API::Set_Scope_File_Name(CSCOPE_WORKER* worker, const std::string& text)
{
    if (worker) worker->Set_Scp_File_Name(text);
}

bool File_API::Save_Scope_As_Txt(CSCOPE_WORKER* worker, const std::string& name)
{
    try {
        Scope_File_FV1 file;
        if (file.Save_As_Text(worker, name)) return true;
        ErrMsg::Log_Trace("File_API::Save_Scope_As_Txt: " + file.strLastErr);
    } catch (...) {
    }
    strLastErr = "Failed to save as txt files!";
    return false;
}

bool File_API::Save_Scope_As_Xml(CSCOPE_WORKER* worker, const std::string& name)
{
    try {
        Scope_File_FV1 file;
        if (file.Export_To_Excel(worker, name)) return true;
        ErrMsg::Log_Trace("File_API::Save_Scope_As_Xml: " + file.strLastErr);
    } catch (...) {
    }
    strLastErr = "Failed to save as the xml files!";
    return false;
}
