#include "Scope/CSCOPE_WORKER.h"

// Not built yet: each operation gives its failure value.

std::string CSCOPE_WORKER::Show_Debug_Info()
{
    return {};
}

std::string CSCOPE_WORKER::Get_Debug_String_Short()
{
    return {};
}

std::string CSCOPE_WORKER::Get_Default_File_Name()
{
    return {};
}

void CSCOPE_WORKER::Clear_HLT_Config()
{
}

bool CSCOPE_WORKER::Is_HLT_Config_Exist() const
{
    return false;
}
