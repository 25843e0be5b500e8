// The text listing of a version 0x1002 file.
#include "Scope/Scope_File_FV1.h"

bool Scope_File_FV1::Convert_Scope_FV1002_To_Text(const std::string&, const std::string&) { return false; }
