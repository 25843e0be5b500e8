// Writing a capture as a version 0x1002 file.
#include "Scope/Scope_File_FV1.h"

bool Scope_File_FV1::Save_Scope_Data_V1002(CSCOPE_WORKER*, const std::string&) { return false; }
