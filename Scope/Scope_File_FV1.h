// The older scope file, version 0x1002 (".scp", file code 0x6630): its writer, its opener
// (over the parameter container's CFileObj), its text listing, and the capture's exports
// as a text table and as a spreadsheet workbook.
#pragma once
#include "platform/Automation.h"

#include <cstdint>
#include <string>

class CSCOPE_WORKER;

class Scope_File_FV1 {
public:
    // ---- version 0x1002 writer and opener
    bool Save_Scope_Data_V1002(CSCOPE_WORKER* worker, const std::string& fileName);
    bool Load_Scope_File(CSCOPE_WORKER* worker, const std::string& fileName);
    bool Load_Scope_Data_Scp_V1002(CSCOPE_WORKER* worker, const std::string& path);
    // ---- listing of a version 0x1002 file
    bool Convert_Scope_FV1002_To_Text(const std::string& scpName, const std::string& listName);

    // ---- exports
    bool Save_As_Text(CSCOPE_WORKER* worker, const std::string& fileName);
    bool Export_To_Excel(CSCOPE_WORKER* worker, const std::string& fileName);
    // Automation calls used by the workbook export; each raises when the call fails.
    static void Ole_Set_Property_Text(platform::automation::Variant& object, const std::string& name,
                                      const std::string& text);
    static platform::automation::Variant Ole_Get_Property_2(platform::automation::Variant& object,
                                                            const std::string& name, int32_t a, int32_t b);
    static void Ole_Call_With_Text(platform::automation::Variant& object, const std::string& name,
                                   const std::string& text);

    // The reason of the last failure.
    std::string strLastErr;

    // --- Scope_File_FV1.cpp
    // Put before the program's version text in the writer's software text; the scope
    // window sets "CVT".
    std::string asSoftwarePrefix;
};
