// Opening a version 0x1002 file.
#include "Scope/Scope_File_FV1.h"

bool Scope_File_FV1::Load_Scope_File(CSCOPE_WORKER*, const std::string&) { return false; }
bool Scope_File_FV1::Load_Scope_Data_Scp_V1002(CSCOPE_WORKER*, const std::string&) { return false; }
