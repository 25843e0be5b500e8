#include "Scope/CSCOPE_WORKER.h"

// Not built yet: each operation gives its failure value.

bool CSCOPE_WORKER::Set_Scope_Run(int32_t)
{
    return false;
}

bool CSCOPE_WORKER::Reset_Decoder()
{
    return false;
}

bool CSCOPE_WORKER::Write_CH_Cmd()
{
    return false;
}

bool CSCOPE_WORKER::Write_ScpCmd(int32_t)
{
    return false;
}

bool CSCOPE_WORKER::Close_ScpCmd()
{
    return false;
}

bool CSCOPE_WORKER::Setup_CH_Setting(int32_t, int32_t, int32_t, int32_t, bool, bool)
{
    return false;
}
