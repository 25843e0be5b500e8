// The capture as a text table and as a spreadsheet workbook.
#include "Scope/Scope_File_FV1.h"

bool Scope_File_FV1::Save_As_Text(CSCOPE_WORKER*, const std::string&) { return false; }
bool Scope_File_FV1::Export_To_Excel(CSCOPE_WORKER*, const std::string&) { return false; }
void Scope_File_FV1::Ole_Set_Property_Text(platform::automation::Variant&, const std::string&, const std::string&) {}
platform::automation::Variant Scope_File_FV1::Ole_Get_Property_2(platform::automation::Variant&, const std::string&,
                                                                 int32_t, int32_t)
{
    return {};
}
void Scope_File_FV1::Ole_Call_With_Text(platform::automation::Variant&, const std::string&, const std::string&) {}
