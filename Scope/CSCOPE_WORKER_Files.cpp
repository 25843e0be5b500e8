// The capture as the file access (param/File_API) loads and exports it: a scope file read
// by its version's reader, the text table and the workbook written by the version-1
// scope file class.
#include "Scope/CSCOPE_WORKER.h"

#include "Scope/CScope_File_FV2001.h"
#include "Scope/Scope_File_FV1.h"
#include "param/File_API.h"

bool CSCOPE_WORKER::Scope_File_Read(uint16_t version, const std::string& path, std::string& why)
{
    if (version == File_API::kScopeVersion1) {
        Scope_File_FV1 file;
        if (file.Load_Scope_File(this, path)) return true;
        why = file.strLastErr;
    } else if (version == File_API::kScopeVersion2001) {
        CScope_File_FV2001 file;
        if (file.Load_From_Scp_File_FV2001(this, path)) return true;
        why = file.strLastErr;
    } else {
        why = "NOT SCP file name!";
    }
    return false;
}

bool CSCOPE_WORKER::Scope_File_Write_Text(const std::string& name, std::string& why)
{
    Scope_File_FV1 file;
    if (file.Save_As_Text(this, name)) return true;
    why = file.strLastErr;
    return false;
}

bool CSCOPE_WORKER::Scope_File_Write_Workbook(const std::string& name, std::string& why)
{
    Scope_File_FV1 file;
    if (file.Export_To_Excel(this, name)) return true;
    why = file.strLastErr;
    return false;
}

void CSCOPE_WORKER::Scope_File_Name(const std::string& text) { Set_Scp_File_Name(text); }

void CSCOPE_WORKER::Scope_File_Assign_Types() { Assign_CH_With_ScpType(); }
