#include "Scope/CSCOPE_WORKER.h"

// Not built yet: each operation gives its failure value.

void CSCOPE_WORKER::Decide_All_CH_Default_Used_By_Scope_Type()
{
}

bool CSCOPE_WORKER::Decide_All_CH_32bit_By_flag()
{
    return false;
}

bool CSCOPE_WORKER::Decide_All_CH_32bit_By_MonItem_Set()
{
    return false;
}

bool CSCOPE_WORKER::Decide_Decoder_Parser(SCOPE_SAMPLE_DS&)
{
    return false;
}

bool CSCOPE_WORKER::Process_CH_Merged()
{
    return false;
}

int32_t CSCOPE_WORKER::Get_Data_Column_Count() const
{
    return 0;
}

int32_t CSCOPE_WORKER::Get_Used_CH_Count() const
{
    return 0;
}

int32_t CSCOPE_WORKER::Get_Shown_CH_Count() const
{
    return 0;
}

bool CSCOPE_WORKER::Check_CH_Settings_For_PWA()
{
    return false;
}

bool CSCOPE_WORKER::Assign_CH_With_ScpType()
{
    return false;
}
