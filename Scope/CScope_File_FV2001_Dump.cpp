// The text listing of a version 0x2001 file.
#include "Scope/CScope_File_FV2001.h"

bool CScope_File_FV2001::Convert_Scope_FV2001_To_Text(const std::string&, const std::string&) { return false; }
